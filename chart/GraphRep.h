#pragma once
// Chart representations ("reps"): every box of a chart stands for one record (a person, a
// family, an event, a source, a place, a task) or for a page part. A rep knows where it lies
// (page and rectangle in mm), which content kind of the layout draws it, the list of its
// output that holds it, the output and, once built, its text runs. Its main service is to
// answer field paths: the chart fields first (numberings, the reps of relatives in the same
// chart), every other path through its record.
//
// Reps register with their records, which tell them when they are freed: from then on the
// rep has no record and answers every path with empty text and count 0.
#include "model/AnsiString.h"
#include "model/GEDCOMclasses.h"

#include <cstdint>
#include <memory>
#include <vector>

class TRenderContents;
class TRenderList;
class TRep;
class TIndiRep;
class TFamRep;

// A list of reps of an output (a generation row of a tree, the rep list of a list chart). The
// output owns the reps; a rep only compares lists by identity.
using TRepList = std::vector<TRep*>;

// What a rep asks of the chart output it belongs to.
class IRepOutput {
 public:
  // The number of book pages before the output's first page when the output is a section of
  // a book; 0 otherwise. PAGE_NO adds it to the rep's page.
  virtual int BookPageOffset() const = 0;

 protected:
  IRepOutput() = default;
  ~IRepOutput() = default;
  IRepOutput(const IRepOutput&) = default;
  IRepOutput& operator=(const IRepOutput&) = default;
};

class TRep : public TRecordRep {
 public:
  TRep(TRenderContents* contents, IRepOutput* output, TRepList* ownerList, std::int32_t number);
  virtual ~TRep();
  TRep(const TRep&) = delete;
  TRep& operator=(const TRep&) = delete;

  // The text and the number of values of a field path. Both may raise EFieldPathError (a bad
  // index); callers go through RepFieldText and RepFieldCount, which never raise.
  virtual AnsiString GetFieldText(AnsiView path) = 0;
  virtual std::int32_t GetFieldCount(AnsiView path) = 0;
  // On that page and left <= x <= left + width and top <= y < top + height: the bottom edge
  // does not belong to the box, the right edge does.
  virtual bool HitTest(std::int32_t page, double x, double y) const;
  // On that page and the box wholly inside the rectangle, edges included.
  bool LiesInRect(std::int32_t page, double left, double top, double width, double height) const;
  // On that page and the box and the rectangle overlap or touch.
  bool OverlapsRect(std::int32_t page, double left, double top, double width, double height) const;
  // Frees the runs and forgets the rectangle; the page stays.
  void ClearLayout();

  // The person for the choice of fonts and frames by sex; none for every other rep.
  virtual TIndividual* PersonForSex() const { return nullptr; }
  void RecordDeleted() override {}

  TRenderList* RenderList() const { return renderList_.get(); }
  void SetRenderList(std::unique_ptr<TRenderList> list);
  std::unique_ptr<TRenderList> TakeRenderList();

  std::int32_t page = -1;
  // Where a list kind's Build puts the box, relative to the page body: left 0 is the body's
  // left edge, a width of 0 or less reaches to its right edge. ClearLayout keeps them, so
  // every layout pass of a list reads them again.
  double buildLeft = 0.0;
  double buildWidth = 0.0;
  double left = -1.0;
  double top = -1.0;
  double width = -1.0;
  double height = -1.0;
  TRenderContents* contents;
  TRepList* ownerList;
  IRepOutput* output;
  std::int32_t number;

 private:
  std::unique_ptr<TRenderList> renderList_;
};

// The one guarded form of every field-path question of the chart engine: a bad index reads as
// empty text and count 0. A rep of none answers the same.
AnsiString RepFieldText(TRep* rep, AnsiView path);
std::int32_t RepFieldCount(TRep* rep, AnsiView path);

class TIndiRep : public TRep {
 public:
  // Registers with the individual when one is given.
  TIndiRep(TIndividual* individual, TRenderContents* contents, IRepOutput* output, TRepList* ownerList,
           std::int32_t number);
  ~TIndiRep() override;

  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView path) override;
  TIndividual* PersonForSex() const override { return individual_; }
  void RecordDeleted() override { individual_ = nullptr; }

  TIndividual* Individual() const { return individual_; }
  // The other reps of the same individual with the same owner list, in the individual's order.
  std::vector<TIndiRep*> SelfRefs() const;

  std::int32_t generation = 0;
  bool directLine = false;
  std::int64_t kekuleNumber = 0;
  AnsiString kekuleSuffix;
  AnsiString numbering;
  std::int32_t individualNumber = 0;
  std::unique_ptr<std::vector<TRep*>> connectorList;  // the connectors are the output's
  bool ancestorsDone = false;
  bool descendantsDone = false;
  TIndiRep* pointTo = nullptr;
  TFamRep* partnership = nullptr;
  TIndiRep* fatherRep = nullptr;
  TIndiRep* motherRep = nullptr;
  std::unique_ptr<TRepList> parentsList;
  std::unique_ptr<TRepList> otherFamiliesList;

 private:
  // KEKULE from the rep's own number alone.
  AnsiString OwnKekuleText() const;
  TIndividual* individual_;
};

