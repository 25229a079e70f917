#pragma once
// The event editor's rules below the window: the code list, the layout by event code, the
// caption and age labels, the type-text suggestions, the values of the fields as read from and
// stored into the event, the conversions between the event's date and the age values, and the
// e-mail and web addresses of its buttons.
#include "model/AnsiString.h"
#include "records/EditEvent_ChoosersLogic.h"

#include <QString>
#include <QUrl>

#include <array>
#include <vector>

class TAge;
class TDate;
class TEvent;
class TRecordWithGUID;

// The codes whose events carry a cause (death, retirement, annulment).
bool IsEventCauseType(int code);

// The editor's code list, sorted by text: 1 and 2; for a person 3-36 and the LDS ordinances
// 47-50, for a family 34 and 37-45 and the sealing 51; an ordinance only with LDS support or
// when it is the event's current code.
std::vector<TEventCodeEntry> EventEditorCodes(bool familyOwner, bool ldsSupport, int currentCode);

// What the editor shows for an event code.
struct TEventEditorLayout {
  bool typeText = false;       // code 1, 24-36 or 44
  bool ageRow1 = false;        // neither 4 nor 34
  bool ageRow2 = false;        // a family's event, not 34
  bool temple = false;         // 47-51
  bool agency = false;         // neither 34 nor 47-51
  bool cause = false;          // IsEventCauseType
  bool address = false;        // outside 47-51
  bool phoneAndWeb = false;    // 34 (as the second page)
  bool mediaPage = false;      // outside 47-51
};
TEventEditorLayout EventEditorLayout(int code, bool familyOwner);

// The window caption: the event's name (the type text for code 1), " of " and the owner
// caption.
AnsiString EventEditorCaption(int code, AnsiView typeText, AnsiView ownerCaption);
// The text number of an age label: 8160 + kind for a person's age, 8170 + kind for the
// husband's (row 1 of a family), 8180 + kind for the wife's (row 2).
int AgeLabelTextNumber(bool familyOwner, int row, int kind);
// The first text of the age-kind menu of a label (the menu shows base+0 .. base+5).
inline int AgeMenuTextBase(bool familyOwner, int row) { return AgeLabelTextNumber(familyOwner, row, 0); }

// Type texts of the owner's kind of record (persons or families) for events of the code whose
// type text begins with the typed text (compared in upper case): nothing for fewer than three
// typed characters, nor when 20 or more distinct texts (ignoring case) share the prefix. The
// walk over the records stops once more than 20 are collected. Sorted without regard to case.
std::vector<AnsiString> SuggestEventTypeTexts(int code, const TRecordWithGUID* owner, AnsiView typed);

// The fields of the editor as model text.
struct TEventEditorValues {
  int code = 0;
  AnsiString typeText;
  AnsiString dateText;  // the display text
  int ageKind1 = 0, ageKind2 = 0;
  std::array<AnsiString, 3> age1;  // years, months, days
  std::array<AnsiString, 3> age2;
  AnsiString place;
  AnsiString agency;
  AnsiString cause;
  bool hasTemple = false;  // the temple field stores (it is shown)
  AnsiString templeCode;   // empty: none
  std::vector<AnsiString> addressLines;
  std::array<AnsiString, 3> phones;
  AnsiString email;
  AnsiString web;
  bool confidential = false;
};

// The fields of an event (opening step 5 to 7): for a family, age row 1 is the husband's
// age and row 2 the wife's.
TEventEditorValues ReadEventEditorValues(const TEvent& event, bool familyOwner);
// Writes the fields into the event by the layout of values.code. The date is set only when
// the text differs from the date's display text, so a date of another calendar or a phrase
// survives an unchanged field. A hidden cause is cleared; agency, type text and ages are
// written also when hidden. Phones 1-3 are rewritten from the fields (the empty ones left out),
// the fourth and later numbers stay. Unticked Confidential turns only 1 into 0. Each change
// marks the tree modified.
void StoreEventEditorValues(TEvent& event, const TEventEditorValues& values, bool familyOwner);

// The birth date that age row 1 or 2 counts from: row 1 the individual's or the husband's,
// row 2 the wife's; nullptr when there is none.
const TDate* AgeRowBirthDate(const TRecordWithGUID* owner, int row);
// The age from the birth date to the typed date (parsed without marking the tree); false when
// it is empty.
bool AgeFromBirthToDateText(const TDate& birth, AnsiView dateText, TAge& age);
// True when any of the three age fields is not blank.
bool AgeFieldsGiven(const std::array<AnsiString, 3>& fields);
// The display text of the birth date plus the age of the fields (0 where not a number) as a
// calculated date; empty when the birth date has no GEDCOM text.
AnsiString CalculatedDateText(const TDate& birth, const std::array<AnsiString, 3>& fields);

// The mailto: address of an e-mail field: the text trimmed and cut at the first "?", so a
// family file cannot add a query (attachments, a body) to the message. Empty for an empty text.
QUrl MailAddressOfField(const QString& text);
// The address of a web field: the text trimmed, "http://" put in front when it names no
// scheme of its own. Empty for an empty text.
QString WebAddressOfField(const QString& text);

struct TWitnessRecord;
// A witness list item: the role and ": " before the person's list name, or the name alone
// without a role (godparents by the person's sex: Godmother for "F", else Godfather).
AnsiString WitnessItemText(const TWitnessRecord& record);
