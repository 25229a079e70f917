// The tree in a stable text form for comparisons: one line per field, records kind by kind in
// list order, links as kind and position.
#include "gedcom/GEDCOMfile.h"

#include "model/Numbers.h"
#include "model/Windows1252.h"

#include <charconv>
#include <unordered_map>

namespace {

// Keys each record's address to a name such as INDI#3 and writes out every reference under that
// name, so two trees built at different addresses can still give the same text. All lists are
// numbered in the constructor, before the first line is written, because records point forward as
// well as back: a person names families whose section comes later. The section methods build on a
// few small writers, Line, Field and Stamp, which share the indentation and the growing text in
// out_.
class TDumper {
 public:
  explicit TDumper(const TFamTree& tree) : tree_(tree) {
    Number(tree.individuals, "INDI");
    Number(tree.families, "FAM");
    Number(tree.sources, "SOUR");
    Number(tree.repositories, "REPO");
    Number(tree.notes, "NOTE");
    Number(tree.media, "OBJE");
    Number(tree.tasks, "TASK");
    Number(tree.places, "PLAC");
    Number(tree.submitters, "SUBM");
  }

  // Can be called only once per object, since the finished text is moved out of out_ at the end.
  // The order of the sections is part of the format: CompareRoundTripDumps matches lines by
  // sequence, so a section that moves shows up as differences.
  std::string Dump() {
    Line(0, "header submitter: " + Link(tree_.headerSubmitter));
    for (TSubmitter* submitter : tree_.submitters) {
      Head(submitter);
      Field(1, "name", submitter->name);
      Address(1, &submitter->address);
      NoteLinks(1, *submitter);
      Versioning(1, *submitter);
    }
    for (TIndividual* person : tree_.individuals) Individual(*person);
    for (TFamily* family : tree_.families) Family(*family);
    for (TSource* source : tree_.sources) Source(*source);
    for (TRepository* repository : tree_.repositories) {
      Head(repository);
      Field(1, "name", repository->name);
      // A repository holds its address by pointer, and Address writes nothing for null; a
      // submitter holds its address as a member.
      Address(1, repository->address.get());
      NoteLinks(1, *repository);
      Versioning(1, *repository);
    }
    for (TNote* note : tree_.notes) {
      Head(note);
      for (const AnsiString& line : note->text) Field(1, "text", line);
      if (note->restriction) Field(1, "restriction", std::to_string(note->restriction));
      Versioning(1, *note);
    }
    for (TMultimedia* medium : tree_.media) {
      Head(medium);
      Field(1, "format", medium->format);
      Field(1, "file", medium->fileName);
      Field(1, "title", medium->title);
      Stamp(1, "created", medium->created);
      Stamp(1, "changed", medium->changed);
    }
    for (TTask* task : tree_.tasks) {
      Head(task);
      Field(1, "title", task->title);
      for (const AnsiString& line : task->text) Field(1, "text", line);
      // This field and the three below always give a line, even for "no" or 0, because Field drops
      // only empty text and none of these values is ever empty.
      Field(1, "automatic", task->automatic ? "yes" : "no");
      Field(1, "check", std::to_string(task->checkNumber));
      Field(1, "priority", std::to_string(task->priority));
      Field(1, "progress", std::to_string(task->progress));
      Stamp(1, "date", task->date);
      // Expenses are no date, but Stamp fits any number for which 0 means nothing recorded.
      Stamp(1, "expenses", task->expenses);
      Line(1, "subject: " + Link(task->subject));
      Line(1, "repository: " + Link(task->repository));
      NoteLinks(1, *task);
      Versioning(1, *task);
    }
    for (TLocation* place : tree_.places) {
      Head(place);
      Field(1, "name", place->name);
      Field(1, "postal code", place->postalCode);
      // Compared with the marker NoCoordinate and not with 0, because 0 degrees is a real position
      // and must show in the dump.
      if (place->latitude != NoCoordinate) Field(1, "latitude", FloatText(place->latitude));
      if (place->longitude != NoCoordinate) Field(1, "longitude", FloatText(place->longitude));
      MediaNotesCitations(1, *place);
      Versioning(1, *place);
    }
    // out_ is a member, so a plain return would copy the whole text; std::move hands over the
    // buffer.
    return std::move(out_);
  }

 private:
  // Positions start at 1, so the third person becomes INDI#3. The key is the address of the list's
  // element type converted to const void*. A pointer of another static type finds the entry only
  // if it converts to the same address, which matters when a record class has several bases.
  template <class List>
  void Number(const List& list, const char* kind) {
    int position = 0;
    for (auto* record : list) names_[record] = std::string(kind) + "#" + std::to_string(++position);
  }

