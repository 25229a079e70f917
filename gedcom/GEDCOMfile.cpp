// The GEDCOM reader: the tag table, the main loop over the level-0 records, the header with
// the producer identification, the schema and submitter records, and the helpers that every
// record reader uses.
#include "gedcom/GEDCOMfile_Internal.h"
#include "gedcom/GEDCOMwrite.h"

#include "model/Numbers.h"
#include "model/ShellServices.h"
#include "model/ProcessHeap.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <unordered_set>

// Turns a GEDCOM file or byte string into records of a family tree. A row's position here is the
// code that a line carries and that MainLoop switches on, so the order must agree with the Tag
// constants; the second text is an alias with the same code. A reader object passes its source to
// a session, which clears its state, lets MainLoop hand level-0 records to their readers and
// gathers links as identifiers. Links are checked and resolved after the input ends, because a
// record may point to one further down.
const TGedcomTagRow GedcomTagRows[GedcomTagCount] = {
    {"never-hit-this-code", nullptr},
    {"ABBR", nullptr},
    {"ADDR", "ADDRESS"},
    {"ADR1", "ADDRESS1"},
    {"ADR2", nullptr},
    {"ADR3", nullptr},
    {"ADR4", nullptr},
    {"_ADR", nullptr},
    {"ADOP", "ADOPTION"},
    {"AFN", nullptr},
    {"AGE", nullptr},
    {"AGNC", nullptr},
    {"_AKA", nullptr},
    {"_AKAN", nullptr},
    {"ALIA", "ALIAS"},
    {"_ALIA", nullptr},
    {"ANCE", nullptr},
    {"ANUL", nullptr},
    {"ASSO", nullptr},
    {"AUDIO", nullptr},
    {"AUTH", "AUTHOR"},
    {"_AUTO", nullptr},
    {"BAPL", nullptr},
    {"BAPM", "BAPTISM"},
    {"BARM", nullptr},
    {"BASM", nullptr},
    {"BATM", nullptr},
    {"BIRT", "BIRTH"},
    {"BLES", nullptr},
    {"BURI", "BURIAL"},
    {"_BUCH", nullptr},
    {"CAST", nullptr},
    {"CAUS", "CAUSE"},
    {"CENS", nullptr},
    {"CHAN", nullptr},
    {"CHAR", "CHARACTER"},
    {"CHIL", "CHILD"},
    {"CHR", "CHRISTENING"},
    {"CHRA", nullptr},
    {"_CHUR", nullptr},
    {"CLAW", nullptr},
    {"CSTA", nullptr},
    {"_CWITN", nullptr},
    {"CITY", nullptr},
    {"COMM", nullptr},
    {"_COMM", nullptr},
    {"CONC", "CONCATENATION"},
    {"CONF", "CONFIRMATION"},
    {"CONL", nullptr},
    {"CONT", "CONTINUED"},
    {"COPR", nullptr},
    {"CORP", "CORPORATE"},
    {"_COR", nullptr},
    {"_COU", nullptr},
    {"CREA", nullptr},
    {"_CREAT", nullptr},
    {"CREM", nullptr},
    {"CTRY", nullptr},
    {"DATA", nullptr},
    {"DATE", nullptr},
    {"DEAT", "DEATH"},
    {"DEST", "DESTINATION"},
    {"_DEP", nullptr},
    {"DIV", "DIVORCE"},
    {"DIVF", nullptr},
    {"DOC", nullptr},
    {"DSCR", nullptr},
    {"EDUC", "EDUCATION"},
    {"ENGA", "ENGAGEMENT"},
    {"EMA", nullptr},
    {"EMAI", nullptr},
    {"EMAIL", nullptr},
    {"_EMAIL", nullptr},
    {"EMIG", nullptr},
    {"ENDL", nullptr},
    {"EVEN", "EVENT"},
    {"_EXP", nullptr},
    {"FAMC", "FAMILY_CHILD"},
    {"FAMS", "FAMILY_SPOUSE"},
    {"FAM", "FAMILY"},
    {"FAX", nullptr},
    {"FCOM", "FIRST_COMMUNION"},
    {"FILE", nullptr},
    {"FORM", nullptr},
    {"_FREL", nullptr},
    {"GEDC", nullptr},
    {"GIVN", nullptr},
    {"GRAD", nullptr},
    {"_GODF", nullptr},
    {"_GODP", nullptr},
    {"HEAD", "HEADER"},
    {"HUSB", "HUSBAND"},
    {"IDNO", nullptr},
    {"INDI", "INDIVIDUAL"},
    {"IMMI", nullptr},
    {"LABL", nullptr},
    {"_LAD", nullptr},
    {"_LAM", nullptr},
    {"LANG", "LANGUAGE"},
    {"_LAS", nullptr},
    {"LATI", nullptr},
    {"Lineage-Linked", nullptr},
    {"_LIV", nullptr},
    {"_LOC", nullptr},
    {"_LOD", nullptr},
    {"_LOM", nullptr},
    {"LONG", nullptr},
    {"_LOS", nullptr},
    {"MAP", nullptr},
    {"MARB", nullptr},
    {"MARC", nullptr},
    {"MARL", nullptr},
    {"MARR", "MARRIAGE"},
    {"_MARR", nullptr},
    {"MARS", nullptr},
    {"MEDI", nullptr},
    {"_MODIF", nullptr},
    {"_MREL", nullptr},
    {"_MSTAT", nullptr},
    {"_MARNM", "_HEIRATNAME"},
    {"_MWITN", nullptr},
    {"NAME", nullptr},
    {"NATI", nullptr},
    {"NATU", nullptr},
    {"NCHI", nullptr},
    {"NICK", nullptr},
    {"NMR", nullptr},
    {"NOTE", nullptr},
    {"OBJE", nullptr},
    {"OCCU", "OCCUPATION"},
    {"ORDI", nullptr},
    {"ORDN", nullptr},
    {"_ORI", nullptr},
    {"PAGE", nullptr},
    {"PEDI", nullptr},
    {"_PERC", nullptr},
    {"PHON", "PHONE"},
    {"PHOTO", nullptr},
    {"PLAC", "PLACE"},
    {"_PLAC_DEFN", nullptr},
    {"_PLZ", nullptr},
    {"POST", nullptr},
    {"_PREF", nullptr},
    {"_PRI", "_PRIMARY"},
    {"_PRIO", nullptr},
    {"PROB", nullptr},
    {"PROP", nullptr},
    {"PUBL", nullptr},
    {"QUAY", nullptr},
    {"_REC", nullptr},
    {"_REGNR", nullptr},
    {"REFN", nullptr},
    {"RELA", nullptr},
    {"RELI", "RELIGION"},
    {"REPO", "REPOSITORY"},
    {"RESI", "RESIDENCE"},
    {"RESN", nullptr},
    {"_RESN", nullptr},
    {"RETI", nullptr},
    {"RIN", nullptr},
    {"RFN", nullptr},
    {"_RMARR", nullptr},
    {"ROLE", nullptr},
    {"_RWITN", nullptr},
    {"SCHEMA", "_SCHEMA"},
    {"SEX", nullptr},
    {"_SIC", nullptr},
    {"SLGC", nullptr},
    {"SLGS", nullptr},
    {"SOUR", "SOURCE"},
    {"SPFX", nullptr},
    {"SSN", nullptr},
    {"STAE", nullptr},
    {"_STAM", nullptr},
    {"STAT", nullptr},
    {"_STAT", nullptr},
    {"_STR", nullptr},
    {"SUBM", nullptr},
    {"SUBN", nullptr},
    {"SURB", nullptr},
    {"SURN", nullptr},
    {"_SURN", nullptr},
    {"_TASK", nullptr},
    {"TEMP", nullptr},
    {"TEXT", nullptr},
    {"TIME", nullptr},
    {"TITL", "TITLE"},
    {"_TITRE", nullptr},
    {"_TODO", nullptr},
    {"TRLR", "TRAILER"},
    {"TYPE", nullptr},
    {"_TYPE", nullptr},
    {"_UID", nullptr},
    {"URL", nullptr},
    {"VER", nullptr},
    {"VERS", nullptr},
    {"WIFE", nullptr},
    {"WILL", nullptr},
    {"_WTN", nullptr},
    {"_WITN", nullptr},
    {"_WITNC", nullptr},
    {"_WITNM", nullptr},
    {"_WITNR", nullptr},
    {"WWW", nullptr},
    {"_ZUS", nullptr},
};
namespace {

// Built at the first call and shared from then on. Tag and alias go in under the same row number,
// so BIRT and BIRTH answer one code.
const TStringHashTable& GedcomTagTrie() {
  static const std::unique_ptr<TStringHashTable> trie = [] {
    auto built = std::make_unique<TStringHashTable>();
    built->AllocPool(1024);
    // Row 0 stays out: its text is a placeholder, and code 0 means a line without a known tag.
    for (int code = 1; code < GedcomTagCount; ++code) {
      built->Add(GedcomTagRows[code].tag, static_cast<TStringHashTable::Value>(code));
      if (GedcomTagRows[code].alias) built->Add(GedcomTagRows[code].alias, static_cast<TStringHashTable::Value>(code));
    }
    return built;
  }();
  return *trie;
}

// The codes for which IsEventTagCode answers true. A tag missing here gets kind 0 from
// EventTypeOfTag unless EventTagIndex already knows its text.
constexpr std::uint8_t EventTagCodes[] = {
    TagX_ADR, TagADOP, TagANUL, TagBAPL, TagBAPM, TagBARM, TagBASM, TagBIRT, TagBLES, TagBURI, TagCAST,
    TagCENS,  TagCHR,  TagCHRA, TagCONF, TagCONL, TagCREM, TagDEAT, TagDIV,  TagDIVF, TagDSCR, TagEDUC,
    TagENGA,  TagEMIG, TagENDL, TagEVEN, TagFCOM, TagGRAD, TagIDNO, TagIMMI, TagMARB, TagMARC, TagMARL,
    TagMARR,  TagMARS, TagNATI, TagNATU, TagNCHI, TagNMR,  TagOCCU, TagORDN, TagPROB, TagPROP, TagRELI,
    TagRESI,  TagRETI, TagSLGC, TagSLGS, TagSSN,  TagTITL, TagWILL,
};

// One flag for each value a byte-sized code can have, so the test is a single array access;
// unlisted codes stay false.
const std::array<bool, 256>& EventTagSet() {
  static const std::array<bool, 256> set = [] {
    std::array<bool, 256> built{};
    for (std::uint8_t code : EventTagCodes) built[code] = true;
    return built;
  }();
  return set;
}

}  // namespace

