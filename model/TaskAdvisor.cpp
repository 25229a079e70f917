#include "model/TaskAdvisor.h"

#include "model/CheckPrefetch.h"
#include "model/Language.h"
#include "model/ResearchTasks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int TitleInvalid = 8420;
constexpr int TitleImprobable = 8421;

std::function<void()>& NewAutoTaskCallback() {
  static std::function<void()> callback;
  return callback;
}

// True when the date has a GEDCOM text (what FormatGedcomDate writes is not empty).
bool HasDateText(const TDate& date) {
  if (date.qualifier != DateExact || date.interpreted || !date.phrase.empty()) return true;
  if (date.day != 0 || date.year != 0) return true;
  return date.month != 0 && !GedcomMonthCode(date.month, date.calendar).empty();
}

void OwnEventDates(const TEvents& events, int kind, std::vector<const TDate*>& dates) {
  for (const TEvent* event : events)
    if (event->kind == kind) dates.push_back(&event->date);
}

// The automatic tasks by check number and record. A whole-tree run makes it once from the
// task list, so that looking a task up does not scan the list for every record. It holds the
// tasks from before the run only: the run asks about each pair of check and record once (a
// record is checked once, its checks stop at the first that fails), so a task the run made is
// never asked for again, and a run over a tree without automatic tasks (the first check of a
// file just read) looks nothing up. A table with open addressing: a node per entry would cost
// an allocation each and a cache miss per step of a chain.
class TAutoTaskIndex {
 public:
  explicit TAutoTaskIndex(const TFamTree& tree) {
    std::size_t automatic = 0;
    for (const TTask* task : tree.tasks) automatic += task->automatic ? 1 : 0;
    slots_.resize(std::bit_ceil(std::max<std::size_t>(16, automatic + automatic / 2)));
    for (TTask* task : tree.tasks)
      if (task->automatic) Add(task);
  }
  TTask* Find(std::int32_t number, const TRecordWithGUID* record) const {
    if (count_ == 0) return nullptr;
    const std::uint32_t key = static_cast<std::uint32_t>(number);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Hash(key, record) & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (!slot.task) return nullptr;
      if (slot.number == key && slot.record == record) return slot.task;
    }
  }
  // A pair already held keeps its first task, as the first of the list is the one found.
  void Add(TTask* task) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    if (Place(slots_, {task->subject, task->checkNumber, task})) ++count_;
  }

 private:
  struct Slot {
    const TRecordWithGUID* record = nullptr;
    std::uint32_t number = 0;
    TTask* task = nullptr;  // null: the slot is free
  };
  static std::size_t Hash(std::uint32_t number, const TRecordWithGUID* record) {
    std::uint64_t hash = reinterpret_cast<std::uintptr_t>(record) ^ (std::uint64_t{number} << 48);
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash);
  }
  static bool Place(std::vector<Slot>& slots, const Slot& entry) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = Hash(entry.number, entry.record) & mask;; at = (at + 1) & mask) {
      Slot& slot = slots[at];
      if (!slot.task) {
        slot = entry;
        return true;
      }
      if (slot.number == entry.number && slot.record == entry.record) return false;
    }
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.task) Place(slots_, slot);
  }

  std::vector<Slot> slots_;  // a power of two long, at most three quarters used
  std::size_t count_ = 0;
};

// The persons a task text links to, by the placeholders of their links.
enum TLinkSlot { LinkIndi, LinkMother, LinkFather, LinkWife, LinkHusband, LinkSlots };
constexpr AnsiView LinkNames[LinkSlots] = {"INDI", "MOTHER", "FATHER", "WIFE", "HUSBAND"};

// The words of a failed check: its title, its sentence with placeholders, its severity, and
// which links the sentence holds (a placeholder the sentence does not hold is never filled
// in, so its link is not made).
struct TCheckWording {
  AnsiString title, sentence;
  bool severe = false;
  std::array<bool, LinkSlots> links{};

  TCheckWording() = default;
  TCheckWording(const TTaskCheckList& checks, std::int32_t number) {
    TTaskCheck check;
    FindTaskCheck(checks, number, check);
    severe = check.Severe;
    title = LangText(severe ? TitleInvalid : TitleImprobable);
    sentence = "%INDI%: " + DescribeTaskCheck(check, false);
    for (int slot = 0; slot < LinkSlots; ++slot)
      links[slot] = sentence.find("%" + AnsiString(LinkNames[slot]) + "%") != AnsiString::npos;
  }
};

