#pragma once
// Inside the GEDCOM reader: the tag codes, the line input with its push-back, and the state
// of one read with the readers of every record kind. Only the reader's .cpp files include it.
#include "model/TextRoutines.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMLines.h"
#include "model/GEDCOMclasses_Xref.h"
#include "model/IdentifierIndex.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <unordered_map>

// The rows of the tag table; a tag's code is its row.
constexpr int GedcomTagCount = 205;
enum TGedcomTag : std::uint8_t {
  TagNone = 0,
  TagABBR = 1,
  TagADDR = 2,
  TagADR1 = 3,
  TagADR2 = 4,
  TagADR3 = 5,
  TagADR4 = 6,
  TagX_ADR = 7,
  TagADOP = 8,
  TagAFN = 9,
  TagAGE = 10,
  TagAGNC = 11,
  TagX_AKA = 12,
  TagX_AKAN = 13,
  TagALIA = 14,
  TagX_ALIA = 15,
  TagANCE = 16,
  TagANUL = 17,
  TagASSO = 18,
  TagAUDIO = 19,
  TagAUTH = 20,
  TagX_AUTO = 21,
  TagBAPL = 22,
  TagBAPM = 23,
  TagBARM = 24,
  TagBASM = 25,
  TagBATM = 26,
  TagBIRT = 27,
  TagBLES = 28,
  TagBURI = 29,
  TagX_BUCH = 30,
  TagCAST = 31,
  TagCAUS = 32,
  TagCENS = 33,
  TagCHAN = 34,
  TagCHAR = 35,
  TagCHIL = 36,
  TagCHR = 37,
  TagCHRA = 38,
  TagX_CHUR = 39,
  TagCLAW = 40,
  TagCSTA = 41,
  TagX_CWITN = 42,
  TagCITY = 43,
  TagCOMM = 44,
  TagX_COMM = 45,
  TagCONC = 46,
  TagCONF = 47,
  TagCONL = 48,
  TagCONT = 49,
  TagCOPR = 50,
  TagCORP = 51,
  TagX_COR = 52,
  TagX_COU = 53,
  TagCREA = 54,
  TagX_CREAT = 55,
  TagCREM = 56,
  TagCTRY = 57,
  TagDATA = 58,
  TagDATE = 59,
  TagDEAT = 60,
  TagDEST = 61,
  TagX_DEP = 62,
  TagDIV = 63,
  TagDIVF = 64,
  TagDOC = 65,
  TagDSCR = 66,
  TagEDUC = 67,
  TagENGA = 68,
  TagEMA = 69,
  TagEMAI = 70,
  TagEMAIL = 71,
  TagX_EMAIL = 72,
  TagEMIG = 73,
  TagENDL = 74,
  TagEVEN = 75,
  TagX_EXP = 76,
  TagFAMC = 77,
  TagFAMS = 78,
  TagFAM = 79,
  TagFAX = 80,
  TagFCOM = 81,
  TagFILE = 82,
  TagFORM = 83,
  TagX_FREL = 84,
  TagGEDC = 85,
  TagGIVN = 86,
  TagGRAD = 87,
  TagX_GODF = 88,
  TagX_GODP = 89,
  TagHEAD = 90,
  TagHUSB = 91,
  TagIDNO = 92,
  TagINDI = 93,
  TagIMMI = 94,
  TagLABL = 95,
  TagX_LAD = 96,
  TagX_LAM = 97,
  TagLANG = 98,
  TagX_LAS = 99,
  TagLATI = 100,
  TagLineage_Linked = 101,
  TagX_LIV = 102,
  TagX_LOC = 103,
  TagX_LOD = 104,
  TagX_LOM = 105,
  TagLONG = 106,
  TagX_LOS = 107,
  TagMAP = 108,
  TagMARB = 109,
  TagMARC = 110,
  TagMARL = 111,
  TagMARR = 112,
  TagX_MARR = 113,
  TagMARS = 114,
  TagMEDI = 115,
  TagX_MODIF = 116,
  TagX_MREL = 117,
  TagX_MSTAT = 118,
  TagX_MARNM = 119,
  TagX_MWITN = 120,
  TagNAME = 121,
  TagNATI = 122,
  TagNATU = 123,
  TagNCHI = 124,
  TagNICK = 125,
  TagNMR = 126,
  TagNOTE = 127,
  TagOBJE = 128,
  TagOCCU = 129,
  TagORDI = 130,
  TagORDN = 131,
  TagX_ORI = 132,
  TagPAGE = 133,
  TagPEDI = 134,
  TagX_PERC = 135,
  TagPHON = 136,
  TagPHOTO = 137,
  TagPLAC = 138,
  TagX_PLAC_DEFN = 139,
  TagX_PLZ = 140,
  TagPOST = 141,
  TagX_PREF = 142,
  TagX_PRI = 143,
  TagX_PRIO = 144,
  TagPROB = 145,
  TagPROP = 146,
  TagPUBL = 147,
  TagQUAY = 148,
  TagX_REC = 149,
  TagX_REGNR = 150,
  TagREFN = 151,
  TagRELA = 152,
  TagRELI = 153,
  TagREPO = 154,
  TagRESI = 155,
  TagRESN = 156,
  TagX_RESN = 157,
  TagRETI = 158,
  TagRIN = 159,
  TagRFN = 160,
  TagX_RMARR = 161,
  TagROLE = 162,
  TagX_RWITN = 163,
  TagSCHEMA = 164,
  TagSEX = 165,
  TagX_SIC = 166,
  TagSLGC = 167,
  TagSLGS = 168,
  TagSOUR = 169,
  TagSPFX = 170,
  TagSSN = 171,
  TagSTAE = 172,
  TagX_STAM = 173,
  TagSTAT = 174,
  TagX_STAT = 175,
  TagX_STR = 176,
  TagSUBM = 177,
  TagSUBN = 178,
  TagSURB = 179,
  TagSURN = 180,
  TagX_SURN = 181,
  TagX_TASK = 182,
  TagTEMP = 183,
  TagTEXT = 184,
  TagTIME = 185,
  TagTITL = 186,
  TagX_TITRE = 187,
  TagX_TODO = 188,
  TagTRLR = 189,
  TagTYPE = 190,
  TagX_TYPE = 191,
  TagX_UID = 192,
  TagURL = 193,
  TagVER = 194,
  TagVERS = 195,
  TagWIFE = 196,
  TagWILL = 197,
  TagX_WTN = 198,
  TagX_WITN = 199,
  TagX_WITNC = 200,
  TagX_WITNM = 201,
  TagX_WITNR = 202,
  TagWWW = 203,
  TagX_ZUS = 204,
};

