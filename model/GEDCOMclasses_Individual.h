#pragma once
// Persons, their further names, families and the children of a family.
#include "model/GEDCOMclasses_Base.h"
#include "model/GEDCOMclasses_Event.h"

#include <cstdint>
#include <memory>
#include <vector>

enum TSex : std::uint8_t { SexFemale = 0, SexMale = 1, SexUnknown = 2 };

// Kinds of further names; language text 9210 + kind.
enum TNameKind : std::uint8_t { NameNickname = 0, NameAlias = 1, NameMarried = 2, NameVariation = 3 };

class TName {
 public:
  std::uint8_t kind = NameVariation;
  AnsiString firstNames;
  AnsiString lastName;
  TSourceCits citations;

  // The kind's word, a blank and the name ("last, first"); for a married name the last name.
  AnsiString GetDisplayText() const;
};

class TNames : public TOwnList<TName> {
 public:
  // The citations of the person's main name.
  TSourceCits mainNameCitations;
};

// The families of a person (as partner or as child); they belong to the tree.
using TFamilyRefs = TRefList<TFamily>;
// A list of persons that does not own them.
using TIndividualRefs = TRefList<TIndividual>;

// Call-name marks: in first names a part between two "_" is the call name.
AnsiString StripUnderlineMarks(AnsiView text);
// The text with an unpaired (last opening) mark turned into a blank.
void DropUnpairedUnderlineMark(AnsiString& text);
// Files of programs that join the words of a name with "_" ("Henry_IV the_Great"): every "_"
// with a letter on both sides becomes a blank. A mark before and after a whole first name
// ("Johann _Georg_ Friedrich") has a blank or an end beside it and stays a call-name mark.
void BlankInnerUnderscores(AnsiString& text);
// Every "_" a blank, then trimmed.
AnsiString BlankUnderlineMarks(AnsiView text);
// A marked text as plain text with one underline flag per character: each run from a mark to
// the next is underlined (an open run to the end).
struct TUnderlinedText {
  AnsiString text;
  std::vector<bool> underlined;
};
TUnderlinedText UnderlinedFromMarked(AnsiView marked);
// The inverse: a mark before every character where underlining starts or stops, and at the end
// when the last character is underlined.
AnsiString MarkedFromUnderlined(AnsiView text, const std::vector<bool>& underlined);

// Splits a GEDCOM name ("given /surname/ suffix") into first names and last name; each part is
// stored only when it differs; answers whether one was stored.
bool ParseGedcomNameParts(AnsiView gedcomName, AnsiString& firstNames, AnsiString& lastName);

class TIndividual : public TRecordWithGUID {
 public:
  TIndividual();
  // Frees what the person owns. Links from other records are undone by
  // TFamTree::DeleteIndividual before.
  ~TIndividual() override;

  // 0 female, 1 male, 2 unknown.
  std::uint8_t sex = SexUnknown;
  TEvents events;
  TFamilyRefs parentFamilies;  // the first is the primary one
  std::unique_ptr<TXrefRecord> loadRecord;
  bool exportMark = false;
  // A visited flag any walk over the persons may overwrite (the islands, the value index).
  bool islandMark = false;
  // Cache written by IsLiving and by the estimates of partners; 0 = none.
  std::int16_t estimatedBirthYear = 0;
  std::int32_t selectionNumber = -1;

  // "F", "M" or "-".
  virtual AnsiString SexLetter() const;

  // Names.
  const AnsiString& FirstNames() const { return firstNames_; }
  const AnsiString& LastName() const { return lastName_; }
  void SetLastName(AnsiView text);
  void SetFirstNames(AnsiView text);
  void AddLastName(AnsiView text);
  void AddFirstNames(AnsiView text);
  void RemoveFirstNames(AnsiView text);
  void RemoveLastName(AnsiView text);
  void SetGedcomName(AnsiView value);
  AnsiString GetListName() const;
  AnsiString GetListNameWithDates() const;
  AnsiString GetFullName() const;
  AnsiString GetShortFirstNames() const;
  AnsiString GetShortNameWithYears() const;