// The text of a failed check of the record: the sentence with its persons' links. The
// placeholder values are kept from call to call, so that a whole-tree run writes the links of
// most persons of the tree in the same few buffers.
void WriteFailureText(const TCheckWording& wording, TRecordWithGUID* record, AnsiString& text) {
  thread_local std::vector<TPlaceholderValue> values;
  auto set = [&wording](std::size_t at, TIndividual* person, TLinkSlot slot) {
    TPlaceholderValue& value = values[at];
    value.name = LinkNames[slot];
    value.present = person != nullptr;
    if (person && wording.links[slot])
      SetPersonLinkMarkup(*person, value.value);
    else
      value.value.clear();
  };
  if (auto* person = dynamic_cast<TIndividual*>(record)) {
    values.resize(3);
    set(0, person, LinkIndi);
    set(1, person->GetMother(), LinkMother);
    set(2, person->GetFather(), LinkFather);
  } else if (auto* family = dynamic_cast<TFamily*>(record)) {
    values.resize(2);
    set(0, family->wife, LinkWife);
    set(1, family->husband, LinkHusband);
  } else {
    values.clear();
  }
  FillPlaceholders(wording.sentence, values, text);
}

// A whole-tree run in progress: its index, whether it made tasks (the task list hears once at
// its end) and the words of the checks that failed in it.
struct TWholeTreeRun {
  TAutoTaskIndex index;
  int created = 0;
  std::vector<std::pair<std::int32_t, std::unique_ptr<TCheckWording>>> wordings;  // a dozen checks

  const TCheckWording* Wording(std::int32_t number) const {
    for (const auto& [held, wording] : wordings)
      if (held == number) return wording.get();
    return nullptr;
  }
  const TCheckWording* KeepWording(std::int32_t number, TCheckWording wording) {
    wordings.emplace_back(number, std::make_unique<TCheckWording>(std::move(wording)));
    return wordings.back().second.get();
  }
};
TWholeTreeRun* currentRun = nullptr;

TTask* LookUpAutoTask(TFamTree& tree, std::int32_t number, const TRecordWithGUID* record) {
  if (currentRun) return currentRun->index.Find(number, record);
  return FindAutoTask(tree, number, record);
}

}  // namespace

bool FindTaskCheck(const TTaskCheckList& checks, std::int32_t number, TTaskCheck& check) {
  const TTaskCheck* found = checks.FindByID(number);
  if (!found) return false;
  check = *found;
  return true;
}

const TDate* EarliestEventDate(TIndividual* person) {
  if (!person) return nullptr;
  const TDate* candidate = nullptr;
  auto consider = [&candidate](const TEvents& events) {
    for (const TEvent* event : events) {
      const TDate& date = event->date;
      if (!candidate || !HasDateText(*candidate) || CompareDates(*candidate, date) > 0) candidate = &date;
    }
  };
  consider(person->events);
  for (const TFamily* family : person->Families()) consider(family->events);
  return candidate;
}

void CollectCheckDates(TIndividual* person, int code, std::vector<const TDate*>& dates) {
  if (!person) return;
  switch (code) {
    case CheckDateBirth: OwnEventDates(person->events, EventBirth, dates); break;
    case CheckDateDeath: OwnEventDates(person->events, EventDeath, dates); break;
    case CheckDateEarliest:
      if (const TDate* earliest = EarliestEventDate(person)) dates.push_back(earliest);
      break;
    case CheckDateMotherBirth:
    case CheckDateMotherDeath:
    case CheckDateFatherBirth:
    case CheckDateFatherDeath: {
      bool mother = code == CheckDateMotherBirth || code == CheckDateMotherDeath;
      int kind = code == CheckDateMotherBirth || code == CheckDateFatherBirth ? EventBirth : EventDeath;
      for (const TFamily* family : person->parentFamilies) {
        const TIndividual* parent = mother ? family->wife : family->husband;
        if (parent) OwnEventDates(parent->events, kind, dates);
      }
      break;
    }
    case CheckDateWedding:
      for (const TFamily* family : person->Families()) OwnEventDates(family->events, EventMarriage, dates);
      break;
    default: break;
  }
}

