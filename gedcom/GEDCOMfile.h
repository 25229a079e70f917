#pragma once
// Reading GEDCOM 5 files into the family tree: character sets, lines, the import log, the file
// lock, and one reader per record kind with the dialects of other genealogy programs.
//
//   bool ok = ReadGEDCOM(path, progress, keepLocked, mergeSource);   // into FamTree
//
// or, with the state of one read in an object of its own (tests, tools, two trees at once):
//
//   TGedcomReader reader(tree, options);
//   bool ok = reader.ReadFile(path);
//   reader.Log() ...
#include "gedcom/GEDCOMwrite.h"
#include "model/AnsiString.h"
#include "model/GEDCOMclasses.h"
#include "model/ShellServices.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------
// Character sets

enum TGedcomCharset : std::uint8_t {
  CharsetUndecided = 0,  // no mark yet: bytes taken as Windows-1252 until the CHAR line
  CharsetASCII = 1,
  CharsetANSEL = 2,
  CharsetANSI = 3,  // Windows-1252
  CharsetMacintosh = 4,
  CharsetIBMPC = 5,  // code page 437
  CharsetUTF16BE = 6,
  CharsetUTF16LE = 7,
  CharsetUTF8 = 8,
};
// "undecided", "ASCII", "ANSEL", "ANSI", "Macintosh", "IBM PC", "UTF-16BE", "UTF-16LE", "UTF-8".
const char* GedcomCharsetName(int charset);

// The character set that the first bytes of a file show, and how many bytes of a byte-order
// mark to skip (only the UTF-8 mark is skipped; UTF-16 lines drop U+FEFF themselves).
int SniffGedcomCharset(AnsiView firstBytes, std::size_t& skip);

// Characters that could not be carried into Windows-1252: replaced by "?" or dropped.
struct TCharacterLoss {
  std::uint64_t count = 0;
  AnsiString firstExample;  // such as "U+0141" or "ANSEL 0xE5"

  void Add(AnsiView example) {
    if (count++ == 0) firstExample = AnsiString(example);
  }
};

// The conversions of one line into Windows-1252, in place. Lost characters are counted.
void AnselToAnsi(AnsiString& line, TCharacterLoss* loss = nullptr);
void MacRomanToAnsi(AnsiString& line, TCharacterLoss* loss = nullptr);
void OemToAnsi(AnsiString& line, TCharacterLoss* loss = nullptr);
// Lenient: a malformed byte becomes "?" and the rest of the line stays.
void Utf8ToAnsiLine(AnsiString& line, TCharacterLoss* loss = nullptr);

// ---------------------------------------------------------------------------------------
// The tag table

// Row number of a tag (its code, 1..204) or 0; the longest stored prefix answers, so a NOTE
// tag followed by text finds NOTE.
int GedcomTagCode(AnsiView tag);
// The tag of a row ("never-hit-this-code" for 0).
const char* GedcomTagText(int code);

// ---------------------------------------------------------------------------------------
// Import log

