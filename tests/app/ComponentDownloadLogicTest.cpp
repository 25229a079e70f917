// The component download's list, versions, filter and texts, without its window.
#include "app/ComponentDownload_Logic.h"

#include "model/Platform.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// As long as a SHA-256 value written in hexadecimal.
const std::string kHash(64, 'a');

// Writes in binary mode, so the "\r\n" in the test data arrives unchanged. The stream closes on
// return, and the content can then be read.
std::filesystem::path WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

// Builds an entry with an https address and a hash, which is enough for a plug-in or add-on to be
// offered; tests take one of these away to see it refused. Without an `installed` argument the
// version is 0.0, which stands for not installed.
TDownload Entry(TDownloadKind kind, AnsiView language, AnsiView fileName, TComponentVersion offered,
                TComponentVersion installed = {}) {
  TDownload entry;
  entry.kind = kind;
  entry.language = AnsiString(language);
  entry.title = "T " + AnsiString(fileName);
  entry.fileName = AnsiString(fileName);
  entry.offered = offered;
  entry.installed = installed;
  entry.address = "https://host/" + AnsiString(fileName);
  entry.sha256 = kHash;
  return entry;
}

}  // namespace

// A minor number below ten counts as tens: "1.5" and "1.05" both give 50, and "2.1" gives 10, the
// same as "2.10". "1.43" stays as it is. Text that is no number gives 0.0, and spaces around the
// parts are ignored.
TEST(ComponentDownloadLogicTest, Versions) {
  const struct {
    const char* text;
    TComponentVersion version;
  } cases[] = {{"1.5", {1, 50}}, {"1.05", {1, 50}}, {"1.43", {1, 43}}, {"2.10", {2, 10}}, {"3", {3, 0}},
               {"x.y", {0, 0}},  {"", {0, 0}},      {" 2 . 1 ", {2, 10}}};
  for (const auto& c : cases) EXPECT_EQ(ParseComponentVersion(c.text), c.version) << c.text;
  // A plug-in reports three numbers. The second is scaled in the same way and the third is added:
  // 4 becomes 40, plus 3 is 43.
  EXPECT_EQ(PluginComponentVersion(1, 4, 3), (TComponentVersion{1, 43}));
  EXPECT_EQ(PluginComponentVersion(1, 5, 0), (TComponentVersion{1, 50}));
  // Twelve is not below ten, so it is not scaled: 12 + 1 = 13.
  EXPECT_EQ(PluginComponentVersion(1, 12, 1), (TComponentVersion{1, 13}));
  EXPECT_GT(ParseComponentVersion("1.5"), PluginComponentVersion(1, 4, 3));
  EXPECT_FALSE(ParseComponentVersion("1.5") > PluginComponentVersion(1, 5, 0));
  // The major number decides first: 2.0 is newer than 1.99 although its minor part is smaller.
  EXPECT_GT(ParseComponentVersion("2.0"), ParseComponentVersion("1.99"));
  EXPECT_EQ(ComponentVersionText({1, 50}), "1.50");
  // Version 0.0 is shown as a dash, since it means that nothing is installed or no version is
  // known.
  EXPECT_EQ(InstalledVersionText({0, 0}), "-");
  EXPECT_EQ(InstalledVersionText({2, 10}), "2.10");
}

