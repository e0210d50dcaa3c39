#include "platform/audio/audio.h"
#include "platform/null/null_backend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::AudioPcm;

std::shared_ptr<AudioPcm> Pcm16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
  auto p = std::make_shared<AudioPcm>();
  p->channels = channels;
  p->bits = 16;
  p->rate = rate;
  p->bytes.resize(samples.size() * 2);
  std::memcpy(p->bytes.data(), samples.data(), p->bytes.size());
  return p;
}

std::vector<int16_t> Pull(uint32_t frames) {
  std::vector<int16_t> out(size_t{frames} * 2, 12345);
  platform::PullAudio(out.data(), frames);
  return out;
}

class AudioMixer : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::OpenAudioOutput(44100, true)); }
  void TearDown() override {
    platform::CloseAudioOutput();
    platform::ScriptNullAudio(false, 0);
  }
};

}  // namespace

TEST(AudioGains, HundredthsOfADecibelAndPanBecomeQ16Gains) {
  struct Case {
    int32_t volume, pan, left, right;
  } cases[] = {
      {0, 0, 65536, 65536},        {-2000, 0, 6554, 6554},     {-600, 0, 32846, 32846},
      {0, 2000, 6554, 65536},      {0, -2000, 65536, 6554},    {-600, -1000, 32846, 10387},
      {-10000, 0, 0, 0},           {-3333, 0, 1412, 1412},     {0, 10000, 0, 65536},
      {500, 0, 65536, 65536},  // above 0 dB is held at 0 dB
  };
  for (const Case& c : cases) {
    platform::AudioGains g = platform::AudioGainsFor(c.volume, c.pan);
    EXPECT_EQ(g.left, c.left) << c.volume << " " << c.pan;
    EXPECT_EQ(g.right, c.right) << c.volume << " " << c.pan;
  }
}

// Voice A: mono at the output rate, panned 20 dB to the right. Voice B:
// stereo at half the rate (interpolated midpoints), -6 dB, panned 10 dB to
// the left. Both are one-shots that end inside the pull.
TEST_F(AudioMixer, TwoVoicesWithPanAndRateGiveTheGoldenMix) {
  auto a = platform::CreateAudioVoice(Pcm16(1, 44100, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
  auto b = platform::CreateAudioVoice(Pcm16(2, 22050, {0, 10000, 4000, -10000, 8000, 0, 12000, 0}));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_TRUE(platform::SetAudioVoicePan(a, 2000));
  ASSERT_TRUE(platform::SetAudioVoiceVolume(b, -600));
  ASSERT_TRUE(platform::SetAudioVoicePan(b, -1000));
  ASSERT_TRUE(platform::PlayAudioVoice(a, false));
  ASSERT_TRUE(platform::PlayAudioVoice(b, false));
  const std::vector<int16_t> golden = {100,  2584, 1202, 2000, 2304, 1415, 3407, 3207, 4509, 5000,
                                       5611, 6000, 6714, 7000, 6814, 8000, 0,    0,    0,    0};
  EXPECT_EQ(Pull(10), golden);
  EXPECT_FALSE(platform::IsAudioVoicePlaying(a));
  EXPECT_FALSE(platform::IsAudioVoicePlaying(b));
}

TEST_F(AudioMixer, TheSumClampsTo16Bits) {
  std::vector<int16_t> loud = {30000, -30000, 20000, -20000};
  auto a = platform::CreateAudioVoice(Pcm16(2, 44100, loud));
  auto b = platform::CreateAudioVoice(Pcm16(2, 44100, loud));
  platform::PlayAudioVoice(a, false);
  platform::PlayAudioVoice(b, false);
  EXPECT_EQ(Pull(2), (std::vector<int16_t>{32767, -32768, 32767, -32768}));
}

TEST_F(AudioMixer, MonoOutputCarriesTheMeanOfBothSides) {
  ASSERT_TRUE(platform::SetAudioOutputFormat(44100, false));
  auto a = platform::CreateAudioVoice(Pcm16(2, 44100, {1000, 3000, -4000, 0}));
  platform::PlayAudioVoice(a, false);
  EXPECT_EQ(Pull(2), (std::vector<int16_t>{2000, 2000, -2000, -2000}));
}

TEST_F(AudioMixer, LoopsWrapToTheFirstFrameAndDuplicatesKeepTheirOwnPlace) {
  auto pcm = Pcm16(1, 22050, {0, 1000, 2000, 3000});
  auto a = platform::CreateAudioVoice(pcm);
  platform::PlayAudioVoice(a, true);
  // Half rate: 0 500 1000 ... 3000, then half way back to the first frame.
  std::vector<int16_t> out = Pull(10);
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 500}));
  EXPECT_TRUE(platform::IsAudioVoicePlaying(a));

  auto d = platform::DuplicateAudioVoice(a);
  ASSERT_NE(d, 0u);
  EXPECT_FALSE(platform::IsAudioVoicePlaying(d));
  ASSERT_TRUE(platform::StopAudioVoice(a));
  ASSERT_TRUE(platform::SetAudioVoiceRate(d, 44100));
  platform::PlayAudioVoice(d, false);
  out = Pull(5);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 1000, 1000, 2000, 2000, 3000, 3000, 0, 0}));
  EXPECT_FALSE(platform::SetAudioVoiceRate(d, 99));
  EXPECT_FALSE(platform::SetAudioVoiceRate(d, 100001));

  platform::DestroyAudioVoice(a);
  EXPECT_FALSE(platform::PlayAudioVoice(a, false));  // a stale id finds nothing
  auto fresh = platform::CreateAudioVoice(pcm);       // may reuse the slot
  EXPECT_NE(fresh, a);
  EXPECT_FALSE(platform::IsAudioVoicePlaying(a));
}