namespace {

// The tags of the tag table as they stand, up to eight characters, in an open hash table over
// their bytes: nearly every line of a file carries one of them, and one probe finds it. Other
// texts go to the tag trie.
class TExactTagTable {
 public:
  // Insert asks the trie for the codes, so making this table also builds the trie.
  TExactTagTable() {
    for (int code = 1; code < GedcomTagCount; ++code) {
      Insert(GedcomTagRows[code].tag);
      if (GedcomTagRows[code].alias) Insert(GedcomTagRows[code].alias);
    }
  }

  // -1 when the text is not one of the table's tags.
  int Find(AnsiView tag) const {
    // More than eight bytes do not fit the 64-bit key. The answer is -1 and not 0, because 0 is
    // itself a code that the table may hold.
    if (tag.empty() || tag.size() > 8) return -1;
    const std::uint64_t key = Key(tag);
    // Linear probing from the home slot, wrapping after the last one. It ends because the tags
    // fill only a part of the slots, so an empty one, marked by key 0, is met in the end.
    for (std::size_t slot = Slot(key);; slot = (slot + 1) % Size) {
      // The size is compared too, since the key alone cannot tell a text from the same text
      // followed by zero bytes.
      if (keys_[slot] == key && sizes_[slot] == tag.size()) return codes_[slot];
      if (keys_[slot] == 0) return -1;
    }
  }

 private:
  // Must stay above the number of stored tags, or a search for an unknown text would find no empty
  // slot to stop at.
  static constexpr std::size_t Size = 1024;

  static std::uint64_t Key(AnsiView tag) {
    // The bytes in order from the lowest; from four bytes on, the first four and the last
    // four (which overlap with equal bytes).
    const char* bytes = tag.data();
    const std::size_t size = tag.size();
    // Copying four bytes from a shorter text would read past its end, so one to three bytes are
    // put together singly. Both callers have already turned away the empty text.
    if (size < 4) {
      std::uint64_t key = AnsiByte(bytes[0]);
      if (size > 1) key |= static_cast<std::uint64_t>(AnsiByte(bytes[1])) << 8;
      if (size > 2) key |= static_cast<std::uint64_t>(AnsiByte(bytes[2])) << 16;
      return key;
    }
    // For BIRTH, low holds BIRT and high holds IRTH; shifted by 8 bits, IRTH lies on bytes 1 to 4
    // and the common IRT coincides. With four bytes the shift is 0 and both halves are equal, with
    // eight it is 32 and they only adjoin.
    std::uint32_t low, high;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + size - 4, 4);
    return low | static_cast<std::uint64_t>(high) << (8 * (size - 4));
  }
  // The shift by 54 keeps the upper ten bits of the product, which gives 0 to 1023. It belongs to
  // a Size of 1024; another size needs another shift.
  static std::size_t Slot(std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 54); }

  // Longer texts such as CONCATENATION are left out and reach their code through the trie. A text
  // inserted twice meets its own key and uses the same slot again.
  void Insert(AnsiView tag) {
    if (tag.empty() || tag.size() > 8) return;
    const std::uint64_t key = Key(tag);
    std::size_t slot = Slot(key);
    while (keys_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) % Size;
    keys_[slot] = key;
    sizes_[slot] = static_cast<std::uint8_t>(tag.size());
    // The trie's answer for the whole text, so that both ways give the same code.
    codes_[slot] = static_cast<int>(GedcomTagTrie().Lookup(tag));
  }

  std::array<std::uint64_t, Size> keys_{};
  std::array<int, Size> codes_{};
  std::array<std::uint8_t, Size> sizes_{};
};

const TExactTagTable& ExactTagTable() {
  static const TExactTagTable table;
  return table;
}

}  // namespace

// Only -1 leads on to the trie; a 0 from the exact table already is the trie's answer, stored by
// Insert.
int GedcomTagCode(AnsiView tag) {
  const int code = ExactTagTable().Find(tag);
  return code >= 0 ? code : static_cast<int>(GedcomTagTrie().Lookup(tag));
}

// Gives the short tag for an alias's code as well. Code 0 is in range and yields the placeholder
// text of row 0, so a caller that may hold TagNone tests for it first, as MainLoop does.
const char* GedcomTagText(int code) { return code >= 0 && code < GedcomTagCount ? GedcomTagRows[code].tag : ""; }

// The range is tested before the access, so negative or large codes answer false and do not index
// outside the 256 flags.
bool IsEventTagCode(int code) { return code > 0 && code < 256 && EventTagSet()[static_cast<std::size_t>(code)]; }

// ---------------------------------------------------------------------------------------
// Helpers

bool StartsWith(AnsiView text, AnsiView prefix) { return text.substr(0, prefix.size()) == prefix; }

