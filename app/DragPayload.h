#pragma once
// The one format of drags between and inside the program's windows. It lives only inside the
// process: it carries plain pointers (the dragged control, the record), so another program's
// drag, whose data is not a TDragPayload, is never taken for one.
//
// The tag names what is dragged: 0 a reorder inside a list (the source is the list), 1 a place
// name (places window), 2 a note (notes window), 3 a medium (media window), 4 a source and 5 a
// repository (sources window), 6 a name and 7 an event value (value index, with its mode).
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TMultimedia;
class TRecord;

class TDragPayload final : public QMimeData {
  Q_OBJECT
 public:
  TDragPayload(int tag, QWidget* source);

  // The format the payload announces, so drag-enter handlers can tell it by its formats.
  static QString Format();
  // The payload of a drag's data, nullptr when the data is not one.
  static const TDragPayload* From(const QMimeData* data);

  int tag = 0;
  // The dragged control; nullptr once it is gone.
  QPointer<QWidget> source;
  // The dragged record (note, source, repository); check it is still in the tree.
  TRecord* record = nullptr;
  // The dragged medium of tag 3 (a medium is no record); check it is still in the tree.
  TMultimedia* medium = nullptr;
  // The dragged text: the place name, the name or the event value.
  QString text;
  // The value index's mode for tags 6 and 7 (1 last names, 2 first names, 3 to 7 event values).
  int valueMode = 0;
};

// The drag start of a list: a left press on the list's viewport notes its place; a move with
// the button held beyond the start distance drags the payload that `make` gives (none: no
// drag). Called from the window's event filter for the viewport's events; true when a drag ran,
// and the event is then handled.
bool StartListDrag(QWidget* list, QEvent* event, QPoint& pressPosition, const std::function<TDragPayload*()>& make,
                   Qt::DropActions actions = Qt::CopyAction);
