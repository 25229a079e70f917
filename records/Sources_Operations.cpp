/*
 * Changes the sources, repositories and citations of the family tree and works out the ordered
 * nodes, search hits and user lists that a window displays. It knows no window: callers pass
 * TRecordNotices, and a record is handed off before it is freed, so that others can let go of it.
 * DeleteSource and RemoveSource both end in FinishSourceRemoval, while MergeAllWithSameName groups
 * equal titles for MergeSources, which redirects citations and then calls RemoveSource. Functions
 * without a tree parameter that change records by deleting or merging work on the global FamTree.
 */
#include "records/Sources_Operations.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/LocaleSort.h"
#include "model/MergeSort.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

constexpr int TextUntitledRepository = 5133;
constexpr int SourcesOperationsTextNoTitle = 8110;
constexpr int SourcesOperationsTextLocation = 5101;

template <class Function, class... Arguments>
void SourcesOperationsTell(const Function& function, Arguments... arguments) {
  // Calling an empty std::function throws, so the check is what lets callers leave notices unset.
  if (function) function(arguments...);
}

using TSourceSet = std::unordered_set<const TSource*>;

// Compares by address in a hash set, so the cost for a citation doesn't grow with the number of
// selected sources.
bool CitesAny(const TSourceCits& citations, const TSourceSet& sources) {
  for (const TSourceCit* citation : citations)
    if (sources.count(citation->source)) return true;
  return false;
}

bool EventsCiteAny(const TEvents& events, const TSourceSet& sources) {
  for (const TEvent* event : events)
    if (CitesAny(event->Citations(), sources)) return true;
  return false;
}

// Removes and frees the citations of the source from one list, each handed off first. The
// hand-offs come before any change, and the citations are then taken by address, so a list
// changed by a hand-off is never read at a stale position.
int FreeCitationsOf(TSourceCits& citations, const TSource* source, const TRecordNotices& notices) {
  std::vector<TSourceCit*> found;
  for (TSourceCit* citation : citations)
    if (citation->source == source) found.push_back(citation);
  for (TSourceCit* citation : found) SourcesOperationsTell(notices.recordDeleted, static_cast<TRecord*>(citation));
  int freed = 0;
  // Extract gives null for a citation that a hand-off has already taken out of the list; it is
  // then neither freed nor counted here.
  for (TSourceCit* citation : found)
    if (std::unique_ptr<TSourceCit> owned = citations.Extract(citation)) {
      owned.reset();
      ++freed;
    }
  return freed;
}

// Declared ahead because DeleteSource and RemoveSource stand before its body.
bool FinishSourceRemoval(TSource* source, const TRecordNotices& notices);

}  // namespace

