/*
 * Turns picture files into small RGB images on white, keeps them in their media, and draws the
 * icons shown where there is none. Raster files are read by QImageReader, on the worker's thread
 * or the caller's; SVG files and metafiles go through QtPictureService on the calling thread. Both
 * ways end in one step, a canvas four times the wanted size that a box filter shrinks.
 * ThumbnailNowOrQueued answers from the cache, makes the image at once or hands the file to the
 * worker, whose signal brings back image, medium pointer and stored name for
 * StoreThumbnailIfCurrent to check before it fills the cache.
 */
#include "records/Media_Thumbnails.h"

#include "model/MediumFilePath.h"
#include "model/TextRoutines.h"
#include "output/qt/BitmapQImage.h"
#include "output/qt/QtPictureService.h"
#include "output/qt/TargaFormat.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// Both calls take an error_code, so a missing or unreachable path answers false instead of
// throwing. A file of exactly MaxFileBytes still passes.
bool IsReadableRegularFile(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return false;
  std::uintmax_t size = fs::file_size(file, error);
  return !error && size <= QtPictureService::MaxFileBytes;
}

QString PathToQString(const fs::path& file) { return QString::fromStdString(file.string()); }

// Steps of the thumbnail after the picture's size is known: a white box four times the size,
// the picture drawn into its fitted rectangle by `draw`, then the box filter.
template <class Draw>
QImage ThumbnailThroughBigBox(int width, int height, QSize pictureSize, Draw&& draw) {
  const int bigWidth = 4 * width, bigHeight = 4 * height;
  TEdgeRect fitted = FitPictureRect(bigWidth, bigHeight, pictureSize.width(), pictureSize.height());
  // A side that is fitted down to nothing is raised to one pixel, so a very long, thin picture
  // still has a target to be drawn into.
  QRect target(fitted.left, fitted.top, std::max(fitted.right - fitted.left, 1),
               std::max(fitted.bottom - fitted.top, 1));
  QImage big(bigWidth, bigHeight, QImage::Format_RGB888);
  if (big.isNull()) return {};
  big.fill(Qt::white);
  {
    // The painter has a block of its own so that it has ended before the pixels are read through
    // bits() below.
    QPainter painter(&big);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!draw(painter, target)) return {};
  }
  QImage small(width, height, QImage::Format_RGB888);
  if (small.isNull()) return {};
  small.fill(Qt::white);
  // The row length is passed because QImage pads rows to a multiple of four bytes: 50 RGB888
  // pixels are 150 bytes of colour but take 152.
  ShrinkBoxFilter({big.bits(), big.width(), big.height(), big.bytesPerLine()},
                  {small.bits(), small.width(), small.height(), small.bytesPerLine()}, 4, 4);
  return small;
}

// Checks neither size nor file itself; ThumbnailOfFile does so before calling. What was read may
// hold a bitmap or SVG text, and each has its own drawing below. Anything else, and a read that
// throws, ends as a null image.
QImage ThumbnailOfVectorFile(const fs::path& file, int width, int height) {
  QtPictureService pictures;
  TPicture picture;
  try {
    picture = pictures.ReadPicture(file);
  } catch (const std::exception&) {
    return {};
  }
  if (picture.IsBitmap()) {
    QImage image = BitmapToQImage(picture.GetBitmap());
    if (image.isNull()) return {};
    return ThumbnailThroughBigBox(width, height, image.size(), [&](QPainter& painter, const QRect& target) {
      painter.drawImage(target, image);
      return true;
    });
  }
  if (!picture.IsVector()) return {};
  // The view owns no text, so `picture` has to stay in scope until the drawing lambda below has
  // run.
  std::string_view svg = picture.Svg();
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return {};
  QSize natural = renderer.defaultSize();
  // An SVG without a usable size of its own is treated as being as large as the box, 192 by 192
  // for a 48 by 48 thumbnail.
  if (natural.isEmpty()) natural = QSize(4 * width, 4 * height);
  return ThumbnailThroughBigBox(width, height, natural, [&](QPainter& painter, const QRect& target) {
    // The raster is asked for at the target's own size, so drawing needs only the corner and no
    // second scaling.
    Bitmap raster = pictures.RasterizeSvg(svg, target.width(), target.height());
    QImage image = BitmapToQImage(raster);
    if (image.isNull()) return false;
    painter.drawImage(target.topLeft(), image);
    return true;
  });
}

}  // namespace

