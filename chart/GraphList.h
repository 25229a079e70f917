#pragma once
// The list and page charts: one list of reps in reading order (sub-headers between groups),
// flowed over printed pages a page at a time as the chart window asks for them, with the
// header, footer and background of every page. The kinds (GraphListKinds.h) only build the
// list; pagination, drawing, hit tests and the text, RTF and HTML writers are common.
//
// A rep's buildLeft and buildWidth are relative to the page body (inside the page margins and
// the background frame's margins): left 0 is the body's left edge, a width of 0 or less reaches
// to its right edge. Pagination turns them into page positions at every pass.
//
// Sorted kinds put each rep into a trie under a composite key made from the layout's sort keys
// and walk it in order; a change in the value of a grouped key puts a sub-header before the
// rep.
#include "chart/GraphOutput.h"
#include "model/StringHashTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGraphList;

// The state of one sorted walk: the list, its rep list and its layout, and the running number
// of the reps appended. Made for one build and dropped after it.
struct TListWalk {
  TGraphList* list = nullptr;
  TRepList* reps = nullptr;
  TRenderSettings* layout = nullptr;
  std::int32_t runningNumber = 0;
};

// The composite sort key of a rep: one segment per sort key of the layout (each ending with
// the byte 0), then the index as ten digits. `dropped` is set when a key with null handling 2
// has an empty value.
AnsiString SortKeyOfRep(const TSortList& sortList, TRep* rep, std::int64_t index, bool& dropped);
// The same without the index: the segments alone. A key whose value is empty adds no segment
// under null handling 2 and 3 and under unknown ones, and a value under null handling 3 takes
// the place of its follower's.
AnsiString SortKeySegments(const TSortList& sortList, TRep* rep, bool& dropped);

// Appends the rep to the walk's list, with a sub-header before it for every grouped key whose
// value changed. The person form numbers person reps (INDI_NO); the family form numbers every
// rep it appends (FAM_NO for partnership reps).
enum class TWalkForm { Person, Family };
void AppendWithSubheaders(TListWalk& walk, TRep* rep, TWalkForm form);

// A sorted build: each rep is added under its composite key and the kind's number; a key that
// comes again replaces the rep added before, which is freed. Run walks the trie in order and
// appends every rep, the sorter owning none afterwards; reps not walked are freed with it.
class TListSorter {
 public:
  explicit TListSorter(TGraphList& list);
  ~TListSorter();
  TListSorter(const TListSorter&) = delete;
  TListSorter& operator=(const TListSorter&) = delete;

  // Computes the rep's key with that index and appends `suffix` (the kind's number); a dropped
  // rep is freed and false answered unless `keepDropped` (then it is added all the same).
  bool Add(std::unique_ptr<TRep> rep, std::int64_t index, AnsiView suffix, bool keepDropped = false);
  bool Add(std::unique_ptr<TRep> rep, std::int64_t index, std::int64_t number, bool keepDropped = false) {
    return Add(std::move(rep), index, std::to_string(number), keepDropped);
  }
  void Run(TWalkForm form);

 private:
  TGraphList& list_;
  TStringHashTable trie_;
  std::vector<std::unique_ptr<TRep>> owned_;  // in order of adding; null once replaced
};

// A sorted order of entries that have no reps yet: the key of each entry is made from a rep
// that stands in for it while the key is made (same keys and rules as TListSorter), and Take
// answers the entries in the order Run would append their reps. A kind with very many entries
// then holds only its keys while it sorts and makes its reps after the keys are freed. Every
// entry has its own index (0 or more, at most ten digits).
//
// Whole keys are stored as the sorter stores them. Grouped, an order stores only the key's
// segments, and the entries of equal segments in the order of their indices. That is the
// sorter's order as long as the segments of every key hold the byte 0 equally often (here once
// per sort key): they end with it, so the segments of one key are never the start of another
// key's, and two keys part within their segments or have the same segments. It saves the index
// and suffix of every key, most of a key's trie where the segments tell the entries apart.
class TListOrder {
 public:
  TListOrder(TGraphList& list, bool wholeKeys);
  ~TListOrder();
  TListOrder(const TListOrder&) = delete;
  TListOrder& operator=(const TListOrder&) = delete;

