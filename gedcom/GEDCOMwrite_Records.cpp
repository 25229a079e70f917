// The lines of every record, event, citation and address that the GEDCOM writer writes.
#include "gedcom/GEDCOMwrite_Internal.h"

#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace gedcom_write {

namespace {

// A NAME value: the given names, a blank and the surname between two slashes. A slash inside
// a part becomes a blank, so that the value never holds more than the two slashes.
AnsiString WithoutSlashes(AnsiView part) {
  AnsiString text(part);
  for (char& c : text)
    if (c == '/') c = ' ';
  return text;
}

AnsiString GedcomNameValue(AnsiView firstNames, AnsiView lastName) {
  // The pieces are joined without looking at empty parts: "Anna/Maria" and "Berg" give "Anna Maria
  // /Berg/", while empty given names leave " /Berg/" with its leading blank. WriteIndividual
  // builds the surname-only form itself, without that blank.
  return WithoutSlashes(firstNames) + " /" + WithoutSlashes(lastName) + "/";
}

// The maker of the program, named in the header.
constexpr const char* MakerName = "Korp";
constexpr const char* MakerAddress[3] = {"Am Markt 1", "12345 Musterstadt", "Germany"};

// Indexed directly by the relation code, so the order of the entries must follow the numbering of
// the codes. RelationName keeps the index within 0 to 5.
const char* const RelationNames[] = {"?", "NATURAL", "ADOPTED", "FOSTER", "STEP", "UNCERTAIN"};

const char* RelationName(int code) { return code >= 0 && code <= 5 ? RelationNames[code] : "?"; }

// Indexed by the role code of a citation. WriteCitation looks in here only after it has checked
// that the code lies between RoleChild and RoleSpouse, so the table must cover that whole range in
// the order of the codes.
const char* const CitationRoleNames[] = {"", "CHIL", "HUSB", "WIFE", "MOTH", "FATH", "SPOU"};

// The range includes both ends and depends on the numbering of the event kinds. WriteEvent uses it
// to choose which text becomes the value of the line and which goes to TYPE.
bool IsAttribute(int kind) { return kind >= 24 && kind <= 36; }

// The tag of an event kind; kinds without a tag of their own are written as EVEN.
AnsiView EventTag(int kind) {
  // The range test must come before the table access, because a kind may hold a number that has no
  // entry. Witness links are turned away here too, although their number may lie within the table.
  if (kind <= 0 || kind >= EventKindCount || kind == EventWitnessLink) return "EVEN";
  return EventTags[static_cast<std::size_t>(kind)].tag;
}

AnsiString Number(long long value) { return std::to_string(value); }

// Puts the number between the letter and the closing sign: 'I' and 12 give "@I12@". Each record
// type has a letter of its own, so the counters can all start at 1 without two records sharing an
// identifier.
AnsiString Identifier(char letter, int number) { return "@" + AnsiString(1, letter) + Number(number) + "@"; }

// Keeps an existing load record and replaces just its identifier; a new one is made only where
// there is none.
void SetLoadIdentifier(std::unique_ptr<TXrefRecord>& record, AnsiString identifier) {
  if (!record) record = std::make_unique<TXrefRecord>();
  record->identifier = std::move(identifier);
}

const AnsiString& LoadIdentifier(const std::unique_ptr<TXrefRecord>& record) {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  // Callers test Written first, which means that AssignIdentifiers has set the identifier in this
  // run.
  static const AnsiString none;
  return record ? record->identifier : none;
}

// The GEDCOM date value, or empty when it says nothing.
AnsiString GEDCOMwriteRecordsDateValue(const TDate& date) {
  AnsiString text = FormatGedcomDate(date);
  if (text.find_first_not_of(' ') == AnsiString::npos) return {};
  return text;
}

// The lower bound belongs to the range and the upper does not. A stamp of 0, a negative one, NaN
// or infinity fails, and the callers then leave out the date lines.
bool HasStamp(double stamp) { return std::isfinite(stamp) && stamp >= 1.0 && stamp < 2958466.0; }

// Writes one tree once. Write counts the records, lets AssignIdentifiers number them, and then
// goes through the lists in a fixed order; the Write... methods for parts such as events,
// citations and addresses are shared by the records and take the level to write at. The tree, the
// options and the line writer are held by reference and must outlive the object. The counters and
// the place index are not reset, so a second run needs a new object.
class TRecordWriter {
 public:
  TRecordWriter(TFamTree& tree, const TGedcomWriteOptions& options, TGedcomLineWriter& out)
      : tree_(tree), options_(options), out_(out), all_(options.allRecords) {}

  void Write(AnsiView fileName);

