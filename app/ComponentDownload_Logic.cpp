// The component download below its window.
#include "app/ComponentDownload_Logic.h"

#include "model/IniFile.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace {

int ReadNumber(AnsiView text) { return StrToIntDef(TrimText(text), 0); }

// Makes one-digit and two-digit minors comparable as plain integers: 5 becomes 50 while 43 stays
// 43, so 1.5 ranks above 1.43.
int TenFold(int minor) { return minor < 10 ? minor * 10 : minor; }

bool StartsWithNoCase(AnsiView text, AnsiView prefix) {
  return text.size() >= prefix.size() && LowerCaseText(text.substr(0, prefix.size())) == LowerCaseText(prefix);
}

bool SameFileName(AnsiView a, AnsiView b) { return LowerCaseText(a) == LowerCaseText(b); }

// The match is exact and case-sensitive on the trimmed first field. A word outside the table gives
// nullopt, which makes ReadUpdateList drop the line.
std::optional<TDownloadKind> KindOfWord(AnsiView word) {
  static constexpr std::array<std::pair<const char*, TDownloadKind>, 5> kinds{{{"PLUGIN", DownloadPlugin},
                                                                              {"LANGUAGE", DownloadLanguage},
                                                                              {"MANUAL", DownloadManual},
                                                                              {"LAYOUT", DownloadLayout},
                                                                              {"ADDON", DownloadAddon}}};
  for (const auto& [name, kind] : kinds)
    if (word == name) return kind;
  return std::nullopt;
}

// The 64 hexadecimal digits after "SHA256=" in lower case, else empty.
AnsiString HashOfField(AnsiView field) {
  const AnsiString text = TrimText(field);
  // 7 is the length of "SHA256=", so only a trimmed field of exactly 71 characters can hold a
  // hash. Anything else counts as no hash, and that alone keeps a plug-in or add-on from being
  // offered.
  if (!StartsWithNoCase(text, "SHA256=") || text.size() != 7 + 64) return {};
  AnsiString hash = LowerCaseText(AnsiView(text).substr(7));
  for (char c : hash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return hash;
}

// Both IsOfferableDownload and DownloadHashAccepted take their stricter path from this test, so a
// new kind that carries code has to be added here.
bool IsCode(TDownloadKind kind) { return kind == DownloadPlugin || kind == DownloadAddon; }

bool FileExists(const std::filesystem::path& folder, AnsiView name) {
  // An empty folder would leave a relative path that is looked up in the current directory, so it
  // counts as not found.
  if (folder.empty()) return false;
  std::error_code error;
  // The error_code overload returns false on a failed lookup instead of throwing, and a directory
  // of that name does not count as a file.
  return std::filesystem::is_regular_file(folder / std::filesystem::path(std::string(name)), error);
}

}  // namespace

TComponentVersion ParseComponentVersion(AnsiView text) {
  const std::size_t point = text.find('.');
  TComponentVersion version;
  version.major = ReadNumber(text.substr(0, point));
  // Without a point the whole text is the major number and minor keeps its 0, so "2" reads as 2.0.
  if (point != AnsiView::npos) version.minor = TenFold(ReadNumber(text.substr(point + 1)));
  return version;
}

TComponentVersion PluginComponentVersion(int major, int minor, int release) {
  return {major, TenFold(minor) + release};
}

bool IsBareComponentFileName(AnsiView name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != AnsiView::npos) return false;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20. The cast
    // keeps names with accented letters acceptable.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

