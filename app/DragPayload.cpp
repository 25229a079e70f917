#include "app/DragPayload.h"

TDragPayload::TDragPayload(int tag, QWidget* source) : tag(tag), source(source) { setData(Format(), QByteArray()); }

QString TDragPayload::Format() { return QStringLiteral("application/x-zelm-drag"); }

const TDragPayload* TDragPayload::From(const QMimeData* data) { return qobject_cast<const TDragPayload*>(data); }
