#include "records/LoadedLibraries.h"

#include "gedcom/PluginLib.h"
#include "records/loadable/Loadable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The loader and the copies of the program (installer, portable export) know the libraries by
// the names of the host's list.
static_assert(std::string_view(MediaLibraryName) == ProgramLibraryNames[0]);
static_assert(std::string_view(ScannerLibraryName) == ProgramLibraryNames[1]);

namespace {

std::filesystem::path LoadedLibraryProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

// The library's file in the first folder that holds it; the first folder's name when none does.
std::filesystem::path LoadedLibraryFile(const char* library) {
  const std::vector<std::filesystem::path> folders = ProgramLibraryFolders(LoadedLibraryProgramFolder());
  for (const std::filesystem::path& folder : folders) {
    std::error_code missing;
    if (std::filesystem::is_regular_file(folder / library, missing)) return folder / library;
  }
  return folders.empty() ? std::filesystem::path() : folders.front() / library;
}

}  // namespace

void* LoadedLibraryEntry(const char* library, const char* entry, QString& error) {
  // Kept loaded to the end: objects the libraries made may live until the last moment of the
  // process, and the toolkit libraries they load keep state of their own.
  static auto& loaded = *new std::map<std::string, std::unique_ptr<TLibraryHandle>>;
  auto found = loaded.find(library);
  if (found == loaded.end()) {
    const std::filesystem::path file = LoadedLibraryFile(library);
    std::error_code missing;
    if (file.empty() || !std::filesystem::is_regular_file(file, missing)) {
      error = (file.empty() ? QString::fromLatin1(library) : QString::fromStdString(file.string())) +
              QStringLiteral(" is missing");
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
