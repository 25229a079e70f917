/*
 * Finds shared libraries in folders, refuses those whose file or folders someone else could
 * change, and turns the others into import or action plug-ins held in one list. Each library is
 * first opened as a probe to see which interface it exports; the matching class then opens it
 * again, hands it the host table, reads its info record and resolves its entry points. Searches
 * walk the list in load order and the first match wins. Plug-ins call back through the host table,
 * which answers only on the registered thread. Command pointers end with a re-read or unload,
 * plug-in pointers with removal from the list.
 */
#include "gedcom/PluginLib.h"

#include "gedcom/UserFolders.h"
#include "model/FileIO.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Get of the action interface receives bare buffers without a length, so this must be the size the
// plug-ins were built with.
constexpr std::size_t TextSize = ZELM_PLUGIN_TEXT_SIZE;
// Larger pictures are not plausible for a menu entry; they are ignored.
constexpr int MaxBitmapSide = 4096;

void Log(const std::string& message) { std::cerr << "Plug-ins: " << message << "\n"; }

// The program's callbacks for plug-ins outside a list: no file, cancelled, nothing.
const char* NoCurrentFile(void*) { return ""; }
std::uint8_t NoSave(void*) { return 0; }
void NoReload(void*) {}
// It has static storage, so a plug-in without an owner may keep the pointer while it is loaded.
const ZelmHostV1 NoHost = {sizeof(ZelmHostV1), nullptr, &NoCurrentFile, &NoSave, &NoReload};

bool SameTextIgnoringCase(AnsiView a, AnsiView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  }
  return true;
}

// Copies the part of the plug-in's picture that fits into a new side x side picture at
// (left, top); the rest is transparent.
std::optional<TPluginBitmap> CopyBitmap(const ZelmBitmapV1& source, int side, int left, int top) {
  // The stride counts bytes and a pixel takes 4, so a picture 16 wide needs at least 64. The sides
  // are limited before the multiplication, which keeps 4 * width from overflowing. A zeroed
  // record, as left by a plug-in that gives no picture, fails on its null pixels.
  if (!source.pixels || source.width <= 0 || source.height <= 0 || source.width > MaxBitmapSide ||
      source.height > MaxBitmapSide || source.stride < 4 * source.width) {
    return std::nullopt;
  }
  TPluginBitmap bitmap;
  bitmap.width = side;
  bitmap.height = side;
  bitmap.pixels.assign(static_cast<std::size_t>(side) * side, 0);
  // A picture that is too large is cut at the right and bottom: 20 columns at left 0 in a side of
  // 16 give 16. The offsets must lie within the side.
  const int columns = std::min(source.width, side - left);
  const int rows = std::min(source.height, side - top);
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.pixels);
  for (int y = 0; y < rows; ++y) {
    // Rows are stepped in bytes because the stride may include padding that is no whole picture
    // row.
    const unsigned char* row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.stride);
    // The target has no padding: with side 24 and offset (4, 4) the first row starts at index 4 *
    // 24 + 4 = 100.
    std::memcpy(&bitmap.pixels[static_cast<std::size_t>(top + y) * side + left], row,
                static_cast<std::size_t>(columns) * 4);
  }
  return bitmap;
}

std::optional<TPluginBitmap> PlaceBitmap(const TPluginBitmap& small, int side, int left, int top) {
  // Presents the own picture as a source without padding, 16 pixels giving a stride of 64; the
  // view borrows the pixels for this call only.
  ZelmBitmapV1 view{small.width, small.height, small.width * 4, small.pixels.data()};
  return CopyBitmap(view, side, left, top);
}

std::string DescribeMode(const struct stat& status) {
  char mode[8] = {};
  // The mask keeps the permission, set-id and sticky bits, at most four octal digits. to_chars
  // writes neither prefix nor leading zeros, so 755 is padded to 0755 while 1777 stays.
  std::to_chars(mode, mode + sizeof mode - 1, static_cast<unsigned>(status.st_mode & 07777), 8);
  std::string octal(mode);
  if (octal.size() < 4) octal.insert(0, 4 - octal.size(), '0');
  return "owner " + std::to_string(status.st_uid) + ", mode " + octal;
}

