#include "model/ResearchTasks.h"

#include "model/MergeSort.h"
#include "model/Numbers.h"
#include "model/TaskAdvisor.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

namespace {

// The joined text lines in `joined` (its storage is used again), as JoinedTaskText makes them.
void JoinTaskText(const TTask& task, AnsiString& joined) {
  joined.clear();
  for (const AnsiString& line : task.text) {
    joined += line;
    joined += "\r\n";
  }
}

// TaskMatchesSearch with the joined text in a buffer kept from task to task: a list of many
// thousand tasks is matched without a text of its own for each. "*" matches every text, so
// the text is not joined for it.
bool TaskMatchesSearchIn(const TTask& task, AnsiView pattern, AnsiString& joined) {
  if (pattern.empty() || pattern == "*") return true;
  JoinTaskText(task, joined);
  return MatchesWildcard(joined, pattern);
}

}  // namespace

bool TaskMatchesSearch(const TTask& task, AnsiView pattern) {
  AnsiString joined;
  return TaskMatchesSearchIn(task, pattern, joined);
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

namespace {

// What the comparisons of the task list read of a task: done, priority, date and the rank of
// its repository's name.
struct TTaskSortEntry {
  TTask* task;
  double date;
  std::int32_t priority;
  std::int32_t repository;  // the rank of its name; -1 without a repository
  bool done;
};

// The comparisons of an order as one key: the three comparisons in the order's sequence,
// each turned into a number that is the same for entries it counts equal and grows with it.
struct TTaskSortKey {
  std::uint64_t parts[3];
  bool operator==(const TTaskSortKey&) const = default;
  auto operator<=>(const TTaskSortKey&) const = default;
};

struct TTaskSortKeyHash {
  std::size_t operator()(const TTaskSortKey& key) const {
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
    for (std::uint64_t part : key.parts) {
      hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
      hash *= 0xff51afd7ed558ccdULL;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 33));
  }
};

TTaskSortKey TaskSortKey(const TTaskSortEntry& entry, int order) {
  // Open tasks by priority, the higher first; done tasks after them, all equal.
  const std::uint64_t priority =
      entry.done ? ~std::uint64_t{0} : static_cast<std::uint64_t>(std::int64_t{0x7fffffff} - entry.priority);
  // Dated tasks by date (a double's bits, ordered as its value); undated ones after them.
  std::uint64_t date = ~std::uint64_t{0};
  if (entry.date != 0) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(entry.date);
    date = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
  }
  // Tasks with a repository by its rank; those without after them.
  const std::uint64_t repository =
      entry.repository < 0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(entry.repository);
  if (order == TaskOrderDate) return {{date, priority, repository}};
  if (order == TaskOrderRepository) return {{repository, priority, date}};
  return {{priority, date, repository}};
}

// Sorts the entries by the order when the tasks fall into few classes of entries that compare
// equal (a list of many thousand tasks mostly holds a few priorities and no dates): each class
// is a key, the few keys are sorted, and the entries are dealt into their classes' places in
// list order, in time linear in the list. The comparisons are then a strict weak order, so
// this is the order a stable sort gives. False when it leaves the sort to the comparisons: a
// date that is no number compares equal to every date, and many classes sort as fast there.
bool SortTasksByClass(std::vector<TTaskSortEntry>& entries, int order) {
  constexpr std::size_t MostClasses = 4096;
  if (entries.size() < 2 * MostClasses) return false;
  std::unordered_map<TTaskSortKey, std::uint32_t, TTaskSortKeyHash> classes;
  std::vector<TTaskSortKey> keys;
  std::vector<std::uint32_t> classOf(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (std::isnan(entries[i].date)) return false;
    const TTaskSortKey key = TaskSortKey(entries[i], order);
    // Neighbours are mostly of one class: the table is asked only where the class changes.
    if (i > 0 && key == keys[classOf[i - 1]]) {
      classOf[i] = classOf[i - 1];
      continue;
    }
    auto [found, added] = classes.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
    if (added) {
      if (keys.size() == MostClasses) return false;
      keys.push_back(key);
    }
    classOf[i] = found->second;
  }
  std::vector<std::uint32_t> sorted(keys.size());
  for (std::uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::sort(sorted.begin(), sorted.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  // The first place of each class, by the counts of the classes before it.
  std::vector<std::size_t> counts(keys.size(), 0);
  for (std::uint32_t found : classOf) ++counts[found];
  std::vector<std::size_t> place(keys.size());
  std::size_t next = 0;
  for (std::uint32_t found : sorted) {
    place[found] = next;
    next += counts[found];
  }
  std::vector<TTaskSortEntry> dealt(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) dealt[place[classOf[i]]++] = entries[i];
  entries = std::move(dealt);
  return true;
}

// The sort entries of tasks as they are added, each repository numbered at its first task.
class TTaskSortList {
 public:
  explicit TTaskSortList(std::size_t count) { entries_.reserve(count); }
  void Add(TTask* task) {
    std::int32_t repository = -1;
    if (task->repository) {
      auto [found, added] = numbers_.try_emplace(task->repository, static_cast<std::int32_t>(repositories_.size()));
      if (added) repositories_.push_back(task->repository);
      repository = found->second;
    }
    entries_.push_back({task, task->date, task->priority, repository, task->IsDone()});
  }
  // The entries with the rank of their repository's name in place of its number.
  std::vector<TTaskSortEntry> Ranked() && {
    std::vector<std::int32_t> order(repositories_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [this](std::int32_t a, std::int32_t b) {
      return repositories_[static_cast<std::size_t>(a)]->name.compare(repositories_[static_cast<std::size_t>(b)]->name) < 0;
    });
    std::vector<std::int32_t> ranks(repositories_.size());
    std::int32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Repositories of one name compare equal: they share a rank.
      if (i > 0 && repositories_[static_cast<std::size_t>(order[i])]->name !=
                       repositories_[static_cast<std::size_t>(order[i - 1])]->name)
        rank = static_cast<std::int32_t>(i);
      ranks[static_cast<std::size_t>(order[i])] = rank;
    }
    for (TTaskSortEntry& entry : entries_)
      if (entry.repository >= 0) entry.repository = ranks[static_cast<std::size_t>(entry.repository)];
    return std::move(entries_);
  }

 private:
  std::vector<TTaskSortEntry> entries_;
  std::unordered_map<const TRepository*, std::int32_t> numbers_;
  std::vector<const TRepository*> repositories_;
};

// Sorts the entries by the order.
void SortTaskEntries(std::vector<TTaskSortEntry>& entries, int order);

}  // namespace

