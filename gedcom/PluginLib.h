#pragma once
// The plug-in host: loads the plug-in libraries (gedcom/ZelmPlugin.h), keeps them in one list,
// answers which import plug-in reads a file, lists the action plug-ins' commands with their
// menu paths and pictures, asks for their states, runs them, and unloads.
#include "gedcom/ZelmPlugin.h"
#include "model/AnsiString.h"
#include "model/DialogFilters.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TPlugIns;

// The program's side of the callbacks that plug-ins may call (the main window provides them).
class IPluginCallbacks {
 public:
  virtual ~IPluginCallbacks() = default;
  // The open family file; empty when none.
  virtual std::filesystem::path CurrentGEDCOMfile() = 0;
  // Asks to save the family file; false when the user cancelled.
  virtual bool RequestSave() = 0;
  // Reads the plug-ins' commands again and rebuilds the menus and the toolbar.
  virtual void ReloadActions() = 0;
};

// The program's own libraries that it loads on first use (the media player and the scanner).
inline constexpr const char* ProgramLibraryNames[] = {"libzelm-media.so", "libzelm-scanner.so"};
// Where they are looked for, in this order: lib/zelm beside the folder of the program (the
// build tree, an installation under a prefix), then the program's own folder (the copies that
// the installer and the portable export make put them beside the program).
std::vector<std::filesystem::path> ProgramLibraryFolders(const std::filesystem::path& programFolder);
// Each of them as found first in those folders; a copy of the program takes these along.
std::vector<std::filesystem::path> ProgramLibraryFiles(const std::filesystem::path& programFolder);

// A loaded shared library, released when the handle goes.
class TLibraryHandle {
 public:
  // RTLD_NOW | RTLD_LOCAL; nullptr with the loader's message in `error` when that fails.
  static std::unique_ptr<TLibraryHandle> Open(const std::filesystem::path& path, std::string& error);
  ~TLibraryHandle();
  TLibraryHandle(const TLibraryHandle&) = delete;
  TLibraryHandle& operator=(const TLibraryHandle&) = delete;
  // The address of an exported symbol, or nullptr.
  void* Symbol(const char* name) const;
  template <class Function>
  Function Entry(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

 private:
  explicit TLibraryHandle(void* handle) : handle_(handle) {}
  void* handle_;
};

// A picture of a plug-in command, copied from the plug-in: 0xAARRGGBB, row by row.
struct TPluginBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The base of both kinds of plug-ins.
class TZelmPlugin {
 public:
  explicit TZelmPlugin(std::filesystem::path libraryPath, TPlugIns* owner = nullptr);
  // Unloads it when it is still loaded.
  virtual ~TZelmPlugin();
  TZelmPlugin(const TZelmPlugin&) = delete;
  TZelmPlugin& operator=(const TZelmPlugin&) = delete;

  // Loads the library: it must export ZelmPluginV1Info; its SetHost gets the program's
  // callbacks first. True when loaded.
  virtual bool Load();
  // Releases the library. It stays in its list, unloaded; TPlugIns::Unload also removes it.
  virtual void Unload();

  const std::filesystem::path& FileName() const { return fileName_; }
  bool Loaded() const { return library_ != nullptr; }

  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t release = 0;
  std::uint16_t build = 0;
  AnsiString companyName;
  AnsiString fileDescription;

 protected:
  // The program's text of a zero-terminated UTF-8 buffer of `size` bytes (read no further).
  static AnsiString BufferText(const char* buffer, std::size_t size);
  const TLibraryHandle* Library() const { return library_.get(); }

 private:
  std::filesystem::path fileName_;
  TPlugIns* owner_;
  std::unique_ptr<TLibraryHandle> library_;
};

class TZelmImportPlugin final : public TZelmPlugin {
 public:
  using TZelmPlugin::TZelmPlugin;
  bool Load() override;
  void Unload() override;

  // The open-dialog filter text ("description|*.a;*.b"), asked once when loading.
  const AnsiString& GetFilter() const { return filter_; }
  // The part behind the first "|", or the whole text when it holds none.
  AnsiString GetFilterMask() const;
  bool CanHandleFile(const std::filesystem::path& file) const;
  // Converts `source` into a GEDCOM file at `target`; true when that file exists afterwards.
  bool Import(const std::filesystem::path& source, const std::filesystem::path& target,
              std::uintptr_t parentWindow) const;

 private:
  ZelmImportPluginV1Function import_ = nullptr;
  ZelmImportPluginV1CanHandleFileFunction canHandleFile_ = nullptr;
  ZelmImportPluginV1GetFilterFunction getFilter_ = nullptr;
  AnsiString filter_;
};

class TZelmActionPlugin;

// One command of an action plug-in.
class TZelmAction {
 public:
  TZelmAction(TZelmActionPlugin* plugin, AnsiString name, AnsiString caption, AnsiString menuPath)
      : plugin_(plugin), name_(std::move(name)), caption_(std::move(caption)), menuPath_(std::move(menuPath)) {}

  TZelmActionPlugin* Plugin() const { return plugin_; }
  const AnsiString& Name() const { return name_; }
  const AnsiString& Caption() const { return caption_; }
  // Main-menu captions separated by "|"; empty for no menu entry.
  const AnsiString& MenuPath() const { return menuPath_; }
  // 16 by 16 and 24 by 24 pixels; none when the plug-in gave no picture.
  std::optional<TPluginBitmap> bitmap16;
  std::optional<TPluginBitmap> bitmap24;

