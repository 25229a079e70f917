/*
 * Writes a family tree as GEDCOM 6 XML. A first pass numbers the families, persons and events to
 * be written; later passes write the family records, the person records and then the event
 * records, which refer to persons by those numbers. Written() makes the same choice in every pass,
 * so that a link finds its number. The text grows in one Windows-1252 buffer and becomes UTF-8
 * only when complete, before it is returned or saved.
 */
#include "gedcom/GEDCOM6file.h"

#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/Windows1252.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Both constants go into the XML without escaping, so they must hold no markup characters.
constexpr const char* MakerName = "Korp";
constexpr const char* CopyrightNotice = "Copyright (c) Korp. All rights reserved.";

// Kinds 1 and 2 count both as family and as individual events; the list that holds the event
// decides which record is written. Kinds 24 to 36 are attributes and get no event record.
bool IsFamilyEventKind(int kind) { return kind == 1 || kind == 2 || (kind >= 37 && kind <= 45); }
bool IsIndividualEventKind(int kind) { return kind >= 1 && kind <= 23; }
bool IsAttributeKind(int kind) { return kind >= 24 && kind <= 36; }

// The Type of an event record; EVEN gives its own description.
const char* EventTypeName(int kind) {
  // The position is the event kind: 14 is death and 44 is marriage. An entry added or removed in
  // the middle would shift all later names.
  static const char* const names[46] = {
      "",           "",                 "census",           "adoption",       "birth",
      "blessing",   "burial",           "baptism",          "bar mitzvah",    "bas mitzvah",
      "christening", "christening-adult", "confirmation",   "cremation",      "death",
      "emigration", "first communion",  "graduation",       "immigration",    "naturalization",
      "ordination", "probate",          "retirement",       "will",           "",
      "",           "",                 "",                 "",               "",
      "",           "",                 "",                 "",               "",
      "",           "",                 "annulment",        "divorce",        "divorce filed",
      "engagement", "marriage banns",   "marriage contract", "marriage license", "marriage",
      "marriage settlement"};
  return kind >= 0 && kind < 46 ? names[kind] : "";
}

// The Type of a personal information line; IDNO gives its own description.
const char* AttributeTypeName(int kind) {
  switch (kind) {
    case 24: return "cast";
    case 25: return "attribute";
    case 26: return "education";
    case 28: return "nationality";
    case 29: return "children count";
    case 30: return "marriage count";
    case 31: return "occupation";
    case 32: return "property";
    case 33: return "religion";
    case 34: return "residence";
    case 35: return "SSN";
    case 36: return "title";
    default: return "";
  }
}

// A date that formats to nothing but spaces becomes empty, which tells the callers to leave out
// the Date element.
AnsiString DateValue(const TDate& date) {
  AnsiString text = FormatGedcomDate(date);
  if (text.find_first_not_of(' ') == AnsiString::npos) return {};
  return text;
}

// One object serves one call of Write, which moves the text out at its end. It refers to the tree
// and keys its numbers by record address, so the tree must stay alive and unchanged meanwhile.
class TGedcom6Writer {
 public:
  TGedcom6Writer(TFamTree& tree, bool allRecords, std::function<void(int percent)> progress = {})
      : tree_(tree), all_(allRecords), progress_(std::move(progress)) {}

  AnsiString Write();

 private:
  // These accept null, so a missing husband, wife or child is passed over like one that is not
  // marked. Any person handed to Link must pass this test first.
  bool Written(const TIndividual* p) const { return p && (all_ || p->exportMark); }
  bool Written(const TFamily* f) const { return f && (all_ || f->exportMark); }
  bool Written(const TNote* n) const { return n && (all_ || n->exportMark); }

  void AssignIds();
  // Adds the text as it stands and ends the line. Text from the records must go through Escaped
  // instead.
  void Item(AnsiView text) {
    out_ += text;
    out_ += "\r\n";
  }
  // Text from the records, escaped; control characters other than tab, CR and LF dropped.
  void Escaped(AnsiView text);
  void Link(const TIndividual* person);
  void WriteFamily(const TFamily* family);
  void WriteIndividual(TIndividual* person);
  void WriteEventRecord(const TEvent* event, const TFamily* family, const TIndividual* person);
  void WriteGUIDs(const TRecordWithGUID& record);
  void WritePlace(AnsiView place);