  // Gives "-" for no link and "?" for a pointer to something that is in none of the numbered
  // lists. The pointer is only looked up and never followed, so even a link to a record that has
  // left the tree can be written.
  std::string Link(const void* record) const {
    if (!record) return "-";
    auto found = names_.find(record);
    return found == names_.end() ? "?" : found->second;
  }

  // The shortest text that reads back to the same float.
  static std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  }

  // Keeps every value on one line, which the line-by-line comparison depends on. The backslash is
  // doubled so that a real backslash followed by r stays distinct from an escaped line break;
  // ComparisonKey relies on this. Going byte by byte is sound because in UTF-8 the bytes of a
  // multi-byte character are all 0x80 or above and never equal one of the characters tested here.
  static std::string Escape(AnsiView text) {
    std::string utf8 = Windows1252::ToUtf8(text);
    std::string result;
    for (char c : utf8) {
      if (c == '\\')
        result += "\\\\";
      else if (c == '\r')
        result += "\\r";
      else if (c == '\n')
        result += "\\n";
      else if (c == '\t')
        result += "\\t";
      else
        result += c;
    }
    return result;
  }

  // Writes the text as it stands, two blanks per level. Callers that pass text from the tree must
  // run it through Escape first, or a line break in it would split the entry.
  void Line(int indent, std::string_view text) {
    out_.append(static_cast<std::size_t>(indent) * 2, ' ');
    out_ += text;
    out_ += '\n';
  }

  // An empty value gives no line at all, so a missing field and an empty one look alike. This
  // holds for repeated fields too: an empty line within a note's text leaves no trace.
  void Field(int indent, std::string_view name, AnsiView value) {
    if (value.empty()) return;
    std::string line(name);
    line += ": ";
    line += Escape(value);
    Line(indent, line);
  }

  // Zero counts as not set and gives no line.
  void Stamp(int indent, std::string_view name, double value) {
    if (value != 0) Field(indent, name, FormatShortestNumber(value));
  }

  void Head(const void* record) { Line(0, Link(record)); }

  void Versioning(int indent, const TRecord& record) {
    Field(indent, "rin", record.GetRIN());
    Stamp(indent, "created", record.Created());
    Stamp(indent, "changed", record.Changed());
    for (int i = 0; i < record.RefNumberCount(); ++i) {
      const TRefNumber& number = record.GetRefNumberItem(i);
      // A reference with type reads "reference: 42 type X", one without reads "reference: 42".
      Field(indent, "reference", number.value + (number.type.empty() ? "" : " type " + number.type));
    }
  }

  // Writes only the names of the notes; their text appears once, in the NOTE section, however many
  // records share a note.
  void NoteLinks(int indent, const TRecordWithNotes& record) {
    for (TNote* note : record.Notes()) Line(indent, "note: " + Link(note));
  }

  // Starts its own level: the source link stands at indent and the details one deeper, so the same
  // method serves a citation below a person, a name or an event.
  void Citation(int indent, const TSourceCit& citation) {
    Line(indent, "citation: " + Link(citation.source));
    Field(indent + 1, "page", citation.page);
    for (const AnsiString& line : citation.text) Field(indent + 1, "text", line);
    // Tests for NoQuality and not for 0, so that a quality of 0 is written.
    if (citation.quality != NoQuality) Field(indent + 1, "quality", std::to_string(citation.quality));
    if (citation.recordedEvent) Field(indent + 1, "event", EventTags[citation.recordedEvent].tag);
    Field(indent + 1, "date", FormatGedcomDate(citation.recordedDate));
    if (citation.roleCode) Field(indent + 1, "role", std::to_string(citation.roleCode));
    Field(indent + 1, "role text", citation.roleText);
    NoteLinks(indent + 1, citation);
    for (TMultimedia* medium : citation.Media()) Line(indent + 1, "medium: " + Link(medium));
    Versioning(indent + 1, citation);
  }

  void MediaNotesCitations(int indent, const TRecordWithMMandNotesAndSources& record) {
    NoteLinks(indent, record);
    for (TMultimedia* medium : record.Media()) Line(indent, "medium: " + Link(medium));
    for (TSourceCit* citation : record.Citations()) Citation(indent, *citation);
  }

  void Address(int indent, const TAddress* address) {
    if (!address) return;
    // Goes through Line and not Field, so an empty address line still shows and the number of
    // lines can be compared.
    for (const AnsiString& line : address->lines) Line(indent, "address: " + Escape(line));
    for (const AnsiString& phone : address->phones) Field(indent, "phone", phone);
    Field(indent, "fax", address->fax);
    Field(indent, "email", address->email);
    Field(indent, "web", address->web);
  }

  // Appends " name=age" to the text and nothing for a null age. Event can thus test the collected
  // text for empty and leave out the whole "ages:" line when none of the three is there.
  static void Age(std::string& text, const char* name, const TAge* age) {
    if (!age) return;
    text += " ";
    text += name;
    text += "=" + FormatGedcomAge(*age);
  }

