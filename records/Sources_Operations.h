#pragma once
// The sources window and the record deletions below the windows: the tree's node texts,
// order, incremental search and drop rule, the people list of the selected nodes, the merges,
// the delete visit, and the one deletion sequence of each record kind (notes, sources,
// repositories, unused media) with the notices the windows answer.
#include "model/AnsiString.h"
#include "records/RecordUsers.h"

#include <functional>
#include <vector>

class TFamTree;
class TMultimedia;
class TNote;
class TRecord;
class TRepository;
class TSource;

// What the deletion sequences tell the windows; every entry may be empty.
struct TRecordNotices {
  // The hand-off just before a record is freed: windows that keep it let go (an editor
  // showing it closes, storing first into records that still exist).
  std::function<void(TRecord* record)> recordDeleted;
  std::function<void(TNote* note)> notesChanged;
  std::function<void(TSource* source)> sourcesChanged;
  std::function<void(TRepository* repository)> repositoriesChanged;
  // With a medium: its viewers close; with none: the media lists refill.
  std::function<void(TMultimedia* medium)> mediaChanged;
  std::function<void()> refillNotesWindow;
  std::function<void()> rebuildSourcesTree;
};

// Whether the record is still one of the tree's records. Compares addresses only and never
// reads the record, so it may be asked about a record that was freed.
bool TreeHoldsRecord(TFamTree* tree, const TRecord* record);

// ---------------------------------------------------------------------------------------
// The deletion sequences (on the current tree)

// Hands the note off, removes every link to it, tells the note lists, frees it.
void DeleteNoteEverywhere(TNote* note, const TRecordNotices& notices = {});
// Hands the source off, hands off, removes and frees every citation of it, tells the sources
// lists, frees the source; then the notes window refills and the media lists refill.
// Answers whether the source was freed.
bool DeleteSource(TSource* source, const TRecordNotices& notices = {});
// The same without the citation step, for a source whose citations were re-pointed. A
// source still cited is refused and stays (answers false).
bool RemoveSource(TSource* source, const TRecordNotices& notices = {});
// Hands the repository off; sources and tasks naming it get none (call numbers stay); tells
// the repository lists, frees it; the sources tree rebuilds and the notes window refills.
void DeleteRepository(TRepository* repository, const TRecordNotices& notices = {});
// For a medium whose last link was removed (use count 0): its viewers close, it is freed and
// the media lists refill. Answers whether it was freed; a medium still used stays.
bool FreeUnusedMedium(TMultimedia* medium, const TRecordNotices& notices = {});

// ---------------------------------------------------------------------------------------
// The sources tree

// A repository's name, or "untitled repository"; a source's display title, or "no title".
AnsiString SourceTreeNodeText(const TRecord* record);
// Repositories before sources; repositories by upper-cased name, sources by trimmed,
// upper-cased display title, both compared as Windows-1252 bytes. Negative, 0 or positive.
int TreeViewCompareNodes(const TRecord* a, const TRecord* b);
// The incremental search: the typed text against a node's text without regard to case over
// the length of the shorter one; 0 is a match.
int IncrementalSearchCompare(AnsiView typed, AnsiView nodeText);
// The first node (in the order given, the search starting over each time) that matches the
// typed text; -1 when none does.
int IncrementalSearchFind(const std::vector<AnsiString>& nodeTexts, AnsiView typed);
// The tree's nodes in display order: each root in order, its children (a repository's
// sources, in order) right after it.
struct TSourceTreeNode {
  TRecord* record = nullptr;
  int level = 0;  // 0 root, 1 a source under its repository
};
std::vector<TSourceTreeNode> SourceTreeNodes(TFamTree* tree);

// A drop within the tree: only onto a repository node, only for a dragged source whose
// repository is another one.
bool SourceTreeDropAllowed(const TRecord* dragged, const TRecord* target);
// Gives the source the repository (the drop); marks the tree when it changed anything.
bool RegroupSource(TSource* source, TRepository* repository);

// The sources that selected nodes stand for: every selected source, and all sources of
// every selected repository; each once, in the order met.
std::vector<TSource*> SourcesOfSelection(TFamTree* tree, const std::vector<TRecord*>& selected);

// One entry of the people list: an individual (its list name with its life dates) or a place
// ("Location: name").
using TSourceUserEntry = TRecordUser;
// Every individual with an own, event or name citation of one of the sources; for every
// family with such a citation of its own or on an event its husband and wife; every place
// with such a citation. Each record once, sorted by text. `progress` hears the share done
// (0 to 100) now and then; it may throw to stop the listing.
std::vector<TSourceUserEntry> FillPeopleList(TFamTree* tree, const std::vector<TRecord*>& selected,
                                             const std::function<void(int percent)>& progress = {});

// Whether the record can hold a citation and does not cite the source yet (the add-people
// chooser's filter).
bool CanTakeCitationOf(const TRecord* record, const TSource* source);
// "Remove people": the citations of the source are removed and freed from the record's own
// list, and for an individual also from its events, its names and each of its families with
// their events. Answers the number freed (the tree is marked when it is not 0).
int RemoveSourceCitationsFrom(TRecord* record, const TSource* source, const TRecordNotices& notices = {});

// Merges the second and later sources into the first: every citation citing one of them is
// re-pointed to the first, then each is removed (RemoveSource). Their own data is not carried
// over. A list of fewer than two changes nothing.
void MergeSources(const std::vector<TSource*>& sources, const TRecordNotices& notices = {});

// A source without abbreviation, title line or call number: its display title is the "no
// title" stand-in and it has no name to share.
bool SourceHasNoTitle(const TSource* source);
// The figure of the merge-all progress bar: (position + merged) / (merged + sources left)
// * 100, rounded half to even; 100 when nothing is left.
int MergeAllProgress(int position, int merged, int sourcesLeft);
// "Merge all with same name": walks the tree's sources from the start; for the source at a
// position every later source with exactly the same display title (case counting) is merged
// into it. Untitled sources are never merged. Reports the figure after each step; answers
// the number of sources merged away.
int MergeAllWithSameName(TFamTree* tree, const TRecordNotices& notices = {},
                         const std::function<void(int percent)>& progress = {});

// The delete visit of the selected nodes (in tree order): before the first source the
// source question, before the first repository the repository question, each asked once; a
// "no" ends the whole visit. Each source goes with DeleteSource, each repository with
// DeleteRepository; a record the tree no longer holds is passed over.
struct TDeleteVisitResult {
  int sourcesDeleted = 0;
  int repositoriesDeleted = 0;
  bool stopped = false;  // a question was answered no
};
TDeleteVisitResult DeleteSelectedRecords(const std::vector<TRecord*>& selectedInTreeOrder,
                                         const std::function<bool()>& askDeleteSource,
                                         const std::function<bool()>& askDeleteRepository,
                                         const TRecordNotices& notices = {});