  // Counts the record about to be written; the records are the first 90 percent.
  void AdvanceRecord();

  TFamTree& tree_;
  bool all_;
  std::function<void(int percent)> progress_;
  std::uint64_t recordSteps_ = 0;
  std::uint64_t recordsStarted_ = 0;
  // No percentage equals -1, so the first report, 0, is not taken for a repeat.
  int progressShown_ = -1;
  AnsiString out_;
  std::unordered_map<const TFamily*, int> familyIds_;
  std::unordered_map<const TIndividual*, int> individualIds_;
  std::unordered_map<const TEvent*, int> eventIds_;
};

// Works on single bytes, copying plain runs whole and looking only at the byte that stops a run.
// "a<b" goes out as the run "a", then "&lt;", then the run "b".
void TGedcom6Writer::Escaped(AnsiView text) {
  // Runs of bytes that stay as they are go over at once.
  auto plain = [](char c) { return c != '&' && c != '<' && c != '>' && c != '"' && AnsiByte(c) >= 0x20; };
  while (!text.empty()) {
    std::size_t run = 0;
    while (run < text.size() && plain(text[run])) ++run;
    out_.append(text.data(), run);
    text.remove_prefix(run);
    if (text.empty()) break;
    const char c = text.front();
    text.remove_prefix(1);
    switch (c) {
      case '&': out_ += "&amp;"; break;
      case '<': out_ += "&lt;"; break;
      case '>': out_ += "&gt;"; break;
      case '"': out_ += "&quot;"; break;
      default:
        // XML 1.0 does not allow the other control characters even when escaped, so they are
        // dropped. Tab, CR and LF stop a run too, but are copied below.
        if (AnsiByte(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') break;
        out_ += c;
    }
  }
}

void TGedcom6Writer::Link(const TIndividual* person) {
  out_ += "<Link Target=\"IndividualRec\" Ref=\"IN";
  // at() throws for a person without a number, so a link can never point to a person that was left
  // out.
  out_ += std::to_string(individualIds_.at(person));
  out_ += "\"/>";
}

// Families and persons are each counted from 1, while events share one count that runs through the
// families first. Skipped records take no number.
void TGedcom6Writer::AssignIds() {
  int n = 0;
  for (TFamily* family : tree_.families)
    if (Written(family)) familyIds_[family] = ++n;
  n = 0;
  for (TIndividual* person : tree_.individuals)
    if (Written(person)) individualIds_[person] = ++n;
  int event = 0;
  for (TFamily* family : tree_.families) {
    if (!Written(family)) continue;
    for (const TEvent* e : family->events)
      if (IsFamilyEventKind(e->kind)) eventIds_[e] = ++event;
  }
  for (TIndividual* person : tree_.individuals) {
    if (!Written(person)) continue;
    // The numbering leaves a gap of one per parent family, except for a person with no parent
    // family or with one and a birth; readers of earlier files know these numbers.
    int parents = person->parentFamilies.Count();
    // With the count at 10, a person with two parent families gets 13 for the first event; one
    // with a single parent family and no birth gets 12.
    if (parents > 1 || (parents == 1 && !person->events.FindByType(EventBirth))) event += parents;
    for (const TEvent* e : person->events)
      if (IsIndividualEventKind(e->kind)) eventIds_[e] = ++event;
  }
}

void TGedcom6Writer::WriteGUIDs(const TRecordWithGUID& record) {
  for (int i = 0; i < record.GetGUIDCount(); ++i) Item("<ExternalID Type=\"UID\" Id=\"" + record.GetGUIDText(i) + "\"/>");
}

void TGedcom6Writer::WritePlace(AnsiView place) {
  Item("<Place>");
  out_ += "<PlaceName>";
  Escaped(place);
  Item("</PlaceName>");
  Item("</Place>");
}

void TGedcom6Writer::WriteFamily(const TFamily* family) {
  Item("<FamilyRec Id=\"FM" + std::to_string(familyIds_.at(family)) + "\">");
  if (Written(family->husband)) {
    out_ += "<HusbFath>";
    Link(family->husband);
    Item("</HusbFath>");
  }
  if (Written(family->wife)) {
    out_ += "<WifeMoth>";
    Link(family->wife);
    Item("</WifeMoth>");
  }
  static const char* const fatherRelations[6] = {"unknown", "biological", "adopted", "foster", "stepfather", "uncertain"};
  static const char* const motherRelations[6] = {"unknown", "biological", "adopted", "foster", "stepmother", "uncertain"};
  // Counts only the children written, so leaving out the second of three still gives the numbers 1
  // and 2.
  int number = 0;
  for (int i = 0; i < family->children.GetCount(); ++i) {
    const TChildRecord& entry = family->children.Entry(i);
    if (!Written(entry.child)) continue;
    out_ += "<Child>";
    Link(entry.child);
    out_ += "\r\n";
    Item("<ChildNbr>" + std::to_string(++number) + "</ChildNbr>");
    // The remainder drops a part of 128, so 130 reads as 2, adopted. A remainder above 5 has no
    // word and its element is left out.
    int father = entry.fatherRelation % 128;
    int mother = entry.motherRelation % 128;
    if (father <= 5) Item(AnsiString("<RelToFath>") + fatherRelations[father] + "</RelToFath>");
    if (mother <= 5) Item(AnsiString("<RelToMoth>") + motherRelations[mother] + "</RelToMoth>");
    Item("</Child>");
  }
  WriteGUIDs(*family);
  Item("</FamilyRec>");
}

void TGedcom6Writer::WriteIndividual(TIndividual* person) {
  Item("<IndividualRec Id=\"IN" + std::to_string(individualIds_.at(person)) + "\">");
  out_ += "<IndivName><NamePart Type=\"given name\" Level=\"3\">";
  Escaped(person->FirstNames());
  out_ += "</NamePart> <NamePart Type=\"surname\" Level=\"1\">";
  Escaped(person->LastName());
  Item("</NamePart></IndivName>");
  static const char* const kinds[4] = {"nickname", "aka", "married", "variation"};
  for (const TName* name : person->Names()) {
    out_ += "<IndivName Type=\"";
    // Kinds above 3 share the last word, which keeps the index inside the table.
    out_ += kinds[name->kind <= 3 ? name->kind : 3];
    out_ += "\"><NamePart Type=\"given name\" Level=\"3\"> ";
    Escaped(name->firstNames);
    out_ += "</NamePart> <NamePart Type=\"surname\" Level=\"1\">";
    Escaped(name->lastName);
    Item("</NamePart></IndivName>");
  }
  AnsiString sex = person->SexLetter();
  // Any sex letter other than F or M, an empty one included, is written as U.
  Item("<Gender>" + (sex == "F" || sex == "M" ? sex : AnsiString("U")) + "</Gender>");
  if (const TEvent* death = person->events.FindByType(EventDeath)) {
    // The age at death refines the status; -1 stands for a death without an age. A person without
    // a death event gets no DeathStatus at all.
    int qualifier = death->Age() ? death->Age()->qualifier : -1;
    switch (qualifier) {
      case AgeChild: Item("<DeathStatus>child</DeathStatus>"); break;
      case AgeInfant: Item("<DeathStatus>infant</DeathStatus>"); break;
      case AgeStillborn: Item("<DeathStatus>stilborn</DeathStatus>"); break;
      default: Item("<DeathStatus>dead</DeathStatus>"); break;
    }
  }
  // Attributes are written inside the person's record; the other events of the same list follow
  // later as records of their own.
  for (const TEvent* event : person->events) {
    if (!IsAttributeKind(event->kind)) continue;
    out_ += "<PersInfo Type=\"";
    // AttributeTypeName has no word for kind 27, so the description serves as the Type and appears
    // again as the Information.
    if (event->kind == 27)
      Escaped(event->description);
    else
      out_ += AttributeTypeName(event->kind);
    Item("\">");
    out_ += "<Information>";
    Escaped(event->description);
    Item("</Information>");
    if (AnsiString date = DateValue(event->date); !date.empty()) {
      out_ += "<Date>";
      Escaped(date);
      Item("</Date>");
    }
    if (!event->place.empty()) WritePlace(event->place);
    Item("</PersInfo>");
  }
  WriteGUIDs(*person);
  for (const TNote* note : person->Notes()) {
    // In a marked export a note needs its own mark; that of the person is not enough.
    if (!Written(note)) continue;
    out_ += "<Note>";
    for (const AnsiString& line : note->text) {
      Escaped(line);
      out_ += "\r\n";
    }
    Item("</Note>");
  }
  Item("</IndividualRec>");
}

// Takes either a family or, with a null family, a person who has a number. The event must have
// been numbered by AssignIds, or at() throws.
void TGedcom6Writer::WriteEventRecord(const TEvent* event, const TFamily* family, const TIndividual* person) {
  out_ += "<EventRec Id=\"EV" + std::to_string(eventIds_.at(event)) + "\" Type=\"";
  if (event->kind == EventOther)
    Escaped(event->description);
  else
    out_ += EventTypeName(event->kind);
  Item("\">");
  // Writes nothing for a missing age or one that formats to empty text, so callers need not test
  // first.
  auto age = [this](const TAge* value) {
    if (!value) return;
    AnsiString text = FormatGedcomAge(*value);
    if (text.empty()) return;
    out_ += "<Age>";
    Escaped(text);
    Item("</Age>");
  };
  if (family) {
    if (Written(family->husband)) {
      Item("<Participant>");
      Link(family->husband);
      out_ += "\r\n";
      Item("<Role>husband</Role>");
      age(event->HusbandAge());
      Item("</Participant>");
    }
    if (Written(family->wife)) {
      Item("<Participant>");
      Link(family->wife);
      out_ += "\r\n";
      Item("<Role>wife</Role>");
      age(event->WifeAge());
      Item("</Participant>");
    }
  } else {
    Item("<Participant>");
    // The person needs no test here because Write skips the events of persons who are not written.
    Link(person);
    out_ += "\r\n";
    age(event->Age());
    if (event->kind == EventBirth) Item("<Role>child</Role>");
    Item("</Participant>");
  }
  if (event->Witnesses()) {
    for (const TWitnessRecord* witness : *event->Witnesses()) {
      // A witness outside the export has no number to link to, so the whole participant is left
      // out, role included.
      if (!Written(witness->witness)) continue;
      Item("<Participant>");
      Link(witness->witness);
      out_ += "\r\n";
      out_ += "<Role>";
      switch (witness->roleKind) {
        case WitnessGodparent: out_ += "GODPARENT"; break;
        case WitnessOfMarriage: out_ += "WITNESS_OF_MARRIAGE"; break;
        // Other roles are free text from the records and need escaping, unlike the two fixed
        // words.
        default: Escaped(witness->roleText); break;
      }
      Item("</Role>");
      Item("</Participant>");
    }
  }
  if (AnsiString date = DateValue(event->date); !date.empty()) {
    out_ += "<Date>";
    Escaped(date);
    Item("</Date>");
  }
  if (!event->place.empty()) WritePlace(event->place);
  Item("</EventRec>");
}

AnsiString TGedcom6Writer::Write() {
  // This must come before any record is written, since even the first family record looks up its
  // own number and those of its members.
  AssignIds();
  // The clock is read once, so date and time belong to the same moment even around midnight.
  TDateTime now = CurrentClock().Now();
  // No encoding is declared, which in XML means UTF-8 here; the text must therefore be converted
  // before it leaves this file's functions.
  Item("<?xml version=\"1.0\"?>");
  Item("<!DOCTYPE GEDCOM SYSTEM \"gedcomv60.dtd\">");
  Item("<GEDCOM>");
  Item("<HeaderRec>");
  Item("<FileCreation Date=\"" + StampToGedcomDate(now) + "\" Time=\"" + StampToTimeText(now) + "\">");
  Item("<Product>");
  Item("<ProductId>ZELM</ProductId>");
  Item("<Version>1.53</Version>");
  Item("<Name>Zelm!</Name>");
  Item("<Supplier><Link Target=\"ContactRec\" Ref=\"CONZELM\"/></Supplier>");
  Item("</Product>");
  Item(AnsiString("<Copyright>") + CopyrightNotice + "</Copyright>");
  Item("</FileCreation>");
  Item("<Submitter>");
  Item("<Link Target=\"ContactRec\" Ref=\"CONSUBM\"/>");
  Item("</Submitter>");
  Item("</HeaderRec>");
  // Both lists are walked twice, once for the records and once for their events: 10 families and
  // 40 persons make 100 steps.
  recordSteps_ = 2 * (static_cast<std::uint64_t>(tree_.families.Count()) + tree_.individuals.Count());
  for (TFamily* family : tree_.families) {
    // The step is counted before the Written test, so skipped records move the progress on and the
    // count agrees with recordSteps_.
    AdvanceRecord();
    if (Written(family)) WriteFamily(family);
  }
  for (TIndividual* person : tree_.individuals) {
    AdvanceRecord();
    if (Written(person)) WriteIndividual(person);
  }
  // Events follow the same order as in AssignIds, families before persons, so their numbers rise
  // through the file.
  for (TFamily* family : tree_.families) {
    AdvanceRecord();
    if (!Written(family)) continue;
    for (const TEvent* event : family->events)
      if (IsFamilyEventKind(event->kind)) WriteEventRecord(event, family, nullptr);
  }
  for (TIndividual* person : tree_.individuals) {
    AdvanceRecord();
    if (!Written(person)) continue;
    for (const TEvent* event : person->events)
      if (IsIndividualEventKind(event->kind)) WriteEventRecord(event, nullptr, person);
  }
  // The header's Supplier and Submitter links refer to these two contact ids, so the ids must
  // change together.
  Item("<ContactRec Id=\"CONZELM\">");
  Item(AnsiString("<Name>") + MakerName + "</Name>");
  Item("</ContactRec>");
  Item("<ContactRec Id=\"CONSUBM\">");
  Item("<Name></Name>");
  Item("</ContactRec>");
  Item("</GEDCOM>");
  return std::move(out_);
}

void TGedcom6Writer::AdvanceRecord() {
  if (!progress_) return;
  // The share is taken before the step is counted: of 100 steps the first reports 0 and the last
  // works out to 89. Equal percentages in a row are reported once.
  const int percent = recordSteps_ == 0 ? 0 : static_cast<int>(recordsStarted_ * 90 / recordSteps_);
  ++recordsStarted_;
  if (percent == progressShown_) return;
  progressShown_ = percent;
  progress_(percent);
}

}  // namespace

std::string ExportGEDCOM6ToString(TFamTree& tree, bool allRecords) {
  return Windows1252::ToUtf8(TGedcom6Writer(tree, allRecords).Write());
}

void ExportGEDCOM6(TFamTree& tree, const std::filesystem::path& fileName, bool allRecords) {
  ExportGEDCOM6(tree, fileName, allRecords, {});
}

void ExportGEDCOM6(TFamTree& tree, const std::filesystem::path& fileName, bool allRecords,
                   const std::function<void(int percent)>& progress) {
  // The whole text is built and converted before the file is touched, so an exception up to here
  // leaves the target as it was.
  std::string bytes = Windows1252::ToUtf8(TGedcom6Writer(tree, allRecords, progress).Write());
  if (progress) progress(95);
  WriteFileAtomically(fileName, bytes);
  // Reported only after the write has returned; if it throws, the progress stops at 95.
  if (progress) progress(100);
}
