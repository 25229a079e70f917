// Thumbnails of 1,000 photo media without a window: ten different 3000 by 2000 JPEG photos,
// each under a hundred names (hard links), asked for as a media list's fill asks: the time the
// requests hold the main thread, the longest gap between two turns of the event loop until the
// last thumbnail arrives, the time until all are cached, and a second fill served from the
// cache.
#include "BenchTargets.h"

#include "model/GEDCOMclasses.h"
#include "records/Media_Thumbnails.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const fs::path folder = fs::temp_directory_path() / ("zelm-bench-thumbs-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);

  for (int photo = 0; photo < 10; ++photo) {
    QImage image(3000, 2000, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3000, 2000);
    gradient.setColorAt(0, QColor::fromHsv(photo * 36, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv((photo * 36 + 120) % 360, 160, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 200; ++i)
      painter.fillRect((i * 7919 + photo * 131) % 2900, (i * 104729) % 1900, 100, 100, QColor::fromHsv((i * 17) % 360, 255, 200));
    painter.end();
    fs::path original = folder / ("photo" + std::to_string(photo) + "-0.jpg");
    image.save(QString::fromStdString(original.string()), "JPEG", 85);
    for (int copy = 1; copy < 100; ++copy)
      fs::create_hard_link(original, folder / ("photo" + std::to_string(photo) + "-" + std::to_string(copy) + ".jpg"));
  }

  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  const fs::path familyFile = folder / "family.ged";
  std::vector<TMultimedia*> media;
  for (int photo = 0; photo < 10; ++photo)
    for (int copy = 0; copy < 100; ++copy) {
      TMultimedia* medium = NewMultimedia();
      medium->format = "JPEG";
      medium->fileName = "photo" + std::to_string(photo) + "-" + std::to_string(copy) + ".jpg";
      media.push_back(medium);
    }

  TThumbnailWorker worker;
  int stored = 0;
  QObject::connect(&worker, &TThumbnailWorker::ThumbnailMade, &worker,
                   [&](TMultimedia* medium, const AnsiString& name, const QImage& picture) {
                     stored += StoreThumbnailIfCurrent(&tree, medium, name, picture);
                   });

  QElapsedTimer total;
  total.start();
  QElapsedTimer fill;
  fill.start();
  int atOnce = 0;
  for (TMultimedia* medium : media) atOnce += !ThumbnailNowOrQueued(*medium, familyFile, worker).isNull();
  const double fillMs = fill.nsecsElapsed() / 1e6;

  double longestGapMs = 0;
  QElapsedTimer turn;
  turn.start();
  while (stored < static_cast<int>(media.size()) && total.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longestGapMs = std::max(longestGapMs, turn.nsecsElapsed() / 1e6);
    turn.restart();
  }
  const double allMs = total.nsecsElapsed() / 1e6;

  QElapsedTimer second;
  second.start();
  int cached = 0;
  for (TMultimedia* medium : media) cached += !ThumbnailNowOrQueued(*medium, familyFile, worker).isNull();
  const double secondMs = second.nsecsElapsed() / 1e6;

  std::printf("%zu media; %d at once in the first fill, %d from the cache in the second, %d queued\n", media.size(),
              atOnce, cached, worker.PendingCount());
  // The main thread never waits for a picture: the fills and the gaps stay below a frame or two.
  TBenchTargets targets;
  targets.AtMost("the first fill on the main thread", fillMs, 50, "ms");
  targets.AtMost("the longest event-loop gap", longestGapMs, 50, "ms");
  targets.Holds("every thumbnail stored (" + std::to_string(stored) + ")", stored == static_cast<int>(media.size()));
  targets.AtMost("all thumbnails cached", allMs, 20000, "ms");
  targets.AtMost("the second fill, from the cache", secondMs, 20, "ms");
  fs::remove_all(folder);
  return targets.Finish();
}
