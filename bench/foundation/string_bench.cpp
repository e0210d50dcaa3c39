// CString against std::string on the operations the engine leans on: copying
// a name (a count increment against a deep copy), building a text by appends
// (exact capacities against geometric growth), and searching. Each search
// has a peer doing the same work: a search with case against
// std::string::find, one without case against std::search with the same
// ASCII folding, one in 16-bit text against std::u16string::find.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/support/ratios.h"
#include "foundation/text/string.h"

namespace {

const char kName[] = "Data/Frames/Bricks/Metal/HardBrick-Shiny.frm32";
const char kPattern[] = "Shiny";

void BM_CStringCopy(benchmark::State& state) {
  CString name(kName);
  for (auto _ : state) {
    CString copy(name);
    benchmark::DoNotOptimize(copy.GetText());
  }
}
BENCHMARK(BM_CStringCopy);

void BM_StdStringCopy(benchmark::State& state) {
  std::string name(kName);
  for (auto _ : state) {
    std::string copy(name);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StdStringCopy);

void BM_CStringAppendChars(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CString s;
    for (int i = 0; i < n; ++i) s.AppendChar('x');
    benchmark::DoNotOptimize(s.GetText());
  }
}
BENCHMARK(BM_CStringAppendChars)->Arg(16)->Arg(256);

void BM_CStringAppendCharsReserved(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CString s;
    s.Reserve(n);
    for (int i = 0; i < n; ++i) s.AppendChar('x');
    benchmark::DoNotOptimize(s.GetText());
  }
}
BENCHMARK(BM_CStringAppendCharsReserved)->Arg(16)->Arg(256);

void BM_StdStringAppendChars(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back('x');
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_StdStringAppendChars)->Arg(16)->Arg(256);

void BM_CStringSetPath(benchmark::State& state) {
  CString s;
  for (auto _ : state) {
    s.SetPath("Data/Frames", "HardBrick.frm32");
    benchmark::DoNotOptimize(s.GetText());
  }
}
BENCHMARK(BM_CStringSetPath);

void BM_StdStringPathJoin(benchmark::State& state) {
  std::string s;
  for (auto _ : state) {
    s = "Data/Frames";
    s += '/';
    s += "HardBrick.frm32";
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_StdStringPathJoin);

void BM_CStringFind(benchmark::State& state) {
  CString name(kName), pattern(kPattern);
  for (auto _ : state) benchmark::DoNotOptimize(name.Find(pattern));
}
BENCHMARK(BM_CStringFind);

void BM_CStringFindNoCase(benchmark::State& state) {
  CString name(kName), pattern("SHINY");
  for (auto _ : state) benchmark::DoNotOptimize(name.FindNoCase(pattern));
}
BENCHMARK(BM_CStringFindNoCase);

void BM_CStringFindWide(benchmark::State& state) {
  CString name(kName), pattern(kPattern);
  name.MakeWide();
  for (auto _ : state) benchmark::DoNotOptimize(name.Find(pattern));
}
BENCHMARK(BM_CStringFindWide);

void BM_StdStringFind(benchmark::State& state) {
  std::string name(kName), pattern(kPattern);
  for (auto _ : state) benchmark::DoNotOptimize(name.find(pattern));
}
BENCHMARK(BM_StdStringFind);

// The engine's rule: ASCII letters match either case, other bytes as they are.
inline unsigned char FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

void BM_StdSearchNoCase(benchmark::State& state) {
  std::string name(kName), pattern("SHINY");
  for (auto _ : state) {
    const auto hit = std::search(name.begin(), name.end(), pattern.begin(), pattern.end(),
                                 [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
    benchmark::DoNotOptimize(hit == name.end() ? -1 : hit - name.begin());
  }
}
BENCHMARK(BM_StdSearchNoCase);

// A lowered copy searched with case: the other way to search without case.
void BM_StdStringFindLoweredCopy(benchmark::State& state) {
  std::string name(kName), pattern("SHINY");
  std::transform(pattern.begin(), pattern.end(), pattern.begin(), [](char c) { return FoldAscii(c); });
  for (auto _ : state) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) { return FoldAscii(c); });
    benchmark::DoNotOptimize(folded.find(pattern));
  }
}
BENCHMARK(BM_StdStringFindLoweredCopy);

void BM_StdU16StringFind(benchmark::State& state) {
  std::string narrow(kName), narrowPattern(kPattern);
  std::u16string name(narrow.begin(), narrow.end()), pattern(narrowPattern.begin(), narrowPattern.end());
  for (auto _ : state) benchmark::DoNotOptimize(name.find(pattern));
}
BENCHMARK(BM_StdU16StringFind);

BENCH_RATIO(BM_CStringCopy, BM_StdStringCopy);
BENCH_RATIO(BM_CStringAppendChars, BM_StdStringAppendChars);
BENCH_RATIO(BM_CStringAppendCharsReserved, BM_StdStringAppendChars);
BENCH_RATIO(BM_CStringSetPath, BM_StdStringPathJoin);
BENCH_RATIO(BM_CStringFind, BM_StdStringFind);
BENCH_RATIO(BM_CStringFindNoCase, BM_StdSearchNoCase);
BENCH_RATIO(BM_CStringFindWide, BM_StdU16StringFind);
// The same two searches against the plain search with case, the figure the
// goals were first set against (the peer does less work than either).
BENCH_RATIO(BM_CStringFindNoCase, BM_StdStringFind);
BENCH_RATIO(BM_CStringFindWide, BM_StdStringFind);

}  // namespace
