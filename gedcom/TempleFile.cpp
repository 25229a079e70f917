/*
 * Loads the temple table into one process-wide list and writes that list, or a single entry, back
 * to an ini file. Reading and writing choose their paths separately, so a first save can read the
 * copy beside the program and write into the user's folder. Writes share one route: FileForWriting
 * supplies the ini content, the caller changes keys in the section, and Store puts it on disk. The
 * single-entry functions change the file alone and leave the list in memory as it was, so showing
 * their result takes FreeLDSTemples and then LoadLDSTemples.
 */
#include "gedcom/TempleFile.h"

#include "gedcom/UserFolders.h"
#include "model/FileIO.h"
#include "model/IniFile.h"
#include "model/RegistryFuncs.h"

#include <iostream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Not sorted: the order is the one users know from the lists.
const TLDSTemple BuiltInTemples[] = {
    {"ABA", "Aba, Nigeria"},
    {"ACCRA", "Accra, Ghana"},
    {"ADELA", "Adelaide, Australia"},
    {"ALBER", "Cardston, Alberta"},
    {"ALBUQ", "Albuquerque, New Mexico"},
    {"ANCHO", "Anchorage, Alaska"},
    {"ASUNC", "Asuncion, Paraguay"},
    {"APIA", "Apia, Samoa"},
    {"ARIZO", "Mesa, Arizona"},
    {"ATLAN", "Atlanta, Georgia"},
    {"BAIRE", "Buenos Aires, Argentina"},
    {"BILLI", "Billings, Montana"},
    {"BIRMI", "Birmingham, Alabama"},
    {"BISMA", "Bismarck, North Dakota"},
    {"BOGOT", "Bogota, Colombia"},
    {"BOISE", "Boise, Idaho"},
    {"BOSTO", "Boston, Massachusetts"},
    {"BOUNT", "Bountiful, Utah"},
    {"BRISB", "Brisbane, Australia"},
    {"BROUG", "Baton Rouge, Louisiana"},
    {"CAMPI", "Campinas, Brazil"},
    {"CARAC", "Caracas, Venezuela"},
    {"CHICA", "Chicago, Illinois"},
    {"CIUJU", "Ciudad Juarez, Mexico"},
    {"COCHA", "Cochabamba, Bolivia"},
    {"COLJU", "Colonia Juarez, Mexico"},
    {"COLSC", "Columbia, South Carolina"},
    {"COLUM", "Columbus, Ohio"},
    {"COPEN", "Copenhagen, Denmark"},
    {"CRIVE", "Columbia River, Washington"},
    {"DALLA", "Dallas, Texas"},
    {"DENVE", "Denver, Colorado"},
    {"DETRO", "Detroit, Michigan"},
    {"EDMON", "Edmonton, Alberta"},
    {"EHOUS", "Endowment House, Salt Lake City, Utah"},
    {"FRANK", "Frankfurt, Germany"},
    {"FREIB", "Freiberg, Germany"},
    {"FRESN", "Fresno, California"},
    {"FUKUO", "Fukuoka, Japan"},
    {"GUADA", "Guadalajara, Mexico"},
    {"GUATE", "Guatemala City, Guatemala"},
    {"GUAYA", "Guayaquil, Ecuador"},
    {"HAGUE", "The Hague, Netherlands"},
    {"HALIF", "Halifax, Nova Scotia"},
    {"HAWAI", "Laie, Hawaii"},
    {"HELSI", "Helsinki, Finland"},
    {"HERMO", "Hermosillo, Mexico"},
    {"HKONG", "Hong Kong, China"},
    {"HOUST", "Houston, Texas"},
    {"IFALL", "Idaho Falls, Idaho"},
    {"JOHAN", "Johannesburg, South Africa"},
    {"JRIVE", "Jordan River, Utah"},
    {"KIEV", "Kiev, Ukraine"},
    {"KONA", "Kona, Hawaii"},
    {"LANGE", "Los Angeles, California"},
    {"LIMA", "Lima, Peru"},
    {"LOGAN", "Logan, Utah"},
    {"LONDO", "London, England"},
    {"LOUIS", "Louisville, Kentucky"},
    {"LUBBO", "Lubbock, Texas"},
    {"LVEGA", "Las Vegas, Nevada"},
    {"MADRI", "Madrid, Spain"},
    {"MANIL", "Manila, Philippines"},
    {"MANTI", "Manti, Utah"},
    {"MEDFO", "Medford, Oregon"},
    {"MELBO", "Melbourne, Australia"},
    {"MEMPH", "Memphis, Tennessee"},
    {"MERID", "Merida, Mexico"},
    {"MEXIC", "Mexico City, Mexico"},
    {"MNTVD", "Montevideo, Uruguay"},
    {"MONTE", "Monterrey, Mexico"},
    {"MONTI", "Monticello, Utah"},
    {"MONTR", "Montreal, Quebec"},
    {"MTIMP", "Mount Timpanogos, Utah"},
    {"NASHV", "Nashville, Tennessee"},
    {"NAUVO", "Nauvoo, Illinois"},
    {"NAUV2", "Nauvoo, Illinois (new)"},
    {"NBEAC", "Newport Beach, California"},
    {"NUKUA", "Nuku'alofa, Tonga"},
    {"NYORK", "New York, New York"},
    {"NZEAL", "Hamilton, New Zealand"},
    {"OAKLA", "Oakland, California"},
    {"OAXAC", "Oaxaca, Mexico"},
    {"OGDEN", "Ogden, Utah"},
    {"OKLAH", "Oklahoma City, Oklahoma"},
    {"ORLAN", "Orlando, Florida"},
    {"PALEG", "Porto Alegre, Brazil"},
    {"PALMY", "Palmyra, New York"},
    {"PAPEE", "Papeete, Tahiti"},
    {"PERTH", "Perth, Australia"},
    {"POFFI", "President's Office, Salt Lake City, Utah"},
    {"PORTL", "Portland, Oregon"},
    {"PREST", "Preston, England"},
    {"PROVO", "Provo, Utah"},
    {"RALEI", "Raleigh, North Carolina"},
    {"RECIF", "Recife, Brazil"},
    {"REDLA", "Redlands, California"},
    {"REGIN", "Regina, Saskatchewan"},
    {"RENO", "Reno, Nevada"},
    {"SACRA", "Sacramento, California"},
    {"SANTI", "Santiago, Chile"},
    {"SANTO", "San Antonio, Texas"},
    {"SDIEG", "San Diego, California"},
    {"SDOMI", "Santo Domingo, Dominican Republic"},
    {"SEATT", "Seattle, Washington"},
    {"SEOUL", "Seoul, Korea"},
    {"SGEOR", "St. George, Utah"},
    {"SJOSE", "San Jose, Costa Rica"},
    {"SLAKE", "Salt Lake, Utah"},
    {"SLOUI", "St. Louis, Missouri"},
    {"SNOWF", "Snowflake, Arizona"},
    {"SPAUL", "Sao Paulo, Brazil"},
    {"SPMIN", "St. Paul, Minnesota"},
    {"SPOKA", "Spokane, Washington"},
    {"STOCK", "Stockholm, Sweden"},
    {"SUVA", "Suva, Fiji"},
    {"SWISS", "Bern, Switzerland"},
    {"SYDNE", "Sydney, Australia"},
    {"TAIPE", "Taipei, Taiwan"},
    {"TAMPI", "Tampico, Mexico"},
    {"TGUTI", "Tuxtla Gutierrez, Mexico"},
    {"TOKYO", "Tokyo, Japan"},
    {"TORON", "Toronto, Ontario"},
    {"VERAC", "Veracruz, Mexico"},
    {"VERNA", "Vernal, Utah"},
    {"VILLA", "Villahermosa, Mexico"},
    {"WASHI", "Washington, D.C."},
    {"WINTE", "Winter Quarters, Nebraska"},
};

