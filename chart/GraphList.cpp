/*
 * Sorts reps into list order, breaks a list chart into pages and writes it to a canvas or as text,
 * RTF or HTML. The sort entries of the layout become byte string keys; TListSorter and TListOrder
 * put them into a trie and read it back in order, one with finished reps, the other with entry
 * numbers. TGraphList owns the reps in reps_, whose order is both layout order and paint order.
 * PaginateList keeps its position between calls, so a later call goes on where the last one
 * stopped. Drawing and HTML output ask for pages first; text and RTF output take the reps as they
 * stand.
 */
#include "chart/GraphList.h"

#include "chart/BoxWriters.h"
#include "chart/GraphConnector.h"
#include "chart/RenderCanvas.h"
#include "chart/RenderContent.h"
#include "model/Numbers.h"
#include "output/Canvas.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <unordered_set>

namespace {

AnsiString TrimEnd(AnsiView text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return AnsiString(text.substr(0, end));
}

AnsiString Trim(AnsiView text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return AnsiString(text.substr(begin, end - begin));
}

// A value of four characters that reads as a negative number (leading blanks allowed).
std::optional<std::int32_t> FourCharacterNegative(AnsiView value) {
  if (value.size() != 4) return std::nullopt;
  std::size_t begin = 0;
  while (begin < value.size() && value[begin] == ' ') ++begin;
  // Four characters reach down to -999 at most, so the 1000 that SortKeySegments adds gives a
  // number from 1 to 999, without a minus sign.
  std::optional<std::int32_t> number = ParseInt32(value.substr(begin));
  if (!number || *number >= 0) return std::nullopt;
  return number;
}

// Replaces each digit and letter by its counterpart from the other end of its range, so that an
// ascending sort gives descending order: 0 and 9 change places, as do A and Z. "1850" becomes
// "8149" and "1900" becomes "8099", which puts 1900 first. Byte 31, the mark in front of negative
// numbers, changes places with 33. Other bytes stay as they are.
void MirrorDescending(AnsiString& value) {
  for (char& c : value) {
    const unsigned char byte = AnsiByte(c);
    if (byte == 31) c = 33;
    else if (byte == 33) c = 31;
    else if (c == '-') c = 30;
    else if (c >= '0' && c <= '9') c = static_cast<char>(105 - byte);
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(155 - byte);
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(219 - byte);
  }
}

// The zero padding makes text order agree with number order: 7 gives "0000000007" and comes before
// "0000000012". A negative index counts as 0.
AnsiString TenDigits(std::int64_t index) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%010lld", static_cast<long long>(std::max<std::int64_t>(index, 0)));
  return AnsiString(buffer);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sort keys and sub-headers

AnsiString SortKeyOfRep(const TSortList& sortList, TRep* rep, std::int64_t index, bool& dropped) {
  // The index behind the segments puts reps with equal values in index order and keeps their keys
  // apart. A key comes back even when the rep is to be dropped, so the caller has to look at the
  // flag.
  AnsiString key = SortKeySegments(sortList, rep, dropped);
  key += TenDigits(index);
  return key;
}

// Builds one segment per sort entry, each closed by a zero byte so that "Ab" and "c" cannot be
// mistaken for "A" and "bc". A name "Berg" followed by a descending year 1850 gives "Berg", zero,
// "8149", zero. An empty value may give a bare zero byte, a high filler or no segment at all,
// depending on its null handling.
AnsiString SortKeySegments(const TSortList& sortList, TRep* rep, bool& dropped) {
  AnsiString key;
  dropped = false;
  const std::size_t count = sortList.Count();
  for (std::size_t i = 0; i < count; ++i) {
    const TSortEntry& entry = *sortList.GetItem(i);
    AnsiString value = TrimEnd(RepFieldText(rep, entry.info));
    // Underscores do not count for the order, and a value made only of them is treated as empty.
    value.erase(std::remove(value.begin(), value.end(), '_'), value.end());
    if (value.empty()) {
      switch (entry.nullHandling) {
        case NullsFirst: key += '\0'; break;
        case NullsLast: key += "ZZZ\xFF"; key += '\0'; break;
        case NullsDropped: dropped = true; break;
        default: break;
      }
      continue;
    }
    // Negative numbers get a low lead byte and are moved up by 1000, so that text order follows
    // their size: -500 becomes "500" and " -44" becomes "956", which puts -500 first.
    if (std::optional<std::int32_t> negative = FourCharacterNegative(value)) {
      value.assign(1, '\x1F');
      value += std::to_string(*negative + 1000);
    }
    // This comes after the step for negative numbers, because their lead byte and shifted digits
    // have to be mirrored as well: "500" turns into "499" and "956" into "043", so -44 now
    // precedes -500.
    if (!entry.ascending) MirrorDescending(value);
    key += value;
    key += '\0';
    // A key with null handling 3 and a value makes its follower unused.
    if (entry.nullHandling == NullsNextKey) ++i;
  }
  return key;
}

// Appends one rep, preceded by a sub-header for each marked sort entry whose value differs from
// the one before. The last value is kept in the sort entry itself, and each level compares only
// with its own. Reps must arrive in sorted order, or the same group gets its header more than
// once.
void AppendWithSubheaders(TListWalk& walk, TRep* rep, TWalkForm form) {
  ++walk.runningNumber;
  TSortList& sortList = walk.layout->sortList;
  const std::size_t count = sortList.Count();
  for (std::size_t i = 0; i < count; ++i) {
    TSortEntry& entry = *sortList.GetItem(i);
    if (!entry.subheader) continue;
    AnsiString value = Trim(RepFieldText(rep, entry.info));
    // Follows the sort key: where an empty value hands over to the next entry, the group is named
    // by that entry's field too.
    if (value.empty() && entry.nullHandling == NullsNextKey && i + 1 < count)
      value = Trim(RepFieldText(rep, sortList.GetItem(i + 1)->info));
    if (value == entry.groupValue) continue;
    entry.groupValue = value;
    const AnsiString title = entry.subheaderFormat.empty() ? value : ApplyContentFormat(value, entry.subheaderFormat);
    // Level 1 and any level outside 2 to 4 use the first sub-header kind.
    std::size_t kind = TRenderSettings::KindSubheader;
    if (entry.subheaderLevel == 2) kind = TRenderSettings::KindSubheader2;
    else if (entry.subheaderLevel == 3) kind = TRenderSettings::KindSubheader3;
    else if (entry.subheaderLevel == 4) kind = TRenderSettings::KindSubheader4;
    walk.list->Append(walk.list->NewSubHeader(kind, title, value));
  }
  // The number was raised before this point, so a rep that takes none still uses one up. Outside
  // the person form a family is tried first and a person second.
  if (form == TWalkForm::Person) {
    if (auto* person = dynamic_cast<TIndiRep*>(rep)) person->individualNumber = walk.runningNumber;
  } else if (auto* family = dynamic_cast<TFamRep*>(rep)) {
    family->familyNumber = walk.runningNumber;
  } else if (auto* person = dynamic_cast<TIndiRep*>(rep)) {
    person->individualNumber = walk.runningNumber;
  }
  // The list holds a plain pointer from here on and will delete it, so the caller has to give up
  // its own ownership, as TListSorter::Run does. The owner list is what FindIndiRep later goes by.
  rep->ownerList = walk.reps;
  walk.reps->push_back(rep);
}

TListSorter::TListSorter(TGraphList& list) : list_(list) {}

TListSorter::~TListSorter() = default;

// Takes the rep over in every case: when the result is false, it is freed on return. With
// keepDropped a rep marked as dropped is sorted by the segments it does have.
bool TListSorter::Add(std::unique_ptr<TRep> rep, std::int64_t index, AnsiView suffix, bool keepDropped) {
  if (!rep || !list_.Layout()) return false;
  bool dropped = false;
  AnsiString key = SortKeyOfRep(list_.Layout()->sortList, rep.get(), index, dropped);
  if (dropped && !keepDropped) return false;
  key += suffix;
  // A key that comes again replaces the rep stored under it; that rep is freed.
  if (auto* earlier = trie_.LookupObjectExact<TRep>(key)) {
    // The slot stays in owned_ as an empty pointer, which Run skips.
    for (auto& owned : owned_)
      if (owned.get() == earlier) owned.reset();
  }
  // The trie knows only the raw pointer; owned_ keeps the rep alive until Run passes it on.
  trie_.AddObject(key, rep.get());
  owned_.push_back(std::move(rep));
  return true;
}

// Walks the trie in key order and moves the reps into the list. Without a layout nothing is moved,
// and the reps remain with the sorter. Call it once per sorter, since trie_ is not emptied here.
void TListSorter::Run(TWalkForm form) {
  TListWalk walk;
  walk.list = &list_;
  walk.reps = &list_.Reps();
  walk.layout = list_.Layout();
  if (!walk.layout) return;
  trie_.Sort();
  std::unordered_set<const TRep*> walked;
  trie_.ForEach([&](TStringHashTable::Value value) {
    auto* rep = reinterpret_cast<TRep*>(value);
    walked.insert(rep);
    AppendWithSubheaders(walk, rep, form);
  });
  // The list owns the walked reps now.
  for (auto& owned : owned_)
    if (owned && walked.count(owned.get())) (void)owned.release();
  // Reps that the walk did not reach are still owned here and are freed by this.
  owned_.clear();
}

TListOrder::TListOrder(TGraphList& list, bool wholeKeys)
    : list_(list), wholeKeys_(wholeKeys), trie_(std::make_unique<TStringHashTable>()) {}

TListOrder::~TListOrder() = default;

bool TListOrder::Add(TRep& standIn, std::int64_t index, AnsiView suffix, std::size_t entry, bool keepDropped) {
  if (!list_.Layout()) return true;
  const TSortList& sortList = list_.Layout()->sortList;
  bool dropped = false;
  AnsiString key = SortKeySegments(sortList, &standIn, dropped);
  if (dropped && !keepDropped) return true;
  if (wholeKeys_) {
    key += TenDigits(index);
    key += suffix;
    // The value 0 marks a node without a key, so the entries are stored one up. Adding a key
    // again overwrites its value: the entry added before drops out.
    trie_->Add(key, static_cast<TStringHashTable::Value>(entry) + 1);
    return true;
  }
  // Grouping gives the order of whole keys only if no key is the beginning of a longer one, so
  // each sort entry must have given its one segment. Two entries need two zero bytes; a value
  // passed on to the next key leaves one, and the entry is refused.
  if (sortList.Count() == 0 || static_cast<std::size_t>(std::count(key.begin(), key.end(), '\0')) != sortList.Count())
    return false;
  if (next_.size() <= entry) {
    next_.resize(entry + 1, NoEntry);
    index_.resize(entry + 1, 0);
  }
  index_[entry] = index;
  // The new entry becomes the head of its group. If 4 and then 7 arrive with the same key,
  // next_[7] is 4 and the trie holds 8. An entry must not be added twice with one key, as it would
  // then point at itself and Take would never reach the end of the chain.
  next_[entry] = static_cast<std::size_t>(trie_->LookupExact(key)) - 1;  // NoEntry for a new group
  trie_->Add(key, static_cast<TStringHashTable::Value>(entry) + 1);
  return true;
}

// Gives the entry numbers in sorted order and leaves the object empty, ready for another round of
// Add.
std::vector<std::size_t> TListOrder::Take() {
  std::vector<std::size_t> order;
  trie_->Sort();
  trie_->ForEach([&](TStringHashTable::Value value) {
    const std::size_t first = static_cast<std::size_t>(value) - 1;
    if (wholeKeys_) {
      order.push_back(first);
      return;
    }
    // A group in the order of the indices, as the ten digits after its segments would put it.
    const std::size_t begin = order.size();
    for (std::size_t entry = first; entry != NoEntry; entry = next_[entry]) order.push_back(entry);
    // The chain runs from the newest entry to the oldest, so the group is put in order by index
    // here. Entries with the same index have no fixed order among themselves.
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin), order.end(),
              [&](std::size_t a, std::size_t b) { return index_[a] < index_[b]; });
  });
  trie_ = std::make_unique<TStringHashTable>();
  next_ = {};
  index_ = {};
  return order;
}