std::set<AnsiString> RegisteredPictureFormats() {
  std::set<AnsiString> formats = {"wmf", "emf"};
  for (const QByteArray& name : QImageReader::supportedImageFormats())
    formats.insert(LowerCaseText(AnsiString(name.constData(), static_cast<std::size_t>(name.size()))));
  return formats;
}

// Builds the format set anew at each call; a loop over many media can build it once and call the
// two-argument form.
TMediaKind MediaKindOf(AnsiView format) { return MediaKindOf(format, RegisteredPictureFormats()); }

// Goes by the extension alone, in either case, and never opens the file.
bool NeedsMainThreadReader(const fs::path& file) {
  AnsiString extension = LowerCaseText(file.extension().string());
  return extension == ".svg" || extension == ".svgz" || extension == ".wmf" || extension == ".emf";
}

QImage ThumbnailOfRasterFile(const fs::path& file, int width, int height) {
  if (width <= 0 || height <= 0 || !IsReadableRegularFile(file)) return {};
  QImageReader reader(PathToQString(file));
  PreferOwnPictureReader(reader);
  reader.setAutoTransform(true);
  // The size comes without decoding the pixels. Where the format cannot tell it, the block below
  // is skipped and the picture is read whole.
  QSize size = reader.size();
  if (size.isValid() && !size.isEmpty()) {
    // size() is the stored size, while read() turns the picture: one stored as 4000 by 3000 with a
    // quarter turn is fitted as 3000 by 4000. The bit tested is also part of the 270 degree turn
    // and of the mirrored quarter turns, so one test covers them all.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    TEdgeRect fitted = FitPictureRect(4 * width, 4 * height, size.width(), size.height());
    QSize scaled(std::max(fitted.right - fitted.left, 1), std::max(fitted.bottom - fitted.top, 1));
    // A scaled decode only ever shrinks (JPEG then decodes at a fraction of its size). A
    // picture of palette colours is read whole: scaled while it is read, its pixels would lose
    // the palette and come out as grey noise.
    const QImage::Format format = reader.imageFormat();
    const bool palette = format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
                         format == QImage::Format_Indexed8;
    if (!palette && scaled.width() < size.width() && scaled.height() < size.height()) {
      // The scaled size applies before the turn, so it goes back to the stored orientation: a
      // fitted 144 by 192 is asked for as 192 by 144.
      if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
      reader.setScaledSize(scaled);
    }
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  return ThumbnailThroughBigBox(width, height, image.size(), [&](QPainter& painter, const QRect& target) {
    painter.drawImage(target, image);
    return true;
  });
}

QImage ThumbnailOfFile(const fs::path& file, int width, int height) {
  if (NeedsMainThreadReader(file)) {
    if (width <= 0 || height <= 0 || !IsReadableRegularFile(file)) return {};
    return ThumbnailOfVectorFile(file, width, height);
  }
  return ThumbnailOfRasterFile(file, width, height);
}

QImage CachedThumbnail(const TMultimedia& medium) {
  // The cast gives null both for a medium without a thumbnail and for one holding another kind of
  // picture.
  if (auto* cached = dynamic_cast<const TMediumThumbnail*>(medium.thumbnail.get())) return cached->image;
  return {};
}

QImage MakeThumbnail(TMultimedia& medium, int width, int height, const fs::path& familyFile) {
  if (QImage cached = CachedThumbnail(medium); !cached.isNull()) return cached;
  if (medium.format == "URL") return {};
  fs::path file = MediumFilePath(medium, familyFile);
  if (file.empty()) return {};
  QImage thumbnail = ThumbnailOfFile(file, width, height);
  // A failure leaves no trace in the medium, so the next call tries the file again.
  if (thumbnail.isNull()) return {};
  medium.thumbnail = std::make_unique<TMediumThumbnail>(thumbnail);
  return thumbnail;
}

QImage KindIcon(TMediaKind kind, int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  // Without pixels there is nothing to paint on, so the null image goes back before a painter is
  // opened.
  if (size <= 0) return icon;
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);  // drawn on a 32 by 32 grid
  // The pen is scaled with the grid: at size 16 a grid unit is half a pixel and this outline 0.75
  // pixels wide.
  const QPen outline(QColor(60, 60, 60), 1.5);
  switch (kind) {
    case MediaKindPicture: {
      painter.setPen(outline);
      painter.setBrush(QColor(150, 200, 245));
      painter.drawRoundedRect(QRectF(2.5, 5.5, 27, 21), 2, 2);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(250, 200, 40));
      painter.drawEllipse(QPointF(22, 11.5), 3, 3);
      painter.setBrush(QColor(70, 150, 60));
      const QPointF hills[] = {{3.5, 25.5}, {11, 14}, {17, 21}, {21, 17}, {28.5, 25.5}};
      painter.drawPolygon(hills, 5);
      break;
    }
    case MediaKindSound: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(40, 40, 120));
      painter.drawEllipse(QRectF(6, 20, 9, 7));
      painter.drawEllipse(QRectF(18, 17, 9, 7));
      painter.drawRect(QRectF(13, 5, 2, 19));
      painter.drawRect(QRectF(25, 3, 2, 18));
      const QPointF beam[] = {{13, 5}, {27, 2}, {27, 6}, {13, 9}};
      painter.drawPolygon(beam, 4);
      break;
    }
    case MediaKindVideo: {
      painter.setPen(outline);
      painter.setBrush(QColor(50, 50, 50));
      painter.drawRect(QRectF(3.5, 6.5, 25, 19));
      painter.setPen(Qt::NoPen);
      painter.setBrush(Qt::white);
      // Five holes along each edge, 4.5 units apart: the last starts at 23.5 and ends at 26,
      // inside the frame's right side at 28.5.
      for (int i = 0; i < 5; ++i) {
        painter.drawRect(QRectF(5.5 + 4.5 * i, 8, 2.5, 2));
        painter.drawRect(QRectF(5.5 + 4.5 * i, 22, 2.5, 2));
      }
      painter.setBrush(QColor(240, 90, 60));
      const QPointF play[] = {{13, 12}, {21, 16}, {13, 20}};
      painter.drawPolygon(play, 3);
      break;
    }
    case MediaKindWebAddress: {
      painter.setPen(QPen(QColor(20, 70, 150), 1.5));
      painter.setBrush(QColor(120, 180, 240));
      painter.drawEllipse(QPointF(16, 16), 12.5, 12.5);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPointF(16, 16), 5.5, 12.5);
      painter.drawLine(QPointF(3.5, 16), QPointF(28.5, 16));
      painter.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
      painter.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
      break;
    }
    default: {  // another document: a page with a folded corner and lines of text
      painter.setPen(outline);
      painter.setBrush(Qt::white);
      const QPointF page[] = {{6.5, 2.5}, {20.5, 2.5}, {26.5, 8.5}, {26.5, 29.5}, {6.5, 29.5}};
      painter.drawPolygon(page, 5);
      // An open line is enough, as the slanted side of the fold is already part of the page's
      // outline.
      const QPointF corner[] = {{20.5, 2.5}, {20.5, 8.5}, {26.5, 8.5}};
      painter.drawPolyline(corner, 3);
      painter.setPen(QPen(QColor(140, 140, 140), 1.5));
      for (double y : {13.0, 17.0, 21.0, 25.0}) painter.drawLine(QPointF(10, y), QPointF(23, y));
      break;
    }
  }
  return icon;
}