  // Asks the plug-in (GetStatus); a plug-in without it leaves every command enabled and
  // visible. A state the plug-in does not set stays as it was.
  bool GetEnabled();
  bool GetVisible();
  // Runs the command and returns the plug-in's result.
  std::int32_t Execute(std::uintptr_t applicationWindow, std::uintptr_t mainWindow);

 private:
  void AskStatus();

  TZelmActionPlugin* plugin_;
  AnsiString name_;
  AnsiString caption_;
  AnsiString menuPath_;
  bool enabled_ = true;
  bool visible_ = true;
};

class TZelmActionPlugin final : public TZelmPlugin {
 public:
  using TZelmPlugin::TZelmPlugin;
  ~TZelmActionPlugin() override;
  bool Load() override;
  // Calls the plug-in's Free first when it has one.
  void Unload() override;

  // Rebuilds the command list from the plug-in (at most MaxActions commands).
  void ReadActions();
  const std::vector<std::unique_ptr<TZelmAction>>& Actions() const { return actions_; }
  // The first command of that name, compared without regard to case; nullptr when none.
  TZelmAction* FindAction(AnsiView name) const;

  static constexpr std::int32_t MaxActions = 1000;

 private:
  friend class TZelmAction;
  void ReleaseEntries();

  ZelmActionPluginV1Function execute_ = nullptr;
  ZelmActionPluginV1CountFunction count_ = nullptr;
  ZelmActionPluginV1GetFunction get_ = nullptr;
  ZelmActionPluginV1GetStatusFunction getStatus_ = nullptr;
  ZelmActionPluginV1FreeFunction free_ = nullptr;
  std::vector<std::unique_ptr<TZelmAction>> actions_;
};

// Why a library file may not be loaded, or nullopt when it may: the file (symbolic links
// followed), and every folder from the link's and the file's up to the root, must belong to
// the user or root and be writable by neither the group nor others (a folder may be, when it
// has the sticky bit and belongs to root). The reason names the file or folder, its owner and
// its mode in octal.
std::optional<std::string> UnsafePluginReason(const std::filesystem::path& library);

// The folders plug-ins are loaded from: the program's own, then the user's plug-in folder.
std::vector<std::filesystem::path> PluginFolders();

// A list of loaded plug-ins.
class TPlugIns {
 public:
  explicit TPlugIns();
  ~TPlugIns();
  TPlugIns(const TPlugIns&) = delete;
  TPlugIns& operator=(const TPlugIns&) = delete;

  // The callbacks that plug-ins get (nullptr: answers of "no file", "cancelled", nothing). They
  // are called on the thread that set them only: a call from another thread gets the answers of
  // none and a log line.
  void SetCallbacks(IPluginCallbacks* callbacks);
  IPluginCallbacks* Callbacks() const { return callbacks_; }
  // The table handed to every plug-in's SetHost.
  const ZelmHostV1* HostTable() const { return &hostTable_; }

  // Loads every "*.so" of the folder in name order, skipping (with a log line) files that
  // may not be loaded; remembers the folder for Reload.
  void LoadFromFolder(const std::filesystem::path& folder);
  // The program's plug-in folders (PluginFolders), those that exist.
  void LoadProgramPlugins();
  // Loads one library as an import or action plug-in; false (with nothing kept) when it is
  // none, may not be loaded or fails to load.
  bool LoadPlugin(const std::filesystem::path& library);
  // Unloads and frees every plug-in, the last first.
  void UnloadAll();
  // Unloads one plug-in and takes it out of the list (it is freed).
  void Unload(TZelmPlugin* plugin);
  // UnloadAll, then the remembered folders again.
  void Reload();
  // Every action plug-in reads its commands anew.
  void RereadActions();

  TZelmImportPlugin* FindImportPlugin(const std::filesystem::path& file) const;
  TZelmActionPlugin* FindActionPlugin(AnsiView actionName) const;
  TZelmAction* FindAction(AnsiView actionName) const;
  // The plug-in whose library file name (without folder) equals `fileName` ignoring case.
  TZelmPlugin* FindByFileName(AnsiView fileName) const;

  const std::vector<std::unique_ptr<TZelmPlugin>>& Plugins() const { return plugins_; }
  // The libraries that were not loaded because someone else may have changed them, with the
  // reason (UnsafePluginReason), since the first load or the last Reload.
  struct TRefusedPlugin {
    std::filesystem::path library;
    std::string reason;
  };
  const std::vector<TRefusedPlugin>& Refused() const { return refused_; }
  // The filter texts of the import plug-ins, in list order.
  std::vector<AnsiString> ImportFilters() const;

 private:
  static const char* CurrentFileCallback(void* context);
  static std::uint8_t RequestSaveCallback(void* context);
  static void ReloadActionsCallback(void* context);

  std::vector<std::unique_ptr<TZelmPlugin>> plugins_;
  std::vector<std::filesystem::path> folders_;
  std::vector<TRefusedPlugin> refused_;
  // The callbacks with the thread they belong to.
  IPluginCallbacks* CallbacksForThisThread(const char* callback) const;
  std::atomic<IPluginCallbacks*> callbacks_{nullptr};
  std::atomic<std::thread::id> callbackThread_{};
  ZelmHostV1 hostTable_{};
  std::string currentFile_;
};

// The program's one plug-in list.
TPlugIns& PlugIns();

// The open dialog's filters with the import plug-ins of a list (the program's own by default).
TFileFilters OpenFileFilter(const TPlugIns& plugins = PlugIns());