// ---------------------------------------------------------------------------------------
// TGraphList

bool IsPagePartRep(const TRep* rep) { return dynamic_cast<const TOutputRep*>(rep) != nullptr; }

// These are the kinds that PaginateList places one after another down the page. A new kind of rep
// has to be named here, or it gets no place and no page number.
bool IsFlowRep(const TRep* rep) {
  return dynamic_cast<const TIndiRep*>(rep) || dynamic_cast<const TSubHeaderRep*>(rep) ||
         dynamic_cast<const TFamRep*>(rep) || dynamic_cast<const TEventRep*>(rep) ||
         dynamic_cast<const TSourceRep*>(rep) || dynamic_cast<const TLocationRep*>(rep) ||
         dynamic_cast<const TTaskRep*>(rep) || dynamic_cast<const TTableOfContentsRep*>(rep) ||
         dynamic_cast<const TFreeRep*>(rep);
}

TGraphList::TGraphList() { isList = true; }

// During destruction the call reaches this class's own DoThrow, even where a derived list
// overrides it.
TGraphList::~TGraphList() { DoThrow(); }

void TGraphList::DoThrow() {
  TRepList reps;
  // The member is emptied before the first delete, so code that runs in a rep's destructor finds
  // no half-deleted list.
  reps.swap(reps_);
  // Connectors first: they point at the boxes.
  for (auto it = reps.rbegin(); it != reps.rend(); ++it)
    if (dynamic_cast<TConnectorRep*>(*it)) {
      // The slot is set to null because the second loop deletes every slot again, and deleting
      // null does nothing.
      delete *it;
      *it = nullptr;
    }
  for (auto it = reps.rbegin(); it != reps.rend(); ++it) delete *it;
  listState_ = {};
  largestLevel = 0;
}