  void Event(int indent, const TEvent& event, const TRecordWithGUID& owner) {
    Line(indent, std::string("event: ") + EventTags[event.kind].tag);
    const int inner = indent + 1;
    Field(inner, "date", FormatGedcomDate(event.date));
    Field(inner, "place", event.place);
    // The link to the place record is written only when the event has no place text of its own;
    // otherwise the text alone stands for the place.
    if (event.place.empty() && event.NamelessPlace()) Line(inner, "place record: " + Link(event.NamelessPlace()));
    Field(inner, "description", event.description);
    if (event.restriction) Field(inner, "restriction", std::to_string(event.restriction));
    Field(inner, "cause", event.Cause());
    Field(inner, "detail", event.Detail());
    Field(inner, "agency", event.Agency());
    Field(inner, "temple", event.Temple());
    std::string ages;
    Age(ages, "age", event.Age());
    Age(ages, "husband", event.HusbandAge());
    Age(ages, "wife", event.WifeAge());
    if (!ages.empty()) Line(inner, "ages:" + ages);
    Address(inner, event.Address());
    if (event.preferred) Line(inner, "preferred");
    if (event.asserted) Line(inner, "asserted");
    if (event.Witnesses())
      for (const TWitnessRecord* witness : *event.Witnesses())
        Line(inner, "witness: " + Link(witness->witness) + " role " + std::to_string(witness->roleKind) + " " +
                        Escape(witness->roleText));
    // An event of this kind stands for someone's part in another person's or family's event, so
    // the line names the owner of that other event. Without a witness record the link becomes "-".
    if (event.kind == EventWitnessLink && event.LinkedEvent()) {
      const TWitnessRecord* record = event.GetWitnessRecord();
      Line(inner, "witnesses event of: " + Link(record ? record->owner : nullptr));
    }
    MediaNotesCitations(inner, event);
    Versioning(inner, event);
    (void)owner;
  }

  void Guids(int indent, const TRecordWithGUID& record) {
    for (int i = 0; i < record.GetGUIDCount(); ++i) Field(indent, "guid", record.GetGUIDText(i));
    for (const AnsiString& text : record.UidTexts()) Field(indent, "uid", text);
  }

  void Individual(TIndividual& person) {
    Head(&person);
    Field(1, "first names", person.FirstNames());
    Field(1, "last name", person.LastName());
    Field(1, "sex", person.SexLetter());
    // Citations of the main name come first at level 1; those of each further name stand at level
    // 2 below its own line, so a citation that moves from one name to another shows as a
    // difference.
    for (TSourceCit* citation : person.Names().mainNameCitations) Citation(1, *citation);
    for (TName* name : person.Names()) {
      Line(1, "name: " + std::to_string(name->kind) + " " + Escape(name->firstNames) + " / " + Escape(name->lastName));
      for (TSourceCit* citation : name->citations) Citation(2, *citation);
    }
    for (TFamily* family : person.parentFamilies) Line(1, "child of: " + Link(family));
    for (TFamily* family : person.Families()) Line(1, "partner in: " + Link(family));
    for (TIndividual* other : person.DistinctFrom()) Line(1, "distinct from: " + Link(other));
    for (TEvent* event : person.events) Event(1, *event, person);
    Guids(1, person);
    MediaNotesCitations(1, person);
    Versioning(1, person);
  }

  void Family(TFamily& family) {
    Head(&family);
    Line(1, "husband: " + Link(family.husband));
    Line(1, "wife: " + Link(family.wife));
    Line(1, "status: " + std::to_string(family.status));
    // Children are written in list order with both parent relations as plain numbers, so a changed
    // order or relation shows as well as a missing child.
    for (int i = 0; i < family.children.GetCount(); ++i)
      Line(1, "child: " + Link(family.children.GetChild(i)) + " father " +
                  std::to_string(family.children.GetFatherRelation(i)) + " mother " +
                  std::to_string(family.children.GetMotherRelation(i)));
    for (TEvent* event : family.events) Event(1, *event, family);
    Guids(1, family);
    MediaNotesCitations(1, family);
    Versioning(1, family);
  }

  void Source(TSource& source) {
    Head(&source);
    for (const AnsiString& line : source.title) Field(1, "title", line);
    for (const AnsiString& line : source.author) Field(1, "author", line);
    for (const AnsiString& line : source.publication) Field(1, "publication", line);
    for (const AnsiString& line : source.text) Field(1, "text", line);
    Field(1, "abbreviation", source.abbreviation);
    Field(1, "agency", source.agency);
    for (const TSourceEvent* recorded : source.recordedEvents)
      Line(1, std::string("records: ") + EventTags[recorded->kind].tag + " " + Escape(FormatGedcomDate(recorded->period)) +
                  " " + Escape(recorded->place));
    Line(1, "repository: " + Link(source.repository));
    for (const TSourceCallNumber* number : source.callNumbers)
      Line(1, "call number: " + Escape(number->callNumber) + " " + std::to_string(number->mediaType));
    NoteLinks(1, source);
    for (TMultimedia* medium : source.Media()) Line(1, "medium: " + Link(medium));
    Versioning(1, source);
  }

