#pragma once
// Thumbnails of media: the 48 by 48 picture of a picture medium, made once and kept in the
// medium, and the worker that makes them beside the event loop. No widgets.
#include "model/GEDCOMclasses.h"
#include "records/Media_Kinds.h"

#include <QImage>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

// The thumbnail kept in TMultimedia::thumbnail: a 24-bit picture of the size asked for.
class TMediumThumbnail final : public TMediumPicture {
 public:
  explicit TMediumThumbnail(QImage picture) : image(std::move(picture)) {}
  QImage image;
};

// The lower-case names of the picture formats the readers know (Qt's and its plug-ins', PICT
// once it is registered, "svg" from the SVG plug-in) with "wmf" and "emf".
std::set<AnsiString> RegisteredPictureFormats();
// MediaKindOf with the registered picture formats.
TMediaKind MediaKindOf(AnsiView format);

// True for the files only the main thread may read (SVG pictures and metafiles: their
// libraries promise no thread safety).
bool NeedsMainThreadReader(const std::filesystem::path& file);

// A thumbnail of width by height of the picture file: read at four times the size into the
// fitted rectangle (QImageReader's scaled decode), drawn on white, box-filtered. Only regular
// files of at most 256 MB are read. Null when the file cannot be read as a picture. Raster
// formats only; safe on any thread.
QImage ThumbnailOfRasterFile(const std::filesystem::path& file, int width, int height);
// The same for every picture file, SVG and metafiles included; main thread only.
QImage ThumbnailOfFile(const std::filesystem::path& file, int width, int height);

// The medium's cached thumbnail, else one made now and kept in the medium (callers pass 48 by
// 48; the cache records no size). Null, with no cache made, for a web address, a medium whose
// file is missing or unreadable, and a file that holds no picture the readers know.
QImage MakeThumbnail(TMultimedia& medium, int width, int height, const std::filesystem::path& familyFile);
// The cached thumbnail or a null picture; reads nothing.
QImage CachedThumbnail(const TMultimedia& medium);

// The kind icons of the image lists, of our own making (drawn at any size; the lists take 16
// and 32): 0 a picture, 1 a note, 2 a page, 3 a film, 4 a globe. Transparent around.
QImage KindIcon(TMediaKind kind, int size);
// A white picture of width by height with the icon centred on it ((48 - 32) / 2 = 8 pixels
// from the left and the top for the large icons): what a list shows without a thumbnail.
QImage KindIconOnWhite(const QImage& icon, int width = 48, int height = 48);

class TThumbnailWorker;
// What a media list shows for the medium at once, without waiting for any file of a raster
// format: the cached thumbnail; for SVG pictures and metafiles one made now on this (the
// main) thread; otherwise none, and the medium's file goes to the worker (web addresses and
// names naming no file here never do).
QImage ThumbnailNowOrQueued(TMultimedia& medium, const std::filesystem::path& familyFile, TThumbnailWorker& worker);

// Keeps `picture` as the medium's thumbnail only when `tree` still holds the medium and its
// file name is still `fileName` (the thumbnail was made for that file); answers whether it did.
bool StoreThumbnailIfCurrent(TFamTree* tree, TMultimedia* medium, AnsiView fileName, const QImage& picture);

// Makes thumbnails of raster files on one thread of its own, in the order asked. The worker
// holds copies of the file names only; the finished picture comes back to the thread of this
// object through ThumbnailMade (a queued call), with the medium as an opaque key that the
// receiver checks with StoreThumbnailIfCurrent. Destroying the worker cancels what is pending
// and waits for the thread.
class TThumbnailWorker : public QObject {
  Q_OBJECT

 public:
  explicit TThumbnailWorker(QObject* parent = nullptr, int width = 48, int height = 48);
  ~TThumbnailWorker() override;

  // Queues the medium's file (the path it was found at, and its stored name for the check).
  void Request(TMultimedia* medium, const std::filesystem::path& file, AnsiView storedName);
  // Drops every request not yet begun (a refill replaces them).
  void DropPending();
  // Requests queued or being made.
  int PendingCount() const;

 Q_SIGNALS:
  // A null picture when the file could not be read.
  void ThumbnailMade(TMultimedia* medium, const AnsiString& storedName, const QImage& picture);

 private:
  struct TRequest {
    TMultimedia* medium;
    std::filesystem::path file;
    AnsiString storedName;
  };
  void Run();

  const int width_;
  const int height_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<TRequest> queue_;
  int busy_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};
