#pragma once
// The PICT picture format of the program's picture readers.
#include <QImage>
#include <QImageReader>
#include <QString>

// Makes QImageReader (and so every picture reader of the program) read PICT files: ".pct" and
// ".pict" always, ".pic" when the content is PICT. Call once at start; further calls do nothing.
void RegisterPICTFormat();
// The description of the format in file dialogs.
QString PICTFilterText();
// Reads a PICT file; on failure a null image and the reader's message in `error`.
QImage ReadPICTImage(const QString& path, QString* error = nullptr);
// Why the reader's last read failed: for a PICT picture the PICT reader's own message (what
// is damaged), for any other Qt's message.
QString PictureReadError(const QImageReader& reader);
