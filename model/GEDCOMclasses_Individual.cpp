/*
 * Splits, cleans and joins the names of persons, builds their display texts, edits their
 * attributes and parent links, and estimates whether they are living. First names may carry pairs
 * of "_" around the call name; the helpers at the top repair such marks, and the display methods
 * keep or strip them. Names from GEDCOM text are cut at the slashes into first names and surname,
 * and the setters report changes to the tree. The living test rests on a birth-year estimate that
 * asks partners, children and parents in turn, with a shared depth counter to bound the recursion.
 */
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Internal.h"
#include "model/Platform.h"

#include <algorithm>

using namespace gedcom_classes;

// ---------------------------------------------------------------------------------------
// Call-name marks

AnsiString StripUnderlineMarks(AnsiView text) {
  AnsiString result;
  result.reserve(text.size());
  for (char c : text)
    if (c != '_') result += c;
  return result;
}

// With an odd number of marks the last opening one has no partner. "_Anna_ _Maria" opens at 0,
// closes at 5 and opens again at 7, so the mark at 7 goes. It becomes a blank, which keeps the
// length of the text.
void DropUnpairedUnderlineMark(AnsiString& text) {
  bool open = false;
  std::size_t lastOpening = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') continue;
    open = !open;
    if (open) lastOpening = i;
  }
  if (open) text[lastOpening] = ' ';
}

void BlankInnerUnderscores(AnsiString& text) {
  auto letter = [](char c) { return !IsWordSeparator(static_cast<unsigned char>(c)); };
  // Neighbours are read from an untouched copy, so that a blank just written does not count as the
  // neighbour of the next mark. "Anna_Maria" becomes "Anna Maria", while the marks at both ends of
  // "_Anna_" are not looked at.
  AnsiString read(text);
  for (std::size_t i = 1; i + 1 < read.size(); ++i)
    if (read[i] == '_' && letter(read[i - 1]) && letter(read[i + 1])) text[i] = ' ';
}

// Meant for text in which no part is underlined, such as surnames: "_Van_Dyke_" becomes "Van
// Dyke".
AnsiString BlankUnderlineMarks(AnsiView text) {
  AnsiString result(text);
  for (char& c : result)
    if (c == '_') c = ' ';
  return TrimText(result);
}

// Each "_" switches underlining on or off and is not copied, so `text` and `underlined` stay
// equally long. "_An_na" gives "Anna" with the flags 1, 1, 0, 0.
TUnderlinedText UnderlinedFromMarked(AnsiView marked) {
  TUnderlinedText result;
  bool underline = false;
  for (char c : marked) {
    if (c == '_') {
      underline = !underline;
      continue;
    }
    result.text += c;
    result.underlined.push_back(underline);
  }
  return result;
}

// The reverse of UnderlinedFromMarked: a mark is written wherever the flag changes, and one more
// at the end if a run is still open. Characters beyond the end of the flags count as not
// underlined. Two runs that touch come back as one, so "_A__B_" returns as "_AB_".
AnsiString MarkedFromUnderlined(AnsiView text, const std::vector<bool>& underlined) {
  AnsiString result;
  bool previous = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool current = i < underlined.size() && underlined[i];
    if (current != previous) result += '_';
    result += text[i];
    previous = current;
  }
  if (previous) result += '_';
  return result;
}

namespace {

// Every "/" left in a name part becomes a blank, then the part is trimmed.
AnsiString BlankSlashes(AnsiView text) {
  AnsiString result(text);
  for (char& c : result)
    if (c == '/') c = ' ';
  return TrimText(result);
}

// The given part and the suffix behind the surname, joined by one blank ("John /Smith/ II"
// gives "John II").
AnsiString JoinGivenAndSuffix(AnsiView given, AnsiView suffix) {
  AnsiString left(given), right(suffix);
  while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.pop_back();
  // Only the sides that meet are trimmed; blanks before the given part or after the suffix are
  // left to the caller.
  std::size_t start = right.find_first_not_of(" \t");
  right = start == AnsiString::npos ? AnsiString() : right.substr(start);
  if (left.empty()) return right;
  if (right.empty()) return left;
  return left + " " + right;
}

}  // namespace