// Why the file or folder may have been changed by someone other than the user or root. A
// folder that others may write is safe only with the sticky bit and owned by root (as /tmp):
// nobody but its owners may then replace what is in it.
std::optional<std::string> UnsafeStatus(const fs::path& path, bool folder) {
  struct stat status {};
  // stat follows symbolic links, so a link is judged by its target; UnsafePluginReason passes
  // resolved paths.
  if (::stat(path.c_str(), &status) != 0) return "cannot be examined";
  if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode)) return folder ? "is no folder" : "is no file";
  if (status.st_uid != ::geteuid() && status.st_uid != 0) return "belongs to another user (" + DescribeMode(status) + ")";
  // A root-owned folder with mode 1777 passes, the same folder with 0777 does not. A file never
  // gets this exception.
  const bool sharedButSticky = folder && (status.st_mode & S_ISVTX) && status.st_uid == 0;
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) && !sharedButSticky)
    return "may be written by others (" + DescribeMode(status) + ")";
  return std::nullopt;
}

}  // namespace

// ---- TLibraryHandle

std::vector<fs::path> ProgramLibraryFolders(const fs::path& programFolder) {
  // An empty folder would otherwise yield the relative path lib/zelm, looked up in the current
  // directory.
  if (programFolder.empty()) return {};
  // From /opt/x/bin this gives /opt/x/lib/zelm and /opt/x/bin. The path must not end in a slash,
  // or parent_path removes only that slash.
  return {programFolder.parent_path() / "lib" / "zelm", programFolder};
}

std::vector<fs::path> ProgramLibraryFiles(const fs::path& programFolder) {
  std::vector<fs::path> found;
  for (const char* name : ProgramLibraryNames) {
    for (const fs::path& folder : ProgramLibraryFolders(programFolder)) {
      std::error_code error;
      // The error overload makes a missing folder count as "not here" instead of throwing. Leaving
      // the inner loop at the first hit gives each name at most one entry.
      if (fs::is_regular_file(folder / name, error)) {
        found.push_back(folder / name);
        break;
      }
    }
  }
  return found;
}

std::unique_ptr<TLibraryHandle> TLibraryHandle::Open(const fs::path& path, std::string& error) {
  ::dlerror();
  // RTLD_NOW makes unresolved functions fail here instead of in a later call. RTLD_LOCAL keeps the
  // symbols from being used to resolve other libraries, as plug-ins export the same names.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* message = ::dlerror();
    error = message ? message : "cannot be loaded";
    return nullptr;
  }
  return std::unique_ptr<TLibraryHandle>(new TLibraryHandle(handle));
}

// The loader counts the opens of a library, so this drops one reference; the code stays mapped
// while another handle holds it.
TLibraryHandle::~TLibraryHandle() { ::dlclose(handle_); }

void* TLibraryHandle::Symbol(const char* name) const { return ::dlsym(handle_, name); }

// ---- TZelmPlugin

TZelmPlugin::TZelmPlugin(fs::path libraryPath, TPlugIns* owner) : fileName_(std::move(libraryPath)), owner_(owner) {}

// The derived part is already destroyed here and its Unload can no longer be reached, so a class
// with clean-up of its own needs its own destructor.
TZelmPlugin::~TZelmPlugin() { library_.reset(); }

AnsiString TZelmPlugin::BufferText(const char* buffer, std::size_t size) {
  // strnlen stops at the buffer's end, so a text that fills it without a zero is still read within
  // bounds.
  const std::size_t length = strnlen(buffer, size);
  return Windows1252::FromUtf8(std::string_view(buffer, length));
}

