/*
 * Holds the process's single instance of each entry table and the wrappers that call through them.
 * A table is built when its accessor is first called, so it can be filled in any order. The
 * wrappers test an entry, which reports an empty one once entriesRequired is set, and otherwise
 * give back an empty answer.
 */
#include "app/EntryPoints.h"

#include "model/GEDCOMclasses_Event.h"

#include <cassert>
#include <cstdio>

namespace {
bool entriesRequired = false;
}  // namespace

bool EntriesRequired() { return entriesRequired; }
void SetEntriesRequired(bool required) { entriesRequired = required; }

void ReportEmptyEntry(const char* name) {
  std::fprintf(stderr, "zelm: the entry %s is empty: its command does nothing\n", name);
  // The negated literal is always false; with NDEBUG the assertion is gone and the caller goes on.
  assert(!"an entry of the program is empty");
}

TPersonEntryPoints& PersonEntryPoints() {
  static TPersonEntryPoints entries;
  return entries;
}

TChartEntryPoints& ChartEntryPoints() {
  static TChartEntryPoints entries;
  return entries;
}

TRecordEditorEntryPoints& RecordEditorEntryPoints() {
  static TRecordEditorEntryPoints entries;
  return entries;
}

std::vector<TIndividual*> SelectOrCreateIndividuals(const TPersonSelectRequest& request) {
  // Bound as the TEntry itself, since a plain std::function would not report being empty.
  const auto& select = PersonEntryPoints().SelectOrCreateIndividuals;
  if (!select) return {};
  return select(request);
}

TIndividual* SelectOrCreateIndividual(const TPersonSelectRequest& request) {
  const auto chosen = SelectOrCreateIndividuals(request);
  return chosen.empty() ? nullptr : chosen.front();
}

// Works on its own copy of the request, so the caller's stays unchanged; mode 1 (create only)
// passes as it is.
std::vector<TIndividual*> SelectOrCreateSeveralIndividuals(TPersonSelectRequest request) {
  if (request.mode == 0) request.mode = 3;
  if (request.mode == 2) request.mode = 4;
  request.openSearchRow = false;
  return SelectOrCreateIndividuals(request);
}

TEventEntryPoints& EventEntryPoints() {
  static TEventEntryPoints entries;
  return entries;
}

void OpenEventEditor(TEventEditorRequest request) {
  const auto& open = EventEntryPoints().OpenEventEditor;
  // The request is moved because it may own a new event; with an empty entry that event is freed
  // on return.
  if (open) open(std::move(request));
}

int EditDateDialog(const AnsiString& text, AnsiString& result) {
  const auto& dialog = EventEntryPoints().EditDateDialog;
  // With an empty entry `result` is left untouched, so callers should read it only after a 1.
  return dialog ? dialog(text, result) : 0;
}

int EditDatePeriodDialog(const AnsiString& text, AnsiString& result) {
  const auto& dialog = EventEntryPoints().EditDatePeriodDialog;
  return dialog ? dialog(text, result) : 0;
}

TEditorEntryPoints& EditorEntryPoints() {
  static TEditorEntryPoints entries;
  return entries;
}

TDuplicateEntryPoints& DuplicateEntryPoints() {
  static TDuplicateEntryPoints entries;
  return entries;
}