std::vector<TDownload> ReadUpdateList(std::string_view bytes) {
  std::vector<TDownload> entries;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    // The explicit length 3 keeps the NUL in the set, as a plain literal would end before it. CR
    // LF yields an empty line between the two, which is skipped below.
    std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::array<AnsiView, 9> fields{};
    std::size_t fieldStart = 0;
    for (std::size_t i = 0; i < fields.size() && fieldStart <= line.size(); ++i) {
      // The ninth field takes the rest of the line, so a description may itself contain ";".
      // Fields the line does not reach stay empty views.
      std::size_t fieldEnd = i + 1 < fields.size() ? line.find(';', fieldStart) : AnsiView::npos;
      if (fieldEnd == AnsiView::npos) fieldEnd = line.size();
      fields[i] = line.substr(fieldStart, fieldEnd - fieldStart);
      fieldStart = fieldEnd + 1;
    }
    const auto kind = KindOfWord(TrimText(fields[0]));
    if (!kind) continue;
    TDownload entry;
    entry.kind = *kind;
    entry.language = TrimText(fields[1]);
    entry.title = AnsiString(fields[2]);
    entry.fileName = TrimText(fields[3]);
    // The check comes before the entry is kept because the name is later joined to folder paths,
    // and a bare name cannot lead out of them.
    if (!IsBareComponentFileName(entry.fileName)) continue;
    entry.offered = ParseComponentVersion(TrimText(fields[4]));
    entry.address = TrimText(fields[5]);
    entry.size = ParseInt32(TrimText(fields[6])).value_or(-1);
    // Folds every negative number into the one mark for an unknown size, which KilobytesText shows
    // as "-" and TickedTotalSize leaves out.
    if (entry.size < 0) entry.size = -1;
    entry.sha256 = HashOfField(fields[7]);
    entry.description = AnsiString(fields[8]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool IsFetchableAddress(AnsiView address) {
  return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

bool IsOfferableDownload(const TDownload& entry, bool listOverHttps) {
  if (!IsFetchableAddress(entry.address)) return false;
  if (!IsCode(entry.kind)) return true;
  if (!listOverHttps || !StartsWithNoCase(entry.address, "https://") || entry.sha256.empty()) return false;
  if (entry.kind == DownloadPlugin) {
    const AnsiString name = LowerCaseText(entry.fileName);
    // The length test comes first because size() - 3 would wrap around for a shorter name and make
    // compare throw.
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".so") != 0) return false;
  }
  return true;
}

bool DownloadHashAccepted(const TDownload& entry, AnsiView sha256Hex) {
  if (entry.sha256.empty()) return !IsCode(entry.kind);
  // Only the computed digest needs lower-casing, since HashOfField already stored the entry's hash
  // that way.
  return LowerCaseText(sha256Hex) == entry.sha256;
}

// Has to run before FilterDownloads, which compares the offered version with the one set here.
// Each entry starts again from 0.0, so what is not found counts as not installed.
void FindInstalledVersions(std::vector<TDownload>& entries, const TInstalledComponents& installed) {
  for (TDownload& entry : entries) {
    entry.installed = {};
    switch (entry.kind) {
      case DownloadPlugin:
        // An unset std::function would throw when called; without one, plug-ins stay at 0.0.
        if (installed.pluginVersion)
          if (auto version = installed.pluginVersion(entry.fileName)) entry.installed = *version;
        break;
      case DownloadLanguage:
        for (const auto* folder : {&installed.userDataFolder, &installed.programFolder}) {
          if (!FileExists(*folder, entry.fileName)) continue;
          try {
            const TIniFile file = TIniFile::Load(*folder / std::filesystem::path(entry.fileName));
            entry.installed = ParseComponentVersion(file.ReadString("Customizer", "5", "0.0"));
          } catch (const std::exception&) {
            // A file that cannot be read counts as 0.0, so its entry can still be offered. The
            // break below ends the folder search at the first file found, even then, so the
            // program folder's copy is not consulted.
            entry.installed = {};
          }
          break;
        }
        break;
      case DownloadLayout:
        // Presence alone counts here, as no version is read from the file. Installed then equals
        // offered, and the strict comparison in FilterDownloads leaves the entry out.
        if (FileExists(installed.layoutsFolder, entry.fileName)) entry.installed = entry.offered;
        break;
      case DownloadManual:
      case DownloadAddon:
        if (FileExists(installed.userDataFolder, entry.fileName) || FileExists(installed.programFolder, entry.fileName))
          entry.installed = entry.offered;
        break;
    }
  }
}

std::vector<TDownload> FilterDownloads(const std::vector<TDownload>& entries, AnsiView languageName, bool listOverHttps) {
  std::vector<TDownload> offered;
  for (const TDownload& entry : entries) {
    const bool ownLanguage = LowerCaseText(entry.language) == LowerCaseText(languageName);
    if (!ownLanguage && entry.language != "*") continue;
    // The comparison is strict, so an equal version is not offered, and neither is an entry whose
    // own version reads as 0.0.
    if (!(entry.offered > entry.installed) || !IsOfferableDownload(entry, listOverHttps)) continue;
    // Names are compared without case, so two entries differing only in case count as one file. A
    // replacement takes over the earlier entry's place in the order.
    auto earlier = std::find_if(offered.begin(), offered.end(),
                                [&](const TDownload& kept) { return SameFileName(kept.fileName, entry.fileName); });
    if (earlier == offered.end()) {
      offered.push_back(entry);
    } else if (ownLanguage && earlier->language == "*") {
      // The interface language's entry replaces an earlier one for every language.
      *earlier = entry;
    }
  }
  return offered;
}

// Rows refer to entries by index, so they must be built again whenever the vector changes. A
// plug-in at 0 and a language file at 1 give the rows {5720, -1}, {0, 1}, {5725, -1}, {0, 0}.
std::vector<TDownloadRow> DownloadRows(const std::vector<TDownload>& entries) {
  static constexpr std::array<std::pair<TDownloadKind, int>, 5> groups{{{DownloadLanguage, 5720},
                                                                       {DownloadManual, 1820},
                                                                       {DownloadLayout, 3166},
                                                                       {DownloadPlugin, 5725},
                                                                       {DownloadAddon, 1000}}};
  std::vector<TDownloadRow> rows;
  for (const auto& [kind, header] : groups) {
    bool headed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].kind != kind) continue;
      if (!headed) rows.push_back({header, -1});
      headed = true;
      rows.push_back({0, static_cast<int>(i)});
    }
  }
  return rows;
}