void TGraphList::RemovePageParts() {
  RemoveRepsIf([](TRep* rep) { return IsPagePartRep(rep); });
}

void TGraphList::DoThrowDisplayLists() {
  RemovePageParts();
  for (auto it = reps_.rbegin(); it != reps_.rend(); ++it) (*it)->ClearLayout();
  listState_ = {};
  TGraphOutput::DoThrowDisplayLists();
}

void TGraphList::DoBuildDisplayLists() {
  for (TRep* rep : reps_)
    if (rep->contents) EnsureRenderList(rep);
}

// Makes the next PaginateList start over at page 1; a page count of -1 means that the end of the
// list has not been reached. The saved pagination values can stay, since a start at page 1 does
// not read them.
void TGraphList::MarkNotLaidOut() {
  pagesPrepared = 0;
  pageCount = -1;
  listState_ = {};
}

TRenderContents* TGraphList::Kind(std::size_t kind) const { return Layout() ? &Layout()->Contents(kind) : nullptr; }

std::unique_ptr<TSubHeaderRep> TGraphList::NewSubHeader(std::size_t kind, AnsiView title, AnsiView numberText,
                                                        std::int32_t prefixText) {
  return std::make_unique<TSubHeaderRep>(prefixText, 0, title, numberText, Kind(kind), this, &reps_);
}

