#pragma once
// The program's Targa reader (output/TargaReader.h) as a Qt image format plug-in, compiled into
// this library and registered by RegisterTargaFormat (TargaFormat.h). Its format name is
// "targa": Qt's own "tga" reader, which may be installed beside it, reads only uncompressed
// true-colour files, so the program's readers ask for "targa" by name (PreferOwnPictureReader).
// Without a format name it takes data whose header describes a Targa picture.
#include <QImageIOHandler>
#include <QImageIOPlugin>

class TargaImageHandler : public QImageIOHandler {
 public:
  bool canRead() const override;
  bool read(QImage* image) override;
  bool supportsOption(ImageOption option) const override;
  QVariant option(ImageOption option) const override;
  // True when the device's data start with a Targa header this reader reads (not consumed).
  static bool HasHeader(QIODevice* device);
};

class TargaImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "TargaImagePlugin.json")
 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
  QImageIOHandler* create(QIODevice* device, const QByteArray& format = QByteArray()) const override;
};
