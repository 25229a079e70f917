#pragma once
// The family tree and its records. The program keeps one current tree (FamTree, null when no
// file is open); records reach the tree only through it. The tree owns every record of its
// nine lists; everything else holds plain pointers. Records are made in the current tree by
// the New... functions and freed only by the tree's delete operations, which unlink the
// record everywhere before they free it.
#include "model/GEDCOMclasses_Base.h"
#include "model/GEDCOMclasses_Event.h"
#include "model/GEDCOMclasses_Individual.h"
#include "model/GEDCOMclasses_Source.h"
#include "model/IdentifierIndex.h"

#include <cstdint>
#include <memory>

// ---------------------------------------------------------------------------------------
// Submitters, tasks, places

class TSubmitter : public TRecordWithNotes {
 public:
  explicit TSubmitter(AnsiView identifier = {});
  ~TSubmitter() override;

  AnsiString name;
  TAddress address;
  AnsiString identifier;

  // Field paths (FieldPaths.h): "<NEWLINE>", NAME.
  AnsiString GetFieldText(AnsiView path) const;
};

class TTask : public TRecordWithNotes {
 public:
  TTask();
  ~TTask() override;

  AnsiString title;
  std::vector<AnsiString> text;
  bool automatic = false;
  std::int32_t priority = 1;
  std::int32_t progress = 0;
  double date = 0;  // day count since 30 December 1899; 0 none
  double expenses = 0;
  std::uint32_t checkNumber = 0;
  TRecordWithGUID* subject = nullptr;  // a TIndividual or a TFamily
  TRepository* repository = nullptr;
  std::unique_ptr<TXrefRecord> loadRecord;

  bool IsDone() const { return progress == 100; }

  // Load records (GEDCOMclasses_Xref.h).
  TTaskXREF* CreateXref();
  TTaskXREF* Xref() const;
  void ResolveXrefs();
  void FreeXref() { loadRecord.reset(); }

  // Field paths (FieldPaths.h). Both raise EFieldPathError for a bad index.
  AnsiString GetFieldText(AnsiView path) const;
  std::int32_t GetFieldCount(AnsiView path) const;

  // Chart representations (not owned; told when the task is freed).
  void AddRep(TRecordRep* rep) { reps_.AddRep(rep); }
  void RemoveRep(TRecordRep* rep) { reps_.RemoveRep(rep); }
  const std::vector<TRecordRep*>& Reps() const { return reps_.Reps(); }

 private:
  TRecordReps reps_;
};

// "No coordinate".
constexpr float NoCoordinate = -1000.0f;

class TLocation : public TRecordWithMMandNotesAndSources {
 public:
  TLocation();
  ~TLocation() override;

  AnsiString name;
  AnsiString postalCode;
  float latitude = NoCoordinate;
  float longitude = NoCoordinate;
  std::unique_ptr<TXrefRecord> loadRecord;
  bool written = false;
  bool exportMark = false;

  // No coordinates, no postal code and nothing of the base chain; the name does not count.
  bool IsEmpty() const override;

  // Load records (GEDCOMclasses_Xref.h).
  TLocationXREF* CreateXref(AnsiView identifier);
  TLocationXREF* Xref() const;
  void ResolveXrefs();
  void FreeXref() { loadRecord.reset(); }

  // Field paths (FieldPaths.h). Both raise EFieldPathError for a bad index.
  AnsiString GetFieldText(AnsiView path) const;
  std::int32_t GetFieldCount(AnsiView path) const;

  // Chart representations (not owned; told when the place is freed).
  void AddRep(TRecordRep* rep) { reps_.AddRep(rep); }
  void RemoveRep(TRecordRep* rep) { reps_.RemoveRep(rep); }
  const std::vector<TRecordRep*>& Reps() const { return reps_.Reps(); }

 private:
  TRecordReps reps_;
};

// Degrees as D° M' S" (the degree sign is 0xB0); empty for -1000. Callers pass the absolute
// value and add the hemisphere.
AnsiString FormatCoordinate(float degrees);
// D° M' S" or a decimal number in the user's number format; five decimals; -1000 when
// empty or unreadable. A leading "-" makes the value negative, also with 0 degrees.
double ParseCoordinate(AnsiView text);

// ---------------------------------------------------------------------------------------
// The tree's lists

// A list of the tree that keeps an index by GEDCOM identifier while a file loads.
template <class T>
class TIndexedList : public TOwnList<T> {
 public:
  // Makes the index from the identifiers of the records (a later equal key replaces an
  // earlier one).
  void BuildIndex();
  void DropIndex() { index_.reset(); }
  bool HasIndex() const { return index_ != nullptr; }
  // The record of exactly that identifier by the index; null without index or match.
  T* FindByID(AnsiView identifier) const { return index_ ? index_->template FindObject<T>(identifier) : nullptr; }
  // Makes the identifier name the record in the index (nothing without index or identifier).
  void AddToIndex(AnsiView identifier, T* record) {
    if (index_) index_->Add(identifier, record);
  }

 protected:
  std::unique_ptr<TIdentifierIndex> index_;
};