// The numbers of the log's texts (both text tables hold them); a "%s" takes an argument.
enum TImportLogText : std::int32_t {
  LogReadError = 30800,
  LogNoCharLine = 30801,
  LogBytesReadAsUtf8 = 30802,
  LogBytesReadAsWindows1252 = 30803,
  LogCharactersLost = 30804,
  LogFirstLost = 30805,  // "first: %s"
  LogTotalLines = 30806,
  LogSkippedLines = 30807,
  LogDone = 30808,
  LogFamcOwnFamily = 30809,
  LogValueTooLong = 30810,
  LogTwoRecordsOneIdentifier = 30811,  // the two line numbers
  LogLinksToMissingRecords = 30812,
  LogToPersons = 30813,  // the count
  LogToFamilies = 30814,
  LogToNotes = 30815,
  LogToMedia = 30816,
  LogAliasNamesNoPerson = 30817,  // the person's name
  LogAliasKeptAsName = 30818,
  LogAssociationAsNote = 30819,
  LogUnknownRelation = 30820,  // the relation and the other person's name
  LogIndentation = 30821,
  LogEmptyFile = 30822,
  LogNoLineRead = 30823,
  LogNoTrailer = 30824,
  LogLastLine = 30825,  // "(last line %s)"
  LogNoRecord = 30826,
  LogOnly = 30827,
  LogUnknownRecord = 30828,
  LogException = 30829,  // the exception's text
  LogByteOrderMark = 30830,
  LogUnknownInHeader = 30831,
  LogUnknownInSchema = 30832,
  LogFurtherEmail = 30833,
  LogUnknownInSubmitter = 30834,
  LogUnknownInIndividual = 30835,
  LogRelaOutsideAsso = 30836,  // the person's name
  LogImplicitChr = 30837,
  LogImplicitDeat = 30838,
  LogImplicitMarr = 30839,
  LogChilOwnFamily = 30840,
  LogUnknownInFamily = 30841,
  LogNoteLinkDropped = 30842,
  LogSourceNoteMoved = 30843,
  LogUnknownInNote = 30844,
  LogDateAsPhrase = 30845,
  LogUnknownInCitationDash = 30846,
  LogUnknownInInlineSource = 30847,
  LogUnknownInCitation = 30848,
  LogFurtherFile = 30849,
  LogUnknownInMedium = 30850,
  LogUnknownInAddress = 30851,
  LogUnknownInChange = 30852,
  LogSecondType = 30853,
  LogUnknownEventValue = 30854,
  LogUnknownInEvent = 30855,
  LogDayNotInMonth = 30856,
  LogUnknownRecordedEvent = 30857,
  LogUnknownInSource = 30858,
  LogUnknownInRepository = 30859,
  LogUnknownInTask = 30860,
  LogIgnoringBlock = 30861,
  LogAtLine = 30862,  // "line %s"
  LogInRecord = 30863,  // "in %s": the record
  LogKeptAsNote = 30864,
  LogDropped = 30865,
  LogCutValue = 30866,  // "... (%s characters)": the length of a value cut for the log
  LogNumericDateRead = 30867,
  LogNumericDateAmbiguous = 30868,
  LogStatusNotKept = 30870,
  LogLatitudeOutOfRange = 30872,
  LogLongitudeOutOfRange = 30873,
  LogFurtherAddressValue = 30874,
  LogTextBelowSex = 30875,
  LogUnknownCallNumberMedium = 30876,
  LogIdentifierBeforeCont = 30877,
  LogControlCharacters = 30878,
  LogMediumLineNotKept = 30880,
};

// A text of a log line, kept apart from the language: pieces that are each a text number with
// the arguments of its "%s" or a text as read (a tag, a value, a name). Formatted when shown.
class TLogText {
 public:
  TLogText() = default;
  TLogText(std::int32_t number, std::vector<AnsiString> arguments = {}) { Add(number, std::move(arguments)); }
  TLogText(AnsiView text) { AddRaw(text); }
  TLogText(const AnsiString& text) { AddRaw(text); }
  TLogText(const char* text) { AddRaw(text); }

  TLogText& Add(std::int32_t number, std::vector<AnsiString> arguments = {});
  TLogText& AddRaw(AnsiView text);
  bool Empty() const { return pieces_.empty(); }
  // The number of the first text (0 for a text as read or an empty one).
  std::int32_t FirstNumber() const { return pieces_.empty() ? 0 : pieces_.front().number; }
  // The text in the current language.
  AnsiString Format() const;

 private:
  struct TPiece {
    std::int32_t number = 0;  // 0: `text` as read
    std::vector<AnsiString> arguments;
    AnsiString text;
  };
  std::vector<TPiece> pieces_;
};

// What became of the data that a log line names.
enum class TLogFate : std::uint8_t { None, KeptAsNote, Dropped };