struct TGedcomTagRow {
  const char* tag;
  const char* alias;
};
extern const TGedcomTagRow GedcomTagRows[GedcomTagCount];

// True for the codes that start an event or attribute in an individual or family record.
bool IsEventTagCode(int code);

// One GEDCOM line as read: tag and value point into the input's line buffer and stay valid
// until the next line is read (a pushed-back line keeps them).
struct TGedcomLine {
  int level = 0;
  std::uint8_t code = 0;
  AnsiView tag;
  AnsiView value;
};

// How much of a file the line input reads ahead on a second thread (below).
struct TReadAheadLimits {
  std::uint64_t minimumBytes = 1u << 20;  // not for less than this left to read
  std::size_t linesPerBatch = 2048;
};
// Sets the limits of the line inputs made from now on; answers the old ones. For tests, which
// make read-ahead run on small files and with small batches.
TReadAheadLimits SetReadAheadLimits(TReadAheadLimits limits);

struct TReadAhead;

struct TControlCharacters {
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;
};

// The character set that a CHAR line's value names (Windows-1252 for any other value).
int CharsetOfCharLine(AnsiView value);

// What the first block of a file shows of its character set.
struct TFirstBlockCharset {
  bool charLine = false;   // the header's CHAR line lies in the block
  int charset = 0;         // the character set it names
  bool highBytes = false;  // bytes beyond ASCII
  bool validUtf8 = false;  // the bytes are UTF-8 (a sequence cut by the block's end aside)
  bool multiByte = false;  // and hold characters beyond ASCII
};
// `wholeFile`: the block holds the whole file.
TFirstBlockCharset ScanFirstBlockCharset(AnsiView block, bool wholeFile);