// The width PaginateList gives to a rep that has no build width and no left offset: a printable
// width of 190 with frame margins of 5 on both sides leaves 180.
double TGraphList::BodyWidth() const {
  const TRenderSettings* layout = Layout();
  if (!layout) return 0;
  const TRenderFrame& frame = layout->Contents(TRenderSettings::KindBackground).frame1;
  return printableWidth - frame.GetMarginLeft() - frame.GetMarginRight();
}

// A rep that is not in this list is neither removed nor deleted.
void TGraphList::RemoveRep(TRep* rep) {
  auto it = std::find(reps_.begin(), reps_.end(), rep);
  if (it == reps_.end()) return;
  reps_.erase(it);
  delete rep;
}

// Searches the person's own reps, which is shorter than a walk through the list. These may belong
// to other charts too, so the owner list decides, and reps_ is walked only when several remain.
TIndiRep* TGraphList::FindIndiRep(const TIndividual* individual) const {
  if (!individual) return nullptr;
  std::vector<TIndiRep*> candidates;
  for (TRecordRep* item : individual->Reps()) {
    auto* rep = dynamic_cast<TIndiRep*>(item);
    if (rep && rep->ownerList == &reps_) candidates.push_back(rep);
  }
  if (candidates.size() <= 1) return candidates.empty() ? nullptr : candidates.front();
  // Several: the one that stands first in the list.
  for (TRep* rep : reps_)
    if (std::find(candidates.begin(), candidates.end(), rep) != candidates.end()) return static_cast<TIndiRep*>(rep);
  return nullptr;
}