// One line of the log: message, tag, value, and where in the file ("(line 7, in @I1@ INDI
// Smith, John; dropped)").
struct TImportLogLine {
  TLogText message;
  TLogText tag;
  TLogText value;
  std::uint64_t lineNumber = 0;  // 0: none
  AnsiString record;  // the record, as "@I1@ INDI Smith, John"; empty: none
  TLogFate fate = TLogFate::None;
  bool where = false;  // whether the "( ... )" part is written (also when it holds nothing)

  // Message, blank, tag, blank, value and the "( ... )" part, in the current language.
  AnsiString Text() const;
};

class TImportLog {
 public:
  static constexpr std::size_t MaxLines = 30000;

  // Lines beyond MaxLines are dropped (the level counts).
  void Add(int level, TImportLogLine line);
  // Message, blank, tag, blank, value.
  void Add(int level, TLogText message, TLogText tag, TLogText value);
  void Clear();

  const std::vector<TImportLogLine>& Entries() const { return lines_; }
  // True when a line's message is (or begins with) the text `number`.
  bool Has(std::int32_t number) const {
    for (const TImportLogLine& line : lines_)
      if (line.message.FirstNumber() == number) return true;
    return false;
  }
  std::size_t Count() const { return lines_.size(); }
  // The lines in the current language.
  std::vector<AnsiString> Lines() const;
  // 0 information, 1 warning, 2 error.
  int HighestLevel() const { return highestLevel_; }
  void RaiseLevel(int level) {
    if (level > highestLevel_) highestLevel_ = level;
  }
  bool HasWarnings() const { return highestLevel_ > 0; }
  // The lines joined with line ends (the error report's text).
  AnsiString Text() const;

 private:
  std::vector<TImportLogLine> lines_;
  int highestLevel_ = 0;
};

// The log of the last ReadGEDCOM; it stays until the next read.
const TImportLog& ImportLog();
int ImportLogLevel();
// The characters that the last ReadGEDCOM could not carry into the tree; until the next read.
const TCharacterLoss& LastReadCharacterLoss();

// ---------------------------------------------------------------------------------------
// The reader

struct TGedcomReadOptions {
  // Percent read (0..100); the callee may let window events through.
  TProgressCallback progress;
  // Keep the file open and locked after the read (see IsGEDCOMFileLocked).
  bool keepLocked = false;
  // A source made by the caller for a merge: every individual and family read cites it.
  TSource* mergeSource = nullptr;
  // Whether unrecognised data become notes. Unset: the user is asked once per read (text
  // 8530 through ConfirmAction); tests and plug-in imports give the answer.
  std::optional<bool> keepUnknownAsNotes;
};

// What one read found, beside the records.
struct TGedcomReadSummary {
  bool ok = false;
  std::string error;  // why the file could not be read
  int charset = CharsetUndecided;
  AnsiString producer;
  std::uint64_t linesRead = 0;
  std::uint64_t linesSkipped = 0;
  TCharacterLoss loss;
  bool locked = false;
};

class TGedcomReadSession;

// One read into a tree. The tree is made current while the read runs.
class TGedcomReader {
 public:
  explicit TGedcomReader(TFamTree& tree, TGedcomReadOptions options = {});
  ~TGedcomReader();
  TGedcomReader(const TGedcomReader&) = delete;
  TGedcomReader& operator=(const TGedcomReader&) = delete;

  // True when the file was read (with warnings or not); false when it could not be opened or
  // a read error stopped the read (what was read before is resolved and kept).
  bool ReadFile(const std::filesystem::path& path);
  // The same on bytes in memory (never locked).
  bool ReadBytes(AnsiView bytes);

  const TImportLog& Log() const;
  const TGedcomReadSummary& Summary() const;

 private:
  std::unique_ptr<TGedcomReadSession> session_;
};

// Reads the file into the current tree; a new tree is made (and becomes current, owned by the
// caller) when there is none. The log is kept for ImportLog.
bool ReadGEDCOM(const std::filesystem::path& fileName, const TProgressCallback& progress = {},
                bool keepLocked = false, TSource* mergeSource = nullptr);

// ---------------------------------------------------------------------------------------
// The file lock

