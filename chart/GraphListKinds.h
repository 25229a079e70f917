#pragma once
// The kinds of list and page charts. Each builds the reps of its chart in reading order; the
// list base (GraphList.h) paginates and writes them.
//
//   TIndiList > TBirthdayList; TIndiList > TAncList > TTopOfLineList; TFamilyList;
//   TListOfEvents > TAddressList; TSourceList; TLocationList; TTasksList; TTableOfContents;
//   TUserDefinedPage; TIndiPages; TFamilyGroupSheets; TIndividualGroupList; TFamilyGroupList;
//   TAncPage (ancestors page by page); TDescOutline (the indented descendant outline).
//
// Every walk ends on any data: generation limits are used within 0..100, Kekule numbers are
// doubled only up to 2^62 - 1, a person already on the current line of descent is not walked
// again, and the descendant list stops at its cap (MaximumDescendantReps).
#include "chart/GraphList.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

// One bit per row of the event table.
using TEventTypeSet = std::bitset<56>;

// Records a kind keeps for its life without owning them; a freed record drops out.
template <class Record>
class TRecordLinks {
 public:
  TRecordLinks() = default;
  TRecordLinks(const TRecordLinks&) = delete;
  TRecordLinks& operator=(const TRecordLinks&) = delete;
  void Assign(const std::vector<Record*>& records) {
    links_.clear();
    for (Record* record : records) Add(record);
  }
  void Add(Record* record) {
    if (record) links_.push_back(std::make_unique<TLink>(record));
  }
  // The records still there, in order.
  std::vector<Record*> Get() const {
    std::vector<Record*> records;
    for (const auto& link : links_)
      if (link->record) records.push_back(link->record);
    return records;
  }

 private:
  struct TLink final : TRecordRep {
    explicit TLink(Record* record_) : record(record_) { record->AddRep(this); }
    TLink(const TLink&) = delete;
    TLink& operator=(const TLink&) = delete;
    ~TLink() {
      if (record) record->RemoveRep(this);
    }
    void RecordDeleted() override { record = nullptr; }
    Record* record;
  };
  std::vector<std::unique_ptr<TLink>> links_;
};

// The generation limits of a layout as the walks use them.
std::int32_t AncestorGenerationLimit(const TRenderSettings& layout);
std::int32_t DescendantGenerationLimit(const TRenderSettings& layout);
// limit.generations.perpage within 2..10.
std::int32_t GenerationsPerPage(const TRenderSettings& layout);
// Kekule number 2K (father) and 2K + 1 (mother) while K is at most 2^62 - 1; 0 beyond.
std::int64_t FatherKekule(std::int64_t kekule);
std::int64_t MotherKekule(std::int64_t kekule);
// "<text a> <name> <text b>", the name without underline marks, trimmed.
AnsiString NameCaption(std::int32_t before, const TIndividual* individual, std::int32_t after);
// The full name without underline marks and without blanks at its ends.
AnsiString PlainFullName(const TIndividual* individual);

class TIndiList : public TGraphList {
 public:
  explicit TIndiList(TIndividual* startIndividual);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
};

class TBirthdayList : public TIndiList {
 public:
  using TIndiList::TIndiList;
  AnsiString Caption(std::int32_t page) override;
};

class TFamilyList : public TGraphList {
 public:
  explicit TFamilyList(TIndividual* startIndividual);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
};

enum TAncListMode : std::uint8_t {
  AncListAncestors = 0,
  AncListDescendants = 1,
  AncListFathersLine = 5,
  AncListMothersLine = 6,
};

class TAncList : public TIndiList {
 public:
  TAncList(TIndividual* startIndividual, std::uint8_t mode);
  AnsiString Caption(std::int32_t page) override;
  std::uint8_t Mode() const { return mode_; }