// The lengths are compared first, because the subtraction of unsigned sizes would wrap round for a
// text shorter than the suffix.
bool EndsWith(AnsiView text, AnsiView suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Blanks around the number are allowed; a text that ParseInt32 refuses gives the fallback, which
// the caller cannot tell from the same number in the file.
int IntegerOr(AnsiView text, int fallback) {
  std::optional<std::int32_t> number = ParseInt32(TrimText(text));
  return number ? *number : fallback;
}

// Takes off at most one "@" at each end, independently of the other: "@I1@" and "@I1" both give
// "I1". A lone "@" is gone after the first step, so the second test for an empty text is needed.
AnsiString StripGedcomPointer(AnsiView text) {
  if (!text.empty() && text.front() == '@') text.remove_prefix(1);
  if (!text.empty() && text.back() == '@') text.remove_suffix(1);
  return AnsiString(text);
}

// Trimming comes first because StripGedcomPointer looks at the outermost characters only: " @I1@ "
// would otherwise keep both signs.
AnsiString TrimGedcomPointer(AnsiView text) { return StripGedcomPointer(TrimText(text)); }

// A leading plus sign is removed before parsing. Text that is no number gives 0.0, the same as a
// written zero.
double StrToFloatDot(AnsiView text) {
  AnsiString trimmed = TrimText(text);
  if (!trimmed.empty() && trimmed.front() == '+') trimmed.erase(0, 1);
  std::optional<double> number = ParseFileNumber(trimmed);
  return number ? *number : 0.0;
}

// Reads a coordinate with a hemisphere letter or a sign in front: "N52.5" gives 52.5 and "W13,4"
// gives -13.4. An empty text gives -1000.0, which no latitude or longitude can be, so a missing
// value stays apart from a real 0.
double ParseGedcomCoordinate(AnsiView text) {
  AnsiString trimmed = TrimText(text);
  if (trimmed.empty()) return -1000.0;
  double sign = 1.0;
  std::size_t i = 0;
  char first = UpperCaseChar(trimmed[0]);
  if (first == 'S' || first == 'W' || first == '-') {
    sign = -1.0;
    i = 1;
  } else if (first == 'N' || first == 'E' || first == '+') {
    i = 1;
  }
  // The digits with the first "." or "," as decimal point and an exponent ("5E-05"); other
  // characters are passed over. The number is read correctly rounded, so that the written
  // form of a coordinate reads back to the value it was written from.
  AnsiString number;
  // One decimal point and one exponent at most are taken over, and no point after the exponent, so
  // that the collected text keeps a form from_chars can read.
  bool point = false, exponent = false;
  for (; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c >= '0' && c <= '9') {
      number += c;
    } else if ((c == '.' || c == ',') && !point && !exponent) {
      number += '.';
      point = true;
    } else if ((c == 'E' || c == 'e') && !exponent && !number.empty() && i + 1 < trimmed.size()) {
      // An "E" counts as an exponent only when a digit, or a sign and a digit, follows. In
      // "S5E-05" the S sets the sign, then "5", "e", "-" and "05" are collected, which gives
      // -0.00005; in "13.4E" the letter is passed over.
      const char next = trimmed[i + 1];
      const bool signedExponent = (next == '-' || next == '+') && i + 2 < trimmed.size() && trimmed[i + 2] >= '0' && trimmed[i + 2] <= '9';
      if (!signedExponent && !(next >= '0' && next <= '9')) continue;
      number += 'e';
      // The index moves on with the sign, because the next round of the loop would drop it as a
      // foreign character.
      if (signedExponent) number += trimmed[++i];
      exponent = true;
    }
  }
  double value = 0.0;
  // Without a digit, as in "N" or ".", the value stays 0.0.
  if (!number.empty() && number != ".") {
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A failed from_chars stores nothing, so the result is set here: "1e999" becomes the finite
    // 1e300, and text that cannot be read as a number becomes 0.0.
    if (result.ec != std::errc()) value = result.ec == std::errc::result_out_of_range ? 1e300 : 0.0;
  }
  return value * sign;
}

// The text itself is tried first. If that gives 0, an alias is led back to its short tag: BIRTH
// has the code of BIRT, and BIRT is then looked for in EventTags. The result is 0 when the tag is
// no event tag or has no entry there.
int EventTypeOfTag(AnsiView tag) {
  int kind = EventTagIndex(tag);
  if (kind != 0) return kind;
  int code = GedcomTagCode(tag);
  if (!IsEventTagCode(code)) return 0;
  AnsiView shortTag = GedcomTagRows[code].tag;
  for (int i = 0; i < 46; ++i)
    if (shortTag == EventTags[static_cast<std::size_t>(i)].tag) return i;
  return 0;
}