bool ParseGedcomNameParts(AnsiView gedcomName, AnsiString& firstNames, AnsiString& lastName) {
  AnsiString first, last;
  std::size_t slash = gedcomName.find('/');
  // Without a slash the whole text is first names, and the empty surname replaces whatever
  // `lastName` held.
  if (slash == AnsiView::npos) {
    first = TrimText(gedcomName);
  } else {
    std::size_t second = gedcomName.find('/', slash + 1);
    // A missing closing slash makes everything after the first one the surname, with no suffix.
    AnsiView surname = second == AnsiView::npos ? gedcomName.substr(slash + 1)
                                                : gedcomName.substr(slash + 1, second - slash - 1);
    AnsiView suffix = second == AnsiView::npos ? AnsiView() : gedcomName.substr(second + 1);
    last = BlankUnderlineMarks(surname);
    first = JoinGivenAndSuffix(gedcomName.substr(0, slash), suffix);
  }
  // Inner marks must go before the pairing is checked. In "_Anna_Maria" the second mark becomes a
  // blank, which leaves the first one unpaired and so dropped. The other way round, the two would
  // pass as a pair and a lone mark would remain.
  BlankInnerUnderscores(first);
  DropUnpairedUnderlineMark(first);
  // Stray slashes become blanks, as in the main name.
  first = BlankSlashes(first);
  last = BlankSlashes(last);
  // The outputs are written only when they differ, and the result tells the caller whether to mark
  // the tree modified.
  bool changed = false;
  if (first != firstNames) {
    firstNames = first;
    changed = true;
  }
  if (last != lastName) {
    lastName = last;
    changed = true;
  }
  return changed;
}

// ---------------------------------------------------------------------------------------
// TName

AnsiString TName::GetDisplayText() const {
  AnsiString name;
  // A married name shows its surname alone, even when first names are stored with it.
  if (kind == NameMarried)
    name = lastName;
  else if (lastName.empty())
    name = firstNames;
  else if (firstNames.empty())
    name = lastName;
  else
    name = lastName + ", " + firstNames;
  return Text(TextNameKindBase + kind) + " " + name;
}

// ---------------------------------------------------------------------------------------
// TIndividual: names

TIndividual::TIndividual() = default;

TIndividual::~TIndividual() = default;

// SetSexLetter takes these letters back; "-" becomes unknown there, as does anything else that
// does not start with F or M.
AnsiString TIndividual::SexLetter() const {
  switch (sex) {
    case SexFemale:
      return "F";
    case SexMale:
      return "M";
    default:
      return "-";
  }
}

void TIndividual::SetLastName(AnsiView text) {
  AnsiString value = SlashesToBlanks(text);
  // The comparison uses the cleaned text, and it must come before the move, which leaves `value`
  // without its content.
  if (value != lastName_) MarkTreeModified();
  lastName_ = std::move(value);
}

void TIndividual::SetFirstNames(AnsiView text) {
  firstNames_ = SlashesToBlanks(text);
  MarkTreeModified();
}

// The first surname becomes the main one, and later ones become variations. A surname already held
// by the main name or by a further name is not added again.
void TIndividual::AddLastName(AnsiView text) {
  AnsiString value = SlashesToBlanks(text);
  if (lastName_.empty()) {
    SetLastName(value);
    return;
  }
  if (value == lastName_) return;
  for (const TName* name : names_)
    if (name->lastName == value) return;
  // The slashes make the parser put the text in the surname: "/Smith/" gives empty first names and
  // "Smith".
  AddMoreName(NameVariation, "/" + value + "/");
}

void TIndividual::AddFirstNames(AnsiView text) {
  if (firstNames_.empty()) {
    SetFirstNames(text);
    return;
  }
  if (text == firstNames_) return;
  for (const TName* name : names_)
    if (name->firstNames == text) return;
  // The two slashes stand for an empty surname, so the new variation holds first names only.
  AddMoreName(NameVariation, AnsiString(text) + "//");
}