  // The descendant list stops at this many reps. A looped file (a person his own ancestor
  // through many couples) doubles the lines of descent in every generation; at this cap such
  // a list costs about a second and less than a hundred megabytes, while real pedigree
  // collapse (a royal house over thirty generations lists some 80,000 lines) stays whole.
  static constexpr std::size_t MaximumDescendantReps = 100000;
  // The cap of this list (tests set a smaller one).
  std::size_t descendantCap = MaximumDescendantReps;
  // The count of entries after which the last build stopped at the cap; 0 when it listed all.
  std::size_t StoppedAfter() const { return stoppedAfter_; }

 protected:
  void DoBuild() override;
  std::uint8_t mode_;
  std::size_t stoppedAfter_ = 0;
};

// "The list stopped after N entries.": the line at the end of a list cut at its cap and the
// chart window's warning.
AnsiString StoppedListText(std::size_t entries);

class TTopOfLineList : public TAncList {
 public:
  explicit TTopOfLineList(TIndividual* startIndividual);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
};

class TListOfEvents : public TGraphList {
 public:
  // An empty list of individuals stands for every individual of the current tree.
  TListOfEvents(const std::vector<TIndividual*>& individuals, std::int32_t captionText,
                std::weak_ptr<TGraphOutput> referred, const TEventTypeSet& eventTypes);
  AnsiString Caption(std::int32_t page) override;
  const TEventTypeSet& EventTypes() const { return eventTypes_; }

 protected:
  void DoBuild() override;
  TRecordLinks<TIndividual> individuals_;
  std::int32_t captionText_;
  TEventTypeSet eventTypes_;
};

class TAddressList : public TListOfEvents {
 public:
  explicit TAddressList(const std::vector<TIndividual*>& individuals);
};

class TSourceList : public TGraphList {
 public:
  TSourceList();
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
};

class TLocationList : public TGraphList {
 public:
  explicit TLocationList(std::weak_ptr<TGraphOutput> referred);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
};

class TTasksList : public TGraphList {
 public:
  TTasksList();
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
};

class TTableOfContents : public TGraphList {
 public:
  TTableOfContents();
  AnsiString Caption(std::int32_t page) override;
  // The book's sections in order, given by the book before each build.
  std::vector<std::weak_ptr<TGraphOutput>> sections;

 protected:
  void DoBuild() override;
};

class TUserDefinedPage : public TGraphList {
 public:
  TUserDefinedPage();
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
};

class TIndiPages : public TGraphList {
 public:
  explicit TIndiPages(const std::vector<TIndividual*>& individuals);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
  TRecordLinks<TIndividual> individuals_;
};

class TFamilyGroupSheets : public TGraphList {
 public:
  explicit TFamilyGroupSheets(const std::vector<TIndividual*>& individuals);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
  TRecordLinks<TFamily> families_;
};

class TIndividualGroupList : public TGraphList {
 public:
  explicit TIndividualGroupList(const std::vector<TIndividual*>& individuals);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
  TRecordLinks<TIndividual> individuals_;
};

class TFamilyGroupList : public TGraphList {
 public:
  explicit TFamilyGroupList(const std::vector<TIndividual*>& individuals);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
  TRecordLinks<TFamily> families_;
};

// The ancestors of the start person as a series of pages of a fixed number of generations;
// every ancestor in the last generation of a page who has parents starts a later page.
class TAncPage : public TGraphList {
 public:
  explicit TAncPage(TIndividual* startIndividual);
  AnsiString Caption(std::int32_t page) override;
  // How many leading generations of a page share its first column.
  std::int32_t StackedGenerations() const { return stackedGenerations_; }

 protected:
  void DoBuild() override;
  void DoPreparePage(std::int32_t page) override;

 private:
  void LayOutPage(std::int32_t page);
  std::int32_t stackedGenerations_ = 0;
  std::int32_t highestPage_ = 0;
};

// The descendants of the start person as an indented outline with partners and partnership
// boxes.
class TDescOutline : public TGraphList {
 public:
  explicit TDescOutline(TIndividual* startIndividual);
  AnsiString Caption(std::int32_t page) override;

 protected:
  void DoBuild() override;
  void DoPreparePage(std::int32_t page) override;
};
