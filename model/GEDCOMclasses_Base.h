#pragma once
// The record base chain of the family tree and the small records that every kind links:
// notes, media, addresses. Record classes of their own kinds are declared in the other
// GEDCOMclasses_*.h headers; GEDCOMclasses.h includes them all.
#include "model/AnsiString.h"
#include "model/GEDCOMclasses_Lists.h"
#include "model/GEDCOMclasses_Reps.h"
#include "model/StringHashTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFamTree;
class TRecord;
class TRecordWithNotes;
class TRecordWithMMandNotes;
class TRecordWithMMandNotesAndSources;
class TRecordWithGUID;
class TIndividual;
class TFamily;
class TEvent;
class TSource;
class TSourceCit;
class TRepository;
class TNote;
class TMultimedia;
class TSubmitter;
class TTask;
class TLocation;
class TName;

// Load records of the record kinds (GEDCOMclasses_Xref.h).
class TIndividualXREF;
class TFamilyXREF;
class TEventXREF;
class TSourceXREF;
class TSourceCitXREF;
class TRepositoryXREF;
class TTaskXREF;
class TLocationXREF;

// The base of the load records that the GEDCOM reader hangs on records while a file loads:
// the identifiers read, resolved at the end of the load. The record owns its load record.
class TXrefRecord {
 public:
  virtual ~TXrefRecord() = default;
  // The record's own GEDCOM identifier as read (the key of the load-time index).
  AnsiString identifier;
  // The record's position in its tree list, stored at the end of a load so that sorting
  // need not search for it; -1 when not known.
  std::int32_t listPosition = -1;
};

// Measures the width of a text in the font of the control being filled (pixels).
using TTextWidth = std::function<int(AnsiView text)>;

// The largest head of `text` that fits `maxWidth`, as the program cuts texts for lists: the
// text with its suffix when that fits; else the text is shortened character by character,
// followed by " ...", until it fits or nothing is left. Without a measure the text and suffix
// are returned whole.
AnsiString FitTextToWidth(AnsiView text, AnsiView suffix, const TTextWidth* measure, int maxWidth);

// One item of a list control: its text and the reference object it stands for.
template <class Ref>
struct TListItem {
  AnsiString text;
  Ref ref;
};

struct TRecordNoteRef {
  TRecordWithNotes* record = nullptr;
  TNote* note = nullptr;
};
struct TKorpMediaRef {
  TRecordWithMMandNotes* record = nullptr;
  TMultimedia* medium = nullptr;
};
struct TRecordSourceCitRef {
  TRecord* record = nullptr;
  TSourceCit* citation = nullptr;
};

// Change information of a record. Stamps are day counts since 30 December 1899 with the time
// as fraction, kept in double so that a CHAN time read from a file is written back unchanged.
struct TVersioning {
  double created = 0;
  double changed = 0;
  AnsiString rin;
};

// A reference number: written as AFN or RFN for those types, else as REFN with its TYPE.
struct TRefNumber {
  AnsiString value;
  AnsiString type;
};

// GUID block: the 16 bytes of a GUID, then two bytes (0 for a new GUID).
using TGUIDBlock = std::array<std::uint8_t, 18>;

// Fills `buffer` (maxBytes long) from pairs of hexadecimal digits, high digit first; any other
// character counts as 0, an odd last digit is dropped, bytes without a pair stay 0.
void HexToBytes(AnsiView hex, std::uint8_t* buffer, int maxBytes);
AnsiString BytesToHex(const std::uint8_t* bytes, int count);
// The same digits appended to `text`.
void AppendBytesHex(const std::uint8_t* bytes, int count, AnsiString& text);
// 16 random bytes of a new GUID.
std::array<std::uint8_t, 16> NewRandomGUIDBytes();

class TRecord {
 public:
  // Creating a record marks the current tree modified.
  TRecord();
  // Freeing a record marks the current tree modified.
  virtual ~TRecord();
  TRecord(const TRecord&) = delete;
  TRecord& operator=(const TRecord&) = delete;

  // True when the record holds nothing of the base chain (extended by each level).
  virtual bool IsEmpty() const;

  void SetCreated(double stamp);
  void SetChanged(double stamp);
  // 0 without change information.
  double Created() const { return Versioning() ? rare_->versioning.created : 0; }
  double Changed() const { return Versioning() ? rare_->versioning.changed : 0; }
  const TVersioning* Versioning() const { return rare_ && rare_->hasVersioning ? &rare_->versioning : nullptr; }
  AnsiString GetRIN() const { return Versioning() ? rare_->versioning.rin : AnsiString(); }
  void SetRIN(AnsiView rin);

  int RefNumberCount() const { return rare_ ? static_cast<int>(rare_->refNumbers.size()) : 0; }
  const TRefNumber& GetRefNumberItem(int index) const;
  void AddRefNumber(AnsiView value, AnsiView type);
  void ClearRefNumbers() {
    if (rare_) rare_->refNumbers.clear();
  }

