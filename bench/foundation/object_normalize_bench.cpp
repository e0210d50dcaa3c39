// objtool normalize's work on a player's large round set, as the tool does
// it: the file's bytes read as object text (the object made, the keys it
// does not know kept), every line the game would not write back listed
// with its line number (ListLinesNotWrittenBack), and the text written back.
//
//   - BM_NormalizeUnknownKeys: a set of 45 MB whose 400,000 lines are keys
//     the set does not know (a designer's notes, each about 110 bytes).
//   - BM_NormalizePlain, the peer: a set of about the same size made of
//     rounds the set knows (display names, authors and notes), nothing
//     to list.
//
// The ratio says what the unknown keys cost beside a plain file of their
// size: near 1 while keeping and listing them stays linear in the file (a
// listing that counted each key's line from the start of the file did not
// finish the first in eleven minutes). The goal bounds the keyed run's
// processor time in seconds. Each run is one pass (the fixture's texts are
// made once).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "bench/support/frame_record.h"
#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "platform/platform.h"
#include "shell/shell_catalogs.h"

namespace {

// A short run makes a hundredth of each.
int UnknownKeys() { return benchbits::ShortRun() ? 4000 : 400000; }
int PlainRounds() { return benchbits::ShortRun() ? 640 : 64000; }
const std::string kNote(94, 'n');

std::string SetWithUnknownKeys() {
  std::string text = "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Notes Set\r\n";
  text.reserve(static_cast<size_t>(UnknownKeys()) * 115);
  for (int i = 0; i < UnknownKeys(); ++i) text += "\tMy Note " + std::to_string(100000 + i) + "=" + kNote + "\r\n";
  return text + "}\r\n";
}

std::string PlainSet() {
  std::string text = "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Plain Set\r\n\tRound List=Array\r\n\t{\r\n";
  for (int i = 0; i < PlainRounds(); ++i) {
    text += "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tDisplay Name=Round " + std::to_string(i) + "\r\n";
    text += "\t\t\tAuthor=" + kNote + "\r\n";
    for (int note = 1; note <= 5; ++note) text += "\t\t\tNote " + std::to_string(note) + "=" + kNote + "\r\n";
    text += "\t\t}\r\n";
  }
  return text + "\t}\r\n}\r\n";
}

struct Fixture {
  std::string keyed;
  std::string plain;
  Fixture() {
    platform::InstallNullBackend();
    // Every class the game loads from files, as objtool registers them.
    RegisterAllClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    keyed = SetWithUnknownKeys();
    plain = PlainSet();
  }
};

Fixture& GetFixture() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

// Read, list, write: the tool's steps; false when the text does not read.
bool Normalize(const std::string& text, size_t& listed, uint32_t& written) {
  auto* bytes = new uint8_t[text.size()];
  std::memcpy(bytes, text.data(), text.size());
  CObjectFile file;
  if (!file.OpenMemory(std::make_unique<CMemoryStream>(bytes, static_cast<uint32_t>(text.size()), true),
                       FILE_READ | FILE_IN_MEMORY))
    return false;
  ObjectFileReading reading = ReadObjectFileWithReason(file);
  if (!reading.object) return false;
  listed = ListLinesNotWrittenBack(file).size();
  std::unique_ptr<uint8_t[]> out = reading.object->WriteTextToMemory(&written);
  benchmark::DoNotOptimize(out.get());
  return true;
}

void Run(benchmark::State& state, const std::string& text, size_t expectedListed) {
  size_t listed = 0;
  uint32_t written = 0;
  double ms = 0;
  for (auto _ : state) {
    const double start = benchbits::ThreadCpuMs();
    if (!Normalize(text, listed, written)) {
      state.SkipWithError("the set does not read");
      return;
    }
    ms = benchbits::ThreadCpuMs() - start;
  }
  if (listed != expectedListed) state.SkipWithError("the listing does not hold every unknown key");
  state.counters["cpu_s"] = ms / 1000.0;
  state.counters["file_mb"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
  state.counters["written_mb"] = static_cast<double>(written) / (1024.0 * 1024.0);
  state.counters["listed"] = static_cast<double>(listed);
}

void BM_NormalizeUnknownKeys(benchmark::State& state) {
  Run(state, GetFixture().keyed, static_cast<size_t>(UnknownKeys()));
}
void BM_NormalizePlain(benchmark::State& state) { Run(state, GetFixture().plain, 0); }

}  // namespace

BENCHMARK(BM_NormalizeUnknownKeys)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalizePlain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_NormalizeUnknownKeys, BM_NormalizePlain);
BENCH_GOAL("BM_NormalizeUnknownKeys", "cpu_s", 10.0,
           "objtool normalize of a 45 MB set with 400,000 unknown keys: seconds of processor time");