// Takes the text out of the further names first, then out of the main name if it stands there too.
// The main name is then refilled from a variation: with main "Anna" and a variation "Maria",
// removing "Anna" makes "Maria" the main name and deletes the variation when it has no surname.
// Without a variation to use, the main part becomes empty.
void TIndividual::RemoveNamePart(AnsiView text, bool firstNamesPart) {
  auto part = [firstNamesPart](TName* name) -> AnsiString& {
    return firstNamesPart ? name->firstNames : name->lastName;
  };
  auto other = [firstNamesPart](TName* name) -> AnsiString& {
    return firstNamesPart ? name->lastName : name->firstNames;
  };
  TName* candidate = nullptr;
  // Runs backwards because entries are deleted on the way. As a result the candidate left at the
  // end is the earliest fitting variation in the list.
  for (int i = names_.Count() - 1; i >= 0; --i) {
    TName* name = names_.GetItem(i);
    if (part(name) == text) {
      // A name that still has its other part keeps its place in the list and loses only the
      // matching part.
      if (!other(name).empty())
        part(name).clear();
      else
        names_.Delete(i);
    } else if (name->kind == NameVariation && !part(name).empty()) {
      candidate = name;
    }
  }
  const AnsiString& main = firstNamesPart ? firstNames_ : lastName_;
  if (main != text) return;
  AnsiString replacement;
  if (candidate) {
    // Copies the text before the candidate is cleared, since `part` gives a reference into the
    // name itself.
    replacement = part(candidate);
    part(candidate).clear();
    if (other(candidate).empty()) names_.Delete(names_.IndexOf(candidate));
  }
  if (firstNamesPart)
    SetFirstNames(replacement);
  else
    SetLastName(replacement);
}

void TIndividual::RemoveFirstNames(AnsiView text) { RemoveNamePart(text, true); }
void TIndividual::RemoveLastName(AnsiView text) { RemoveNamePart(text, false); }

void TIndividual::SetGedcomName(AnsiView value) {
  std::size_t slash = value.find('/');
  // Without a slash only the first names are set and the surname stays as it was, whereas
  // ParseGedcomNameParts empties it.
  if (slash == AnsiView::npos) {
    AnsiString first(value);
    if (first.find('_') != AnsiString::npos) {
      BlankInnerUnderscores(first);
      DropUnpairedUnderlineMark(first);
    }
    SetFirstNames(first);
    return;
  }
  AnsiView given = value.substr(0, slash);
  std::size_t second = value.find('/', slash + 1);
  AnsiView surname = second == AnsiView::npos ? value.substr(slash + 1) : value.substr(slash + 1, second - slash - 1);
  AnsiView suffix = second == AnsiView::npos ? AnsiView() : value.substr(second + 1);
  // The suffix behind the surname joins the first names, so "John /Smith/ II" sets "John II" and
  // "Smith".
  AnsiString first = JoinGivenAndSuffix(given, suffix);
  if (given.find('_') != AnsiView::npos) {
    BlankInnerUnderscores(first);
    DropUnpairedUnderlineMark(first);
  }
  SetFirstNames(first);
  AnsiString last(surname);
  if (last.find('_') != AnsiString::npos) last = BlankUnderlineMarks(last);
  SetLastName(last);
}

AnsiString TIndividual::GetListName() const { return lastName_ + ", " + StripUnderlineMarks(firstNames_); }

// Keeps the call-name marks in the first names, which GetListName strips.
AnsiString TIndividual::GetFullName() const { return firstNames_ + " " + lastName_; }

