// Any bytes as a field path, asked of every kind of record of a small fixed family: the only
// error a path may raise is EFieldPathError, and no path crashes, hangs or makes a text that
// grows past a bound of the data.
#include "model/DateFormat.h"
#include "model/FieldPaths.h"
#include "model/GEDCOMclasses.h"
#include "model/Platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The records the paths are asked of, linked so that a path can step from one to another: three
// generations, two partnerships of the father, a source with its repository, a witness and a task.
// The struct also holds the fixed clock, the locale and the current-tree scope for as long as it
// lives.
struct Family {
  // The clock, locale and tree scopes are set up before the body runs, which the body needs: the
  // New functions are given no tree, and the dates and texts should not depend on the machine.
  Family() : clock(EncodeDate(2026, 6, 1)), clockScope(clock), localeScope(locale), treeScope(&tree) {
    SetDateFormat("dd.MM.yyyy");
    grandfather = Person("Johann", "Berg", SexMale);
    father = Person("Karl _Otto_", "Berg", SexMale);
    mother = Person("Anna", "Kurz", SexFemale);
    child = Person("Paul", "Berg", SexMale);

    TFamily* grandparents = Couple(grandfather, nullptr);
    AddChild(grandparents, father);
    Dated(grandfather->events, EventBirth, "1850");

    // A partnership without a wife, so paths also meet a missing spouse and a person with more
    // than one family.
    Couple(father, nullptr)->status = StatusDivorced;
    parents = Couple(father, mother);
    parents->status = StatusMarried;
    marriage = Dated(parents->events, EventMarriage, "ABT 1905");
    marriage->place = "Bonn";
    marriage->SetHusbandAge(std::make_unique<TAge>());
    marriage->HusbandAge()->years = 25;
    marriage->SetAddress(std::make_unique<TAddress>());
    marriage->Address()->lines = {"Kirchweg 1", "Bonn"};
    AddChild(parents, child);

    TEvent* birth = Dated(father->events, EventBirth, "12 MAR 1880");
    birth->place = "Bad (Ort)";
    father->events.AddNew(EventOccupation)->description = "Baker";
    // The dates differ in form on purpose of coverage: a year, an exact day, an approximate date,
    // a range here and a period in the source.
    TEvent* death = Dated(father->events, EventDeath, "BET 1950 AND 1951");
    death->SetAge(std::make_unique<TAge>());
    death->Age()->years = 70;
    father->AddMoreName(NameNickname, "Kalle /Berg/");
    note = NewNote();
    note->text = {"Line one", "Line two"};
    father->AddNote(note);
    picture = NewMultimedia();
    picture->format = "JPEG";
    picture->fileName = "/pics/karl.jpg";
    father->AddMedium(picture);

    repository = NewRepository();
    repository->name = "Stadtarchiv";
    repository->address = std::make_unique<TAddress>();
    repository->address->lines = {"Markt 1"};
    source = NewSource();
    source->title = {"Kirchenbuch", "Bonn"};
    source->abbreviation = "KB Bonn";
    source->repository = repository;
    // Call number and recorded event are handed over by move; the entry point later fetches each
    // as item 0 of its list.
    auto callNumber = std::make_unique<TSourceCallNumber>();
    callNumber->callNumber = "KB 12";
    callNumber->mediaType = 2;
    source->callNumbers.Add(std::move(callNumber));
    auto recorded = std::make_unique<TSourceEvent>();
    recorded->kind = EventBirth;
    ParseGedcomDate(recorded->period, "FROM 1870 TO 1890");
    source->recordedEvents.Add(std::move(recorded));
    citation = father->AddCitation(std::make_unique<TSourceCit>());
    citation->source = source;
    citation->page = "p. 12";
    citation->text = {"entry 7"};
    // A second citation of the same source, with neither page nor text, so those fields are also
    // asked when empty.
    birth->AddCitation(std::make_unique<TSourceCit>())->source = source;

    christening = Dated(child->events, EventChristening, "15 APR 1906");
    // Comes before the use of Witnesses() below, which is dereferenced without a test.
    christening->NeedWitnesses();
    auto witness = std::make_unique<TWitnessRecord>();
    witness->witness = grandfather;
    witness->owner = child;
    witness->roleKind = WitnessGodparent;
    // The witness is tied in both directions: the grandfather's own event points to the
    // christening, and the witness record points back to that event. The record is filled in
    // before it is moved into the list.
    TEvent* link = grandfather->events.AddNew(EventWitnessLink);
    link->SetLinkedEvent(christening);
    witness->linkEvent = link;
    christening->Witnesses()->Add(std::move(witness));

    place = NewLocation("Bonn");
    place->latitude = 50.7f;
    place->postalCode = "53111";
    auto task = std::make_unique<TTask>();
    task->title = "Find the baptism";
    task->subject = child;
    task->repository = repository;
    // The local unique_ptr hides the member of the same name, hence this->. The tree takes the
    // task, and the member keeps the pointer AddTask returns.
    this->task = tree.AddTask(std::move(task));
    submitter = NewSubmitter();
    submitter->name = "Zelm user";
  }

