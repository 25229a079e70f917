#pragma once
// The memory a person's task checks read, asked for ahead of the checks.
#include "model/GEDCOMclasses.h"

#include <array>
#include <cstddef>
#include <utility>

// The checks of a person follow pointers from the person to its events, to its families and
// their events, and to its parents and their events: on a large tree these lie all over the
// heap, and a run over many persons waits on memory for most of its time. The run therefore
// asks for the memory of the persons ahead of the one it checks, in stages: each stage reads
// only pointers that the stage before asked for a few persons earlier, so that it finds them in
// the cache and its own requests overlap with the checks of the persons in between.
// `PersonAt(at)` answers the person checked at position `at` of the run (null for none or past
// the end); it is asked for positions 2 to 12 ahead of the one checked.
template <class PersonAt>
class TCheckPrefetch {
 public:
  explicit TCheckPrefetch(PersonAt personAt) : personAt_(std::move(personAt)) {}

  // Asks for the memory of the persons ahead of the person `at` that each stage needs: two
  // persons apart, a stage finds what the stage before asked for (the checks of a person take
  // far longer than a load from memory) while the lines it asks for stay in the cache.
  void Ahead(int at) const {
    if (const TIndividual* person = personAt_(at + 12)) {
      Fetch(&person->events);
      Fetch(&person->parentFamilies);
      Fetch(&person->Families());
    }
    if (const TIndividual* person = personAt_(at + 10)) PersonLists(person);
    if (const TIndividual* person = personAt_(at + 8)) ListItems(person);
    if (const TIndividual* person = personAt_(at + 6)) FamilyMembers(person);
    if (const TIndividual* person = personAt_(at + 4)) ParentLists(person);
    if (const TIndividual* person = personAt_(at + 2)) ParentEvents(person);
  }

  static void Fetch(const void* address) {
    if (!address) return;
#if defined(__GNUC__)
    __builtin_prefetch(address);
    // The compiler counts a prefetch as no effect and would drop a loop of them as useless.
    asm volatile("" : : "r"(address));
#endif
  }

 private:
  // An event's kind and its date, which may reach into the next line.
  static void FetchEvent(const TEvent* event) {
    Fetch(&event->kind);
    Fetch(reinterpret_cast<const char*>(&event->date) + sizeof(TDate) - 1);
  }
  static void PersonLists(const TIndividual* person) {
    Fetch(person->events.Storage());
    Fetch(person->parentFamilies.begin());
    Fetch(person->Families().begin());
  }
  static void ListItems(const TIndividual* person) {
    for (const TEvent* event : person->events) FetchEvent(event);
    for (const TFamily* family : person->parentFamilies) {
      Fetch(&family->wife);
      Fetch(&family->husband);
    }
    for (const TFamily* family : person->Families()) Fetch(&family->events);
  }
  static void FamilyMembers(const TIndividual* person) {
    for (const TFamily* family : person->parentFamilies) {
      if (family->wife) Fetch(&family->wife->events);
      if (family->husband) Fetch(&family->husband->events);
    }
    for (const TFamily* family : person->Families()) Fetch(family->events.Storage());
  }
  static void ParentLists(const TIndividual* person) {
    for (const TFamily* family : person->parentFamilies) {
      if (family->wife) Fetch(family->wife->events.Storage());
      if (family->husband) Fetch(family->husband->events.Storage());
    }
    for (const TFamily* family : person->Families())
      for (const TEvent* event : family->events) FetchEvent(event);
  }
  static void ParentEvents(const TIndividual* person) {
    for (const TFamily* family : person->parentFamilies)
      for (const TIndividual* parent : {family->wife, family->husband})
        if (parent)
          for (const TEvent* event : parent->events) FetchEvent(event);
  }

  PersonAt personAt_;
};

// The same for a run over tasks, whose persons are their subjects: a task and then its subject
// are asked for ahead of the stages of its person, and the persons of the tasks in reach are
// kept in a ring. `Ahead` is called for every position of the list in turn.
class TTaskCheckPrefetch {
 public:
  explicit TTaskCheckPrefetch(const TTasks& tasks) : tasks_(tasks), persons_(TRingAt{ring_}) {}

  void Ahead(int at) {
    const int count = tasks_.Count();
    if (at + 16 < count) Persons::Fetch(tasks_.GetItem(at + 16));
    if (at + 14 < count) Persons::Fetch(tasks_.GetItem(at + 14)->subject);
    const TIndividual* person = nullptr;
    if (at + 12 < count) {
      const TTask* task = tasks_.GetItem(at + 12);
      if (task->automatic) person = dynamic_cast<const TIndividual*>(task->subject);
    }
    ring_[static_cast<std::size_t>(at + 12) % Ring] = person;
    persons_.Ahead(at);
  }

 private:
  static constexpr std::size_t Ring = 16;  // more than the 11 positions the stages reach
  using TRing = std::array<const TIndividual*, Ring>;
  struct TRingAt {
    const TRing& ring;
    const TIndividual* operator()(int at) const { return ring[static_cast<std::size_t>(at) % Ring]; }
  };
  using Persons = TCheckPrefetch<TRingAt>;

  const TTasks& tasks_;
  TRing ring_{};
  Persons persons_;
};

// The memory that the links of a failed check's text read, asked for ahead of the persons
// whose tasks a whole-tree run makes: the person's fields and names and those of its parents
// in its first parent family. In stages, as TCheckPrefetch.
class TLinkPrefetch {
 public:
  explicit TLinkPrefetch(const TIndividuals& persons) : persons_(persons) {}

  void Ahead(int at) const {
    if (const TIndividual* person = At(at + 10)) PersonFields(person);
    if (const TIndividual* person = At(at + 8)) {
      PersonTexts(person);
      if (!person->parentFamilies.Empty()) Fetch(person->parentFamilies.begin());
    }
    if (const TFamily* family = FirstParentFamily(At(at + 6))) {
      Fetch(&family->wife);
      Fetch(&family->husband);
    }
    if (const TFamily* family = FirstParentFamily(At(at + 4)))
      for (const TIndividual* parent : {family->wife, family->husband})
        if (parent) PersonFields(parent);
    if (const TFamily* family = FirstParentFamily(At(at + 2)))
      for (const TIndividual* parent : {family->wife, family->husband})
        if (parent) PersonTexts(parent);
  }

 private:
  static void Fetch(const void* address) { TCheckPrefetch<TLinkPrefetch*>::Fetch(address); }
  // The person's own fields that lead to its texts.
  static void PersonFields(const TIndividual* person) {
    Fetch(person);
    Fetch(&person->parentFamilies);
    Fetch(&person->FirstNames());
    Fetch(&person->LastName());
  }
  static void PersonTexts(const TIndividual* person) {
    Fetch(person->FirstNames().data());
    Fetch(person->LastName().data());
  }
  static const TFamily* FirstParentFamily(const TIndividual* person) {
    return person && !person->parentFamilies.Empty() ? person->parentFamilies.GetItem(0) : nullptr;
  }
  const TIndividual* At(int at) const { return at < persons_.Count() ? persons_.GetItem(at) : nullptr; }

  const TIndividuals& persons_;
};