 protected:
  // The chart reps of a kind that keeps them with the rare parts (events): null before the
  // first rep registers.
  TRecordReps* RareReps() const { return rare_ ? &rare_->reps : nullptr; }
  TRecordReps& NeedRareReps() { return NeedRareParts().reps; }

 private:
  // What most records have none of, made on first use: change information, reference
  // numbers and (for events) chart reps.
  struct TRareParts {
    TVersioning versioning;
    bool hasVersioning = false;
    std::vector<TRefNumber> refNumbers;
    TRecordReps reps;
  };
  TRareParts& NeedRareParts() {
    if (!rare_) rare_ = std::make_unique<TRareParts>();
    return *rare_;
  }
  TVersioning& NeedVersioning() {
    NeedRareParts().hasVersioning = true;
    return rare_->versioning;
  }

  std::unique_ptr<TRareParts> rare_;
};

class TRecordWithNotes : public TRecord {
 public:
  TRecordWithNotes() = default;
  // Removes every note link (use counts drop); the notes stay in the tree.
  ~TRecordWithNotes() override;
  bool IsEmpty() const override;

  // Links a note once (use count +1); null or an already linked note changes nothing.
  void AddNote(TNote* note);
  // Removes every link to the note (use count -1 for each).
  void RemoveNote(TNote* note);
  int NoteCount() const { return notes_.Count(); }
  // Null at or past the count; a negative index raises EListIndexError.
  TNote* GetNote(int index) const { return notes_.GetItemOrNull(index); }
  bool HasNote(const TNote* note) const { return notes_.Contains(note); }
  // True when a linked note has the same lines as `note` (exact).
  bool HasNoteWithText(const TNote* note) const;
  const TRefList<TNote>& Notes() const { return notes_; }
  // Sorts the note links by text (they keep that order) and gives one item per note: the
  // trimmed prefix and a blank (nothing when it is empty), then the note's short text fitted
  // to boxWidth less the prefix width less 15.
  std::vector<TListItem<TRecordNoteRef>> FillNotesList(AnsiView prefix, int boxWidth,
                                                       const TTextWidth& measure);

 private:
  TRefList<TNote> notes_;
};

class TRecordWithMMandNotes : public TRecordWithNotes {
 public:
  TRecordWithMMandNotes() = default;
  // Removes every media link (use counts drop); the media stay.
  ~TRecordWithMMandNotes() override;
  bool IsEmpty() const override;

  void AddMedium(TMultimedia* medium);
  void RemoveMedium(TMultimedia* medium);
  int MediaCount() const { return media_.Count(); }
  TMultimedia* GetMedium(int index) const { return media_.GetItemOrNull(index); }
  bool HasMedium(const TMultimedia* medium) const { return media_.Contains(medium); }
  void ExchangeMedia(int i, int j) { media_.Exchange(i, j); }
  int PictureCount() const;
  // The index-th linked picture, counting pictures only; null when there are not that many.
  TMultimedia* GetPicture(int index) const;
  // True when a linked medium has the same format, title and file name.
  bool HasEqualMedium(const TMultimedia* medium) const;
  const TRefList<TMultimedia>& Media() const { return media_; }
  // One item per linked medium: trimmed prefix, a blank and the medium's title.
  std::vector<TListItem<TKorpMediaRef>> FillMediaList(AnsiView prefix);

 private:
  TRefList<TMultimedia> media_;
};

// The citations of a record or a name; they are owned by it.
class TSourceCits : public TOwnList<TSourceCit> {};

class TRecordWithMMandNotesAndSources : public TRecordWithMMandNotes {
 public:
  TRecordWithMMandNotesAndSources();
  ~TRecordWithMMandNotesAndSources() override;
  bool IsEmpty() const override;

  // Takes the citation over (the record owns it from now on) and marks the tree modified;
  // a citation already in the list is not added again. Answers the citation.
  TSourceCit* AddCitation(std::unique_ptr<TSourceCit> citation);
  // Removes every occurrence and frees the citation.
  void RemoveCitation(TSourceCit* citation);
  int CitationCount() const { return citations_.Count(); }
  TSourceCit* GetCitation(int index) const { return citations_.GetItemOrNull(index); }
  bool CitesSource(const TSource* source) const;
  bool CitesAnySource(const TRefList<TSource>& sources) const;
  TSourceCits& Citations() { return citations_; }
  const TSourceCits& Citations() const { return citations_; }
  // Sorts the citations by display text (they keep that order) and gives one item per
  // citation: the prefix (trimmed, with a blank, only when not empty) and the display text
  // fitted to boxWidth less the prefix width less 15.
  std::vector<TListItem<TRecordSourceCitRef>> FillCitationsList(AnsiView prefix, int boxWidth,
                                                                const TTextWidth& measure);