TDate* ShiftDate(std::int64_t years, std::int64_t months, std::int64_t days, TDate* date) {
  // Months count 30 days; days and months are carried by division so that any span, also
  // one read from a settings file, takes the same short time.
  if (!date || date->year == 0) return date;
  std::int64_t year = std::int64_t{date->year} + years;
  if (year < 1) return date;
  std::int64_t month = date->month;
  if (month == 0) month = months > 0 ? 12 : months < 0 ? 1 : 0;
  month += months;
  std::int64_t day = date->day;
  if (day == 0) day = days > 0 ? 30 : days < 0 ? 1 : 0;
  day += days;
  if (day < 1) {
    std::int64_t steps = (1 - day + 29) / 30;
    month -= steps;
    day += 30 * steps;
  } else if (day > 31) {
    std::int64_t steps = (day - 31 + 29) / 30;
    month += steps;
    day -= 30 * steps;
  }
  if (month < 1) {
    std::int64_t steps = (1 - month + 11) / 12;
    year -= steps;
    month += 12 * steps;
  } else if (month > 12) {
    std::int64_t steps = (month - 12 + 11) / 12;
    year += steps;
    month -= 12 * steps;
  }
  if (year < 1 || year > 65535) return date;
  date->year = static_cast<std::uint16_t>(year);
  date->month = static_cast<std::uint16_t>(month);
  date->day = static_cast<std::uint16_t>(day);
  return date;
}

namespace {

// The comparison of a check on the dates of its two kinds; `datesOf(code, slot)` answers the
// dates of a kind (slot 0 for the first kind, 1 for the second).
template <class DatesOf>
bool DatesPass(const TTaskCheck& check, DatesOf&& datesOf) {
  const std::vector<const TDate*>& first = datesOf(check.Date1, 0);
  if (first.empty()) return true;
  const std::vector<const TDate*>& second = datesOf(check.Date2, 1);
  bool shifted = check.AddY != 0 || check.AddM != 0 || check.AddD != 0;
  for (const TDate* b : second) {
    // The shifted copy compares as the date's GEDCOM text read into an exact date would.
    TDate copy;
    const TDate* compared = b;
    if (shifted) {
      copy = *b;
      copy.noModify = true;
      copy.qualifier = DateExact;
      ShiftDate(check.AddY, check.AddM, check.AddD, &copy);
      compared = &copy;
    }
    for (const TDate* a : first)
      if (!DateCanPrecede(*a, *compared)) return false;
  }
  return true;
}

// The dates of one person by kind, each kind collected at its first use while the checks of
// that person run: a dozen checks ask for the same few kinds, and each collection walks the
// events of the person, its families or its parents. The lists are kept from person to person,
// so that the run allocates nothing for them.
class TPersonDates {
 public:
  explicit TPersonDates(TIndividual* person) : person_(person) {
    for (bool& done : collected_) done = false;
  }
  const std::vector<const TDate*>& Of(int code) {
    if (code < 0 || code >= Kinds) {
      Lists()[Kinds].clear();
      CollectCheckDates(person_, code, Lists()[Kinds]);
      return Lists()[Kinds];
    }
    std::vector<const TDate*>& dates = Lists()[static_cast<std::size_t>(code)];
    if (!collected_[code]) {
      dates.clear();
      CollectCheckDates(person_, code, dates);
      collected_[code] = true;
    }
    return dates;
  }

 private:
  static constexpr int Kinds = CheckDateWedding + 1;
  static std::array<std::vector<const TDate*>, Kinds + 1>& Lists() {
    thread_local std::array<std::vector<const TDate*>, Kinds + 1> lists;
    return lists;
  }
  TIndividual* person_;
  bool collected_[Kinds];
};

}  // namespace

bool EvaluateCheck(const TTaskCheck& check, TRecordWithGUID* record) {
  auto* person = dynamic_cast<TIndividual*>(record);
  if (!person) return true;
  // Kept from call to call: a whole-tree run evaluates a dozen checks for every person, and
  // an allocation for each would cost more than the comparisons.
  thread_local std::vector<const TDate*> lists[2];
  return DatesPass(check, [person](int code, int slot) -> const std::vector<const TDate*>& {
    std::vector<const TDate*>& dates = lists[slot];
    dates.clear();
    CollectCheckDates(person, code, dates);
    return dates;
  });
}

bool EvaluateCheckByNumber(const TTaskCheckList& checks, std::int32_t number, TRecordWithGUID* record) {
  const TTaskCheck* check = checks.FindByID(number);
  return !check || EvaluateCheck(*check, record);
}

