#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/files/disk.h"
#include "platform/audio/audio.h"
#include "platform/clock/timer.h"
#include "platform/null/null_backend.h"
#include "shell/music/music_mixer.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kPeriod = 1024;
constexpr float kDt = static_cast<float>(kPeriod) / kRate;
constexpr uint32_t kTrackFrames = 300000;
constexpr int kCycle = 7919;
constexpr int kTrackStep = 8000;

std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xffff) + Le16(v >> 16); }

// 16-bit PCM whose every sample tells its track and frame: the track's
// number less one × kTrackStep plus the frame's position modulo kCycle (a prime, so that
// the stream's refill steps do not hide a shift). The tests stay within the
// first pass of a track.
std::string WaveFile(int track, uint16_t channels) {
  std::string data;
  data.reserve(size_t{kTrackFrames} * channels * 2);
  for (uint32_t k = 0; k < kTrackFrames; ++k) {
    for (uint16_t c = 0; c < channels; ++c) data += Le16(static_cast<uint32_t>((track - 1) * kTrackStep + k % kCycle));
  }
  const uint16_t align = static_cast<uint16_t>(channels * 2);
  std::string fmt = Le16(1) + Le16(channels) + Le32(kRate) + Le32(kRate * align) + Le16(align) + Le16(16);
  std::string body =
      "WAVE" + std::string("fmt ") + Le32(16) + fmt + "data" + Le32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// A null sound device and a "Music/" folder of tracks 1, 2 and 3 (stereo)
// and 4 (mono); one period plays kPeriod frames and updates the mixer.
class MusicMixerTest : public testing::Test {
 protected:
  void SetUp() override {
    device = GetSoundDevice();
    ASSERT_TRUE(device->Init());
    device->SetStereo(true);
    device->SetMasterVolume(0);
    SetBaseFolder(dir.path().c_str());
    // A player left by an earlier test lists another music folder.
    ShutdownMusicPlayer();
  }
  void TearDown() override {
    mixer.reset();
    ShutdownMusicPlayer();
    device->Shutdown();
    SetBaseFolder(".");
  }

  void Tracks() {
    for (int t = 1; t <= 3; ++t) dir.WriteFile("Music/t" + std::to_string(t) + ".wav", WaveFile(t, 2));
    dir.WriteFile("Music/t4.wav", WaveFile(4, 1));
    GetMusicPlayer()->m_volume = 0;
  }
  int32_t Song(int t) { return GetMusicPlayer()->GetList().Find(("t" + std::to_string(t) + ".wav").c_str()); }
  // Builds the mixer with full, medium and ambient tracks. The fade lasts
  // long enough for refills to mix the incoming track in before it ends.
  CMusicMixer& Mixer(int full, int medium, int ambient, float seconds = 1.0f) {
    mixer = std::make_unique<CMusicMixer>();
    CMusicMixerData data;
    data.m_NumSecondsToSwitch = seconds;
    data.m_FullMixSong = Song(full);
    data.m_MedMixSong = Song(medium);
    data.m_AmbientSong = Song(ambient);
    mixer->SetMixerData(data);
    return *mixer;
  }

  void Period() {
    // An open asked at the last update has ended by the next period, as
    // in play.
    mixer->GetStream().FinishOpening();
    platform::FireNullTimers();
    std::vector<int16_t> out(kPeriod * 2);
    platform::PullAudio(out.data(), kPeriod);
    if (mixer->GetStream().IsPlaying()) {
      last = out[2 * (kPeriod - 1)];
      frames += kPeriod;
    }
    mixer->Update(kDt);
  }
  void Play(int periods) {
    for (int i = 0; i < periods; ++i) Period();
  }
  // Long enough for a fade to end and the ring to hold the new track alone.
  void Settle() { Play(75); }
  int LastTrack() const { return last / kTrackStep + 1; }
  // How far the track heard last lags the frames played since the start
  // (modulo kCycle): equal offsets mean the two tracks are in time.
  int Offset() const { return (last % kTrackStep - static_cast<int>((frames - 1) % kCycle) + kCycle) % kCycle; }

  testsupport::TempDir dir;
  CSoundDevice* device = nullptr;
  std::unique_ptr<CMusicMixer> mixer;
  int last = -1;
  uint64_t frames = 0;
};

}  // namespace

