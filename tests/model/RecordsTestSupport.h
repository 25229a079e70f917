#pragma once
// A current tree with fixed clock, locale and date format for the record tests.
#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Platform.h"

#include <gtest/gtest.h>

class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() : clock_(EncodeDate(2026, 6, 1)), clockScope_(clock_), localeScope_(locale_), treeScope_(&tree_) {
    SetDateFormat("dd.MM.yyyy");
  }

  // The display text of a GEDCOM date, as lists show it.
  static AnsiString Shown(AnsiView gedcom) {
    TDate date = TDate::Temporary();
    ParseGedcomDate(date, gedcom);
    return FormatDisplayDate(date);
  }
  static AnsiString T(int number) { return LangText(number); }

  // A date of a GEDCOM text that marks nothing.
  static void SetDate(TDate& date, AnsiView gedcom) { ParseGedcomDate(date, gedcom); }
  static TEvent* AddEvent(TEvents& events, int kind, AnsiView gedcomDate) {
    TEvent* event = events.AddNew(kind);
    SetDate(event->date, gedcomDate);
    return event;
  }
  TIndividual* Person(AnsiView first, AnsiView last, int sex = SexUnknown) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(first);
    person->SetLastName(last);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }
  TFamily* Couple(TIndividual* husband, TIndividual* wife) {
    TFamily* family = NewFamily();
    family->husband = husband;
    family->wife = wife;
    if (husband) husband->AddFamily(family);
    if (wife) wife->AddFamily(family);
    return family;
  }
  static void AddChild(TFamily* family, TIndividual* child) {
    family->children.Add(child);
    child->parentFamilies.Add(family);
  }
  // Links `witness` to `event` of `owner` with its mirror event.
  static TWitnessRecord* Witness(TEvent* event, TRecordWithGUID* owner, TIndividual* witness, int role = WitnessRoleText) {
    event->NeedWitnesses();
    auto record = std::make_unique<TWitnessRecord>();
    record->witness = witness;
    record->owner = owner;
    record->roleKind = static_cast<std::uint8_t>(role);
    TEvent* link = witness->events.AddNew(EventWitnessLink);
    link->SetLinkedEvent(event);
    record->linkEvent = link;
    return event->Witnesses()->Add(std::move(record));
  }

  FixedClock clock_;
  ScopedClock clockScope_;
  FixedLocale locale_;
  ScopedLocale localeScope_;
  TFamTree tree_;
  TCurrentTreeScope treeScope_;
};
