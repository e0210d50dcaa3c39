// Sound decoding against a direct vorbisfile loop, and the mixer against
// SDL's.
//
// BM_OggThroughSource decodes a one-minute stereo Ogg Vorbis track (made at
// start-up by the tests' encoder) through OpenSoundSource and Read in the
// music ring's refill pieces; BM_OggDirect decodes the same file with
// ov_fopen and an ov_read loop. The ratio is the source's overhead (goal:
// under 1.05).
//
// BM_Mixer32 pulls one device period (1024 frames) from the platform mixer
// with 32 looping stereo voices at -6 dB; BM_SdlMix32 mixes the same 32
// buffers into one period with SDL_MixAudioFormat at half volume. The
// counter x_realtime is seconds of output mixed per second of CPU; the share
// of one core the mix takes is 100 / x_realtime percent (goal: under 1, so
// x_realtime above 100); the ratio should be below 1.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/sound/sound_source.h"
#include "bench/support/ratios.h"
#include "platform/audio/audio.h"
#include "platform/null/null_backend.h"
#include "platform/platform.h"
#include "tests/app/sound/sound_fixtures.h"

namespace {

constexpr int kPiece = 40000;  // a refill of the music ring

const std::string& TrackPath() {
  static const std::string path = [] {
    platform::InstallNullBackend();
    std::string p = (std::filesystem::temp_directory_path() / "caskwel-bench-minute.ogg").string();
    soundfix::Samples tone = soundfix::Tone(44100 * 60, 2, 44100, 220, 9000);
    // A little noise so the encoder has real work, as music gives it.
    uint32_t x = 12345;
    for (int16_t& s : tone) {
      x = x * 1103515245u + 12345u;
      s = static_cast<int16_t>(s + static_cast<int16_t>((x >> 16) % 2001) - 1000);
    }
    std::ofstream(p, std::ios::binary) << soundfix::OggVorbis(tone, 2, 44100);
    return p;
  }();
  return path;
}

void BM_OggThroughSource(benchmark::State& state) {
  std::vector<char> buffer(kPiece);
  int64_t bytes = 0;
  for (auto _ : state) {
    std::unique_ptr<CSoundSource> s = OpenSoundSource(TrackPath().c_str(), 0x410);
    if (!s) {
      state.SkipWithError("the track does not open");
      return;
    }
    for (int32_t got; (got = s->Read(buffer.data(), kPiece)) > 0;) bytes += got;
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(bytes);
}

void BM_OggDirect(benchmark::State& state) {
  std::vector<char> buffer(kPiece);
  int64_t bytes = 0;
  for (auto _ : state) {
    OggVorbis_File vf;
    if (ov_fopen(TrackPath().c_str(), &vf) != 0) {
      state.SkipWithError("the track does not open");
      return;
    }
    int section = 0;
    for (;;) {
      int32_t filled = 0;
      while (filled < kPiece) {
        long got = ov_read(&vf, buffer.data() + filled, kPiece - filled, 0, 2, 1, &section);
        if (got <= 0) break;
        filled += static_cast<int32_t>(got);
      }
      if (filled == 0) break;
      bytes += filled;
    }
    ov_clear(&vf);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(bytes);
}

constexpr int kVoices = 32;
constexpr uint32_t kPeriod = 1024;

std::vector<std::vector<int16_t>> VoiceData() {
  std::vector<std::vector<int16_t>> data(kVoices);
  uint32_t x = 99;
  for (auto& d : data) {
    d.resize(44100 * 2);
    for (int16_t& s : d) {
      x = x * 1664525u + 1013904223u;
      s = static_cast<int16_t>(x >> 17);
    }
  }
  return data;
}

void SetRealtimeFactor(benchmark::State& state) {
  state.counters["x_realtime"] = benchmark::Counter(kPeriod / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mixer32(benchmark::State& state) {
  platform::InstallNullBackend();
  platform::OpenAudioOutput(44100, true);
  std::vector<platform::AudioVoice> voices;
  for (const auto& d : VoiceData()) {
    auto pcm = std::make_shared<platform::AudioPcm>();
    pcm->channels = 2;
    pcm->bits = 16;
    pcm->rate = 44100;
    pcm->bytes.resize(d.size() * 2);
    std::memcpy(pcm->bytes.data(), d.data(), pcm->bytes.size());
    platform::AudioVoice v = platform::CreateAudioVoice(pcm);
    platform::SetAudioVoiceVolume(v, -600);
    platform::PlayAudioVoice(v, true);
    voices.push_back(v);
  }
  std::vector<int16_t> out(kPeriod * 2);
  for (auto _ : state) {
    platform::PullAudio(out.data(), kPeriod);
    benchmark::DoNotOptimize(out.data());
  }
  SetRealtimeFactor(state);
  platform::CloseAudioOutput();
}

void BM_SdlMix32(benchmark::State& state) {
  const std::vector<std::vector<int16_t>> data = VoiceData();
  std::vector<int16_t> out(kPeriod * 2);
  size_t offset = 0;
  for (auto _ : state) {
    std::memset(out.data(), 0, out.size() * 2);
    for (const auto& d : data)
      SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(d.data() + offset),
                         AUDIO_S16SYS, kPeriod * 4, SDL_MIX_MAXVOLUME / 2);
    offset = (offset + kPeriod * 2) % (44100 * 2 - kPeriod * 2);
    benchmark::DoNotOptimize(out.data());
  }
  SetRealtimeFactor(state);
}

BENCHMARK(BM_Mixer32);
BENCHMARK(BM_SdlMix32);
BENCH_RATIO(BM_Mixer32, BM_SdlMix32);

BENCHMARK(BM_OggThroughSource)->Unit(benchmark::kMillisecond)->MinTime(benchbits::Seconds(2.0));
BENCHMARK(BM_OggDirect)->Unit(benchmark::kMillisecond)->MinTime(benchbits::Seconds(2.0));
BENCH_RATIO(BM_OggThroughSource, BM_OggDirect);

}  // namespace