 private:
  // Which records are written.
  bool Written(const TIndividual* p) const { return p && (all_ || p->exportMark); }
  // These tests accept null, so optional links can be passed straight in. The same test decides
  // whether a record gets written and whether others may point to it; if the two differed, the
  // output would hold pointers to records that are not there.
  bool Written(const TFamily* f) const { return f && (all_ || f->exportMark); }
  bool Written(const TNote* n) const { return n && (all_ || n->exportMark); }
  // A medium with the temporary identifier is left out even when all records are wanted, and so
  // are the links to it.
  bool Written(const TMultimedia* m) const {
    return m && (all_ || m->exportMark) && m->identifier != TemporaryMediumIdentifier;
  }
  bool Written(const TSource* s) const { return s && (all_ || s->exportMark); }
  bool Written(const TRepository* r) const { return r && (all_ || r->exportMark); }
  bool Written(const TLocation* l) const { return l && (all_ || l->exportMark); }
  // Witness links are left out even when all records are wanted. The link is written from the
  // other side, as a _WTN line below the event that lists the witness.
  bool Written(const TEvent* e) const { return e && e->kind != EventWitnessLink && (all_ || e->exportMark); }
  bool Written(const TTask* task) const;

  // Counts the record about to be written and reports the percentage when it changed.
  void AdvanceRecord();
  void AssignIdentifiers();
  void WriteHeader(AnsiView fileName);
  void WriteSubmitter(AnsiView identifier, const TSubmitter* submitter);
  void WriteIndividual(TIndividual* person);
  void WriteFamily(TFamily* family);
  void WriteNote(TNote* note);
  void WriteMedium(TMultimedia* medium);
  void WriteSource(TSource* source);
  void WriteRepository(TRepository* repository);
  void WritePlace(TLocation* place);
  void WriteTask(TTask* task);

  void WriteEvent(int level, TEvent* event);
  void WriteCitation(int level, const TSourceCit* citation);
  void WriteCitations(int level, const TSourceCits& citations);
  void WriteAddress(int level, const TAddress* address);
  void WriteNoteLinks(int level, const TRecordWithNotes& record);
  void WriteMediaLinks(int level, const TRecordWithMMandNotes& record);
  void WriteCoordinates(int level, const TLocation* place);
  void WriteStamps(int level, double changed, double created);
  void WriteStamps(int level, const TRecord& record) { WriteStamps(level, record.Changed(), record.Created()); }
  void WriteStamp(int level, AnsiView tag, double stamp);
  void EnsureGUID(TIndividual* person);
  void WriteRefNumbers(const TRecord& record);

