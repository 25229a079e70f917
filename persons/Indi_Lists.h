#pragma once
// The helpers of the person window's note, source, media and further-name lists. The note,
// source and media editors of other windows are reached through EditorEntryPoints() and
// RecordEditorEntryPoints() (app/EntryPoints.h).
#include <QColor>
#include <QString>

#include <functional>

class QTextEdit;
class QWidget;
class TSource;
class TSourceCit;


// The call-name underline on a rich edit line: the selection widened to whole words is
// underlined, or loses its underline when it is underlined throughout.
void ToggleUnderlineWords(QTextEdit* field);

// The source of the source picker's choice, opened in the source editor with the citation.
void OpenSourceEditorOn(TSource* source, TSourceCit* citation);
