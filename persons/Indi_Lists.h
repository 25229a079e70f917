#pragma once
// What the person window's note, source, media and further-name lists reach outside the
// window: the note, source and media editors of other windows, through one table of
// replaceable functions that those windows fill at start (tests put recording fakes in). An
// empty entry means the editor is not in this build: its handler does nothing.
#include <QColor>
#include <QString>

#include <functional>

class QTextEdit;
class QWidget;
class TMultimedia;
class TNote;
class TRecord;
class TRecordWithMMandNotes;
class TRecordWithNotes;
class TSource;
class TSourceCit;

struct TPersonListEditors {
  // The note editor on a new note of the owner (it links the note when confirmed).
  std::function<void(TRecordWithNotes* owner, const QString& ownerText, const QColor& colour)> NewNoteDialog;
  std::function<void(TNote* note, const QString& ownerText, const QColor& colour)> EditNoteDialog;
  // The notes window refills its list.
  std::function<void()> RefreshNotesWindow;
  // The modal source picker: the chosen source, nullptr when cancelled.
  std::function<TSource*()> SelectSource;
  // The source editor on the source and the citation.
  std::function<void(TSource* source, TSourceCit* citation)> OpenSourceEditor;
  // The media add wizard for the record: the viewer it opened, or nullptr.
  std::function<QWidget*(TRecordWithMMandNotes* record)> RunMediaAddWizard;
  // The viewer on the medium (listView: the list's view).
  std::function<void(TMultimedia* medium, bool listView)> OpenMedium;
  // The media window refills its list, or its list of the users of the selected medium.
  std::function<void()> RefreshMediaWindow;
  std::function<void()> RefreshMediumUsers;
  // The record is about to be freed (the record-deletion hand-off to the open windows).
  std::function<void(TRecord* record)> RecordDeleted;
};
TPersonListEditors& PersonListEditors();

// The call-name underline on a rich edit line: the selection widened to whole words is
// underlined, or loses its underline when it is underlined throughout.
void ToggleUnderlineWords(QTextEdit* field);

// The source of the source picker's choice, opened in the source editor with the citation
// (the table's entry, else the shell's source editor).
void OpenSourceEditorOn(TSource* source, TSourceCit* citation);