QImage KindIconOnWhite(const QImage& icon, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB888);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // An icon larger than the picture gets negative offsets and is cropped about its centre: 64 in
  // 48 starts at -8.
  painter.drawImage((width - icon.width()) / 2, (height - icon.height()) / 2, icon);
  return picture;
}

// A null answer does not tell whether a picture will follow: it stands for a queued file as well
// as for a web address, a medium without a path or an unreadable vector file.
QImage ThumbnailNowOrQueued(TMultimedia& medium, const fs::path& familyFile, TThumbnailWorker& worker) {
  if (QImage cached = CachedThumbnail(medium); !cached.isNull()) return cached;
  if (medium.format == "URL") return {};
  fs::path file = MediumFilePath(medium, familyFile);
  if (file.empty()) return {};
  if (NeedsMainThreadReader(file)) {
    // The size equals the worker's default, so that thumbnails made here and there match in the
    // cache, which is not asked about size.
    QImage thumbnail = ThumbnailOfFile(file, 48, 48);
    if (!thumbnail.isNull()) medium.thumbnail = std::make_unique<TMediumThumbnail>(thumbnail);
    return thumbnail;
  }
  worker.Request(&medium, file, medium.fileName);
  return {};
}

bool StoreThumbnailIfCurrent(TFamTree* tree, TMultimedia* medium, AnsiView fileName, const QImage& picture) {
  // The tree is asked before the medium is touched: the pointer may be that of a medium freed
  // while its file was being read. The name then catches a medium that has been given another file
  // meanwhile.
  if (!tree || !medium || picture.isNull() || !tree->media.Contains(medium)) return false;
  if (medium->fileName != fileName) return false;
  medium->thumbnail = std::make_unique<TMediumThumbnail>(picture);
  return true;
}