TTask* FindAutoTask(TFamTree& tree, std::int32_t number, const TRecordWithGUID* record) {
  for (TTask* task : tree.tasks)
    if (task->automatic && task->checkNumber == static_cast<std::uint32_t>(number) && task->subject == record)
      return task;
  return nullptr;
}

namespace {

// CreateAutoTask with texts the task takes over.
TTask* MakeAutoTask(TFamTree& tree, AnsiString title, AnsiString text, std::int32_t priority, TRecordWithGUID* record,
                    std::int32_t number) {
  if (TTask* existing = LookUpAutoTask(tree, number, record)) return existing;
  TCurrentTreeScope scope(&tree);
  std::unique_ptr<TTask> made = NewTask();
  made->title = std::move(title);
  made->text.push_back(std::move(text));
  made->automatic = true;
  made->priority = priority;
  made->progress = 0;
  made->date = 0;
  made->expenses = 0;
  made->checkNumber = static_cast<std::uint32_t>(number);
  made->subject = record;
  TTask* task = tree.AddTask(std::move(made));
  if (currentRun) {
    ++currentRun->created;
  } else if (NewAutoTaskCallback()) {
    NewAutoTaskCallback()();
  }
  return task;
}

}  // namespace

TTask* CreateAutoTask(TFamTree& tree, AnsiView title, AnsiView text, std::int32_t priority, TRecordWithGUID* record,
                      std::int32_t number) {
  return MakeAutoTask(tree, AnsiString(title), AnsiString(text), priority, record, number);
}

void DescribeCheckFailure(const TTaskCheckList& checks, AnsiString& title, AnsiString& text, bool& severe,
                          TRecordWithGUID* record, std::int32_t number) {
  // A whole-tree run words each check once; the sentence differs by the persons only.
  const TCheckWording* wording = currentRun ? currentRun->Wording(number) : nullptr;
  TCheckWording made;
  if (!wording) {
    made = TCheckWording(checks, number);
    wording = currentRun ? currentRun->KeepWording(number, std::move(made)) : &made;
  }
  severe = wording->severe;
  title = wording->title;
  WriteFailureText(*wording, record, text);
}

namespace {

// The first check of a person that fails, FirstPersonCheck to LastPersonCheck; -1 when every
// check passes (a number the list lacks passes). It reads the tree and changes nothing, so
// that the whole-tree run may ask it on threads of their own.
std::int32_t FirstFailedPersonCheck(const TTaskCheckList& checks, TIndividual* person) {
  TPersonDates dates(person);
  for (std::int32_t number = FirstPersonCheck; number <= LastPersonCheck; ++number) {
    const TTaskCheck* check = checks.FindByID(number);
    if (check && !DatesPass(*check, [&dates](int code, int) -> const std::vector<const TDate*>& { return dates.Of(code); }))
      return number;
  }
  return -1;
}

// The task of a check that failed on the record: its automatic task, made when missing; with
// onlyNew, null for an existing one.
TTask* TaskOfFailure(TFamTree& tree, const TTaskCheckList& checks, TRecordWithGUID* record, std::int32_t number,
                     bool onlyNew) {
  // An existing task keeps its text, so the failure is described only for a new one.
  if (TTask* existing = LookUpAutoTask(tree, number, record)) return onlyNew ? nullptr : existing;
  AnsiString title;
  AnsiString text;
  bool severe = false;
  DescribeCheckFailure(checks, title, text, severe, record, number);
  return MakeAutoTask(tree, std::move(title), std::move(text), severe ? 2 : 1, record, number);
}

// Threads of their own for evaluating checks on a long list, beside the thread that asks:
// none on a machine of one processor, at most three.
int CheckThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : static_cast<int>(std::min(3U, processors - 1));
}

