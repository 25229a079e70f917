/*
 * Decides what an event editor offers for an event code, and moves the values between a TEvent and
 * the plain fields of TEventEditorValues. ReadEventEditorValues fills the fields and
 * StoreEventEditorValues writes them back, comparing before it marks the tree as modified, so that
 * storing untouched fields does not count as a change. The layout worked out from code and owner
 * also governs part of the storing, not just the display. The remaining functions turn field texts
 * into ages, dates, links and captions. No state is kept here: tree and language come from FamTree
 * and CurrentLocale.
 */
#include "records/EditEvent_Rules.h"

#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/MergeSort.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <QRegularExpression>

namespace {

constexpr int TextOf = 8200;
// Each base gets the age kind added. The bases lie 10 apart, so a kind of 10 or more would run
// into the texts of the next group.
constexpr int PersonAgeTexts = 8160;
constexpr int HusbandAgeTexts = 8170;
constexpr int WifeAgeTexts = 8180;
constexpr int SuggestionLimit = 20;

bool IsLdsOrdinance(int code) { return code >= 47 && code <= 51; }

void EditEventRulesAddCodes(std::vector<TEventCodeEntry>& entries, int first, int last) {
  for (int code = first; code <= last; ++code) entries.push_back({EventKindName(code), code});
}

void Mark(bool changed) {
  if (changed) MarkTreeModified();
}

template <typename Text>
void SetText(Text& target, AnsiView value) {
  if (AnsiView(target) == value) return;
  target = AnsiString(value);
  MarkTreeModified();
}

// Blank or non-numeric text counts as 0, not as an error.
int FieldNumber(const AnsiString& text) { return StrToIntDef(TrimText(text), 0); }

// The age of a row: made when a field holds text or the kind is child, infant or stillborn.
std::unique_ptr<TAge> AgeOfRow(int kind, const std::array<AnsiString, 3>& fields) {
  // Null means no age at all. Child, infant and stillborn say something without figures, so with
  // empty fields they give an age of 0, 0, 0; the other kinds need at least one filled field.
  if (!AgeFieldsGiven(fields) && kind != AgeChild && kind != AgeInfant && kind != AgeStillborn) return nullptr;
  auto age = std::make_unique<TAge>();
  age->qualifier = static_cast<std::uint8_t>(kind);
  age->years = FieldNumber(fields[0]);
  age->months = FieldNumber(fields[1]);
  age->days = FieldNumber(fields[2]);
  return age;
}

// Replaces one of the event's ages (read and set through the two members); an age of the same
// value stays as it is (with its text as read).
void StoreAge(TEvent& event, TAge* (TEvent::*read)() const, void (TEvent::*set)(std::unique_ptr<TAge>),
              std::unique_ptr<TAge> age) {
  // Equal values return early, so the existing object is kept. Otherwise the comparison comes
  // before the set call, because target may no longer be valid after it. Going from an age to none
  // or back is a change, from none to none is not.
  const TAge* target = (event.*read)();
  if (target && age && target->qualifier == age->qualifier && target->years == age->years &&
      target->months == age->months && target->days == age->days) {
    return;
  }
  const bool changed = (target != nullptr) != (age != nullptr) ||
                       (target && age && FormatGedcomAge(*target) != FormatGedcomAge(*age));
  (event.*set)(std::move(age));
  Mark(changed);
}

void ReadAge(const TAge* age, int& kind, std::array<AnsiString, 3>& fields) {
  // Without an age the caller's defaults stay. Zero parts come out as "0", which AgeFieldsGiven
  // counts as filled, so an age of zero is not lost when it is stored again.
  if (!age) return;
  kind = age->qualifier;
  fields = {std::to_string(age->years), std::to_string(age->months), std::to_string(age->days)};
}

}  // namespace

bool IsEventCauseType(int code) { return code == 14 || code == 22 || code == 37; }