bool TreeHoldsRecord(TFamTree* tree, const TRecord* record) {
  if (!tree || !record) return false;
  // The walk can't be ended from inside the callback, so the hit is kept in a flag. The record is
  // compared by address and not followed.
  bool found = false;
  tree->ForEachRecordWithNotes([&](TRecordWithNotes* held) {
    if (static_cast<const TRecord*>(held) == record) found = true;
  });
  if (found) return true;
  for (const TNote* note : tree->notes)
    if (static_cast<const TRecord*>(note) == record) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Deletion sequences

void DeleteNoteEverywhere(TNote* note, const TRecordNotices& notices) {
  // The note stays alive through both notices: first it is handed off, then every record drops its
  // link, and it is deleted last. The Contains check turns a repeated call into a no-op.
  if (!FamTree || !note || !FamTree->notes.Contains(note)) return;
  SourcesOperationsTell(notices.recordDeleted, static_cast<TRecord*>(note));
  FamTree->ForEachRecordWithNotes([note](TRecordWithNotes* record) { record->RemoveNote(note); });
  MarkTreeModified();
  SourcesOperationsTell(notices.notesChanged, note);
  FamTree->DeleteNote(note);
}

// Removes a source together with its citations and tells whether the source was really freed.
// RemoveSource is the gentler counterpart that refuses while citations remain.
bool DeleteSource(TSource* source, const TRecordNotices& notices) {
  if (!FamTree || !source || !FamTree->sources.Contains(source)) return false;
  SourcesOperationsTell(notices.recordDeleted, static_cast<TRecord*>(source));
  // The hand-off of the source may close an editor that stores into citations, so the
  // citations are collected afterwards. They are all handed off before the second walk frees
  // them: no window code runs while a walk is under way.
  std::vector<TSourceCit*> citing;
  FamTree->ForEachCitationList([&](TSourceCits& citations) {
    for (TSourceCit* citation : citations)
      if (citation->source == source) citing.push_back(citation);
  });
  for (TSourceCit* citation : citing) SourcesOperationsTell(notices.recordDeleted, static_cast<TRecord*>(citation));
  // The citations were handed off in the loop above, so empty notices are passed here to avoid
  // telling about them twice.
  FamTree->ForEachCitationList([&](TSourceCits& citations) { FreeCitationsOf(citations, source, {}); });
  // Set already here, because the citations are gone even if the source itself is refused
  // afterwards.
  MarkTreeModified();
  return FinishSourceRemoval(source, notices);
}

bool RemoveSource(TSource* source, const TRecordNotices& notices) {
  if (!FamTree || !source || !FamTree->sources.Contains(source)) return false;
  // A source still cited stays, and the windows showing it keep it.
  if (FamTree->CountCitationsOf(source) > 0) return false;
  SourcesOperationsTell(notices.recordDeleted, static_cast<TRecord*>(source));
  // No citation needs freeing on this path, so the shared ending follows the hand-off directly.
  return FinishSourceRemoval(source, notices);
}

namespace {

bool FinishSourceRemoval(TSource* source, const TRecordNotices& notices) {
  // The model's delete refuses a source still cited (the hand-off may have stored into one);
  // asking first keeps the refusal quiet.
  if (FamTree->CountCitationsOf(source) > 0) return false;
  // Goes out while the source still exists, since listeners get its pointer; the two notices after
  // the delete no longer name it.
  SourcesOperationsTell(notices.sourcesChanged, source);
  bool freed = FamTree->DeleteSource(source);
  if (freed) MarkTreeModified();
  SourcesOperationsTell(notices.refillNotesWindow);
  SourcesOperationsTell(notices.mediaChanged, static_cast<TMultimedia*>(nullptr));
  return freed;
}

}  // namespace

void DeleteRepository(TRepository* repository, const TRecordNotices& notices) {
  if (!FamTree || !repository || !FamTree->repositories.Contains(repository)) return;
  SourcesOperationsTell(notices.recordDeleted, static_cast<TRecord*>(repository));
  // Sources and tasks outlive their repository. Their links are cleared before it is freed,
  // otherwise they would point at freed memory; the sources then appear at the root of the tree.
  for (TSource* source : FamTree->sources)
    if (source->repository == repository) source->repository = nullptr;
  for (TTask* task : FamTree->tasks)
    if (task->repository == repository) task->repository = nullptr;
  MarkTreeModified();
  SourcesOperationsTell(notices.repositoriesChanged, repository);
  FamTree->DeleteRepository(repository);
  // Follows the delete, so the rebuild no longer finds the repository in the tree's list.
  SourcesOperationsTell(notices.rebuildSourcesTree);
  SourcesOperationsTell(notices.refillNotesWindow);
}

bool FreeUnusedMedium(TMultimedia* medium, const TRecordNotices& notices) {
  // A medium still in use is kept, and false tells the caller that nothing happened.
  if (!FamTree || !medium || !FamTree->media.Contains(medium) || medium->UseCount() > 0) return false;
  // The first notice names the medium while it exists; the one after the removal passes null,
  // because the pointer is no longer valid.
  SourcesOperationsTell(notices.mediaChanged, medium);
  FamTree->RemoveMediumEverywhere(medium);
  MarkTreeModified();
  SourcesOperationsTell(notices.mediaChanged, static_cast<TMultimedia*>(nullptr));
  return true;
}

// ---------------------------------------------------------------------------------------
// The sources tree

AnsiString SourceTreeNodeText(const TRecord* record) {
  if (auto* repository = dynamic_cast<const TRepository*>(record))
    return repository->name.empty() ? LangText(TextUntitledRepository) : repository->name;
  if (auto* source = dynamic_cast<const TSource*>(record)) {
    AnsiString title = source->GetDisplayTitle();
    return title.empty() ? LangText(SourcesOperationsTextNoTitle) : title;
  }
  return {};
}

// Puts repositories before sources, so a repository "Zentralarchiv" precedes a root source
// "Abschrift"; within a kind the upper-cased text decides. Source titles are trimmed first,
// repository names are not.
int TreeViewCompareNodes(const TRecord* a, const TRecord* b) {
  auto* repositoryA = dynamic_cast<const TRepository*>(a);
  auto* repositoryB = dynamic_cast<const TRepository*>(b);
  if (repositoryA && repositoryB)
    return UpperCaseText(repositoryA->name).compare(UpperCaseText(repositoryB->name));
  if (repositoryA) return -1;
  if (repositoryB) return 1;
  auto* sourceA = dynamic_cast<const TSource*>(a);
  auto* sourceB = dynamic_cast<const TSource*>(b);
  // Any other pair counts as equal and keeps its order in a stable sort.
  if (!sourceA || !sourceB) return 0;
  // std::string compares as unsigned bytes: "ÄRZTE" (0xC4) after "ZOLL".
  return UpperCaseText(TrimText(sourceA->GetDisplayTitle()))
      .compare(UpperCaseText(TrimText(sourceB->GetDisplayTitle())));
}

// Both texts are cut to the shorter length and compared without regard to case. Typing "ki"
// matches "Kirche", and typing "Kirchenbuch" matches a node "Kirche" too, as six letters are
// compared.
int IncrementalSearchCompare(AnsiView typed, AnsiView nodeText) {
  std::size_t length = std::min(typed.size(), nodeText.size());
  return UpperCaseText(typed.substr(0, length)).compare(UpperCaseText(nodeText.substr(0, length)));
}

// The first hit in the given order wins, even if a later node fits more of the typed text; -1
// means no hit. An empty search text would match the first node.
int IncrementalSearchFind(const std::vector<AnsiString>& nodeTexts, AnsiView typed) {
  for (std::size_t i = 0; i < nodeTexts.size(); ++i)
    if (IncrementalSearchCompare(typed, nodeTexts[i]) == 0) return static_cast<int>(i);
  return -1;
}

// Lists each root directly followed by its own sources, which the tree's model relies on when it
// hangs level 1 nodes on the last root. Repository A with sources z and b plus a loose source c
// gives A (0), b (1), z (1), c (0).
std::vector<TSourceTreeNode> SourceTreeNodes(TFamTree* tree) {
  std::vector<TSourceTreeNode> nodes;
  if (!tree) return nodes;
  auto byCompare = [](const TRecord* a, const TRecord* b) { return TreeViewCompareNodes(a, b); };
  std::vector<TRecord*> roots;
  for (TRepository* repository : tree->repositories) roots.push_back(repository);
  // A source whose repository isn't in this tree's list is shown at the root; it would otherwise
  // appear nowhere.
  for (TSource* source : tree->sources)
    if (!source->repository || !tree->repositories.Contains(source->repository)) roots.push_back(source);
  StableMergeSort(roots, byCompare);
  for (TRecord* root : roots) {
    nodes.push_back({root, 0});
    auto* repository = dynamic_cast<TRepository*>(root);
    if (!repository) continue;
    std::vector<TRecord*> children;
    for (TSource* source : tree->sources)
      if (source->repository == repository) children.push_back(source);
    StableMergeSort(children, byCompare);
    for (TRecord* child : children) nodes.push_back({child, 1});
  }
  return nodes;
}

// Refuses a drop on the source's present repository, which would change nothing. Null arguments
// fail the casts and are refused as well.
bool SourceTreeDropAllowed(const TRecord* dragged, const TRecord* target) {
  auto* repository = dynamic_cast<const TRepository*>(target);
  auto* source = dynamic_cast<const TSource*>(dragged);
  return repository && source && source->repository != repository;
}

bool RegroupSource(TSource* source, TRepository* repository) {
  // A refusal leaves the tree unmarked, so a pointless regrouping doesn't count as a change.
  if (!source || !repository || source->repository == repository) return false;
  source->repository = repository;
  MarkTreeModified();
  return true;
}

// A repository stands for all of its sources. Selecting it together with one of them still yields
// that source once, at the place where it was first met.
std::vector<TSource*> SourcesOfSelection(TFamTree* tree, const std::vector<TRecord*>& selected) {
  std::vector<TSource*> sources;
  TSourceSet seen;
  auto add = [&](TSource* source) {
    if (seen.insert(source).second) sources.push_back(source);
  };
  for (TRecord* record : selected) {
    if (auto* source = dynamic_cast<TSource*>(record)) {
      add(source);
    } else if (auto* repository = dynamic_cast<TRepository*>(record); repository && tree) {
      for (TSource* each : tree->sources)
        if (each->repository == repository) add(each);
    }
  }
  return sources;
}

std::vector<TSourceUserEntry> FillPeopleList(TFamTree* tree, const std::vector<TRecord*>& selected,
                                             const std::function<void(int percent)>& progress) {
  std::vector<TSourceUserEntry> entries;
  if (!tree) return entries;
  std::vector<TSource*> list = SourcesOfSelection(tree, selected);
  if (list.empty()) return entries;
  // The set answers whether a source was selected, and listed keeps a record from appearing twice,
  // such as a person who cites a source and also belongs to a citing family.
  TSourceSet sources(list.begin(), list.end());
  std::unordered_set<const TRecord*> listed;
  // Many persons may cite a repository's sources: room for all of them at once.
  listed.reserve(static_cast<std::size_t>(tree->individuals.Count()));
  entries.reserve(static_cast<std::size_t>(tree->individuals.Count()));
  auto addPerson = [&](TIndividual* person) {
    // The null check covers families that lack a husband or a wife.
    if (person && listed.insert(person).second) entries.push_back({person->GetListNameWithDates(), person});
  };
  // The persons are most of the work: their share is reported every few thousand of them.
  const std::size_t persons = static_cast<std::size_t>(tree->individuals.Count());
  std::size_t seen = 0;
  for (TIndividual* person : tree->individuals) {
    // With 10000 persons the reports come at 4096 and 8192 and give 32 and 65 percent. Families
    // and places lead to 85, sorting to 100. The callback may throw to cancel, which is harmless
    // as the tree is only read here.
    if (progress && ++seen % 4096 == 0) progress(static_cast<int>(seen * 80 / std::max<std::size_t>(persons, 1)));
    bool cites = CitesAny(person->Citations(), sources) || EventsCiteAny(person->events, sources);
    // The citations of names are searched last, and just for persons not found by then.
    if (!cites)
      person->ForEachNameCitationList([&](TSourceCits& citations) {
        if (!cites && CitesAny(citations, sources)) cites = true;
      });
    if (cites) addPerson(person);
  }
  // A family has no entry of its own: its citation, or one of its events', puts both partners on
  // the list.
  for (TFamily* family : tree->families) {
    if (CitesAny(family->Citations(), sources) || EventsCiteAny(family->events, sources)) {
      addPerson(family->husband);
      addPerson(family->wife);
    }
  }
  for (TLocation* place : tree->places)
    if (CitesAny(place->Citations(), sources) && listed.insert(place).second)
      entries.push_back({LangText(SourcesOperationsTextLocation) + ": " + place->name, place});
  if (progress) progress(85);
  // Sorting waits until the places are in, so persons and places form one list ordered by text.
  StableSortByLocaleText(entries, [](const TSourceUserEntry& entry) { return AnsiView(entry.text); }, true);
  if (progress) progress(100);
  return entries;
}

bool CanTakeCitationOf(const TRecord* record, const TSource* source) {
  auto* holder = dynamic_cast<const TRecordWithMMandNotesAndSources*>(record);
  return holder && !holder->CitesSource(source);
}

// Frees the record's citations of the source and returns their number. For a person it covers the
// lists that FillPeopleList searches, so the person drops out of the source's users.
int RemoveSourceCitationsFrom(TRecord* record, const TSource* source, const TRecordNotices& notices) {
  if (!source) return 0;
  int freed = 0;
  auto fromEvents = [&](TEvents& events) {
    for (TEvent* event : events) freed += FreeCitationsOf(event->Citations(), source, notices);
  };
  if (auto* holder = dynamic_cast<TRecordWithMMandNotesAndSources*>(record))
    freed += FreeCitationsOf(holder->Citations(), source, notices);
  if (auto* person = dynamic_cast<TIndividual*>(record)) {
    fromEvents(person->events);
    person->ForEachNameCitationList(
        [&](TSourceCits& citations) { freed += FreeCitationsOf(citations, source, notices); });
    // A family's citations belong to both partners, so removing them for one person takes them
    // from the other as well.
    for (TFamily* family : person->Families()) {
      freed += FreeCitationsOf(family->Citations(), source, notices);
      fromEvents(family->events);
    }
  }
  if (freed > 0) MarkTreeModified();
  return freed;
}

void MergeSources(const std::vector<TSource*>& sources, const TRecordNotices& notices) {
  if (!FamTree || sources.size() < 2) return;
  // The first source survives, so the order of the list decides which title and repository remain.
  TSource* kept = sources.front();
  TSourceSet others;
  // The kept source may be named again further on; it must not get among those to be removed.
  for (std::size_t i = 1; i < sources.size(); ++i)
    if (sources[i] != kept) others.insert(sources[i]);
  // Citations are moved and none is dropped: a record that cited two of the sources ends with two
  // citations of the kept one. This has to come before the removal, because RemoveSource refuses a
  // source still cited.
  FamTree->ForEachCitationList([&](TSourceCits& citations) {
    for (TSourceCit* citation : citations)
      if (others.count(citation->source)) citation->SetSource(kept);
  });
  MarkTreeModified();
  for (std::size_t i = 1; i < sources.size(); ++i)
    if (sources[i] != kept) RemoveSource(sources[i], notices);
}

// Untitled means that abbreviation, first title line and call numbers are all empty. The merge by
// name leaves such sources alone, as sharing no title doesn't make them the same. Null gives
// false.
bool SourceHasNoTitle(const TSource* source) {
  return source && source->abbreviation.empty() && (source->title.empty() || source->title.front().empty()) &&
         source->callNumbers.Empty();
}

// Sources merged so far plus those left make up the starting number, so the scale holds while the
// list shrinks. From 10 sources, with 2 merged, 8 left and position 3, (3 + 2) / 10 gives 50; at
// the last position it reaches 100.
int MergeAllProgress(int position, int merged, int sourcesLeft) {
  int whole = merged + sourcesLeft;
  if (whole <= 0) return 100;
  return static_cast<int>(RoundHalfEvenToInt(static_cast<double>(position + merged) / whole * 100.0));
}

int MergeAllWithSameName(TFamTree* tree, const TRecordNotices& notices, const std::function<void(int percent)>& progress) {
  if (!tree) return 0;
  // MergeSources works on the global FamTree, so that has to be this tree while the merges run.
  TCurrentTreeScope scope(tree);
  int merged = 0;
  // The list shrinks with every merge, so its length is read again at each step.
  for (int i = 0; i < tree->sources.Count(); ++i) {
    TSource* first = tree->sources.GetItem(i);
    if (!SourceHasNoTitle(first)) {
      AnsiString title = first->GetDisplayTitle();
      std::vector<TSource*> group{first};
      // Looks at later sources alone, as earlier ones have had their turn. A merge therefore
      // removes entries behind i, and the next step of i doesn't skip any.
      for (int j = i + 1; j < tree->sources.Count(); ++j) {
        TSource* later = tree->sources.GetItem(j);
        // Titles must be equal byte for byte; a difference in case keeps two sources apart.
        if (!SourceHasNoTitle(later) && later->GetDisplayTitle() == title) group.push_back(later);
      }
      if (group.size() >= 2) {
        int before = tree->sources.Count();
        MergeSources(group, notices);
        // Counts what really left the list, since RemoveSource can refuse a source.
        merged += before - tree->sources.Count();
      }
    }
    if (progress) progress(MergeAllProgress(i + 1, merged, tree->sources.Count()));
  }
  return merged;
}

TDeleteVisitResult DeleteSelectedRecords(const std::vector<TRecord*>& selectedInTreeOrder,
                                         const std::function<bool()>& askDeleteSource,
                                         const std::function<bool()>& askDeleteRepository,
                                         const TRecordNotices& notices) {
  TDeleteVisitResult result;
  bool sourceAsked = false;
  bool repositoryAsked = false;
  for (TRecord* record : selectedInTreeOrder) {
    // Address comparisons only: an earlier deletion may have freed what the selection named.
    if (!FamTree) break;
    // The lists decide what the record is, because a type check would have to read an object that
    // may be gone. A record found in neither list is passed over.
    bool isSource = false;
    bool isRepository = false;
    for (TSource* source : FamTree->sources)
      if (static_cast<TRecord*>(source) == record) isSource = true;
    for (TRepository* repository : FamTree->repositories)
      if (static_cast<TRecord*>(repository) == record) isRepository = true;
    if (isSource) {
      // The question comes up with the first source and its yes holds for the rest. A no ends the
      // whole run, but earlier deletions stay: a repository deleted before a refused source still
      // counts in the result.
      if (!sourceAsked) {
        sourceAsked = true;
        if (askDeleteSource && !askDeleteSource()) {
          result.stopped = true;
          break;
        }
      }
      // Counted only if the source was really freed, as DeleteSource can end in a refusal.
      if (DeleteSource(static_cast<TSource*>(record), notices)) ++result.sourcesDeleted;
    } else if (isRepository) {
      if (!repositoryAsked) {
        repositoryAsked = true;
        if (askDeleteRepository && !askDeleteRepository()) {
          result.stopped = true;
          break;
        }
      }
      DeleteRepository(static_cast<TRepository*>(record), notices);
      ++result.repositoriesDeleted;
    }
  }
  return result;
}
