/*
 * Gives each test its own throwaway environment and puts the process back afterwards. Building
 * TTemporarySettings redirects the environment variables and installs a file backend, so later
 * settings calls in the program land in that folder. Its destructor undoes this global state, so
 * the object has to outlive the forms that use it. The other helpers stand alone: a writer file
 * system that fails on demand, the sample file's path, and a timer that answers a modal window
 * while the test itself is blocked.
 */
#pragma once
// The test environment of the shell: a QApplication (offscreen), settings files in temporary
// folders (per user, machine-wide, the program's folder) with XDG_CONFIG_HOME and HOME pointing
// there, and the language and date format put back afterwards.
#include "app/ConfirmForm.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/RegistryFuncs.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

class TTemporarySettings {
 public:
  TTemporarySettings() {
    // The random number gives each instance its own folder, so tests running side by side do not
    // share settings files.
    root = std::filesystem::temp_directory_path() / ("zelm-app-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root / "user" / "Korp");
    std::filesystem::create_directories(root / "machine" / "Korp");
    std::filesystem::create_directories(root / "program");
    std::filesystem::create_directories(root / "home");
    saveEnv("XDG_CONFIG_HOME", (root / "user").string());
    saveEnv("HOME", (root / "home").string());
    TSettingsLocations locations;
    locations.userFolder = root / "user";
    locations.machineFolder = root / "machine";
    locations.programPath = root / "program" / "zelm";
    locations.programMountPoint = std::filesystem::path("/");
    backend = std::make_unique<TFileSettingsBackend>(locations);
    // The scope refers to the backend, so the backend has to exist first and go last.
    scope = std::make_unique<ScopedSettingsBackend>(*backend);
    savedFormat = DateFormatSettings();
  }
  ~TTemporarySettings() {
    // Language and date format are process-wide, so a test that changed them would otherwise
    // affect the next one.
    LoadLanguageFile(LanguageEnglish, {});
    DateFormatSettings() = savedFormat;
    scope.reset();
    for (auto& [name, value] : savedEnv) {
      // An empty saved value stands for a variable that had no value, so it is removed instead of
      // being set to an empty string.
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }

  std::filesystem::path UserFile() const { return backend->PathOf(TSettingsFile::User); }
  std::filesystem::path MachineFile() const { return backend->PathOf(TSettingsFile::Machine); }
  std::filesystem::path PortableFile() const { return backend->PathOf(TSettingsFile::Portable); }

  static void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::filesystem::path root;
  std::unique_ptr<TFileSettingsBackend> backend;

 private:
  void saveEnv(const std::string& name, const std::string& value) {
    // The old value is copied into a string before setenv, which may invalidate the pointer from
    // getenv.
    const char* old = std::getenv(name.c_str());
    savedEnv.emplace_back(name, old ? old : "");
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::unique_ptr<ScopedSettingsBackend> scope;
  TDateFormatSettings savedFormat;
  std::vector<std::pair<std::string, std::string>> savedEnv;
};

// The bundled sample family file.
// The writer's file system with every write failing.
class TFailingFileSystem final : public IGedcomFileSystem {
 public:
  std::unique_ptr<IGedcomOutputFile> CreateTemporary(const std::filesystem::path&) override {
    throw EInOutError("No space left on device");
  }
  bool Exists(const std::filesystem::path& path) override { return SystemGedcomFileSystem().Exists(path); }
  void Rename(const std::filesystem::path&, const std::filesystem::path&) override {
    throw EInOutError("No space left on device");
  }
  void LinkOrCopy(const std::filesystem::path&, const std::filesystem::path&) override {
    throw EInOutError("No space left on device");
  }
  // This and SyncFolder are noexcept, so they do nothing instead of throwing.
  void Remove(const std::filesystem::path&) noexcept override {}
  void SyncFolder(const std::filesystem::path&) noexcept override {}
};

inline std::filesystem::path SampleFile() { return std::filesystem::path(ZELM_SOURCE_DIR) / "data" / "samples" / "sample.ged"; }

// Runs `answer` on the modal confirmation window once it is shown (polled every 10 ms).
inline void AnswerNextConfirmForm(std::function<void(TConfirmForm*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    auto* form = qobject_cast<TConfirmForm*>(QApplication::activeModalWidget());
    if (!form) return;
    // Stopped before the answer runs, because an answer that spins an event loop would otherwise
    // be called again. The timer is inside its own signal here, hence deleteLater.
    timer->stop();
    timer->deleteLater();
    answer(form);
  });
  timer->start();
}