// Shortens first names to initials but spares the call name. "Hans _Peter_ Karl" gives "H. _Peter_
// K."; without marks the first name is spared instead, so "John Paul" gives "John P.". A single
// name is returned whole and without marks.
AnsiString TIndividual::GetShortFirstNames() const {
  AnsiString plain = StripUnderlineMarks(firstNames_);
  if (plain.find(' ') == AnsiString::npos) return plain;
  const AnsiString& marked = firstNames_;
  AnsiString result;
  std::size_t i = 0;
  if (marked.find('_') == AnsiString::npos) {
    // The text has no marks here, so it equals `plain` and is known to contain a blank.
    std::size_t blank = marked.find(' ');
    result = marked.substr(0, blank + 1);
    i = blank + 1;
  }
  while (i < marked.size()) {
    char c = marked[i];
    if (c == ' ') {
      ++i;
    } else if (c == '_') {
      std::size_t close = marked.find('_', i + 1);
      // An unclosed mark spares everything up to the end of the text.
      std::size_t end = close == AnsiString::npos ? marked.size() : close + 1;
      result += marked.substr(i, end - i) + " ";
      i = end;
    } else if (AnsiByte(c) > 64) {
      // Keeps the first letter and skips the rest of the word. Characters below 65, such as a
      // hyphen, end the word and are copied, so "Anna Karl-Heinz" gives "Anna K. -H.".
      result += c;
      result += ". ";
      ++i;
      while (i < marked.size() && AnsiByte(marked[i]) >= 65) ++i;
    } else {
      result += c;
      ++i;
    }
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

namespace {

// Answers 0 both for a missing event and for one without a year, so callers can test the result
// directly.
int EventYear(const TEvents& events, int kind) {
  const TEvent* event = events.FindByType(kind);
  return event ? event->date.year : 0;
}

AnsiString EventDateText(const TEvents& events, int kind) {
  const TEvent* event = events.FindByType(kind);
  return event ? DisplayDate(event->date) : AnsiString();
}

}  // namespace

AnsiString TIndividual::GetListNameWithDates() const {
  AnsiString mark;
  AnsiString start = EventDateText(events, EventBirth);
  // The start date falls back from birth to christening to the marriage of the first family. The
  // mark in front is set only when that fallback gives a text, so it tells the reader which event
  // is shown.
  if (start.empty()) {
    start = EventDateText(events, EventChristening);
    if (!start.empty()) mark = "~";
  }
  if (start.empty() && GetFamilyCount() > 0) {
    start = EventDateText(GetFamily(0)->events, EventMarriage);
    if (!start.empty()) mark = "oo ";
  }
  AnsiString end = EventDateText(events, EventDeath);
  if (end.empty()) {
    end = EventDateText(events, EventBurial);
    if (!end.empty()) end = "[\x86]" + end;
  }
  AnsiString result = GetListName();
  // One known date is enough for the brackets, and the other side of the hyphen then stays empty.
  // Without dates the list name is returned unchanged.
  if (!start.empty() || !end.empty()) {
    // A person without first names: one blank before the dates.
    while (!result.empty() && result.back() == ' ') result.pop_back();
    result += " (" + mark + start + "-" + end + ")";
  }
  return result;
}

// Years alone are shown: a christening in 1850 and a death in 1901 give "John Smith (~1850-1901)".
// An event without a year counts as missing, so a birth without one lets the christening year
// through.
AnsiString TIndividual::GetShortNameWithYears() const {
  AnsiString start, end;
  if (int year = EventYear(events, EventBirth))
    start = std::to_string(year);
  else if (int christening = EventYear(events, EventChristening))
    start = "~" + std::to_string(christening);
  if (int year = EventYear(events, EventDeath))
    end = std::to_string(year);
  else if (int burial = EventYear(events, EventBurial))
    end = "[]" + std::to_string(burial);
  // GetShortFirstNames may still hold the marks around the call name, so they are stripped here.
  AnsiString result = StripUnderlineMarks(GetShortFirstNames()) + " " + lastName_;
  if (!start.empty() || !end.empty()) result += " (" + start + "-" + end + ")";
  return result;
}

// ---------------------------------------------------------------------------------------
// Further names and their citations

TName* TIndividual::AddMoreName(int kind, AnsiView gedcomName) {
  auto name = std::make_unique<TName>();
  name->kind = static_cast<std::uint8_t>(kind);
  // The new name starts with both parts empty, so the parser reports a change as soon as either
  // part receives text.
  if (ParseGedcomNameParts(gedcomName, name->firstNames, name->lastName)) MarkTreeModified();
  return names_.Add(std::move(name));
}

void TIndividual::DeleteMoreName(TName* name) {
  int index = names_.IndexOf(name);
  if (index >= 0) names_.Delete(index);
}

// In all the citation methods the index -1 stands for the main name, and 0 and up for the further
// names. An unknown index counts as a name without citations.
int TIndividual::GetNameCitationCount(int nameIndex) const {
  if (nameIndex == -1) return names_.mainNameCitations.Count();
  if (nameIndex < 0 || nameIndex >= names_.Count()) return 0;
  return names_.GetItem(nameIndex)->citations.Count();
}

TSourceCit* TIndividual::GetNameCitation(int nameIndex, int index) const {
  const TSourceCits* citations = nullptr;
  if (nameIndex == -1)
    citations = &names_.mainNameCitations;
  else if (nameIndex >= 0 && nameIndex < names_.Count())
    citations = &names_.GetItem(nameIndex)->citations;
  if (!citations || index < 0 || index >= citations->Count()) return nullptr;
  return citations->GetItem(index);
}

TSourceCit* TIndividual::AddNameCitation(int nameIndex, std::unique_ptr<TSourceCit> citation) {
  if (!citation) return nullptr;
  TSourceCits* citations = nullptr;
  if (nameIndex == -1)
    citations = &names_.mainNameCitations;
  else if (nameIndex >= 0 && nameIndex < names_.Count())
    citations = &names_.GetItem(nameIndex)->citations;
  // No such name: the citation handed over is freed here.
  if (!citations) return nullptr;
  // The list owns this citation already, so the caller's pointer lets go of it. Letting it free
  // the object would leave a dangling entry in the list.
  if (citations->Contains(citation.get())) return citation.release();
  return citations->Add(std::move(citation));
}

// The list gives up ownership and the caller receives it. An unknown name index or a null citation
// gives null.
std::unique_ptr<TSourceCit> TIndividual::RemoveNameCitation(int nameIndex, TSourceCit* citation) {
  TSourceCits* citations = nullptr;
  if (nameIndex == -1)
    citations = &names_.mainNameCitations;
  else if (nameIndex >= 0 && nameIndex < names_.Count())
    citations = &names_.GetItem(nameIndex)->citations;
  if (!citations || !citation) return nullptr;
  return citations->Extract(citation);
}

std::vector<TListItem<TRecordSourceCitRef>> TIndividual::FillNameCitationList(int nameIndex, AnsiView prefix,
                                                                              int boxWidth,
                                                                              const TTextWidth& measure) {
  std::vector<TListItem<TRecordSourceCitRef>> items;
  const TSourceCits* citations = nullptr;
  if (nameIndex == -1)
    citations = &names_.mainNameCitations;
  else if (nameIndex >= 0 && nameIndex < names_.Count())
    citations = &names_.GetItem(nameIndex)->citations;
  if (!citations) return items;
  AnsiString head = TrimText(prefix) + " ";
  // The room for each text is the box width less the measured prefix and 15 more: a box of 300
  // with a prefix of 40 leaves 245. Without a measuring function the prefix counts as 0.
  int width = boxWidth - (measure ? measure(head) : 0) - 15;
  for (TSourceCit* citation : *citations)
    items.push_back({head + citation->GetDisplayText(&measure, width), TRecordSourceCitRef{this, citation}});
  return items;
}

// ---------------------------------------------------------------------------------------
// Sex and attributes

void TIndividual::SetGedcomSex(AnsiView value) {
  char first = value.empty() ? '\0' : value[0];
  sex = first == 'F' ? SexFemale : first == 'M' ? SexMale : SexUnknown;
}

void TIndividual::SetSexLetter(AnsiView text) {
  char first = text.empty() ? '\0' : text[0];
  std::uint8_t value = first == 'F' ? SexFemale : first == 'M' ? SexMale : SexUnknown;
  if (value != sex) MarkTreeModified();
  sex = value;
}

// A kind may occur several times with different texts, but the same kind with exactly the same
// text is added once.
void TIndividual::AddAttribute(int kind, AnsiView text) {
  for (const TEvent* event : events)
    if (event->kind == kind && event->description == text) return;
  events.AddNew(kind)->description = AnsiString(text);
}

void TIndividual::RemoveAttribute(int kind, AnsiView text) {
  // Runs backwards so that a deletion does not shift the entries still to be visited. DeleteEvent
  // is used because it also undoes the event's links to other records.
  for (int i = events.Count() - 1; i >= 0; --i) {
    TEvent* event = events.GetItem(i);
    if (event->kind == kind && event->description == text) events.DeleteEvent(event);
  }
}

// ---------------------------------------------------------------------------------------
// Families and relations

void TIndividual::SortFamilies() { SortFamiliesByDate(families_); }

TIndividual* TIndividual::GetSpouse(int index) const {
  if (index < 0 || index >= families_.Count()) return nullptr;
  const TFamily* family = families_.GetItem(index);
  if (!family) return nullptr;
  // Null when the family has no second partner, as for an index out of range.
  return family->husband == this ? family->wife : family->husband;
}

// Only the first parent family counts here, even for a person with several, such as birth and
// adoptive parents.
TIndividual* TIndividual::GetFather() const {
  return parentFamilies.Empty() ? nullptr : parentFamilies.GetItem(0)->husband;
}

TIndividual* TIndividual::GetMother() const {
  return parentFamilies.Empty() ? nullptr : parentFamilies.GetItem(0)->wife;
}

// The relation is stored in the family's child entry, so the person first looks up its own
// position among the children.
int TIndividual::GetFatherRelation(int parentFamilyIndex) const {
  const TFamily* family = parentFamilies.GetItem(parentFamilyIndex);
  return family->children.GetFatherRelation(family->children.IndexOf(this));
}

int TIndividual::GetMotherRelation(int parentFamilyIndex) const {
  const TFamily* family = parentFamilies.GetItem(parentFamilyIndex);
  return family->children.GetMotherRelation(family->children.IndexOf(this));
}

void TIndividual::SetFatherRelation(int parentFamilyIndex, int code) {
  TFamily* family = parentFamilies.GetItem(parentFamilyIndex);
  family->children.SetFatherRelation(family->children.IndexOf(this), code);
}

void TIndividual::SetMotherRelation(int parentFamilyIndex, int code) {
  TFamily* family = parentFamilies.GetItem(parentFamilyIndex);
  family->children.SetMotherRelation(family->children.IndexOf(this), code);
}

// Looks through all parent families. If the parent stands in more than one, the code of the last
// decides; 0 is returned when none has it.
int TIndividual::GetParentRelation(const TIndividual* parent) const {
  int code = 0;
  for (const TFamily* family : parentFamilies) {
    int index = family->children.IndexOf(this);
    if (index < 0) continue;
    if (family->husband == parent) code = family->children.GetFatherRelation(index);
    if (family->wife == parent) code = family->children.GetMotherRelation(index);
  }
  return code;
}

// Takes the person out of the family and, when the other parent is known, moves it to a family
// where that parent stands alone. Brothers and sisters stay behind with both parents. Without
// another parent the person just leaves, and a family left without children is dissolved.
void TIndividual::RemoveParent(int parentFamilyIndex, bool father) {
  TFamily* family = parentFamilies.GetItem(parentFamilyIndex);
  TIndividual* kept = father ? family->wife : family->husband;
  int index = family->children.IndexOf(this);
  // The relation to the kept parent must be read now, because removing the child discards its
  // entry.
  int keptCode = index < 0 ? 0 : father ? family->children.GetMotherRelation(index)
                                        : family->children.GetFatherRelation(index);
  MarkTreeModified();
  family->children.Remove(this);
  // Out of the person's parent families before the family may be freed.
  parentFamilies.RemoveAll(family);
  if (!kept && family->children.GetCount() == 0) {
    TIndividual* removed = father ? family->husband : family->wife;
    // The partner's list and both partner fields are cleared first, so that no link to the family
    // remains on either side when it is deleted.
    if (removed) removed->Families().RemoveAll(family);
    family->husband = nullptr;
    family->wife = nullptr;
    if (FamTree && FamTree->families.Contains(family)) FamTree->DeleteFamily(family);
  }
  if (!kept) return;
  TFamily* target = nullptr;
  // A family of the kept parent without a second partner is used again, so removing the father of
  // several siblings one by one gathers them in one family.
  for (TFamily* own : kept->Families()) {
    TIndividual* otherPartner = own->husband == kept ? own->wife : own->husband;
    if (!otherPartner) {
      target = own;
      break;
    }
  }
  if (!target) {
    target = NewFamily();
    (father ? target->wife : target->husband) = kept;
    kept->AddFamily(target);
  }
  parentFamilies.Add(target);
  // The removed parent's side starts with relation 0, while the kept parent's code moves along
  // unchanged.
  if (father)
    target->children.Add(this, 0, keptCode);
  else
    target->children.Add(this, keptCode, 0);
}

void TIndividual::RemoveFather(int parentFamilyIndex) { RemoveParent(parentFamilyIndex, true); }
void TIndividual::RemoveMother(int parentFamilyIndex) { RemoveParent(parentFamilyIndex, false); }

// One step covers the parents, two the grandparents as well. The limit also ends the recursion in
// data where a person is its own ancestor.
bool TIndividual::HasAncestor(const TIndividual* other, int steps) const {
  if (steps <= 0) return false;
  for (const TFamily* family : parentFamilies) {
    for (const TIndividual* parent : {family->husband, family->wife}) {
      if (!parent) continue;
      if (parent == other || parent->HasAncestor(other, steps - 1)) return true;
    }
  }
  return false;
}

// Siblings share a parent family; children of one parent from two different families do not count.
// A person with parents is a sibling of itself by this test.
bool TIndividual::IsSiblingOf(const TIndividual* other) const {
  if (!other) return false;
  for (const TFamily* family : parentFamilies)
    if (other->parentFamilies.Contains(family)) return true;
  return false;
}

void TIndividual::AddDistinctFrom(TIndividual* other) {
  if (other) distinctFrom_.AddUnique(other);
}

TIndividualRefs TIndividual::GetPaternalLine() const {
  TIndividualRefs line;
  // The check for repeats ends the walk when the line of fathers runs in a circle.
  for (TIndividual* father = GetFather(); father && !line.Contains(father); father = father->GetFather())
    line.Add(father);
  return line;
}


// ---------------------------------------------------------------------------------------
// Birth-year estimate and the living test

namespace {

// Estimates in progress; a seventh answers 0 at once, which bounds the work also in data
// with cycles of partners or parents.
int estimateDepth = 0;
constexpr int MaxEstimateDepth = 6;

// Counts down in the destructor, so each early return of the estimate leaves the depth right.
struct TDepthGuard {
  TDepthGuard() { ++estimateDepth; }
  ~TDepthGuard() { --estimateDepth; }
};

}  // namespace

// Returns a known birth or christening year at once, else narrows a range from the dates of
// relatives and answers its middle. A death in 1900 gives 1790 to 1900, a marriage in 1850 lowers
// the top to 1835, and with nothing else known the result is 1812. `asker` is the relative that
// called, so that partners and parents do not ask straight back.
int TIndividual::EstimateBirthYear(const TIndividual* asker) {
  if (estimateDepth >= MaxEstimateDepth) return 0;
  TDepthGuard depth;
  if (int year = EventYear(events, EventBirth)) return year;
  if (int year = EventYear(events, EventChristening)) return year;
  int lower = -9999, upper = 9999;
  if (int death = EventYear(events, EventDeath)) {
    upper = std::min(upper, death);
    lower = std::max(lower, death - 110);
  }
  const bool male = sex == SexMale, female = sex == SexFemale;
  for (int f = 0; f < families_.Count(); ++f) {
    TFamily* family = families_.GetItem(f);
    if (int marriage = EventYear(family->events, EventMarriage)) {
      // Assumes an age of 15 to 100 at marriage.
      upper = std::min(upper, marriage - 15);
      lower = std::max(lower, marriage - 100);
    }
    TIndividual* partner = family->husband == this ? family->wife : family->husband;
    if (partner) {
      if (int birth = EventYear(partner->events, EventBirth)) {
        upper = std::min(upper, birth + 25);
        lower = std::max(lower, birth - 25);
      }
      // The partner's estimate is stored and used again by later calls. Since 0 means both not
      // tried and no result, a failed estimate is tried again.
      if (partner->estimatedBirthYear == 0 && partner != asker)
        partner->estimatedBirthYear = static_cast<std::int16_t>(partner->EstimateBirthYear(this));
      if (int estimate = partner->estimatedBirthYear) {
        // Both tests use estimate + 40 and both bounds take the estimate itself.
        if (estimate + 40 < upper) upper = estimate;
        if (estimate + 40 > lower) lower = estimate;
      }
    }
    for (int c = 0; c < family->children.GetCount(); ++c) {
      TIndividual* child = family->children.GetChild(c);
      int year = EventYear(child->events, EventBirth);
      // A child's stored estimate is preferred over a new one, and a new one made here is not
      // stored.
      if (year == 0) year = child->estimatedBirthYear;
      if (year == 0) year = child->EstimateBirthYear(this);
      if (year == 0) continue;
      upper = std::min(upper, year - 15);
      // The oldest age at a child's birth is 100 for men and 60 for women. For a person of unknown
      // sex a child limits only the top of the range.
      if (male) lower = std::max(lower, year - 100);
      if (female) lower = std::max(lower, year - 60);
    }
  }
  // Parents are asked only while the range is still wider than ten years, which saves the
  // recursion when the closer relatives have settled it.
  if (lower < upper && upper - lower > 10) {
    for (int p = 0; p < parentFamilies.Count(); ++p) {
      TFamily* family = parentFamilies.GetItem(p);
      if (TIndividual* father = family->husband; father && father != asker) {
        if (int estimate = father->EstimateBirthYear(this)) {
          // A father is taken to be 15 to 60 years older and a mother 15 to 45, so a father
          // estimated at 1800 gives 1815 to 1860.
          lower = std::max(lower, estimate + 15);
          upper = std::min(upper, estimate + 60);
        }
      }
      if (TIndividual* mother = family->wife; mother && mother != asker) {
        if (int estimate = mother->EstimateBirthYear(this)) {
          lower = std::max(lower, estimate + 15);
          upper = std::min(upper, estimate + 45);
        }
      }
    }
  }
  // A range open on one side has no useful middle. A person of unknown sex known only through a
  // child's birth has no lower bound and so gets 0.
  if (lower == -9999 || upper == 9999) return 0;
  return (lower + upper) / 2;
}

bool TIndividual::IsLiving() {
  int estimate = EstimateBirthYear(this);
  // Stored for the estimates of partners and parents, which read this field before they work out a
  // new one.
  estimatedBirthYear = static_cast<std::int16_t>(estimate);
  // Without an estimate the person counts as living, which keeps its details out of exports that
  // leave out living persons.
  if (estimate == 0) return true;
  int year, month, day;
  DecodeDate(CurrentClock().Today(), year, month, day);
  // An estimate of 1900 still goes on to the event test in 2010 and counts as dead from 2011,
  // whatever events are recorded.
  if (year - estimate > 110) return false;
  return !events.FindByType(EventDeath) && !events.FindByType(EventBurial);
}