  // Adds the entry under the key of `standIn` with that index and `suffix`; a dropped key adds
  // nothing unless `keepDropped`. Answers false when a grouped order cannot hold the key (a key
  // without one segment per sort key, or no sort key at all): the caller then adds every entry
  // to an order of whole keys instead.
  bool Add(TRep& standIn, std::int64_t index, AnsiView suffix, std::size_t entry, bool keepDropped = false);
  // The entries in key order; the keys are freed and the order is empty afterwards.
  std::vector<std::size_t> Take();

 private:
  TGraphList& list_;
  bool wholeKeys_;
  std::unique_ptr<TStringHashTable> trie_;
  // Grouped: the trie holds the first entry of a group, each entry the next one of its group
  // (NoEntry at the end) and its index.
  static constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);
  std::vector<std::size_t> next_;
  std::vector<std::int64_t> index_;
};

class TGraphList : public TGraphOutput {
 public:
  TGraphList();
  ~TGraphList() override;

  const TRepList* ListReps() const override { return &reps_; }
  TRepList& Reps() { return reps_; }

  TRep* RepAt(std::int32_t page, double x, double y) override;
  TRepsInRect RepsIn(std::int32_t page, double left, double top, double width, double height) override;
  std::vector<TUsedContent> UsedContentsList() override;
  std::unique_ptr<TIndividualRefs> ShownIndividuals() override;

  // The person rep of the individual that stands first in this list; none when there is none.
  TIndiRep* FindIndiRep(const TIndividual* individual) const;
  bool ContainsIndividual(const TIndividual* individual) const;

  // The header, footer and background of a page; answers the header's and footer's heights.
  void AddPageReps(std::int32_t page, double& headerHeight, double& footerHeight);

  // Appends a rep that the list owns from now on; answers it.
  template <class RepClass>
  RepClass* Append(std::unique_ptr<RepClass> rep) {
    RepClass* raw = rep.release();
    reps_.push_back(raw);
    return raw;
  }
  template <class RepClass>
  RepClass* InsertAt(std::size_t index, std::unique_ptr<RepClass> rep) {
    RepClass* raw = rep.release();
    reps_.insert(reps_.begin() + static_cast<std::ptrdiff_t>(std::min(index, reps_.size())), raw);
    return raw;
  }
  // Takes the rep out of the list and frees it.
  void RemoveRep(TRep* rep);
  // Frees and removes every rep for which `remove` holds, keeping the order of the others.
  template <class Predicate>
  void RemoveRepsIf(Predicate remove) {
    TRepList kept;
    kept.reserve(reps_.size());
    for (TRep* rep : reps_) {
      if (remove(rep)) delete rep;
      else kept.push_back(rep);
    }
    reps_.swap(kept);
  }

  // The content kind of the layout (a TRenderSettings kind).
  TRenderContents* Kind(std::size_t kind) const;
  // A new sub-header of that kind (not yet in the list).
  std::unique_ptr<TSubHeaderRep> NewSubHeader(std::size_t kind, AnsiView title, AnsiView numberText,
                                              std::int32_t prefixText = 0);
  // The page body's width: printable width less the background frame's left and right margins.
  double BodyWidth() const;

  // Marks the list as not laid out (pages prepared 0, page count -1).
  void MarkNotLaidOut();

  // The deepest generation of the descendant outline.
  std::int32_t largestLevel = 0;

  // Where the incremental pagination stopped, beyond the output's pagination state: the page
  // being filled and whether a rep stands on it yet.
  struct TListPaginationState {
    std::int32_t page = 0;
    bool pageHasRep = false;
  };

 protected:
  void DoThrow() override;
  void DoThrowDisplayLists() override;
  void DoBuildDisplayLists() override;
  void DoPreparePage(std::int32_t page) override;
  void DoRender(RenderFlags flags, double zoom) override;
  void DoRenderTXT(std::ostream& out) override;
  void DoRenderRTF(std::ostream& out, const std::vector<AnsiString>& fontTable,
                   const std::vector<AnsiString>& colorTable) override;
  void DoRenderHTML(std::ostream& out) override;
  // The current page: its boxes and connectors in list order (GraphList_Export.cpp).
  void DoRenderPDF(TPrintPDF& pdf) override;

  // The common pagination (the outline and the ancestor pages call it or replace it).
  void PaginateList(std::int32_t page);
  // Frees the header, footer and background reps of every page.
  void RemovePageParts();

  TRepList reps_;
  TListPaginationState listState_;
};

// True for the header, footer and background reps of a page.
bool IsPagePartRep(const TRep* rep);
// A rep that pagination measures and places (records, sub-headers, table-of-contents lines,
// free boxes).
bool IsFlowRep(const TRep* rep);