// The same answer for a line whose code is already known. The kinds of all short tags are worked
// out once through the other overload, which spares the search for each line.
int EventTypeOfTag(AnsiView tag, int code) {
  static const std::array<std::uint8_t, GedcomTagCount> kinds = [] {
    std::array<std::uint8_t, GedcomTagCount> built{};
    for (int row = 0; row < GedcomTagCount; ++row)
      built[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(EventTypeOfTag(GedcomTagRows[row].tag));
    return built;
  }();
  // The stored kind belongs to the short tag. An alias has the same code but another text, so it
  // takes the long way, where its own text is tried first.
  if (code > 0 && code < GedcomTagCount && tag == GedcomTagRows[code].tag) return kinds[static_cast<std::size_t>(code)];
  return EventTypeOfTag(tag);
}

// Sets each flag anew, so nothing of an earlier producer name stays behind. The name grows while
// the header is read: "GEN-Master" sets no flag, and after a version line "3.0" it is
// "GEN-Master-3.0" and sets genMaster30. Producers compared by their beginning match with any
// version.
void TProducerDialect::Set(AnsiView producer) {
  familiendatei = producer == "Familiendatei-V1.0";
  genMaster30 = producer == "GEN-Master-3.0";
  ahnenwin40 = producer == "AHNENWIN-4.0";
  ftw = producer == "FTW";
  birthNameNotes = producer == "Familienchronik" || producer == "Ahnen-Chronik-3" || producer == "Ahnen-Chronik-4";
  proSAhn = StartsWith(producer, "Pro-S-Ahn");
  proGen = StartsWith(producer, "PRO-GEN");
  gesw = StartsWith(producer, "GESW");
  genDaWin = StartsWith(producer, "GenDaWin(c)");
}

// Keeps the tag last seen at each depth and joins those down to the current line: after "1 ADDR",
// the line "2 CITY" gives "ADDR.CITY", and a following "1 PHON" gives "PHON" alone. The returned
// reference shows the new path after the next call, so it must be used or copied before that.
const AnsiString& TRecordPath::Enter(const TGedcomLine& line) {
  // The depth counts from the record's head line and is at least 1, which keeps the index below
  // valid even for a line that is not deeper than the head.
  std::size_t depth = static_cast<std::size_t>(std::max(1, line.level - headLevel_));
  if (tags_.size() < depth) tags_.resize(depth);
  AnsiString& slot = tags_[depth - 1];
  // A known tag enters in its short form, so comparing with "ADDR.CONT" also catches a file that
  // writes ADDRESS and CONTINUED.
  if (line.code)
    slot = GedcomTagRows[line.code].tag;
  else
    slot.assign(line.tag);
  path_.clear();
  for (std::size_t i = 0; i < depth; ++i) {
    if (i) path_ += '.';
    path_ += tags_[i];
  }
  return path_;
}

// ---------------------------------------------------------------------------------------
// The reader object and ReadGEDCOM

namespace {
// Whether the file starts as a GEDCOM file in an 8-bit encoding does: a level 0 line, after a
// UTF-8 byte order mark and blank space. Only such a file prepares the heap for its size.
bool LooksLikeGedcom(const std::filesystem::path& path) {
  // A file that cannot be opened gives no bytes and therefore false.
  std::ifstream in(path, std::ios::binary);
  char start[64] = {};
  in.read(start, sizeof start);
  // gcount is the number of bytes really read; a file shorter than 64 bytes fails the read but
  // still gives its text.
  AnsiView text(start, static_cast<std::size_t>(in.gcount()));
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  return text.starts_with("0 ") || text.starts_with("0\t");
}
}  // namespace

TGedcomReader::TGedcomReader(TFamTree& tree, TGedcomReadOptions options)
    : session_(std::make_unique<TGedcomReadSession>(tree, std::move(options))) {}

// Destroying the unique_ptr needs the complete session type, which is at hand here.
TGedcomReader::~TGedcomReader() = default;

// Opens the file, with a lock if asked for, and leaves the reading to the session. False means
// that the file could not be opened or read; the summary holds the error text.
bool TGedcomReader::ReadFile(const std::filesystem::path& path) {
  // Read clears the log as well, but a failure to open returns before Read is reached and would
  // otherwise leave the previous log standing.
  session_->log.Clear();
  // The heap is prepared only for a read into a tree without persons and families, not for a
  // merge.
  if (session_->tree.individuals.Count() == 0 && session_->tree.families.Count() == 0) {
    // Only a large regular file is looked at (a pipe would wait for its writer here).
    std::error_code error;
    // The overloads with an error code do not throw on a file system error, so a missing file goes
    // on to the opening below and is reported there.
    if (std::filesystem::is_regular_file(path, error)) {
      const std::uintmax_t bytes = std::filesystem::file_size(path, error);
      if (!error && bytes >= LargeReadBytes && LooksLikeGedcom(path)) PrepareHeapForRead(bytes);
    }
  }
  // Temporary files that a killed save of this file left behind.
  RemoveStaleSaveTemporaries(FollowSymbolicLinks(path));
  std::unique_ptr<TGedcomFileLock> lock;
  std::unique_ptr<TFileByteSource> source;
  try {
    // No lock is no failure: the file is then opened in the ordinary way and the summary does not
    // report it as locked.
    if (session_->options.keepLocked) lock = TGedcomFileLock::TryLock(path);
    // With a lock the bytes come through its own descriptor. The lock therefore has to stay open
    // as long as lines are read, and it moves into Read for that.
    if (lock)
      source = std::make_unique<TFileByteSource>(lock->Descriptor(), path);
    else
      source = std::make_unique<TFileByteSource>(path);
  } catch (const EInOutError& error) {
    // The summary of an earlier read is emptied first, since Read, which would do it, is not
    // called.
    session_->summary = {};
    session_->summary.error = error.what();
    return false;
  }
  return session_->Read(*source, std::move(lock));
}

// Memory has no file to lock, so the lock is null; otherwise the path through Read is the same as
// for a file.
bool TGedcomReader::ReadBytes(AnsiView bytes) {
  session_->log.Clear();
  TMemoryByteSource source(bytes);
  return session_->Read(source, nullptr);
}

// A reference into the session: it is valid as long as the reader lives, and the next read changes
// it.
const TImportLog& TGedcomReader::Log() const { return session_->log; }
const TGedcomReadSummary& TGedcomReader::Summary() const { return session_->summary; }

namespace {
// Kept apart from the reader, so that the log of the last ReadGEDCOM can still be asked for when
// its reader is gone.
TImportLog& LastImportLog() {
  static TImportLog log;
  return log;
}
TCharacterLoss& LastLoss() {
  static TCharacterLoss loss;
  return loss;
}
}  // namespace

const TImportLog& ImportLog() { return LastImportLog(); }
const TCharacterLoss& LastReadCharacterLoss() { return LastLoss(); }
int ImportLogLevel() { return LastImportLog().HighestLevel(); }

// Reads into the global tree and makes one if there is none; records already in it stay, so a
// second call merges.
bool ReadGEDCOM(const std::filesystem::path& fileName, const TProgressCallback& progress, bool keepLocked,
                TSource* mergeSource) {
  if (!FamTree) FamTree = new TFamTree();
  TGedcomReadOptions options;
  options.progress = progress;
  options.keepLocked = keepLocked;
  options.mergeSource = mergeSource;
  TGedcomReader reader(*FamTree, options);
  bool ok = reader.ReadFile(fileName);
  // Copied before the reader goes out of scope, and after a failed read too, so that ImportLog
  // tells why it failed.
  LastImportLog() = reader.Log();
  LastLoss() = reader.Summary().loss;
  return ok;
}

// ---------------------------------------------------------------------------------------
// The read

TGedcomReadSession::TGedcomReadSession(TFamTree& tree, TGedcomReadOptions options)
    : tree(tree), options(std::move(options)) {}

namespace {
// The tree is current and marked as loading while a read runs.
class TLoadingScope {
 public:
  explicit TLoadingScope(TFamTree& tree) : tree_(tree), current_(&tree) { tree_.SetLoading(true); }
  // Runs before the members are destroyed, so the tree is still the current one while loading is
  // switched off. It also runs when an exception leaves the read.
  ~TLoadingScope() { tree_.SetLoading(false); }
  TLoadingScope(const TLoadingScope&) = delete;
  TLoadingScope& operator=(const TLoadingScope&) = delete;

 private:
  TFamTree& tree_;
  TCurrentTreeScope current_;
};
}  // namespace

// One read in a fixed order: reset, lines, closing log entries, release of the input, links. After
// a read error the later steps still run, so the records read up to then are linked, and the
// result is false.
bool TGedcomReadSession::Read(IByteSource& source, std::unique_ptr<TGedcomFileLock> lock) {
  TLoadingScope loading(tree);
  // From here on everything a former read has left in this session is reset, since a reader may be
  // used more than once.
  log.Clear();
  summary = {};
  keepUnknownAnswer_ = 0;
  linesSkipped_ = 0;
  mergeSource = options.mergeSource;
  schemaIndividualTags.clear();
  schemaFamilyTags.clear();
  childStatusNames = {};
  inlineObjectCounter = 1;
  inlineSourceCounter = 1;
  submitterNoteLinks_.clear();
  fileHeaderSubmitterId_.clear();
  recordLines_.Clear();
  recordsRead_ = 0;
  EnterRecord({}, {}, nullptr);
  charLineRead_ = false;
  aliasLinks_.clear();
  dialect = {};
  // Must be emptied along with the dialect, which is derived from it. In a merge the old producer
  // would otherwise keep the header's NAME line from filling in the new one.
  tree.sourceSystem.clear();
  tree.corporation.clear();
  tree.headerAddress.reset();
  // Remembered before reading, because a header submitter that was there already is what marks a
  // merge further down.
  TSubmitter* headerSubmitterBefore = tree.headerSubmitter;
  if (options.progress) options.progress(0);

  // Remembers where the new persons and families begin in the lists; the link steps below start
  // from these indexes and leave older records alone.
  TLoadStart start = BeginLoadXrefs(tree);
  sourcesByAbbreviation_.clear();
  sourcesById_.clear();
  refusedChildLinksLogged_.clear();
  // A merged file can then find sources the tree already has. emplace keeps the first of several
  // sources with an equal abbreviation.
  for (TSource* source : tree.sources)
    if (!source->abbreviation.empty()) sourcesByAbbreviation_.emplace(source->abbreviation, source);
  tree.SetModified(true);

  bool readError = false;
  // Only read errors end here. Other exceptions, such as one thrown by the progress callback
  // outside a record, go on to the caller.
  try {
    input_ = std::make_unique<TGedcomLineInput>(source);
    input_->SetProgress(options.progress);
    MainLoop();
    // Clears the record that MainLoop has set, so the messages below do not count as part of the
    // last one.
    EnterRecord({}, {}, nullptr);
  } catch (const EInOutError& error) {
    readError = true;
    summary.error = error.what();
    LogImportMessage(2, LogReadError, AnsiString(error.what()), "", nullptr, false);
  }

  // The input is null when its constructor has thrown, so it is tested here and again below.
  if (input_ && !charLineRead_ && input_->SniffedCharset() == CharsetUndecided) {
    // Without a CHAR line the bytes decide; the log says what was assumed.
    const TFirstBlockCharset& first = input_->FirstBlock();
    if (input_->Charset() == CharsetUTF8)
      log.Add(1, LogNoCharLine, LogBytesReadAsUtf8, "");
    else if (first.highBytes)
      log.Add(1, LogNoCharLine, LogBytesReadAsWindows1252, "");
  }
  if (input_) {
    // Control characters are read as blanks: one line for the file says so.
    const TControlCharacters control = input_->ControlCharacters();
    if (control.count > 0) {
      TImportLogLine line;
      line.message = LogControlCharacters;
      line.tag = std::to_string(control.count);
      line.lineNumber = control.firstLine;
      log.Add(1, std::move(line));
    }
    summary.charset = input_->Charset();
    summary.linesRead = input_->LinesRead();
    summary.loss = input_->Loss();
  }
  summary.linesSkipped = linesSkipped_;
  summary.producer = tree.sourceSystem;
  if (summary.loss.count > 0)
    log.Add(0, LogCharactersLost, std::to_string(summary.loss.count), TLogText(LogFirstLost, {summary.loss.firstExample}));
  if (linesSkipped_ > 0) {
    LogImportMessage(0, "------------------", "", "", nullptr, false);
    LogImportMessage(0, TLogText(LogTotalLines, {std::to_string(summary.linesRead)}), "", "", nullptr, false);
    LogImportMessage(0, TLogText(LogSkippedLines, {std::to_string(linesSkipped_)}), "", "", nullptr, false);
  }

  // The lock, when asked for and taken; otherwise the file closes with the source.
  input_.reset();
  // The lock is kept beyond the read only after success. In other cases the reset below gives it
  // up, and after the hand-over that reset finds an empty pointer.
  if (lock && options.keepLocked && !readError) {
    SetGEDCOMFileLock(std::move(lock));
    summary.locked = true;
  }
  lock.reset();

  // This and the next two steps look records up by the identifiers of the file, so they come
  // before ResolveLoadXrefs turns the identifiers into links.
  LinkSubmitterNotes();
  bool anyAssociation = false;
  const bool checked = LogMissingLinkTargets(start, anyAssociation);
  // When the check has run it already knows whether there are associations; without a value the
  // persons are searched once more.
  ResolveAliasesAndLogAssociations(start, checked ? std::optional<bool>(anyAssociation) : std::nullopt);
  std::vector<TRefusedChildLink> refused;
  // Refused links are gathered and logged afterwards, leaving out the families that a record
  // reader has already reported.
  ResolveLoadXrefs(tree, start, options.progress, &refused);
  for (const TRefusedChildLink& link : refused)
    if (!refusedChildLinksLogged_.contains(link.familyIdentifier))
      LogImportMessage(1, LogFamcOwnFamily, "@" + link.familyIdentifier + "@",
                     link.person->GetListName(), nullptr, false);

  // A merge: the merged file's header submitter gives the merge source its author lines.
  if (headerSubmitterBefore && mergeSource && !tree.secondHeaderSubmitterId.empty()) {
    // ReadHeader fills the second identifier when the tree already had a header submitter, so it
    // names the one of the merged file.
    if (TSubmitter* submitter = tree.submitters.FindByID(tree.secondHeaderSubmitterId)) {
      mergeSource->author.push_back(submitter->name);
      for (const AnsiString& line : submitter->address.lines) mergeSource->author.push_back(line);
      for (const AnsiString& phone : submitter->address.phones) mergeSource->author.push_back(phone);
      tree.SetModified(false);
    }
  }
  if (linesSkipped_ > 0) LogImportMessage(0, LogDone, "", "", nullptr, false);
  sourcesByAbbreviation_.clear();
  sourcesById_.clear();
  if (options.progress) options.progress(100);
  // Skipped lines and logged faults do not make a read fail; a read error alone does.
  summary.ok = !readError;
  return summary.ok;
}

// Steps through the lines below a head line. With a head at level 1, lines of level 2 and more
// answer true; the next line of level 1 or 0 ends the block. The level-0 trailer that the input
// gives after its last line ends any block still open.
bool TGedcomReadSession::NextInBlock(int headLevel) {
  input_->Next();
  // The values that GEDCOM does not let continue are cut by the writer beyond one line.
  if (input_->Line().value.size() > 240) {
    const std::uint8_t code = input_->Line().code;
    // The line number is remembered because several nested blocks can each take up and hand back
    // the same line, which would log it again each time.
    if ((code == TagAGE || code == TagRIN || code == TagX_UID || code == TagSEX || code == TagTIME) &&
        input_->LineNumber() != longValueLogged_) {
      longValueLogged_ = input_->LineNumber();  // a line handed back is read again
      LogNotice(1, LogValueTooLong);
    }
  }
  if (input_->Line().level > headLevel) return true;
  // The line belongs to the surrounding block or to MainLoop, whose next call must get it; without
  // this it would be lost.
  input_->Unread();
  return false;
}

// To be called after each change of the producer name, or the flags would still describe the old
// one.
void TGedcomReadSession::ProducerChanged() { dialect.Set(tree.sourceSystem); }

// Changes the name and the index together. A plain assignment to the field would leave the index
// pointing from the old name.
void TGedcomReadSession::SetSourceAbbreviation(TSource& source, AnsiView abbreviation) {
  if (source.abbreviation == abbreviation) return;
  auto old = sourcesByAbbreviation_.find(source.abbreviation);
  // With equal abbreviations the entry may belong to another source, and then it has to stay.
  if (old != sourcesByAbbreviation_.end() && old->second == &source) sourcesByAbbreviation_.erase(old);
  source.abbreviation = AnsiString(abbreviation);
  if (!source.abbreviation.empty()) sourcesByAbbreviation_.emplace(source.abbreviation, &source);
}

// The name is compared once more, because a source whose field was changed directly is still
// listed under its old one; it then counts as not found.
TSource* TGedcomReadSession::FindSourceByAbbreviation(AnsiView abbreviation) const {
  auto found = sourcesByAbbreviation_.find(AnsiString(abbreviation));
  if (found == sourcesByAbbreviation_.end() || found->second->abbreviation != abbreviation) return nullptr;
  return found->second;
}

// The first source registered under an identifier stays; an empty identifier is ignored.
void TGedcomReadSession::RegisterSourceIdentifier(AnsiView identifier, TSource& source) {
  if (!identifier.empty()) sourcesById_.emplace(AnsiString(identifier), &source);
}

TSource* TGedcomReadSession::FindSourceByIdentifier(AnsiView identifier) const {
  auto found = sourcesById_.find(AnsiString(identifier));
  return found == sourcesById_.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------
// Main loop

void TGedcomReadSession::NoteRecordIdentifier() {
  // Kinds are judged as MainLoop does: an unknown tag that begins with NOTE counts as a note and
  // _WITN as a person. Kinds outside the list are not indexed.
  const TGedcomLine& line = Line();
  std::uint8_t code = line.code;
  if (code == TagNone && StartsWith(line.tag, "NOTE")) code = TagNOTE;
  if (line.tag == "_WITN") code = TagINDI;
  switch (code) {
    case TagINDI:
    case TagFAM:
    case TagNOTE:
    case TagOBJE:
    case TagREPO:
    case TagSOUR:
    case TagSUBM: break;
    default: return;
  }
  AnsiString identifier = TrimGedcomPointer(line.value);
  // A value that does not begin with "@" is text and not an identifier. The test for empty comes
  // first, as front() must not be called on an empty text.
  if (identifier.empty() || TrimText(line.value).front() != '@') return;
  const std::uint64_t number = input_->LineNumber();
  std::uint64_t before = 0;
  if (!recordLines_.Note(code, identifier, number, before)) return;
  // The later record takes every pointer to the identifier, as an index of the file would.
  log.Add(1, TLogText(LogTwoRecordsOneIdentifier, {std::to_string(before), std::to_string(number)}),
          GedcomTagText(code), "@" + identifier + "@");
}

// Remembers the line of a record and tells whether its identifier was taken, giving the earlier
// line in `before`. Kinds have separate indexes, so a person and a family may both be called "X1".
// On false, `before` is left unchanged.
bool TRecordLineIndex::Note(std::uint8_t code, AnsiView identifier, std::uint64_t line, std::uint64_t& before) {
  auto kind = std::find_if(kinds_.begin(), kinds_.end(), [code](const auto& entry) { return entry.first == code; });
  if (kind == kinds_.end()) {
    kinds_.emplace_back(code, TIdentifierIndex());
    kind = kinds_.end() - 1;
  }
  void* held = kind->second.Replace(identifier, reinterpret_cast<void*>(static_cast<std::uintptr_t>(line + 1)));
  if (!held) return false;
  before = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(held)) - 1;
  return true;
}

// Null when the file had no record of this kind; LogMissingLinkTargets then counts each link to
// that kind as missing.
const TIdentifierIndex* TRecordLineIndex::Kind(std::uint8_t code) const {
  for (const auto& [kind, index] : kinds_)
    if (kind == code) return &index;
  return nullptr;
}

// Counts the links that lead nowhere and logs them in one line. On false nothing was checked and
// anyAssociation is unchanged, so the caller must not use it.
bool TGedcomReadSession::LogMissingLinkTargets(const TLoadStart& start, bool& anyAssociation) {
  // A merge links to records of the tree as well; only a read into an empty tree knows that
  // a name no record of the file has is missing.
  if (start.firstIndividual > 0 || start.firstFamily > 0) return false;
  const TIdentifierIndex* personRecords = recordLines_.Kind(TagINDI);
  const TIdentifierIndex* familyRecords = recordLines_.Kind(TagFAM);
  const TIdentifierIndex* noteRecords = recordLines_.Kind(TagNOTE);
  // Media are also made in place under the identifiers the reader gives them.
  std::unordered_set<AnsiString> mediumIdentifiers;
  for (const TMultimedia* medium : tree.media) mediumIdentifiers.insert(medium->identifier);
  struct TCounts {
    std::uint64_t persons = 0, families = 0, notes = 0, media = 0;
  };
  auto count = [](std::uint64_t& counter, const TIdentifierIndex* records, const AnsiString& identifier) {
    // An empty identifier is no link. A null index means there are no such records, so the link
    // counts as missing.
    if (!identifier.empty() && !(records && records->Find(identifier))) ++counter;
  };
  auto countMedia = [&mediumIdentifiers](TCounts& counts, const TIdentifierList& identifiers) {
    for (const AnsiString& identifier : identifiers)
      if (!identifier.empty() && !mediumIdentifiers.contains(identifier)) ++counts.media;
  };
  // The first check after the last line: the bar goes from the reader's 90 % to 91 %.
  if (options.progress) options.progress(90);
  TCounts counts;
  anyAssociation = false;
  const long long personCount = tree.individuals.Count() - start.firstIndividual;
  // Persons and families share one scale: with 100 persons and 40 families there are 140 steps,
  // and the first family is step 100.
  TProgressStretch steps(options.progress, 90, 91, personCount + tree.families.Count() - start.firstFamily);
  for (int i = start.firstIndividual; i < tree.individuals.Count(); ++i) {
    steps.Step(i - start.firstIndividual);
    const TIndividualXREF* xref = tree.individuals.GetItem(i)->Xref();
    if (!xref) continue;
    count(counts.families, familyRecords, xref->firstParentFamily);
    for (const AnsiString& identifier : xref->parentFamilies) count(counts.families, familyRecords, identifier);
    for (const AnsiString& identifier : xref->ownFamilies) count(counts.families, familyRecords, identifier);
    for (const AnsiString& identifier : xref->associations) count(counts.persons, personRecords, identifier);
    // Noted in passing, so that the step after this one need not search the persons again.
    if (!xref->associations.empty()) anyAssociation = true;
    for (const AnsiString& identifier : xref->notes) count(counts.notes, noteRecords, identifier);
    countMedia(counts, xref->media);
  }
  for (int i = start.firstFamily; i < tree.families.Count(); ++i) {
    steps.Step(personCount + i - start.firstFamily);
    const TFamilyXREF* xref = tree.families.GetItem(i)->Xref();
    if (!xref) continue;
    count(counts.persons, personRecords, xref->husband);
    count(counts.persons, personRecords, xref->wife);
    for (const TChildLoadLink& child : xref->children) count(counts.persons, personRecords, child.child);
    for (const AnsiString& identifier : xref->notes) count(counts.notes, noteRecords, identifier);
    countMedia(counts, xref->media);
  }
  TLogText line;
  // Kinds without a missing link are left out; the comma goes in only once something stands before
  // it.
  auto add = [&line](std::uint64_t number, TImportLogText kind) {
    if (number == 0) return;
    if (!line.Empty()) line.AddRaw(", ");
    line.Add(kind, {std::to_string(number)});
  };
  add(counts.persons, LogToPersons);
  add(counts.families, LogToFamilies);
  add(counts.notes, LogToNotes);
  add(counts.media, LogToMedia);
  if (!line.Empty()) log.Add(1, LogLinksToMissingRecords, line, "");
  steps.Finish();
  return true;
}

// Gives aliases that point to a person that person's names, and logs associations that are not
// kept as links. It returns early when the file has neither, which saves building the index of
// persons.
void TGedcomReadSession::ResolveAliasesAndLogAssociations(const TLoadStart& start, std::optional<bool> associations) {
  bool anyAssociation = associations.value_or(false);
  // Runs only if the caller brought no answer, and stops at the first association.
  for (int i = start.firstIndividual; i < tree.individuals.Count() && !associations && !anyAssociation; ++i)
    if (const TIndividualXREF* xref = tree.individuals.GetItem(i)->Xref()) anyAssociation = !xref->associations.empty();
  if (aliasLinks_.empty() && !anyAssociation) return;
  // The persons of this read by identifier; the later of two records of one identifier wins,
  // as when the links are resolved.
  std::unordered_map<AnsiString, TIndividual*> persons;
  for (int i = start.firstIndividual; i < tree.individuals.Count(); ++i) {
    TIndividual* person = tree.individuals.GetItem(i);
    if (const TIndividualXREF* xref = person->Xref(); xref && !xref->identifier.empty())
      persons[xref->identifier] = person;
  }
  auto find = [&persons](const AnsiString& identifier) -> TIndividual* {
    auto found = persons.find(identifier);
    return found == persons.end() ? nullptr : found->second;
  };
  for (const TAliasLink& link : aliasLinks_) {
    TIndividual* other = find(link.identifier);
    TImportLogLine line;
    line.tag = "ALIA";
    line.lineNumber = link.line;
    // The name is left as it was read when nobody has the identifier.
    if (!other) {
      line.message = TLogText(LogAliasNamesNoPerson, {link.person->GetListName()});
      line.value = "@" + link.identifier + "@";
      log.Add(1, std::move(line));
      continue;
    }
    // The names are copied: later changes to the other person do not reach the alias.
    link.name->firstNames = other->FirstNames();
    link.name->lastName = other->LastName();
    line.message = TLogText(LogAliasKeptAsName, {link.person->GetListName()});
    line.value = other->GetListName() + " (@" + link.identifier + "@)";
    log.Add(0, std::move(line));
  }
  aliasLinks_.clear();
  if (!anyAssociation) return;
  for (int i = start.firstIndividual; i < tree.individuals.Count(); ++i) {
    TIndividual* person = tree.individuals.GetItem(i);
    const TIndividualXREF* xref = person->Xref();
    if (!xref) continue;
    for (std::size_t k = 0; k < xref->associations.size(); ++k) {
      TIndividual* other = find(xref->associations[k]);
      if (!other) continue;
      // Relations stand in a second list at the same position as the associations. That list may
      // be shorter, and a missing entry counts as an empty relation.
      const AnsiString relation = k < xref->associationRelations.size() ? xref->associationRelations[k] : AnsiString();
      // These two relations are passed over without an entry; the first must match exactly, the
      // second in any case of letters.
      if (relation == "DISTINCT_FROM" || UpperCaseText(relation) == "GODFATHER") continue;
      log.Add(0, TLogText(LogAssociationAsNote, {person->GetListName()}), "ASSO",
              TLogText(LogUnknownRelation, {relation, other->GetListName()}));
    }
  }
}

// Takes one level-0 line per round and leaves the lines below it to the record's reader. The loop
// ends at a trailer, which the input supplies if the file has none, or by an exception.
void TGedcomReadSession::MainLoop() {
  for (;;) {
    input_->Next();
    const TGedcomLine& line = Line();
    // Record readers take the lines below their head, so a deeper line that arrives here belongs
    // to no record and is reported.
    if (line.level != 0) {
      LogCurrentLine(2, LogIndentation, nullptr, false);
      continue;
    }
    if (line.code == TagTRLR) {
      // After its last line the input answers a trailer of its own.
      if (input_->AtEnd()) {
        if (input_->LinesRead() == 0)
          log.Add(1, LogEmptyFile, LogNoLineRead, "");
        else
          log.Add(1, LogNoTrailer, "TRLR", TLogText(LogLastLine, {std::to_string(input_->LastFileLine())}));
      }
      // The header is not counted, so a file of nothing but a header gets this message; a file
      // without any line has had its own above.
      if (recordsRead_ == 0 && input_->LinesRead() > 0) log.Add(1, LogNoRecord, "HEAD", LogOnly);
      SkipGEDCOMBlock(nullptr, nullptr);
      return;
    }
    if (line.code != TagHEAD) {
      ++recordsRead_;
      NoteRecordIdentifier();
    }
    {
      AnsiView tag = line.tag;
      if (line.code != TagNone) tag = GedcomTagText(line.code);
      // The short tag and shortened texts are enough to name the record in later messages.
      EnterRecord(tag.substr(0, 16), line.value.substr(0, 64), nullptr);
    }
    // Continuation lines are joined into values once the header has said how lines read;
    // from then on the lines of a large file are read ahead on a second thread.
    if (line.code != TagHEAD) {
      // Asked for at each record and not in ReadHeader, so it also works for a file without a
      // header. The header has to be finished first, as the dialect takes part in how lines are
      // joined.
      input_->SetJoinContinuations(true, dialect.ahnenwin40);
      input_->StartReadingAhead();
    }
    // An exception from one record costs that record alone: it is logged and the loop goes on.
    try {
      switch (line.code) {
        case TagFAM: ReadFamily(); break;
        case TagHEAD: ReadHeader(); break;
        case TagINDI: ReadIndividual(); break;
        case TagX_LOC:
        case TagPLAC:
        case TagX_PLAC_DEFN: ReadPlace(); break;
        case TagNOTE: ReadNote(nullptr, nullptr); break;
        case TagOBJE: ReadMedia(); break;
        case TagREPO: ReadRepository(); break;
        case TagSOUR: ReadSource(); break;
        case TagSUBM: ReadSubmitter(); break;
        case TagSUBN: SkipGEDCOMBlock(nullptr, nullptr); break;
        case TagX_TASK:
        case TagX_TODO: ReadTask(nullptr); break;
        default:
          // Tags without a case of their own are compared by text; what is still unknown is logged
          // as an unknown record.
          if (StartsWith(line.tag, "NOTE") || line.tag == "LABL")
            ReadNote(nullptr, nullptr);
          else if (line.tag == "_WITN")
            ReadIndividual();
          else if (line.tag == "CSTA")
            ReadChildStatus();
          else
            LogCurrentLine(2, LogUnknownRecord, nullptr, true);
          break;
      }
    } catch (const EInOutError&) {
      throw;
    } catch (const std::exception& error) {
      LogCurrentLine(2, TLogText(LogException, {error.what()}), nullptr, true);
    }
  }
}

void TGedcomReadSession::ReadChildStatus() {
  AnsiString identifier(Line().value);
  int number = 0;
  // Drops the "@" and one character in front and the "@" at the end: "@X3@" has four characters,
  // and substr(2, 1) is "3". A shorter identifier or one without a number there gives 0.
  if (identifier.size() >= 3) number = IntegerOr(AnsiView(identifier).substr(2, identifier.size() - 3), 0);
  // Keeps the index within 0 to 9; "@X12@" is therefore stored under 9.
  number = std::clamp(number, 0, 9);
  const int head = Line().level;
  bool named = false;
  // The first NAME counts. The loop still goes on to the end, so that the rest of the block does
  // not reach MainLoop.
  while (NextInBlock(head))
    if (!named && Line().code == TagNAME) {
      childStatusNames[static_cast<std::size_t>(number)] = AnsiString(Line().value);
      named = true;
    }
}

// ---------------------------------------------------------------------------------------
// Header

void TGedcomReadSession::ReadHeader() {
  const int head = Line().level;
  TLevelCodes codes;
  codes.Set(head, TagHEAD);
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const int level = line.level;
    const std::uint8_t code = line.code;
    // The parent is asked for before this line's code is entered. The same tag means different
    // things below CORP, SOUR, CHAR or DATA, so the cases below depend on it.
    const std::uint8_t parent = codes.Parent(level);
    codes.Set(level, code);
    switch (code) {
      case TagADDR:
      case TagWWW: {
        std::unique_ptr<TAddress> address = ReadAddress();
        // An address of the corporation replaces one found earlier; any other is used only if it
        // has content and none is there yet.
        if (parent == TagCORP)
          tree.headerAddress = std::move(address);
        else if (!address->IsEmpty() && !tree.headerAddress)
          tree.headerAddress = std::move(address);
        continue;
      }
      case TagCHAR: {
        AnsiString value = TrimText(line.value);
        int charset = CharsetOfCharLine(value);
        charLineRead_ = true;
        int current = input_->Charset();
        // A CHAR line that could be read as UTF-16 proves that encoding, so what it says is not
        // applied.
        if (current == CharsetUTF16BE || current == CharsetUTF16LE) charset = current;
        // This producer's files are read as ANSI whatever they declare. The byte-order mark is
        // tested afterwards and overrules this as well.
        if (tree.sourceSystem == "Ahnenforscher-2000") charset = CharsetANSI;
        // A UTF-8 byte-order mark tells what the bytes are, whatever the CHAR line says.
        if (input_->SniffedCharset() == CharsetUTF8 && charset != CharsetUTF8) {
          LogImportMessage(1, LogByteOrderMark, "CHAR",
                           value, nullptr, false);
          charset = CharsetUTF8;
        }
        // Takes effect through the input, and the last setting holds: a later CHAR line overrules
        // the one made for a producer.
        input_->SetCharset(charset);
        break;
      }
      case TagCONT:
        // Continuation lines are not yet joined while the header is read, so the further lines of
        // the corporation are put together here.
        if (parent == TagCORP) {
          tree.corporation += "\r\n";
          tree.corporation += line.value;
          break;
        }
        goto other;
      case TagCOPR:
        if (parent == TagDATA) {
          if (mergeSource) mergeSource->publication.emplace_back(line.value);
          break;
        }
        goto other;
      case TagCORP: tree.corporation = AnsiString(line.value); break;
      case TagDATA:
        // Uses the source given in the options or makes one, so that DATE and COPR below this line
        // have somewhere to go.
        if (!mergeSource) {
          mergeSource = NewSource();
          mergeSource->CreateXref("");
        }
        mergeSource->title.emplace_back(line.value);
        break;
      case TagDATE:
        if (parent == TagDATA && mergeSource) mergeSource->title.emplace_back(line.value);
        break;  // the header's own DATE: the file's date, not kept
      case TagDEST:
      case TagFILE:
      case TagFORM:
      case TagGEDC:
      case TagLANG:
      case TagSUBN:
      case TagTIME:
      case TagLineage_Linked: break;
      case TagNAME:
        // The name serves as producer only when the SOUR line had no value; otherwise the value
        // stays.
        if (parent == TagSOUR && tree.sourceSystem.empty()) {
          tree.sourceSystem = AnsiString(line.value);
          ProducerChanged();
        }
        if (line.value == "MacFamilyTree") {
          schemaIndividualTags.emplace("DEED", "Deed");
          schemaIndividualTags.emplace("MISE", "Military Service");
        }
        break;
      case TagNOTE: ReadNote(nullptr, nullptr); continue;
      case TagPHON:
        if (parent == TagCORP) {
          // The phone number can come before any address line, so the address may have to be made
          // here.
          if (!tree.headerAddress) tree.headerAddress = std::make_unique<TAddress>();
          tree.headerAddress->phones.emplace_back(line.value);
          break;
        }
        goto other;
      case TagSCHEMA: ReadSchema(); continue;
      case TagSOUR: {
        // Only a SOUR directly below the head names the producer; a deeper one is logged as
        // unknown.
        if (level != head + 1) goto other;
        tree.sourceSystem = TrimText(line.value);
        ProducerChanged();
        // For files of other producers the level of the log is raised even if no line is ever
        // logged.
        if (tree.sourceSystem != "ZELM") log.RaiseLevel(2);
        if (tree.sourceSystem == "GEN-Master") input_->SetCharset(CharsetIBMPC);
        if (tree.sourceSystem == "FTW") {
          static const std::pair<const char*, const char*> individualTags[] = {
              {"_DEG", "Degree"},       {"_ELEC", "Election"},          {"_EXCM", "Excommunication"},
              {"_ELEC", "Election"},    {"_MDCL", "Medical Information"}, {"_MILT", "Military Service"},
              {"_MISN", "Mission"},     {"_NAMS", "Namesake"}};
          // emplace leaves a tag that is already in the list with its present label.
          for (const auto& [tag, label] : individualTags) schemaIndividualTags.emplace(tag, label);
          schemaFamilyTags.emplace("_DETS", "Death of Spouse");
          schemaFamilyTags.emplace("_SEPR", "Separation");
        }
        break;
      }
      case TagSUBM:
        // Kept for this file on its own, because the tree's field may already hold the submitter
        // of an earlier one. The "@" signs stay on, as in ReadSubmitter, which compares with this
        // value.
        if (fileHeaderSubmitterId_.empty()) fileHeaderSubmitterId_ = TrimText(line.value);
        if (tree.headerSubmitterId.empty())
          tree.headerSubmitterId = TrimText(line.value);
        else
          tree.secondHeaderSubmitterId = TrimText(line.value);
        break;
      case TagVER:
      case TagVERS:
        if (parent == TagCHAR) {
          if (UpperCaseText(TrimText(line.value)) == "MACOS ROMAN") input_->SetCharset(CharsetMacintosh);
        } else if (parent == TagGEDC) {
        } else if (parent == TagSOUR) {
          // "FTW" is compared as a whole by the dialect, so a version added to it would switch
          // that dialect off. Other names get "-" and the version, as in "AHNENWIN-4.0".
          if (tree.sourceSystem != "FTW") {
            tree.sourceSystem += "-";
            tree.sourceSystem += line.value;
            ProducerChanged();
          }
        } else {
          // A version below any other tag is skipped with its block and without a message.
          SkipGEDCOMBlock(nullptr, nullptr);
          continue;
        }
        break;
      default:
      other:
        if (line.tag == "_EXTENDED_LOCATIONS" || (code == TagTYPE && line.value == "FULL")) break;
        if (line.tag == "Char" && line.value == "ANSI") {
          input_->SetCharset(CharsetANSI);
          break;
        }
        // Tags that begin with an underscore are the producer's own and are logged at the lower
        // level 0.
        LogCurrentLine(StartsWith(line.tag, "_") ? 0 : 1, LogUnknownInHeader, nullptr, true);
        continue;
    }
  }
}