  // Only a reference: the tree must outlive the dumper and must not change between numbering and
  // Dump.
  const TFamTree& tree_;
  std::unordered_map<const void*, std::string> names_;
  std::string out_;
};

}  // namespace

std::string DumpFamTree(const TFamTree& tree) { return TDumper(tree).Dump(); }

namespace {

// A line feed ends a line and does not start a new one: "a\nb\n" gives two lines, and an empty
// dump gives none. A last line without line feed is kept too.
std::vector<std::string> SplitDump(const std::string& dump) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < dump.size()) {
    std::size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The line as it compares: in an abbreviation each line break (escaped as \r\n, \r or \n)
// counts as the one blank that the writer puts in its place.
std::string ComparisonKey(const std::string& line) {
  std::size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos || line.compare(indent, 14, "abbreviation: ") != 0) return line;
  std::string key;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A backslash at the very end has no partner and is copied, which also keeps line[i + 1] below
    // within the line.
    if (line[i] != '\\' || i + 1 >= line.size()) {
      key += line[i];
      continue;
    }
    char next = line[i + 1];
    if (next == 'r') {
      key += ' ';
      i += 1;
      if (i + 2 < line.size() && line[i + 1] == '\\' && line[i + 2] == 'n') i += 2;
    } else if (next == 'n') {
      key += ' ';
      i += 1;
    } else {
      // Copies both characters of any other escape together. In a doubled backslash followed by r,
      // the second backslash is used up here, so the r is not mistaken for a line break.
      key += line[i];
      key += next;
      i += 1;
    }
  }
  return key;
}

}  // namespace

// Walks both dumps with one index each. Lines with equal keys advance together; at a mismatch the
// search below finds how many lines to skip on either side, and these become the differences.
// Every pass moves at least one index, so the loop ends.
TDumpComparison CompareRoundTripDumps(const std::string& beforeDump, const std::string& afterDump) {
  const std::vector<std::string> before = SplitDump(beforeDump);
  const std::vector<std::string> after = SplitDump(afterDump);
  std::vector<std::string> beforeKeys, afterKeys;
  // The keys are built once beforehand, because one re-alignment may compare some 20,000 pairs of
  // lines.
  for (const std::string& line : before) beforeKeys.push_back(ComparisonKey(line));
  for (const std::string& line : after) afterKeys.push_back(ComparisonKey(line));

  TDumpComparison result;
  auto show = [&](const char* sign, const std::string& line, std::size_t number) {
    result.differences.push_back(std::string(sign) + " " + std::to_string(number) + ": " + line);
  };
  std::size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    if (i < before.size() && j < after.size() && beforeKeys[i] == afterKeys[j]) {
      // Equal keys with unequal text can only come from line breaks in an abbreviation; that is
      // reported as a note and does not count as a difference.
      if (before[i] != after[j])
        result.notes.push_back(std::to_string(i + 1) + ": line breaks written as blanks (ABBR is one line): " +
                               before[i]);
      ++i;
      ++j;
      continue;
    }
    // Re-aligned by the nearest pair of equal lines a little ahead on both sides.
    std::size_t skipBefore = 0, skipAfter = 0;
    bool found = false;
    // d is the number of lines skipped on both sides together, so the cheapest re-alignment wins.
    // For a single changed line, d = 1 normally finds nothing and d = 2 matches with a = 1 and b =
    // 1, giving one "-" and one "+". At equal cost the smaller a is tried first, which favours
    // lines added in the second dump.
    for (std::size_t d = 1; d <= 200 && !found; ++d) {
      for (std::size_t a = 0; a <= d && !found; ++a) {
        std::size_t b = d - a;
        if (i + a < before.size() && j + b < after.size() && beforeKeys[i + a] == afterKeys[j + b]) {
          skipBefore = a;
          skipAfter = b;
          found = true;
        }
      }
    }
    // Nothing equal within reach, or one side is used up: all that is left on both sides is
    // reported and the loop ends.
    if (!found) {
      skipBefore = before.size() - i;
      skipAfter = after.size() - j;
    }
    // Shows the original line and not its key, with numbers counted from 1 in the dump it comes
    // from.
    for (std::size_t k = 0; k < skipBefore; ++k) show("-", before[i + k], i + k + 1);
    for (std::size_t k = 0; k < skipAfter; ++k) show("+", after[j + k], j + k + 1);
    i += skipBefore;
    j += skipAfter;
  }
  return result;
}
