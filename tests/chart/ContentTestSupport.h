#pragma once
// A current tree with fixed clock, locale, language and date format for the tests of reps and
// the content text engine, and a measuring canvas whose sizes can be worked out by hand.
#include "chart/GraphRep.h"
#include "chart/RenderContent.h"
#include "chart/RepDump.h"
#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "output/FixedMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// An output as reps see it.
struct FakeOutput : IRepOutput {
  int offset = 0;
  int BookPageOffset() const override { return offset; }
};

class ContentTest : public ::testing::Test {
 protected:
  // At 720 pixels per inch a 10-point character measures 50 device units (at three times the
  // size, divided by three), a line 120 and the ascent 80: with these scales a 10-point
  // character is 1 mm wide, its line 3 mm high and its ascent 2 mm.
  static constexpr double kXScale = 50;
  static constexpr double kYScale = 40;

  ContentTest() : clock_(EncodeDate(2026, 6, 1)), clockScope_(clock_), localeScope_(locale_), treeScope_(&tree_) {
    LoadLanguageFile(LanguageEnglish, {});
    SetDateFormat("dd.MM.yyyy");
  }

  TIndividual* Person(AnsiView first, AnsiView last, int sex = SexMale) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(first);
    person->SetLastName(last);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }
  TFamily* Couple(TIndividual* husband, TIndividual* wife, int status = StatusMarried) {
    TFamily* family = NewFamily();
    family->husband = husband;
    family->wife = wife;
    family->status = static_cast<std::uint8_t>(status);
    if (husband) husband->AddFamily(family);
    if (wife) wife->AddFamily(family);
    return family;
  }
  static void AddChild(TFamily* family, TIndividual* child) {
    family->children.Add(child);
    child->parentFamilies.Add(family);
  }
  static TEvent* AddEvent(TEvents& events, int kind, AnsiView gedcomDate, AnsiView place = {}) {
    TEvent* event = events.AddNew(kind);
    ParseGedcomDate(event->date, gedcomDate);
    event->place = AnsiString(place);
    return event;
  }

  // A rep of a person in the fixture's owner list, owned by the test.
  TIndiRep* Rep(TIndividual* person, TRenderContents* contents = nullptr) {
    reps_.push_back(std::make_unique<TIndiRep>(person, contents, &output_, &ownerList_, 0));
    return static_cast<TIndiRep*>(reps_.back().get());
  }
  template <class RepClass>
  RepClass* Keep(std::unique_ptr<RepClass> rep) {
    RepClass* raw = rep.get();
    reps_.push_back(std::move(rep));
    return raw;
  }

  FixedClock clock_;
  ScopedClock clockScope_;
  FixedLocale locale_;
  ScopedLocale localeScope_;
  TFamTree tree_;
  TCurrentTreeScope treeScope_;
  FakeOutput output_;
  TRepList ownerList_;
  // Declared after the tree: freed before it.
  std::vector<std::unique_ptr<TRep>> reps_;
};
