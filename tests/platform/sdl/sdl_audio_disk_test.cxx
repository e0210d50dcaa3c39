// The real SDL audio path, recorded by SDL's disk driver: a tone played
// through the mixer must come out in the written file, bit for bit, after
// whatever silence the device played before it started.
//
// In the SDL back-end's program (not the platform suite, which runs on the
// null back-end), with SDL_AUDIODRIVER=disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/clock/time.h"
#include "platform/platform.h"

TEST(SdlDiskAudio, APlayedToneIsFoundInTheWrittenFile) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("caskwel-disk-audio-" + std::to_string(::getpid()) + ".raw")).string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  ASSERT_STREQ(platform::BackendName(), "sdl");
  ASSERT_TRUE(platform::Startup());
  ASSERT_TRUE(platform::OpenAudioOutput(44100, true));

  auto tone = std::make_shared<platform::AudioPcm>();
  tone->channels = 1;
  tone->bits = 16;
  tone->rate = 44100;
  const int frames = 4410;
  std::vector<int16_t> samples(frames);
  for (int i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 1000 * (i + 1) / 44100)));
  tone->bytes.resize(frames * 2);
  std::memcpy(tone->bytes.data(), samples.data(), tone->bytes.size());
  platform::AudioVoice v = platform::CreateAudioVoice(tone);
  ASSERT_NE(v, 0u);
  ASSERT_TRUE(platform::PlayAudioVoice(v, false));
  for (int waited = 0; waited < 3000 && platform::IsAudioVoicePlaying(v); waited += 10) platform::Sleep(10);
  EXPECT_FALSE(platform::IsAudioVoicePlaying(v));
  platform::Sleep(50);
  platform::CloseAudioOutput();
  platform::Shutdown();

  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  std::vector<int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);
  size_t first = 0;
  while (first < out.size() && out[first] == 0) ++first;
  ASSERT_LT(first, out.size()) << "the file holds only silence";
  ASSERT_EQ(first % 2, 0u) << "the tone starts on a left sample";
  ASSERT_GE(out.size(), first + size_t{frames} * 2) << "the tone is cut";
  for (int i = 0; i < frames; ++i) {
    ASSERT_EQ(out[first + 2 * i], samples[i]) << "left, frame " << i;
    ASSERT_EQ(out[first + 2 * i + 1], samples[i]) << "right, frame " << i;
  }
}
