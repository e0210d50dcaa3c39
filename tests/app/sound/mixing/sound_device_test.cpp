/*
 * Plays small generated wave files through the sound device on the null audio backend and checks
 * both its bookkeeping and the mixed output. The fixture sets the device to full volume and writes
 * its files to a temporary directory. Tests load sounds with Make, begin a new update with Tick
 * and move playback forward with Pull. The test files hold a ramp, so an output sample tells which
 * frame was played, and a zero means silence.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/app_context.h"
#include "app/sound/mixing/mixer_sound.h"
#include "app/sound/mixing/sound_device.h"
#include "platform/audio/audio.h"
#include "platform/null/null_backend.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace soundfix;

namespace {

// The output is interleaved stereo, so each frame takes two samples: index 0 is the left of the
// first frame, 1 its right, 2 the left of the second.
std::vector<int16_t> Pull(uint32_t frames) {
  std::vector<int16_t> out(size_t{frames} * 2);
  platform::PullAudio(out.data(), frames);
  return out;
}

// A mono 16-bit ramp at the output rate: sample i is (i % 1000) * 20 + 100.
Samples Ramp(uint32_t frames) {
  Samples s(frames);
  // The highest value is 999 * 20 + 100 = 20080, which fits 16 bits, and none is zero, so silence
  // can't be mistaken for the ramp.
  for (uint32_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>((i % 1000) * 20 + 100);
  return s;
}

// Members are destroyed in reverse order, so the sounds go first, then the directory, and the app
// context last. Keep sounds below app for that reason.
class SoundDevice : public testing::Test {
 protected:
  void SetUp() override {
    device = GetSoundDevice();
    ASSERT_TRUE(device->Init());
    // With stereo on, factor 1 and master volume 0, a mono sample reaches both sides unchanged.
    // The tests compare exact sample values and depend on this.
    device->SetStereo(true);
    device->SetEffectsFactor(1.0f);
    device->SetMasterVolume(0);
    device->SetChannelLimit(32);
    dir.WriteFile("short.wav", PcmWave(1, 44100, 16, Bytes16(Ramp(100))));
    dir.WriteFile("long.wav", PcmWave(1, 44100, 16, Bytes16(Ramp(44100))));
  }
  // The script is set through a free function and not through the fixture, so it is put back to
  // its plain state after each test.
  void TearDown() override { platform::ScriptNullAudio(false, 0); }

  // The fixture owns the sound. The returned pointer stays good while the vector grows, since only
  // the unique_ptr moves. A deferred load must report success too.
  CSound* Make(const char* file, bool looping = false, bool deferred = false) {
    sounds.push_back(device->CreateSound());
    EXPECT_TRUE(sounds.back()->Load((dir / file).c_str(), looping, deferred, 0));
    return sounds.back().get();
  }

  CAppContext app;  // a device of this case's own
  testsupport::TempDir dir;
  CSoundDevice* device = nullptr;
  std::vector<std::unique_ptr<CSound>> sounds;
};

}  // namespace

TEST_F(SoundDevice, ABurstWithinOneUpdateStartsTheSoundAndOneCopy) {
  CSound* s = Make("long.wav");
  // The first call starts the sound, the second finds it busy and adds a copy, and the third,
  // still in the same update, adds nothing: a chain of 1 and 2 playing.
  s->Play(1);
  s->Play(1);
  s->Play(1);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->GetChainLength(), 1);
  EXPECT_TRUE(s->GetChildCopy()->IsPlaying());
  EXPECT_EQ(s->GetChildCopy()->GetDataSize(), 0);  // a copy shares the data
  EXPECT_EQ(device->CountPlayingSounds(), 2);

  // Next update, everything busy: the chain grows by one.
  device->Tick();
  s->Play(1);
  EXPECT_EQ(s->GetChainLength(), 2);
  EXPECT_EQ(device->CountPlayingSounds(), 3);

  // Once they have finished, the sound itself plays again; no new copy.
  Pull(44100);
  device->Tick();
  s->Play(1);
  EXPECT_EQ(s->GetChainLength(), 2);
  EXPECT_EQ(device->CountPlayingSounds(), 1);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FALSE(s->GetChildCopy()->IsPlaying());
}

TEST_F(SoundDevice, ThePlayPastTheChannelLimitWaitsForAFinishedSound) {
  CSound* first = Make("short.wav");
  first->Play(1);
  // Counting from 1 gives 31 long sounds, 32 with the first one. Only the short sound can end
  // within the 200 frames pulled later.
  for (int i = 1; i < 32; ++i) Make("long.wav")->Play(1);
  EXPECT_EQ(device->CountPlayingSounds(), 32);
  CSound* waiting = Make("long.wav");
  waiting->Play(1);
  EXPECT_FALSE(waiting->IsPlaying());
  // A copy request at the limit plays nothing either.
  device->Tick();
  first->Play(1);
  EXPECT_EQ(first->GetChainLength(), 0);

  Pull(200);  // the short sound ends; the next play counts it out
  EXPECT_FALSE(first->IsPlaying());
  waiting->Play(1);
  EXPECT_TRUE(waiting->IsPlaying());
  EXPECT_EQ(device->CountPlayingSounds(), 32);
}

TEST_F(SoundDevice, APlayingLoopIsNotRestarted) {
  CSound* loop = Make("long.wav", true);
  loop->Play(0);
  std::vector<int16_t> head = Pull(300);
  EXPECT_EQ(head[0], 100);
  loop->Play(0);
  // After 300 frames the next one is 300 * 20 + 100 = 6100. A restart would have given 100 again.
  EXPECT_EQ(Pull(1)[0], (300 % 1000) * 20 + 100);
  EXPECT_EQ(loop->GetChainLength(), 0);
  loop->Stop();
  loop->Play(0);  // stopped: starts from the beginning
  EXPECT_EQ(Pull(1)[0], 100);
}

TEST_F(SoundDevice, ADeferredCopyBecomesRealAndKeepsItsPan) {
  CSound* source = Make("long.wav", false, true);
  EXPECT_FALSE(source->IsLoaded());
  std::unique_ptr<CSound> copy = device->CreateSound();
  // The source has only its name so far, so the copy can't be completed. It returns false and
  // remembers its source.
  EXPECT_FALSE(copy->CopyFrom(source));
  EXPECT_EQ(copy->GetDeferredCopySource(), source);
  // Setting the pan forces the issue: the source loads its data, the copy becomes real and lets go
  // of the source pointer, and the new pan must survive that.
  EXPECT_TRUE(copy->SetPan(2000));  // 20 dB off the left
  EXPECT_TRUE(source->IsLoaded());
  EXPECT_EQ(copy->GetDeferredCopySource(), nullptr);
  EXPECT_EQ(copy->GetPan(), 2000);
  copy->Play(0);
  std::vector<int16_t> out = Pull(2);
  // 6554 / 65536 is about 0.1, which is 20 dB down, so the left sample is 100 * 6554 >> 16 = 10.
  // The right side is untouched.
  EXPECT_EQ(out[0], (100 * 6554) >> 16);
  EXPECT_EQ(out[1], 100);
  EXPECT_EQ(out[3], 120);
  device->DeleteSound(std::move(copy));
}

// The factor moves the volume in a straight line from -3333 at 0 to the master at 1, after the
// master is clamped to -10000..0. For -1000 and 0.75 that is -1000 * 0.75 - 3333 * 0.25 =
// -1583.25, cut to -1583. BufferVolume then turns -3333 and below into full silence at -10000.
TEST_F(SoundDevice, TheEffectVolumeFollowsMasterAndFactor) {
  struct Case {
    int master;
    float factor;
    int volume;
  } cases[] = {
      {0, 1.0f, 0},          {-3333, 1.0f, -3333}, {0, 0.0f, -3333},    {0, 0.5f, -1666},
      {-1000, 0.75f, -1583}, {-10000, 1.0f, -10000}, {500, 1.0f, 0},   {-20000, 0.5f, -6666},
  };
  for (const Case& c : cases) EXPECT_EQ(EffectVolume(c.master, c.factor), c.volume) << c.master << " " << c.factor;
  EXPECT_EQ(BufferVolume(-3333), -10000);
  EXPECT_EQ(BufferVolume(-3332), -3332);

  // Silent at the master's floor and at factor 0; exact at 0 dB.
  CSound* s = Make("long.wav");
  for (auto [master, factor, loud] : {std::tuple{-3333, 1.0f, false}, {0, 0.0f, false}, {0, 1.0f, true}}) {
    device->SetMasterVolume(master);
    device->SetEffectsFactor(factor);
    // Stopping first makes every case begin at frame 0, which the expected 100, 120, 140 rely on.
    s->Stop();
    s->Play(0);
    const std::vector<int16_t> want =
        loud ? std::vector<int16_t>{100, 100, 120, 120, 140, 140} : std::vector<int16_t>(6, 0);
    EXPECT_EQ(Pull(3), want) << master << " " << factor;
  }
}

TEST_F(SoundDevice, LoadsCountTheirDataAndReleasesGiveItBack) {
  // Later checks are relative to these starting counts, so they hold whatever the device has
  // already loaded.
  const int sounds0 = device->GetSoundsLoaded();
  const int64_t bytes0 = device->GetBytesLoaded();
  CSound* a = Make("short.wav");
  CSound* b = Make("long.wav", false, true);
  EXPECT_EQ(device->GetSoundsLoaded(), sounds0 + 1);
  // 100 samples of 2 bytes make 200. The deferred sound counts for nothing until it is committed,
  // when its 44100 samples add 88200.
  EXPECT_EQ(device->GetBytesLoaded(), bytes0 + 200);
  b->CommitDeferred();
  EXPECT_EQ(device->GetSoundsLoaded(), sounds0 + 2);
  EXPECT_EQ(device->GetBytesLoaded(), bytes0 + 200 + 88200);
  EXPECT_EQ(b->GetRate(), 44100);
  EXPECT_TRUE(a->Load((dir / "short.wav").c_str(), false, false, 0));  // a reload counts once
  EXPECT_EQ(device->GetSoundsLoaded(), sounds0 + 2);
  a->Play(1);
  device->Tick();
  a->Play(1);  // one copy, no data of its own
  EXPECT_EQ(a->GetChainLength(), 1);
  EXPECT_EQ(device->GetBytesLoaded(), bytes0 + 200 + 88200);
  // Index 0 is the first sound made, a. Moving it out leaves a null entry in the vector, so a must
  // not be used after this. Its playing copy goes with it, hence the count of 0 below.
  EXPECT_TRUE(device->DeleteSound(std::move(sounds[0])));
  EXPECT_EQ(device->GetSoundsLoaded(), sounds0 + 1);
  EXPECT_GE(device->GetPeakSoundsLoaded(), sounds0 + 2);
  EXPECT_EQ(device->CountPlayingSounds(), 0);
}

TEST_F(SoundDevice, UnreadableFilesLeaveSilentSounds) {
  dir.WriteFile("bad.wav", "RIFF\x10\0\0\0WAVEjunk");
  std::unique_ptr<CSound> s = device->CreateSound();
  EXPECT_FALSE(s->Load((dir / "bad.wav").c_str(), false, false, 0));
  EXPECT_FALSE(s->Load((dir / "missing.wav").c_str(), false, false, 0));
  EXPECT_TRUE(s->Load((dir / "missing.wav").c_str(), false, true, 0));  // deferred: only the name
  // The missing file shows only now, when the sound needs its data, and the result is silence
  // rather than an error.
  s->Play(1);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_FALSE(s->IsLoaded());
  EXPECT_EQ(Pull(2), std::vector<int16_t>(4, 0));
}

TEST_F(SoundDevice, StopAllEmptiesThePlayingList) {
  Make("long.wav")->Play(0);
  Make("long.wav", true)->Play(0);
  EXPECT_EQ(device->CountPlayingSounds(), 2);
  // This must reach looping sounds as well, which would never end by themselves.
  EXPECT_TRUE(Sound_StopAllSounds());
  EXPECT_EQ(device->GetFirstPlaying(), nullptr);
  EXPECT_EQ(Pull(2), std::vector<int16_t>(4, 0));
}

TEST(SoundDeviceOutput, ARefused44100OpensAt22100AndNoOutputMeansSilence) {
  CAppContext app;
  CMixerSoundDevice fresh;
  SetSoundDevice(&fresh);
  CSoundDevice* device = GetSoundDevice();
  // The second argument is the rate to refuse, and the first, when true, refuses the output
  // altogether.
  platform::ScriptNullAudio(false, 44100);
  ASSERT_TRUE(device->Init());
  EXPECT_EQ(platform::GetAudioOutputRate(), 22100u);
  EXPECT_FALSE(device->IsStereo());
  EXPECT_FALSE(platform::IsAudioOutputStereo());  // mono until the options say otherwise
  EXPECT_TRUE(device->SetStereo(true));
  EXPECT_TRUE(platform::IsAudioOutputStereo());
  // Closes the 22100 output, so that the next Init has to open one again under the new script.
  device->Shutdown();

  platform::ScriptNullAudio(true, 0);
  EXPECT_FALSE(device->Init());
  EXPECT_FALSE(device->SetStereo(true));
  testsupport::TempDir dir;
  dir.WriteFile("a.wav", PcmWave(1, 22050, 16, Bytes16(Ramp(10))));
  std::unique_ptr<CSound> s = device->CreateSound();
  // The file itself is valid. The load fails because no output is open.
  EXPECT_FALSE(s->Load((dir / "a.wav").c_str(), false, false, 0));
  s->Play(1);
  EXPECT_FALSE(s->IsPlaying());
  s.reset();
  // This case doesn't use the fixture, so no TearDown resets the script for the tests after it.
  platform::ScriptNullAudio(false, 0);
}

namespace {
// Each callback appends its digit, so one number records both order and count: 12 is right, 21
// would mean reversed, and 1212 run twice.
int g_calls = 0;
void First() { g_calls = g_calls * 10 + 1; }
void Second() { g_calls = g_calls * 10 + 2; }
}  // namespace

TEST(SoundDeviceOutput, ShutdownRunsTheCallbacksOnceInOrder) {
  CAppContext app;
  g_calls = 0;
  CSoundDevice* device = GetSoundDevice();
  ASSERT_TRUE(device->Init());
  device->AddShutdownCallback(&First);
  device->AddShutdownCallback(&Second);
  device->Shutdown();
  EXPECT_EQ(g_calls, 12);
  // The first shutdown used up the list, so a second one must leave the number as it was.
  device->Shutdown();
  EXPECT_EQ(g_calls, 12);
  EXPECT_FALSE(platform::IsAudioOutputOpen());
}