// The lines of one file in Windows-1252, with one line of push-back. After the last line of
// the file it answers a trailer line (level 0, TRLR) as often as asked.
//
// Read-ahead: once the header has been read (StartReadingAhead), a second thread reads,
// converts and splits the lines of a large file in batches while the caller builds records
// from them. It stops after the next HEAD line, since a header may change how the lines after
// it read; the caller reads that header line by line and starts the read-ahead again. The
// caller sees the same lines, line numbers, losses, progress and read errors either way.
class TGedcomLineInput {
 public:
  explicit TGedcomLineInput(IByteSource& source);
  ~TGedcomLineInput();
  TGedcomLineInput(const TGedcomLineInput&) = delete;
  TGedcomLineInput& operator=(const TGedcomLineInput&) = delete;

  // Reads the next line (the pushed-back one first). Read errors throw EInOutError.
  void Next();
  // The next Next answers the current line once more (no counting).
  void Unread() { pushedBack_ = true; }
  const TGedcomLine& Line() const { return line_; }
  bool AtEnd() const { return atEnd_; }

  int Charset() const { return charset_; }
  // Not while lines are read ahead (which stops at every header): throws std::logic_error.
  void SetCharset(int charset);
  // From now on a line's value takes in the CONC (and CONT, as a line break) lines one level
  // below it, except for the tags whose readers keep those lines themselves (notes, places,
  // addresses, inline sources); with `eventsKeepCont` CONT lines below an event stay lines.
  // Only after the header, whose CHAR line decides how the following lines are read.
  void SetJoinContinuations(bool join, bool eventsKeepCont) {
    join_ = join;
    eventsKeepCont_ = eventsKeepCont;
  }
  // Starts reading ahead when enough of the input is left and it is not already running.
  // Only between records, after the header.
  void StartReadingAhead();
  // The number of the current line in the file (counted from 1; for a joined value its
  // first line).
  std::uint64_t LineNumber() const { return lineNumber_; }
  // The character set the first bytes showed (before any CHAR line).
  int SniffedCharset() const { return sniffed_; }
  // What the first block showed of the character set, for a file without byte-order mark.
  const TFirstBlockCharset& FirstBlock() const { return first_; }
  std::uint64_t LinesRead() const { return linesRead_; }
  // The number in the file of the last line read, empty lines counted.
  std::uint64_t LastFileLine() const { return fileLine_; }
  // The control characters read as blanks so far and the line of the first; stops reading
  // ahead, so only at the end of the read.
  TControlCharacters ControlCharacters();
  const TCharacterLoss& Loss() const { return loss_; }
  void SetProgress(TProgressCallback progress) { progress_ = std::move(progress); }

 private:
  friend struct TReadAhead;

  // Read, convert and split the next line that is not empty from the reader state given:
  // the input's own, or the one that the read-ahead holds while it runs.
  static bool ReadSplitLine(TLineReaderState& state, AnsiString& into, TGedcomLine& line, int charset,
                            TCharacterLoss& loss);
  static bool ReadRawLine(TLineReaderState& state, AnsiString& into, int charset, TCharacterLoss& loss);
  static bool ReadUtf16Line(TLineReaderState& state, AnsiString& into, int charset, TCharacterLoss& loss);
  void SetTrailer();
  // Reads the next line that is not empty into `into` and splits it into `line`; a line read
  // ahead is taken from its batch instead.
  bool ReadLine(AnsiString& into, TGedcomLine& line);
  // The next line read ahead; false once the read-ahead has ended (a read error it met is
  // thrown here, where reading line by line would have met it).
  bool TakeAheadLine(TGedcomLine& line);
  // Moves on to the next batch read ahead; false once the read-ahead has ended.
  bool TakeAheadBatch();
  void FinishReadingAhead();
  void StopReadingAhead();
  void JoinContinuations();
  void CountLine(int percent);
  // Takes the read-ahead's count of characters lost so far.
  void TakeAheadLoss(std::uint64_t count);

