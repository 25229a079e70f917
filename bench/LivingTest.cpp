// Builds a synthetic tree of 100,000 persons over four generations in memory, a quarter of
// them without birth or christening, and runs the living test on all of them, then the
// birth-year estimates, each beside its target.
#include "BenchTargets.h"

#include "model/GEDCOMclasses.h"
#include "model/Platform.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int target = argc > 1 ? std::atoi(argv[1]) : 100000;
  // Share of persons without birth or christening, in quarters (1 by default).
  const int undatedQuarters = argc > 2 ? std::atoi(argv[2]) : 1;
  // The date is pinned so that the number of living persons does not change with the day of the
  // run.
  FixedClock clock(EncodeDate(2026, 1, 1));
  ScopedClock clockScope(clock);
  TFamTree tree;
  // NewIndividual and NewFamily are given no tree, so this scope has to stand before the first
  // call; the loops below end only because each new person raises the count of tree.individuals.
  TCurrentTreeScope scope(&tree);
  std::mt19937 random(42);

  auto start = std::chrono::steady_clock::now();
  std::vector<TIndividual*> generation;
  auto newPerson = [&](int year, int sex) {
    TIndividual* person = NewIndividual();
    person->sex = static_cast<std::uint8_t>(sex);
    person->SetLastName("Person");
    // The draw is 0 to 3: with 1 undated quarter, 1, 2 and 3 get a date and 0 does not; 0 quarters
    // dates everyone, 4 nobody.
    if (static_cast<int>(random() % 4) >= undatedQuarters) {
      TEvent* birth = person->events.AddNew(random() % 5 ? EventBirth : EventChristening);
      birth->date.year = static_cast<std::uint16_t>(year);
    }
    // Only the generations of 1880 and 1910 can get a death, about half of them, at age 70 and
    // whether or not a birth was recorded.
    if (year < 1930 && random() % 2) person->events.AddNew(EventDeath)->date.year = static_cast<std::uint16_t>(year + 70);
    return person;
  };
  // Four generations: each couple has four children, 30 years apart, so the generations
  // hold R, 2R, 4R and 8R persons.
  int roots = target / 15;
  // For 100,000 persons this makes 6,666 roots; the generations then add up to 99,990, and the
  // loop after them supplies the last 10 without relatives.
  for (int i = 0; i < roots; ++i) generation.push_back(newPerson(1880, i % 2 ? SexFemale : SexMale));
  for (int g = 1; g < 4 && tree.individuals.Count() < target; ++g) {
    std::vector<TIndividual*> next;
    // Neighbours form couples; an odd last person stays single, and an empty generation ends the
    // loop at once.
    for (std::size_t i = 0; i + 1 < generation.size(); i += 2) {
      TFamily* family = NewFamily();
      family->husband = generation[i];
      family->wife = generation[i + 1];
      generation[i]->AddFamily(family);
      generation[i + 1]->AddFamily(family);
      if (random() % 2) family->events.AddNew(EventMarriage)->date.year = static_cast<std::uint16_t>(1880 + 30 * g - 5);
      for (int c = 0; c < 4 && tree.individuals.Count() < target; ++c) {
        TIndividual* child = newPerson(1880 + 30 * g, c % 2 ? SexFemale : SexMale);
        family->children.Add(child);
        child->parentFamilies.Add(family);
        next.push_back(child);
      }
    }
    // Siblings were appended side by side, so without the shuffle the next round would pair
    // brothers and sisters.
    std::shuffle(next.begin(), next.end(), random);
    generation = std::move(next);
  }
  while (tree.individuals.Count() < target) newPerson(1990, SexUnknown);
  std::printf("built %d persons, %d families in %.3f s\n", tree.individuals.Count(), tree.families.Count(),
              Seconds(start));

  start = std::chrono::steady_clock::now();
  int living = 0;
  for (TIndividual* person : tree.individuals) living += person->IsLiving() ? 1 : 0;
  const double livingTime = Seconds(start);
  std::printf("living test over all persons: %d living\n", living);
  TBenchTargets targets;
  targets.AtMost("living test over " + std::to_string(tree.individuals.Count()) + " persons", livingTime, 0.5, "s");

  start = std::chrono::steady_clock::now();
  // The living test may have left estimates behind, so they are reset to 0 first; this pass counts
  // toward the measured time.
  for (TIndividual* person : tree.individuals) person->estimatedBirthYear = 0;
  long long sum = 0;
  for (TIndividual* person : tree.individuals) sum += person->EstimateBirthYear(person);
  const double estimates = Seconds(start);
  std::printf("birth-year estimates with empty caches: sum %lld\n", sum);
  targets.AtMost("birth-year estimates of " + std::to_string(tree.individuals.Count()) + " persons", estimates, 0.5,
                 "s");
  return targets.Finish();
}