TEST(ComponentDownloadLogicTest, ReadsTheListLineByLine) {
  // The fields are kind, language, title, file name, version, address, size, hash and description,
  // separated by semicolons. Lines end here with "\r\n", "\n", a lone "\r" and a NUL character,
  // and each has to work as a separator. The unknown kind SKIN, the blank line and the four names
  // that are not bare file names are dropped, which leaves the plug-in, the language, the layout
  // and the last add-on.
  const std::string list = std::string(
                               "PLUGIN;*;Test plug-in;zelm-test.so;1.5;https://h/zelm-test.so;2048;SHA256=") +
                           std::string(64, 'B') +
                           ";Tests things\r\n"
                           "\r\n"
                           "SKIN;*;Unknown kind;x.skn;1.0;http://h/x;1;;d\n"
                           "LANGUAGE;german;Deutsch;deutsch.lng;2.1;http://h/deutsch.lng;many\r"
                           "LAYOUT;*;Layout;a.kfl;x;http://h/a.kfl;-5;SHA256=short;desc" +
                           std::string(1, '\0') +
                           "MANUAL;*;../x;../x;1.0;http://h/x;1;;\n"
                           "MANUAL;*;sub;sub/x.pdf;1.0;http://h/x;1;;\n"
                           "ADDON;*;hidden;.hidden;1.0;http://h/x;1;;\n"
                           "ADDON;*;back;a\\b;1.0;http://h/x;1;;\n"
                           "ADDON;*;Extra;extra.dat;1.0;http://h/e;10;;a;b;c";
  const auto entries = ReadUpdateList(list);
  // Stops the test on a wrong count, because the entries are indexed below.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].kind, DownloadPlugin);
  EXPECT_EQ(entries[0].title, "Test plug-in");
  EXPECT_EQ(entries[0].offered, (TComponentVersion{1, 50}));
  EXPECT_EQ(entries[0].size, 2048);
  // The "SHA256=" prefix is removed and the digits are turned into lower case: 'B' in the list,
  // 'b' here.
  EXPECT_EQ(entries[0].sha256, std::string(64, 'b'));
  EXPECT_EQ(entries[0].description, "Tests things");
  EXPECT_EQ(entries[1].kind, DownloadLanguage);
  EXPECT_EQ(entries[1].language, "german");
  EXPECT_EQ(entries[1].size, -1);  // unreadable
  EXPECT_EQ(entries[1].description, "");  // missing fields are empty
  // The version "x" cannot be read and becomes 0.0; the line itself is kept.
  EXPECT_EQ(entries[2].offered, (TComponentVersion{0, 0}));
  // A negative size such as -5 is treated like an unreadable one and becomes -1, unknown.
  EXPECT_EQ(entries[2].size, -1);
  // "short" is not 64 digits long, so the entry counts as having no hash.
  EXPECT_EQ(entries[2].sha256, "");
  EXPECT_EQ(entries[3].description, "a;b;c");  // the last field takes the rest
}

// A bare name stays inside the folder it is joined to. Both kinds of slash are refused, as are two
// dots in a row even within a name, a leading dot, control characters and the empty name. Spaces
// and several single dots are allowed.
TEST(ComponentDownloadLogicTest, BareFileNames) {
  for (const char* name : {"zelm-test.so", "Deutsch 2.lng", "a.b.c"}) EXPECT_TRUE(IsBareComponentFileName(name)) << name;
  for (const char* name : {"", "../x", "sub/x", "a\\b", "..", "a..b", ".hidden", "a\tb", "a\x7f"})
    EXPECT_FALSE(IsBareComponentFileName(name)) << name;
  // The explicit length keeps the NUL and the "b" in the string. Passed as a plain literal, the
  // name would end at the NUL and only "a" would be tested.
  EXPECT_FALSE(IsBareComponentFileName(std::string("a\0b", 3)));
}

// Plug-ins and add-ons need three things together: a list fetched over https, an https address and
// a hash. Each check below removes one of them from an entry that is otherwise offered.
TEST(ComponentDownloadLogicTest, CodeNeedsHttpsAndAHash) {
  TDownload plugin = Entry(DownloadPlugin, "*", "zelm-test.so", {1, 50});
  EXPECT_TRUE(IsOfferableDownload(plugin, true));
  EXPECT_FALSE(IsOfferableDownload(plugin, false));  // list over http
  TDownload noHash = plugin;
  noHash.sha256.clear();
  EXPECT_FALSE(IsOfferableDownload(noHash, true));
  TDownload overHttp = plugin;
  overHttp.address = "http://host/zelm-test.so";
  EXPECT_FALSE(IsOfferableDownload(overHttp, true));
  // Everything but the file extension matches the accepted plug-in, so the extension alone decides
  // here.
  TDownload windowsLibrary = Entry(DownloadPlugin, "*", "zelm-test.dll", {1, 50});
  EXPECT_FALSE(IsOfferableDownload(windowsLibrary, true));
  TDownload addon = Entry(DownloadAddon, "*", "extra.dat", {1, 0});
  EXPECT_TRUE(IsOfferableDownload(addon, true));
  addon.sha256.clear();
  EXPECT_FALSE(IsOfferableDownload(addon, true));

  // A layout is data, so plain http and a missing hash are accepted, even from a list that came
  // over http.
  TDownload layout = Entry(DownloadLayout, "*", "a.kfl", {1, 0});
  layout.address = "http://host/a.kfl";
  layout.sha256.clear();
  EXPECT_TRUE(IsOfferableDownload(layout, false));
  // Schemes other than http and https are refused for data as well, whatever the list came over.
  layout.address = "ftp://host/a.kfl";
  EXPECT_FALSE(IsOfferableDownload(layout, true));
  layout.address = "file:///etc/passwd";
  EXPECT_FALSE(IsOfferableDownload(layout, true));

  // The entry's hash consists of lower case 'a', so this also shows that the comparison ignores
  // case.
  EXPECT_TRUE(DownloadHashAccepted(plugin, std::string(64, 'A')));
  EXPECT_FALSE(DownloadHashAccepted(plugin, std::string(64, 'c')));
  // A plug-in without a listed hash is refused whatever was downloaded, whereas a language file
  // without one is accepted, as the last check shows.
  EXPECT_FALSE(DownloadHashAccepted(noHash, std::string(64, 'c')));
  TDownload data = Entry(DownloadLanguage, "*", "x.lng", {1, 0});
  EXPECT_FALSE(DownloadHashAccepted(data, std::string(64, 'c')));  // a given hash is checked
  data.sha256.clear();
  EXPECT_TRUE(DownloadHashAccepted(data, std::string(64, 'c')));
}

