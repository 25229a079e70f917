/*
 * Lets records hold citations and gives sources and citations the texts that lists show. A record
 * owns its citations, while a citation merely points to its source. Display text flows upward: a
 * citation asks its source for a title, adds the page, and both the sort and the citation list
 * build on the result. Comparing citations by content serves the removal of duplicates. Media
 * types of call numbers are converted to and from their tags through one table.
 */
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Internal.h"
#include "model/Platform.h"

using namespace gedcom_classes;

namespace {

// The position is the media type, and the same number added to CallNumberMediaTextBase selects its
// language text: "FILM" is type 6, text 9306. Reordering entries would change the meaning of
// stored types.
const char* const CallNumberMediaTags[CallNumberMediaCount] = {
    "",     "AUDIO", "BOOK",     "CARD",       "ELECTRONIC", "FICHE", "FILM",
    "MAGAZINE", "MANUSCRIPT", "MAP", "NEWSPAPER", "PHOTO", "TOMBSTONE", "VIDEO",
};

// Every field of the value except the no-modify mark, which belongs to the holder.
bool SameDate(const TDate& a, const TDate& b) {
  // A difference in the no-modify mark alone does not matter, so a clone, which has the mark
  // cleared, still equals its original.
  return a.qualifier == b.qualifier && a.calendar == b.calendar && a.day == b.day && a.month == b.month &&
         a.year == b.year && a.dualYear == b.dualYear && a.bc == b.bc && a.day2 == b.day2 &&
         a.month2 == b.month2 && a.year2 == b.year2 && a.dualYear2 == b.dualYear2 && a.bc2 == b.bc2 &&
         a.phrase == b.phrase && a.interpreted == b.interpreted;
}

}  // namespace

const char* CallNumberMediaTag(int type) {
  return type >= 0 && type < CallNumberMediaCount ? CallNumberMediaTags[type] : "";
}

