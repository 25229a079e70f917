#include "output/qt/PICTformat.h"

#include "output/PICTgraphic.h"
#include "output/qt/BitmapQImage.h"
#include "output/qt/PICTimagePlugin.h"

#include <QFile>
#include <QtPlugin>

// Registers the plug-in compiled into this library with Qt's plug-in loader. This file is
// linked, and so the registration made, by every program that calls RegisterPICTFormat.
Q_IMPORT_PLUGIN(PICTImagePlugin)

void RegisterPICTFormat() {
  // The registration itself happens when the program starts (Q_IMPORT_PLUGIN above); calling
  // this function is what brings it into the program.
}

QString PictureReadError(const QImageReader& reader) {
  const PICTImageHandler::TFailure& failure = PICTImageHandler::LastFailure();
  if (reader.device() && failure.device == reader.device() && !failure.message.isEmpty()) return failure.message;
  return reader.errorString();
}

QString PICTFilterText() { return QStringLiteral("Macintosh Pictures (*.pct;*.pict)"); }

QImage ReadPICTImage(const QString& path, QString* error) {
  try {
    TPICTGraphic picture;
    picture.LoadFromFile(QFile::encodeName(path).toStdString());
    return BitmapToQImageOpaque(picture.GetBitmap());
  } catch (const EPICTError& e) {
    if (error) *error = QString::fromStdString(e.what());
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("Not enough memory for the PICT picture");
  }
  return QImage();
}