// Covers how each kind finds its installed version: language files from their content, plug-ins
// through a callback, and the other kinds by the file being there.
TEST(ComponentDownloadLogicTest, InstalledVersions) {
  QTemporaryDir temporary;
  const std::filesystem::path root = temporary.path().toStdString();
  const auto program = root / "program";
  const auto user = root / "user";
  const auto layouts = root / "layouts";
  for (const auto& folder : {program, user, layouts}) std::filesystem::create_directories(folder);
  // The version of a language file is the value of key 5 in its [Customizer] section; "2.1" is
  // read as 2.10.
  WriteFile(program / "deutsch.lng", "[Customizer]\r\n5=2.1\r\n");
  // The same file is also in the program folder at version 1.0. The user's copy wins, so 1.50 is
  // expected.
  WriteFile(user / "francais.lng", "[Customizer]\r\n5=1.5\r\n");
  WriteFile(program / "francais.lng", "[Customizer]\r\n5=1.0\r\n");
  // Without the version key the file counts as 0.0, the same as a missing file.
  WriteFile(program / "noversion.lng", "[Other]\r\n");
  // Layouts, manuals and add-ons have no version of their own. When the file exists, the offered
  // version is taken as the installed one, so the layout offered at 9.90 is expected as 9.90.
  WriteFile(layouts / "a.kfl", "");
  WriteFile(program / "zelm-manual.pdf", "");
  WriteFile(program / "a.kfl", "");  // a layout counts only in the layouts folder

  std::vector<TDownload> entries{Entry(DownloadLanguage, "*", "deutsch.lng", {2, 10}),
                                 Entry(DownloadLanguage, "*", "francais.lng", {2, 0}),
                                 Entry(DownloadLanguage, "*", "noversion.lng", {1, 0}),
                                 Entry(DownloadLanguage, "*", "missing.lng", {1, 0}),
                                 Entry(DownloadLayout, "*", "a.kfl", {9, 90}),
                                 Entry(DownloadManual, "*", "zelm-manual.pdf", {1, 0}),
                                 Entry(DownloadAddon, "*", "a.kfl", {1, 0}),
                                 Entry(DownloadPlugin, "*", "ZELM-TEST.so", {1, 50}),
                                 Entry(DownloadPlugin, "*", "other.so", {1, 50})};
  TInstalledComponents installed;
  installed.programFolder = program;
  installed.userDataFolder = user;
  installed.layoutsFolder = layouts;
  // Takes the place of loading plug-ins. An empty result means that the plug-in is not installed
  // and gives 0.0.
  installed.pluginVersion = [](AnsiView name) -> std::optional<TComponentVersion> {
    if (name == "ZELM-TEST.so") return PluginComponentVersion(1, 4, 3);
    return std::nullopt;
  };
  FindInstalledVersions(entries, installed);
  // In the order of `entries`, whose `installed` fields the call has just filled in.
  const TComponentVersion expected[] = {{2, 10}, {1, 50}, {0, 0}, {0, 0}, {9, 90}, {1, 0}, {1, 0}, {1, 43}, {0, 0}};
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].installed, expected[i]) << i;

  // A language file at 2.1 against an installed 2.1 is not offered; a layout that exists never.
  const auto offered = FilterDownloads(entries, "german", true);
  std::vector<AnsiString> names;
  for (const auto& entry : offered) names.push_back(entry.fileName);
  // Only entries with a newer offer remain, in list order: 2.0 against 1.50, 1.50 against 1.43,
  // and those whose installed version is 0.0. Both a.kfl entries and the manual drop out, because
  // their offered and installed versions are equal.
  EXPECT_EQ(names, (std::vector<AnsiString>{"francais.lng", "noversion.lng", "missing.lng", "ZELM-TEST.so", "other.so"}));
}

