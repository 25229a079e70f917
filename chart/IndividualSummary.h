#pragma once
// A short description of a person in several lines (CR LF between them): names, parents, the
// main life events, occupations and residences, and one line per partnership with a sign for
// its kind. The person window shows it for the current person and the person selection as the
// tip of a list entry.
#include "model/AnsiString.h"

class TEvent;
class TIndividual;

void IndividualSummaryText(TIndividual& individual, AnsiString& text);
// "\r\n - ", the event's name, ":", then date, type text and "in" place, each after a blank
// and only when not empty; empty for none.
void EventSummaryLine(const TEvent* event, AnsiString& text);
// The line of the person's (preferred, else first) event of the kind, then those of at most
// `atMost` - 1 further events of the kind in list order, " ..." when there are more.
void MultiEventSummaryLines(int kind, int atMost, const TIndividual& individual, AnsiString& text);