TEST_F(MusicMixerTest, WithoutMusicNothingStartsAndRequestsAreRefused) {
  CMusicMixer& m = Mixer(1, 2, 3);
  EXPECT_FALSE(m.ChangeMix(0));
  m.Update(1.0f);
  EXPECT_FALSE(m.GetStream().IsPlaying());
  EXPECT_EQ(m.GetCurrentMix(), 2);
  EXPECT_FLOAT_EQ(m.GetFadeClock(), 0.0f);
}

TEST_F(MusicMixerTest, SongsAreStoredPerMixAndAChangeMarksTheSet) {
  Tracks();
  CMusicMixer m;
  EXPECT_FALSE(m.IsSetChanged());
  EXPECT_FALSE(m.SetSong(0, 0));  // the same index
  EXPECT_FALSE(m.SetSong(3, 2));  // no such mix
  EXPECT_FALSE(m.SetSong(-1, 2));
  EXPECT_FALSE(m.IsSetChanged());
  EXPECT_TRUE(m.SetSong(1, 2));
  EXPECT_TRUE(m.IsSetChanged());
  EXPECT_EQ(m.GetSongIndex(1), 2);
  EXPECT_EQ(m.GetSongIndex(7), 0);  // any other mix plays the first song
  CMusicMixerData data;
  data.m_NumSecondsToSwitch = 2.0f;
  data.m_MedMixSong = 2;
  data.m_AmbientSong = 3;
  m.SetMixerData(data);
  EXPECT_FLOAT_EQ(m.GetMixerData().m_NumSecondsToSwitch, 2.0f);
  EXPECT_EQ(m.GetSongIndex(2), 3);
}

TEST_F(MusicMixerTest, TheFirstUpdateStartsTheCurrentMixAndRestartsAStoppedStream) {
  Tracks();
  CMusicMixer& m = Mixer(1, 2, 3);
  m.Update(0.0f);
  ASSERT_TRUE(m.GetStream().IsPlaying());
  EXPECT_FALSE(m.IsFading());
  EXPECT_EQ(m.GetStream().GetVolume(), 0);
  Play(5);
  EXPECT_EQ(LastTrack(), 3);

  m.GetStream().Stop();
  m.Update(kDt);
  EXPECT_TRUE(m.GetStream().IsPlaying());
  EXPECT_FALSE(m.IsFading());

  // The music volume reaches the stream at the next update.
  GetMusicPlayer()->m_volume = -500;
  m.Update(kDt);
  EXPECT_EQ(m.GetStream().GetVolume(), -500);
}

TEST_F(MusicMixerTest, AnotherMixOfTheSetFadesInTimeWithThePlayingOne) {
  Tracks();
  CMusicMixer& m = Mixer(1, 2, 3);
  Play(10);
  EXPECT_EQ(LastTrack(), 3);
  ASSERT_TRUE(m.SetMix(0));
  EXPECT_TRUE(m.IsFading());
  EXPECT_EQ(m.GetCurrentMix(), 0);
  EXPECT_FLOAT_EQ(m.GetFadeClock(), 0.0f);
  EXPECT_FALSE(m.IsSetChanged());
  Settle();
  EXPECT_FALSE(m.IsFading());
  EXPECT_EQ(LastTrack(), 1);
  const int offset = Offset();
  EXPECT_FALSE(m.SetMix(0));  // the mix that plays
  EXPECT_FALSE(m.IsFading());

  ASSERT_TRUE(m.SetMix(1));
  Settle();
  EXPECT_EQ(LastTrack(), 2);
  EXPECT_EQ(Offset(), offset);
}

