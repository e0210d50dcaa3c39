#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/app_context.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "app/sound/streaming/music_stream.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/file_hook.h"
#include "platform/audio/audio.h"
#include "platform/clock/timer.h"
#include "platform/null/null_backend.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace soundfix;

namespace {

constexpr uint32_t kPeriod = 1024;

// Stereo 16-bit frames whose every value tells the frame: left k % 30000,
// right -(k % 20000); `shift` moves both away from zero.
Samples Track(uint32_t frames, int shift = 0) {
  Samples s(size_t{frames} * 2);
  for (uint32_t k = 0; k < frames; ++k) {
    s[2 * k] = static_cast<int16_t>(k % 30000 + shift);
    s[2 * k + 1] = static_cast<int16_t>(-static_cast<int>(k % 20000) - shift);
  }
  return s;
}

class MusicStream : public testing::Test {
 protected:
  void SetUp() override {
    device = GetSoundDevice();
    ASSERT_TRUE(device->Init());
    device->SetStereo(true);
    device->SetMasterVolume(0);
    SetBaseFolder(dir.path().c_str());
  }
  void TearDown() override {
    SetBaseFolder(".");
    platform::ScriptTimerStartFailure(false);
  }

  std::string Wave(const std::string& name, const Samples& s, uint16_t channels = 2) {
    dir.WriteFile(name, PcmWave(channels, 44100, 16, Bytes16(s)));
    return dir / name;
  }

  // A start taken at once: the open's thread is waited for.
  static bool StartNow(CMusicStream& stream, const std::string& name, int32_t offset, bool loop) {
    return stream.Start(name.c_str(), offset, loop) && stream.FinishOpening();
  }