bool TGraphList::ContainsIndividual(const TIndividual* individual) const {
  if (!individual) return false;
  for (TRecordRep* item : individual->Reps()) {
    auto* rep = dynamic_cast<TIndiRep*>(item);
    if (rep && rep->ownerList == &reps_) return true;
  }
  return false;
}

// Each person appears once, in the order of first appearance in the list; the caller owns the
// result.
std::unique_ptr<TIndividualRefs> TGraphList::ShownIndividuals() {
  auto shown = std::make_unique<TIndividualRefs>();
  std::unordered_set<const TIndividual*> seen;
  for (TRep* rep : reps_) {
    auto* person = dynamic_cast<TIndiRep*>(rep);
    if (!person || !person->Individual()) continue;
    if (seen.insert(person->Individual()).second) shown->Add(person->Individual());
  }
  return shown;
}

std::vector<TUsedContent> TGraphList::UsedContentsList() {
  std::vector<TUsedContent> used;
  if (!Layout()) return used;
  // Contents are told apart by address, so reps that share one kind add it once. Header, footer
  // and background are listed even if no rep uses them.
  std::unordered_set<const TRenderContents*> seen;
  auto add = [&](TRenderContents* contents) {
    if (contents && seen.insert(contents).second) used.emplace_back(contents);
  };
  add(Kind(TRenderSettings::KindHeader));
  add(Kind(TRenderSettings::KindFooter));
  add(Kind(TRenderSettings::KindBackground));
  for (TRep* rep : reps_) add(rep->contents);
  return used;
}

// A page part is returned only if no other rep is hit, because the background lies under the whole
// body and stands in front of the list. The bounds are exclusive: a box at 10 with width 50 is hit
// neither at 10 nor at 60.
TRep* TGraphList::RepAt(std::int32_t page, double x, double y) {
  TRep* pagePart = nullptr;
  for (TRep* rep : reps_) {
    if (rep->page != page) continue;
    if (!(rep->left < x && x < rep->left + rep->width && rep->top < y && y < rep->top + rep->height)) continue;
    if (IsPagePartRep(rep)) pagePart = rep;
    else return rep;
  }
  return pagePart;
}

TRepsInRect TGraphList::RepsIn(std::int32_t page, double left, double top, double width, double height) {
  TRepsInRect result;
  for (TRep* rep : reps_) AddRepInRect(rep, page, result, left, top, width, height);
  return result;
}

// Adds header, footer and background for one page and reports the two heights. Header and footer
// go to the end of the list, while the background goes to the very front so that it is painted
// first. That moves every other rep up by one index, which a caller that is looping over reps_ has
// to allow for.
void TGraphList::AddPageReps(std::int32_t page, double& headerHeight, double& footerHeight) {
  headerHeight = footerHeight = 0;
  TRenderSettings* layout = Layout();
  if (!layout) return;
  auto make = [&](std::size_t kind) {
    auto rep = std::make_unique<TOutputRep>(this, &layout->Contents(kind), &reps_);
    rep->page = page;
    double height = 0, width = 0;
    MeasureRep(*rep->contents, canvas, rep.get(), -1, height, width, 0, printableWidth, true, yScale, xScale);
    rep->left = layout->pageMarginLeft;
    rep->width = printableWidth;
    return rep;
  };
  // The runs anew, wrapped and aligned into the box as placed.
  auto fit = [&](TRep* rep) {
    // The earlier render list was made while measuring, before the box had its final place, so it
    // is thrown away and made again.
    rep->SetRenderList(nullptr);
    EnsureRenderList(rep);
  };
  TOutputRep* header = Append(make(TRenderSettings::KindHeader));
  header->top = layout->pageMarginTop;
  headerHeight = header->height;
  fit(header);
  TOutputRep* footer = Append(make(TRenderSettings::KindFooter));
  footerHeight = footer->height;
  footer->top = paperHeight - layout->pageMarginBottom - footerHeight;
  fit(footer);
  TOutputRep* background = InsertAt(0, make(TRenderSettings::KindBackground));
  // The background fills what header and footer leave, so both must be measured first. With paper
  // height 297, page margins of 10, a header of 15 and a footer of 12, it starts at 25 and is 250
  // high, ending at 275 where the footer begins.
  background->top = layout->pageMarginTop + headerHeight;
  background->height =
      paperHeight - layout->pageMarginTop - layout->pageMarginBottom - headerHeight - footerHeight;
  fit(background);
}

