// A player's track laid over an installed one in "Music/" that does not
// read (cut, emptied, a lying first page, a link to a file of /proc) gives
// way to the installed track, as an effect's sound does: the player and a
// queued track play the installed track's samples, the player's file is
// named once and kept as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "app/sound/streaming/music_stream.h"
#include "foundation/files/disk.h"
#include "platform/audio/audio.h"
#include "platform/clock/timer.h"
#include "platform/filesystem/fs.h"
#include "platform/null/null_backend.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace soundfix;

namespace {

constexpr uint32_t kPeriod = 1024;
// The installed track lasts 14000 frames: 20 periods hold it and its end.
constexpr int kPeriods = 20;

enum class Damage { kOneByte, kHalf, kEmpty, kLyingFirstPage, kLinkToProc };

struct Row {
  const char* name;
  const char* track;  // below "Data/"
  Damage damage;
};

std::string Damaged(Damage damage, const std::string& good) {
  switch (damage) {
    case Damage::kOneByte:
      return good.substr(0, 1);
    case Damage::kHalf:
      return good.substr(0, good.size() / 2);
    case Damage::kEmpty:
      return std::string();
    case Damage::kLyingFirstPage: {
      // The first page's first lacing value says more bytes than follow.
      std::string bytes = good;
      bytes[27] = static_cast<char>(0xFF);
      return bytes;
    }
    case Damage::kLinkToProc:
      break;
  }
  return good;
}

class MusicGivesWay : public testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    device = GetSoundDevice();
    ASSERT_TRUE(device->Init());
    device->SetStereo(true);
    device->SetMasterVolume(0);
    game.WriteFile("Data/Music/Theme.ogg", OggVorbis(Tone(14000, 2, 44100, 330), 2, 44100));
    game.WriteFile("Data/Music/Theme.wav", PcmWave(2, 44100, 16, Bytes16(Tone(14000, 2, 44100, 330))));
    // Of the format of the tracks above, for a queue behind it.
    game.WriteFile("Data/Other.wav", PcmWave(2, 44100, 16, Bytes16(Tone(30000, 2, 44100, 500))));
    SetBaseFolder((game / "Data").c_str());
  }
  void TearDown() override {
    ShutdownMusicPlayer();
    platform::ClearWriteOverlay();
    SetBaseFolder(".");
  }

  std::vector<int16_t> Period() {
    platform::FireNullTimers();
    std::vector<int16_t> out(kPeriod * 2);
    platform::PullAudio(out.data(), kPeriod);
    return out;
  }

  // What the music player plays of the track, from its start.
  std::vector<int16_t> PlayerPlays(const char* track) {
    ShutdownMusicPlayer();
    CMusicPlayer* player = GetMusicPlayer();
    player->m_volume = 0;
    player->RequestTrack(track);
    std::vector<int16_t> all;
    for (int i = 0; i < kPeriods; ++i) {
      player->Service();
      player->GetStream().FinishOpening();  // the track's open, and a give-way, taken at once
      const std::vector<int16_t> out = Period();
      all.insert(all.end(), out.begin(), out.end());
    }
    ShutdownMusicPlayer();
    return all;
  }

  // What a stream plays of the track queued behind another at level 0 (the
  // queued track alone).
  std::vector<int16_t> QueuedPlays(const char* track) {
    CMusicStream stream;
    if (!stream.Start("Other.wav", 0, false) || !stream.FinishOpening()) return {};
    if (!stream.QueueNext(track, 0.0f, true)) return {};
    stream.FinishOpening();
    std::vector<int16_t> all;
    for (int i = 0; i < kPeriods; ++i) {
      const std::vector<int16_t> out = Period();
      stream.Service();
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }

  CAppContext app;  // the device and the music player
  testsupport::TempDir game;
  testsupport::TempDir player;
  CSoundDevice* device = nullptr;
};

TEST_P(MusicGivesWay, TheInstalledTrackPlaysAndThePlayersFileIsNamedOnce) {
  const Row row = GetParam();
  const std::string relative = std::string("Data/") + row.track;
  const std::string name = std::string(row.track).substr(std::string("Music/").size());
  const std::vector<int16_t> installed = PlayerPlays(name.c_str());
  const std::vector<int16_t> installedQueued = QueuedPlays(row.track);
  ASSERT_EQ(installed.size(), size_t{kPeriods} * kPeriod * 2);
  ASSERT_NE(installed, std::vector<int16_t>(installed.size(), 0)) << "the installed track is silent";
  ASSERT_EQ(installedQueued.size(), installed.size());

  std::string laid;
  if (row.damage == Damage::kLinkToProc) {
    std::filesystem::create_directories(player / "Data/Music");
    std::filesystem::create_symlink("/proc/self/pagemap", player / relative);
  } else {
    laid = Damaged(row.damage, game.ReadFile(relative));
    player.WriteFile(relative, laid);
  }
  ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));

  testing::internal::CaptureStderr();
  const std::vector<int16_t> played = PlayerPlays(name.c_str());
  const std::vector<int16_t> queued = QueuedPlays(row.track);
  const std::string told = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(played == installed) << "the player does not play the installed track";
  EXPECT_TRUE(queued == installedQueued) << "the queued track is not the installed one";
  const std::string named = player / relative + ": ";
  const size_t at = told.find(named);
  ASSERT_NE(at, std::string::npos) << "the player's track is not named:\n" << told;
  EXPECT_EQ(told.find(named, at + 1), std::string::npos) << "named more than once:\n" << told;
  EXPECT_NE(told.find("; the installed file is used instead", at), std::string::npos) << told;
  if (row.damage == Damage::kLinkToProc)
    EXPECT_TRUE(std::filesystem::is_symlink(player / relative));
  else
    EXPECT_EQ(player.ReadFile(relative), laid);
}

INSTANTIATE_TEST_SUITE_P(Rows, MusicGivesWay,
                         testing::Values(Row{"OggOneByte", "Music/Theme.ogg", Damage::kOneByte},
                                         Row{"OggHalf", "Music/Theme.ogg", Damage::kHalf},
                                         Row{"OggEmpty", "Music/Theme.ogg", Damage::kEmpty},
                                         Row{"OggLyingFirstPage", "Music/Theme.ogg", Damage::kLyingFirstPage},
                                         Row{"OggLinkToProc", "Music/Theme.ogg", Damage::kLinkToProc},
                                         Row{"WaveHalf", "Music/Theme.wav", Damage::kHalf}),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
