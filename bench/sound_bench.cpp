// Sound decoding against a direct vorbisfile loop.
//
// BM_OggThroughSource decodes a one-minute stereo Ogg Vorbis track (made at
// start-up by the tests' encoder) through OpenSoundSource and Read in the
// music ring's refill pieces; BM_OggDirect decodes the same file with
// ov_fopen and an ov_read loop. The ratio is the source's overhead (goal:
// under 1.05).
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/sound/sound_source.h"
#include "bench/support/ratios.h"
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

BENCHMARK(BM_OggThroughSource)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OggDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCH_RATIO(BM_OggThroughSource, BM_OggDirect);

}  // namespace