// Lists the codes that fit the owner: 1 and 2 for both, 34 and 37 to 45 for a family, 3 to 36 for
// a person. The ordinances appear with LDS support, or when the event already has that code, so
// that an existing one can still be shown. Sorting goes by the translated name, so a position says
// nothing about the code.
std::vector<TEventCodeEntry> EventEditorCodes(bool familyOwner, bool ldsSupport, int currentCode) {
  std::vector<TEventCodeEntry> entries;
  EditEventRulesAddCodes(entries, 1, 2);
  if (familyOwner) {
    EditEventRulesAddCodes(entries, 34, 34);
    EditEventRulesAddCodes(entries, 37, 45);
    if (ldsSupport || currentCode == 51) EditEventRulesAddCodes(entries, 51, 51);
  } else {
    EditEventRulesAddCodes(entries, 3, 36);
    for (int code = 47; code <= 50; ++code)
      if (ldsSupport || currentCode == code) EditEventRulesAddCodes(entries, code, code);
  }
  const ILocale& locale = CurrentLocale();
  StableMergeSort(entries, [&locale](const TEventCodeEntry& a, const TEventCodeEntry& b) {
    return locale.CompareText(a.text, b.text, true);
  });
  return entries;
}

TEventEditorLayout EventEditorLayout(int code, bool familyOwner) {
  TEventEditorLayout layout;
  const bool residence = code == 34;
  const bool ordinance = IsLdsOrdinance(code);
  // For code 34 this gives type text, address, phone and web, but no age rows and no agency. For
  // an ordinance such as 47 it gives the temple and drops agency, address and media page.
  layout.typeText = code == 1 || (code >= 24 && code <= 36) || code == 44;
  layout.ageRow1 = code != 4 && !residence;
  layout.ageRow2 = familyOwner && !residence;
  layout.temple = ordinance;
  layout.agency = !residence && !ordinance;
  layout.cause = IsEventCauseType(code);
  layout.address = !ordinance;
  layout.phoneAndWeb = residence;
  layout.mediaPage = !ordinance;
  return layout;
}

AnsiString EventEditorCaption(int code, AnsiView typeText, AnsiView ownerCaption) {
  // Code 1 has no fixed name of its own in the caption; the typed text takes its place.
  const AnsiString name = code == 1 ? AnsiString(typeText) : EventKindName(code);
  return name + " " + LangText(TextOf) + " " + AnsiString(ownerCaption);
}

int AgeLabelTextNumber(bool familyOwner, int row, int kind) {
  // For a person the row does not matter: kind 2 gives 8162. In a family kind 2 gives 8172 in row
  // 1 and 8182 in row 2.
  if (!familyOwner) return PersonAgeTexts + kind;
  return (row == 2 ? WifeAgeTexts : HusbandAgeTexts) + kind;
}

std::vector<AnsiString> SuggestEventTypeTexts(int code, const TRecordWithGUID* owner, AnsiView typed) {
  std::vector<AnsiString> texts;
  // Fewer than three bytes typed would match too much, so nothing is suggested.
  if (typed.size() < 3 || !owner || !FamTree) return texts;
  const AnsiString prefix = UpperCaseText(typed);
  std::vector<AnsiString> upperTexts;  // the collected texts in upper case, for the duplicates
  auto collect = [&](const TEvents& events) {
    for (const TEvent* event : events) {
      if (event->kind != code) continue;
      const AnsiString upper = UpperCaseText(event->description);
      if (upper.compare(0, prefix.size(), prefix) != 0) continue;
      // Texts that differ only in case count as one, and the spelling met first is the one
      // offered.
      if (std::find(upperTexts.begin(), upperTexts.end(), upper) != upperTexts.end()) continue;
      upperTexts.push_back(upper);
      texts.push_back(event->description);
    }
  };
  if (dynamic_cast<const TFamily*>(owner)) {
    for (const TFamily* family : FamTree->families) {
      // Tested between records, so one record may carry the count past the limit. Stopping early
      // loses nothing, because a list that long is thrown away at the end.
      if (static_cast<int>(texts.size()) > SuggestionLimit) break;
      collect(family->events);
    }
  } else {
    for (const TIndividual* person : FamTree->individuals) {
      if (static_cast<int>(texts.size()) > SuggestionLimit) break;
      collect(person->events);
    }
  }
  // Too many hits are no help: 19 are offered, 20 or more give an empty list.
  if (texts.empty() || static_cast<int>(texts.size()) >= SuggestionLimit) return {};
  const ILocale& locale = CurrentLocale();
  StableMergeSort(texts, [&locale](const AnsiString& a, const AnsiString& b) { return locale.CompareText(a, b, true); });
  return texts;
}