  // Further names.
  TName* AddMoreName(int kind, AnsiView gedcomName);
  void DeleteMoreName(TName* name);
  int GetMoreNameCount() const { return names_.Count(); }
  TName* GetMoreName(int index) const { return names_.GetItem(index); }
  void ExchangeMoreNames(int i, int j) { names_.Exchange(i, j); }
  int IndexOfMoreName(const TName* name) const { return names_.IndexOf(name); }
  TNames& Names() { return names_; }
  const TNames& Names() const { return names_; }

  // Name citations; name index -1 is the main name.
  int GetNameCitationCount(int nameIndex) const;
  TSourceCit* GetNameCitation(int nameIndex, int index) const;
  // Takes the citation over; with a name index past the further names it is freed and null
  // is answered.
  TSourceCit* AddNameCitation(int nameIndex, std::unique_ptr<TSourceCit> citation);
  // Takes every entry of it out without freeing it (the caller owns it then).
  std::unique_ptr<TSourceCit> RemoveNameCitation(int nameIndex, TSourceCit* citation);
  std::vector<TListItem<TRecordSourceCitRef>> FillNameCitationList(int nameIndex, AnsiView prefix,
                                                                   int boxWidth,
                                                                   const TTextWidth& measure);
  // Every citation list of the names: the main name's first, then each further name's.
  template <class Visit>
  void ForEachNameCitationList(Visit&& visit) {
    visit(names_.mainNameCitations);
    for (TName* name : names_) visit(name->citations);
  }

  // Sex.
  void SetGedcomSex(AnsiView value);
  void SetSexLetter(AnsiView text);

  // Attributes.
  void AddAttribute(int kind, AnsiView text);
  void RemoveAttribute(int kind, AnsiView text);

  // Families.
  int GetFamilyCount() const { return families_.Count(); }
  TFamily* GetFamily(int index) const { return families_.GetItem(index); }
  void AddFamily(TFamily* family) { families_.Add(family); }
  void RemoveFamily(TFamily* family) { families_.Remove(family); }
  const TFamilyRefs& Families() const { return families_; }
  TFamilyRefs& Families() { return families_; }
  void SortFamilies();
  TIndividual* GetSpouse(int index) const;
  TIndividual* GetFather() const;
  TIndividual* GetMother() const;
  int GetFatherRelation(int parentFamilyIndex) const;
  int GetMotherRelation(int parentFamilyIndex) const;
  void SetFatherRelation(int parentFamilyIndex, int code);
  void SetMotherRelation(int parentFamilyIndex, int code);
  int GetParentRelation(const TIndividual* parent) const;
  void RemoveFather(int parentFamilyIndex);
  void RemoveMother(int parentFamilyIndex);

  // Relations.
  bool HasAncestor(const TIndividual* other, int steps) const;
  bool IsSiblingOf(const TIndividual* other) const;
  void AddDistinctFrom(TIndividual* other);
  const TIndividualRefs& DistinctFrom() const { return distinctFrom_; }
  TIndividualRefs& DistinctFrom() { return distinctFrom_; }
  TIndividualRefs GetPaternalLine() const;
  int EstimateBirthYear(const TIndividual* asker);
  bool IsLiving();

  // Chart representations (not owned; told when the person is freed).
  void AddRep(TRecordRep* rep) { reps_.AddRep(rep); }
  void RemoveRep(TRecordRep* rep) { reps_.RemoveRep(rep); }
  const std::vector<TRecordRep*>& Reps() const { return reps_.Reps(); }

  void EditDone() {}

  // Load records (GEDCOMclasses_Xref.h). CreateXref replaces the load record by an empty one
  // holding the identifier; Xref is null without a load record of this kind.
  TIndividualXREF* CreateXref(AnsiView identifier);
  TIndividualXREF* Xref() const;
  // Resolves the load record and frees it; nothing without one.
  void ResolveXrefs();
  // After every family of the load is resolved: the person becomes a child of its parent
  // families and a partner of its own families where they do not list it.
  void CheckFamilyLinks();

  // Field paths (FieldPaths.h). Both raise EFieldPathError for a bad index.
  AnsiString GetFieldText(AnsiView path);
  std::int32_t GetFieldCount(AnsiView path);

 private:
  void RemoveParent(int parentFamilyIndex, bool father);
  void RemoveNamePart(AnsiView text, bool firstNamesPart);

