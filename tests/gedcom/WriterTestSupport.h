/*
 * Gives the writer tests a fixed input and two ways to judge the output. KitchenSinkTest builds
 * its tree in the constructor, with the clock and the current tree already in place, and MarkSome
 * and Options prepare partial exports and repeatable GUIDs. ExpectGolden then compares the written
 * bytes with a stored file, while CheckGedcomFile parses them on its own, without help from the
 * writer. A value changed in Build can therefore change stored golden files.
 */
#pragma once
// A "kitchen sink" family tree that uses every line of the writers' record layouts, under a
// fixed clock, with a GUID source that counts.
#include "gedcom/GEDCOMwrite.h"
#include "model/GEDCOMclasses.h"
#include "model/Platform.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace writer_test {

// ZELM_SOURCE_DIR has to come from the build. The folder lies in the source tree, so update mode
// rewrites the files there.
inline std::filesystem::path GoldenDir() { return std::filesystem::path(ZELM_SOURCE_DIR) / "tests/gedcom/golden"; }

// Binary mode keeps CR LF as written. A file that cannot be opened gives an empty string.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Compares with a golden file; ZELM_UPDATE_GOLDEN=1 in the environment writes it instead.
inline void ExpectGolden(const std::string& actual, const std::string& name) {
  auto path = GoldenDir() / name;
  // Only the exact value 1 switches to writing; nothing is compared then and the test goes on.
  if (const char* update = std::getenv("ZELM_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  // A failed ASSERT returns from this function only, so the calling test continues after it.
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  std::string expected = ReadAll(path);
  if (expected == actual) return;
  // The first differing line, for a readable failure.
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Goes back to the start of the line that holds the difference. For "ab\ncd" against "ab\ncx"
  // the difference is at 4, the search from 3 finds the line feed at 2, and both excerpts start at
  // 3: "cd" and "cx".
  std::size_t start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  start = start == std::string::npos ? 0 : start + 1;
  ADD_FAILURE() << name << " differs at byte " << at << ":\nexpected: " << expected.substr(start, 120)
                << "\nactual:   " << actual.substr(start, 120);
}

// A stamp with a time of day.
inline double Stamp(int year, int month, int day, int hour, int minute, double second) {
  // Whole days plus a fraction of a day: 09:05:03 is 32703 seconds, or about 0.3785.
  return EncodeDate(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// The counter sits behind a shared pointer, so copies of the returned function go on with one
// count. The first GUID is A0, fourteen zero bytes and 01; only the last byte counts, so values
// repeat after 256 calls.
inline TGUIDSource CountingGUIDs() {
  auto counter = std::make_shared<int>(0);
  return [counter] {
    std::array<std::uint8_t, 16> bytes{};
    bytes[0] = 0xA0;
    bytes[15] = static_cast<std::uint8_t>(++*counter);
    return bytes;
  };
}

class KitchenSinkTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, so the fixed clock and the current
  // tree are in force before Build creates its first record. The New functions are given no tree
  // and rely on that scope.
  KitchenSinkTest() : clock_(Stamp(2026, 12, 14, 9, 5, 3)), clockScope_(clock_), treeScope_(&tree_) { Build(); }

  static void SetDate(TDate& date, AnsiView gedcom) { ParseGedcomDate(date, gedcom); }

  TIndividual* Person(AnsiView first, AnsiView last, int sex) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(first);
    person->SetLastName(last);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }
  // Either partner may be null. A partner who is present gets the family in their own list as
  // well, so the link can be followed from both sides.
  TFamily* Couple(TIndividual* husband, TIndividual* wife, int status) {
    TFamily* family = NewFamily();
    family->husband = husband;
    family->wife = wife;
    family->status = static_cast<std::uint8_t>(status);
    if (husband) husband->AddFamily(family);
    if (wife) wife->AddFamily(family);
    return family;
  }
  // Links both directions. The last two arguments are the child's relation to father and mother,
  // not persons.
  static void AddChild(TFamily* family, TIndividual* child, int father, int mother) {
    family->children.Add(child, father, mother);
    child->parentFamilies.Add(family);
  }
  // Ties the witness in twice: a record on the event, and a link event in the witness's own event
  // list that points back to it. Loops over a witness's events therefore meet these links too;
  // child_, for example, has one besides his death. The event owns the record, and the returned
  // pointer only borrows it.
  static TWitnessRecord* Witness(TEvent* event, TRecordWithGUID* owner, TIndividual* witness, int role,
                                 AnsiView text = {}) {
    event->NeedWitnesses();
    auto record = std::make_unique<TWitnessRecord>();
    record->witness = witness;
    record->owner = owner;
    record->roleKind = static_cast<std::uint8_t>(role);
    record->roleText = AnsiString(text);
    TEvent* link = witness->events.AddNew(EventWitnessLink);
    link->SetLinkedEvent(event);
    record->linkEvent = link;
    return event->Witnesses()->Add(std::move(record));
  }
  std::unique_ptr<TSourceCit> Citation(TSource* source, AnsiView page) {
    auto citation = std::make_unique<TSourceCit>();
    citation->source = source;
    citation->page = AnsiString(page);
    return citation;
  }

  // The order of the blocks matters, because later ones copy pointers stored by earlier ones:
  // source_ takes repository_, citations take source_, and tasks take johann_ and family_. A block
  // moved above its supplier would silently store null.
  void Build() {
    TSubmitter* header = NewSubmitter("@SUBM@");
    header->name = "Hans Sammler";
    header->address.lines = {"Lindenweg 4", "10115 Berlin"};
    header->address.phones = {"+49 30 1234"};
    header->address.email = "hans@example.org";
    header->address.fax = "+49 30 1235";
    header->address.web = "https://example.org/hans";
    header->SetChanged(Stamp(2021, 3, 4, 5, 6, 7));
    // Only this submitter belongs to the header; the helper is a further record that nothing else
    // in Build refers to.
    tree_.headerSubmitter = header;
    TSubmitter* helper = NewSubmitter("@U7@");
    helper->name = "Erika Helfer";
    helper->address.lines = {"Postfach 9"};

    repository_ = NewRepository();
    repository_->name = "Landesarchiv";
    repository_->SetRIN("REPO-9");
    repository_->address = std::make_unique<TAddress>();
    // The literal is split after \xDF because a hex escape swallows every hex digit that follows,
    // and the e would count as one. The same split appears below before "bnisse" and "fen".
    repository_->address->lines = {"Archivstra\xDF" "e 1", "14195 Berlin", "Deutschland"};
    repository_->address->phones = {"030 1", "030 2"};
    repository_->address->email = "info@archiv.example";
    repository_->address->fax = "030 3";
    repository_->address->web = "https://archiv.example";
    repository_->SetChanged(Stamp(2019, 1, 2, 3, 4, 5));

    note_ = NewNote();
    note_->restriction = 1;
    note_->SetRIN("N-RIN");
    // Covers a line that needs several pieces, an empty line, a control character and an embedded
    // CR LF. Written raw, that CR LF would leave "in one" as a line without a level, which
    // CheckGedcomFile reports.
    note_->text = {"Secret text",
                   "A long line of a note that goes on and on, past the seventy characters of one "
                   "piece, and further still, so that a third piece is needed to hold all of it.",
                   "",
                   "Two\x07 lines\r\nin one"};
    note_->SetChanged(Stamp(2022, 2, 2, 22, 22, 22.5));
    note_->SetCreated(Stamp(2020, 1, 1, 0, 0, 0));
    temporaryNote_ = NewNote("@TEMPORARY@");
    temporaryNote_->text = {"Made on the fly"};

    picture_ = NewMultimedia();
    picture_->format = "JPEG";
    picture_->fileName = "C:\\Bilder\\hochzeit.jpg";
    picture_->title = "Hochzeit";
    picture_->exportFileName = "hochzeit.jpg";
    picture_->changed = Stamp(2023, 7, 8, 9, 10, 11);
    temporaryMedium_ = NewTemporaryMedium("/tmp/scan.png");
    link_ = NewMultimedia();
    link_->format = "URL";
    link_->fileName = "https://example.org/stammbaum";
    link_->title = "Web";

    source_ = NewSource();
    source_->abbreviation = "KB Berlin";
    source_->author = {"Pfarramt St. Marien", "und Nachfolger"};
    source_->agency = "Kirchengemeinde";
    // Add takes ownership and returns a plain pointer, so the entry is filled in after it has
    // joined the list.
    auto* recorded = source_->recordedEvents.Add(std::make_unique<TSourceEvent>());
    recorded->kind = EventBirth;
    SetDate(recorded->period, "FROM 1800 TO 1850");
    recorded->place = "Berlin";
    // Has a kind but no period or place, the bare counterpart of the entry above.
    auto* recordedAny = source_->recordedEvents.Add(std::make_unique<TSourceEvent>());
    recordedAny->kind = EventDeath;
    source_->publication = {"Berlin 1900"};
    source_->title = {AnsiString("Kirchenbuch der Gemeinde St. Marien zu Berlin, Taufen, Trauungen und Begr\xE4" "bnisse "
                                 "der Jahre 1800 bis 1850, mit Nachtr\xE4gen und einem Register der Namen "
                                 "aller Getauften")};
    source_->text = {"Abschrift", AnsiString(100, 't') + " zweite Zeile"};
    source_->repository = repository_;
    auto* call = source_->callNumbers.Add(std::make_unique<TSourceCallNumber>());
    call->callNumber = "KB 17";
    call->mediaType = 2;
    auto* callPlain = source_->callNumbers.Add(std::make_unique<TSourceCallNumber>());
    callPlain->callNumber = "Film 3";
    source_->AddNote(note_);
    source_->AddMedium(picture_);
    source_->SetRIN("S-RIN");
    source_->SetCreated(Stamp(2018, 8, 8, 8, 8, 8));
    other_ = NewSource();
    // 300 characters cannot fit on one line under the 255-byte limit that CheckGedcomFile applies.
    other_->abbreviation = AnsiString(300, 'x');
    other_->title = {"Zweite Quelle"};

    berlin_ = NewLocation("Berlin");
    berlin_->postalCode = "10115";
    berlin_->latitude = 52.51f;
    berlin_->longitude = 13.4f;
    berlin_->AddCitation(Citation(source_, "Ortsregister"));
    berlin_->AddNote(note_);
    berlin_->AddMedium(link_);
    berlin_->SetChanged(Stamp(2024, 4, 4, 4, 4, 4));
    south_ = NewLocation("Kapstadt");
    // Both values are negative, for south and west. The longitude is so close to zero that
    // rounding to three decimals leaves 0 while the sign is still negative.
    south_->latitude = -33.925f;
    south_->longitude = -0.0001f;
    // No event has exactly this place. "Nirgendwo anders" further down only begins with it, so
    // matching by prefix would wrongly connect the two.
    unused_ = NewLocation("Nirgendwo");

    johann_ = Person("Johann _Georg_", "M\xFCller", SexMale);
    johann_->SetRIN("I-RIN");
    johann_->AddGUIDText("00112233445566778899AABBCCDDEEFF0000");
    johann_->AddGUIDText("FFEEDDCCBBAA99887766554433221100AB01");
    // Index -1 addresses the main name, the only one there is at this point. The later call with
    // index 1 depends on the further names added before it, so it cannot move above them.
    johann_->AddNameCitation(-1, Citation(source_, "S. 1"));
    johann_->AddMoreName(NameNickname, "Hansi /M\xFCller/");
    johann_->AddMoreName(NameAlias, "John /Miller/");
    johann_->AddNameCitation(1, Citation(source_, "S. 2"));
    johann_->AddMoreName(NameMarried, "Johann /Schmidt/");
    // The slashes enclose the surname, which is empty here.
    johann_->AddMoreName(NameVariation, "Hans //");
    // AFN and RFN are types with GEDCOM tags of their own, Kartei is a free type, and the last
    // number has none.
    johann_->AddRefNumber("AFN-1", "AFN");
    johann_->AddRefNumber("RFN-1", "RFN");
    johann_->AddRefNumber("4711", "Kartei");
    johann_->AddRefNumber("0815", "");
    johann_->AddCitation(Citation(source_, "S. 3"));
    johann_->AddNote(note_);
    johann_->AddNote(temporaryNote_);
    johann_->AddMedium(picture_);
    johann_->AddMedium(temporaryMedium_);
    johann_->SetChanged(Stamp(2025, 5, 17, 13, 14, 15.25));
    // One second before the end of a leap day, so a time rounded up would move the date to 1
    // March.
    johann_->SetCreated(Stamp(2020, 2, 29, 23, 59, 59));

    anna_ = Person("Anna", "Schmidt", SexFemale);
    anna_->AddMoreName(NameMarried, "Anna /M\xFCller/");
    child_ = Person("Karl", "M\xFCller", SexMale);
    stranger_ = Person("Fremd", "Person", SexUnknown);
    // Each pair is entered from both sides, johann_ with stranger_, child_ and living_; the last
    // of the matching calls follows below.
    johann_->AddDistinctFrom(stranger_);
    johann_->AddDistinctFrom(child_);
    stranger_->AddDistinctFrom(johann_);
    // Born on 1 January 2000 and without a death event, she is 26 under the fixed clock.
    living_ = Person("Lena", "Jung", SexFemale);
    living_->AddMoreName(NameNickname, "Leni //");
    living_->AddNameCitation(-1, Citation(source_, "S. 9"));
    living_->AddDistinctFrom(johann_);
    johann_->AddDistinctFrom(living_);
    TEvent* livingBirth = living_->events.AddNew(EventBirth);
    SetDate(livingBirth->date, "1 JAN 2000");
    child_->AddDistinctFrom(johann_);

    TEvent* residence = johann_->events.AddNew(34);
    residence->description = "Hof\r\nund Scheune";
    SetDate(residence->date, "@#DJULIAN@ 1 JAN 1700");
    // A vaguer birth that stands before the preferred one in the list. Code that takes the first
    // birth it finds gets ABT 1800 instead of 12 MAR 1801.
    TEvent* earlier = johann_->events.AddNew(EventBirth);
    SetDate(earlier->date, "ABT 1800");
    TEvent* birth = johann_->events.AddNew(EventBirth);
    SetDate(birth->date, "12 MAR 1801");
    birth->place = "Berlin";
    birth->description = "im Pfarrhaus";
    birth->restriction = 1;
    // Not one of the codes in the built-in temple table, so no name can be looked up for it there.
    birth->SetTemple("BERLI");
    birth->SetAgency("Hebamme");
    birth->SetAddress(std::make_unique<TAddress>());
    birth->Address()->lines = {"Pfarrhaus", "Marienkirchhof 1"};
    birth->Address()->phones = {"0"};
    // The event takes ownership of the empty age first; the parser then fills it through the
    // accessor.
    birth->SetAge(std::make_unique<TAge>());
    ParseAge(*birth->Age(), "3d");
    // Three kinds of role: a fixed one, a free text with blanks around it, and a text of blanks
    // only, of which trimming leaves nothing.
    Witness(birth, johann_, anna_, WitnessGodparent);
    Witness(birth, johann_, child_, WitnessRoleText, "  Pate  ");
    Witness(birth, johann_, stranger_, WitnessRoleText, "   ");
    auto citation = Citation(source_, "Nr. 12");
    citation->quality = 3;
    citation->recordedEvent = EventBirth;
    citation->roleCode = RoleChild;
    SetDate(citation->recordedDate, "ABT 1801");
    citation->text = {"Taufeintrag", "zweite Zeile"};
    citation->AddMedium(picture_);
    citation->AddNote(note_);
    citation->SetChanged(Stamp(2024, 1, 1, 1, 1, 1));
    // The move leaves the local pointer null, so every field has to be set before this line.
    birth->AddCitation(std::move(citation));
    auto roleCitation = Citation(other_, "");
    // Cites other_ with an empty page and a role given as text instead of a code.
    roleCitation->recordedEvent = EventBaptism;
    roleCitation->roleText = "Pate";
    birth->AddCitation(std::move(roleCitation));
    birth->AddMedium(picture_);
    birth->AddNote(note_);
    birth->preferred = true;
    birth->SetChanged(Stamp(2024, 2, 3, 4, 5, 6));
    TEvent* occupation = johann_->events.AddNew(EventOccupation);
    // The ampersand and angle brackets here, and the quotes in the next event, are characters that
    // a markup format has to escape.
    occupation->description = "Bauer & Schmied <Meister>";
    SetDate(occupation->date, "BET 1820 AND 1830");
    occupation->place = "Kapstadt";
    TEvent* military = johann_->events.AddNew(EventOther);
    military->description = "Milit\xE4rdienst \"Garde\"";
    SetDate(military->date, "1821");
    military->place = "Nirgendwo anders";
    TEvent* death = johann_->events.AddNew(EventDeath);
    // With no date or place, the flag and the cause are all this event has to say.
    death->asserted = true;
    death->SetCause("Fieber");
    TEvent* burial = johann_->events.AddNew(EventBurial);
    // A date phrase in parentheses, which has no calendar value to sort or calculate with.
    SetDate(burial->date, "(nach dem Krieg)");
    burial->restriction = 3;

    TEvent* annaBirth = anna_->events.AddNew(EventBirth);
    // With the 1 on Johann's birth and the 3 on his burial, restriction values 1 to 3 all occur on
    // events.
    annaBirth->restriction = 2;
    annaBirth->place = "Berlin";

    TEvent* childDeath = child_->events.AddNew(EventDeath);
    childDeath->SetAge(std::make_unique<TAge>());
    // A keyword in place of years, months or days.
    ParseAge(*childDeath->Age(), "STILLBORN");

    // The status says not married although a marriage event follows, so the two disagree on
    // purpose of coverage: unmarried_ below has the same status and no event.
    family_ = Couple(johann_, anna_, StatusNotMarried);
    family_->SetRIN("F-RIN");
    family_->AddGUIDText("0102030405060708090A0B0C0D0E0F100000");
    // Adopted by the father but the mother's natural child, so the two relations differ within one
    // family.
    AddChild(family_, child_, RelationAdopted, RelationNatural);
    AddChild(family_, stranger_, RelationUnknown, RelationStep);
    TEvent* marriage = family_->events.AddNew(EventMarriage);
    SetDate(marriage->date, "5 MAY 1825");
    marriage->place = "Berlin";
    marriage->SetHusbandAge(std::make_unique<TAge>());
    ParseAge(*marriage->HusbandAge(), "24y 2m");
    marriage->SetWifeAge(std::make_unique<TAge>());
    ParseAge(*marriage->WifeAge(), "<20y");
    Witness(marriage, family_, stranger_, WitnessOfMarriage);
    TEvent* religion = family_->events.AddNew(33);
    religion->description = "katholisch";
    family_->AddCitation(Citation(source_, "Trauungen"));
    family_->AddNote(note_);
    family_->AddMedium(picture_);
    family_->SetChanged(Stamp(2025, 1, 2, 3, 4, 5));

    married_ = Couple(child_, nullptr, StatusMarried);
    divorced_ = Couple(nullptr, anna_, StatusDivorced);
    unmarried_ = Couple(stranger_, nullptr, StatusNotMarried);
    // A family without partners or children. No person points to it, so it can be reached only
    // through the tree.
    Couple(nullptr, nullptr, StatusUncertain);

    // NewTask hands over ownership, and the task joins the tree only with AddTask. Its fields are
    // set before the move.
    auto task = NewTask();
    task->title = "Taufe pr\xFC" "fen";
    task->text = {"Im Kirchenbuch nachsehen", "und die Seite notieren"};
    task->automatic = true;
    task->checkNumber = 7;
    task->subject = johann_;
    task->progress = 50;
    task->priority = 2;
    task->repository = repository_;
    task->date = Stamp(2026, 1, 15, 14, 30, 0);
    task->AddNote(note_);
    task->expenses = 12.5;
    task->SetChanged(Stamp(2026, 1, 16, 10, 0, 0));
    tree_.AddTask(std::move(task));
    auto manual = NewTask();
    manual->title = "Hochzeit";
    manual->subject = family_;
    manual->priority = 0;
    manual->date = EncodeDate(2026, 2, 1);
    // Larger than a 64-bit integer can hold (about 9.2e18), so the amount cannot pass through one
    // on its way to text.
    manual->expenses = 1e20;
    tree_.AddTask(std::move(manual));
    // Neither a title nor a subject, so nothing but the text identifies this task.
    auto loose = NewTask();
    loose->text = {"Ohne Bezug"};
    tree_.AddTask(std::move(loose));
    auto strangerTask = NewTask();
    strangerTask->title = "Fremder";
    strangerTask->subject = stranger_;
    tree_.AddTask(std::move(strangerTask));
  }

  // The marks of an export of Johann, his child and what they need.
  void MarkSome() {
    // anna_ and stranger_ stay unmarked, so family_ is exported while its wife and one of its
    // children are not, and a task about stranger_ points outside the export.
    for (TIndividual* person : {johann_, child_, living_}) person->exportMark = true;
    for (TEvent* event : living_->events) event->exportMark = true;
    // Leaves out only the occupation, the one event set in Kapstadt, whose location stays unmarked
    // as well.
    for (TEvent* event : johann_->events) event->exportMark = event->kind != EventOccupation;
    for (TEvent* event : child_->events) event->exportMark = true;
    family_->exportMark = true;
    for (TEvent* event : family_->events) event->exportMark = true;
    married_->exportMark = true;
    note_->exportMark = true;
    picture_->exportMark = true;
    // other_ is not marked although a citation on Johann's birth uses it, which gives a marked
    // event with a citation of an unmarked source.
    source_->exportMark = true;
    repository_->exportMark = true;
    berlin_->exportMark = true;
  }

  TGedcomWriteOptions Options() const {
    TGedcomWriteOptions options;
    // Each call starts a new count, so two writes with fresh options get the same GUIDs, while
    // reusing one options object continues the count.
    options.newGUID = CountingGUIDs();
    return options;
  }

  // Keep this order: each scope follows the object it refers to and is destroyed before it.
  FixedClock clock_;
  ScopedClock clockScope_;
  TFamTree tree_;
  TCurrentTreeScope treeScope_;
  // Plain pointers to records made by the New functions; the fixture never deletes them.
  TRepository* repository_ = nullptr;
  TNote* note_ = nullptr;
  TNote* temporaryNote_ = nullptr;
  TMultimedia* picture_ = nullptr;
  TMultimedia* temporaryMedium_ = nullptr;
  TMultimedia* link_ = nullptr;
  TSource* source_ = nullptr;
  TSource* other_ = nullptr;
  TLocation* berlin_ = nullptr;
  TLocation* south_ = nullptr;
  TLocation* unused_ = nullptr;
  TIndividual* johann_ = nullptr;
  TIndividual* anna_ = nullptr;
  TIndividual* child_ = nullptr;
  TIndividual* stranger_ = nullptr;
  TIndividual* living_ = nullptr;
  TFamily* family_ = nullptr;
  TFamily* married_ = nullptr;
  TFamily* divorced_ = nullptr;
  TFamily* unmarried_ = nullptr;
};

}  // namespace writer_test

namespace writer_test {

// An independent check of a written GEDCOM file: CR LF line ends and no other line breaks,
// the line grammar (level, optional identifier at level 0, tag, optional value), levels that
// go down one step at a time, no line over 255 bytes, CHAR ANSI in the header, a closing TRLR
// and no pointer to a record that the file does not hold. Answers the problems found.
inline std::vector<std::string> CheckGedcomFile(const std::string& bytes) {
  std::vector<std::string> problems;
  auto problem = [&problems](std::size_t line, const std::string& text) {
    // Stops collecting at 20, so a thoroughly broken file does not flood the output and the size
    // of the result is not a full count.
    if (problems.size() < 20) problems.push_back("line " + std::to_string(line) + ": " + text);
  };
  std::set<std::string> defined;
  // Pointers are kept until the end, because a record may be referred to before the line that
  // defines it.
  std::vector<std::pair<std::size_t, std::string>> pointers;
  std::size_t start = 0;
  std::size_t number = 0;
  // Starting at -1 allows only level 0 on the first line.
  int previous = -1;
  bool charAnsi = false;
  std::string last;
  while (start < bytes.size()) {
    ++number;
    // Only the pair CR LF ends a line. A lone CR or LF stays inside the line and is reported
    // below.
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      problem(number, "no CR LF at the end");
      end = bytes.size();
    }
    std::string line = bytes.substr(start, end - start);
    // After a missing line end this lies past the end of the bytes, which stops the loop.
    start = end + 2;
    last = line;
    if (line.find_first_of("\r\n") != std::string::npos) problem(number, "line break inside the line");
    // The two added bytes are the CR LF: 253 bytes of text pass, 254 do not.
    if (line.size() + 2 > 255) problem(number, "longer than 255 bytes");
    std::size_t i = 0;
    while (i < line.size() && i < 2 && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    // At most two digits are read, so "123 NAME" stops at the 3, which is not a blank, and is
    // rejected. Skipping the rest leaves the previous level as it was for the next line.
    if (i == 0 || i >= line.size() || line[i] != ' ') {
      problem(number, "no level: " + line);
      continue;
    }
    int level = std::stoi(line.substr(0, i));
    // Going deeper is allowed one step at a time, coming back in any step: 1 to 3 is reported, 3
    // to 0 is fine.
    if (level > previous + 1) problem(number, "level jumps: " + line);
    previous = level;
    std::string rest = line.substr(i + 1);
    if (level == 0 && !rest.empty() && rest[0] == '@') {
      auto blank = rest.find(' ');
      std::string id = rest.substr(0, blank);
      // The second at sign must be the last character: "@I1@" passes, "@A@B@" fails because it is
      // found at 2 instead of 4.
      if (id.size() < 3 || id.back() != '@' || id.find('@', 1) != id.size() - 1) problem(number, "bad identifier: " + id);
      if (!defined.insert(id).second) problem(number, "identifier twice: " + id);
      rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    }
    auto blank = rest.find(' ');
    std::string tag = rest.substr(0, blank);
    if (tag.empty()) problem(number, "no tag: " + line);
    for (char c : tag)
      if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
        problem(number, "bad tag: " + tag);
    std::string value = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    // Only a value that is a single at-sign pair without blanks counts as a pointer. "@#DJULIAN@ 1
    // JAN 1700" does not end in an at sign and stays an ordinary value.
    if (level > 0 && value.size() > 2 && value.front() == '@' && value.back() == '@' &&
        value.find('@', 1) == value.size() - 1 && value.find(' ') == std::string::npos)
      pointers.emplace_back(number, value);
    if (level == 1 && tag == "CHAR" && value == "ANSI") charAnsi = true;
  }
  for (const auto& [line, pointer] : pointers)
    if (!defined.count(pointer)) problem(line, "pointer to a missing record: " + pointer);
  // Number 0 stands for the file as a whole. Empty input gets this problem and the next one, since
  // the loop never runs.
  if (!charAnsi) problem(0, "no CHAR ANSI");
  if (last != "0 TRLR") problem(number, "no TRLR at the end");
  return problems;
}

}  // namespace writer_test
