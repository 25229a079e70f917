#include "model/ResearchTasks.h"

#include "model/MergeSort.h"
#include "model/Numbers.h"
#include "model/TaskAdvisor.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

int CompareNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

AnsiString TaskSearchPattern(bool searchShown, AnsiView searchText) {
  if (!searchShown) return "*";
  AnsiString pattern = UpperCaseText(TrimText(searchText));
  if (pattern.empty()) return pattern;
  if (pattern.front() != '*') pattern.insert(pattern.begin(), '*');
  if (pattern.back() != '*') pattern += '*';
  return pattern;
}

AnsiString JoinedTaskText(const TTask& task) {
  AnsiString joined;
  for (const AnsiString& line : task.text) {
    joined += line;
    joined += "\r\n";
  }
  return joined;
}

bool TaskMatchesSearch(const TTask& task, AnsiView pattern) {
  return pattern.empty() || MatchesWildcard(JoinedTaskText(task), pattern);
}

bool TaskIsListed(const TTask& task, bool showDone, AnsiView pattern) {
  return (!task.IsDone() || showDone) && TaskMatchesSearch(task, pattern);
}

int CompareTaskPriority(const TTask* a, const TTask* b) {
  if (a->IsDone() || b->IsDone()) return static_cast<int>(a->IsDone()) - static_cast<int>(b->IsDone());
  return b->priority - a->priority;
}

int CompareTaskDate(const TTask* a, const TTask* b) {
  bool aDated = a->date != 0;
  bool bDated = b->date != 0;
  if (!aDated || !bDated) return static_cast<int>(bDated) - static_cast<int>(aDated);
  return CompareNumbers(a->date, b->date);
}

