/*
 * Works out the person window's pixel sizes, event row contents and date scores from plain numbers
 * and records, keeping no state between calls. The minimums from PanelMinimumHeights feed the
 * other height code: ArrangePanelHeights settles a resize, while SplitterTargetHeights first runs
 * a drag through ClampSplitterProposal and then shares out the result. For dates, ScoreEventDates
 * passes pairs of events to ScoreEventPair, and IsDateImplausible compares one event's total with
 * the threshold drawn from all six.
 */
#include "persons/Indi_Layout.h"

#include "model/GEDCOMclasses.h"
#include "model/Numbers.h"

#include <algorithm>
#include <limits>

namespace {

// The three splitters take 9 pixels of the client height.
constexpr int SplittersHeight = 9;

int IndiLayoutRounded(double value) { return static_cast<int>(RoundHalfEvenToInt(value)); }

// Keeps the lower bound when the window is too small for both.
int ClampLowFirst(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

TPanelMinimumHeights PanelMinimumHeights(double pixelsPerInch, int highestPersonRow, int highestPartnershipRow,
                                         bool smallScreen) {
  // Both counts get a floor, so a person without rows still has room for four: on a small screen
  // that gives 53, 4 * 22 + 33 = 121, 55 and 50.
  const int personRows = std::max(highestPersonRow, LowestHighestPersonRow);
  const int partnershipRows = std::max(highestPartnershipRow, 0);
  if (smallScreen) return {53, personRows * 22 + 33, partnershipRows * 22 + 55, 50};
  const double dots = pixelsPerInch;
  // The row heights scale with the resolution, the added 36 does not. With 4 person rows and no
  // partnership row, 96 dots per inch give 65, 132, 60 and 60; 120 dots give 81, 156, 66 and 75.
  return {IndiLayoutRounded(dots * 65 / 96), IndiLayoutRounded(personRows * 24 / 96.0 * dots + 36),
          IndiLayoutRounded((partnershipRows * 24 + 24) / 96.0 * dots + 36), IndiLayoutRounded(dots * 60 / 96)};
}

int MinimumWindowHeight(const TPanelMinimumHeights& minimums, int captionHeight, int frameHeight) {
  return captionHeight + 2 * frameHeight + minimums[PanelParents] + minimums[PanelPerson] +
         minimums[PanelPartnerships] + minimums[PanelChildren] + SplittersHeight;
}

TPanelHeights ArrangePanelHeights(const std::array<int, 3>& current, int clientHeight,
                                  const TPanelMinimumHeights& minimums) {
  TPanelHeights result;
  // Raising the panels to their minimums first keeps the space a panel can give in the loop below
  // from being negative.
  for (int i = 0; i < 3; ++i) result.panels[i] = std::max(current[i], minimums[i]);
  auto childrenLeft = [&] {
    return clientHeight - result.panels[0] - result.panels[1] - result.panels[2] - SplittersHeight;
  };
  // With heights 100, 200, 150, minimums 65, 132, 60, 60 and a client height of 400, the children
  // are left -59, so 119 are missing: the partnerships give 90, the person 29, and the result is
  // 100, 171, 60 with 60 for the children.
  int missing = minimums[PanelChildren] - childrenLeft();
  // The partnership panel gives up space first, then the person panel, then the parents.
  for (int panel : {PanelPartnerships, PanelPerson, PanelParents}) {
    if (missing <= 0) break;
    int given = std::min(missing, result.panels[panel] - minimums[panel]);
    result.panels[panel] -= given;
    missing -= given;
  }
  // When the three panels stand at their minimums and space is still missing, the children bear
  // the shortfall, so this can fall below their minimum and even below zero.
  result.children = childrenLeft();
  return result;
}

TSplitterLimits SplitterSizeLimits(int splitter, const std::array<int, 3>& current, int clientHeight,
                                   const TPanelMinimumHeights& minimums) {
  const int p1 = minimums[PanelParents], p2 = minimums[PanelPerson], p3 = minimums[PanelPartnerships],
            c = minimums[PanelChildren];
  const int h = clientHeight;
  switch (splitter) {
    case 1:
      return {p1, h - p1 - p3 - c - 6};
    case 2:
      return {p1 + p2 - current[0], h - current[0] - p3 - c};
    case 3:
      return {p1 + p2 + p3 - current[0] - current[1], h - current[0] - current[1] - c};
    default:
      return {};
  }
}

// For splitters 2 and 3 the lower bound counts what the panels above can still give, so it may lie
// below the panel's own minimum. With minimums 65 and 132 and a parents panel of 100, splitter 2
// may go down to 65 + 132 - 100 = 97; SplitterTargetHeights then takes the 35 short of 132 from
// the parents panel.
int ClampSplitterProposal(int splitter, int proposal, const std::array<int, 3>& current, int clientHeight,
                          const TPanelMinimumHeights& minimums) {
  const int p1 = minimums[PanelParents], p2 = minimums[PanelPerson], p3 = minimums[PanelPartnerships],
            c = minimums[PanelChildren];
  const int h = clientHeight - SplittersHeight;
  switch (splitter) {
    case 1:
      return ClampLowFirst(proposal, p1, h - p2 - p3 - c);
    case 2:
      return ClampLowFirst(proposal, p1 + p2 - current[0], h - current[0] - p3 - c);
    case 3:
      return ClampLowFirst(proposal, p1 + p2 + p3 - current[0] - current[1], h - current[0] - current[1] - c);
    default:
      return proposal;
  }
}

TPanelHeights SplitterTargetHeights(int splitter, int proposal, const std::array<int, 3>& current,
                                    int childrenAreaHeight, int clientHeight, const TPanelMinimumHeights& minimums) {
  const int p1 = minimums[PanelParents], p2 = minimums[PanelPerson], p3 = minimums[PanelPartnerships];
  const int h = clientHeight;
  TPanelHeights result;
  // Splitter 3 relies on this copy: unless it pushes past its panel's minimum, the upper two
  // panels are not written again.
  result.panels = current;
  if (splitter < 1 || splitter > 3) {
    result.children = h - current[0] - current[1] - current[2] - SplittersHeight;
    return result;
  }
  const int wanted = ClampSplitterProposal(splitter, proposal, current, clientHeight, minimums);
  auto& [panel1, panel2, panel3] = result.panels;
  switch (splitter) {
    case 1:
      panel1 = wanted;
      // The person panel absorbs the change first, then the partnerships, and the children only
      // after both are at their minimum. At client height 600 with 100, 200, 150 and children 141,
      // dragging to 250 leaves the person panel 50, raised to its minimum of 132; the partnerships
      // get 68 and the children keep 141.
      panel2 = std::max(h - panel1 - current[2] - childrenAreaHeight - SplittersHeight, p2);
      panel3 = std::max(h - panel1 - panel2 - childrenAreaHeight - SplittersHeight, p3);
      break;
    case 2:
      panel2 = std::max(wanted, p2);
      // Dragged above the person panel's minimum: the parents panel gives up the rest.
      panel1 = wanted < panel2 ? current[0] - (panel2 - wanted) : current[0];
      // The person and partnership panels trade height within their old sum. Once the partnerships
      // are at their minimum, further growth comes out of the children's remainder.
      panel3 = std::max(current[1] + current[2] - panel2, p3);
      break;
    case 3:
      panel3 = std::max(wanted, p3);
      if (wanted < panel3) {
        int missing = panel3 - wanted;
        // The inner maximum covers a person panel already below its minimum: it then gives
        // nothing, and the parents panel is asked for the whole amount.
        int fromPerson = std::min(missing, std::max(current[1] - p2, 0));
        panel2 = current[1] - fromPerson;
        panel1 = std::max(current[0] - (missing - fromPerson), p1);
      }
      break;
  }
  result.children = h - panel1 - panel2 - panel3 - SplittersHeight;
  return result;
}

TParentsColumns ParentsPanelColumns(int clientWidth) {
  TParentsColumns columns;
  // The division drops the remainder. A client width of 640 gives columns of 200, names of 190,
  // the mother's column at 203, the further parents at 403 and their buttons at 609.
  const int v = (clientWidth - 40) / 3;
  columns.columnWidth = v;
  columns.nameWidth = v - 10;
  columns.motherLeft = v + 3;
  columns.motherButtons = {v + 3, v + 27, v + 51, v + 75};
  columns.otherParentsLeft = 2 * v + 3;
  columns.otherParentsWidth = v;
  columns.otherParentsButtonsLeft = columns.otherParentsLeft + v + 6;
  return columns;
}

int EventRowTextNumber(int role, int eventKind) {
  // The kinds with texts of their own, in the order of their text numbers.
  static constexpr std::array<int, 6> namedKinds{EventBirth,  EventChristening, EventDeath,
                                                 EventBurial, EventMarriage,    EventDivorce};
  const auto* found = std::find(namedKinds.begin(), namedKinds.end(), eventKind);
  // The place in namedKinds, not the kind's own value, sets the offset, so reordering that list
  // changes the texts. Death stands at index 2 and gets 5043, 6043, 6053 and 3292.
  if (found != namedKinds.end()) {
    const int offset = static_cast<int>(found - namedKinds.begin());
    switch (role) {
      case RowLabel:
        return 5041 + offset;
      case RowDate:
        return 6041 + offset;
      case RowPlace:
        return 6051 + offset;
      case RowDetail:
        return 3290 + offset;
      default:
        return 0;
    }
  }
  switch (role) {
    case RowLabel:
      return EventNameTextBase + eventKind;
    case RowDate:
      return 5411;  // no text of its own: the hint is the input pattern alone
    case RowPlace:
      return 5101;
    case RowDetail:
      return 8100 + eventKind;  // its hint, 1000 higher, is the event name
    default:
      return 0;
  }
}

TEventRowVisibility EventRowVisibility(int eventKind) {
  constexpr int firstAttribute = 24, lastAttribute = 36, residence = 34;
  const bool on = eventKind != EventNone;
  const bool attribute = eventKind >= firstAttribute && eventKind <= lastAttribute;
  // An attribute other than residence has a description instead of date and place: kind 30 shows
  // label, description and detail, while kind 34 is treated like an ordinary event.
  const bool withDateAndPlace = !attribute || eventKind == residence;
  TEventRowVisibility visibility;
  visibility.label = on;
  visibility.inLabel = on && withDateAndPlace;
  visibility.date = on && eventKind != EventOther && withDateAndPlace;
  visibility.place = visibility.date;
  visibility.description = eventKind == EventOther || (attribute && eventKind != residence);
  visibility.detail = on;
  return visibility;
}

void ScoreEventPair(const TEvent* a, const TEvent* b, int years, int& scoreA, int& scoreB) {
  if (!a || !b) return;
  const AnsiString text = FormatGedcomDate(a->date);
  TDate earliest = TDate::Temporary();
  ParseGedcomDate(earliest, text);
  // Both copies drop a's qualifier and are compared as bare dates; b is compared with the
  // qualifier it has.
  earliest.qualifier = DateExact;
  TDate latest = TDate::Temporary();
  ParseGedcomDate(latest, text);
  latest.qualifier = DateExact;
  // A year of 0 is not shifted. The sum is capped at 65535, since the cast back to 16 bits would
  // otherwise wrap to a small year.
  if (latest.year != 0)
    latest.year = static_cast<std::uint16_t>(
        std::min<int>(latest.year + years, std::numeric_limits<std::uint16_t>::max()));
  for (bool holds : {DateCanPrecede(earliest, b->date), DateCanPrecede(b->date, latest)}) {
    // Two conditions that hold give -2 in total, one failure +9, two failures +20.
    const int change = holds ? -1 : 10;
    scoreA += change;
    scoreB += change;
  }
}

TEventDateScores ScoreEventDates(const TIndividual* individual, const TFamily* partnership) {
  TEventDateScores scores{};
  if (!individual) return scores;
  // Starts as null pointers, so events that are not found, and marriage and divorce without a
  // partnership, drop out in ScoreEventPair and keep a score of 0.
  std::array<const TEvent*, 6> events{};
  events[ScoredBirth] = individual->events.FindByType(EventBirth);
  events[ScoredChristening] = individual->events.FindByType(EventChristening);
  events[ScoredDeath] = individual->events.FindByType(EventDeath);
  events[ScoredBurial] = individual->events.FindByType(EventBurial);
  if (partnership) {
    events[ScoredMarriage] = partnership->events.FindByType(EventMarriage);
    events[ScoredDivorce] = partnership->events.FindByType(EventDivorce);
  }
  struct Pair {
    TScoredEvent a, b;
    int years;
  };
  // In each pair the event expected first comes first, with the greatest number of years allowed
  // between the two; a burial gets 1 year after the death.
  static constexpr Pair pairs[] = {
      {ScoredBirth, ScoredChristening, 120}, {ScoredBirth, ScoredDeath, 120},
      {ScoredBirth, ScoredBurial, 120},      {ScoredChristening, ScoredDeath, 120},
      {ScoredChristening, ScoredBurial, 120}, {ScoredDeath, ScoredBurial, 1},
      {ScoredBirth, ScoredMarriage, 120},    {ScoredMarriage, ScoredDeath, 100},
      {ScoredMarriage, ScoredBurial, 100},   {ScoredBirth, ScoredDivorce, 120},
      {ScoredDivorce, ScoredDeath, 100},     {ScoredDivorce, ScoredBurial, 100},
      {ScoredMarriage, ScoredDivorce, 100},
  };
  for (const Pair& pair : pairs) ScoreEventPair(events[pair.a], events[pair.b], pair.years, scores[pair.a], scores[pair.b]);
  return scores;
}

int DateScoreThreshold(const TEventDateScores& scores) {
  // A wrong date collects penalties from all its pairs. If birth fails one condition in each of
  // its five pairs and all else holds, it scores 45, death 9 - 8 = 1 and christening 9 - 4 = 5, so
  // birth alone reaches the threshold. The floor of 1 keeps scores of 0 or less from being marked.
  return std::max(1, *std::max_element(scores.begin(), scores.end()));
}

int ScoredEventOfKind(int eventKind) {
  switch (eventKind) {
    case EventBirth:
      return ScoredBirth;
    case EventChristening:
      return ScoredChristening;
    case EventDeath:
      return ScoredDeath;
    case EventBurial:
      return ScoredBurial;
    case EventMarriage:
      return ScoredMarriage;
    case EventDivorce:
      return ScoredDivorce;
    default:
      return -1;
  }
}

bool IsDateImplausible(int eventKind, const TEventDateScores& scores) {
  const int scored = ScoredEventOfKind(eventKind);
  // The test for -1 must come before the indexing. Events that tie for the highest score are all
  // marked.
  return scored >= 0 && scores[static_cast<std::size_t>(scored)] == DateScoreThreshold(scores);
}
