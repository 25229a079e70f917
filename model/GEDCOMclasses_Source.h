#pragma once
// Sources with their recorded events and call numbers, citations of sources, repositories.
#include "model/GEDCOMclasses_Base.h"
#include "model/GEDCOMclasses_Date.h"

#include <cstdint>
#include <memory>
#include <vector>

// One kind of event that a source records, with its period and place (DATA EVEN).
struct TSourceEvent {
  std::uint8_t kind = 0;
  TDate period;
  AnsiString place;

  // Field paths (FieldPaths.h): quoted literal, "<NEWLINE>", EVENT, TIMERANGE, LOCATION.
  AnsiString GetFieldText(AnsiView path) const;
};

class TSourceEvents : public TOwnList<TSourceEvent> {
 public:
  // Equal kinds by the year of their period; different kinds by their names (ordinal), the
  // kind number breaking a tie of equal names.
  void Sort();
};

// Media types of call numbers; language text 9300 + type.
constexpr int CallNumberMediaCount = 14;
constexpr int CallNumberMediaTextBase = 9300;
// The GEDCOM MEDI value of a media type ("" for 0 and out of range).
const char* CallNumberMediaTag(int type);
// The media type of a MEDI value (exact), 0 when unknown.
int CallNumberMediaFromTag(AnsiView tag);

struct TSourceCallNumber {
  AnsiString callNumber;
  std::uint8_t mediaType = 0;

  // Field paths (FieldPaths.h): "<NEWLINE>", NUMBER, MEDIATYPE.
  AnsiString GetFieldText(AnsiView path) const;
};

class TSourceCallNumbers : public TOwnList<TSourceCallNumber> {};

class TSource : public TRecordWithMMandNotes {
 public:
  TSource();
  ~TSource() override;

  TSourceEvents recordedEvents;
  AnsiString agency;
  std::vector<AnsiString> author;
  std::vector<AnsiString> title;
  AnsiString abbreviation;
  std::vector<AnsiString> publication;
  std::vector<AnsiString> text;
  TRepository* repository = nullptr;
  TSourceCallNumbers callNumbers;
  std::unique_ptr<TXrefRecord> loadRecord;
  bool exportMark = false;

  // The abbreviation; else the first title line when it is not empty; else the media type
  // and number of the first call number; else "no title". Never empty.
  AnsiString GetDisplayTitle() const;

  // Load records (GEDCOMclasses_Xref.h).
  TSourceXREF* CreateXref(AnsiView identifier);
  TSourceXREF* Xref() const;
  void ResolveXrefs();
  void FreeXref() { loadRecord.reset(); }

  // Field paths (FieldPaths.h). Both raise EFieldPathError for a bad index.
  AnsiString GetFieldText(AnsiView path) const;
  std::int32_t GetFieldCount(AnsiView path) const;

  // Chart representations (not owned; told when the source is freed).
  void AddRep(TRecordRep* rep) { reps_.AddRep(rep); }
  void RemoveRep(TRecordRep* rep) { reps_.RemoveRep(rep); }
  const std::vector<TRecordRep*>& Reps() const { return reps_.Reps(); }

 private:
  TRecordReps reps_;
};

// Role codes of a citation's person in the recorded event.
enum TCitationRole : std::uint8_t {
  RoleText = 0,
  RoleChild = 1,
  RoleHusband = 2,
  RoleWife = 3,
  RoleMother = 4,
  RoleFather = 5,
  RoleSpouse = 6,
};

// The quality of a citation without a QUAY line.
constexpr std::int32_t NoQuality = -1;

class TSourceCit : public TRecordWithMMandNotes {
 public:
  TSourceCit();
  ~TSourceCit() override;

  TSource* source = nullptr;
  AnsiString page;
  std::vector<AnsiString> text;
  std::int32_t quality = NoQuality;  // QUAY as read (0 is "unreliable")
  std::uint8_t recordedEvent = 0;
  TDate recordedDate;
  std::uint8_t roleCode = RoleText;
  AnsiString roleText;
  std::unique_ptr<TXrefRecord> loadRecord;

  void SetSource(TSource* newSource) {
    if (source != newSource) source = newSource;
  }
  // A new citation with the same source, page, text, quality, recorded event, recorded date
  // (copied field by field), role code and role text; no note or media links.
  std::unique_ptr<TSourceCit> Clone() const;
  // The source's title and the page, else the first text line; fitted to maxWidth with
  // " ..." when a measure is given.
  AnsiString GetDisplayText(const TTextWidth* measure, int maxWidth) const;
  // True when every field that RemoveDuplicateCitations compares is equal.
  bool SameContent(const TSourceCit& other) const;

  // Load records (GEDCOMclasses_Xref.h). ResolveXrefs finds the cited source (a source is
  // made for an identifier that names none) and frees the load record.
  TSourceCitXREF* CreateXref();
  TSourceCitXREF* Xref() const;
  void ResolveXrefs(TRecord* owner);

  // Field paths (FieldPaths.h). Both raise EFieldPathError for a bad index.
  AnsiString GetFieldText(AnsiView path) const;
  std::int32_t GetFieldCount(AnsiView path) const;
};

// Ascending by display text without width limit (the locale's case-sensitive comparison).
void SortCitationsByText(TSourceCits& citations);
// Frees every later citation equal to an earlier one; the first of equal ones stays.
void RemoveDuplicateCitations(TSourceCits& citations);

class TRepository : public TRecordWithNotes {
 public:
  TRepository();
  ~TRepository() override;

  AnsiString name;
  std::unique_ptr<TAddress> address;
  std::unique_ptr<TXrefRecord> loadRecord;
  bool exportMark = false;

  // Load records (GEDCOMclasses_Xref.h).
  TRepositoryXREF* CreateXref(AnsiView identifier);
  TRepositoryXREF* Xref() const;
  void ResolveXrefs();
  void FreeXref() { loadRecord.reset(); }

  // Field paths (FieldPaths.h): "<NEWLINE>", NAME, ADDRESS, NOTES[n].R.
  AnsiString GetFieldText(AnsiView path) const;
};
