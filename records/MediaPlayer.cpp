#include "records/MediaPlayer.h"

#include "model/qt/TranslateForm.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>

namespace {

class TQtMediaPlayer final : public IMediaPlayer {
 public:
  explicit TQtMediaPlayer(QObject* parent) : IMediaPlayer(parent), audio_(this), player_(this) {
    player_.setAudioOutput(&audio_);
    connect(&player_, &QMediaPlayer::playbackStateChanged, this, [this] { TellState(); });
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) Q_EMIT EndOfMedia();
    });
    connect(&player_, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { Q_EMIT DurationChanged(static_cast<long long>(duration)); });
    connect(&player_, &QMediaPlayer::metaDataChanged, this, [this] {
      QSize size = player_.metaData().value(QMediaMetaData::Resolution).toSize();
      if (size.isValid() && !size.isEmpty()) SetVideoSize(size);
    });
    connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
      if (error == QMediaPlayer::NoError) return;
      error_ = text.isEmpty() ? TranslatedText(31102) : text;
      failed_ = true;
      Q_EMIT ErrorOccurred(error_);
      TellState();
    });
  }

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
    if (sink_) disconnect(sink_, nullptr, this, nullptr);
    player_.setVideoOutput(output);
    sink_ = nullptr;
    if (auto* widget = qobject_cast<QVideoWidget*>(output)) sink_ = widget->videoSink();
    if (sink_) connect(sink_, &QVideoSink::videoSizeChanged, this, [this] { SetVideoSize(sink_->videoSize()); });
  }
  QString ErrorText() const override { return error_; }

 private:
  void SetVideoSize(QSize size) {
    if (size == videoSize_ || size.isEmpty()) return;
    videoSize_ = size;
    Q_EMIT VideoSizeChanged(size);
  }
  void TellState() {
    State state = GetState();
    if (state == told_) return;
    told_ = state;
    Q_EMIT StateChanged(state);
  }

  // The output outlives the player that plays into it.
  QAudioOutput audio_;
  QMediaPlayer player_;
  QPointer<QVideoSink> sink_;
  std::filesystem::path source_;
  QString error_;
  QSize videoSize_;
  bool failed_ = false;
  State told_ = State::Stopped;
};

}  // namespace

std::unique_ptr<IMediaPlayer> CreateQtMediaPlayer(QObject* parent) { return std::make_unique<TQtMediaPlayer>(parent); }

void TScriptedMediaPlayer::SetSource(const std::filesystem::path& file) {
  calls.push_back("source " + QString::fromStdString(file.filename().string()));
  SetState(State::Stopped);
  source_ = file;
  position_ = 0;
  duration_ = 0;
  videoSize_ = QSize();
  error_.clear();
  if (file.empty()) return;
  TScript script;
  script.duration = 1000;
  if (auto found = scripts.find(file); found != scripts.end()) script = found->second;
  if (!script.error.isEmpty()) {
    error_ = script.error;
    Q_EMIT ErrorOccurred(error_);
    return;
  }
  duration_ = script.duration;
  Q_EMIT DurationChanged(duration_);
  if (script.videoSize.isValid() && !script.videoSize.isEmpty()) {
    videoSize_ = script.videoSize;
    Q_EMIT VideoSizeChanged(videoSize_);
  }
}

void TScriptedMediaPlayer::Play() {
  calls.push_back(QStringLiteral("play"));
  if (source_.empty() || !error_.isEmpty()) return;
  if (position_ >= duration_) position_ = 0;
  SetState(State::Playing);
}

void TScriptedMediaPlayer::Pause() {
  calls.push_back(QStringLiteral("pause"));
  if (state_ == State::Playing) SetState(State::Paused);
}

void TScriptedMediaPlayer::Stop() {
  calls.push_back(QStringLiteral("stop"));
  position_ = 0;
  SetState(State::Stopped);
}

void TScriptedMediaPlayer::SetPosition(long long milliseconds) {
  calls.push_back(QStringLiteral("position %1").arg(milliseconds));
  position_ = std::clamp(milliseconds, 0LL, duration_);
}

void TScriptedMediaPlayer::SetVideoOutput(QObject* output) {
  calls.push_back(QStringLiteral("output"));
  output_ = output;
}

void TScriptedMediaPlayer::FinishPlaying() {
  if (state_ != State::Playing) return;
  position_ = duration_;
  SetState(State::Stopped);
  Q_EMIT EndOfMedia();
}

void TScriptedMediaPlayer::SetState(State state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT StateChanged(state);
}
