/*
 * Builds a person's summary by appending pieces to one string. Name and parent lines end with a
 * line break, while event and partnership lines begin with one, so an event that is missing leaves
 * no gap and the groups are set apart by an empty line. The two event functions clear their output
 * first, so their results go through a separate string before they are appended.
 */
#include "chart/IndividualSummary.h"

#include "model/TextRoutines.h"
#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"

#include <string>

namespace {

constexpr const char* kLineBreak = "\r\n";

AnsiString EventLine(const TEvent* event) {
  AnsiString line;
  EventSummaryLine(event, line);
  return line;
}

}  // namespace

void EventSummaryLine(const TEvent* event, AnsiString& text) {
  text.clear();
  if (!event) return;
  text = kLineBreak;
  text += " - " + LangText(EventNameTextBase + event->kind) + ":";
  const AnsiString date = FormatDisplayDate(event->date);
  if (!date.empty()) text += " " + date;
  if (!event->description.empty()) text += " " + event->description;
  if (!event->place.empty()) text += " " + LangText(5049) + " " + event->place;
}

void MultiEventSummaryLines(int kind, int atMost, const TIndividual& individual, AnsiString& text) {
  text.clear();
  const TEvent* first = individual.events.FindByType(kind);
  if (!first) return;
  // The first line is the event FindByType chose, which need not come first in the list; the loop
  // therefore skips it by its address.
  text = EventLine(first);
  int others = 0;
  for (const TEvent* event : individual.events) {
    if (event == first || event->kind != kind) continue;
    // Counting goes on past the limit to learn whether more exist. With atMost 5 and seven events,
    // the first and four others are written, others ends at 6, and 6 > 4 adds the dots; with five
    // events it ends at 4 and adds none.
    if (others < atMost - 1) text += EventLine(event);
    ++others;
  }
  if (others > atMost - 1) text += " ...";
}

void IndividualSummaryText(TIndividual& individual, AnsiString& text) {
  text = StripUnderlineMarks(individual.GetFullName()) + kLineBreak;
  for (int i = 0; i < individual.GetMoreNameCount(); ++i) {
    const TName* name = individual.GetMoreName(i);
    text += TrimText(LangText(9210 + name->kind) + " " + StripUnderlineMarks(name->firstNames) + " " + name->lastName);
    text += kLineBreak;
  }
  for (const TFamily* family : individual.parentFamilies)
    text += LangText(9006) + ": " + family->GetCoupleNameWithYears() + kLineBreak;
  for (int kind : {int(EventBirth), int(EventChristening), int(EventDeath), int(EventBurial)})
    text += EventLine(individual.events.FindByType(kind));
  AnsiString lines;
  MultiEventSummaryLines(EventOccupation, 5, individual, lines);
  text += lines;
  MultiEventSummaryLines(EventTagIndex("RESI"), 5, individual, lines);
  text += lines;
  text += EventLine(individual.events.FindByType(EventTagIndex("IDNO")));
  text += kLineBreak;
  for (int i = 0; i < individual.GetFamilyCount(); ++i) {
    const TFamily* family = individual.GetFamily(i);
    const TEvent* marriage = family ? family->events.FindByType(EventMarriage) : nullptr;
    // The blank belongs to the year, so an unknown year (0) leaves no double blank: "oo 1890 Name"
    // or "oo Name".
    const AnsiString year = marriage && marriage->date.year != 0 ? std::to_string(marriage->date.year) + " " : AnsiString();
    const TIndividual* spouse = individual.GetSpouse(i);
    if (!spouse) continue;
    const AnsiString name = StripUnderlineMarks(spouse->GetFullName());
    // The year appears for married, divorced and uncertain partnerships; the other two signs leave
    // it out. A status not named here gives no line.
    switch (family->status) {
      case StatusUnknown: text += kLineBreak + AnsiString("oo? ") + name; break;
      case StatusMarried: text += kLineBreak + AnsiString("oo ") + year + name; break;
      case StatusNotMarried: text += kLineBreak + AnsiString("o-o ") + name; break;
      case StatusDivorced: text += kLineBreak + AnsiString("o|o ") + year + name; break;
      case StatusUncertain: text += kLineBreak + AnsiString("oo? ") + year + name; break;
      default: break;
    }
  }
}
