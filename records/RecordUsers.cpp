/*
 * Gathers the users of a record under a display text, each once, and hands them over sorted. The
 * other adding methods all end in Add, where nulls and repeats are dropped.
 */
#include "records/RecordUsers.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/LocaleSort.h"
#include "model/Platform.h"

namespace {

constexpr int RecordUsersTextLocation = 5101;
constexpr int RecordUsersTextSource = 5151;

}  // namespace

void TRecordUsersCollector::Add(TRecord* record, const AnsiString& text) {
  // On a repeat the text of the first call stays.
  if (record && listed_.insert(record).second) users_.push_back({text, record});
}

void TRecordUsersCollector::AddPerson(TIndividual* person) {
  if (person) Add(person, person->GetListName());
}

void TRecordUsersCollector::AddSource(TSource* source) {
  if (source) Add(source, LangText(RecordUsersTextSource) + ": " + source->GetDisplayTitle());
}

void TRecordUsersCollector::AddPlace(TRecord* place, const AnsiString& name) {
  Add(place, LangText(RecordUsersTextLocation) + ": " + name);
}

void TRecordUsersCollector::AddCitedSource(const TSourceCit* citation) { AddSource(citation->source); }

std::vector<TRecordUser> TRecordUsersCollector::Take() {
  StableSortByLocaleText(users_, [](const TRecordUser& user) { return AnsiView(user.text); }, true);
  // Emptied along with the list, so that a record handed over could be added again.
  listed_.clear();
  return std::move(users_);
}