void SortTasks(std::vector<TTask*>& tasks, int order) {
  TTaskSortList list(tasks.size());
  for (TTask* task : tasks) list.Add(task);
  std::vector<TTaskSortEntry> entries = std::move(list).Ranked();
  SortTaskEntries(entries, order);
  for (std::size_t i = 0; i < entries.size(); ++i) tasks[i] = entries[i].task;
}

namespace {

void SortTaskEntries(std::vector<TTaskSortEntry>& entries, int order) {
  // The three comparisons on small entries that hold what they read, so that a sort of many
  // thousand tasks does not reach into every task at each of its comparisons. The same merge
  // sort on the same comparisons gives the same order.
  using TEntry = TTaskSortEntry;
  if (SortTasksByClass(entries, order)) return;
  // Each order's chain of comparisons as one function that the sort calls directly.
  const auto byPriority = [](const TEntry& a, const TEntry& b) {
    if (a.done || b.done) return static_cast<int>(a.done) - static_cast<int>(b.done);
    return b.priority - a.priority;
  };
  const auto byDate = [](const TEntry& a, const TEntry& b) {
    const bool aDated = a.date != 0;
    const bool bDated = b.date != 0;
    if (!aDated || !bDated) return static_cast<int>(bDated) - static_cast<int>(aDated);
    return CompareNumbers(a.date, b.date);
  };
  const auto byRepository = [](const TEntry& a, const TEntry& b) {
    if (a.repository < 0 || b.repository < 0)
      return static_cast<int>(b.repository >= 0) - static_cast<int>(a.repository >= 0);
    return a.repository < b.repository ? -1 : a.repository > b.repository ? 1 : 0;
  };
  const auto chain = [](auto first, auto second, auto third) {
    return [=](const TEntry& a, const TEntry& b) {
      if (int result = first(a, b)) return result;
      if (int result = second(a, b)) return result;
      return third(a, b);
    };
  };
  if (order == TaskOrderDate)
    StableMergeSort(entries, chain(byDate, byPriority, byRepository));
  else if (order == TaskOrderRepository)
    StableMergeSort(entries, chain(byRepository, byPriority, byDate));
  else
    StableMergeSort(entries, chain(byPriority, byDate, byRepository));
}

}  // namespace

std::vector<TTask*> ListedTasks(const TFamTree& tree, bool showDone, AnsiView pattern, int order) {
  // The listed tasks go into the sort's entries as they are found: one walk over the tasks.
  TTaskSortList list(static_cast<std::size_t>(tree.tasks.Count()));
  AnsiString joined;
  for (TTask* task : tree.tasks)
    if ((!task->IsDone() || showDone) && TaskMatchesSearchIn(*task, pattern, joined)) list.Add(task);
  std::vector<TTaskSortEntry> entries = std::move(list).Ranked();
  SortTaskEntries(entries, order);
  std::vector<TTask*> listed(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) listed[i] = entries[i].task;
  return listed;
}

int CloseFixedAutoTasks(TFamTree& tree, const TTaskCheckList& checks) {
  int closed = 0;
  const std::vector<std::uint8_t> passes = AutoTasksWhoseCheckPasses(tree.tasks, checks);
  for (int at = 0; at < tree.tasks.Count(); ++at) {
    if (!passes[static_cast<std::size_t>(at)]) continue;
    TTask* task = tree.tasks.GetItem(at);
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
