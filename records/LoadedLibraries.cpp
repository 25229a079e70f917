#include "records/LoadedLibraries.h"

#include "gedcom/PluginLib.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace {

std::filesystem::path LoadedLibraryFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path().parent_path() / "lib" / "zelm";
}

}  // namespace

void* LoadedLibraryEntry(const char* library, const char* entry, QString& error) {
  // Kept loaded to the end: objects the libraries made may live until the last moment of the
  // process, and the toolkit libraries they load keep state of their own.
  static auto& loaded = *new std::map<std::string, std::unique_ptr<TLibraryHandle>>;
  auto found = loaded.find(library);
  if (found == loaded.end()) {
    const std::filesystem::path folder = LoadedLibraryFolder();
    const std::filesystem::path file = folder / library;
    std::error_code missing;
    if (folder.empty() || !std::filesystem::is_regular_file(file, missing)) {
      error = QString::fromStdString(file.string()) + QStringLiteral(" is missing");
      return nullptr;
    }
    if (const std::optional<std::string> reason = UnsafePluginReason(file)) {
      error = QString::fromStdString(file.string() + " is not loaded: " + *reason);
      return nullptr;
    }
    std::string reason;
    std::unique_ptr<TLibraryHandle> handle = TLibraryHandle::Open(file, reason);
    if (!handle) {
      error = QString::fromStdString(reason);
      return nullptr;
    }
    found = loaded.emplace(library, std::move(handle)).first;
  }
  void* address = found->second->Symbol(entry);
  if (!address) error = QStringLiteral("%1 has no entry %2").arg(QString::fromLatin1(library), QString::fromLatin1(entry));
  return address;
}