// The first failed check of every person of a whole-tree run (FirstFailedPersonCheck),
// evaluated ahead of the run on threads of their own, in chunks that the threads take in
// turn: the run makes the tasks of the persons behind them. The evaluation only reads the
// persons, their events, families and parents, which the run does not change (it gives
// persons GUIDs and adds tasks). The run takes the chunks in order; one that no thread has
// taken yet it evaluates itself.
class TPersonCheckAhead {
 public:
  TPersonCheckAhead(const TIndividuals& persons, const TTaskCheckList& checks, int threads)
      : persons_(persons),
        checks_(checks),
        chunks_((persons.Count() + ChunkSize - 1) / ChunkSize),
        results_(static_cast<std::size_t>(persons.Count())),
        states_(std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(chunks_))) {
    for (int chunk = 0; chunk < chunks_; ++chunk) states_[chunk].store(Open, std::memory_order_relaxed);
    try {
      for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    } catch (...) {
      Stop();  // the threads started so far end; the run evaluates the rest itself
    }
  }
  ~TPersonCheckAhead() { Stop(); }
  TPersonCheckAhead(const TPersonCheckAhead&) = delete;
  TPersonCheckAhead& operator=(const TPersonCheckAhead&) = delete;

  // The first failed check of the person at `at`, once its chunk is evaluated.
  std::int32_t FirstFailed(int at) {
    const int chunk = at / ChunkSize;
    for (;;) {
      const int state = states_[chunk].load(std::memory_order_acquire);
      if (state == Done) break;
      if (state == Failed) std::rethrow_exception(error_);
      // Chunks are taken in order: the chunk is taken, or the next to take is this one.
      if (next_.load(std::memory_order_relaxed) <= chunk) {
        const int taken = next_.fetch_add(1, std::memory_order_relaxed);
        if (taken < chunks_) Evaluate(taken);
        continue;
      }
      states_[chunk].wait(state, std::memory_order_acquire);
    }
    return results_[static_cast<std::size_t>(at)];
  }

 private:
  static constexpr int ChunkSize = 2048;
  enum : int { Open, Done, Failed };

  void Work() {
    while (!stop_.load(std::memory_order_relaxed)) {
      const int taken = next_.fetch_add(1, std::memory_order_relaxed);
      if (taken >= chunks_) return;
      Evaluate(taken);
    }
  }
  void Evaluate(int chunk) {
    const int first = chunk * ChunkSize;
    const int end = std::min(first + ChunkSize, persons_.Count());
    try {
      const TCheckPrefetch prefetch([this, end](int at) { return at < end ? persons_.GetItem(at) : nullptr; });
      for (int at = first; at < end; ++at) {
        prefetch.Ahead(at);
        results_[static_cast<std::size_t>(at)] =
            static_cast<std::int16_t>(FirstFailedPersonCheck(checks_, persons_.GetItem(at)));
      }
      states_[chunk].store(Done, std::memory_order_release);
    } catch (...) {
      {
        std::lock_guard<std::mutex> lock(errorMutex_);
        if (!error_) error_ = std::current_exception();
      }
      states_[chunk].store(Failed, std::memory_order_release);
    }
    states_[chunk].notify_all();
  }
  void Stop() {
    stop_.store(true, std::memory_order_relaxed);
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  const TIndividuals& persons_;
  const TTaskCheckList& checks_;
  const int chunks_;
  std::vector<std::int16_t> results_;  // check numbers; -1 where every check passes
  std::unique_ptr<std::atomic<int>[]> states_;
  std::atomic<int> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex errorMutex_;
  std::exception_ptr error_;
  std::vector<std::thread> threads_;
};

// Below this many persons a whole-tree run evaluates its checks on its own thread.
constexpr int PersonsForCheckThreads = 16384;

}  // namespace

std::vector<std::uint8_t> AutoTasksWhoseCheckPasses(const TTasks& tasks, const TTaskCheckList& checks) {
  const int count = tasks.Count();
  std::vector<std::uint8_t> passes(static_cast<std::size_t>(count), 0);
  // Each part of the list in turn; the memory of its persons is asked for ahead.
  auto evaluate = [&tasks, &checks, &passes](int first, int end) {
    TTaskCheckPrefetch prefetch(tasks);
    for (int at = first; at < end; ++at) {
      prefetch.Ahead(at);
      const TTask* task = tasks.GetItem(at);
      if (task->automatic &&
          EvaluateCheckByNumber(checks, static_cast<std::int32_t>(task->checkNumber), task->subject))
        passes[static_cast<std::size_t>(at)] = 1;
    }
  };
  const int threads = count >= PersonsForCheckThreads ? CheckThreads() : 0;
  if (threads == 0) {
    evaluate(0, count);
    return passes;
  }
  // A part for each other thread and one for this one; an evaluation that fails fails here.
  const int parts = threads + 1;
  std::vector<std::thread> running;
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(parts));
  auto part = [&](int index) {
    try {
      evaluate(static_cast<int>(static_cast<long long>(count) * index / parts),
               static_cast<int>(static_cast<long long>(count) * (index + 1) / parts));
    } catch (...) {
      errors[static_cast<std::size_t>(index)] = std::current_exception();
    }
  };
  int started = 0;
  try {
    for (; started < threads; ++started) running.emplace_back(part, started + 1);
  } catch (...) {
    // A thread that cannot start leaves its part to this one.
  }
  part(0);
  for (std::thread& thread : running) thread.join();
  for (int index = started + 1; index < parts; ++index) part(index);
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return passes;
}