  TFamTree& tree_;
  const TGedcomWriteOptions& options_;
  TGedcomLineWriter& out_;
  bool all_;
  std::uint64_t recordCount_ = 0;
  std::uint64_t recordsStarted_ = 0;
  // Starts at -1, so that the first report of 0 percent counts as a change.
  int progressShown_ = -1;
  // Finds the place of an event by its name. The keys are views of the names in the tree, so no
  // place may be renamed or removed while the writer is at work.
  std::unordered_map<AnsiView, TLocation*> placesByName_;
  AnsiString scratch_;
};

// A task has no export mark that counts here: it follows the person or family it is about, and a
// task without a subject is written in every case. A subject of another type is written only with
// all records. Unlike the other tests, this one needs a task that is not null.
bool TRecordWriter::Written(const TTask* task) const {
  if (all_) return true;
  if (!task->subject) return true;
  if (auto* person = dynamic_cast<const TIndividual*>(task->subject)) return person->exportMark;
  if (auto* family = dynamic_cast<const TFamily*>(task->subject)) return family->exportMark;
  return false;
}

// Must run before the first record is written, since records point forward: a person names
// families that come later in the output. The numbers count written records only, media excepted,
// so if the first and third person are marked they become "@I1@" and "@I2@". Records that are not
// written lose their load record and with it an identifier from an earlier load or run.
void TRecordWriter::AssignIdentifiers() {
  int n = 0;
  for (TIndividual* person : tree_.individuals) {
    if (Written(person))
      SetLoadIdentifier(person->loadRecord, Identifier('I', ++n));
    else
      person->loadRecord.reset();
  }
  n = 0;
  for (TFamily* family : tree_.families) {
    if (Written(family))
      SetLoadIdentifier(family->loadRecord, Identifier('F', ++n));
    else
      family->loadRecord.reset();
  }
  n = 0;
  // A note holds its identifier itself. One that is not written keeps its old text, which does no
  // harm because links to notes test Written first.
  for (TNote* note : tree_.notes)
    if (Written(note)) note->identifier = Identifier('N', ++n);
  n = 0;
  for (TMultimedia* medium : tree_.media) {
    // Media are counted whether they are written or not, so the number is the position in the
    // list: if only the third is marked, it becomes "@O3@". The temporary identifier must stay as
    // it is, because Written recognises such media by it.
    ++n;
    if (medium->identifier != TemporaryMediumIdentifier) medium->identifier = Identifier('O', n);
  }
  n = 0;
  for (TSource* source : tree_.sources) {
    if (Written(source))
      SetLoadIdentifier(source->loadRecord, Identifier('S', ++n));
    else
      source->loadRecord.reset();
  }
  n = 0;
  for (TRepository* repository : tree_.repositories) {
    if (Written(repository))
      SetLoadIdentifier(repository->loadRecord, Identifier('R', ++n));
    else
      repository->loadRecord.reset();
  }
  n = 0;
  for (TLocation* place : tree_.places) {
    // Cleared for every place, so that after the run the flag tells which places a written event
    // has pointed to. WriteEvent sets it.
    place->written = false;
    if (Written(place))
      SetLoadIdentifier(place->loadRecord, Identifier('L', ++n));
    else
      place->loadRecord.reset();
    // Places that are not written are entered too, since their coordinates still go below the
    // events. With two places of the same name emplace keeps the first. Nameless places are left
    // out; events reach them through NamelessPlace.
    if (!place->name.empty()) placesByName_.emplace(place->name, place);
  }
}

void TRecordWriter::Write(AnsiView fileName) {
  // Counts all records of the lists, written or not, because the loops below call AdvanceRecord
  // for each of them. The cast of the first term makes the whole sum 64 bits wide.
  recordCount_ = static_cast<std::uint64_t>(tree_.individuals.Count()) + tree_.families.Count() + tree_.notes.Count() +
                 tree_.media.Count() + tree_.sources.Count() + tree_.repositories.Count() + tree_.places.Count() +
                 tree_.tasks.Count();
  // This call comes before any record and reports 0 percent. It also moves the count on by one, so
  // the call for the last record reaches 100.
  AdvanceRecord();
  AssignIdentifiers();
  WriteHeader(fileName);
  for (TIndividual* person : tree_.individuals) {
    AdvanceRecord();
    if (Written(person)) WriteIndividual(person);
  }
  for (TFamily* family : tree_.families) {
    AdvanceRecord();
    if (Written(family)) WriteFamily(family);
  }
  for (TNote* note : tree_.notes) {
    AdvanceRecord();
    if (Written(note)) WriteNote(note);
  }
  for (TMultimedia* medium : tree_.media) {
    AdvanceRecord();
    if (Written(medium)) WriteMedium(medium);
  }
  for (TSource* source : tree_.sources) {
    AdvanceRecord();
    if (Written(source)) WriteSource(source);
  }
  for (TRepository* repository : tree_.repositories) {
    AdvanceRecord();
    if (Written(repository)) WriteRepository(repository);
  }
  for (TLocation* place : tree_.places) {
    AdvanceRecord();
    if (Written(place)) WritePlace(place);
  }
  for (TTask* task : tree_.tasks) {
    AdvanceRecord();
    if (Written(task)) WriteTask(task);
  }
  out_.SetRecord("TRLR");
  out_.Line(0, "TRLR");
  // A tree without records has only reported 0 so far and gets its 100 here. Otherwise the last
  // record has already reported it, and the test avoids a second call.
  if (options_.progress && progressShown_ != 100) options_.progress(100);
}

void TRecordWriter::AdvanceRecord() {
  if (!options_.progress) return;
  // With four records the calls give 0, 25, 50, 75 and 100. The multiplication comes first, as the
  // integer division would otherwise give 0 until the end. An empty tree is tested for to avoid
  // dividing by zero.
  const int percent = recordCount_ == 0 ? 0 : static_cast<int>(recordsStarted_ * 100 / recordCount_);
  ++recordsStarted_;
  // The callback runs only when the whole percentage changes, not once for each record of a large
  // tree.
  if (percent == progressShown_) return;
  progressShown_ = percent;
  options_.progress(percent);
}

void TRecordWriter::WriteHeader(AnsiView fileName) {
  out_.SetRecord("HEAD");
  out_.Line(0, "HEAD");
  out_.Line(1, "SOUR", "ZELM");
  out_.Line(2, "VERS", "1.50");
  out_.Line(2, "NAME", "ZELM");
  out_.Line(2, "CORP", MakerName);
  out_.Line(3, "ADDR", MakerAddress[0]);
  // Line hands the tag CONT on to ContinuedLine, which writes at the level it is given. The level
  // must therefore be one below that of ADDR.
  out_.Line(4, "CONT", MakerAddress[1]);
  out_.Line(4, "CONT", MakerAddress[2]);
  out_.Line(1, "DEST", "ZELM");
  out_.Line(1, "DATE", DateTimeToGedcomDate(CurrentClock().Today()));
  // The line writer does no character set conversion, so this value has to agree with the bytes
  // that the strings of the tree hold.
  out_.Line(1, "CHAR", "ANSI");
  out_.PointerLine(1, "SUBM", "@SUBM@");
  out_.Line(1, "FILE", fileName);
  out_.Line(1, "GEDC");
  out_.Line(2, "VERS", "5.5.1");
  out_.Line(2, "FORM", "LINEAGE-LINKED");
  // Written in every case, even for a null submitter or a partial export, because the header
  // already points to "@SUBM@".
  WriteSubmitter("@SUBM@", tree_.headerSubmitter);
  if (!all_) return;
  // The further submitters follow only when all records are wanted. The one of the header is
  // skipped, as it would otherwise appear twice under two identifiers.
  int n = 0;
  for (TSubmitter* submitter : tree_.submitters)
    if (submitter != tree_.headerSubmitter) WriteSubmitter(Identifier('U', ++n), submitter);
}

void TRecordWriter::WriteSubmitter(AnsiView identifier, const TSubmitter* submitter) {
  out_.SetRecord(identifier);
  out_.RecordLine(identifier, "SUBM");
  if (!submitter) {
    out_.Line(1, "NAME", "unknown");
    return;
  }
  out_.Line(1, "NAME", submitter->name);
  WriteAddress(1, &submitter->address);
  WriteNoteLinks(1, *submitter);
  WriteStamps(1, *submitter);
}

// Changes the tree: a person without any identity gets one that stays with it after the run.
// WriteIndividual calls this before the _UID lines, so that the new identity is in the output as
// well.
void TRecordWriter::EnsureGUID(TIndividual* person) {
  // A person whose _UID of another program was kept as text has an identity of its own.
  if (person->GetGUIDCount() > 0 || !person->UidTexts().empty()) return;
  // A caller that supplies newGUID decides on the bytes itself, which makes the output repeatable
  // if its bytes are. They must fit into the block.
  if (!options_.newGUID) {
    person->NewGUID();
    return;
  }
  TGUIDBlock block{};
  auto bytes = options_.newGUID();
  std::copy(bytes.begin(), bytes.end(), block.begin());
  person->AddGUIDText(BytesToHex(block.data(), static_cast<int>(block.size())));
}

void TRecordWriter::WriteIndividual(TIndividual* person) {
  // A reference into the load record, not a copy. It stays valid because nothing resets load
  // records once AssignIdentifiers is done.
  const AnsiString& id = LoadIdentifier(person->loadRecord);
  out_.SetRecord(id);
  out_.RecordLine(id, "INDI");
  EnsureGUID(person);
  for (int i = 0; i < person->GetGUIDCount(); ++i) out_.Line(1, "_UID", person->GetGUIDText(i));
  for (const AnsiString& text : person->UidTexts()) out_.Line(1, "_UID", text);
  if (AnsiString rin = person->GetRIN(); !rin.empty()) out_.Line(1, "RIN", rin);

  // Two switches for living persons. "details" covers the citations of the main name, the further
  // names and the DISTINCT_FROM links; "fullName" covers the given names and SEX. With hideLiving
  // and givenNamesOfLiving both set, a living person has fullName but not details.
  bool details = !options_.hideLiving || !person->IsLiving();
  bool fullName = details || options_.givenNamesOfLiving;
  if (fullName)
    out_.Line(1, "NAME", GedcomNameValue(person->FirstNames(), person->LastName()));
  else
    out_.Line(1, "NAME", "/" + WithoutSlashes(person->LastName()) + "/");
  if (details) WriteCitations(2, person->Names().mainNameCitations);

  if (options_.furtherNames && details) {
    for (const TName* name : person->Names()) {
      AnsiString text = GedcomNameValue(name->firstNames, name->lastName);
      // Apart from nicknames, the kind of a further name is carried by a prefix inside the value:
      // an alias becomes "1 NAME a.k.a. Anna /Berg/". A kind without a case of its own is written
      // as VARIATION.
      switch (name->kind) {
        case NameNickname: out_.Line(2, "NICK", text); break;
        case NameAlias: out_.Line(1, "NAME", "a.k.a. " + text); break;
        case NameMarried: out_.Line(1, "NAME", "marr. " + text); break;
        default: out_.Line(1, "NAME", "VARIATION " + text); break;
      }
      WriteCitations(2, name->citations);
    }
  }

  WriteRefNumbers(*person);

  if (details) {
    for (const TIndividual* other : person->DistinctFrom()) {
      if (!Written(other)) continue;
      out_.PointerLine(1, "ASSO", LoadIdentifier(other->loadRecord));
      out_.Line(2, "RELA", "DISTINCT_FROM");
    }
  }
  if (fullName) {
    AnsiString letter = person->SexLetter();
    if (letter != "-") out_.Line(1, "SEX", letter);
  }
  // The family records write the same links from their side as HUSB, WIFE and CHIL. Both sides
  // test both records with Written, so a family left out disappears from its members too.
  for (const TFamily* family : person->parentFamilies)
    if (Written(family)) out_.PointerLine(1, "FAMC", LoadIdentifier(family->loadRecord));
  for (const TFamily* family : person->Families())
    if (Written(family)) out_.PointerLine(1, "FAMS", LoadIdentifier(family->loadRecord));
  WriteCitations(1, person->Citations());
  WriteNoteLinks(1, *person);
  WriteMediaLinks(1, *person);
  for (TEvent* event : person->events)
    if (Written(event)) WriteEvent(1, event);
  WriteStamps(1, *person);
}

void TRecordWriter::WriteRefNumbers(const TRecord& record) {
  for (int i = 0; i < record.RefNumberCount(); ++i) {
    const TRefNumber& number = record.GetRefNumberItem(i);
    // AFN and RFN are tags of their own, so the type becomes the tag. Any other type stands in a
    // TYPE line below REFN: type "Archive" with value "A 12" gives "1 REFN A 12" and "2 TYPE
    // Archive".
    if (number.type == "AFN") {
      out_.Line(1, "AFN", number.value);
    } else if (number.type == "RFN") {
      out_.Line(1, "RFN", number.value);
    } else {
      out_.Line(1, "REFN", number.value);
      if (!number.type.empty()) out_.Line(2, "TYPE", number.type);
    }
  }
}

void TRecordWriter::WriteFamily(TFamily* family) {
  const AnsiString& id = LoadIdentifier(family->loadRecord);
  out_.SetRecord(id);
  out_.RecordLine(id, "FAM");
  if (AnsiString rin = family->GetRIN(); !rin.empty()) out_.Line(1, "RIN", rin);
  WriteRefNumbers(*family);
  if (Written(family->husband)) out_.PointerLine(1, "HUSB", LoadIdentifier(family->husband->loadRecord));
  if (Written(family->wife)) out_.PointerLine(1, "WIFE", LoadIdentifier(family->wife->loadRecord));
  switch (family->status) {
    case StatusMarried: out_.Line(1, "_STAT", "MARRIED"); break;
    // Read back as "not married" also when the family has a marriage event.
    case StatusNotMarried: out_.Line(1, "_STAT", "UNMARRIED"); break;
    case StatusDivorced: out_.Line(1, "_STAT", "DIVORCED"); break;
    case StatusUncertain: out_.Line(1, "_STAT", "UNCERTAIN"); break;
    default: break;
  }
  for (int i = 0; i < family->GetGUIDCount(); ++i) out_.Line(1, "_UID", family->GetGUIDText(i));
  for (const AnsiString& text : family->UidTexts()) out_.Line(1, "_UID", text);
  for (int i = 0; i < family->children.GetCount(); ++i) {
    const TChildRecord& entry = family->children.Entry(i);
    if (!Written(entry.child)) continue;
    out_.PointerLine(1, "CHIL", LoadIdentifier(entry.child->loadRecord));
    // Only relations other than natural are written, so a CHIL line without _FREL or _MREL stands
    // for a natural child. Both lines belong to the CHIL line just above and must follow it
    // directly.
    if (entry.fatherRelation != RelationNatural) out_.Line(2, "_FREL", RelationName(entry.fatherRelation));
    if (entry.motherRelation != RelationNatural) out_.Line(2, "_MREL", RelationName(entry.motherRelation));
  }
  // The status is written as _STAT; "MARR Y" and "DIV Y" lines for a status without its event
  // would read back as events of their own.
  bool marriage = false;
  for (TEvent* event : family->events) {
    if (!Written(event)) continue;
    // Only events that are written count here. A marriage event left out of a partial export is
    // treated below as if there were none.
    if (event->kind == EventMarriage) marriage = true;
    WriteEvent(1, event);
  }
  // Stands after the loop, since only then is it known whether a marriage event was written. The
  // date value marks this MARR line as the statement that there was no marriage.
  if (!marriage && family->status == StatusNotMarried) {
    out_.Line(1, "MARR");
    out_.Line(2, "DATE", "NOT MARRIED");
  }
  WriteCitations(1, family->Citations());
  WriteNoteLinks(1, *family);
  WriteMediaLinks(1, *family);
  WriteStamps(1, *family);
}

void TRecordWriter::WriteNote(TNote* note) {
  out_.SetRecord(note->identifier);
  out_.RecordLine(note->identifier, "NOTE");
  if (AnsiString rin = note->GetRIN(); !rin.empty()) out_.Line(1, "RIN", rin);
  for (std::size_t i = 0; i < note->text.size(); ++i) {
    // The text goes entirely into CONT lines at level 1, and the record line stays without a
    // value. A restriction of 1 is marked by "~" before the first line: "abc" and "def" become "1
    // CONT ~abc" and "1 CONT def". A note without text gets no mark.
    if (i == 0 && note->restriction == 1)
      out_.ContinuedLine(1, "~" + note->text[0]);
    else
      out_.ContinuedLine(1, note->text[i]);
  }
  WriteStamps(1, *note);
}

void TRecordWriter::WriteMedium(TMultimedia* medium) {
  out_.SetRecord(medium->identifier);
  out_.RecordLine(medium->identifier, "OBJE");
  // The export name is used only where one is set; a medium without it keeps its own file name
  // even when alternative paths are wanted.
  bool exportName = options_.alternativeMediaPath && !medium->exportFileName.empty();
  out_.Line(1, "FILE", exportName ? medium->exportFileName : medium->fileName);
  out_.Line(1, "FORM", medium->format);
  out_.Line(1, "TITL", medium->title);
  WriteStamps(1, medium->changed, medium->created);
}

void TRecordWriter::WriteSource(TSource* source) {
  const AnsiString& id = LoadIdentifier(source->loadRecord);
  out_.SetRecord(id);
  out_.RecordLine(id, "SOUR");
  if (AnsiString rin = source->GetRIN(); !rin.empty()) out_.Line(1, "RIN", rin);
  // An abbreviation equal to the one-line title is what the reader makes of the title alone.
  if (!source->abbreviation.empty() && !(source->title.size() == 1 && source->title.front() == source->abbreviation))
    out_.Line(1, "ABBR", source->abbreviation);
  // Text writes nothing for an empty list, so this and the similar calls below need no test of
  // their own.
  out_.Text(1, "AUTH", source->author);
  // DATA is opened only if at least one line will stand below it.
  if (!source->agency.empty() || source->recordedEvents.Count() > 0) {
    out_.Line(1, "DATA");
    for (const TSourceEvent* recorded : source->recordedEvents) {
      // A kind without an entry gives an EVEN line without a value. EventTag alone would return
      // "EVEN", which would then stand as the value.
      if (recorded->kind > 0 && recorded->kind < EventKindCount)
        out_.Line(2, "EVEN", EventTag(recorded->kind));
      else
        out_.Line(2, "EVEN");
      if (AnsiString date = GEDCOMwriteRecordsDateValue(recorded->period); !date.empty()) out_.Line(3, "DATE", date);
      if (!recorded->place.empty()) out_.Line(3, "PLAC", recorded->place);
    }
    if (!source->agency.empty()) out_.Line(2, "AGNC", source->agency);
  }
  out_.Text(1, "PUBL", source->publication);
  out_.Text(1, "TITL", source->title);
  out_.Text(1, "TEXT", source->text);
  // The call numbers stand below the REPO line, so they are left out together with a repository
  // that is not written.
  if (Written(source->repository)) {
    out_.PointerLine(1, "REPO", LoadIdentifier(source->repository->loadRecord));
    for (const TSourceCallNumber* number : source->callNumbers) {
      out_.Line(2, "CALN", number->callNumber);
      if (number->mediaType != 0) {
        AnsiView media = CallNumberMediaTag(number->mediaType);
        if (!media.empty()) out_.Line(3, "MEDI", media);
      }
    }
  }
  WriteNoteLinks(1, *source);
  WriteMediaLinks(1, *source);
  WriteStamps(1, *source);
}

void TRecordWriter::WriteRepository(TRepository* repository) {
  const AnsiString& id = LoadIdentifier(repository->loadRecord);
  out_.SetRecord(id);
  out_.RecordLine(id, "REPO");
  if (AnsiString rin = repository->GetRIN(); !rin.empty()) out_.Line(1, "RIN", rin);
  if (!repository->name.empty()) out_.Line(1, "NAME", repository->name);
  WriteAddress(1, repository->address.get());
  WriteNoteLinks(1, *repository);
  WriteStamps(1, *repository);
}

void TRecordWriter::WritePlace(TLocation* place) {
  const AnsiString& id = LoadIdentifier(place->loadRecord);
  out_.SetRecord(id);
  out_.RecordLine(id, "_LOC");
  if (place->name.empty())
    out_.Line(1, "NAME");  // a place that events hold by their coordinates alone
  else
    out_.Line(1, "NAME", place->name);
  if (!place->postalCode.empty()) out_.Line(1, "POST", place->postalCode);
  WriteCoordinates(1, place);
  WriteCitations(1, place->Citations());
  WriteNoteLinks(1, *place);
  WriteMediaLinks(1, *place);
  WriteStamps(1, *place);
}

void TRecordWriter::WriteTask(TTask* task) {
  // Task records have no identifier, so values cut in any of them are reported under this common
  // name.
  out_.SetRecord("_TASK");
  out_.Line(0, "_TASK");
  if (!task->title.empty()) out_.Line(1, "TITL", task->title);
  out_.Text(1, "TEXT", task->text);
  const AnsiString* subject = nullptr;
  if (auto* person = dynamic_cast<const TIndividual*>(task->subject); person && Written(person))
    subject = &LoadIdentifier(person->loadRecord);
  else if (auto* family = dynamic_cast<const TFamily*>(task->subject); family && Written(family))
    subject = &LoadIdentifier(family->loadRecord);
  if (subject) {
    // For an automatic task the check number stands at level 1 and the record it concerns below
    // it; other tasks have _REC at level 1 directly.
    if (task->automatic) {
      out_.Line(1, "_AUTO", Number(task->checkNumber));
      out_.PointerLine(2, "_REC", *subject);
    } else {
      out_.PointerLine(1, "_REC", *subject);
    }
  }
  if (task->progress > 0) out_.Line(1, "_PERC", Number(task->progress));
  out_.Line(1, "_PRIO", Number(task->priority));
  if (Written(task->repository)) out_.PointerLine(1, "REPO", LoadIdentifier(task->repository->loadRecord));
  if (task->date != 0 && HasStamp(task->date)) {
    out_.Line(1, "DATE", DateTimeToGedcomDate(task->date));
    // A whole number is a date without a time and gets no TIME line, while a fraction of 0.5 gives
    // "12:00:00".
    if (task->date != std::floor(task->date)) out_.Line(2, "TIME", FormatGedcomTime(task->date));
  }
  WriteNoteLinks(1, *task);
  // The test for a finite number is needed because FormatGedcomAmount turns NaN and infinity into
  // "0.00", which would read as a real amount.
  if (task->expenses != 0 && std::isfinite(task->expenses)) out_.Line(1, "_EXP", FormatGedcomAmount(task->expenses));
  WriteStamps(1, *task);
}

void TRecordWriter::WriteEvent(int level, TEvent* event) {
  int kind = event->kind;
  AnsiView tag = EventTag(kind);
  bool own = kind > 0 && kind < EventKindCount;
  if (own && IsAttribute(kind)) {
    // An attribute carries its description as the value and its detail in TYPE: "Smith" with the
    // detail "master" gives a line with Smith and a TYPE line with master. "Y" takes the place of
    // a missing description when the event is asserted.
    if (event->description.empty() && event->asserted)
      out_.Line(level, tag, "Y");
    else
      out_.Line(level, tag, event->description);
    if (!event->Detail().empty() && !event->description.empty()) out_.Line(level + 1, "TYPE", event->Detail());
  } else {
    // The reverse of the attributes: here the detail is the value and the description goes to
    // TYPE. "Y" is kept to kinds with a tag of their own, as on a general EVEN line it would not
    // say what took place.
    if (!event->Detail().empty() && !event->description.empty())
      out_.Line(level, tag, event->Detail());
    else if (event->asserted && own && kind != EventOther)
      out_.Line(level, tag, "Y");
    else
      out_.Line(level, tag);
    if (!event->description.empty()) out_.Line(level + 1, "TYPE", event->description);
  }
  switch (event->restriction) {
    case 1: out_.Line(level + 1, "RESN", "confidential"); break;
    case 2: out_.Line(level + 1, "RESN", "locked"); break;
    case 3: out_.Line(level + 1, "RESN", "privacy"); break;
    default: break;
  }
  if (AnsiString date = GEDCOMwriteRecordsDateValue(event->date); !date.empty()) out_.Line(level + 1, "DATE", date);
  if (!event->place.empty()) {
    out_.Line(level + 1, "PLAC", event->place);
    auto found = placesByName_.find(event->place);
    if (found != placesByName_.end()) {
      TLocation* place = found->second;
      // The coordinates are written even if the place record is not; only the _LOC pointer needs
      // the record. An event at level 1 thus has PLAC at 2, MAP and _LOC at 3, and LATI and LONG
      // at 4.
      WriteCoordinates(level + 2, place);
      if (Written(place)) {
        out_.PointerLine(level + 2, "_LOC", LoadIdentifier(place->loadRecord));
        place->written = true;
      }
    }
  } else if (TLocation* place = event->NamelessPlace()) {
    // Coordinates without a place name stand below an empty place line, as they were read.
    out_.Line(level + 1, "PLAC");
    WriteCoordinates(level + 2, place);
    if (Written(place)) {
      out_.PointerLine(level + 2, "_LOC", LoadIdentifier(place->loadRecord));
      place->written = true;
    }
  }
  // Most events have none of the rare fields: their lines are skipped at once.
  if (event->HasRareFields()) {
    if (!event->Cause().empty()) out_.Line(level + 1, "CAUS", event->Cause());
    if (!event->Temple().empty()) out_.Line(level + 1, "TEMP", event->Temple());
    if (!event->Agency().empty()) out_.Line(level + 1, "AGNC", event->Agency());
    WriteAddress(level + 1, event->Address());
    if (event->Age()) {
      if (AnsiString age = FormatGedcomAge(*event->Age()); !age.empty()) out_.Line(level + 1, "AGE", age);
    }
    if (event->HusbandAge()) {
      // The text is formed before the HUSB line is written, so that an age that says nothing
      // leaves no empty HUSB block. The wife's age below follows the same rule.
      if (AnsiString age = FormatGedcomAge(*event->HusbandAge()); !age.empty()) {
        out_.Line(level + 1, "HUSB");
        out_.Line(level + 2, "AGE", age);
      }
    }
    if (event->WifeAge()) {
      if (AnsiString age = FormatGedcomAge(*event->WifeAge()); !age.empty()) {
        out_.Line(level + 1, "WIFE");
        out_.Line(level + 2, "AGE", age);
      }
    }
    if (event->Witnesses()) {
      for (const TWitnessRecord* witness : *event->Witnesses()) {
        if (!Written(witness->witness)) continue;
        out_.PointerLine(level + 1, "_WTN", LoadIdentifier(witness->witness->loadRecord));
        AnsiString role;
        switch (witness->roleKind) {
          case WitnessGodparent: role = "GODPARENT"; break;
          case WitnessOfMarriage: role = "WITNESS_OF_MARRIAGE"; break;
          default: role = witness->roleText; break;
        }
        // Blanks and tabs around the role are cut off, and a role made of nothing else gets no
        // TYPE line. For "  best man " first is 2 and last is 9, so 8 characters are written.
        auto first = role.find_first_not_of(" \t");
        if (first != AnsiString::npos) {
          auto last = role.find_last_not_of(" \t");
          out_.Line(level + 2, "TYPE", AnsiView(role).substr(first, last - first + 1));
        }
      }
    }
  }
  WriteCitations(level + 1, event->Citations());
  WriteMediaLinks(level + 1, *event);
  WriteNoteLinks(level + 1, *event);
  if (event->preferred) out_.Line(level + 1, "_PRI");
  WriteStamps(level + 1, *event);
}

void TRecordWriter::WriteCitations(int level, const TSourceCits& citations) {
  // A citation is a pointer with lines below it. If its source is not written, the whole block is
  // left out, page and text included. WriteCitation relies on this test and uses the source
  // without one of its own.
  for (const TSourceCit* citation : citations)
    if (Written(citation->source)) WriteCitation(level, citation);
}

void TRecordWriter::WriteCitation(int level, const TSourceCit* citation) {
  out_.PointerLine(level, "SOUR", LoadIdentifier(citation->source->loadRecord));
  if (!citation->page.empty()) out_.Line(level + 1, "PAGE", citation->page);
  // A negative quality means that none was given; 0 is a value and is written.
  if (citation->quality >= 0) out_.Line(level + 1, "QUAY", Number(citation->quality));
  WriteMediaLinks(level + 1, *citation);
  // The role stands below the recorded event; a role without one goes below an empty EVEN.
  bool recorded = citation->recordedEvent > 0 && citation->recordedEvent < EventKindCount;
  bool codedRole = citation->roleCode >= RoleChild && citation->roleCode <= RoleSpouse;
  // A free role is written in parentheses, such as "(neighbour)", which sets it apart from the
  // coded tags. With an empty text it counts as no role.
  bool textRole = citation->roleCode == RoleText && !citation->roleText.empty();
  if (recorded || codedRole || textRole) {
    if (recorded)
      out_.Line(level + 1, "EVEN", EventTag(citation->recordedEvent));
    else
      out_.Line(level + 1, "EVEN");
    if (codedRole)
      out_.Line(level + 2, "ROLE", CitationRoleNames[citation->roleCode]);
    else if (textRole)
      out_.Line(level + 2, "ROLE", "(" + citation->roleText + ")");
  }
  AnsiString date = GEDCOMwriteRecordsDateValue(citation->recordedDate);
  // The date and the text share one DATA line, so it is opened when either is there. Text adds
  // nothing if only the date is present.
  if (!citation->text.empty() || !date.empty()) {
    out_.Line(level + 1, "DATA");
    if (!date.empty()) out_.Line(level + 2, "DATE", date);
    out_.Text(level + 2, "TEXT", citation->text);
  }
  WriteNoteLinks(level + 1, *citation);
  WriteStamps(level + 1, *citation);
}

void TRecordWriter::WriteAddress(int level, const TAddress* address) {
  if (!address) return;
  bool first = true;
  for (const AnsiString& line : address->lines) {
    // Line would turn the breaks inside an ADDR value into blanks, so they are split here. The
    // flag runs across all lines: "Hall\nMain Street 1" and "Town" at level 1 give "1 ADDR Hall",
    // "2 CONT Main Street 1" and "2 CONT Town".
    for (AnsiView part : SplitAtLineBreaks(line)) {
      if (first)
        out_.Line(level, "ADDR", part);
      else
        out_.Line(level + 1, "CONT", part);
      first = false;
    }
  }
  // Phone, mail, fax and web stand at the level of ADDR, not below it, so they are written even
  // for an address without lines.
  for (const AnsiString& phone : address->phones) out_.Line(level, "PHON", phone);
  if (!address->email.empty()) out_.Line(level, "EMAIL", address->email);
  if (!address->fax.empty()) out_.Line(level, "FAX", address->fax);
  if (!address->web.empty()) out_.Line(level, "WWW", address->web);
}

void TRecordWriter::WriteNoteLinks(int level, const TRecordWithNotes& record) {
  for (const TNote* note : record.Notes())
    if (Written(note)) out_.PointerLine(level, "NOTE", note->identifier);
}

void TRecordWriter::WriteMediaLinks(int level, const TRecordWithMMandNotes& record) {
  for (const TMultimedia* medium : record.Media())
    if (Written(medium)) out_.PointerLine(level, "OBJE", medium->identifier);
}

void TRecordWriter::WriteCoordinates(int level, const TLocation* place) {
  // Each coordinate is tested on its own, so a place may have just one of them. MAP is left out
  // only when both are missing.
  bool latitude = place->latitude != NoCoordinate;
  bool longitude = place->longitude != NoCoordinate;
  if (!latitude && !longitude) return;
  out_.Line(level, "MAP");
  // The sign becomes the letter: -33.5 is written as "S33.5" and 33.5 as "N33.5".
  if (latitude) out_.Line(level + 1, "LATI", FormatGedcomCoordinate('S', 'N', place->latitude));
  if (longitude) out_.Line(level + 1, "LONG", FormatGedcomCoordinate('W', 'E', place->longitude));
}

void TRecordWriter::WriteStamps(int level, double changed, double created) {
  WriteStamp(level, "CHAN", changed);
  WriteStamp(level, "CREA", created);
}

void TRecordWriter::WriteStamp(int level, AnsiView tag, double stamp) {
  if (!HasStamp(stamp)) return;
  out_.Line(level, tag);
  out_.Line(level + 1, "DATE", DateTimeToGedcomDate(stamp));
  // Unlike the date of a task, a stamp has its TIME line even at midnight, as "00:00:00". TIME
  // belongs to DATE and so stands two levels below the level of the tag.
  out_.Line(level + 2, "TIME", FormatGedcomTime(stamp));
}

}  // namespace

void WriteTree(TFamTree& tree, AnsiView fileName, const TGedcomWriteOptions& options, TGedcomLineWriter& out) {
  // Each call uses a new writer, so its counters and place index start empty. The line writer is
  // not flushed here: with a sink, the last part of the text stays in the buffer until the caller
  // calls Flush.
  TRecordWriter(tree, options, out).Write(fileName);
}

}  // namespace gedcom_write