class TFamRep : public TRep {
 public:
  // Registers with the family when one is given.
  TFamRep(TFamily* family, TIndiRep* husbandRep, TIndiRep* wifeRep, TRenderContents* contents, IRepOutput* output,
          TRepList* ownerList, std::int32_t number);
  ~TFamRep() override;

  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView path) override;
  void RecordDeleted() override { family_ = nullptr; }

  TFamily* Family() const { return family_; }

  std::int32_t familyNumber = 0;
  std::int32_t partnerNumber = 0;
  std::int32_t generation = 0;
  TIndiRep* husbandRep;
  TIndiRep* wifeRep;
  std::unique_ptr<TRepList> husbandParents;
  std::unique_ptr<TRepList> wifeParents;
  std::unique_ptr<TRepList> husbandPartnerships;
  std::unique_ptr<TRepList> wifePartnerships;
  std::unique_ptr<std::vector<TRep*>> connectorList;

 private:
  TFamily* family_;
};

class TEventRep : public TRep {
 public:
  // The owner is the person or family of the event; `indexedOutput` the output to which
  // INDEXREF points (the section a register list refers to), or none. Registers with the event.
  TEventRep(TRecordWithGUID* owner, TEvent* event, TRenderContents* contents, IRepOutput* output,
            TRepList* ownerList, const IRepOutput* indexedOutput);
  ~TEventRep() override;

  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView path) override;
  void RecordDeleted() override;

  TEvent* Event() const { return event_; }
  TIndividual* OwnerIndividual() const { return ownerIndividual_; }
  TFamily* OwnerFamily() const { return ownerFamily_; }
  const IRepOutput* IndexedOutput() const { return indexedOutput_; }

 private:
  std::vector<TRep*> IndexedReps() const;
  TIndividual* ownerIndividual_ = nullptr;
  TFamily* ownerFamily_ = nullptr;
  TEvent* event_;
  const IRepOutput* indexedOutput_;
};

class TSourceRep : public TRep {
 public:
  TSourceRep(TSource* source, TRenderContents* contents, IRepOutput* output, TRepList* ownerList,
             std::int32_t number);
  ~TSourceRep() override;
  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView path) override;
  void RecordDeleted() override { source_ = nullptr; }
  TSource* Source() const { return source_; }

 private:
  TSource* source_;
};

class TLocationRep : public TRep {
 public:
  // Keeps the name and finds the place of exactly that name in the current family tree.
  TLocationRep(AnsiView placeName, TRenderContents* contents, IRepOutput* output, TRepList* ownerList,
               std::int32_t number);
  // The same with the place already found (a list of many places looks them up by an index).
  TLocationRep(AnsiView placeName, TLocation* place, TRenderContents* contents, IRepOutput* output,
               TRepList* ownerList, std::int32_t number);
  ~TLocationRep() override;
  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView path) override;
  void RecordDeleted() override;
  const AnsiString& PlaceName() const { return placeName_; }
  TLocation* Place() const { return place_; }

 private:
  AnsiString placeName_;
  TLocation* place_;
  bool detached_ = false;
};

class TTaskRep : public TRep {
 public:
  TTaskRep(TTask* task, TRenderContents* contents, IRepOutput* output, TRepList* ownerList, std::int32_t number);
  ~TTaskRep() override;
  AnsiString GetFieldText(AnsiView path) override;
  std::int32_t GetFieldCount(AnsiView path) override;
  void RecordDeleted() override { task_ = nullptr; }
  TTask* Task() const { return task_; }

 private:
  TTask* task_;
};

// The reps of records are made through these (the records' CreateRep).
std::unique_ptr<TIndiRep> CreateRep(TIndividual* individual, TRenderContents* contents, IRepOutput* output,
                                    TRepList* ownerList, std::int32_t number);
std::unique_ptr<TEventRep> CreateRep(TEvent* event, TRecordWithGUID* owner, TRenderContents* contents,
                                     IRepOutput* output, TRepList* ownerList, const IRepOutput* indexedOutput);

// The first rep of the family whose owner list is that list (the family's GetRep with
// occurrence 1); none when there is none.
TFamRep* FamilyRepInList(const TFamily* family, const TRepList* ownerList);

// The Kekule number as KEKULE shows it: thousands separators of the current locale, padded on
// the left with blanks to 25 characters.
AnsiString FormatKekuleNumber(std::int64_t number);
// The descendant numberings of a dotted numbering ("1.2.11").
AnsiString DAbovilleNumber(AnsiView numbering);
AnsiString HenryClassicNumber(AnsiView numbering);
AnsiString HenryModernNumber(AnsiView numbering);
AnsiString HenryModifiedNumber(AnsiView numbering);