// Used only for a file made from nothing. FileForWriting appends the section line directly, so the
// text must end with a line break, and each line needs its leading ";" to stay a comment.
constexpr char FileHeader[] =
    "; TempleCodesLDS.ini\r\n"
    "; The temples of LDS ordinances for Zelm!: one line CODE=Name per temple, the code as\r\n"
    "; GEDCOM writes it in TEMP lines.\r\n"
    ";\r\n"
    "; Korp. This file may be changed in the preferences of Zelm! or with a text editor;\r\n"
    "; other sections of it are kept.\r\n"
    ";\r\n"
    "; Version: Oct.2002\r\n"
    ";\r\n";

// The single owner of the list, empty until the first load. It is returned by reference so that
// LoadLDSTemples can fill it and FreeLDSTemples can reset it.
std::unique_ptr<TLDSTempleList>& GlobalList() {
  static std::unique_ptr<TLDSTempleList> list;
  return list;
}

// The error_code overload makes a failed query, such as a folder without search permission, count
// as false instead of throwing. A directory with this name gives false too.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

fs::path ProgramTempleFile() { return ProgramFolder() / TempleFileName; }
fs::path UserTempleFile() { return UserDataFolder() / TempleFileName; }

// The file as a save starts from: the file to be written when it exists, else the one the
// list was read from, else a new file with the header and the section.
TIniFile FileForWriting() {
  const fs::path target = TempleFileWritePath();
  // An exception from Load passes through the caller before Store runs, so a file that cannot be
  // read is not overwritten.
  if (Exists(target)) return TIniFile::Load(target);
  const fs::path source = TempleFileReadPath();
  // In portable mode both paths are equal, so a missing target leads straight to the new file.
  // Otherwise a missing user file makes the source the one beside the program.
  if (source != target && Exists(source)) return TIniFile::Load(source);
  return TIniFile::FromBytes(std::string(FileHeader) + "[" + TempleSection + "]\r\n");
}

