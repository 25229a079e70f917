#include "output/qt/TargaFormat.h"

#include <QFileInfo>
#include <QImageReader>
#include <QtPlugin>

// Registers the plug-in compiled into this library with Qt's plug-in loader; linked, and so
// made, by every program that calls a function of this file.
Q_IMPORT_PLUGIN(TargaImagePlugin)

void RegisterTargaFormat() {
  // The registration itself happens when the program starts (Q_IMPORT_PLUGIN above).
}

bool IsTargaFileName(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  return suffix == QLatin1String("tga") || suffix == QLatin1String("targa") || suffix == QLatin1String("icb") ||
         suffix == QLatin1String("vda") || suffix == QLatin1String("vst");
}

void PreferOwnPictureReader(QImageReader& reader) {
  // A picture that cannot be decoded at a smaller size (PNG, TIFF, BMP) is decoded whole
  // first: a photo of up to 100 megapixels in 32 bits must fit Qt's allocation limit.
  static const bool limitRaised = [] {
    if (QImageReader::allocationLimit() < 512) QImageReader::setAllocationLimit(512);
    return true;
  }();
  (void)limitRaised;
  if (!IsTargaFileName(reader.fileName())) return;
  reader.setDecideFormatFromContent(false);
  reader.setFormat("targa");
}