TTask* CheckRecord(TFamTree& tree, const TTaskCheckList& checks, TRecordWithGUID* record, bool onlyNew) {
  if (!record) return nullptr;
  TCurrentTreeScope scope(&tree);
  if (auto* person = dynamic_cast<TIndividual*>(record)) {
    const std::int32_t number = FirstFailedPersonCheck(checks, person);
    return number < 0 ? nullptr : TaskOfFailure(tree, checks, record, number, onlyNew);
  }
  if (dynamic_cast<TFamily*>(record) && !EvaluateCheckByNumber(checks, 0, record))
    return TaskOfFailure(tree, checks, record, 0, onlyNew);
  return nullptr;
}

bool CheckWholeTree(TFamTree* tree, const TTaskCheckList& checks, const TProgressCallback& progress) {
  if (!tree) return false;
  TCurrentTreeScope scope(tree);
  const int tasksBefore = tree->tasks.Count();
  TWholeTreeRun run{TAutoTaskIndex(*tree), 0, {}};
  TWholeTreeRun* outer = currentRun;
  currentRun = &run;
  bool failed = false;
  try {
    const TIndividuals& individuals = tree->individuals;
    const TCheckPrefetch prefetch(
        [&individuals](int at) { return at < individuals.Count() ? individuals.GetItem(at) : nullptr; });
    // A long list is evaluated ahead on other threads while this one makes the tasks. The
    // persons stay as they are while the run goes on: the progress lets paint and timers run,
    // but no click or key.
    std::optional<TPersonCheckAhead> ahead;
    const TLinkPrefetch links(individuals);
    if (const int threads = CheckThreads(); threads > 0 && individuals.Count() >= PersonsForCheckThreads)
      ahead.emplace(individuals, checks, threads);
    // A family has the one check 0; where the list has none, no family can fail.
    const bool checkFamilies = checks.FindByID(0) != nullptr;
    const long long persons = individuals.Count();
    TProgressStretch steps(progress, 0, 100, persons + (checkFamilies ? tree->families.Count() : 0));
    for (int at = 0; at < individuals.Count(); ++at) {
      steps.Step(at);
      TIndividual* person = individuals.GetItem(at);
      std::int32_t number = -1;
      if (ahead) {
        links.Ahead(at);
        number = ahead->FirstFailed(at);
      } else {
        prefetch.Ahead(at);
        number = FirstFailedPersonCheck(checks, person);
      }
      if (number >= 0 && TaskOfFailure(*tree, checks, person, number, false)) failed = true;
    }
    ahead.reset();
    if (checkFamilies) {
      for (int at = 0; at < tree->families.Count(); ++at) {
        steps.Step(persons + at);
        if (CheckRecord(*tree, checks, tree->families.GetItem(at), false)) failed = true;
      }
    }
    steps.Finish();
  } catch (...) {
    currentRun = outer;
    throw;
  }
  currentRun = outer;
  // Automatic tasks whose record is gone are done. The tasks the run made come after those
  // from before it, and each has its record.
  bool closed = false;
  for (int i = 0; i < tasksBefore; ++i) {
    TTask* task = tree->tasks.GetItem(i);
    if (task->automatic && task->progress < 100 && !task->subject) {
      task->progress = 100;
      closed = true;
    }
  }
  if (closed) tree->SetModified(true);
  if (run.created > 0 && !currentRun && NewAutoTaskCallback()) NewAutoTaskCallback()();
  return failed;
}

bool EvaluateCheckByNumber(std::int32_t number, TRecordWithGUID* record) {
  return EvaluateCheckByNumber(TaskCheckList(), number, record);
}

TTask* CheckRecord(TRecordWithGUID* record, bool onlyNew) {
  return FamTree ? CheckRecord(*FamTree, TaskCheckList(), record, onlyNew) : nullptr;
}

bool CheckWholeTree(const TProgressCallback& progress) { return CheckWholeTree(FamTree, TaskCheckList(), progress); }

void SetNewAutoTaskCallback(std::function<void()> callback) { NewAutoTaskCallback() = std::move(callback); }
