/*
 * Works out what is listed for notes: those a search text matches, and the records that use a
 * given note. The users come from one walk over the tree's individuals, families, places,
 * repositories, sources and tasks into a collector that drops repeats and sorts. Unlinking starts
 * from one user and removes its links to the note, marking the tree as modified when there were
 * some.
 */
#include "records/Notes_Users.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/MergeSort.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <unordered_set>

namespace {

constexpr int TextRepository = 5131;
constexpr int TextTask = 5351;

// Removes the record's links to the note; answers whether it had one.
bool NotesUsersUnlink(TRecordWithNotes* record, TNote* note) {
  if (!record || !record->HasNote(note)) return false;
  record->RemoveNote(note);
  return true;
}

bool NotesUsersUnlinkEvents(TEvents& events, TNote* note) {
  bool changed = false;
  for (TEvent* event : events) {
    // `|=` makes the call even when a change was already found; a short-circuit `||` would leave
    // the later links in place.
    changed |= NotesUsersUnlink(event, note);
    for (TSourceCit* citation : event->Citations()) changed |= NotesUsersUnlink(citation, note);
  }
  return changed;
}

}  // namespace

AnsiString NoteSearchPattern(AnsiView searchText) {
  AnsiString pattern = UpperCaseText(TrimText(searchText));
  if (pattern.empty()) return pattern;
  if (pattern.front() != '*') pattern.insert(pattern.begin(), '*');
  if (pattern.back() != '*') pattern.push_back('*');
  return pattern;
}

AnsiString NoteListEntry(const TNote& note) {
  if (note.text.empty()) return AnsiString();
  const AnsiString& first = note.text.front();
  // A line of 300 characters stays whole; one of 301 becomes its first 300 and the four of " ...".
  if (first.size() <= NoteEntryLength) return first;
  return first.substr(0, NoteEntryLength) + " ...";
}

std::vector<TNote*> NotesToList(TFamTree* tree, AnsiView searchText, bool searchRowShown) {
  std::vector<TNote*> notes;
  if (!tree) return notes;
  AnsiString pattern = searchRowShown ? NoteSearchPattern(searchText) : AnsiString();
  for (TNote* note : tree->notes) {
    // An empty pattern shows the note at once and skips the loop; with a pattern, a note without
    // lines is left out.
    bool shown = pattern.empty();
    for (std::size_t i = 0; !shown && i < note->text.size(); ++i)
      shown = MatchesWildcard(note->text[i], pattern);
    if (shown) notes.push_back(note);
  }
  return notes;
}

int ReselectPosition(int previousPosition, int count) {
  if (count <= 0) return -1;
  if (previousPosition < 0) return 0;
  // After the last of five entries is deleted, position 4 with a count of 4 gives 3.
  return previousPosition < count ? previousPosition : count - 1;
}

std::vector<TNoteUser> NoteUsers(TFamTree* tree, const TNote* note) {
  if (!tree || !note) return {};
  TRecordUsersCollector users;
  const auto links = [note](const TSourceCit& citation) { return citation.HasNote(note); };
  for (TIndividual* person : tree->individuals) {
    if (person->HasNote(note)) users.AddPerson(person);
    // A citation that links the note lists its source, not the person.
    users.AddCitationSources(person->Citations(), links);
    for (const TEvent* event : person->events) {
      if (event->HasNote(note)) users.AddPerson(person);
      users.AddCitationSources(event->Citations(), links);
    }
  }
  for (TFamily* family : tree->families) {
    if (family->HasNote(note)) {
      // A family may lack a partner; AddPerson passes over null.
      users.AddPerson(family->husband);
      users.AddPerson(family->wife);
      users.AddCitationSources(family->Citations(), links);
      continue;
    }
    for (const TEvent* event : family->events) {
      if (!event->HasNote(note)) continue;
      users.AddPerson(family->husband);
      users.AddPerson(family->wife);
      users.AddCitationSources(event->Citations(), links);
    }
  }
  for (TLocation* place : tree->places)
    if (place->HasNote(note)) users.AddPlace(place, place->name);
  for (TRepository* repository : tree->repositories)
    if (repository->HasNote(note)) users.Add(repository, LangText(TextRepository) + ": " + repository->name);
  for (TSource* source : tree->sources)
    if (source->HasNote(note)) users.AddSource(source);
  for (TTask* task : tree->tasks)
    if (task->HasNote(note)) users.Add(task, LangText(TextTask) + ": " + task->title);
  return users.Take();
}

bool UnlinkNoteUser(TFamTree* tree, TRecord* user, TNote* note) {
  if (!tree || !user || !note) return false;
  bool changed = false;
  // The individual is tested first because it is a TRecordWithNotes too; in the other branch its
  // events and families would keep their links.
  if (auto* person = dynamic_cast<TIndividual*>(user)) {
    changed |= NotesUsersUnlink(person, note);
    changed |= NotesUsersUnlinkEvents(person->events, note);
    // NoteUsers lists both partners for a family's link, so that link has to go as well, and the
    // other partner loses it too.
    for (TFamily* family : person->Families()) {
      changed |= NotesUsersUnlink(family, note);
      changed |= NotesUsersUnlinkEvents(family->events, note);
    }
  } else if (auto* record = dynamic_cast<TRecordWithNotes*>(user)) {
    changed = NotesUsersUnlink(record, note);
  }
  if (changed) MarkTreeModified();
  return changed;
}
