#include "model/ResearchTasks.h"

#include "model/MergeSort.h"
#include "model/Numbers.h"
#include "model/TaskAdvisor.h"
#include "model/TextRoutines.h"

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
  using Compare = int (*)(const TTask*, const TTask*);
  Compare chain[3] = {CompareTaskPriority, CompareTaskDate, CompareTaskRepository};
  if (order == TaskOrderDate) {
    chain[0] = CompareTaskDate;
    chain[1] = CompareTaskPriority;
  } else if (order == TaskOrderRepository) {
    chain[0] = CompareTaskRepository;
    chain[1] = CompareTaskPriority;
    chain[2] = CompareTaskDate;
  }
  StableMergeSort(tasks, [&chain](const TTask* a, const TTask* b) {
    for (Compare compare : chain)
      if (int result = compare(a, b)) return result;
    return 0;
  });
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

AnsiString PersonLinkText(const TIndividual& person) {
  AnsiString first = StripUnderlineMarks(person.FirstNames());
  if (first.empty()) return person.LastName();
  if (person.LastName().empty()) return first;
  return first + " " + person.LastName();
}

AnsiString PersonLinkTarget(TIndividual& person) { return "UID" + person.GetFirstGUIDText(); }

AnsiString PersonLinkMarkup(TIndividual& person) {
  return "<A HREF=\"" + PersonLinkTarget(person) + "\">" + PersonLinkText(person) + "</A>";
}

TIndividual* FindLinkedPerson(const TFamTree& tree, AnsiView target) {
  if (!target.starts_with("UID")) return nullptr;
  TGUIDBlock block{};
  HexToBytes(target.substr(3), block.data(), static_cast<int>(block.size()));
  return tree.individuals.FindByUID(block);
}
