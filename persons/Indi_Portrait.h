#pragma once
// The portrait loaders of the person window: each request reads one picture file on a worker
// thread of one pool and hands the picture, through a queued call, to a receiver on the main
// thread, which gives it to the person window only when the request was not cancelled, the
// window still exists and it still wants that very file. The worker gets copies of the file
// name and a shared cancel flag and touches neither the model nor a widget; the flag is the
// only state it shares. The pool's owner cancels and waits for the workers when it goes.
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct TPortraitPicture {
  QImage image;    // 24 bits per pixel, at most 512 pixels on its longer side
  int width = 0;   // the picture's own size, for its proportions
  int height = 0;
};

using TPortraitCancelFlag = std::shared_ptr<std::atomic<bool>>;
// Reads the file into a picture; nothing when it cannot be read or the flag is raised.
using TPortraitRead = std::function<std::optional<TPortraitPicture>(const QString& file, const std::atomic<bool>& cancelled)>;

// The reader of the program: only a regular file of at most 256 MB is read (a FIFO or device
// would block), never a metafile, with the image reader's allocation limit kept.
std::optional<TPortraitPicture> ReadPortraitPicture(const QString& file, const std::atomic<bool>& cancelled);

class TPortraitLoaders final : public QObject {
  Q_OBJECT
 public:
  // The first owner made becomes the loaders in use (PortraitLoaders) until it goes.
  explicit TPortraitLoaders(QObject* parent = nullptr);
  ~TPortraitLoaders() override;

  // Starts reading the file; the flag cancels the request.
  TPortraitCancelFlag Request(const QString& file);
  // Waits until every worker has ended (the hand-offs already queued still arrive).
  void WaitForDone();
  void CancelAll();

  // The read (tests hold it at a latch).
  TPortraitRead Read = ReadPortraitPicture;
  // The requests started, and the pictures handed to the person window.
  int Started = 0;
  int HandedOver = 0;

 private:
  void Deliver(const QString& file, const TPortraitCancelFlag& flag, const TPortraitPicture& picture);
  QThreadPool pool_;
  std::vector<std::weak_ptr<std::atomic<bool>>> flags_;
};

// The loaders in use: the registered owner, else one made as a child of the main window;
// nullptr without either.
TPortraitLoaders* PortraitLoaders();

// The pictures of the portrait button: while the picture loads (48 by 48) and for a person
// without media (45 by 40).
QImage PortraitLoadingPicture();
QImage PortraitDummyPicture();