  TLineReaderState state_;
  int charset_ = CharsetUndecided;
  int sniffed_ = CharsetUndecided;
  TFirstBlockCharset first_;
  // The current line's characters and those of the line read ahead while looking for
  // continuation lines: two buffers that change roles, so that the views of a line stay
  // where its characters are.
  std::array<AnsiString, 2> buffers_;
  int current_ = 0;
  AnsiString& Buffer() { return buffers_[static_cast<std::size_t>(current_)]; }
  AnsiString& Ahead() { return buffers_[static_cast<std::size_t>(1 - current_)]; }
  TGedcomLine line_;
  bool pushedBack_ = false;
  bool atEnd_ = false;
  std::uint64_t linesRead_ = 0;
  std::uint64_t lineNumber_ = 0;
  std::uint64_t fileLine_ = 0;  // the number in the file of the line read last
  bool join_ = false;
  bool eventsKeepCont_ = false;
  TGedcomLine aheadLine_;
  std::uint64_t aheadNumber_ = 0;
  bool aheadValid_ = false;
  bool aheadEnd_ = false;
  AnsiString joinedTag_;
  AnsiString joinedValue_;
  TCharacterLoss loss_;
  TProgressCallback progress_;

  // Read-ahead, on the caller's side.
  TReadAheadLimits limits_;
  std::unique_ptr<TReadAhead> readAhead_;
  bool readingAhead_ = false;
  std::uint64_t lossBase_ = 0;    // characters lost before this read-ahead began
};

// The code of the last line on each level, to know a line's parent.
// A level never set has code 0. Every record and event reader keeps one, so the levels are
// cleared only as far as they are used.
class TLevelCodes {
 public:
  void Set(int level, std::uint8_t code) {
    const std::size_t at = Clamp(level);
    while (used_ < at) codes_[used_++] = 0;
    codes_[at] = code;
    if (used_ == at) ++used_;
  }
  // The code of the line one level up (0 above level 1).
  std::uint8_t Parent(int level) const { return level > 0 ? At(level - 1) : 0; }
  std::uint8_t At(int level) const {
    const std::size_t at = Clamp(level);
    return at < used_ ? codes_[at] : 0;
  }

 private:
  static std::size_t Clamp(int level) {
    return static_cast<std::size_t>(level < 0 ? 0 : level > NoGedcomLevel ? NoGedcomLevel : level);
  }
  std::array<std::uint8_t, NoGedcomLevel + 1> codes_;  // below used_ only
  std::size_t used_ = 0;
};

// The dotted path of a line relative to its record ("TITL.CONT"), kept level by level.
class TRecordPath {
 public:
  explicit TRecordPath(int headLevel) : headLevel_(headLevel) {}
  // Sets the line's tag at its level and answers the path of the line.
  const AnsiString& Enter(const TGedcomLine& line);

 private:
  int headLevel_;
  std::vector<AnsiString> tags_;
  AnsiString path_;
};

// The dialect rules of other programs, by the producer identifier of the header.
struct TProducerDialect {
  bool familiendatei = false;   // "Familiendatei-V1.0"
  bool genMaster30 = false;     // "GEN-Master-3.0"
  bool ahnenwin40 = false;      // "AHNENWIN-4.0"
  bool ftw = false;             // "FTW"
  bool birthNameNotes = false;  // "Familienchronik", "Ahnen-Chronik-3", "Ahnen-Chronik-4"
  bool proSAhn = false;         // begins "Pro-S-Ahn"
  bool proGen = false;          // begins "PRO-GEN"
  bool gesw = false;            // begins "GESW"
  bool genDaWin = false;        // begins "GenDaWin(c)"

  void Set(AnsiView producer);
};

// The state of one read and the readers of every structure. Each reader is called with its
// head line as the current line and leaves the line that ends its block as the next line.
// The identifiers of the level-0 records of a read by tag code, each with a line number (held
// as the index's object, one past the number, so that it is never null).
class TRecordLineIndex {
 public:
  void Clear() { kinds_.clear(); }
  // Notes the line of the identifier; false for a new identifier, true with the line noted
  // before in `before` for one seen already.
  bool Note(std::uint8_t code, AnsiView identifier, std::uint64_t line, std::uint64_t& before);
  // The identifiers of one tag code; null when the read had no such record.
  const TIdentifierIndex* Kind(std::uint8_t code) const;