  // One device period: the timer fires, the device plays, the game updates.
  std::vector<int16_t> Period(CMusicStream& stream) {
    platform::FireNullTimers();
    std::vector<int16_t> out(kPeriod * 2);
    platform::PullAudio(out.data(), kPeriod);
    stream.Service();
    return out;
  }
  std::vector<int16_t> Play(CMusicStream& stream, int periods) {
    std::vector<int16_t> all;
    for (int i = 0; i < periods; ++i) {
      std::vector<int16_t> out = Period(stream);
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }

  CAppContext app;  // the device and the music player of this case
  testsupport::TempDir dir;
  CSoundDevice* device = nullptr;
};

}  // namespace

TEST_F(MusicStream, AShortOneShotPlaysOnceAndStopsAfterItsDrain) {
  Samples track = Track(5000);
  CMusicStream stream;
  ASSERT_TRUE(StartNow(stream, Wave("short.wav", track), 0, false));
  EXPECT_TRUE(stream.IsPlaying());
  EXPECT_TRUE(stream.IsTimerRunning());
  std::vector<int16_t> all;
  int periods = 0;
  while (stream.IsPlaying() && periods < 40) {
    std::vector<int16_t> out = Period(stream);
    all.insert(all.end(), out.begin(), out.end());
    ++periods;
  }
  EXPECT_FALSE(stream.IsPlaying());
  // It stops only once the last decoded frame has played, and soon after.
  EXPECT_GE(periods * kPeriod, 5000u);
  EXPECT_LE(periods * kPeriod, 5000u + 2 * kPeriod);
  ASSERT_GE(all.size(), track.size());
  EXPECT_EQ(std::vector<int16_t>(all.begin(), all.begin() + track.size()), track);
  EXPECT_EQ(std::vector<int16_t>(all.begin() + track.size(), all.end()), std::vector<int16_t>(all.size() - track.size(), 0));
  // The service after the stop freed the decoders and the timer.
  EXPECT_TRUE(stream.GetTrackName().IsEmpty());
  EXPECT_FALSE(stream.IsTimerRunning());
  EXPECT_EQ(Play(stream, 3), std::vector<int16_t>(3 * kPeriod * 2, 0));
}

TEST_F(MusicStream, LoopsAreContiguousAcrossTheSeam) {
  // Longer than the ring, and shorter than it.
  for (uint32_t frames : {30000u, 9000u}) {
    SCOPED_TRACE(frames);
    Samples track = Track(frames);
    CMusicStream stream;
    ASSERT_TRUE(StartNow(stream, Wave("loop.wav", track), 0, true));
    std::vector<int16_t> all = Play(stream, 100);
    for (size_t k = 0; k < all.size() / 2; ++k) {
      size_t t = k % frames;
      ASSERT_EQ(all[2 * k], track[2 * t]) << "frame " << k;
      ASSERT_EQ(all[2 * k + 1], track[2 * t + 1]) << "frame " << k;
    }
    EXPECT_TRUE(stream.IsPlaying());
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_TRUE(stream.GetTrackName().IsEmpty());
  }
}

TEST_F(MusicStream, AStartOffsetSkipsIntoTheTrack) {
  Samples track = Track(40000);
  CMusicStream stream;
  ASSERT_TRUE(StartNow(stream, Wave("t.wav", track), 1000 * 4, false));
  std::vector<int16_t> out = Period(stream);
  EXPECT_EQ(out[0], track[2 * 1000]);
  EXPECT_EQ(out[2 * 1023 + 1], track[2 * 2023 + 1]);
}

TEST_F(MusicStream, AQueuedTrackMixesAtItsLevelAndTakesOver) {
  Samples a = Track(90000);
  Samples b = Track(90000, 4000);  // every sample 4000 away from a's
  CMusicStream stream;
  ASSERT_TRUE(StartNow(stream, Wave("a.wav", a), 0, false));
  Play(stream, 3);
  ASSERT_TRUE(stream.QueueNext(Wave("b.wav", b).c_str(), 0.25f, false));
  stream.FinishOpening();
  std::vector<int16_t> all = Play(stream, 30);
  // Frames first come from a alone, then mixed: a + (1 - 0.25) (b - a),
  // with b aligned on a's position.
  const size_t first = 3 * kPeriod;
  size_t k = 0;
  while (k < all.size() / 2 && all[2 * k] == a[2 * (first + k)]) ++k;
  ASSERT_GT(k, 0u);
  ASSERT_LT(k, all.size() / 2);
  for (; k < all.size() / 2; ++k) {
    size_t t = first + k;
    ASSERT_EQ(all[2 * k], MixSoundSample(a[2 * t], b[2 * t], 0.25f)) << "frame " << t;
    ASSERT_EQ(all[2 * k + 1], MixSoundSample(a[2 * t + 1], b[2 * t + 1], 0.25f)) << "frame " << t;
  }
  // Switching makes b the track: what is written from then on is b alone.
  ASSERT_TRUE(stream.SwitchToNext());
  std::vector<int16_t> later = Play(stream, 40);
  const size_t at = first + 30 * kPeriod;
  size_t j = later.size() / 2 - 1;
  EXPECT_EQ(later[2 * j], b[2 * (at + j)]);
  EXPECT_EQ(later[2 * j + 1], b[2 * (at + j) + 1]);
}

// A start or a queued track is only asked for: the pass that asks opens
// nothing (a track that is not there is asked for as well), the stream
// counts as playing meanwhile, and the service that takes the open starts
// it. A later start drops an earlier one not taken yet; a stop drops both.
TEST_F(MusicStream, AStartIsAskedAndTheServiceThatTakesItsOpenPlaysIt) {
  const std::string a = Wave("a.wav", Track(60000));
  const std::string b = Wave("b.wav", Track(60000, 3000));
  CMusicStream stream;
  ASSERT_TRUE(stream.Start((dir / "missing.wav").c_str(), 0, false));
  EXPECT_TRUE(stream.IsPlaying());
  EXPECT_TRUE(stream.IsOpening());
  EXPECT_FALSE(stream.FinishOpening());
  EXPECT_TRUE(stream.TakeStartFailure());

  ASSERT_TRUE(stream.Start(a.c_str(), 0, true));
  EXPECT_TRUE(stream.GetTrackName().IsEmpty());  // nothing is open yet
  ASSERT_TRUE(stream.Start(b.c_str(), 0, true));
  while (stream.IsOpening()) stream.Service();
  EXPECT_FALSE(stream.TakeStartFailure());
  EXPECT_EQ(std::string(stream.GetTrackName().GetText()), b);
  EXPECT_EQ(Period(stream)[0], 3000);  // b's first frame, not a's

  ASSERT_TRUE(stream.Start(a.c_str(), 0, true));
  stream.Stop();
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_FALSE(stream.FinishOpening());
  EXPECT_FALSE(stream.TakeStartFailure());  // dropped, not failed
  EXPECT_TRUE(stream.GetTrackName().IsEmpty());
}

// A queued track that cannot be mixed in: one of another format replaces
// the current one from its beginning, one that does not open stops the
// stream. A switch while the queued track still opens lets it play alone
// when it comes.
TEST_F(MusicStream, AQueuedTrackThatCannotMixCutsOver) {
  const Samples mono = Track(60000, 500);
  const Samples b = Track(60000, 4000);
  struct Case {
    const char* label;
    std::string next;
    bool switch_at_once;
    bool plays;
    int16_t first;  // the first sample heard after the open is taken
    bool loops;
  } cases[] = {
      {"another format", Wave("mono.wav", mono, 1), false, true, mono[0], true},
      {"not there", dir / "missing.wav", false, false, 0, false},
      {"switched while opening", Wave("b.wav", b), true, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CMusicStream stream;
    ASSERT_TRUE(StartNow(stream, Wave("a.wav", Track(90000)), 0, true));
    Play(stream, 3);
    ASSERT_TRUE(stream.QueueNext(c.next.c_str(), 1.0f, false));
    if (c.switch_at_once) stream.SwitchToNext();
    stream.FinishOpening();
    EXPECT_EQ(stream.IsPlaying(), c.plays);
    if (!c.plays) {
      EXPECT_TRUE(stream.TakeStartFailure());
      continue;
    }
    // What the ring held of the old track drains first; then the new one.
    std::vector<int16_t> all = Play(stream, 40);
    if (c.switch_at_once) {
      // b alone, aligned on a's position: every frame is 4000 past a's.
      const size_t at = 3 * kPeriod;
      const size_t last = all.size() / 2 - 1;
      const Samples a = Track(90000);
      EXPECT_EQ(all[2 * last], b[2 * (at + last)]);
      EXPECT_NE(all[2 * last], a[2 * (at + last)]);
    } else {
      EXPECT_EQ(std::string(stream.GetTrackName().GetText()), c.next);
      const auto found = std::find(all.begin(), all.end(), c.first);
      EXPECT_NE(found, all.end());
    }
  }
}

TEST_F(MusicStream, VolumeAddsTheMasterAndFallsSilentAtItsFloor) {
  Samples track(40000 * 2, 10000);
  CMusicStream stream;
  ASSERT_TRUE(StartNow(stream, Wave("t.wav", track), 0, true));
  struct Case {
    int master, volume;
    int32_t gain;  // Q16 of the level the ring plays at
  } cases[] = {{0, 0, 65536},       {0, -2000, 6554}, {-1000, -1000, 6554},
               {0, -3333, 0},       {0, -3332, 1414}, {-3333, 0, 1412},
               {-9000, -2000, 0},   {500, 0, 65536}};
  for (const Case& c : cases) {
    device->SetMasterVolume(c.master);
    stream.SetVolume(c.volume);
    EXPECT_EQ(stream.GetVolume(), c.volume);
    const int16_t want = static_cast<int16_t>((10000 * c.gain) >> 16);
    EXPECT_EQ(Period(stream), std::vector<int16_t>(kPeriod * 2, want)) << c.master << " " << c.volume;
  }
}

TEST_F(MusicStream, WithoutATimerTheServiceRefills) {
  platform::ScriptTimerStartFailure(true);
  Samples track = Track(30000);
  CMusicStream stream;
  ASSERT_TRUE(StartNow(stream, Wave("loop.wav", track), 0, true));
  EXPECT_FALSE(stream.IsTimerRunning());
  EXPECT_FALSE(stream.IsThreaded());
  std::vector<int16_t> all = Play(stream, 60);  // fires nothing: no timer runs
  for (size_t k = 0; k < all.size() / 2; ++k) ASSERT_EQ(all[2 * k], track[2 * (k % 30000)]) << k;
}

TEST_F(MusicStream, BadTracksAndAClosedOutputStartNothing) {
  dir.WriteFile("bad.ogg", "not a sound at all");
  CMusicStream stream;
  EXPECT_FALSE(StartNow(stream, dir / "bad.ogg", 0, false));
  EXPECT_TRUE(stream.TakeStartFailure());
  EXPECT_FALSE(stream.TakeStartFailure());  // said once
  EXPECT_FALSE(stream.Start("", 0, false));
  EXPECT_FALSE(stream.IsPlaying());
  stream.Service();
  device->Shutdown();
  CMusicStream silent;  // no output: no state
  EXPECT_FALSE(silent.HasState());
  EXPECT_FALSE(silent.Start(Wave("t.wav", Track(100)).c_str(), 0, false));
  EXPECT_EQ(silent.GetVolume(), 0);
  EXPECT_FALSE(silent.SetMixLevel(0.5f));
}

// ---- Shutting down -------------------------------------------------------------------

// The device closed under a playing stream (the audio device gone), or
// torn down before or after the stream, in either order: every pass and
// the close afterwards are harmless, and a new track finds no output.
TEST_F(MusicStream, ShutdownInAnyOrderWithTheOutputGoneIsClean) {
  dir.WriteFile("m.ogg", OggVorbis(Track(120000), 2, 44100, 7));
  const std::string track = dir / "m.ogg";
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    ASSERT_TRUE(device->Init());
    auto stream = std::make_unique<CMusicStream>();
    ASSERT_TRUE(StartNow(*stream, track, 0, true));
    Play(*stream, 3);
    if (order == 0) {
      // The output goes while the track plays; the stream finds its ring gone.
      device->Shutdown();
      Play(*stream, 3);
      stream->Stop();
      stream.reset();
    } else if (order == 1) {
      stream->Close();
      device->Shutdown();
      Play(*stream, 1);
      EXPECT_FALSE(stream->Start(track.c_str(), 0, true));
      stream.reset();
    } else {
      // A pass was in flight on the timer thread: Close waits for it.
      std::thread pass([&] { platform::FireNullTimers(); });
      stream.reset();
      pass.join();
      device->Shutdown();
    }
    EXPECT_FALSE(platform::IsAudioOutputOpen());
  }
}

// However the process ends (exit() from anywhere, as the window system's
// handler of a lost display calls it), no refill pass runs while the exit
// handlers and static destructors take the program apart. The handler
// registered here first runs last and fires the timers then, as a timer
// thread still running would; a pass at that point would read decoder
// state that the static destructors had freed.
TEST(MusicStreamExitDeathTest, NoRefillPassRunsWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempDir dir;
  dir.WriteFile("m.ogg", OggVorbis(Track(120000), 2, 44100, 3));
  const std::string track = dir / "m.ogg";
  EXPECT_EXIT(
      {
        std::atexit([] {
          for (int i = 0; i < 4; ++i) platform::FireNullTimers();
        });
        static CMusicStream* s_stream = nullptr;
        if (!GetSoundDevice()->Init()) _exit(3);
        s_stream = new CMusicStream;
        if (!s_stream->Start(track.c_str(), 0, true) || !s_stream->FinishOpening()) _exit(4);
        platform::FireNullTimers();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// ---- The player ------------------------------------------------------------------

TEST_F(MusicStream, ThePlayerGoesThroughTheShuffleAndKeepsARequestedTrackPlaying) {
  for (const char* name : {"Music/One.wav", "Music/Two.wav", "Music/Three.wav"})
    dir.WriteFile(name, PcmWave(2, 44100, 16, Bytes16(Track(3000))));
  CMusicPlayer* player = GetMusicPlayer();
  ASSERT_EQ(player->GetList().GetCount(), 3u);
  player->m_volume = 0;
  player->Service();
  EXPECT_FALSE(player->GetStream().IsPlaying());  // nothing before a request

  player->RequestTrack(nullptr);
  std::vector<std::string> played;
  auto note = [&] {
    const CString& t = player->GetStream().GetTrackName();
    if (!t.IsEmpty() && (played.empty() || played.back() != t.GetText())) played.push_back(t.GetText());
  };
  for (int i = 0; i < 40; ++i) {
    player->Service();
    player->GetStream().FinishOpening();
    note();
    platform::FireNullTimers();
    std::vector<int16_t> out(kPeriod * 2);
    platform::PullAudio(out.data(), kPeriod);
  }
  // Three short tracks in 40 periods: the shuffle plays each once, then
  // starts a new round with another track than the last.
  ASSERT_GE(played.size(), 4u);
  EXPECT_EQ(std::set<std::string>(played.begin(), played.begin() + 3).size(), 3u);
  EXPECT_NE(played[3], played[2]);

  // A request for the playing track (other letter case, other extension
  // spelling) changes nothing; another track restarts the stream.
  std::string now = player->GetStream().GetTrackName().GetText();
  std::string base = now.substr(now.rfind('/') + 1);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  player->RequestTrack(base.c_str());
  player->Service();
  player->GetStream().FinishOpening();
  EXPECT_EQ(player->GetStream().GetTrackName().GetText(), now);
  EXPECT_TRUE(player->GetRequestedTrack().IsEmpty());
}

TEST_F(MusicStream, APlayerRequestFindsTheOtherExtensionAndMutingStops) {
  dir.WriteFile("Music/Intro.ogg", OggVorbis(Tone(44100, 2, 44100, 220), 2, 44100));
  dir.WriteFile("Music/Other.wav", PcmWave(2, 44100, 16, Bytes16(Track(44100))));
  CMusicPlayer* player = GetMusicPlayer();
  EXPECT_EQ(player->GetList().Find("intro.WAV"), player->GetList().Find("Intro.ogg"));
  EXPECT_GE(player->GetList().Find("Other.ogg"), 0);
  EXPECT_EQ(player->GetList().Find("Nothing.wav"), -1);
  player->m_volume = -500;
  player->RequestTrack("Intro.wav");
  player->Service();
  player->GetStream().FinishOpening();
  ASSERT_TRUE(player->GetStream().IsPlaying());
  EXPECT_NE(std::string(player->GetStream().GetTrackName().GetText()).find("Intro.ogg"), std::string::npos);
  EXPECT_EQ(player->GetStream().GetVolume(), -500);
  player->m_volume = -3333;
  player->Service();
  EXPECT_FALSE(player->GetStream().IsPlaying());
  player->m_volume = -1000;
  player->Service();
  EXPECT_TRUE(player->GetStream().IsPlaying());
  ShutdownMusicPlayer();
  EXPECT_NE(GetMusicPlayer(), nullptr);  // built anew on the next use
}

TEST_F(MusicStream, AnEmptyMusicFolderSilencesThePlayer) {
  CMusicPlayer* player = GetMusicPlayer();
  player->m_volume = 0;
  player->RequestTrack("Anything.wav");
  player->Service();
  EXPECT_FALSE(player->GetStream().IsPlaying());
  EXPECT_EQ(player->m_volume, -3333);
}

TEST_F(MusicStream, TheMusicListFindsTheNameThenTheOtherExtensionThenAnAlias) {
  for (const char* name : {"Music/Theme.ogg", "Music/Drive.wav", "Music/Drive.ogg", "Music/Calm.wav"})
    dir.WriteFile(name, "x");
  CMusicList list;
  ASSERT_EQ(list.FillFromMusicFolder(), 4);
  auto index = [&](const char* name) { return list.FindIndex(CString(name)); };
  list.AddAlias("Menu Music", "Theme.ogg");
  list.AddAlias("Theme.wav", "Calm.wav");   // the other extension is tried before the aliases
  list.AddAlias("Drive.ogg", "Calm.wav");   // and the name itself first of all
  EXPECT_EQ(list.Find("menu music"), index("Theme.ogg"));
  EXPECT_EQ(list.Find("Theme.wav"), index("Theme.ogg"));
  EXPECT_EQ(list.Find("DRIVE.ogg"), index("Drive.ogg"));
  EXPECT_EQ(list.Find("Calm.ogg"), index("Calm.wav"));
  EXPECT_EQ(list.Find("Nothing.wav"), -1);
  EXPECT_EQ(list.Find(""), -1);
}

TEST_F(MusicStream, TheMusicListHoldsOnlyTheFilesOfTheMusicFolder) {
  // Sound effects and other sounds beside the music are not music; a
  // sub-folder of "Music/" is.
  for (const char* name : {"Sounds/Bounce.wav", "Sounds/Music/Hit.ogg", "Rounds/Jingle.ogg", "Musical/Not.wav",
                           "Music/Theme.ogg", "Music/Calm/Drift.wav"})
    dir.WriteFile(name, "x");
  CMusicList list;
  ASSERT_EQ(list.FillFromMusicFolder(), 2);
  std::vector<std::string> names{list.GetName(0), list.GetName(1)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Calm/Drift.wav", "Theme.ogg"}));
  const std::string path = list.GetNextPath("Theme.ogg").GetText();
  EXPECT_EQ(path, "Music/Theme.ogg");
}

namespace {
std::vector<std::string> g_requested;
void NoteRequest(const char* name, uint32_t) { g_requested.push_back(name); }
}  // namespace

TEST_F(MusicStream, AStartOpensItsTrackWithoutTellingTheRequestedFileHook) {
  const std::string track = Wave("t.wav", Track(3000));
  g_requested.clear();
  const RequestedFileHook previous = SetRequestedFileHook(&NoteRequest);
  CMusicStream stream;
  ASSERT_TRUE(StartNow(stream, track, 0, false));
  EXPECT_FALSE(StartNow(stream, dir / "missing.ogg", 0, false));
  EXPECT_TRUE(g_requested.empty());
  EXPECT_EQ(GetFileHookPausePhase(), nullptr);  // the pause ends with the open, found or not
  CFile other;
  EXPECT_TRUE(other.Open(track.c_str(), FILE_READ));
  EXPECT_EQ(g_requested, std::vector<std::string>{track});
  SetRequestedFileHook(previous);
}