bool TZelmPlugin::Load() {
  if (library_) return true;
  std::string error;
  // The handle stays local until everything has succeeded: an early return closes the library
  // again and Loaded() remains false.
  std::unique_ptr<TLibraryHandle> library = TLibraryHandle::Open(fileName_, error);
  if (!library) {
    Log(fileName_.string() + ": " + error);
    return false;
  }
  auto info = library->Entry<ZelmPluginV1InfoFunction>("ZelmPluginV1Info");
  if (!info) {
    Log(fileName_.string() + ": no ZelmPluginV1Info, not loaded");
    return false;
  }
  if (auto setHost = library->Entry<ZelmPluginV1SetHostFunction>("ZelmPluginV1SetHost")) {
    // The host table comes before the info call, so the plug-in can already use the callbacks
    // there. The plug-in may keep the pointer, since the table is a member of a list that cannot
    // be copied.
    setHost(owner_ ? owner_->HostTable() : &NoHost);
  }
  // Zeroed first, so fields the plug-in leaves alone read as 0 or as empty text; size tells it how
  // large the record is.
  ZelmPluginInfoV1 record{};
  record.size = sizeof(record);
  info(&record);
  major = record.major;
  minor = record.minor;
  release = record.release;
  build = record.build;
  companyName = BufferText(record.companyName, sizeof(record.companyName));
  fileDescription = BufferText(record.description, sizeof(record.description));
  library_ = std::move(library);
  return true;
}

void TZelmPlugin::Unload() { library_.reset(); }

// ---- TZelmImportPlugin