AnsiString ComponentVersionText(const TComponentVersion& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor);
}

AnsiString InstalledVersionText(const TComponentVersion& version) {
  return version.IsZero() ? AnsiString("-") : ComponentVersionText(version);
}

AnsiString KilobytesText(std::int64_t bytes) {
  if (bytes < 0) return "-";
  // 102.4 bytes are a tenth of a kilobyte. Rounding to whole tenths before splitting carries
  // properly: 1023 bytes give 10 tenths and show as 1.0, and 1536 give 15 and show as 1.5.
  const std::int64_t tenths = static_cast<std::int64_t>(std::llround(static_cast<double>(bytes) / 102.4));
  return std::to_string(tenths / 10) + CurrentLocale().DecimalSeparator() + std::to_string(tenths % 10) + " kb";
}

std::int64_t TickedTotalSize(const std::vector<TDownload>& entries) {
  std::int64_t total = 0;
  for (const TDownload& entry : entries)
    if (entry.ticked && entry.size > 0) total += entry.size;
  return total;
}

int TickedCount(const std::vector<TDownload>& entries) {
  int count = 0;
  for (const TDownload& entry : entries) count += entry.ticked ? 1 : 0;
  return count;
}

int DownloadProgressPercent(std::int64_t doneBytes, std::int64_t currentBytes, std::int64_t totalBytes) {
  // The total is 0 when nothing is ticked or no ticked size is known, and this avoids the
  // division.
  if (totalBytes <= 0) return 0;
  const double share = static_cast<double>(doneBytes + currentBytes) / static_cast<double>(totalBytes) * 100.0;
  const auto percent = static_cast<int>(std::lround(share));
  // More bytes than the total can arrive when a size was unknown or too small, hence the clamp.
  // With 300 done, 150 current and 1000 in total the result is 45.
  return std::clamp(percent, 0, 100);
}

std::int64_t RemainingBytes(std::int64_t doneBytes, std::int64_t currentBytes, std::int64_t totalBytes) {
  // The floor covers the same case, where the bytes received exceed the total.
  return std::max<std::int64_t>(totalBytes - doneBytes - currentBytes, 0);
}