void TGraphList::DoPreparePage(std::int32_t page) { PaginateList(page); }

// Places reps from the saved position until the requested page is full or the list ends. Between
// two calls no rep may be inserted or removed, since the saved index would then point at another
// one; call MarkNotLaidOut after such a change.
void TGraphList::PaginateList(std::int32_t page) {
  if (pagesPrepared >= page) return;
  TRenderSettings* layout = Layout();
  if (!layout) return;
  // Everything is placed already.
  if (pagesPrepared > 0 && pageCount != -1) return;
  const auto start = std::chrono::steady_clock::now();
  const TRenderFrame& frame = layout->Contents(TRenderSettings::KindBackground).frame1;
  const double frameTop = frame.GetMarginTop(), frameBottom = frame.GetMarginBottom();
  const double frameLeft = frame.GetMarginLeft(), frameRight = frame.GetMarginRight();

  std::int32_t n = 0;
  std::size_t index = 0;
  double y = 0, headerHeight = 0, footerHeight = 0, lastRight = 0, lastTop = 0;
  bool pageHasRep = false;
  if (pagesPrepared == 0) {
    RemovePageParts();
    AddPageReps(1, headerHeight, footerHeight);
    n = 1;
    y = frameTop + layout->pageMarginTop + headerHeight;
    // No left edge reaches this value, so the first rep starts at y and does not join a line.
    lastTop = lastRight = 1e100;
    index = 1;  // after the background just put in front
  } else {
    index = static_cast<std::size_t>(pagination.nextRepIndex);
    y = pagination.currentY;
    headerHeight = pagination.headerHeight;
    footerHeight = pagination.footerHeight;
    lastRight = pagination.lastRightEdge;
    lastTop = pagination.lastTop;
    n = listState_.page;
    pageHasRep = listState_.pageHasRep;
  }
  chartWidth = paperWidth;
  chartHeight = paperHeight;
  // This and pageBottom read the header and footer heights at each call, so they follow the values
  // that AddPageReps sets for a new page.
  auto bodyLimit = [&] {
    return paperHeight - layout->pageMarginTop - layout->pageMarginBottom - headerHeight - footerHeight - frameTop -
           frameBottom;
  };
  auto pageBottom = [&] { return paperHeight - layout->pageMarginBottom - footerHeight - frameBottom; };
  std::int32_t jumpCounter = 0;

  for (; index < reps_.size() && n <= page; ++index) {
    TRep* rep = reps_[index];
    if (IsPagePartRep(rep)) continue;
    const double left = std::max(rep->buildLeft, 0.0);
    // Without a build width the rep takes the rest of the body: printable width 190, frame margins
    // of 5 each and a left offset of 20 give 160.
    const double width = rep->buildWidth > 0 ? rep->buildWidth : (printableWidth - frameLeft - frameRight) - left;
    if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
      // The points come from the boxes at both ends as they are now, so a connector has to stand
      // behind its two reps in the list.
      CheckConnector(layout->connector, *connector, jumpCounter);
      ComputeConnectorPoints(layout->connector, *connector);
      continue;
    }
    if (!IsFlowRep(rep) || !rep->contents) continue;
    const double limit = bodyLimit();
    double measuredHeight = 0, measuredWidth = 0;
    MeasureRep(*rep->contents, canvas, rep, width, measuredHeight, measuredWidth, limit > 0 ? limit : 0, width, true,
               yScale, xScale);
    rep->width = width;
    rep->height = measuredHeight;
    rep->left = frameLeft + layout->pageMarginLeft + left;
    // A rep that begins at or beyond the right edge of the one before shares its line; any other
    // starts below everything placed so far. After a box from 10 to 90, a left edge of 90 stays on
    // the line and a left edge of 10 opens a new one.
    rep->top = rep->left >= lastRight ? lastTop : y;
    rep->page = n;
    const bool tooLow = rep->top + rep->height > pageBottom();
    // A page needs at least one rep before it can be left. A box higher than the page therefore
    // stays where it is, and a kind that wants a new page per box does not leave an empty page in
    // front.
    if ((tooLow || rep->contents->newPagePerBox) && pageHasRep) {
      ++n;
      const double oldTop = rep->top;
      AddPageReps(n, headerHeight, footerHeight);
      ++index;  // the new background stands in front
      y = frameTop + layout->pageMarginTop + headerHeight;
      // The rest of the line goes with the rep.
      for (std::size_t back = index; back-- > 0;) {
        TRep* before = reps_[back];
        if (IsPagePartRep(before) || !IsFlowRep(before) || before->page != n - 1) continue;
        // Boxes on one line got their top by copying, so the exact comparison is enough to find
        // where the line begins.
        if (before->top != oldTop) break;
        before->top = y;
        before->page = n;
      }
      rep->top = y;
      rep->page = n;
    }
    pageHasRep = true;
    lastTop = rep->top;
    lastRight = rep->left + rep->width;
    // The next line starts below the lowest box, so the tallest box of a line sets its height.
    y = std::max(y, rep->top + rep->height);
  }
  // Page n has been begun but may still take more reps, so only the pages before it count as
  // ready. Once the list is used up, n is complete as well and becomes the page count.
  pagesPrepared = n - 1;
  if (index >= reps_.size()) {
    pageCount = n;
    pagesPrepared = n;
  }
  pagination.nextRepIndex = static_cast<std::int32_t>(index);
  pagination.currentY = y;
  pagination.headerHeight = headerHeight;
  pagination.footerHeight = footerHeight;
  pagination.lastRightEdge = lastRight;
  pagination.lastTop = lastTop;
  listState_.page = n;
  listState_.pageHasRep = pageHasRep;
  measuringSeconds = SecondsSince(start);
}

