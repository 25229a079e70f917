/*
 * Lets Qt decode Targa pictures with the program's own reader. Qt asks the plug-in whether it
 * takes a device or format name, and then has it make a handler bound to that device. The handler
 * recognises the data and reports the picture size by peeking at the header, so the device keeps
 * its position until the pixels are read. Decoding errors and failed allocations become a false
 * result and do not reach Qt as exceptions.
 */
#include "output/qt/TargaImagePlugin.h"

#include "output/TargaReader.h"
#include "output/qt/BitmapQImage.h"

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QVariant>

namespace {

// Larger files cannot hold a picture within the reader's pixel limit.
constexpr qint64 MaxTargaFileSize = qint64(1) << 30;
constexpr qint64 HeaderSize = 18;

}  // namespace

bool TargaImageHandler::HasHeader(QIODevice* device) {
  if (!device || !device->isReadable()) return false;
  // A file shorter than the header yields fewer bytes, so the real count goes along with the
  // pointer.
  const QByteArray head = device->peek(HeaderSize);
  return LooksLikeTarga(reinterpret_cast<const std::uint8_t*>(head.constData()), std::size_t(head.size()));
}

bool TargaImageHandler::canRead() const {
  if (!HasHeader(device())) return false;
  setFormat("targa");
  return true;
}

bool TargaImageHandler::read(QImage* image) {
  if (!device() || !image) return false;
  if (device()->size() > MaxTargaFileSize) return false;
  const QByteArray data = device()->read(MaxTargaFileSize);
  try {
    *image = BitmapToQImageOpaque(DecodeTarga(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())));
  } catch (const ETargaError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return !image->isNull();
}

bool TargaImageHandler::supportsOption(ImageOption option) const { return option == Size; }

QVariant TargaImageHandler::option(ImageOption option) const {
  if (option != Size || !HasHeader(device())) return {};
  const QByteArray head = device()->peek(HeaderSize);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
  // Width and height are little-endian 16-bit values: bytes 0x80 0x02 give 128 | 512 = 640.
  return QSize(bytes[12] | (bytes[13] << 8), bytes[14] | (bytes[15] << 8));
}

QImageIOPlugin::Capabilities TargaImagePlugin::capabilities(QIODevice* device, const QByteArray& format) const {
  // Named as Targa but holding something else, the file goes to the readers that know it.
  if (format.toLower() == "targa") return !device || TargaImageHandler::HasHeader(device) ? CanRead : Capabilities();
  if (format.isEmpty() && TargaImageHandler::HasHeader(device)) return CanRead;
  return {};
}

QImageIOHandler* TargaImagePlugin::create(QIODevice* device, const QByteArray& format) const {
  auto* handler = new TargaImageHandler;
  handler->setDevice(device);
  handler->setFormat(format.isEmpty() ? QByteArray("targa") : format);
  return handler;
}
