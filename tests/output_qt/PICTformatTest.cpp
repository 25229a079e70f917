/*
 * Checks that PICT pictures read through QImageReader match what ReadPICTImage returns directly.
 * Once the format is registered, one corpus picture is copied under several suffixes and each copy
 * is compared with the direct read. Files whose suffix and content disagree follow. Without the
 * corpus only the list of supported formats is checked.
 */
#include "output/qt/PICTformat.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

const QString Media = QStringLiteral(ZELM_CORPUS_DIR "/media");

QImage ReadThroughQt(const QString& path) {
  QImageReader reader(path);
  return reader.read();
}

}  // namespace

TEST(PICTformatTest, ImageReaderChoosesPictBySuffixAndContent) {
  RegisterPICTFormat();
  const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  EXPECT_TRUE(formats.contains("pct"));
  EXPECT_TRUE(formats.contains("pict"));
  if (!QDir(Media).exists()) GTEST_SKIP() << "no corpus";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The suffix .bin names no picture format, so that copy can only be recognised by its content;
  // a.PICT covers an upper-case suffix.
  for (const char* name : {"a.pct", "a.PICT", "a.pic", "a.bin"})
    ASSERT_TRUE(QFile::copy(Media + "/ImgFile.PIC", folder.filePath(name)));
  QString error;
  const QImage direct = ReadPICTImage(Media + "/ImgFile.PIC", &error);
  // Two null images compare equal, so without this stop the comparisons below would pass even if
  // every read failed.
  ASSERT_FALSE(direct.isNull()) << error.toStdString();
  EXPECT_EQ(direct.size(), QSize(100, 100));
  EXPECT_EQ(direct.format(), QImage::Format_RGB32);
  for (const char* name : {"a.pct", "a.PICT", "a.pic", "a.bin"}) {
    const QImage image = ReadThroughQt(folder.filePath(name));
    EXPECT_EQ(image, direct) << name;
  }

  // A .pic that is not PICT is left to the other readers: a PNG still reads as PNG.
  ASSERT_TRUE(QFile::copy(Media + "/ImgFile.PNG", folder.filePath("png.pic")));
  QImageReader png(folder.filePath("png.pic"));
  EXPECT_EQ(png.format(), QByteArray("png"));
  EXPECT_FALSE(png.read().isNull());
  QFile garbage(folder.filePath("garbage.pic"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(2000, 'x'));
  // Closing flushes the buffered bytes to disk before the reader opens the file by its name.
  garbage.close();
  QImageReader notPict(folder.filePath("garbage.pic"));
  EXPECT_NE(notPict.format(), QByteArray("pic"));
  EXPECT_TRUE(notPict.read().isNull());

  // A MacPaint file named .pct is claimed by its suffix and refused by the reader, cleanly.
  ASSERT_TRUE(QFile::copy(Media + "/ImgFile.MAC", folder.filePath("paint.pct")));
  EXPECT_TRUE(ReadThroughQt(folder.filePath("paint.pct")).isNull());
  EXPECT_TRUE(ReadPICTImage(folder.filePath("paint.pct"), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(PICTFilterText(), QStringLiteral("Macintosh Pictures (*.pct;*.pict)"));
}