TEventEditorValues ReadEventEditorValues(const TEvent& event, bool familyOwner) {
  TEventEditorValues values;
  values.code = event.kind;
  values.typeText = event.description;
  values.dateText = FormatDisplayDate(event.date);
  values.confidential = event.restriction == 1;
  if (const TAddress* address = event.Address()) {
    // The fields hold three phones; any further ones stay in the event and are put back by
    // StoreEventEditorValues.
    for (std::size_t i = 0; i < 3 && i < address->phones.size(); ++i) values.phones[i] = address->phones[i];
    values.email = address->email;
    values.web = address->web;
    values.addressLines = address->lines;
  }
  values.place = event.place;
  values.agency = event.Agency();
  values.cause = event.Cause();
  values.templeCode = event.Temple();
  if (familyOwner) {
    ReadAge(event.HusbandAge(), values.ageKind1, values.age1);
    ReadAge(event.WifeAge(), values.ageKind2, values.age2);
  } else {
    ReadAge(event.Age(), values.ageKind1, values.age1);
  }
  return values;
}

void StoreEventEditorValues(TEvent& event, const TEventEditorValues& values, bool familyOwner) {
  const TEventEditorLayout layout = EventEditorLayout(values.code, familyOwner);
  if (event.kind != values.code) {
    event.kind = static_cast<std::uint8_t>(values.code);
    MarkTreeModified();
  }
  event.SetAgency(values.agency);
  SetText(event.description, values.typeText);
  // Compared in display form, so a date the user did not touch is not parsed again and keeps its
  // stored details.
  if (values.dateText != FormatDisplayDate(event.date)) {
    if (values.dateText.empty()) {
      event.date = TDate();
      MarkTreeModified();
    } else {
      event.date.noModify = false;
      event.date.SetText(values.dateText);
    }
  }
  // Ages: a person's event keeps one, a family's event the husband's and the wife's.
  std::unique_ptr<TAge> first = AgeOfRow(values.ageKind1, values.age1);
  std::unique_ptr<TAge> second = familyOwner ? AgeOfRow(values.ageKind2, values.age2) : nullptr;
  // The ages that do not belong to this kind of owner are cleared, so an event never keeps both a
  // person's age and a couple's ages after storing.
  if (familyOwner) {
    StoreAge(event, &TEvent::Age, &TEvent::SetAge, nullptr);
    StoreAge(event, &TEvent::HusbandAge, &TEvent::SetHusbandAge, std::move(first));
    StoreAge(event, &TEvent::WifeAge, &TEvent::SetWifeAge, std::move(second));
  } else {
    StoreAge(event, &TEvent::Age, &TEvent::SetAge, std::move(first));
    StoreAge(event, &TEvent::HusbandAge, &TEvent::SetHusbandAge, nullptr);
    StoreAge(event, &TEvent::WifeAge, &TEvent::SetWifeAge, nullptr);
  }
  SetText(event.place, values.place);
  if (layout.temple) {
    const AnsiView temple = values.hasTemple ? AnsiView(values.templeCode) : AnsiView();
    if (event.Temple() != temple) {
      event.SetTemple(temple);
      MarkTreeModified();
    }
  }
  // A code without a cause field clears the cause, so none stays behind unseen after a change of
  // code.
  event.SetCause(layout.cause ? AnsiView(values.cause) : AnsiView());
  if (values.addressLines.empty()) {
    // Does not call NeedAddress, so an event without an address does not get one just to be
    // emptied.
    if (event.Address() && !event.Address()->lines.empty()) {
      event.Address()->lines.clear();
      MarkTreeModified();
    }
  } else {
    TAddress& address = event.NeedAddress();
    Mark(address.lines != values.addressLines);
    address.lines = values.addressLines;
  }
  if (layout.phoneAndWeb) {
    TAddress& address = event.NeedAddress();
    std::vector<AnsiString> phones;
    for (const AnsiString& phone : values.phones)
      if (!phone.empty()) phones.push_back(phone);
    // Phones beyond the third were not shown and are carried over. With four stored and the second
    // field cleared, the first, third and fourth remain.
    for (std::size_t i = 3; i < address.phones.size(); ++i) phones.push_back(address.phones[i]);
    Mark(phones != address.phones);
    address.phones = std::move(phones);
    SetText(address.email, values.email);
    SetText(address.web, values.web);
  }
  if (values.confidential) {
    Mark(event.restriction != 1);
    event.restriction = 1;
  } else if (event.restriction == 1) {
    event.restriction = 0;
    MarkTreeModified();
  }
}

