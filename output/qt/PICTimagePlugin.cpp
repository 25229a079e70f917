/*
 * Connects the PICT decoder with Qt's image reading. The plug-in accepts a device by suffix or
 * signature and creates a handler, which loads the whole file into memory and has TPICTGraphic
 * decode it. The reason for a failure goes into a record of the current thread, stored with the
 * device so that a caller can tell whose failure it is.
 */
#include "output/qt/PICTimagePlugin.h"

#include "output/PICTgraphic.h"
#include "output/qt/BitmapQImage.h"

#include <QIODevice>
#include <QImage>

namespace {

// Larger files cannot hold a picture within the reader's pixel cap.
constexpr qint64 MaxPICTFileSize = qint64(1) << 30;

bool IsPICTSuffix(const QByteArray& format) {
  const QByteArray lower = format.toLower();
  return lower == "pct" || lower == "pict";
}

}  // namespace

bool PICTImageHandler::HasSignature(QIODevice* device) {
  if (!device || !device->isReadable()) return false;
  // Peeking leaves the read position alone, so read() still gets the file from its first byte. A
  // short file gives fewer bytes, and the real count is passed on.
  const QByteArray head = device->peek(qint64(TPICTGraphic::OpcodeOffset) + 4);
  return TPICTGraphic::HasPICTSignature(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                        std::size_t(head.size()));
}

bool PICTImageHandler::canRead() const {
  if (!device()) return false;
  // The suffix suffices, so a damaged file still reaches read(), which can say what is wrong.
  if (IsPICTSuffix(format())) return true;
  return HasSignature(device());
}

PICTImageHandler::TFailure& PICTImageHandler::LastFailure() {
  // Each thread reads its own pictures (the thumbnail worker reads beside the windows).
  thread_local TFailure failure;
  return failure;
}

QString& PICTImageHandler::LastError() { return LastFailure().message; }

bool PICTImageHandler::read(QImage* image) {
  // Set before the first return, so a message from an earlier picture cannot be taken for this
  // one's.
  LastFailure() = {device(), QString()};
  if (!device() || !image) return false;
  if (device()->size() > MaxPICTFileSize) {
    LastError() = QStringLiteral("The PICT file is too large");
    return false;
  }
  const QByteArray data = device()->read(MaxPICTFileSize);
  try {
    TPICTGraphic picture;
    picture.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
    *image = BitmapToQImageOpaque(picture.GetBitmap());
  } catch (const EPICTError& error) {
    LastError() = QString::fromStdString(error.what());
    return false;
  } catch (const std::bad_alloc&) {
    LastError() = QStringLiteral("Not enough memory for the PICT picture");
    return false;
  }
  return !image->isNull();
}

QImageIOPlugin::Capabilities PICTImagePlugin::capabilities(QIODevice* device, const QByteArray& format) const {
  if (IsPICTSuffix(format)) return CanRead;
  if ((format.isEmpty() || format.toLower() == "pic") && PICTImageHandler::HasSignature(device)) return CanRead;
  return {};
}

QImageIOHandler* PICTImagePlugin::create(QIODevice* device, const QByteArray& format) const {
  auto* handler = new PICTImageHandler;
  handler->setDevice(device);
  // An empty format becomes "pict", which lets canRead succeed by suffix without checking the
  // signature again.
  handler->setFormat(format.isEmpty() ? QByteArray("pict") : format);
  return handler;
}