TEST_F(AudioMixer, EightBitDataIsCentredOn0x80) {
  auto p = std::make_shared<AudioPcm>();
  p->channels = 1;
  p->bits = 8;
  p->rate = 44100;
  p->bytes = {0x80, 0xC0, 0x40, 0x00};
  auto a = platform::CreateAudioVoice(p);
  platform::PlayAudioVoice(a, false);
  EXPECT_EQ(Pull(4), (std::vector<int16_t>{0, 0, 16384, 16384, -16384, -16384, -32768, -32768}));
}

TEST(AudioOutput, ScriptedNullDevicesRefuseARateOrEveryOpen) {
  platform::ScriptNullAudio(false, 44100);
  EXPECT_FALSE(platform::OpenAudioOutput(44100, true));
  EXPECT_TRUE(platform::OpenAudioOutput(22100, true));
  EXPECT_EQ(platform::GetAudioOutputRate(), 22100u);
  platform::CloseAudioOutput();
  EXPECT_FALSE(platform::IsAudioOutputOpen());
  EXPECT_EQ(platform::CreateAudioVoice(Pcm16(1, 22050, {1})), 0u);  // nothing without an output
  platform::ScriptNullAudio(true, 0);
  EXPECT_FALSE(platform::OpenAudioOutput(44100, true));
  platform::ScriptNullAudio(false, 0);
  std::vector<int16_t> silence = Pull(3);
  EXPECT_EQ(silence, std::vector<int16_t>(6, 0));
}

// A stream's producer writes between Lock and Unlock without the mixer's
// lock, so the mixer must never play bytes that are locked: locked bytes it
// has not played yet go silent until they are published again.
TEST_F(AudioMixer, LockedStreamBytesAreNeverPlayedWhileTheProducerWritesThem) {
  AudioPcm format;
  format.channels = 2;
  format.bits = 16;
  format.rate = 44100;
  constexpr uint32_t kRing = 4096;  // 1024 frames
  platform::AudioStream stream = platform::CreateAudioStream(format, kRing);
  ASSERT_NE(stream, platform::kNoAudioStream);
  auto fill = [](const platform::AudioStreamLock& lock, int16_t value) {
    for (uint32_t i = 0; i < lock.first_count / 2; ++i) std::memcpy(lock.first + 2 * i, &value, 2);
    for (uint32_t i = 0; i < lock.second_count / 2; ++i) std::memcpy(lock.second + 2 * i, &value, 2);
  };
  auto expect_frames = [](const std::vector<int16_t>& out, int16_t value, const char* what) {
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], value) << what << ", sample " << i;
  };

  platform::AudioStreamLock lock;
  ASSERT_TRUE(platform::LockAudioStream(stream, 0, kRing, &lock));
  fill(lock, 1000);
  ASSERT_TRUE(platform::UnlockAudioStream(stream, lock, kRing));
  ASSERT_TRUE(platform::PlayAudioStream(stream));
  expect_frames(Pull(256), 1000, "published bytes");  // plays bytes 0..1023

  // Lock bytes 2048..3071, ahead of the play cursor inside the published
  // window, and leave them half written.
  ASSERT_TRUE(platform::LockAudioStream(stream, 2048, 1024, &lock));
  fill(lock, 7777);
  expect_frames(Pull(256), 1000, "bytes before the locked ones");  // 1024..2047
  expect_frames(Pull(256), 0, "locked bytes");                     // 2048..3071

  // Published now, they play the next time the cursor reaches them.
  ASSERT_TRUE(platform::UnlockAudioStream(stream, lock, 1024));
  expect_frames(Pull(768), 0, "the rest of the ring");  // 3072..6143
  expect_frames(Pull(256), 7777, "the new bytes");      // 6144..7167

  // A lock around the play cursor takes back everything not yet played.
  ASSERT_TRUE(platform::LockAudioStream(stream, 0, kRing, &lock));
  fill(lock, 1000);
  ASSERT_TRUE(platform::UnlockAudioStream(stream, lock, kRing));
  ASSERT_TRUE(platform::LockAudioStream(stream, 3072 + 512, 1024, &lock));  // wraps past the cursor at 3072
  expect_frames(Pull(128), 0, "bytes inside a lock that spans the cursor");
  platform::DestroyAudioStream(stream);
}