// The user's folder may not exist before the first save, so it is made here; one that already
// exists is no error. A failure is turned into EInOutError, the type callers already expect from
// file work.
void Store(const TIniFile& file) {
  const fs::path target = TempleFileWritePath();
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) throw EInOutError(DescribeFileError("Cannot create the folder of", target, error.value()), error.value());
  file.Save(target);
}

}  // namespace

std::span<const TLDSTemple> BuiltInLDSTemples() { return BuiltInTemples; }

// Portable mode does not look at the user's folder, even when a temple file lies there. The
// returned path need not exist, so callers test it before loading.
fs::path TempleFileReadPath() {
  const fs::path user = UserTempleFile();
  if (!IsPortableSettings() && Exists(user)) return user;
  return ProgramTempleFile();
}

fs::path TempleFileWritePath() { return IsPortableSettings() ? ProgramTempleFile() : UserTempleFile(); }

// The caller does not own the result, and it dangles once FreeLDSTemples has run.
TLDSTempleList* LDSTemples() { return GlobalList().get(); }

// A leading "[" would read as a section line and a leading ";" as a comment, while "=" would end
// the key early: "A=B" would come back as code "A". Blanks are refused at either end but allowed
// inside. The empty test must come first, because front() and back() need a character.
bool IsValidTempleCode(AnsiView code) {
  if (code.empty() || code.front() == '[' || code.front() == ';') return false;
  if (code.front() == ' ' || code.back() == ' ') return false;
  return code.find_first_of("=\r\n") == AnsiView::npos;
}

// Entries are appended to whatever the list holds, so a repeated load without FreeLDSTemples in
// between would list the temples twice.
void LoadLDSTemples() {
  std::unique_ptr<TLDSTempleList>& list = GlobalList();
  if (!list) list = std::make_unique<TLDSTempleList>();
  const fs::path path = TempleFileReadPath();
  std::vector<std::pair<AnsiString, AnsiString>> entries;
  if (Exists(path)) {
    try {
      // If this throws, entries is still empty, so the list never receives half a file.
      entries = TIniFile::Load(path).SectionValues(TempleSection);
    } catch (const EInOutError& error) {
      std::cerr << "Temple list: " << error.what() << "; the built-in list is used\n";
    }
  }
  // A missing file, an unreadable one and one without entries in the section all end here.
  if (entries.empty()) {
    list->insert(list->end(), std::begin(BuiltInTemples), std::end(BuiltInTemples));
    return;
  }
  for (auto& [code, name] : entries) list->push_back(TLDSTemple{std::move(code), std::move(name)});
}

void SaveLDSTemples() {
  TIniFile file = FileForWriting();
  // Clearing the section first removes temples that are no longer in the list and lets the loop
  // below set the order anew.
  for (const AnsiString& key : file.KeyNames(TempleSection)) file.EraseKey(TempleSection, key);
  if (const TLDSTempleList* list = LDSTemples()) {
    for (const TLDSTemple& temple : *list) {
      // An entry with an unusable code is left out silently; the others are still saved.
      if (IsValidTempleCode(temple.code)) file.WriteString(TempleSection, temple.code, temple.name);
    }
  }
  Store(file);
}

// The code is checked before the file is touched. An empty oldCode adds a temple without deleting
// anything.
bool WriteLDSTempleCode(AnsiView oldCode, AnsiView newCode, AnsiView name) {
  if (!IsValidTempleCode(newCode)) return false;
  TIniFile file = FileForWriting();
  // Changing "SLAKE" to "SLAK2" erases the old key; changing only the name keeps the key and just
  // writes its value.
  if (!oldCode.empty() && oldCode != newCode) file.EraseKey(TempleSection, oldCode);
  file.WriteString(TempleSection, newCode, name);
  Store(file);
  return true;
}

void DeleteLDSTempleCode(AnsiView code) {
  TIniFile file = FileForWriting();
  file.EraseKey(TempleSection, code);
  Store(file);
}

// Harmless when nothing is loaded; a later LoadLDSTemples builds a new list.
void FreeLDSTemples() { GlobalList().reset(); }
