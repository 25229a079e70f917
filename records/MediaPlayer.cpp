#include "records/MediaPlayer.h"

#include "model/qt/TranslateForm.h"
#include "records/LoadedLibraries.h"
#include "records/loadable/Loadable.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The player where the media library cannot be loaded: every file fails with the reason.
class TMissingMediaPlayer final : public IMediaPlayer {
 public:
  TMissingMediaPlayer(QObject* parent, QString reason) : IMediaPlayer(parent), reason_(std::move(reason)) {}
  void SetSource(const std::filesystem::path& file) override {
    source_ = file;
    error_.clear();
    if (file.empty()) return;
    error_ = reason_;
    Q_EMIT ErrorOccurred(error_);
  }
  std::filesystem::path Source() const override { return source_; }
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  long long Position() const override { return 0; }
  void SetPosition(long long) override {}
  long long Duration() const override { return 0; }
  State GetState() const override { return State::Stopped; }
  QSize VideoSize() const override { return {}; }
  void SetVideoOutput(QObject*) override {}
  QString ErrorText() const override { return error_; }

 private:
  const QString reason_;
  std::filesystem::path source_;
  QString error_;
};

}  // namespace

std::unique_ptr<IMediaPlayer> CreateQtMediaPlayer(QObject* parent) {
  QString error;
  // A null entry leaves the reason in error, which the fallback below puts in brackets after the
  // general text.
  if (auto create = reinterpret_cast<TMediaCreatePlayer>(LoadedLibraryEntry(MediaLibraryName, "ZelmMediaCreatePlayer", error)))
    return std::unique_ptr<IMediaPlayer>(create(parent, TranslatedText(31102)));
  // With a parent given, the player has two owners, so the unique_ptr must let go of it before the
  // parent is destroyed.
  return std::make_unique<TMissingMediaPlayer>(parent, TranslatedText(31102) + QStringLiteral(" (") + error + QLatin1Char(')'));
}

QWidget* CreateVideoPanel(QWidget* parent) {
  QString error;
  if (auto create = reinterpret_cast<TMediaCreateVideoPanel>(LoadedLibraryEntry(MediaLibraryName, "ZelmMediaCreateVideoPanel", error)))
    return create(parent);
  return new QWidget(parent);
}

void TScriptedMediaPlayer::SetSource(const std::filesystem::path& file) {
  calls.push_back("source " + QString::fromStdString(file.filename().string()));
  // Comes before the fields are reset, so a StateChanged listener still sees the old source and
  // length.
  SetState(State::Stopped);
  source_ = file;
  position_ = 0;
  duration_ = 0;
  videoSize_ = QSize();
  error_.clear();
  if (file.empty()) return;
  TScript script;
  script.duration = 1000;
  // A script replaces the default as a whole: one that sets just a video size has length 0, not
  // 1000.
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
  // After FinishPlaying the position is 1000 of 1000, so playing again starts from 0.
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
  // With length 1000, a request for 1500 lands on 1000 and one for -5 on 0, while calls keeps the
  // number asked for.
  position_ = std::clamp(milliseconds, 0LL, duration_);
}

void TScriptedMediaPlayer::SetVideoOutput(QObject* output) {
  calls.push_back(QStringLiteral("output"));
  output_ = output;
}

void TScriptedMediaPlayer::FinishPlaying() {
  if (state_ != State::Playing) return;
  // Set before the notices so listeners read the end position; Stop goes to 0 instead. EndOfMedia
  // comes after the state is Stopped, so a handler may call Play at once.
  position_ = duration_;
  SetState(State::Stopped);
  Q_EMIT EndOfMedia();
}

void TScriptedMediaPlayer::SetState(State state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT StateChanged(state);
}