const TDate* AgeRowBirthDate(const TRecordWithGUID* owner, int row) {
  const TIndividual* person = nullptr;
  // A person fills only row 1. In a family row 1 is the husband and any other row the wife; a
  // missing spouse gives null, as does an owner of another type.
  if (const auto* individual = dynamic_cast<const TIndividual*>(owner)) {
    if (row == 1) person = individual;
  } else if (const auto* family = dynamic_cast<const TFamily*>(owner)) {
    person = row == 1 ? family->husband : family->wife;
  }
  return person ? person->events.GetDate(EventBirth) : nullptr;
}

bool AgeFromBirthToDateText(const TDate& birth, AnsiView dateText, TAge& age) {
  TDate date = TDate::Temporary();
  ParseDateInput(date, dateText);
  // The caller's age is overwritten in any case; false says that birth and date gave no age.
  age = TAge();
  age.SetFromDates(birth, date);
  return !age.IsEmpty();
}

bool AgeFieldsGiven(const std::array<AnsiString, 3>& fields) {
  for (const AnsiString& field : fields)
    if (!TrimText(field).empty()) return true;
  return false;
}

AnsiString CalculatedDateText(const TDate& birth, const std::array<AnsiString, 3>& fields) {
  // Takes the birth date through its GEDCOM text into a temporary date, so that adding the age
  // leaves the person's own date alone. A birth date without text gives an empty result.
  const AnsiString gedcom = FormatGedcomDate(birth);
  if (gedcom.empty()) return {};
  TDate date = TDate::Temporary();
  ParseGedcomDate(date, gedcom);
  TAge age;
  age.years = FieldNumber(fields[0]);
  age.months = FieldNumber(fields[1]);
  age.days = FieldNumber(fields[2]);
  age.AddToDate(date);
  date.qualifier = DateCalculated;
  return FormatDisplayDate(date);
}

QUrl MailAddressOfField(const QString& text) {
  QString address = text.trimmed();
  const qsizetype query = address.indexOf(QLatin1Char('?'));
  // Everything from the question mark on is cut, so the field can supply an address but no subject
  // or body. DecodedMode then takes a percent sign literally.
  if (query >= 0) address.truncate(query);
  address = address.trimmed();
  if (address.isEmpty()) return {};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address, QUrl::DecodedMode);
  return url;
}

QString WebAddressOfField(const QString& text) {
  const QString address = text.trimmed();
  if (address.isEmpty()) return {};
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  if (scheme.match(address).hasMatch()) return address;
  return QStringLiteral("http://") + address;
}

AnsiString WitnessItemText(const TWitnessRecord& record) {
  AnsiString role;
  switch (record.roleKind) {
    case WitnessRoleText: role = record.roleText; break;
    case WitnessGodparent:
      // Any sex letter but F, and a record without a person, gives text 9201.
      role = LangText(record.witness && record.witness->SexLetter() == "F" ? 9202 : 9201);
      break;
    case WitnessOfMarriage: role = LangText(9203); break;
    default: break;
  }
  const AnsiString name = record.witness ? record.witness->GetListName() : AnsiString();
  // Without a role, including a free role text left empty, the name stands alone with no colon
  // before it.
  return role.empty() ? name : role + ": " + name;
}