 private:
  std::vector<std::pair<std::uint8_t, TIdentifierIndex>> kinds_;  // a handful of tag codes
};

class TGedcomReadSession {
 public:
  TGedcomReadSession(TFamTree& tree, TGedcomReadOptions options);

  // The whole read; `lock` (may be null) is the locked file the source reads from.
  bool Read(IByteSource& source, std::unique_ptr<TGedcomFileLock> lock);

  TImportLog log;
  TGedcomReadSummary summary;

  // ---- Import log and unrecognised data
  void LogImportMessage(int level, TLogText message, TLogText tag, AnsiView value,
                        TRecordWithNotes* owner, bool skip);
  // The same, the log line naming the file's line number.
  void LogImportMessage(int level, TLogText message, TLogText tag, AnsiView value,
                        TRecordWithNotes* owner, bool skip, std::uint64_t lineNumber);
  // The same with the current line's tag, value and line number.
  void LogCurrentLine(int level, TLogText message, TRecordWithNotes* owner, bool skip);
  // The current line of a record that holds no notes (a medium), logged with its number and
  // its block skipped; with unknown data kept as notes, it becomes a note record of its own,
  // as a note line's text with its continuations, else as tag and value with the lines below.
  void LogCurrentLineAsOwnNote(int level, TLogText message);
  // A log line of the current line (with its number) for data that was kept in another form
  // or refused; it asks nothing and skips nothing.
  void LogNotice(int level, TLogText message);
  // Reads the DATE line's value into the date and logs what it kept as a phrase or read from
  // other programs' dates of numbers.
  void ReadDateValue(TDate& date, AnsiView value);
  // The current line's value as a coordinate of at most `limit` degrees either way; one
  // beyond is no coordinate (-1000), and the log says so.
  double ReadCoordinate(double limit);
  // An address holds one e-mail address, fax number and web address: the current line's
  // value fills the field when it is empty; a further value is logged (and kept as a note
  // of the owner when unknown data are kept).
  void SetFirstAddressValue(AnsiString& field, TRecordWithNotes* owner);
  // Logs a date read from the current line whose GEDCOM form is too long for one line, and
  // each of its days that its month does not have (kept as read).
  void CheckReadDate(const TDate& date);
  void SkipGEDCOMBlock(TRecordWithNotes* owner, TNote* note);
  bool KeepUnknownAsNotes();
  // The level-0 record that log lines name from now on (a person also by his name).
  void EnterRecord(AnsiView tag, AnsiView identifier, TIndividual* person);
  // "@I3@ INDI Smith, John", empty outside records.
  AnsiString RecordContext() const;

  // ---- Reading helpers
  TGedcomLineInput& Input() { return *input_; }
  const TGedcomLine& Line() const { return input_->Line(); }
  // Reads the next line; true when it lies deeper than `headLevel`. Otherwise the line is
  // handed back for the caller.
  bool NextInBlock(int headLevel);

  // ---- Main loop and header (GEDCOMfile.cpp)
  void MainLoop();
  // Notes the identifier of the level-0 record at the current line; logs one that an
  // earlier record of the same kind used.
  void NoteRecordIdentifier();
  // Counts the links of this read's persons and families that name no record of the file,
  // one log line for all of them. A read into an empty tree only: true when it looked at the
  // persons, with `anyAssociation` telling whether one of them has an association.
  bool LogMissingLinkTargets(const TLoadStart& start, bool& anyAssociation);
  // Names the further names of ALIA links after the persons they point to, and logs the
  // links to persons that become text (ALIA names, ASSO notes). `associations` tells whether
  // a person of this read has one, when known.
  void ResolveAliasesAndLogAssociations(const TLoadStart& start, std::optional<bool> associations);
  void ReadHeader();
  void ReadSchema();
  void ReadSubmitter();
  // Links the notes that submitters name by identifier (submitters keep no load record).
  void LinkSubmitterNotes();
  // Whether this program wrote the file (its header's producer is ours).
  bool OwnFile() const;
  void ReadChildStatus();
  void ProducerChanged();