// An open family file held so that a second copy of the program cannot take it: opened for
// reading and writing and locked with a non-blocking exclusive flock (advisory: programs that
// do not lock can still read and write it). Freed, it closes the file.
class TGedcomFileLock {
 public:
  // Null, with the reason in *error, when the file cannot be opened for writing or another
  // lock holds it.
  static std::unique_ptr<TGedcomFileLock> TryLock(const std::filesystem::path& path,
                                                  std::string* error = nullptr);
  ~TGedcomFileLock();
  TGedcomFileLock(const TGedcomFileLock&) = delete;
  TGedcomFileLock& operator=(const TGedcomFileLock&) = delete;

  int Descriptor() const { return fd_; }
  const std::filesystem::path& Path() const { return path_; }
  // The held file as it was when the lock was taken: the file on disk (device and inode), its
  // size and modification time.
  const TGedcomFileIdentity& Identity() const { return identity_; }

 private:
  TGedcomFileLock(int fd, std::filesystem::path path, TGedcomFileIdentity identity)
      : fd_(fd), path_(std::move(path)), identity_(identity) {}
  int fd_;
  std::filesystem::path path_;
  TGedcomFileIdentity identity_;
};

// The program's one lock on its open family file.
bool IsGEDCOMFileLocked();
const std::filesystem::path& LockedGEDCOMFileName();
// The held file as read or written (see TGedcomFileLock::Identity); nullopt without a lock.
std::optional<TGedcomFileIdentity> LockedGEDCOMFileIdentity();
// True when another program (or another lock of this one) holds the lock on the file at `path`.
bool IsGEDCOMFileLockedElsewhere(const std::filesystem::path& path);
// Releases the lock when one is held; otherwise nothing.
void UnlockGEDCOMFile();
// Replaces the lock by one on the file (the writer after a save); false when it cannot be
// taken (the old lock is released in any case).
bool LockGEDCOMFile(const std::filesystem::path& path);
// Takes over a lock (the reader after a read).
void SetGEDCOMFileLock(std::unique_ptr<TGedcomFileLock> lock);

// True when nobody may write the file by its mode bits (the read-only attribute).
bool IsFileReadOnly(const std::filesystem::path& path);

// ---------------------------------------------------------------------------------------
// Helpers of every record reader

// Trims, then removes one leading and one trailing "@".
AnsiString TrimGedcomPointer(AnsiView text);
// Removes one leading and one trailing "@" (no trimming).
AnsiString StripGedcomPointer(AnsiView text);
// The text as a number with "." as decimal separator; 0 when it is no number.
double StrToFloatDot(AnsiView text);
// Degrees with an optional hemisphere letter or sign; -1000 for an empty text. Digits build
// the value; "." or "," starts the fraction, "E" an exponent; other characters are ignored.
// The value is not checked against the range of a coordinate.
double ParseGedcomCoordinate(AnsiView text);
// The event kind of a tag: its own kind, else (for the long forms) that of its row's tag.
int EventTypeOfTag(AnsiView tag);
// The same for a line's tag and the code read for it: a tag as its code's row writes it is
// answered from a table by code.
int EventTypeOfTag(AnsiView tag, int code);

// ---------------------------------------------------------------------------------------
// Dump

// The tree in a stable text form (UTF-8, one line per field): records kind by kind in list
// order, links written as kind and position ("INDI#3"). Identifiers are not written, so a tree
// and its written and re-read copy give the same text.
std::string DumpFamTree(const TFamTree& tree);

// The comparison of the dump of a tree with the dump of its written and re-read copy.
struct TDumpComparison {
  // "- n: line" for a line of the first dump, "+ n: line" for one of the second; lines that
  // differ are shown where the two dumps go apart, re-aligned after each difference.
  std::vector<std::string> differences;
  // Differences that lose no data and come from the file format: an abbreviation is one
  // GEDCOM line (ABBR takes no CONT), so the writer writes its line breaks as blanks.
  std::vector<std::string> notes;
  bool Same() const { return differences.empty(); }
};
TDumpComparison CompareRoundTripDumps(const std::string& before, const std::string& after);
