// The summary text of a person: names, parents, events, occupations and partnerships.
#include "ContentTestSupport.h"

#include "chart/IndividualSummary.h"

namespace {

using IndividualSummaryTest = ContentTest;

// The text starts empty, so the result is just what the call under test puts into it.
std::string Summary(TIndividual* person) {
  AnsiString text;
  IndividualSummaryText(*person, text);
  return text;
}

TEST_F(IndividualSummaryTest, APersonWithNothingElse) {
  // The underscores that mark a part of the name do not reach the summary. A name with nothing
  // after it still ends with an empty line.
  EXPECT_EQ(Summary(Person("Karl _Otto_", "Berg")), Person("Karl Otto", "Berg")->GetFullName() + "\r\n\r\n");
}

TEST_F(IndividualSummaryTest, NamesParentsEventsAndPartnerships) {
  TIndividual* father = Person("Franz", "Maier");
  TIndividual* mother = Person("Rosa", "Lang", SexFemale);
  TFamily* parents = Couple(father, mother);
  TIndividual* person = Person("Hans", "Maier");
  AddChild(parents, person);
  person->AddMoreName(NameNickname, "Hansi /Maier/");
  // The death is added before the birth on purpose: the expected text has the birth first, so the
  // summary follows its own order and not that of the events.
  AddEvent(person->events, EventDeath, "5 MAR 1901", "Wien");
  AddEvent(person->events, EventBirth, "ABT 1850", "");
  TEvent* occupation = AddEvent(person->events, EventOccupation, "", "");
  occupation->description = "Schmied";

  TFamily* divorced = Couple(person, Person("Eva", "Wolf", SexFemale), StatusDivorced);
  AddEvent(divorced->events, EventMarriage, "1850", "");
  Couple(person, Person("Ida", "Kern", SexFemale), StatusUnknown);
  TFamily* married = Couple(person, Person("Lea", "Horn", SexFemale), StatusMarried);
  // A marriage with a place but no year gives a line without a year, while the 1850 of the
  // divorced couple is shown.
  AddEvent(married->events, EventMarriage, "", "Graz");  // no year
  Couple(person, Person("Mia", "Rot", SexFemale), StatusNotMarried);
  Couple(person, Person("Zoe", "Ost", SexFemale), StatusUncertain);
  Couple(person, nullptr, StatusMarried);  // no spouse: nothing

  // The expected text is built with the same date, language and name functions as the program
  // uses, so the test fixes the order and the line breaks but not the wording of a language.
  TDate birth = TDate::Temporary();
  ParseGedcomDate(birth, "ABT 1850");
  TDate death = TDate::Temporary();
  ParseGedcomDate(death, "5 MAR 1901");
  // The sign in front of a partner follows the status: "o|o" for divorced, "oo" for married, "o-o"
  // for not married, and "oo?" for both unknown and uncertain.
  const std::string expected = person->GetFullName() + "\r\n" + LangText(9210) + " Hansi Maier\r\n" +
                               LangText(9006) + ": " + parents->GetCoupleNameWithYears() + "\r\n" +
                               "\r\n - " + LangText(9104) + ": " + FormatDisplayDate(birth) +
                               "\r\n - " + LangText(9114) + ": " + FormatDisplayDate(death) + " " + LangText(5049) +
                               " Wien" + "\r\n - " + LangText(9131) + ": Schmied" + "\r\n" +
                               "\r\no|o 1850 Eva Wolf\r\noo? Ida Kern\r\noo Lea Horn\r\no-o Mia Rot\r\noo? Zoe Ost";
  EXPECT_EQ(Summary(person), expected);
}

TEST_F(IndividualSummaryTest, ManyEventsOfOneKindEndWithDots) {
  struct Case {
    int count;
    int lines;
    bool dots;
  };
  // The limit is five lines. Five events fill it without dots, and the sixth is the first to be
  // left out and bring them.
  for (const Case& c : {Case{1, 1, false}, Case{3, 3, false}, Case{5, 5, false}, Case{6, 5, true}, Case{7, 5, true}}) {
    TIndividual* person = Person("A", "B");
    for (int i = 0; i < c.count; ++i) AddEvent(person->events, EventOccupation, "", "")->description = "Job" + std::to_string(i);
    // The last event is made the preferred one, so with six or seven events it would be cut off if
    // it were not moved to the front before the limit applies.
    person->events.GetItem(c.count - 1)->preferred = true;  // the preferred one comes first
    AnsiString text;
    MultiEventSummaryLines(EventOccupation, 5, *person, text);
    int lines = 0;
    // Each line begins with this separator, so counting it counts the lines. The search moves on
    // by one so that it does not find the same place again.
    for (std::size_t at = text.find("\r\n - "); at != AnsiString::npos; at = text.find("\r\n - ", at + 1)) ++lines;
    EXPECT_EQ(lines, c.lines) << c.count;
    EXPECT_EQ(text.ends_with(" ..."), c.dots) << c.count;
    EXPECT_TRUE(text.starts_with("\r\n - " + LangText(9131) + ": Job" + std::to_string(c.count - 1))) << text;
  }
  AnsiString none;
  MultiEventSummaryLines(EventOccupation, 5, *Person("C", "D"), none);
  EXPECT_EQ(none, "");
  // Neither a person without such events nor a null event adds anything to the text.
  EventSummaryLine(nullptr, none);
  EXPECT_EQ(none, "");
}

}  // namespace