 private:
  TSourceCits citations_;
};

class TRecordWithGUID : public TRecordWithMMandNotesAndSources {
 public:
  bool IsEmpty() const override;

  // Appends a new GUID (16 random bytes and two zero bytes); answers its index.
  int NewGUID();
  int GetGUIDCount() const { return static_cast<int>(guids_.size()); }
  // A copy of the entry; all zero at or past the count.
  TGUIDBlock GetGUID(int index) const;
  // 36 upper-case hexadecimal digits in stored byte order; empty at or past the count.
  AnsiString GetGUIDText(int index) const;
  // The first GUID's text; a record without GUID gets one first.
  AnsiString GetFirstGUIDText();
  // Converts the text with HexToBytes and appends the block unless it exists; "" does nothing.
  // A text that is not 32 or 36 hexadecimal digits (another program's identifier, such as a
  // GUID with dashes) is kept as written among the UID texts instead.
  void AddGUIDText(AnsiView text);
  bool HasGUID(const TGUIDBlock& block) const;
  // The _UID texts kept as written, in the order read.
  const std::vector<AnsiString>& UidTexts() const;

 private:
  std::vector<TGUIDBlock> guids_;
  std::unique_ptr<std::vector<AnsiString>> uidTexts_;  // most records have none
};

// ---------------------------------------------------------------------------------------
// Notes

class TNote : public TRecord {
 public:
  explicit TNote(AnsiView identifier = {});
  ~TNote() override;

  std::vector<AnsiString> text;
  std::uint8_t restriction = 0;
  bool exportMark = false;
  AnsiString identifier;

  std::int32_t UseCount() const { return useCount_; }
  // The first line, with " ..." when more lines follow, fitted to maxWidth when a measure is
  // given. Empty for a note without lines.
  AnsiString GetShortText(const TTextWidth* measure, int maxWidth) const;
  // The lines joined by ",": the key of SortNotesByText.
  AnsiString JoinedText() const;

  // Field paths (FieldPaths.h): "<NEWLINE>" and TEXT.
  AnsiString GetFieldText(AnsiView path) const;

 private:
  friend class TRecordWithNotes;
  std::int32_t useCount_ = 0;
};

// Sorts by the comma-joined text of the lines (the locale's case-sensitive comparison).
void SortNotesByText(TRefList<TNote>& notes);

// ---------------------------------------------------------------------------------------
// Media

// A picture made by the media windows (a thumbnail); the model only keeps and frees it.
class TMediumPicture {
 public:
  virtual ~TMediumPicture() = default;
};

class TKorpMedium {
 public:
  TKorpMedium() = default;
  virtual ~TKorpMedium() = default;
  TKorpMedium(const TKorpMedium&) = delete;
  TKorpMedium& operator=(const TKorpMedium&) = delete;

  AnsiString format;    // upper case without dot: "JPEG", "URL", ...
  AnsiString fileName;  // the file, or the address for "URL"
  AnsiString title;
};

// The identifier of media made from a file name on the fly.
inline constexpr const char* TemporaryMediumIdentifier = "@TEMPORARY@";

class TMultimedia : public TKorpMedium {
 public:
  // Creating and freeing a medium marks the current tree modified.
  explicit TMultimedia(AnsiView identifier = {});
  ~TMultimedia() override;

  AnsiString identifier;
  // The file name that an export writes in place of the stored path (set by the portable
  // copy; empty otherwise).
  AnsiString exportFileName;
  std::unique_ptr<TMediumPicture> thumbnail;
  double created = 0;
  double changed = 0;
  std::vector<std::uint8_t> dataBlock;
  bool exportMark = false;

  std::int32_t UseCount() const { return useCount_; }
  // True for the 26 picture formats (exact, case-sensitive).
  bool IsPicture() const;

  // Field paths: "<NEWLINE>" gives itself; every other path "@" + file name + "@", the chart
  // engine's picture reference.
  AnsiString GetFieldText(AnsiView path) const;

 private:
  friend class TRecordWithMMandNotes;
  std::int32_t useCount_ = 0;
};

// The GEDCOM format of a file name's extension: upper-cased, without the dot, JPG as JPEG,
// TIF as TIFF, WMF as EMF; empty without extension.
AnsiString MediumFormatFromFileName(AnsiView fileName);

// ---------------------------------------------------------------------------------------
// Addresses

class TAddress {
 public:
  std::vector<AnsiString> lines;   // ADDR with its CONT lines
  std::vector<AnsiString> phones;  // one PHON each
  AnsiString fax;
  AnsiString email;
  AnsiString web;

  // Deletes the empty lines of both lists first (a line of blanks is not empty), then answers
  // whether nothing is left.
  bool IsEmpty();
};