  AnsiString firstNames_;
  AnsiString lastName_;
  TNames names_;
  TFamilyRefs families_;
  TIndividualRefs distinctFrom_;
  TRecordReps reps_;  // last: the reps are told first when the person is freed
};

// Relation codes of a child to a parent.
enum TChildRelation : std::uint8_t {
  RelationUnknown = 0,
  RelationNatural = 1,
  RelationAdopted = 2,
  RelationFoster = 3,
  RelationStep = 4,
  RelationUncertain = 5,
};

struct TChildRecord {
  TIndividual* child = nullptr;
  std::uint8_t motherRelation = 0;
  std::uint8_t fatherRelation = 0;
  std::uint16_t entryNumber = 0;
};

class TChildren {
 public:
  // Does nothing when the child has an entry; else appends one with the next entry number.
  void Add(TIndividual* child, int fatherRelation = 0, int motherRelation = 0);
  // Appends an entry with the next entry number for a child the caller knows has none (Add
  // without its search, for linking many children).
  void AddNew(TIndividual* child, int fatherRelation = 0, int motherRelation = 0);
  int IndexOf(const TIndividual* child) const;
  void Remove(const TIndividual* child);
  void Delete(int index);
  // Exchanges two entries; each place keeps its entry number.
  void Exchange(int i, int j);
  TIndividual* GetChild(int index) const { return Entry(index).child; }
  int GetFatherRelation(int index) const { return Entry(index).fatherRelation; }
  int GetMotherRelation(int index) const { return Entry(index).motherRelation; }
  void SetFatherRelation(int index, int code) { Entry(index).fatherRelation = static_cast<std::uint8_t>(code); }
  void SetMotherRelation(int index, int code) { Entry(index).motherRelation = static_cast<std::uint8_t>(code); }
  int GetEntryNumber(int index) const { return Entry(index).entryNumber; }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  void SortByBirth();
  const TChildRecord& Entry(int index) const;
  TChildRecord& Entry(int index);

 private:
  std::vector<TChildRecord> entries_;
  // The highest entry number of the entries, so that appending needs no search for it.
  std::uint16_t highest_ = 0;
};

// Family status; language text 8120 + status.
enum TFamilyStatus : std::uint8_t {
  StatusUnknown = 0,
  StatusMarried = 1,
  StatusNotMarried = 2,
  StatusDivorced = 3,
  StatusUncertain = 4,
};
// The STATUS_CODE of a status ("1", "4", "3", "5", "2").
const char* FamilyStatusCode(int status);
AnsiString FamilyStatusText(int status);

class TFamily : public TRecordWithGUID {
 public:
  TFamily();
  ~TFamily() override;

  TIndividual* husband = nullptr;
  TIndividual* wife = nullptr;
  std::uint8_t status = StatusUnknown;
  TChildren children;
  TEvents events;
  bool exportMark = false;
  std::unique_ptr<TXrefRecord> loadRecord;

  void OrderPartnersBySex();
  AnsiString GetCoupleName() const;
  AnsiString GetCoupleNameWithYears() const;

  // Chart representations (not owned; told when the family is freed).
  void AddRep(TRecordRep* rep) { reps_.AddRep(rep); }
  void RemoveRep(TRecordRep* rep) { reps_.RemoveRep(rep); }
  const std::vector<TRecordRep*>& Reps() const { return reps_.Reps(); }

  // Load records (GEDCOMclasses_Xref.h).
  TFamilyXREF* CreateXref(AnsiView identifier);
  TFamilyXREF* Xref() const;
  // Resolves the load record, which stays until FreeXref (the end of the load sorts the
  // families of each person by the position it keeps).
  void ResolveXrefs();
  void FreeXref() { loadRecord.reset(); }

  // Field paths (FieldPaths.h). Both raise EFieldPathError for a bad index.
  AnsiString GetFieldText(AnsiView path);
  std::int32_t GetFieldCount(AnsiView path);

 private:
  TRecordReps reps_;
};

// Sorts families by the date of their marriage (else divorce), then by their place in the
// tree's family list.
void SortFamiliesByDate(TFamilyRefs& families);
