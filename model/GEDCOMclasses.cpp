/*
 * Creates, links, searches and deletes the records of a family tree, with helpers for fitting text
 * and for GUID bytes. The lists of TFamTree own the records, and the factories add to the tree
 * that FamTree points to. Links between records are plain pointers, so a deletion first clears the
 * pointers that lead to the record and only then extracts and frees it. Notes and media also carry
 * a use count, raised when a record links them and lowered when it drops the link or is destroyed;
 * a count of zero lets their deletion skip the walk over the tree.
 */
#include "model/GEDCOMclasses.h"

#include "model/GEDCOMclasses_Internal.h"
#include "model/ResearchTasks.h"

#include <algorithm>
#include <cassert>
#include <random>
#include <stdexcept>
#include <string>

// The current tree. While it is null, MarkTreeModified does nothing and the factories that add to
// a tree throw through CurrentTree.
TFamTree* FamTree = nullptr;

void MarkTreeModified() {
  if (FamTree) FamTree->SetModified(true);
}

EListIndexError::EListIndexError(std::int64_t index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")"), index_(index) {}

namespace gedcom_classes {

// Trimming comes after the replacement, so that slashes at either end leave no blanks behind.
// Inner blanks stay: "John /Smith/" becomes "John  Smith" with two blanks.
AnsiString SlashesToBlanks(AnsiView text) {
  AnsiString result(text);
  for (char& c : result)
    if (c == '/') c = ' ';
  return TrimText(result);
}

}  // namespace gedcom_classes

using namespace gedcom_classes;

// ---------------------------------------------------------------------------------------
// Text fitting, hex, GUID bytes

AnsiString FitTextToWidth(AnsiView text, AnsiView suffix, const TTextWidth* measure, int maxWidth) {
  // Without a measuring function nothing can be shortened, so text and suffix come back whole.
  if (!measure || !*measure || text.empty()) return AnsiString(text) + AnsiString(suffix);
  // No character is narrower than a pixel, so a head longer than the width never fits: a very
  // long text (a note of megabytes on one line) is measured only as far as it can show.
  const std::size_t longestHead = static_cast<std::size_t>(std::max(maxWidth, 0)) + 1;
  // Such a text is cut without measuring it whole. With maxWidth 100, a text of 5000 bytes goes
  // straight to the bisection over head lengths 0 to 100, which takes at most seven measurements.
  const bool tooLong = text.size() > longestHead;
  if (!tooLong) {
    AnsiString whole = AnsiString(text) + AnsiString(suffix);
    if ((*measure)(whole) <= maxWidth) return whole;
  }
  // The widths grow with the length of the head, so the longest head that fits with " ..." is
  // found by bisection over the head lengths 0 .. length - 1.
  const AnsiView ellipsis = " ...";
  // The text is not empty here and longestHead is at least 1, so the subtraction cannot wrap below
  // zero.
  std::size_t low = 0, high = std::min(text.size(), longestHead) - 1;  // the answer lies in [low, high]
  while (low < high) {
    // Rounding up is what ends the loop: with low 4 and high 5, rounding down would give 4 again,
    // and "low = middle" would change nothing for ever.
    std::size_t middle = (low + high + 1) / 2;
    AnsiString candidate = AnsiString(text.substr(0, middle)) + AnsiString(ellipsis);
    if ((*measure)(candidate) <= maxWidth)
      low = middle;
    else
      high = middle - 1;
  }
  // The suffix is dropped from a shortened text. If no head fits, low stays 0 and the ellipsis is
  // returned alone, even when it is itself wider than maxWidth.
  return AnsiString(text.substr(0, low)) + AnsiString(ellipsis);
}

