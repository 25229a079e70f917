/*
 * Gives each test a fresh family tree that is made the current one, so that the free creation
 * functions such as NewIndividual put their records into it. The builders fill in the few fields
 * the tests look at and return plain pointers to records the tree keeps. Saved and Modified
 * bracket a call to see whether it marked the tree.
 */
#pragma once
// A current tree of its own for the tests of the record windows' logic, with small builders.
#include "model/GEDCOMclasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class RecordsTest : public ::testing::Test {
 public:
  RecordsTest() : scope_(&tree_) {}

  TIndividual* Person(AnsiView first, AnsiView last = "Doe", int sex = SexUnknown) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(first);
    person->SetLastName(last);
    person->sex = static_cast<std::uint8_t>(sex);
    return person;
  }
  // Links both directions, since the family points to its spouses and each spouse lists the
  // family. Either spouse may be null.
  TFamily* Family(TIndividual* husband, TIndividual* wife) {
    TFamily* family = NewFamily();
    family->husband = husband;
    family->wife = wife;
    if (husband) husband->AddFamily(family);
    if (wife) wife->AddFamily(family);
    return family;
  }
  static TSource* Source(AnsiView abbreviation, TRepository* repository = nullptr) {
    TSource* source = NewSource();
    source->abbreviation = AnsiString(abbreviation);
    source->repository = repository;
    return source;
  }
  static TRepository* Repository(AnsiView name) {
    TRepository* repository = NewRepository();
    repository->name = AnsiString(name);
    return repository;
  }
  static std::unique_ptr<TSourceCit> Citation(TSource* source, AnsiView page = {}) {
    auto citation = std::make_unique<TSourceCit>();
    citation->source = source;
    citation->page = AnsiString(page);
    return citation;
  }
  // The record takes over the citation; the returned pointer stays usable as long as the record
  // keeps it.
  static TSourceCit* Cite(TRecordWithMMandNotesAndSources* record, TSource* source, AnsiView page = {}) {
    return record->AddCitation(Citation(source, page));
  }
  static TNote* Note(AnsiView line) {
    TNote* note = NewNote();
    note->text.push_back(AnsiString(line));
    return note;
  }
  TTask* Task(AnsiView title) {
    auto task = NewTask();
    task->title = AnsiString(title);
    return tree_.AddTask(std::move(task));
  }

  void Saved() { tree_.SetModified(false); }
  bool Modified() const { return tree_.Modified(); }

  TFamTree tree_;
  // Declared after tree_, so the scope is built once the tree exists and ends before the tree is
  // destroyed.
  TCurrentTreeScope scope_;
};
