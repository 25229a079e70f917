#pragma once
// The users' lists of the record windows below the windows: one user (its text and record) and
// the collection that the notes and media windows share: each record once, persons by their
// list names, sources and places with their kind in front, sorted by text.
#include "model/AnsiString.h"

#include <unordered_set>
#include <vector>

class TIndividual;
class TRecord;
class TSource;
class TSourceCit;

// One user of a record: its text and the record (an individual, source, place, ...).
struct TRecordUser {
  AnsiString text;
  TRecord* record = nullptr;
};

class TRecordUsersCollector {
 public:
  // The record with its text, unless it is listed already (or none).
  void Add(TRecord* record, const AnsiString& text);
  void AddPerson(TIndividual* person);
  // "Source: title".
  void AddSource(TSource* source);
  // "Location: name".
  void AddPlace(TRecord* place, const AnsiString& name);
  // The sources of the citations that `links`.
  template <class Citations, class Links>
  void AddCitationSources(const Citations& citations, Links links) {
    for (const TSourceCit* citation : citations)
      if (links(*citation)) AddCitedSource(citation);
  }
  // The users sorted by text, the locale's comparison without regard to case (stable).
  std::vector<TRecordUser> Take();

 private:
  void AddCitedSource(const TSourceCit* citation);
  std::vector<TRecordUser> users_;
  std::unordered_set<const TRecord*> listed_;
};