TEST_F(MusicMixerTest, ANewSongSetFadesToItsTrackFromTheBeginning) {
  Tracks();
  CMusicMixer& m = Mixer(1, 2, 3);
  Play(10);
  ASSERT_TRUE(m.SetMix(0));
  Settle();
  const int offset = Offset();
  CMusicMixerData next;
  next.m_NumSecondsToSwitch = 1.0f;
  next.m_FullMixSong = Song(1);
  next.m_MedMixSong = Song(2);
  next.m_AmbientSong = Song(2);
  m.SetMixerData(next);
  EXPECT_TRUE(m.IsSetChanged());
  ASSERT_TRUE(m.SetMix(2));
  EXPECT_TRUE(m.IsFading());
  EXPECT_FALSE(m.IsSetChanged());
  Settle();
  EXPECT_EQ(LastTrack(), 2);
  EXPECT_NE(Offset(), offset);
}

TEST_F(MusicMixerTest, RequestsDuringAFadeLeaveOneFadeToTheLastAfterIt) {
  Tracks();
  CMusicMixer& m = Mixer(1, 2, 3);
  Play(10);
  ASSERT_TRUE(m.SetMix(0));
  Period();
  EXPECT_TRUE(m.SetMix(1));
  EXPECT_TRUE(m.SetMix(2));
  EXPECT_TRUE(m.SetMix(1));
  EXPECT_EQ(m.GetCurrentMix(), 0);
  EXPECT_EQ(m.GetQueuedMix(), 1);
  // The first fade ends; the next update starts the one fade to mix 1.
  int updates = 0;
  while (m.GetCurrentMix() == 0 && updates < 100) {
    Period();
    ++updates;
  }
  EXPECT_EQ(m.GetCurrentMix(), 1);
  EXPECT_TRUE(m.IsFading());
  EXPECT_FLOAT_EQ(m.GetFadeClock(), 0.0f);
  Settle();
  EXPECT_EQ(LastTrack(), 2);
}

TEST_F(MusicMixerTest, AMixPlayingTheSameFileNeedsNoFade) {
  Tracks();
  // The full and medium mixes share a file.
  CMusicMixer& m = Mixer(1, 1, 3);
  Play(10);
  ASSERT_TRUE(m.SetMix(0));
  Period();
  // Queued during the fade, a mix of the file that fades in is taken over
  // after it without a new fade.
  EXPECT_TRUE(m.SetMix(1));
  while (m.IsFading()) Period();
  EXPECT_EQ(m.GetCurrentMix(), 0);
  EXPECT_EQ(m.GetQueuedMix(), 1);
  Period();
  EXPECT_EQ(m.GetCurrentMix(), 1);
  EXPECT_FALSE(m.IsFading());
  Settle();
  EXPECT_EQ(LastTrack(), 1);

  // Steady on mix 1: asking for mix 0 (the same file) changes nothing, not
  // even the mix number.
  EXPECT_FALSE(m.SetMix(0));
  EXPECT_EQ(m.GetCurrentMix(), 1);
  EXPECT_EQ(m.GetQueuedMix(), 1);
  EXPECT_FALSE(m.IsFading());
}

TEST_F(MusicMixerTest, ATrackThatCannotBeMixedCutsOverAtOnce) {
  Tracks();
  CMusicMixer& m = Mixer(4, 2, 3);  // the full mix is mono
  Play(10);
  ASSERT_TRUE(m.SetMix(0));
  Play(1);  // the queued track's open is taken: it cannot mix, so it cuts over
  EXPECT_FALSE(m.IsFading());
  EXPECT_TRUE(m.GetStream().IsPlaying());
  EXPECT_EQ(m.GetCurrentMix(), 0);
  EXPECT_EQ(std::string(m.GetStream().GetTrackName().GetText()),
            std::string(GetMusicPlayer()->GetList().GetPath(static_cast<uint32_t>(Song(4))).GetText()));
}

TEST_F(MusicMixerTest, TheInstanceLivesUntilTheSoundDeviceShutsDown) {
  Tracks();
  CMusicMixer* first = CMusicMixer::GetInstance();
  EXPECT_EQ(CMusicMixer::GetInstance(), first);
  EXPECT_EQ(CMusicMixer::PeekInstance(), first);
  device->Shutdown();
  EXPECT_EQ(CMusicMixer::PeekInstance(), nullptr);
}
