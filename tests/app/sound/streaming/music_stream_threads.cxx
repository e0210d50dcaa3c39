// The music stream's stop protocol with real threads, built and run under
// ThreadSanitizer by its own program (see tests/app/CMakeLists.txt), whose
// main is here; the program also runs BackgroundWork's tests
// (tests/platform/host/background_work_test.cpp).
//
// A timer thread fires the stream's refill passes and a device thread pulls
// the mix, as the SDL back-end's timer and audio callback would, while the
// main thread starts, queues, mixes, switches, stops and closes streams.
// Any data race ends the program with ThreadSanitizer's report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/app_context.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_stream.h"
#include "foundation/foundation_context.h"
#include "platform/audio/audio.h"
#include "platform/clock/timer.h"
#include "platform/null/null_backend.h"
#include "platform/platform.h"
#include "platform/platform_context.h"
#include "tests/app/sound/sound_fixtures.h"

namespace {

std::string WriteTrack(const std::filesystem::path& dir, const char* name, uint32_t frames, double hz) {
  std::string path = (dir / name).string();
  FILE* f = std::fopen(path.c_str(), "wb");
  std::string bytes = soundfix::PcmWave(2, 44100, 16, soundfix::Bytes16(soundfix::Tone(frames, 2, 44100, hz)));
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace

TEST(MusicStreamThreads, TheStopProtocolHoldsWithATimerAndADeviceThread) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("caskwel-tsan-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string a = WriteTrack(dir, "a.wav", 60000, 220);
  const std::string b = WriteTrack(dir, "b.wav", 60000, 330);
  const std::string short_track = WriteTrack(dir, "s.wav", 3000, 440);

  CSoundDevice* device = GetSoundDevice();
  ASSERT_TRUE(device->Init());
  device->SetStereo(true);

  std::atomic<bool> done{false};
  std::thread timer([&] {
    while (!done.load()) {
      platform::FireNullTimers();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  std::thread audio([&] {
    std::vector<int16_t> out(1024 * 2);
    while (!done.load()) {
      platform::PullAudio(out.data(), 1024);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  for (int round = 0; round < 30; ++round) {
    CMusicStream stream;
    ASSERT_TRUE(stream.Start(round % 3 == 2 ? short_track.c_str() : a.c_str(), 0, round % 2 == 0));
    if (round % 5 == 4) {
      // Closed while the track's open still runs on its own thread.
      stream.Close();
      continue;
    }
    for (int i = 0; i < 20; ++i) {
      stream.Service();
      if (i == 5) stream.QueueNext(b.c_str(), 1.0f, round % 4 == 0);
      if (i > 5) stream.SetMixLevel(1.0f - i / 20.0f);
      if (i == 12) stream.SwitchToNext();
      stream.SetVolume(-(i * 100));
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (round % 2) {
      stream.Stop();
      EXPECT_FALSE(stream.IsPlaying());
      // Started again at once: a new timer, the old decoders freed safely.
      ASSERT_TRUE(stream.Start(a.c_str(), 4000, false));
    }
    stream.Close();  // also the destructor's work
  }
  done.store(true);
  timer.join();
  audio.join();
  device->Shutdown();
  std::filesystem::remove_all(dir);
}

int main(int argc, char** argv) {
  platform::InstallNullBackend();
  testing::InitGoogleTest(&argc, argv);
  // The layers the stream and the sound device use: the app context needs
  // nothing of the layers between.
  CContextStack<CPlatformContext, CFoundationContext, CAppContext> contexts;
  return RUN_ALL_TESTS();
}