// thread_ is the last member declared, so the mutex, the queue and the flags exist before Run
// starts to use them.
TThumbnailWorker::TThumbnailWorker(QObject* parent, int width, int height)
    : QObject(parent), width_(width), height_(height), thread_([this] { Run(); }) {}

TThumbnailWorker::~TThumbnailWorker() {
  {
    // The flag is set under the lock, or Run could test it, miss the change and then sleep through
    // the wake-up. The lock is released again before the join, because Run needs it to finish.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

// Requests are not compared with those waiting: a medium asked for twice is read twice.
void TThumbnailWorker::Request(TMultimedia* medium, const fs::path& file, AnsiView storedName) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({medium, file, AnsiString(storedName)});
  }
  wake_.notify_one();
}

void TThumbnailWorker::DropPending() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

int TThumbnailWorker::PendingCount() const {
  std::lock_guard lock(mutex_);
  // busy_ adds the request that Run has taken from the queue but not finished, so the count does
  // not drop to zero during the last one.
  return static_cast<int>(queue_.size()) + busy_;
}

void TThumbnailWorker::Run() {
  for (;;) {
    TRequest request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      request = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
    }
    // Decoding runs without the lock, so Request and DropPending need not wait for it. DropPending
    // cannot call this picture back; it is still announced.
    QImage picture = ThumbnailOfRasterFile(request.file, width_, height_);
    std::lock_guard lock(mutex_);
    --busy_;
    if (stopping_) return;
    // Posted while the lock is held, so the destructor cannot pass its join and free this
    // object before the call is queued; Qt drops calls queued to a freed object.
    QMetaObject::invokeMethod(
        this,
        [this, medium = request.medium, name = std::move(request.storedName), picture = std::move(picture)] {
          // Runs later, on the thread this object belongs to. The medium may be gone by then, so
          // its pointer is only passed on, not followed.
          Q_EMIT ThumbnailMade(medium, name, picture);
        },
        Qt::QueuedConnection);
  }
}