namespace {

// A character that is no hex digit counts as 0 without any error, so a caller that cares must
// check the text first, as AddGUIDText does.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

// Fills all maxBytes bytes: what the text does not cover stays 0, and surplus digits are ignored.
// A last digit without a partner is dropped, so "ABC" gives 0xAB followed by zeros.
void HexToBytes(AnsiView hex, std::uint8_t* buffer, int maxBytes) {
  for (int i = 0; i < maxBytes; ++i) buffer[i] = 0;
  for (int i = 0; i < maxBytes && static_cast<std::size_t>(2 * i + 1) < hex.size(); ++i)
    buffer[i] = static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
}

AnsiString BytesToHex(const std::uint8_t* bytes, int count) {
  AnsiString result;
  AppendBytesHex(bytes, count, result);
  return result;
}

void AppendBytesHex(const std::uint8_t* bytes, int count, AnsiString& text) {
  static const char digits[] = "0123456789ABCDEF";
  // A negative count is taken as 0 here, since the cast to an unsigned type would otherwise ask
  // for an enormous reservation; the loop below then adds nothing.
  text.reserve(text.size() + static_cast<std::size_t>(std::max(count, 0)) * 2);
  for (int i = 0; i < count; ++i) {
    // The high half of the byte goes first, as HexToBytes expects: 0x4F is written as "4F", digits
    // 4 and 15.
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
}

std::array<std::uint8_t, 16> NewRandomGUIDBytes() {
  // Seeded once, on the first call; later calls go on in the same sequence.
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  std::array<std::uint8_t, 16> bytes{};
  for (int i = 0; i < 16; i += 8) {
    std::uint64_t value = generator();
    for (int j = 0; j < 8; ++j) bytes[static_cast<std::size_t>(i + j)] = static_cast<std::uint8_t>(value >> (8 * j));
  }
  // A random GUID (version 4, variant 1) in the byte order of the system's GUID structure.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);
  // The top two bits become 10 and the other six stay random: 0xFF turns into 0xBF. The version
  // digit sits in byte 7, not 6, because the GUID structure stores its third field with the low
  // byte first.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return bytes;
}

// ---------------------------------------------------------------------------------------
// TRecord

TRecord::TRecord() { MarkTreeModified(); }

TRecord::~TRecord() { MarkTreeModified(); }

bool TRecord::IsEmpty() const { return RefNumberCount() == 0; }

void TRecord::SetCreated(double stamp) { NeedVersioning().created = stamp; }

void TRecord::SetChanged(double stamp) { NeedVersioning().changed = stamp; }

void TRecord::SetRIN(AnsiView rin) { NeedVersioning().rin = AnsiString(rin); }

const TRefNumber& TRecord::GetRefNumberItem(int index) const {
  // Without reference numbers every index is refused here, so rare_ is followed only when it has
  // entries to give.
  if (index < 0 || index >= RefNumberCount()) throw EListIndexError(index);
  return rare_->refNumbers[static_cast<std::size_t>(index)];
}

void TRecord::AddRefNumber(AnsiView value, AnsiView type) {
  NeedRareParts().refNumbers.push_back(TRefNumber{AnsiString(value), AnsiString(type)});
}

// ---------------------------------------------------------------------------------------
// TRecordWithNotes

TRecordWithNotes::~TRecordWithNotes() {
  // The linked notes must still be alive at this point, which is why the tree frees its notes
  // after the records that link them. The same holds for media in the destructor of
  // TRecordWithMMandNotes.
  for (TNote* note : notes_) --note->useCount_;
}

bool TRecordWithNotes::IsEmpty() const { return TRecord::IsEmpty() && notes_.Empty(); }

void TRecordWithNotes::AddNote(TNote* note) {
  // A second link to the same note is ignored, so one record adds at most one to the use count and
  // its destructor takes back exactly that.
  if (!note || notes_.Contains(note)) return;
  notes_.Add(note);
  ++note->useCount_;
}

void TRecordWithNotes::RemoveNote(TNote* note) {
  if (!note) return;
  // Lowers the count by the number of links that were really removed, so that count and links
  // cannot drift apart.
  note->useCount_ -= notes_.RemoveAll(note);
}

// Compares texts, not pointers: a different note object with the same text counts as a match.
bool TRecordWithNotes::HasNoteWithText(const TNote* note) const {
  if (!note) return false;
  for (const TNote* linked : notes_)
    if (linked->text == note->text) return true;
  return false;
}

std::vector<TListItem<TRecordNoteRef>> TRecordWithNotes::FillNotesList(AnsiView prefix, int boxWidth,
                                                                      const TTextWidth& measure) {
  SortNotesByText(notes_);
  AnsiString head = TrimText(prefix);
  if (!head.empty()) head += ' ';
  // The note text gets what the prefix leaves of the box: a box of 300 with a prefix 40 wide
  // leaves 300 - 40 - 15 = 245.
  int width = boxWidth - (measure ? measure(head) : 0) - 15;
  std::vector<TListItem<TRecordNoteRef>> items;
  for (TNote* note : notes_)
    items.push_back({head + note->GetShortText(&measure, width), TRecordNoteRef{this, note}});
  return items;
}

// ---------------------------------------------------------------------------------------
// TRecordWithMMandNotes

TRecordWithMMandNotes::~TRecordWithMMandNotes() {
  for (TMultimedia* medium : media_) --medium->useCount_;
}

bool TRecordWithMMandNotes::IsEmpty() const { return TRecordWithNotes::IsEmpty() && media_.Empty(); }

void TRecordWithMMandNotes::AddMedium(TMultimedia* medium) {
  if (!medium || media_.Contains(medium)) return;
  media_.Add(medium);
  ++medium->useCount_;
}

void TRecordWithMMandNotes::RemoveMedium(TMultimedia* medium) {
  if (!medium) return;
  medium->useCount_ -= media_.RemoveAll(medium);
}

int TRecordWithMMandNotes::PictureCount() const {
  int count = 0;
  for (const TMultimedia* medium : media_)
    if (medium->IsPicture()) ++count;
  return count;
}

TMultimedia* TRecordWithMMandNotes::GetPicture(int index) const {
  // The index counts pictures alone, because && lowers it only for a medium that is a picture.
  // With a sound, picture A and picture B in the list, index 1 gives B. A negative index, or one
  // past the last picture, gives null.
  for (TMultimedia* medium : media_)
    if (medium->IsPicture() && index-- == 0) return medium;
  return nullptr;
}

bool TRecordWithMMandNotes::HasEqualMedium(const TMultimedia* medium) const {
  if (!medium) return false;
  for (const TMultimedia* linked : media_)
    if (linked->format == medium->format && linked->title == medium->title &&
        linked->fileName == medium->fileName)
      return true;
  return false;
}

std::vector<TListItem<TKorpMediaRef>> TRecordWithMMandNotes::FillMediaList(AnsiView prefix) {
  std::vector<TListItem<TKorpMediaRef>> items;
  AnsiString head = TrimText(prefix) + " ";
  for (TMultimedia* medium : media_) items.push_back({head + medium->title, TKorpMediaRef{this, medium}});
  return items;
}

// ---------------------------------------------------------------------------------------
// TRecordWithGUID

bool TRecordWithGUID::IsEmpty() const {
  return TRecordWithMMandNotesAndSources::IsEmpty() && guids_.empty() && !uidTexts_;
}

// Fills the first 16 bytes of the block and leaves the last two 0, so the 36-digit text of a new
// GUID ends in "0000". Returns the index of the new entry.
int TRecordWithGUID::NewGUID() {
  TGUIDBlock block{};
  auto bytes = NewRandomGUIDBytes();
  std::copy(bytes.begin(), bytes.end(), block.begin());
  guids_.push_back(block);
  return GetGUIDCount() - 1;
}

TGUIDBlock TRecordWithGUID::GetGUID(int index) const {
  if (index < 0 || index >= GetGUIDCount()) return TGUIDBlock{};
  return guids_[static_cast<std::size_t>(index)];
}

AnsiString TRecordWithGUID::GetGUIDText(int index) const {
  if (index < 0 || index >= GetGUIDCount()) return AnsiString();
  return BytesToHex(guids_[static_cast<std::size_t>(index)].data(), 18);
}

// Not a plain getter: a record without a GUID is given one here and keeps it, so later calls
// return the same text.
AnsiString TRecordWithGUID::GetFirstGUIDText() {
  if (guids_.empty()) NewGUID();
  return GetGUIDText(0);
}

void TRecordWithGUID::AddGUIDText(AnsiView text) {
  if (text.empty()) return;
  // 32 digits make 16 bytes and 36 make 18. Everything else, such as a GUID written with hyphens,
  // is kept word for word as text.
  const bool hexadecimal = (text.size() == 32 || text.size() == 36) &&
                           std::all_of(text.begin(), text.end(), [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
                           });
  if (!hexadecimal) {
    if (!uidTexts_) uidTexts_ = std::make_unique<std::vector<AnsiString>>();
    // Texts are compared exactly, so two that differ only in upper and lower case are both kept.
    if (std::find(uidTexts_->begin(), uidTexts_->end(), text) == uidTexts_->end()) uidTexts_->emplace_back(text);
    return;
  }
  TGUIDBlock block{};
  HexToBytes(text, block.data(), 18);
  // Compared as bytes, so upper and lower case digits make no difference, and 32 digits equal the
  // same 32 followed by "0000".
  if (!HasGUID(block)) guids_.push_back(block);
}

const std::vector<AnsiString>& TRecordWithGUID::UidTexts() const {
  // Lets the method return a reference even when no text was ever stored. A caller that holds this
  // empty list does not see texts added later; it must ask again.
  static const std::vector<AnsiString> none;
  return uidTexts_ ? *uidTexts_ : none;
}

bool TRecordWithGUID::HasGUID(const TGUIDBlock& block) const {
  for (const TGUIDBlock& entry : guids_)
    if (entry == block) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Lists of the tree

template <class T>
static AnsiString IndexKey(const T* record) {
  // A record that was not loaded from a file has no load record and so an empty key, which
  // BuildIndex leaves out of the index.
  return record->loadRecord ? record->loadRecord->identifier : AnsiString();
}
static AnsiString IndexKey(const TNote* note) { return note->identifier; }
static AnsiString IndexKey(const TMultimedia* medium) { return medium->identifier; }

template <class T>
void TIndexedList<T>::BuildIndex() {
  index_ = std::make_unique<TIdentifierIndex>(static_cast<std::size_t>(this->Count()));
  for (T* record : *this) {
    // The key is a copy, so it is not affected when a note's own identifier is cleared below.
    AnsiString key = IndexKey(record);
    if (key.empty()) continue;
    index_->Add(key, record);
    // Notes lose their file identifiers at every load; the writer gives new ones.
    if constexpr (std::is_same_v<T, TNote>) record->identifier.clear();
  }
}

// The body of BuildIndex is visible in this source file only, so a list of a further record type
// must be named here too, or its use elsewhere will not link.
template class TIndexedList<TIndividual>;
template class TIndexedList<TFamily>;
template class TIndexedList<TNote>;
template class TIndexedList<TMultimedia>;
template class TIndexedList<TSource>;
template class TIndexedList<TRepository>;

TIndividual* TIndividuals::FindByUID(const TGUIDBlock& block) const {
  for (TIndividual* individual : *this)
    if (individual->HasGUID(block)) return individual;
  return nullptr;
}

TSource* TSources::FindByID(AnsiView identifier) const {
  // Once an index exists it alone decides. Without one, the first source whose load record carries
  // the identifier is taken, and sources without a load record are never found.
  if (HasIndex()) return TIndexedList<TSource>::FindByID(identifier);
  for (TSource* source : *this)
    if (source->loadRecord && source->loadRecord->identifier == identifier) return source;
  return nullptr;
}

TSubmitter* TSubmitters::FindByID(AnsiView identifier) const {
  // Only the wanted identifier is trimmed; the stored one has to match as it stands.
  AnsiString wanted = TrimText(identifier);
  for (TSubmitter* submitter : *this)
    if (submitter->identifier == wanted) return submitter;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Factories

namespace {

TFamTree& CurrentTree() {
  if (!FamTree) throw std::logic_error("no current family tree");
  return *FamTree;
}

}  // namespace

TIndividual* NewIndividual() { return CurrentTree().individuals.Add(std::make_unique<TIndividual>()); }
TFamily* NewFamily() { return CurrentTree().families.Add(std::make_unique<TFamily>()); }
TSource* NewSource() { return CurrentTree().sources.Add(std::make_unique<TSource>()); }
TRepository* NewRepository() { return CurrentTree().repositories.Add(std::make_unique<TRepository>()); }
TNote* NewNote(AnsiView identifier) { return CurrentTree().notes.Add(std::make_unique<TNote>(identifier)); }
TMultimedia* NewMultimedia(AnsiView identifier) {
  return CurrentTree().media.Add(std::make_unique<TMultimedia>(identifier));
}
TMultimedia* NewTemporaryMedium(AnsiView fileName) {
  TMultimedia* medium = NewMultimedia(TemporaryMediumIdentifier);
  medium->fileName = AnsiString(fileName);
  medium->format = MediumFormatFromFileName(fileName);
  return medium;
}
TSubmitter* NewSubmitter(AnsiView identifier) {
  return CurrentTree().submitters.Add(std::make_unique<TSubmitter>(identifier));
}
TLocation* NewLocation(AnsiView name) {
  TLocation* place = CurrentTree().places.Add(std::make_unique<TLocation>());
  place->name = AnsiString(name);
  return place;
}
// Unlike the other factories this one adds nothing to the tree and needs no current tree: the
// caller owns the task until it hands it to AddTask.
std::unique_ptr<TTask> NewTask() { return std::make_unique<TTask>(); }

// ---------------------------------------------------------------------------------------
// TFamTree

TFamTree::TFamTree() = default;

TFamTree::~TFamTree() {
  // Records are freed in an order in which nothing freed is touched again: the destructors
  // free only what a record owns, and lower the use counts of the notes and media it links,
  // which go last.
  TCurrentTreeScope current(this);
  tearingDown_ = true;
  // A plain pointer to one of the submitters freed below; it is cleared first so that it never
  // points to a freed record.
  headerSubmitter = nullptr;
  families.Clear();
  individuals.Clear();
  submitters.Clear();
  sources.Clear();
  repositories.Clear();
  places.Clear();
  tasks.Clear();
  notes.Clear();
  media.Clear();
  headerAddress.reset();
}

TTask* TFamTree::AddTask(std::unique_ptr<TTask> task) { return tasks.Add(std::move(task)); }

namespace {

// There is one notice for the whole program, not one for each tree. As a local static it is
// created at first use, so it works even when it is set during start-up. Setting another replaces
// it, and an empty function switches it off.
std::function<void(TTask*)>& TaskFreeingNotice() {
  static std::function<void(TTask*)> notice;
  return notice;
}

// Tells the task-freeing notice, then frees the task. (Freeing the whole tree clears its lists
// directly and tells nobody.)
void FreeTaskAt(TTasks& tasks, int index) {
  TTask* task = tasks.GetItem(index);
  // Called while the task is still alive and in the list, so the receiver can read it and drop its
  // own pointers to it.
  if (const auto& notice = TaskFreeingNotice()) notice(task);
  // The notice may have changed the list: free the task where it now is.
  tasks.Extract(task).reset();
}

}  // namespace

void SetTaskFreeingNotice(std::function<void(TTask*)> notice) { TaskFreeingNotice() = std::move(notice); }

void TFamTree::DeleteTasksAbout(const TRecordWithGUID* subject) {
  for (int i = tasks.Count() - 1; i >= 0; --i) {
    // Going backwards, freeing a task moves only entries already looked at, but the notice may
    // free others as well. If the list falls from five tasks to two at i = 4, then 3 and 2 are
    // past its end and are skipped.
    if (i >= tasks.Count()) continue;
    if (tasks.GetItem(i)->subject == subject) FreeTaskAt(tasks, i);
  }
}

void TFamTree::ForEachCitationList(const std::function<void(TSourceCits&)>& visit) {
  auto visitEvents = [&](TEvents& events) {
    for (TEvent* event : events) visit(event->Citations());
  };
  for (TIndividual* individual : individuals) {
    visit(individual->Citations());
    visitEvents(individual->events);
    individual->ForEachNameCitationList(visit);
  }
  for (TFamily* family : families) {
    visit(family->Citations());
    visitEvents(family->events);
  }
  for (TLocation* place : places) visit(place->Citations());
}

// Citations are visited as records too, since they carry notes of their own. DeleteNote and
// RemoveMediumEverywhere rely on this walk: a new kind of record that can link notes or media must
// be added here, or it would keep pointers to freed ones.
void TFamTree::ForEachRecordWithNotes(const std::function<void(TRecordWithNotes*)>& visit) {
  auto visitCitations = [&](TSourceCits& citations) {
    for (TSourceCit* citation : citations) visit(citation);
  };
  auto visitWithCitations = [&](TRecordWithMMandNotesAndSources* record) {
    visit(record);
    visitCitations(record->Citations());
  };
  for (TIndividual* individual : individuals) {
    visitWithCitations(individual);
    for (TEvent* event : individual->events) visitWithCitations(event);
    individual->ForEachNameCitationList(visitCitations);
  }
  for (TFamily* family : families) {
    visitWithCitations(family);
    for (TEvent* event : family->events) visitWithCitations(event);
  }
  for (TSource* source : sources) visit(source);
  for (TRepository* repository : repositories) visit(repository);
  for (TSubmitter* submitter : submitters) visit(submitter);
  for (TTask* task : tasks) visit(task);
  for (TLocation* place : places) visitWithCitations(place);
}

// Counts citations, not records: a person whose birth and death both cite the source adds two.
int TFamTree::CountCitationsOf(const TSource* source) {
  int count = 0;
  ForEachCitationList([&](TSourceCits& citations) {
    for (const TSourceCit* citation : citations)
      if (citation->source == source) ++count;
  });
  return count;
}

void TFamTree::DeleteIndividual(TIndividual* individual) {
  if (!individual || !individuals.Contains(individual)) return;
  MarkTreeModified();
  // Own families: the person leaves them; a family left without partners goes.
  TFamilyRefs ownFamilies = individual->Families();
  // The loop works on the copy taken above. With the person's own list already empty and its
  // partner pointers cleared, DeleteFamily no longer reaches back to this person as a partner.
  individual->Families().Clear();
  for (int i = ownFamilies.Count() - 1; i >= 0; --i) {
    TFamily* family = ownFamilies.GetItem(i);
    if (family->husband == individual) family->husband = nullptr;
    if (family->wife == individual) family->wife = nullptr;
    // A family with one partner left stays, children included. The two tests above are
    // independent, so a person entered in both roles is cleared from both.
    if (!family->husband && !family->wife) DeleteFamily(family);
  }
  // Parent families stay; the person leaves their children.
  for (TFamily* family : individual->parentFamilies) family->children.Remove(individual);
  individual->parentFamilies.Clear();
  // Events: the list is taken out first, so that a person who witnesses its own event (a
  // damaged file can say so) finds its own mirror events no longer in its list.
  TEvents::Items events = individual->events.ExtractAll();
  // All events are unlinked while every one of them is still alive; they are freed together only
  // after the loop.
  for (auto& event : events) UnlinkEvent(event.get());
  events.clear();
  // The link is held on both sides, so each person named here must drop this one before the own
  // list is cleared.
  for (TIndividual* other : individual->DistinctFrom()) other->DistinctFrom().RemoveAll(individual);
  individual->DistinctFrom().Clear();
  DeleteTasksAbout(individual);
  // Extract hands over ownership and reset runs the destructor, which also lowers the use counts
  // of linked notes and media. It must come last, because the steps above still read the person.
  individuals.Extract(individual).reset();
}

void TFamTree::DeleteFamily(TFamily* family) {
  if (!family || !families.Contains(family)) return;
  MarkTreeModified();
  TEvents::Items events = family->events.ExtractAll();
  for (auto& event : events) UnlinkEvent(event.get());
  events.clear();
  // The children remain in the tree; they lose only their link to this family. Other parent
  // families of a child are untouched.
  for (int i = family->children.GetCount() - 1; i >= 0; --i)
    family->children.GetChild(i)->parentFamilies.RemoveAll(family);
  if (family->husband) family->husband->Families().RemoveAll(family);
  if (family->wife) family->wife->Families().RemoveAll(family);
  family->husband = nullptr;
  family->wife = nullptr;
  DeleteTasksAbout(family);
  families.Extract(family).reset();
}

bool TFamTree::DeleteSource(TSource* source) {
  if (!source || !sources.Contains(source)) return false;
  // Citations are not removed on the caller's behalf, unlike the links to a note. A source still
  // cited stops a build with assertions and is otherwise left in place with the result false, so
  // its citations must be deleted first.
  bool cited = CountCitationsOf(source) > 0;
  assert(!cited && "a source still cited must not be freed");
  if (cited) return false;
  sources.Extract(source).reset();
  return true;
}

void TFamTree::DeleteRepository(TRepository* repository) {
  if (!repository || !repositories.Contains(repository)) return;
  // Sources and tasks that name the repository are kept and merely lose the reference.
  for (TSource* source : sources)
    if (source->repository == repository) source->repository = nullptr;
  for (TTask* task : tasks)
    if (task->repository == repository) task->repository = nullptr;
  repositories.Extract(repository).reset();
}

void TFamTree::DeleteNote(TNote* note) {
  if (!note || !notes.Contains(note)) return;
  // The use count counts every link, so an unused note needs no walk over the tree.
  if (note->UseCount() != 0)
    ForEachRecordWithNotes([note](TRecordWithNotes* record) { record->RemoveNote(note); });
  notes.Extract(note).reset();
}

void TFamTree::RemoveMediumEverywhere(TMultimedia* medium) {
  if (!medium || !media.Contains(medium)) return;
  if (medium->UseCount() != 0) {
    // The walk also meets records that can hold notes but no media; for those the cast gives null
    // and they are passed over.
    ForEachRecordWithNotes([medium](TRecordWithNotes* record) {
      if (auto* withMedia = dynamic_cast<TRecordWithMMandNotes*>(record)) withMedia->RemoveMedium(medium);
    });
  }
  media.Extract(medium).reset();
}

void TFamTree::DeleteSubmitter(TSubmitter* submitter) {
  if (!submitter || !submitters.Contains(submitter)) return;
  // The tree's header may point to this submitter, and that pointer does not own it, so it is
  // cleared before the record is freed.
  if (headerSubmitter == submitter) headerSubmitter = nullptr;
  submitters.Extract(submitter).reset();
}

void TFamTree::DeleteTask(TTask* task) {
  // Its note links go with it; a task the tree lacks is left alone.
  const int index = task ? tasks.IndexOf(task) : -1;
  if (index >= 0) FreeTaskAt(tasks, index);
}

void TFamTree::DeleteLocation(TLocation* place) {
  if (!place) return;
  // An event that names no place may hold the place by its record.
  auto forget = [place](TEvents& events) {
    // Only this direct pointer is cleared here. An event that refers to its place by name keeps
    // that name.
    for (TEvent* event : events)
      if (event->NamelessPlace() == place) event->SetNamelessPlace(nullptr);
  };
  for (TIndividual* person : individuals) forget(person->events);
  for (TFamily* family : families) forget(family->events);
  places.Extract(place).reset();
}