bool TZelmImportPlugin::Load() {
  if (!TZelmPlugin::Load()) return false;
  import_ = Library()->Entry<ZelmImportPluginV1Function>("ZelmImportPluginV1");
  canHandleFile_ = Library()->Entry<ZelmImportPluginV1CanHandleFileFunction>("ZelmImportPluginV1CanHandleFile");
  getFilter_ = Library()->Entry<ZelmImportPluginV1GetFilterFunction>("ZelmImportPluginV1GetFilter");
  // All three entries are required. Unload clears those that were found before it releases the
  // library they point into.
  if (!import_ || !canHandleFile_ || !getFilter_) {
    Log(FileName().string() + ": the import interface is incomplete, not loaded");
    Unload();
    return false;
  }
  std::array<char, TextSize> buffer{};
  getFilter_(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  buffer.back() = 0;
  filter_ = BufferText(buffer.data(), buffer.size());
  return true;
}

void TZelmImportPlugin::Unload() {
  // The pointers lead into the library's code and must go before it. Afterwards CanHandleFile and
  // Import answer false, while the filter text remains.
  import_ = nullptr;
  canHandleFile_ = nullptr;
  getFilter_ = nullptr;
  TZelmPlugin::Unload();
}

AnsiString TZelmImportPlugin::GetFilterMask() const {
  // Only the first bar counts: "A|*.a|B|*.b" gives "*.a|B|*.b".
  const std::size_t bar = filter_.find('|');
  return bar == AnsiString::npos ? filter_ : filter_.substr(bar + 1);
}

bool TZelmImportPlugin::CanHandleFile(const fs::path& file) const {
  // An unloaded plug-in has a null pointer here and answers false, so FindImportPlugin needs no
  // test for it.
  return canHandleFile_ && canHandleFile_(file.c_str()) != 0;
}

bool TZelmImportPlugin::Import(const fs::path& source, const fs::path& target, std::uintptr_t parentWindow) const {
  if (!import_) return false;
  import_(source.c_str(), target.c_str(), parentWindow);
  std::error_code error;
  return fs::exists(target, error);
}

// ---- TZelmAction

void TZelmAction::AskStatus() {
  if (!plugin_ || !plugin_->getStatus_) return;
  const std::string name = Windows1252::ToUtf8(name_);
  // The last known states go in as start values, so a plug-in that writes just one of them leaves
  // the other unchanged. One call refreshes both, whichever was asked for.
  std::uint8_t enabled = enabled_ ? 1 : 0;
  std::uint8_t visible = visible_ ? 1 : 0;
  plugin_->getStatus_(name.c_str(), &enabled, &visible);
  enabled_ = enabled != 0;
  visible_ = visible != 0;
}

bool TZelmAction::GetEnabled() {
  AskStatus();
  return enabled_;
}

bool TZelmAction::GetVisible() {
  AskStatus();
  return visible_;
}

std::int32_t TZelmAction::Execute(std::uintptr_t applicationWindow, std::uintptr_t mainWindow) {
  if (!plugin_ || !plugin_->execute_) return 0;
  // A copy: the command may be freed while it runs (the plug-in asks to reload the commands).
  const std::string name = Windows1252::ToUtf8(name_);
  // Taken into a local like the name: once the call has begun this object may be gone, so nothing
  // of it is read afterwards.
  const ZelmActionPluginV1Function execute = plugin_->execute_;
  return execute(name.c_str(), 0, applicationWindow, mainWindow);
}

// ---- TZelmActionPlugin

TZelmActionPlugin::~TZelmActionPlugin() { TZelmActionPlugin::Unload(); }

bool TZelmActionPlugin::Load() {
  if (!TZelmPlugin::Load()) return false;
  execute_ = Library()->Entry<ZelmActionPluginV1Function>("ZelmActionPluginV1");
  count_ = Library()->Entry<ZelmActionPluginV1CountFunction>("ZelmActionPluginV1Count");
  get_ = Library()->Entry<ZelmActionPluginV1GetFunction>("ZelmActionPluginV1Get");
  getStatus_ = Library()->Entry<ZelmActionPluginV1GetStatusFunction>("ZelmActionPluginV1GetStatus");
  free_ = Library()->Entry<ZelmActionPluginV1FreeFunction>("ZelmActionPluginV1Free");
  // GetStatus and Free are optional; their pointers may stay null and are tested before use.
  if (!execute_ || !count_ || !get_) {
    Log(FileName().string() + ": the action interface is incomplete, not loaded");
    // Not loaded as an action plug-in: its Free is not called.
    ReleaseEntries();
    TZelmPlugin::Unload();
    return false;
  }
  try {
    ReadActions();
  } catch (const std::exception& error) {
    Log(FileName().string() + ": its commands cannot be read: " + error.what());
    // Here the interface was complete, so the full Unload runs, including the plug-in's Free.
    Unload();
    return false;
  }
  return true;
}

void TZelmActionPlugin::ReleaseEntries() {
  // Callers take a null entry as "not loaded", so these must be cleared before the library goes; a
  // pointer left behind would lead into unmapped code.
  execute_ = nullptr;
  count_ = nullptr;
  get_ = nullptr;
  getStatus_ = nullptr;
  free_ = nullptr;
}

void TZelmActionPlugin::Unload() {
  // Makes a repeated call do nothing. The destructor calls this again after an explicit unload,
  // and Free must run once per load.
  if (!Loaded()) return;
  // Free is code of the library and has to run while that is still mapped, with the commands still
  // in place.
  if (free_) free_();
  actions_.clear();
  ReleaseEntries();
  TZelmPlugin::Unload();
}

void TZelmActionPlugin::ReadActions() {
  // Frees the earlier commands, so pointers to them must not be kept across a re-read. An unloaded
  // plug-in ends up with an empty list.
  actions_.clear();
  if (!count_ || !get_) return;
  std::int32_t count = count_();
  if (count > MaxActions) {
    Log(FileName().string() + ": " + std::to_string(count) + " commands, only the first " +
        std::to_string(MaxActions) + " are taken");
    count = MaxActions;
  }
  // A zero or negative count never enters the loop and leaves the list empty.
  for (std::int32_t index = 0; index < count; ++index) {
    std::array<char, TextSize> name{}, caption{}, menuPath{};
    ZelmBitmapV1 small{}, large{};
    get_(index, name.data(), caption.data(), menuPath.data(), &small, &large);
    name.back() = caption.back() = menuPath.back() = 0;
    auto action = std::make_unique<TZelmAction>(this, BufferText(name.data(), TextSize),
                                                BufferText(caption.data(), TextSize),
                                                BufferText(menuPath.data(), TextSize));
    // The pixels are copied, so the command's pictures do not depend on the plug-in's memory after
    // this call.
    action->bitmap16 = CopyBitmap(small, 16, 0, 0);
    action->bitmap24 = CopyBitmap(large, 24, 0, 0);
    // Without a usable large picture the small one is centred: (24 - 16) / 2 = 4 transparent
    // pixels on every side.
    if (!action->bitmap24 && action->bitmap16) action->bitmap24 = PlaceBitmap(*action->bitmap16, 24, 4, 4);
    // The list holds owning pointers, so a command keeps its address while the vector grows.
    actions_.push_back(std::move(action));
  }
}

TZelmAction* TZelmActionPlugin::FindAction(AnsiView name) const {
  for (const auto& action : actions_) {
    if (SameTextIgnoringCase(action->Name(), name)) return action.get();
  }
  return nullptr;
}

// ---- Loading rules

std::optional<std::string> UnsafePluginReason(const fs::path& library) {
  // Whoever may change the library, a symbolic link on the way to it, or any folder above one
  // of them can put other code in its place: all of them are checked, up to the root.
  std::error_code error;
  // absolute keeps a link in the path; canonical would resolve it here, and the folder holding the
  // link would escape the check.
  fs::path current = fs::absolute(library, error);
  if (error) return "the file cannot be examined";
  std::vector<fs::path> folders;
  // The limit ends a cycle of links, for which canonical below then reports an error.
  for (int step = 0; step < 40; ++step) {
    const fs::path folder = fs::canonical(current.parent_path(), error);
    if (error) return "the folder " + current.parent_path().string() + " cannot be examined";
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    // symlink_status looks at the link itself, so the walk goes on until the path is no link.
    if (!fs::is_symlink(fs::symlink_status(current, error)) || error) break;
    const fs::path next = fs::read_symlink(current, error);
    if (error) return "the link " + current.string() + " cannot be read";
    // A relative target counts from the link's folder: /p/a.so pointing to ../q/b.so becomes
    // /p/../q/b.so, so /p and /q are both collected.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  const fs::path resolved = fs::canonical(library, error);
  if (error) return "the file cannot be examined";
  if (auto reason = UnsafeStatus(resolved, false)) return "the file " + resolved.string() + " " + *reason;
  std::vector<fs::path> checked;
  // Taken by value because the loop climbs with it. Folders share ancestors, and `checked` has
  // each examined once: /p and /q both reach the root, which is tested the first time only.
  for (fs::path folder : folders) {
    while (true) {
      if (std::find(checked.begin(), checked.end(), folder) == checked.end()) {
        checked.push_back(folder);
        if (auto reason = UnsafeStatus(folder, true)) return "the folder " + folder.string() + " " + *reason;
      }
      // The root is its own parent, so the climb must stop there, after it has been checked
      // itself.
      if (folder == folder.root_path() || !folder.has_parent_path() || folder.parent_path() == folder) break;
      folder = folder.parent_path();
    }
  }
  return std::nullopt;
}

std::vector<fs::path> PluginFolders() { return {ProgramFolder(), UserDataFolder() / "plugins"}; }

// ---- TPlugIns

TPlugIns::TPlugIns() {
  hostTable_.size = sizeof(hostTable_);
  // Plug-ins hand this pointer back in every callback, so the list must stay at its address while
  // they are loaded.
  hostTable_.context = this;
  hostTable_.CurrentGEDCOMfile = &CurrentFileCallback;
  hostTable_.RequestSave = &RequestSaveCallback;
  hostTable_.ReloadActions = &ReloadActionsCallback;
}

// The plug-ins go while the host table and the other members still exist, since a plug-in's Free
// may call back.
TPlugIns::~TPlugIns() { UnloadAll(); }

void TPlugIns::SetCallbacks(IPluginCallbacks* callbacks) {
  // The thread is stored before the pointer, so a thread that sees the new callbacks also sees
  // whose they are.
  callbackThread_ = std::this_thread::get_id();
  callbacks_ = callbacks;
}

IPluginCallbacks* TPlugIns::CallbacksForThisThread(const char* callback) const {
  // Read once, so the pointer tested for null is the one returned even when SetCallbacks runs
  // meanwhile.
  IPluginCallbacks* callbacks = callbacks_;
  if (!callbacks) return nullptr;
  if (std::this_thread::get_id() != callbackThread_.load()) {
    Log(std::string(callback) + " was called from another thread than the program's; it does nothing there");
    return nullptr;
  }
  return callbacks;
}

const char* TPlugIns::CurrentFileCallback(void* context) {
  auto* self = static_cast<TPlugIns*>(context);
  IPluginCallbacks* callbacks = self->CallbacksForThisThread("CurrentGEDCOMfile");
  // The text is kept for the program's thread only; another thread gets a constant "".
  if (!callbacks) return "";
  // The member owns the text, so the returned pointer holds until the next call replaces it.
  self->currentFile_ = callbacks->CurrentGEDCOMfile().string();
  return self->currentFile_.c_str();
}

std::uint8_t TPlugIns::RequestSaveCallback(void* context) {
  auto* self = static_cast<TPlugIns*>(context);
  IPluginCallbacks* callbacks = self->CallbacksForThisThread("RequestSave");
  // Without callbacks the answer is 0, the same as a cancelled save.
  return callbacks && callbacks->RequestSave() ? 1 : 0;
}

void TPlugIns::ReloadActionsCallback(void* context) {
  auto* self = static_cast<TPlugIns*>(context);
  if (IPluginCallbacks* callbacks = self->CallbacksForThisThread("ReloadActions")) callbacks->ReloadActions();
}

void TPlugIns::LoadFromFolder(const fs::path& folder) {
  // Remembered once, and before reading, so Reload tries a folder again even when it could not be
  // read this time.
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
  std::vector<fs::path> libraries;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    // The extension is the part after the last dot, so libx.so.1 has ".1" and is passed over.
    if (entry->path().extension() == ".so") libraries.push_back(entry->path());
  }
  // An error halfway through the folder also ends here: nothing is loaded from an incomplete
  // listing.
  if (error) {
    Log(folder.string() + ": " + error.message());
    return;
  }
  // Directory order is unspecified. Sorting fixes the list order, which decides the plug-in that
  // wins a search.
  std::sort(libraries.begin(), libraries.end());
  for (const fs::path& library : libraries) LoadPlugin(library);
}

void TPlugIns::LoadProgramPlugins() {
  for (const fs::path& folder : PluginFolders()) {
    std::error_code error;
    // A folder that does not exist is not passed on, hence not remembered for Reload.
    if (fs::is_directory(folder, error)) LoadFromFolder(folder);
  }
}

bool TPlugIns::LoadPlugin(const fs::path& library) {
  // Loading a library runs its code: only files that nobody else can have changed.
  if (auto reason = UnsafePluginReason(library)) {
    Log(library.string() + " skipped: " + *reason);
    // Only this refusal is recorded; libraries that fail later are merely logged.
    refused_.push_back({library, *reason});
    return false;
  }
  std::unique_ptr<TZelmPlugin> plugin;
  {
    std::string error;
    std::unique_ptr<TLibraryHandle> probe = TLibraryHandle::Open(library, error);
    if (!probe) {
      Log(library.string() + ": " + error);
      return false;
    }
    // Import is tested first, so a library that exports both interfaces becomes an import plug-in.
    if (probe->Symbol("ZelmImportPluginV1")) {
      plugin = std::make_unique<TZelmImportPlugin>(library, this);
    } else if (probe->Symbol("ZelmActionPluginV1")) {
      plugin = std::make_unique<TZelmActionPlugin>(library, this);
    } else {
      Log(library.string() + ": no plug-in interface");
      return false;
    }
    // The plug-in's own Load holds the library from here on; the probe goes after it.
    if (!plugin->Load()) return false;
  }
  // Reached only after a successful Load. The probe is closed by now, and the plug-in's own handle
  // keeps the library mapped.
  plugins_.push_back(std::move(plugin));
  return true;
}

void TPlugIns::UnloadAll() {
  while (!plugins_.empty()) {
    // Taken out of the list before its Unload, so whatever the plug-in's Free triggers finds a
    // list without it.
    std::unique_ptr<TZelmPlugin> plugin = std::move(plugins_.back());
    plugins_.pop_back();
    plugin->Unload();
  }
}

void TPlugIns::Unload(TZelmPlugin* plugin) {
  // The address is only compared, never followed, so null or an unknown plug-in changes nothing.
  auto found = std::find_if(plugins_.begin(), plugins_.end(), [&](const auto& entry) { return entry.get() == plugin; });
  if (found == plugins_.end()) return;
  std::unique_ptr<TZelmPlugin> removed = std::move(*found);
  plugins_.erase(found);
  removed->Unload();
}

void TPlugIns::Reload() {
  UnloadAll();
  refused_.clear();
  // LoadFromFolder works on folders_ itself, so the loop walks a copy. Libraries loaded singly
  // from other folders do not return, as only folders are remembered.
  const std::vector<fs::path> folders = folders_;
  for (const fs::path& folder : folders) LoadFromFolder(folder);
}

void TPlugIns::RereadActions() {
  for (const auto& plugin : plugins_) {
    // A plug-in can stay in the list unloaded; it is skipped here.
    if (auto* actions = dynamic_cast<TZelmActionPlugin*>(plugin.get()); actions && actions->Loaded()) {
      actions->ReadActions();
    }
  }
}

TZelmImportPlugin* TPlugIns::FindImportPlugin(const fs::path& file) const {
  for (const auto& plugin : plugins_) {
    if (auto* import = dynamic_cast<TZelmImportPlugin*>(plugin.get()); import && import->CanHandleFile(file)) {
      return import;
    }
  }
  return nullptr;
}

TZelmActionPlugin* TPlugIns::FindActionPlugin(AnsiView actionName) const {
  for (const auto& plugin : plugins_) {
    if (auto* actions = dynamic_cast<TZelmActionPlugin*>(plugin.get()); actions && actions->FindAction(actionName)) {
      return actions;
    }
  }
  return nullptr;
}

TZelmAction* TPlugIns::FindAction(AnsiView actionName) const {
  // Both steps take the first match: the earliest plug-in with such a command, then its earliest
  // command of that name.
  TZelmActionPlugin* plugin = FindActionPlugin(actionName);
  return plugin ? plugin->FindAction(actionName) : nullptr;
}

TZelmPlugin* TPlugIns::FindByFileName(AnsiView fileName) const {
  for (const auto& plugin : plugins_) {
    if (SameTextIgnoringCase(PathToAnsi(plugin->FileName().filename()), fileName)) return plugin.get();
  }
  return nullptr;
}

std::vector<AnsiString> TPlugIns::ImportFilters() const {
  std::vector<AnsiString> filters;
  for (const auto& plugin : plugins_) {
    // The filter text outlives Unload, so without this test an unloaded plug-in would still appear
    // in the open dialog.
    if (auto* import = dynamic_cast<TZelmImportPlugin*>(plugin.get()); import && import->Loaded()) {
      filters.push_back(import->GetFilter());
    }
  }
  return filters;
}

TPlugIns& PlugIns() {
  // Built at the first call and destroyed at program exit, which unloads what is still loaded.
  static TPlugIns list;
  return list;
}

TFileFilters OpenFileFilter(const TPlugIns& plugins) { return OpenFileFilter(plugins.ImportFilters()); }