class TIndividuals : public TIndexedList<TIndividual> {
 public:
  // The first individual whose GUIDs hold the block.
  TIndividual* FindByUID(const TGUIDBlock& block) const;
  // The number of individuals whose export mark is set.
  int GetMarkedCount() const;
};
class TFamilies : public TIndexedList<TFamily> {};
class TNotes : public TIndexedList<TNote> {};
class TMultimedias : public TIndexedList<TMultimedia> {};
class TSources : public TIndexedList<TSource> {
 public:
  // Without an index, a linear search over the sources that have a load record.
  TSource* FindByID(AnsiView identifier) const;
};
class TRepositories : public TIndexedList<TRepository> {};
class TTasks : public TOwnList<TTask> {};
class TLocations : public TOwnList<TLocation> {
 public:
  TLocation* FindByName(AnsiView name) const;
  TLocation* FindByID(AnsiView identifier) const;
  // FindByName, else a new place of that name in the current tree.
  TLocation* FindOrAdd(AnsiView name);
};
class TSubmitters : public TOwnList<TSubmitter> {
 public:
  TSubmitter* FindByID(AnsiView identifier) const;
};

// ---------------------------------------------------------------------------------------
// The tree

class TFamTree {
 public:
  TFamTree();
  // Frees every record. The tree is current while it is freed.
  ~TFamTree();
  TFamTree(const TFamTree&) = delete;
  TFamTree& operator=(const TFamTree&) = delete;

  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  // Set by the GEDCOM reader while a file loads.
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }
  bool TearingDown() const { return tearingDown_; }

  TSubmitters submitters;
  TIndividuals individuals;
  TFamilies families;
  TSources sources;
  TRepositories repositories;
  TNotes notes;
  TMultimedias media;
  TTasks tasks;
  TLocations places;

  TSubmitter* headerSubmitter = nullptr;
  AnsiString headerSubmitterId;
  AnsiString secondHeaderSubmitterId;
  AnsiString sourceSystem;
  AnsiString corporation;
  std::unique_ptr<TAddress> headerAddress;

  // Appends a task made by its creator (tasks do not join the tree by themselves).
  TTask* AddTask(std::unique_ptr<TTask> task);

  // The delete operations: each unlinks the record from every record of the tree, then
  // frees it.
  // Families of the person left without partners are freed; witness records and the
  // person's mirror events, tasks about the person and its child entries go.
  void DeleteIndividual(TIndividual* individual);
  // The family leaves its partners and children; its events and tasks about it go.
  void DeleteFamily(TFamily* family);
  // A source that citations still cite is not freed: the caller removes or re-points those
  // citations first. Answers whether it was freed (asserts in debug builds).
  bool DeleteSource(TSource* source);
  // Sources and tasks that refer to it lose the reference.
  void DeleteRepository(TRepository* repository);
  // Every link to the note goes first.
  void DeleteNote(TNote* note);
  // Every link to the medium goes first (also from citations of names), then it is freed.
  void RemoveMediumEverywhere(TMultimedia* medium);
  void DeleteSubmitter(TSubmitter* submitter);
  void DeleteTask(TTask* task);
  void DeleteLocation(TLocation* place);

  // Counts the citations in the tree that cite the source.
  int CountCitationsOf(const TSource* source);
  // Calls visit(TSourceCits&) for every citation list of the tree: records, events, further
  // names and the main names.
  void ForEachCitationList(const std::function<void(TSourceCits&)>& visit);
  // Calls visit(TRecordWithNotes*) for every record of the tree that can link notes, events
  // and citations included.
  void ForEachRecordWithNotes(const std::function<void(TRecordWithNotes*)>& visit);

 private:
  void DeleteTasksAbout(const TRecordWithGUID* subject);

  bool modified_ = false;
  bool loading_ = false;
  bool tearingDown_ = false;
};

// The current family tree; null when none is open.
extern TFamTree* FamTree;

// Marks the current tree modified (nothing when there is none).
void MarkTreeModified();

// Makes `tree` the current tree for the guard's lifetime (tests, loading into a new tree).
class TCurrentTreeScope {
 public:
  explicit TCurrentTreeScope(TFamTree* tree) : previous_(FamTree) { FamTree = tree; }
  ~TCurrentTreeScope() { FamTree = previous_; }
  TCurrentTreeScope(const TCurrentTreeScope&) = delete;
  TCurrentTreeScope& operator=(const TCurrentTreeScope&) = delete;

 private:
  TFamTree* previous_;
};

// Records made in the current tree (which owns them). Each raises std::logic_error when no
// tree is current; a record made without a tree is constructed directly and owned by its
// maker.
TIndividual* NewIndividual();
TFamily* NewFamily();
TSource* NewSource();
TRepository* NewRepository();
TNote* NewNote(AnsiView identifier = {});
TMultimedia* NewMultimedia(AnsiView identifier = {});
// A medium of that file name with identifier "@TEMPORARY@" and the format of its extension.
TMultimedia* NewTemporaryMedium(AnsiView fileName);
TSubmitter* NewSubmitter(AnsiView identifier = {});
TLocation* NewLocation(AnsiView name = {});
// Tasks are made by their creator and appended with TFamTree::AddTask.
std::unique_ptr<TTask> NewTask();
