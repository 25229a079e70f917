// The portrait loaders: the worker's read, the pool and the hand-off.
#include "persons/Indi_Portrait.h"

#include "app/Main.h"
#include "persons/Indi.h"
#include "output/qt/TargaFormat.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <filesystem>

namespace {

// The loaders in use. The first object made registers itself here, and only that object clears the
// entry when it goes, so a second one never displaces the first.
TPortraitLoaders* current = nullptr;

constexpr std::uintmax_t MaximumFileSize = 256ull * 1024 * 1024;
constexpr int MaximumSide = 512;

}  // namespace

// Runs on a worker. The flag is looked at before the file is touched and again after decoding, so
// a cancel during a long decode takes effect only when the decode ends.
std::optional<TPortraitPicture> ReadPortraitPicture(const QString& file, const std::atomic<bool>& cancelled) {
  namespace fs = std::filesystem;
  if (file.isEmpty() || cancelled.load()) return std::nullopt;
  const fs::path path(file.toStdString());
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > MaximumFileSize) return std::nullopt;
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf")) return std::nullopt;
  QImageReader reader(file);
  PreferOwnPictureReader(reader);
  TPortraitPicture picture;
  const QSize own = reader.size();
  // Scaling is asked for before the read, so the reader returns the small picture: 4000 by 3000
  // comes back as 512 by 384, while picture.width and picture.height still get 4000 and 3000.
  if (own.isValid() && std::max(own.width(), own.height()) > MaximumSide)
    reader.setScaledSize(own.scaled(MaximumSide, MaximumSide, Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull() || cancelled.load()) return std::nullopt;
  picture.width = own.isValid() ? own.width() : image.width();
  picture.height = own.isValid() ? own.height() : image.height();
  // Catches pictures whose size the reader could not tell beforehand and which were therefore
  // decoded in full.
  if (std::max(image.width(), image.height()) > MaximumSide)
    image = image.scaled(MaximumSide, MaximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // The target format has no alpha channel, so transparent parts are laid on white first.
  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  }
  picture.image = image.convertToFormat(QImage::Format_RGB888);
  return picture;
}

TPortraitLoaders::TPortraitLoaders(QObject* parent) : QObject(parent) {
  if (!current) current = this;
}

// The order matters: the entry goes first so that nobody is handed a dying object, then the flags
// are raised so that waiting reads end early, and last comes the wait, because the workers use
// this object.
TPortraitLoaders::~TPortraitLoaders() {
  if (current == this) current = nullptr;
  CancelAll();
  pool_.waitForDone();
}

TPortraitCancelFlag TPortraitLoaders::Request(const QString& file) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  // Only weak references are held, so flags of finished and forgotten requests expire and are
  // dropped here instead of piling up.
  std::erase_if(flags_, [](const std::weak_ptr<std::atomic<bool>>& held) { return held.expired(); });
  flags_.push_back(flag);
  ++Started;
  // The worker gets its own copy, so replacing Read later does not affect a request already
  // started.
  TPortraitRead read = Read;
  const QString name = file;
  pool_.start([this, read, name, flag] {
    std::optional<TPortraitPicture> picture = read ? read(name, *flag) : std::nullopt;
    if (!picture || flag->load()) return;
    // The receiver outlives the pool's workers: its destructor waits for them.
    QMetaObject::invokeMethod(
        this, [this, name, flag, result = std::move(*picture)] { Deliver(name, flag, result); }, Qt::QueuedConnection);
  });
  return flag;
}

void TPortraitLoaders::WaitForDone() { pool_.waitForDone(); }

void TPortraitLoaders::CancelAll() {
  for (const auto& held : flags_)
    if (auto flag = held.lock()) flag->store(true);
}

void TPortraitLoaders::Deliver(const QString& file, const TPortraitCancelFlag& flag, const TPortraitPicture& picture) {
  // The flag is tested again because the call waited in the event queue, and the person shown may
  // have changed since the worker's test.
  if (flag->load()) return;
  TIndiForm* window = PersonWindow();
  if (!window || window->Closing || window->WantedPortraitFile != file) return;
  ++HandedOver;
  window->PortraitArrived(file, picture.image, picture.width, picture.height);
}

TPortraitLoaders* PortraitLoaders() {
  if (current) return current;
  // The constructor registers the new object, so the next call returns the same one.
  if (TMainForm* main = MainForm()) return new TPortraitLoaders(main);
  return nullptr;
}

QImage PortraitLoadingPicture() {
  QImage picture(48, 48, QImage::Format_RGB888);
  picture.fill(QColor(236, 236, 236));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Eight dots in a ring, darker towards the top: the usual sign of work going on.
  for (int i = 0; i < 8; ++i) {
    // The grey runs from 80 for the top dot to 220 for the eighth.
    const int grey = 80 + i * 20;
    painter.setBrush(QColor(grey, grey, grey));
    painter.save();
    painter.translate(24, 24);
    painter.rotate(i * 45.0);
    painter.drawEllipse(QPointF(0, -14), 4, 4);
    painter.restore();
  }
  return picture;
}

QImage PortraitDummyPicture() {
  QImage picture(45, 40, QImage::Format_RGB888);
  picture.fill(QColor(224, 228, 238));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(150, 160, 180));
  // Head and shoulders.
  painter.drawEllipse(QPointF(22.5, 14), 7.5, 8.5);
  QPainterPath shoulders;
  shoulders.moveTo(7, 40);
  shoulders.cubicTo(8, 27, 37, 27, 38, 40);
  shoulders.closeSubpath();
  painter.drawPath(shoulders);
  return picture;
}