int CompareTaskRepository(const TTask* a, const TTask* b) {
  if (!a->repository || !b->repository)
    return static_cast<int>(b->repository != nullptr) - static_cast<int>(a->repository != nullptr);
  if (a->repository == b->repository) return 0;
  int order = a->repository->name.compare(b->repository->name);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void SortTasks(std::vector<TTask*>& tasks, int order) {
  // The three comparisons on small entries that hold what they read (done, priority, date and
  // the rank of the repository's name), so that a sort of many thousand tasks does not reach
  // into every task at each of its comparisons. The same merge sort on the same comparisons
  // gives the same order.
  struct TEntry {
    TTask* task;
    double date;
    std::int32_t priority;
    std::int32_t repository;  // the rank of its name; -1 without a repository
    bool done;
  };
  std::unordered_map<const TRepository*, std::int32_t> ranks;
  std::vector<const TRepository*> repositories;
  for (const TTask* task : tasks)
    if (task->repository && ranks.emplace(task->repository, 0).second) repositories.push_back(task->repository);
  std::stable_sort(repositories.begin(), repositories.end(),
                   [](const TRepository* a, const TRepository* b) { return a->name.compare(b->name) < 0; });
  std::int32_t rank = 0;
  for (std::size_t i = 0; i < repositories.size(); ++i) {
    // Repositories of one name compare equal: they share a rank.
    if (i > 0 && repositories[i]->name != repositories[i - 1]->name) rank = static_cast<std::int32_t>(i);
    ranks[repositories[i]] = rank;
  }
  auto rankOf = [&ranks](const TRepository* repository) { return repository ? ranks.at(repository) : -1; };
  std::vector<TEntry> entries;
  entries.reserve(tasks.size());
  for (TTask* task : tasks)
    entries.push_back({task, task->date, task->priority, rankOf(task->repository), task->IsDone()});

  using Compare = int (*)(const TEntry&, const TEntry&);
  const Compare byPriority = [](const TEntry& a, const TEntry& b) {
    if (a.done || b.done) return static_cast<int>(a.done) - static_cast<int>(b.done);
    return b.priority - a.priority;
  };
  const Compare byDate = [](const TEntry& a, const TEntry& b) {
    const bool aDated = a.date != 0;
    const bool bDated = b.date != 0;
    if (!aDated || !bDated) return static_cast<int>(bDated) - static_cast<int>(aDated);
    return CompareNumbers(a.date, b.date);
  };
  const Compare byRepository = [](const TEntry& a, const TEntry& b) {
    if (a.repository < 0 || b.repository < 0)
      return static_cast<int>(b.repository >= 0) - static_cast<int>(a.repository >= 0);
    return a.repository < b.repository ? -1 : a.repository > b.repository ? 1 : 0;
  };
  Compare chain[3] = {byPriority, byDate, byRepository};
  if (order == TaskOrderDate) {
    chain[0] = byDate;
    chain[1] = byPriority;
  } else if (order == TaskOrderRepository) {
    chain[0] = byRepository;
    chain[1] = byPriority;
    chain[2] = byDate;
  }
  StableMergeSort(entries, [&chain](const TEntry& a, const TEntry& b) {
    for (Compare compare : chain)
      if (int result = compare(a, b)) return result;
    return 0;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) tasks[i] = entries[i].task;
}

std::vector<TTask*> ListedTasks(const TFamTree& tree, bool showDone, AnsiView pattern, int order) {
  std::vector<TTask*> listed;
  for (TTask* task : tree.tasks)
    if (TaskIsListed(*task, showDone, pattern)) listed.push_back(task);
  SortTasks(listed, order);
  return listed;
}

int CloseFixedAutoTasks(TFamTree& tree, const TTaskCheckList& checks) {
  int closed = 0;
  for (TTask* task : tree.tasks) {
    if (!task->automatic) continue;
    if (!EvaluateCheckByNumber(checks, static_cast<std::int32_t>(task->checkNumber), task->subject)) continue;
    task->progress = 100;
    task->automatic = false;
    ++closed;
  }
  if (closed) tree.SetModified(true);
  return closed;
}

int CloseFixedAutoTasks() { return FamTree ? CloseFixedAutoTasks(*FamTree, TaskCheckList()) : 0; }

AnsiString StripTrailingBreaks(AnsiView markup) {
  AnsiString text(markup);
  while (text.size() >= 5 && text.ends_with("<br>")) text.resize(text.size() - 4);
  return text;
}

std::vector<AnsiString> TaskTextLinesFromMarkup(AnsiView markup) {
  AnsiString text = StripTrailingBreaks(markup);
  std::vector<AnsiString> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == AnsiString::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

int TaskPictureIndex(const TTask& task) { return task.IsDone() ? 125 : 126 + task.priority; }

int TaskProgressBarWidth(int progress) { return static_cast<int>(RoundHalfEven(progress * 0.24)); }

bool TaskShowsProgressBar(const TTask& task) { return !task.IsDone() && task.progress >= 1; }

std::vector<AnsiString> TaskRowLines(const TTask& task, AnsiView dateText) {
  std::vector<AnsiString> lines;
  if (!task.title.empty()) lines.push_back(task.title);
  lines.insert(lines.end(), task.text.begin(), task.text.end());
  if (!dateText.empty()) {
    if (lines.empty())
      lines.emplace_back(dateText);
    else
      lines.front() = AnsiString(dateText) + ": " + lines.front();
  }
  return lines;
}

namespace {

// Appends the text of a link to the person: the first names without "_" marks, a blank where
// both names are there, and the surname.
void AppendPersonLinkText(const TIndividual& person, AnsiString& text) {
  const std::size_t start = text.size();
  for (char c : person.FirstNames())
    if (c != '_') text += c;
  if (text.size() != start && !person.LastName().empty()) text += ' ';
  text += person.LastName();
}

}  // namespace

AnsiString PersonLinkText(const TIndividual& person) {
  AnsiString text;
  AppendPersonLinkText(person, text);
  return text;
}

AnsiString PersonLinkTarget(TIndividual& person) { return "UID" + person.GetFirstGUIDText(); }

AnsiString PersonLinkMarkup(TIndividual& person) {
  AnsiString markup;
  SetPersonLinkMarkup(person, markup);
  return markup;
}

void SetPersonLinkMarkup(TIndividual& person, AnsiString& markup) {
  // A whole-tree check writes a link for most persons of the tree: written in one buffer, the
  // link needs no text of its own for the GUID, the names or the pieces between.
  if (person.GetGUIDCount() == 0) person.NewGUID();
  const TGUIDBlock guid = person.GetGUID(0);
  markup.clear();
  markup.reserve(12 + 2 * guid.size() + 2 + person.FirstNames().size() + 1 + person.LastName().size() + 4);
  markup += "<A HREF=\"UID";
  AppendBytesHex(guid.data(), static_cast<int>(guid.size()), markup);
  markup += "\">";
  AppendPersonLinkText(person, markup);
  markup += "</A>";
}

TIndividual* FindLinkedPerson(const TFamTree& tree, AnsiView target) {
  if (!target.starts_with("UID")) return nullptr;
  TGUIDBlock block{};
  HexToBytes(target.substr(3), block.data(), static_cast<int>(block.size()));
  return tree.individuals.FindByUID(block);
}