void TGraphList::DoRender(RenderFlags flags, double zoom) {
  if (pagesPrepared < currentPage) DoPreparePage(currentPage);
  if (!canvas || !Layout()) return;
  TDrawPlacement placement;
  placement.xOffset = offsetX;
  placement.yOffset = offsetY;
  placement.zoom = zoom;
  placement.xScale = xScale;
  placement.yScale = yScale;
  const TDrawRepOptions options = DrawRepOptionsFor(flags, true);
  // Stands in for connectors without settings of their own; the marker flags are taken from here
  // in either case.
  const TRenderConnector& settings = Layout()->connector;
  // Every box of the page in list order: the background first, nothing culled.
  for (TRep* rep : reps_) {
    if (rep->page != currentPage) continue;
    if (auto* connector = dynamic_cast<TConnectorRep*>(rep))
      DrawConnector(connector->Settings() ? *connector->Settings() : settings, *canvas, *connector, placement,
                    flags.handTool, settings.markerFlags);
    else if (rep->contents)
      DrawRep(*rep->contents, *canvas, rep, placement, options);
  }
}

// Writes header, reps and footer once each for the whole list, with no page breaks and without
// starting pagination.
void TGraphList::DoRenderTXT(std::ostream& out) {
  TRenderSettings* layout = Layout();
  if (!layout) return;
  TOutputRep part(this, Kind(TRenderSettings::KindHeader), nullptr);
  part.page = -1;
  part.left = layout->pageMarginLeft;
  WriteRepTXT(*Kind(TRenderSettings::KindHeader), out, &part, layout->pageMarginLeft);
  for (TRep* rep : reps_) {
    if (IsPagePartRep(rep) || !rep->contents) continue;
    // A rep that was never laid out stands at its build place.
    const double left = rep->left >= 0 ? rep->left : layout->pageMarginLeft + std::max(rep->buildLeft, 0.0);
    const double kept = rep->left;
    // The writer reads the position from the rep. The old value is put back afterwards, so a rep
    // without a layout can still be told by its negative left.
    rep->left = left;
    WriteRepTXT(*rep->contents, out, rep, layout->pageMarginLeft);
    rep->left = kept;
  }
  WriteRepTXT(*Kind(TRenderSettings::KindFooter), out, &part, layout->pageMarginLeft);
}

