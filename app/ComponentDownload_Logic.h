#pragma once
// The component download below its window: the update list, the versions of what is offered
// and installed, which entries are offered, and the texts and progress the window shows.
#include "model/AnsiString.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

enum TDownloadKind : std::uint8_t {
  DownloadPlugin = 1,
  DownloadLanguage = 2,
  DownloadManual = 3,
  DownloadLayout = 4,
  DownloadAddon = 5,
};

// A version as the list counts it: a one-digit minor number counts ten-fold (1.5 is 1.50).
struct TComponentVersion {
  int major = 0;
  int minor = 0;
  auto operator<=>(const TComponentVersion&) const = default;
  bool IsZero() const { return major == 0 && minor == 0; }
};

// "major.minor"; an unreadable number counts as 0, a minor below 10 ten-fold ("1.05" and
// "1.5" are both 1.50).
TComponentVersion ParseComponentVersion(AnsiView text);
// A plug-in's version: its major number, its minor number (ten-fold below 10) plus its release
// (1.4.3 is 1.43, 1.5.0 is 1.50).
TComponentVersion PluginComponentVersion(int major, int minor, int release);

struct TDownload {
  TDownloadKind kind = DownloadPlugin;
  AnsiString language;  // "*" for every language
  AnsiString title;
  AnsiString fileName;
  TComponentVersion offered;
  AnsiString address;
  std::int64_t size = -1;  // -1 when unknown
  AnsiString sha256;       // 64 lower-case hexadecimal digits, or empty
  AnsiString description;
  TComponentVersion installed;
  bool ticked = false;
};

// A file name from the list may only be a bare name: not empty, no "/", "\", "..", NUL or
// control character, and not beginning with ".".
bool IsBareComponentFileName(AnsiView name);

// Reads the update list: lines ended by CR, LF or NUL; nine fields separated by ";" (missing
// ones empty); lines of an unknown kind and lines whose file name is not bare are skipped. An
// unreadable size is -1. Field 8 may carry "SHA256=" and the 64 hexadecimal digits of the file.
std::vector<TDownload> ReadUpdateList(std::string_view bytes);

// Whether an address may be fetched at all (http or https).
bool IsFetchableAddress(AnsiView address);
// Whether the entry may be offered: its address is http or https; code (plug-ins and add-ons)
// only from a list fetched over https, from an https address and with a hash, and a plug-in
// only as a ".so" library.
bool IsOfferableDownload(const TDownload& entry, bool listOverHttps);
// Whether the downloaded bytes, whose SHA-256 is `sha256Hex`, may replace the installed file:
// an entry with a hash needs that hash; code without a hash never passes.
bool DownloadHashAccepted(const TDownload& entry, AnsiView sha256Hex);

// Where the installed versions are found.
struct TInstalledComponents {
  // The version of the loaded plug-in of that file name (ignoring case), if any.
  std::function<std::optional<TComponentVersion>(AnsiView fileName)> pluginVersion;
  std::filesystem::path programFolder;
  std::filesystem::path userDataFolder;  // where downloads go; looked up first
  std::filesystem::path layoutsFolder;
};
// Sets the installed version of every entry: a plug-in's from the loaded plug-in; a language
// file's from key "5" of section "Customizer" of the file (default "0.0"); a layout present in
// the layouts folder, or a manual or add-on present in the user's data folder or the program's
// folder, counts as the offered version.
void FindInstalledVersions(std::vector<TDownload>& entries, const TInstalledComponents& installed);

// The entries offered, in list order: those for the interface language (the English language
// name, "german"/"english") or "*", whose offered version is higher than the installed one and
// that may be offered. Of one file name one entry stays: the interface language's over "*",
// else the first.
std::vector<TDownload> FilterDownloads(const std::vector<TDownload>& entries, AnsiView languageName, bool listOverHttps);

// The rows of the check list: a bold header (text number) before each group that has entries,
// in the order language files, manuals, layouts, plug-ins, add-ons, then its entries.
struct TDownloadRow {
  int headerText = 0;  // the header's text number, 0 for an entry row
  int entry = -1;      // the entry's index
};
std::vector<TDownloadRow> DownloadRows(const std::vector<TDownload>& entries);

// major "." minor ("1.50"); the installed version shows "-" for 0.0.
AnsiString ComponentVersionText(const TComponentVersion& version);
AnsiString InstalledVersionText(const TComponentVersion& version);
// Kilobytes with one decimal (the locale's separator) and " kb"; an unknown size shows "-".
AnsiString KilobytesText(std::int64_t bytes);
// The sum of the ticked entries' known sizes.
std::int64_t TickedTotalSize(const std::vector<TDownload>& entries);
int TickedCount(const std::vector<TDownload>& entries);
// The bar's per cent: round((done + current) / total x 100), within 0..100; 0 for no total.
int DownloadProgressPercent(std::int64_t doneBytes, std::int64_t currentBytes, std::int64_t totalBytes);
// The bytes still to come, not below 0.
std::int64_t RemainingBytes(std::int64_t doneBytes, std::int64_t currentBytes, std::int64_t totalBytes);