  static TIndividual* Person(AnsiView first, AnsiView last, int sex) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(first);
    person->SetLastName(last);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }
  // Links both ways, from the family to its partners and from each partner to the family. Either
  // partner may be null.
  static TFamily* Couple(TIndividual* husband, TIndividual* wife) {
    TFamily* family = NewFamily();
    family->husband = husband;
    family->wife = wife;
    if (husband) husband->AddFamily(family);
    if (wife) wife->AddFamily(family);
    return family;
  }
  // Both lists must be filled, or a path could go down to the child but not up to its parents.
  static void AddChild(TFamily* family, TIndividual* person) {
    family->children.Add(person);
    person->parentFamilies.Add(family);
  }
  // Returns the new event so that the caller can add place, age or witnesses. The parser's result
  // is not checked, so a mistyped date here would go unnoticed.
  static TEvent* Dated(TEvents& events, int kind, AnsiView gedcomDate) {
    TEvent* event = events.AddNew(kind);
    ParseGedcomDate(event->date, gedcomDate);
    return event;
  }

  // The order of these members matters: each scope refers to the member declared just before it,
  // and destruction in reverse order ends the scope first.
  FixedClock clock;
  ScopedClock clockScope;
  FixedLocale locale;
  ScopedLocale localeScope;
  TFamTree tree;
  TCurrentTreeScope treeScope;
  // Plain pointers into the records made above; this struct does not delete them.
  TIndividual *grandfather, *father, *mother, *child;
  TFamily* parents;
  TEvent *marriage, *christening;
  TRepository* repository;
  TSource* source;
  TSourceCit* citation;
  TLocation* place;
  TTask* task;
  TSubmitter* submitter;
  TNote* note;
  TMultimedia* picture;
};

// Every text of the family is short, and a path can repeat it at most once per step.
void CheckLength(const AnsiString& text, std::size_t size) {
  // An empty path may yield up to 1024 characters and a path of 10 bytes up to 1664. The trap
  // makes the fuzzer report a longer text as a crash.
  if (text.size() > 64 * (size + 16)) __builtin_trap();
}

// Asks one record for the path's text and, where its type offers it, the path's count. Only
// EFieldPathError is swallowed; another exception escapes and ends the run as a failure.
template <class Record, class... Extra>
void Ask(Record& record, AnsiView path, Extra... extra) {
  try {
    CheckLength(record.GetFieldText(path, extra...), path.size());
  } catch (const EFieldPathError&) {
  }
  // Record types without a one-argument GetFieldCount drop this part at compile time. Its own try
  // block lets the count be asked even when the text was refused.
  if constexpr (requires { record.GetFieldCount(path); }) {
    try {
      if (record.GetFieldCount(path) < 0) __builtin_trap();
    } catch (const EFieldPathError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  // Built on the first input that passes the size test and shared by all later ones, so asking
  // must leave the records unchanged for a finding to be repeatable from its input alone.
  static Family family;
  AnsiView path(reinterpret_cast<const char*>(data), size);

  for (TIndividual* person : {family.grandfather, family.father, family.mother, family.child}) Ask(*person, path);
  Ask(*family.parents, path);
  // An event also takes the person it is asked for; here there is none, while the christening gets
  // the child. The cast lets both calls deduce the same pointer type.
  Ask(*family.marriage, path, static_cast<TIndividual*>(nullptr));
  Ask(*family.christening, path, family.child);
  Ask(*family.source, path);
  Ask(*family.citation, path);
  Ask(*family.repository, path);
  Ask(*family.place, path);
  Ask(*family.task, path);
  Ask(*family.submitter, path);
  Ask(*family.note, path);
  Ask(*family.picture, path);
  // The entries inside the source and the christening are records with paths of their own. Item 0
  // exists because the constructor adds one to each list.
  Ask(*family.source->callNumbers.GetItem(0), path);
  Ask(*family.source->recordedEvents.GetItem(0), path);
  Ask(*family.christening->Witnesses()->GetItem(0), path);
  (void)RemoveMarkup(path);
  (void)IsPictureFieldPath(path);
  return 0;
}