  // ---- Notes, citations, media, addresses, change (GEDCOMfile_Structures.cpp)
  // `noteIds` is the owner's list of note identifiers for a pointer (null: none kept).
  TNote* ReadNote(TRecordWithNotes* owner, TIdentifierList* noteIds);
  std::unique_ptr<TSourceCit> ReadCitation();
  // The identifier to link (empty for a line that names no medium).
  AnsiString ReadMedia();
  std::unique_ptr<TAddress> ReadAddress();
  double ReadChange();
  // Reads a CHAN or CREA line's block into the record.
  void ReadChangeInto(TRecord& record, bool creation);

  // ---- Events (GEDCOMfile_Event.cpp)
  std::unique_ptr<TEvent> ReadEvent(TRecordWithGUID& owner, bool ownerIsFamily);
  std::unique_ptr<TSourceCit> MakeChurchBookCitation(AnsiView title, AnsiView page);

  // ---- Individuals and families (GEDCOMfile_Individual.cpp, GEDCOMfile_Family.cpp)
  void ReadIndividual();
  void ApplyNoteMarkers(TIndividual& individual, TNote*& note);
  void ReadTitleBlock(TIndividual& individual);
  void ReadFamily();
  // An AFN, RFN or REFN line (with its TYPE) of a person or family.
  void ReadRefNumber(TRecordWithGUID& record, TImportLogText unknownMessage);

  // ---- Sources, repositories, places, tasks (GEDCOMfile_Records.cpp)
  void ReadSource();
  void ReadRepository();
  void ReadPlace();
  void ReadTask(TIndividual* individual);

  // ---- Inline sources by abbreviation
  void SetSourceAbbreviation(TSource& source, AnsiView abbreviation);
  TSource* FindSourceByAbbreviation(AnsiView abbreviation) const;
  // Sources of this read by their identifier (the church-book rule looks them up).
  void RegisterSourceIdentifier(AnsiView identifier, TSource& source);
  TSource* FindSourceByIdentifier(AnsiView identifier) const;

  TFamTree& tree;
  TGedcomReadOptions options;
  TProducerDialect dialect;
  TSource* mergeSource = nullptr;
  std::map<AnsiString, AnsiString> schemaIndividualTags;  // upper-cased tag -> label
  std::map<AnsiString, AnsiString> schemaFamilyTags;
  std::array<AnsiString, 10> childStatusNames;
  int inlineObjectCounter = 1;
  int inlineSourceCounter = 1;

 private:
  void Finish(bool readError);

  std::unique_ptr<TGedcomLineInput> input_;
  int keepUnknownAnswer_ = 0;  // 0 not asked, 1 keep as notes, 2 do not
  std::uint64_t linesSkipped_ = 0;
  std::uint64_t longValueLogged_ = 0;  // the line of the last value logged as too long
  // Families whose refused child link was logged with its line while reading.
  std::set<AnsiString> refusedChildLinksLogged_;
  std::unordered_map<AnsiString, TSource*> sourcesByAbbreviation_;
  std::unordered_map<AnsiString, TSource*> sourcesById_;
  std::vector<std::pair<TSubmitter*, AnsiString>> submitterNoteLinks_;
  AnsiString fileHeaderSubmitterId_;  // the first SUBM line of this file's header
  // The identifiers of the level-0 records read, by tag code, with the line of the last one.
  TRecordLineIndex recordLines_;
  std::uint64_t recordsRead_ = 0;  // level-0 records other than headers
  bool charLineRead_ = false;
  AnsiString recordTag_, recordIdentifier_;
  TIndividual* recordPerson_ = nullptr;
  // ALIA lines that point to a person record: the further name made of each.
  struct TAliasLink {
    TIndividual* person;
    TName* name;
    AnsiString identifier;
    std::uint64_t line;
  };
  std::vector<TAliasLink> aliasLinks_;
};

// Small text helpers of the readers.
bool StartsWith(AnsiView text, AnsiView prefix);
bool EndsWith(AnsiView text, AnsiView suffix);
// A whole number, or the fallback when the text is none (after trimming).
int IntegerOr(AnsiView text, int fallback);