void TGraphList::DoRenderRTF(std::ostream& out, const std::vector<AnsiString>& fontTable,
                             const std::vector<AnsiString>& colorTable) {
  TRenderSettings* layout = Layout();
  if (!layout) return;
  const TRenderContents& backgroundKind = *Kind(TRenderSettings::KindBackground);
  const TRenderFrame& background = backgroundKind.frame1;
  auto write = [&](const std::string& text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); };
  auto colorNumber = [&](TLayoutColor color) {
    auto it = std::find(colorTable.begin(), colorTable.end(), ColorToRRGGBB(color));
    // Number 0 is the default colour in RTF, so table entries count from 1: the third colour gives
    // 3, and a colour that is not in the table gives 0.
    return std::to_string((it == colorTable.end() ? -1 : it - colorTable.begin()) + 1);
  };
  auto twips = [](double mm) { return std::to_string(MmToTwips(mm)); };
  if (background.line) {
    // The line width is held in tenths of a millimetre: 5 goes in as 0.5 mm.
    const std::string border =
        "\\brdrs\\brdrcf" + colorNumber(background.lineColor) + "\\brdrw" + twips(background.lineWidth / 10.0);
    write("\\pgbrdrt\\brsp" + twips(background.GetMarginTop()) + border + "\\pgbrdrb\\brsp" +
          twips(background.GetMarginBottom()) + border + "\\pgbrdrl\\brsp0" + border + "\\pgbrdrr\\brsp0" + border);
  }
  const double rightEdgeBase = printableWidth - layout->pageMarginRight;
  TOutputRep part(this, Kind(TRenderSettings::KindHeader), nullptr);
  part.page = -1;
  part.left = layout->pageMarginLeft;
  part.width = rightEdgeBase;
  write("{\\header \\pard\\plain {");
  WriteRepRTF(*Kind(TRenderSettings::KindHeader), out, fontTable, false, false, rightEdgeBase, layout->pageMarginLeft,
              true, &part, colorTable);
  write("}}");
  // The same temporary rep serves the footer, so only its contents are exchanged.
  part.contents = Kind(TRenderSettings::KindFooter);
  write("{\\footer \\pard\\plain {");
  WriteRepRTF(*Kind(TRenderSettings::KindFooter), out, fontTable, false, false, rightEdgeBase, layout->pageMarginLeft,
              true, &part, colorTable);
  write("}}");
  double previousTop = -1.0;
  for (TRep* rep : reps_) {
    const double top = rep->top;
    if (!IsPagePartRep(rep) && rep->contents) {
      // The background has one frame for every rep, whatever its sex; its margins are
      // evaluated for the rep.
      const double frameLeft = background.GetMarginLeft(rep);
      const double frameRight = background.GetMarginRight(rep);
      const bool sameLine = top == previousTop;
      // PaginateList adds up the same two margins for a rep without a left offset, so an exact
      // comparison works.
      const bool lineStart = rep->left == layout->pageMarginLeft + frameLeft;
      // The braces form a group of their own, so the formatting of one rep ends with it.
      write("\\pard\\plain {");
      WriteRepRTF(*rep->contents, out, fontTable, sameLine, lineStart, printableWidth - layout->pageMarginRight - frameRight,
                  layout->pageMarginLeft, true, rep, colorTable);
      write("}");
    }
    // Set for skipped reps as well, so the comparison is with the direct neighbour in the list.
    previousTop = top;
  }
}

void TGraphList::DoRenderHTML(std::ostream& out) {
  DoPreparePage(currentPage);
  // Without a page count the end of the list has not been reached, and nothing is written; the
  // current page must therefore be far enough on for the call above to get there.
  if (pageCount < 0) return;
  // Measured at 96 dots per inch, the same scale the pixel conversion uses: 25.4 mm become 96
  // pixels.
  auto measuring = CurrentCanvasFactory().CreateMeasuringCanvas(96);
  auto pixels = [](double mm) { return FormatGeneralNumber(mm * 96 / 25.4, 15); };
  for (std::int32_t p = 1; p <= pageCount; ++p) {
    // Relative positioning makes each page the reference for absolutely placed boxes inside it, so
    // page coordinates can be used directly.
    const std::string open = "<hr/><div style=\"border:1px solid red; position:relative; width:" + pixels(paperWidth) +
                             "px; height:" + pixels(paperHeight) + "px;\">&#160;";
    out.write(open.data(), static_cast<std::streamsize>(open.size()));
    ReportProgress(pageCount > 0 ? 100 * p / pageCount : 100);
    for (TRep* rep : reps_)
      if (rep->page == p && rep->contents) WriteRepHTML(*rep->contents, out, rep, measuring.get());
    out.write("</div>", 6);
  }
}