void TGedcomReadSession::ReadSchema() {
  const int head = Line().level;
  std::map<AnsiString, AnsiString>* list = nullptr;
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    // The levels are fixed, so the schema must stand at level 1: level 2 chooses the list for
    // persons or families, level 3 names the tags. Deeper lines are passed over.
    if (line.level == 2) {
      if (line.tag == "INDI") {
        list = &schemaIndividualTags;
      } else if (line.tag == "FAM") {
        list = &schemaFamilyTags;
      } else {
        list = nullptr;
        LogCurrentLine(0, LogUnknownInSchema, nullptr, true);
      }
    } else if (line.level == 3 && list) {
      AnsiString tag(line.tag);
      // The key is in capitals and the label keeps the spelling of the file, so "Degree" is
      // entered as DEGREE with the label "Degree".
      list->emplace(UpperCaseText(tag), tag);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Submitter

void TGedcomReadSession::ReadSubmitter() {
  const AnsiString identifier = TrimText(Line().value);
  TSubmitter* submitter = NewSubmitter(identifier);
  const int head = Line().level;
  TRecordPath paths(head);
  // Only the identifiers are gathered, since a note may come later in the file; LinkSubmitterNotes
  // joins them at the end.
  TIdentifierList noteIds;
  int lineCount = 0;
  bool unknownName = false;
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const AnsiString& path = paths.Enter(line);
    // Lines that a called reader takes itself are not counted; the test for a bare NAME record
    // below needs to know only whether there was exactly one.
    ++lineCount;
    if (path == "COMM" || path == "NOTE") {
      ReadNote(submitter, &noteIds);
    } else if (path == "NAME") {
      // Judged anew at each NAME line, so the last one decides. The word is not kept as a name.
      unknownName = line.value == "unknown";
      submitter->name = unknownName ? AnsiString() : AnsiString(line.value);
    } else if (path == "ADDR" || path == "ADDR.CONT" || path == "ADDR.ADR1" || path == "ADDR.ADR2" ||
               path == "ADDR.ADR3" || path == "ADDR.CITY" || path == "ADDR.STAE" || path == "ADDR.POST" ||
               path == "ADDR.CTRY" || path == "RESI" || path == "RESI.CONT") {
      // Each part becomes a line of its own in the order of the file; which part it was is not
      // kept.
      submitter->address.lines.emplace_back(line.value);
    } else if (path == "ADDR.PHON" || path == "PHON") {
      submitter->address.phones.emplace_back(line.value);
    } else if (path == "EMAIL" || path == "_EMAIL" || path == "ADDR.EMAIL") {
      // A submitter has one e-mail address: the first is kept.
      if (submitter->address.email.empty())
        submitter->address.email = AnsiString(line.value);
      else if (submitter->address.email != TrimText(line.value) && submitter->address.email != line.value)
        LogImportMessage(1, LogFurtherEmail, path, line.value, nullptr, false,
                         Input().LineNumber());
    } else if (path == "FAX" || path == "ADDR.FAX") {
      SetFirstAddressValue(submitter->address.fax, submitter);
    } else if (path == "WWW" || path == "ADDR.WWW") {
      SetFirstAddressValue(submitter->address.web, submitter);
    } else if (path == "CHAN") {
      ReadChangeInto(*submitter, false);
    } else if (path == "CREA") {
      ReadChangeInto(*submitter, true);
    } else if (path == "LANG" || line.tag == "@S1@") {
    } else {
      LogImportMessage(1, LogUnknownInSubmitter, path, line.value, nullptr, true, Input().LineNumber());
    }
  }
  // "1 ADDR" without a value before its parts is no empty first line of the address.
  std::vector<AnsiString>& addressLines = submitter->address.lines;
  if (addressLines.size() > 1 && addressLines.front().empty()) addressLines.erase(addressLines.begin());
  // A file of this program always names a header submitter; when the tree had none, the
  // writer put in a record of nothing but "NAME unknown". That record is no submitter.
  if (OwnFile() && lineCount == 1 && unknownName && !identifier.empty() && identifier == fileHeaderSubmitterId_) {
    // The record was already added to the tree at the start, so it has to be taken out again. The
    // early return also keeps the deleted submitter out of the note links.
    tree.DeleteSubmitter(submitter);
    return;
  }
  // Entered only now that the submitter is sure to stay, because LinkSubmitterNotes uses the
  // stored pointer.
  for (AnsiString& note : noteIds) submitterNoteLinks_.emplace_back(submitter, std::move(note));
}

void TGedcomReadSession::LinkSubmitterNotes() {
  if (submitterNoteLinks_.empty()) return;
  // The notes of this read still carry their file identifiers; a later note of an equal
  // identifier wins, as in the index that resolves the other records' note links.
  std::unordered_map<AnsiString, TNote*> notes;
  for (TNote* note : tree.notes)
    if (!note->identifier.empty()) notes[note->identifier] = note;
  for (const auto& [submitter, identifier] : submitterNoteLinks_) {
    // An identifier that no note has is passed over.
    auto found = notes.find(identifier);
    if (found != notes.end()) submitter->AddNote(found->second);
  }
  submitterNoteLinks_.clear();
}

// The version is part of the name after the header, so both "ZELM" and "ZELM-" with a version
// count, but not a longer word that merely begins the same way. The answer holds only once the
// SOUR line has been read.
bool TGedcomReadSession::OwnFile() const {
  return tree.sourceSystem == "ZELM" || StartsWith(tree.sourceSystem, "ZELM-");
}
