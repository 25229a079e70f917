/*
 * Plays a sound made in memory through the Qt player, feeds it a file that is no sound, and checks
 * the loading of the media library and the scripted player. The Qt player works through the event
 * loop, so those tests poll its state with WaitFor and a limit for each step. The scripted player
 * answers within the call, so its test runs no event loop. Both are driven through the same calls:
 * set a source, then play, then read state, duration and error text.
 */
#include "records/MediaPlayer.h"
#include "records/LoadedLibraries.h"
#include "records/loadable/Loadable.h"

#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

// Appends the lowest byte first, as WAV files need it: 8000 in four bytes becomes 40 1F 00 00 in
// hex. At most four bytes may be asked for, since a shift by 32 is undefined.
void Little(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One second of a quiet 440 Hz tone: 8000 samples of 16 bits, mono.
std::string OneSecondWav() {
  const std::uint32_t rate = 8000, samples = 8000, dataBytes = samples * 2;
  std::string wav = "RIFF";
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // head of the data chunk and then the samples, here 16036.
  Little(wav, 36 + dataBytes, 4);
  wav += "WAVEfmt ";
  Little(wav, 16, 4);
  Little(wav, 1, 2);  // PCM
  Little(wav, 1, 2);  // mono
  Little(wav, rate, 4);
  // Bytes per second: 8000 samples of 2 bytes. It must agree with the rate, the channels and the
  // sample size, or a reader may refuse the file or get its length wrong.
  Little(wav, rate * 2, 4);
  Little(wav, 2, 2);
  Little(wav, 16, 2);
  wav += "data";
  Little(wav, dataBytes, 4);
  // A square wave that changes sign every 9 samples, so one period is 18 samples, about 444 Hz.
  // The step through int16_t and uint16_t keeps the bits of -800 without filling the upper half.
  for (std::uint32_t i = 0; i < samples; ++i)
    Little(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(((i / 9) % 2) ? 800 : -800)), 2);
  return wav;
}

// Runs the event loop until the condition holds or the time is up, and asks it again at the end,
// so a condition met in the last round still counts.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class MediaPlayerTest : public ::testing::Test {
 protected:
  MediaPlayerTest() {
    TestApplication();
    folder_ = fs::temp_directory_path() / ("zelm-player-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  ~MediaPlayerTest() override { fs::remove_all(folder_); }
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // its path is returned.
  fs::path Write(const char* name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  fs::path folder_;
};

TEST_F(MediaPlayerTest, TheQtPlayerPlaysASoundToItsEnd) {
  std::unique_ptr<IMediaPlayer> player = CreateQtMediaPlayer();
  int ends = 0;
  QObject::connect(player.get(), &IMediaPlayer::EndOfMedia, [&] { ++ends; });
  player->SetSource(Write("tone.wav", OneSecondWav()));
  // Stops on an error as well as on a duration. A player without a usable backend then fails on
  // the next line with its text and not by timeout.
  ASSERT_TRUE(WaitFor([&] { return player->Duration() > 0 || !player->ErrorText().isEmpty(); }, 5000));
  ASSERT_TRUE(player->ErrorText().isEmpty()) << player->ErrorText().toStdString();
  EXPECT_NEAR(player->Duration(), 1000, 5);
  player->Play();
  // The tone lasts one second and may be over between two polls, so an end already seen counts as
  // having played.
  EXPECT_TRUE(WaitFor([&] { return player->GetState() == IMediaPlayer::State::Playing || ends > 0; }, 2000));
  EXPECT_TRUE(WaitFor([&] { return ends > 0; }, 3000));
  // Waited for on its own, so the test does not depend on whether the state changes before or
  // after the end is told.
  EXPECT_TRUE(WaitFor([&] { return player->GetState() == IMediaPlayer::State::Stopped; }, 1000));
  EXPECT_TRUE(player->VideoSize().isEmpty());
}

TEST_F(MediaPlayerTest, TheQtPlayerReportsAFileThatIsNoSound) {
  std::unique_ptr<IMediaPlayer> player = CreateQtMediaPlayer();
  QString reported;
  QObject::connect(player.get(), &IMediaPlayer::ErrorOccurred, [&](const QString& text) { reported = text; });
  // 4000 letters without any WAV header: the name promises a sound, the content does not.
  player->SetSource(Write("noise.wav", std::string(4000, 'x')));
  player->Play();
  EXPECT_TRUE(WaitFor([&] { return !reported.isEmpty(); }, 5000));
  EXPECT_EQ(player->ErrorText(), reported);
  EXPECT_EQ(player->GetState(), IMediaPlayer::State::Stopped);
}

// The player and its video panel come from the program's media library, loaded on first use; a
// library or entry that is not there is named in the error.
TEST(LoadedMediaLibrary, GivesTheVideoPanelAndNamesWhatIsMissing) {
  TestApplication();
  std::unique_ptr<QWidget> panel(CreateVideoPanel(nullptr));
  ASSERT_TRUE(panel);
  // Compares the class by name, so the test needs no header of the video widget.
  EXPECT_TRUE(panel->inherits("QVideoWidget"));
  QString error;
  EXPECT_EQ(LoadedLibraryEntry("libzelm-nothing.so", "ZelmMediaCreatePlayer", error), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("libzelm-nothing.so is missing"))) << error.toStdString();
  // Here the library is there and the entry is not, so the error has to name the entry.
  EXPECT_EQ(LoadedLibraryEntry(MediaLibraryName, "ZelmNoSuchEntry", error), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("ZelmNoSuchEntry"))) << error.toStdString();
  EXPECT_NE(LoadedLibraryEntry(MediaLibraryName, "ZelmMediaCreatePlayer", error), nullptr);
}

