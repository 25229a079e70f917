#pragma once
// The media player of the viewers: sounds and videos behind one interface, played by Qt
// Multimedia in the program and by a scripted player in tests. All positions and lengths are
// milliseconds. The player is asynchronous: a source's length, a video's size, the end of
// playing and errors arrive as notices.
#include <QObject>
#include <QSize>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

class QWidget;

class IMediaPlayer : public QObject {
  Q_OBJECT

 public:
  enum class State { Stopped, Playing, Paused };

  using QObject::QObject;
  ~IMediaPlayer() override = default;

  // The file to play; an empty path closes the current one. A file that cannot be played
  // reports an error and stays stopped.
  virtual void SetSource(const std::filesystem::path& file) = 0;
  virtual std::filesystem::path Source() const = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Stops and goes back to the start.
  virtual void Stop() = 0;
  virtual long long Position() const = 0;
  virtual void SetPosition(long long milliseconds) = 0;
  // 0 while not known.
  virtual long long Duration() const = 0;
  virtual State GetState() const = 0;
  // The video's natural size; empty while not known and for sounds.
  virtual QSize VideoSize() const = 0;
  // Where the video shows (a QVideoWidget for the Qt player); none shows no picture.
  virtual void SetVideoOutput(QObject* output) = 0;
  // The last error's text; empty after a source that plays.
  virtual QString ErrorText() const = 0;

 Q_SIGNALS:
  void StateChanged(IMediaPlayer::State state);
  void EndOfMedia();
  void DurationChanged(long long milliseconds);
  void VideoSizeChanged(QSize size);
  void ErrorOccurred(const QString& text);
};

// The player on Qt Multimedia (Qt's default backend), always with an audio output so that a
// sound plays to its end also without a sound device. It lives in a library of its own that is
// loaded on the first call (records/loadable/Loadable.h); where that library cannot be loaded,
// every file fails to play with the reason.
std::unique_ptr<IMediaPlayer> CreateQtMediaPlayer(QObject* parent = nullptr);
// The panel a video of that player shows in (a QVideoWidget; a plain widget where the library
// cannot be loaded), made the first time a viewer plays a video.
QWidget* CreateVideoPanel(QWidget* parent);

// A player that plays nothing: what each file is (its length, video size or error) is set
// by the test, which also says when playing ends. It records the calls it gets.
class TScriptedMediaPlayer final : public IMediaPlayer {
  Q_OBJECT

 public:
  struct TScript {
    long long duration = 0;
    QSize videoSize;
    QString error;  // not empty: the file cannot be played
  };
  using IMediaPlayer::IMediaPlayer;

  // Files without a script play with the length 1000 ms.
  std::map<std::filesystem::path, TScript> scripts;
  std::vector<QString> calls;  // "source NAME", "play", "pause", "stop", "position N", "output"

  void SetSource(const std::filesystem::path& file) override;
  std::filesystem::path Source() const override { return source_; }
  void Play() override;
  void Pause() override;
  void Stop() override;
  long long Position() const override { return position_; }
  void SetPosition(long long milliseconds) override;
  long long Duration() const override { return duration_; }
  State GetState() const override { return state_; }
  QSize VideoSize() const override { return videoSize_; }
  void SetVideoOutput(QObject* output) override;
  QString ErrorText() const override { return error_; }
  QObject* VideoOutput() const { return output_; }

  // The playing source reaches its end: stopped at the end, with the notices.
  void FinishPlaying();

 private:
  void SetState(State state);

  std::filesystem::path source_;
  long long position_ = 0;
  long long duration_ = 0;
  QSize videoSize_;
  QString error_;
  State state_ = State::Stopped;
  QObject* output_ = nullptr;
};
