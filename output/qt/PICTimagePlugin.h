#pragma once
// The PICT reader as a Qt image format plug-in, compiled into this library and registered by
// RegisterPICTFormat (PICTformat.h): every QImageReader of the program then reads PICT files.
// PICT has no magic number, so files are chosen by their suffixes ".pct" and ".pict"; ".pic",
// which other formats use too, and files without a known suffix only when the version opcode
// stands at byte 522.
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QString>

class PICTImageHandler : public QImageIOHandler {
 public:
  bool canRead() const override;
  bool read(QImage* image) override;
  // True when the device's data carry the PICT signature (read without consuming them).
  static bool HasSignature(QIODevice* device);
  // This thread's last read: the device it read and, when it failed, why (Qt's reader cannot
  // carry the message).
  struct TFailure {
    const QIODevice* device = nullptr;
    QString message;
  };
  static TFailure& LastFailure();

 private:
  static QString& LastError();
};

class PICTImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PICTimagePlugin.json")
 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
  QImageIOHandler* create(QIODevice* device, const QByteArray& format = QByteArray()) const override;
};