TEST(ScriptedMediaPlayer, PlaysAsScripted) {
  TScriptedMediaPlayer player;
  // A script is the duration in milliseconds, the video size and the error text, found by the path
  // given to SetSource.
  player.scripts["/m/film.avi"] = {5000, QSize(640, 480), {}};
  player.scripts["/m/bad.wav"] = {0, {}, QStringLiteral("Could not open file")};
  std::vector<IMediaPlayer::State> states;
  int ends = 0;
  QObject::connect(&player, &IMediaPlayer::StateChanged, [&](IMediaPlayer::State state) { states.push_back(state); });
  QObject::connect(&player, &IMediaPlayer::EndOfMedia, [&] { ++ends; });

  player.SetSource("/m/film.avi");
  EXPECT_EQ(player.Duration(), 5000);
  EXPECT_EQ(player.VideoSize(), QSize(640, 480));
  player.Play();
  player.Pause();
  player.Play();
  player.FinishPlaying();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player.Position(), 5000);
  // Setting the source adds no state. FinishPlaying adds the final Stopped, along with the one end
  // counted above.
  EXPECT_EQ(states, (std::vector<IMediaPlayer::State>{IMediaPlayer::State::Playing, IMediaPlayer::State::Paused,
                                                      IMediaPlayer::State::Playing, IMediaPlayer::State::Stopped}));
  player.Play();  // from the start again
  EXPECT_EQ(player.Position(), 0);
  player.Stop();

  player.SetSource("/m/bad.wav");
  EXPECT_EQ(player.ErrorText(), "Could not open file");
  // A source with an error does not start, so the state stays Stopped.
  player.Play();
  EXPECT_EQ(player.GetState(), IMediaPlayer::State::Stopped);
  player.SetSource("/m/other.mp3");  // unscripted: one second
  EXPECT_EQ(player.Duration(), 1000);
  EXPECT_TRUE(player.ErrorText().isEmpty());
  // The log keeps the bare file name without its folder.
  EXPECT_EQ(player.calls.front(), "source film.avi");
}

}  // namespace
