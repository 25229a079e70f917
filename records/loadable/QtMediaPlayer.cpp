// The media player on Qt Multimedia, in a library of its own that the program loads when a
// viewer first plays a sound or a video, so that its start does not load Qt Multimedia and the
// sound and codec libraries under it.
#include "records/loadable/Loadable.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>

#include <utility>

namespace {

// Wraps a QMediaPlayer and its audio output behind IMediaPlayer, turning the player's signals into
// the interface's own. State reports pass through TellState and picture sizes through
// SetVideoSize; both drop repeats, so listeners hear changes only. A playback error is latched in
// failed_: from then on the state reads as stopped and Play does nothing until SetSource is called
// again. The factories and C entries at the end create the player and the video panel that can
// serve as its output.
class TQtMediaPlayer final : public IMediaPlayer {
 public:
  TQtMediaPlayer(QObject* parent, QString failedText)
      : IMediaPlayer(parent), failedText_(std::move(failedText)), audio_(this), player_(this) {
    player_.setAudioOutput(&audio_);
    connect(&player_, &QMediaPlayer::playbackStateChanged, this, [this] { TellState(); });
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) Q_EMIT EndOfMedia();
    });
    connect(&player_, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { Q_EMIT DurationChanged(static_cast<long long>(duration)); });
    // The picture size can come from here or from the video sink, whichever knows it first;
    // SetVideoSize ignores the second report of the same size.
    connect(&player_, &QMediaPlayer::metaDataChanged, this, [this] {
      QSize size = player_.metaData().value(QMediaMetaData::Resolution).toSize();
      if (size.isValid() && !size.isEmpty()) SetVideoSize(size);
    });
    connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
      if (error == QMediaPlayer::NoError) return;
      // Text and mark are set before the signal, so a slot that asks ErrorText or GetState sees
      // the failure. With failed_ set, TellState then reports Stopped if the last state told was
      // Playing or Paused.
      error_ = text.isEmpty() ? failedText_ : text;
      failed_ = true;
      Q_EMIT ErrorOccurred(error_);
      TellState();
    });
  }

  // The old file's error and size are dropped before the player gets the new one, so whatever it
  // signals while loading counts for the new file. An empty path unloads the current file.
  void SetSource(const std::filesystem::path& file) override {
    source_ = file;
    error_.clear();
    failed_ = false;
    videoSize_ = QSize();
    player_.setSource(file.empty() ? QUrl() : QUrl::fromLocalFile(QString::fromStdString(file.string())));
  }
  std::filesystem::path Source() const override { return source_; }
  void Play() override {
    if (!failed_) player_.play();
  }
  void Pause() override { player_.pause(); }
  void Stop() override { player_.stop(); }
  long long Position() const override { return static_cast<long long>(player_.position()); }
  void SetPosition(long long milliseconds) override { player_.setPosition(static_cast<qint64>(milliseconds)); }
  long long Duration() const override { return static_cast<long long>(player_.duration()); }
  State GetState() const override {
    if (failed_) return State::Stopped;
    switch (player_.playbackState()) {
      case QMediaPlayer::PlayingState: return State::Playing;
      case QMediaPlayer::PausedState: return State::Paused;
      default: return State::Stopped;
    }
  }
  QSize VideoSize() const override { return videoSize_; }
  void SetVideoOutput(QObject* output) override {
    // The old sink is let go first; otherwise a panel no longer in use would go on reporting
    // sizes.
    if (sink_) disconnect(sink_, nullptr, this, nullptr);
    player_.setVideoOutput(output);
    sink_ = nullptr;
    // Only a QVideoWidget yields a sink to watch. With another output, or none, the size comes
    // from the metadata alone.
    if (auto* widget = qobject_cast<QVideoWidget*>(output)) sink_ = widget->videoSink();
    if (sink_) connect(sink_, &QVideoSink::videoSizeChanged, this, [this] { SetVideoSize(sink_->videoSize()); });
  }
  QString ErrorText() const override { return error_; }

 private:
  void SetVideoSize(QSize size) {
    // An empty size never replaces a known one; only SetSource resets it.
    if (size == videoSize_ || size.isEmpty()) return;
    videoSize_ = size;
    Q_EMIT VideoSizeChanged(size);
  }
  // Compares with the last state told, not with the player's previous one: an error while playing
  // gives one Stopped, and the player's own stop after it gives no second.
  void TellState() {
    State state = GetState();
    if (state == told_) return;
    told_ = state;
    Q_EMIT StateChanged(state);
  }

  const QString failedText_;
  // The output outlives the player that plays into it.
  QAudioOutput audio_;
  QMediaPlayer player_;
  // Becomes null by itself when the panel that owns the sink is destroyed, so the next
  // SetVideoOutput does not touch a dead sink.
  QPointer<QVideoSink> sink_;
  std::filesystem::path source_;
  QString error_;
  QSize videoSize_;
  bool failed_ = false;
  State told_ = State::Stopped;
};

}  // namespace

IMediaPlayer* CreateQtMultimediaPlayer(QObject* parent, const QString& failedText) {
  return new TQtMediaPlayer(parent, failedText);
}

QWidget* CreateQtVideoPanel(QWidget* parent) { return new QVideoWidget(parent); }

// C linkage keeps the name unmangled, so that it can be looked up in the loaded library.
extern "C" IMediaPlayer* ZelmMediaCreatePlayer(QObject* parent, const QString& failedText) {
  return CreateQtMultimediaPlayer(parent, failedText);
}

extern "C" QWidget* ZelmMediaCreateVideoPanel(QWidget* parent) { return CreateQtVideoPanel(parent); }