int CallNumberMediaFromTag(AnsiView tag) {
  if (tag.empty()) return 0;
  // Starts at 1 because entry 0 is the empty tag of the unknown type, which is also the answer
  // when nothing matches.
  for (int i = 1; i < CallNumberMediaCount; ++i)
    if (tag == CallNumberMediaTags[i]) return i;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Citations held by records

TRecordWithMMandNotesAndSources::TRecordWithMMandNotesAndSources() = default;

TRecordWithMMandNotesAndSources::~TRecordWithMMandNotesAndSources() = default;

bool TRecordWithMMandNotesAndSources::IsEmpty() const {
  return TRecordWithMMandNotes::IsEmpty() && citations_.Empty();
}

// Takes ownership and returns the stored citation, or null for null. Presence is judged by
// pointer, not content; for a citation already held, release() stops the argument from freeing
// what the list owns, and the tree is not marked modified.
TSourceCit* TRecordWithMMandNotesAndSources::AddCitation(std::unique_ptr<TSourceCit> citation) {
  if (!citation) return nullptr;
  // Already ours: keep the one ownership.
  if (citations_.Contains(citation.get())) return citation.release();
  MarkTreeModified();
  return citations_.Add(std::move(citation));
}

void TRecordWithMMandNotesAndSources::RemoveCitation(TSourceCit* citation) {
  if (!citation) return;
  // Extract answers null for a citation that this record does not hold, so a foreign one is left
  // alone.
  citations_.Extract(citation).reset();
}

bool TRecordWithMMandNotesAndSources::CitesSource(const TSource* source) const {
  // A null source matches any citation that has no source.
  for (const TSourceCit* citation : citations_)
    if (citation->source == source) return true;
  return false;
}

bool TRecordWithMMandNotesAndSources::CitesAnySource(const TRefList<TSource>& sources) const {
  for (const TSourceCit* citation : citations_)
    if (citation->source && sources.Contains(citation->source)) return true;
  return false;
}

std::vector<TListItem<TRecordSourceCitRef>> TRecordWithMMandNotesAndSources::FillCitationsList(
    AnsiView prefix, int boxWidth, const TTextWidth& measure) {
  // Sorts the record's own list, not a copy, so the new order remains after the call. The items
  // hold plain pointers to the citations and must not be used once those are freed.
  SortCitationsByText(citations_);
  AnsiString head = TrimText(prefix);
  if (!head.empty()) head += ' ';
  // The prefix with its blank and a further 15 units come off the box: a width of 300 and a head
  // of 40 leave 245 for the citation.
  int width = boxWidth - (measure ? measure(head) : 0) - 15;
  std::vector<TListItem<TRecordSourceCitRef>> items;
  for (TSourceCit* citation : citations_)
    items.push_back({head + citation->GetDisplayText(&measure, width), TRecordSourceCitRef{this, citation}});
  return items;
}

// ---------------------------------------------------------------------------------------
// TSource

TSource::TSource() = default;

// The reps_ member is declared last and therefore destroyed first, so charts are told while the
// source's other fields still exist.
TSource::~TSource() = default;

AnsiString TSource::GetDisplayTitle() const {
  if (!abbreviation.empty()) return abbreviation;
  // An empty first title line ("1 TITL" without value) counts as no title.
  if (!title.empty() && !title.front().empty()) return title.front();
  if (!callNumbers.Empty()) {
    const TSourceCallNumber* first = callNumbers.GetItem(0);
    return Text(CallNumberMediaTextBase + first->mediaType) + " " + first->callNumber;
  }
  return Text(TextNoTitle);
}

void TSourceEvents::Sort() {
  TOwnList<TSourceEvent>::Sort([](const TSourceEvent* a, const TSourceEvent* b) {
    if (a == b) return 0;
    // Only the first year of the period counts. Events of one kind with equal years compare as 0
    // and keep their order, since the sort is stable.
    if (a->kind == b->kind) return a->period.year < b->period.year ? -1 : a->period.year > b->period.year ? 1 : 0;
    int byName = EventKindName(a->kind).compare(EventKindName(b->kind));
    if (byName != 0) return byName < 0 ? -1 : 1;
    return a->kind < b->kind ? -1 : 1;
  });
}

// ---------------------------------------------------------------------------------------
// TSourceCit

TSourceCit::TSourceCit() = default;

TSourceCit::~TSourceCit() = default;

std::unique_ptr<TSourceCit> TSourceCit::Clone() const {
  auto copy = std::make_unique<TSourceCit>();
  // The copy points to the same source; neither citation owns it.
  copy->source = source;
  copy->page = page;
  copy->text = text;
  copy->quality = quality;
  copy->recordedEvent = recordedEvent;
  copy->recordedDate = recordedDate;
  // The mark belongs to the citation that holds the date, so the copy starts without it.
  copy->recordedDate.noModify = false;
  copy->roleCode = roleCode;
  copy->roleText = roleText;
  return copy;
}

AnsiString TSourceCit::GetDisplayText(const TTextWidth* measure, int maxWidth) const {
  AnsiString shown, suffix;
  AnsiString sourceTitle = source ? source->GetDisplayTitle() : AnsiString();
  // A source falls back to the "no title" text, so the other branch serves citations without a
  // source; the page is not shown there.
  if (!sourceTitle.empty()) {
    shown = sourceTitle;
    if (!page.empty()) shown += ", " + page;
  } else {
    if (!text.empty()) shown = text.front();
    if (text.size() > 1) suffix = " ...";
  }
  return FitTextToWidth(shown, suffix, measure, maxWidth);
}

bool TSourceCit::SameContent(const TSourceCit& other) const {
  // Notes, media and the load record do not count: citations that differ only in these are equal.
  return source == other.source && page == other.page && text == other.text && quality == other.quality &&
         recordedEvent == other.recordedEvent && SameDate(recordedDate, other.recordedDate) &&
         roleCode == other.roleCode && roleText == other.roleText;
}

void SortCitationsByText(TSourceCits& citations) {
  const ILocale& locale = CurrentLocale();
  // Each display text once, not once per comparison.
  std::vector<std::pair<AnsiString, TSourceCit*>> keyed;
  for (TSourceCit* citation : citations) keyed.emplace_back(citation->GetDisplayText(nullptr, 0), citation);
  // Positions are sorted, not the citations: texts C, A, B give the order 1, 2, 0.
  std::vector<int> order(keyed.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  StableMergeSort(order, [&](int a, int b) { return locale.CompareText(keyed[static_cast<std::size_t>(a)].first, keyed[static_cast<std::size_t>(b)].first, false); });
  // Ownership leaves the list only after the comparisons are done, so a failing one leaves the
  // list as it was. Each position occurs once in order, so each citation is moved back exactly
  // once.
  TSourceCits::Items items = citations.ExtractAll();
  for (int index : order) citations.Add(std::move(items[static_cast<std::size_t>(index)]));
}

void RemoveDuplicateCitations(TSourceCits& citations) {
  for (int i = 0; i < citations.Count(); ++i) {
    const TSourceCit* kept = citations.GetItem(i);
    // Runs backwards because Delete moves the later citations down; going up would skip one. In A,
    // B, A, A the last two go and A, B remain. Only places after i are deleted, so kept stays
    // valid.
    for (int j = citations.Count() - 1; j > i; --j)
      if (citations.GetItem(j)->SameContent(*kept)) citations.Delete(j);
  }
}

// ---------------------------------------------------------------------------------------
// TRepository

TRepository::TRepository() = default;

TRepository::~TRepository() = default;
