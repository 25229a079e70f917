#pragma once
// A current tree of its own for the tests of the person window's logic, with small builders.
#include "model/GEDCOMclasses.h"

#include <gtest/gtest.h>

#include <vector>

class PersonsTest : public ::testing::Test {
 public:
  PersonsTest() : scope_(&tree_) {}

  TIndividual* Person(AnsiView name, int sex = SexUnknown) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(name);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }
  TIndividual* Man(AnsiView name) { return Person(name, SexMale); }
  TIndividual* Woman(AnsiView name) { return Person(name, SexFemale); }

  // A family with these partners (either may be null) listed in their own families.
  TFamily* Family(TIndividual* husband, TIndividual* wife) {
    TFamily* family = NewFamily();
    family->husband = husband;
    family->wife = wife;
    if (husband) husband->AddFamily(family);
    if (wife) wife->AddFamily(family);
    return family;
  }
  static void AddChild(TFamily* family, TIndividual* child, int fatherRelation = 1, int motherRelation = 1) {
    family->children.Add(child, fatherRelation, motherRelation);
    child->parentFamilies.Add(family);
  }
  static void Dated(TEvents& events, int kind, AnsiView gedcomDate) {
    TEvent* event = events.AddNew(kind);
    ParseGedcomDate(event->date, gedcomDate);
  }

  bool InTree(const TFamily* family) const { return tree_.families.Contains(family); }
  // Starts a step: the tree counts as saved.
  void Saved() { tree_.SetModified(false); }
  bool Modified() const { return tree_.Modified(); }

  static std::vector<TFamily*> Parents(const TIndividual* person) {
    return {person->parentFamilies.begin(), person->parentFamilies.end()};
  }
  static std::vector<TFamily*> Own(const TIndividual* person) {
    return {person->Families().begin(), person->Families().end()};
  }
  static std::vector<TIndividual*> Children(const TFamily* family) {
    std::vector<TIndividual*> children;
    for (int i = 0; i < family->children.GetCount(); ++i) children.push_back(family->children.GetChild(i));
    return children;
  }

  TFamTree tree_;
  TCurrentTreeScope scope_;
};