TEST(ComponentDownloadLogicTest, OneLinePerFileInTheInterfaceLanguage) {
  // File names are compared without regard to case, so "m.pdf" and "M.pdf" are one file. The entry
  // for the interface language replaces the "*" entry even though it comes later, and the English
  // manual is left out.
  const std::vector<TDownload> starFirst{Entry(DownloadManual, "*", "m.pdf", {1, 0}),
                                         Entry(DownloadManual, "german", "M.pdf", {1, 0}),
                                         Entry(DownloadManual, "english", "e.pdf", {1, 0}),
                                         Entry(DownloadManual, "*", "s.pdf", {1, 0}),
                                         Entry(DownloadManual, "*", "s.pdf", {2, 0})};
  auto offered = FilterDownloads(starFirst, "german", true);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].language, "german");
  EXPECT_EQ(offered[1].fileName, "s.pdf");
  // Of two equal "*" entries the first one stays, although the second offers the newer version
  // 2.0.
  EXPECT_EQ(offered[1].offered, (TComponentVersion{1, 0}));

  // The reverse order: a "*" entry that comes later must not push out the one in the interface
  // language.
  const std::vector<TDownload> germanFirst{Entry(DownloadManual, "german", "m.pdf", {1, 0}),
                                           Entry(DownloadManual, "*", "m.pdf", {1, 0})};
  offered = FilterDownloads(germanFirst, "german", true);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].language, "german");

  // Everything current: nothing to offer.
  EXPECT_TRUE(FilterDownloads({Entry(DownloadPlugin, "*", "p.so", {1, 50}, {1, 50})}, "english", true).empty());
}

TEST(ComponentDownloadLogicTest, RowsComeInGroupOrderWithHeaders) {
  const std::vector<TDownload> entries{Entry(DownloadPlugin, "*", "p.so", {1, 0}), Entry(DownloadLanguage, "*", "l.lng", {1, 0}),
                                       Entry(DownloadAddon, "*", "a.dat", {1, 0}), Entry(DownloadPlugin, "*", "q.so", {1, 0}),
                                       Entry(DownloadLayout, "*", "x.kfl", {1, 0})};
  // A header row carries a text number and entry -1; an entry row carries text 0 and an index into
  // the list passed in. Languages come first, then layouts, plug-ins and add-ons. Plug-ins keep
  // their list order, so indexes 0 and 3 follow their header. There is no manual in the list, so
  // no header appears for that group.
  const auto rows = DownloadRows(entries);
  std::vector<std::pair<int, int>> shown;
  for (const auto& row : rows) shown.emplace_back(row.headerText, row.entry);
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{
                       {5720, -1}, {0, 1}, {3166, -1}, {0, 4}, {5725, -1}, {0, 0}, {0, 3}, {1000, -1}, {0, 2}}));
  EXPECT_TRUE(DownloadRows({}).empty());
}

TEST(ComponentDownloadLogicTest, SizesAndProgress) {
  FixedLocale german;
  german.decimalSeparator = ',';
  {
    ScopedLocale scope(german);
    // One kilobyte is 1024 bytes, with one decimal: 1536 / 1024 = 1.5. Below, 1000 bytes are 0.98
    // and round to 1.0.
    EXPECT_EQ(KilobytesText(0), "0,0 kb");
    EXPECT_EQ(KilobytesText(1536), "1,5 kb");
  }
  FixedLocale english;
  ScopedLocale scope(english);
  EXPECT_EQ(KilobytesText(0), "0.0 kb");
  EXPECT_EQ(KilobytesText(10240), "10.0 kb");
  EXPECT_EQ(KilobytesText(1000), "1.0 kb");
  // A size of -1 means unknown and is shown as a dash.
  EXPECT_EQ(KilobytesText(-1), "-");

  std::vector<TDownload> entries{Entry(DownloadLayout, "*", "a", {1, 0}), Entry(DownloadLayout, "*", "b", {1, 0}),
                                 Entry(DownloadLayout, "*", "c", {1, 0})};
  entries[0].size = 1000;
  entries[1].size = -1;
  entries[2].size = 500;
  entries[0].ticked = entries[1].ticked = true;
  // Both ticked entries count, even the one of unknown size. The total takes that one as 0 and
  // leaves out the unticked 500, which gives 1000.
  EXPECT_EQ(TickedCount(entries), 2);
  EXPECT_EQ(TickedTotalSize(entries), 1000);

  EXPECT_EQ(DownloadProgressPercent(0, 0, 1000), 0);
  // Finished bytes and those of the current file are added: 505 of 1000 is 50.5 percent, rounded
  // to 51.
  EXPECT_EQ(DownloadProgressPercent(500, 5, 1000), 51);
  EXPECT_EQ(DownloadProgressPercent(1000, 0, 1000), 100);
  EXPECT_EQ(DownloadProgressPercent(1000, 300, 1000), 100);  // more than listed
  EXPECT_EQ(DownloadProgressPercent(10, 10, 0), 0);          // no total known
  EXPECT_EQ(RemainingBytes(200, 300, 1000), 500);
  EXPECT_EQ(RemainingBytes(900, 300, 1000), 0);
}
