// The shipped sound data set as a player hears it: the test robot plays the
// first three rounds of the standard round set with the sound device open
// on the null back-end (44100 Hz stereo, the default sound options:
// effects at full volume on 32 channels, the music at its default volume,
// the intro first and then the shuffled tracks), and the mixer's output of
// every tick is pulled and looked at. The mixer sums and clamps as it
// must; the data set leaves it headroom, so not one sample of the busiest
// minute, nor of any other, reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "app/sound/sound_options.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/system/settings.h"
#include "platform/audio/audio.h"
#include "tests/shell/standard_game.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace standardgame {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kTicksPerMinute = 60 * 60;
constexpr uint32_t kFramesPerTick = 44100 / 60;
constexpr int64_t kLimit = 60 * 60 * 30;  // 30 minutes of play

// What one minute of play sounded like.
struct Minute {
  uint64_t plays = 0;    // effects started
  uint64_t clipped = 0;  // samples at full scale
  int32_t peak = 0;      // the loudest sample's magnitude
};

// Every play of every sound so far, as the sound list counts them.
uint64_t PlaysSoFar() {
  CSoundList& list = GetSoundList();
  uint64_t plays = 0;
  for (uint32_t i = 0; i < list.GetCount(); ++i) plays += list.GetItemUsage(i).m_TotalUses;
  return plays;
}

class SoundHeadroomTest : public testing::Test {
 protected:
  void TearDown() override {
    GetSoundDevice()->Shutdown();
    SetSettingsFile(m_SavedSettings);
  }

  testsupport::TempDir m_Folder;
  CString m_SavedSettings = GetSettingsFile();
  testsupport::FatalExitGuard m_Guard;  // a fatal report fails the test instead of ending it
};

TEST_F(SoundHeadroomTest, NoSampleOfTheRobotsGameReachesFullScale) {
  CStandardGame game(CASKWEL_GAME_FOLDER, fs::path(CASKWEL_SOURCE_DIR) / "data/Resources", m_Folder.path());
  fs::copy(fs::path(CASKWEL_GAME_FOLDER) / "Data/Music", fs::path(m_Folder / "Data/Music"),
           fs::copy_options::recursive);

  // The default options, with the music stream refilled by the main thread
  // at every update, so that the mix is the same on every run.
  m_Folder.WriteFile("Game.CFG", "[Options]\r\nUse Threaded Stream=0\r\n");
  SetSettingsFile(CString((m_Folder / "Game.CFG").c_str()));
  ASSERT_TRUE(GetSoundDevice()->Init());
  ReadSoundOptions();
  CMusicPlayer* music = GetMusicPlayer();
  ASSERT_GE(music->GetList().Find("Intro.wav"), 0);
  music->RequestTrack("Intro.wav");

  std::vector<Minute> minutes;
  std::vector<int16_t> mix(2 * kFramesPerTick);
  CStandardGameShell& shell = game.Shell();
  CPlayfield& playfield = game.Playfield();
  uint64_t playsBefore = PlaysSoFar();
  bool musicPlayed = false;
  game.Start();
  while (!playfield.m_GameOver && shell.tick < kLimit && playfield.m_RoundSetIndex < 3) {
    game.RobotTick();
    GetSoundDevice()->Tick();
    music->Update(CStandardGame::kStep);
    musicPlayed = musicPlayed || music->GetStream().IsPlaying();
    platform::PullAudio(mix.data(), kFramesPerTick);

    const auto minute = static_cast<size_t>((shell.tick - 1) / kTicksPerMinute);
    if (minutes.size() <= minute) minutes.resize(minute + 1);
    Minute& m = minutes[minute];
    for (int16_t sample : mix) {
      const int32_t magnitude = std::abs(int32_t{sample});
      m.peak = std::max(m.peak, magnitude);
      if (magnitude >= 32767) ++m.clipped;
    }
    const uint64_t plays = PlaysSoFar();
    m.plays += plays - playsBefore;
    playsBefore = plays;
  }
  ASSERT_EQ(playfield.m_RoundSetIndex, 3) << "the robot did not finish the third round";
  EXPECT_TRUE(musicPlayed);

  std::ostringstream report;
  uint64_t clipped = 0;
  size_t busiest = 0;
  for (size_t i = 0; i < minutes.size(); ++i) {
    report << "minute " << i + 1 << ": " << minutes[i].plays << " effects, peak " << minutes[i].peak << ", "
           << minutes[i].clipped << " samples at full scale\n";
    clipped += minutes[i].clipped;
    if (minutes[i].plays > minutes[busiest].plays) busiest = i;
  }
  EXPECT_EQ(clipped, 0u) << report.str();
  // The mix was really made: the busiest minute is busy and loud.
  EXPECT_GT(minutes[busiest].plays, 100u) << report.str();
  EXPECT_GT(minutes[busiest].peak, 32768 / 4) << report.str();
  EXPECT_EQ(minutes[busiest].clipped, 0u) << "busiest: minute " << busiest + 1 << "\n" << report.str();
}

}  // namespace
}  // namespace standardgame
