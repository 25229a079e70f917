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

class TImportLog {
 public:
  static constexpr std::size_t MaxLines = 30000;

  // Message, blank, tag, blank, value; lines beyond MaxLines are dropped (the level counts).
  void Add(int level, AnsiView message, AnsiView tag, AnsiView value);
  void Clear();

  const std::vector<AnsiString>& Lines() const { return lines_; }
  // 0 information, 1 warning, 2 error.
  int HighestLevel() const { return highestLevel_; }
  void RaiseLevel(int level) {
    if (level > highestLevel_) highestLevel_ = level;
  }
  bool HasWarnings() const { return highestLevel_ > 0; }
  // The lines joined with line ends (the error report's text).
  AnsiString Text() const;

 private:
  std::vector<AnsiString> lines_;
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

 private:
  TGedcomFileLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::filesystem::path path_;
};

// The program's one lock on its open family file.
bool IsGEDCOMFileLocked();
const std::filesystem::path& LockedGEDCOMFileName();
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
// the value; "." or "," starts the fraction; other characters are ignored.
double ParseGedcomCoordinate(AnsiView text);
// The event kind of a tag: its own kind, else (for the long forms) that of its row's tag.
int EventTypeOfTag(AnsiView tag);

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
