// The message stream on one frame of a recording: about 500 sprite draws, each
// a message number, a frame index of a 200-item catalogue, a packed point on
// an 800x600 playfield, a flip bit and a raw byte, with the dictionaries warm
// (every name already sent). Writing and reading (through DispatchNext) are
// set beside a memcpy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "foundation/messages/message_stream.h"

namespace {

constexpr int kRecords = 500;

class FrameList : public CVirtualArray {
 public:
  FrameList() {
    for (int i = 0; i < 200; ++i) m_Names.push_back("Frames/Sprite" + std::to_string(i));
  }
  const char* GetItemName(uint32_t i) const override { return i < m_Names.size() ? m_Names[i].c_str() : nullptr; }
  CString& GetItemNameString(CString& out, uint32_t i) const override {
    out = CString(GetItemName(i));
    return out;
  }
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_Names.size()); }

 private:
  std::vector<std::string> m_Names;
};

FrameList& Frames() {
  static FrameList list;
  return list;
}

uint32_t g_Checksum = 0;

void ReadSprite(CMessageStream& s) {
  const int32_t frame = s.ReadItemIndex(Frames());
  float x = 0, y = 0;
  s.ReadPackedPoint(x, y, 0, 799, 0, 599);
  const bool flip = s.ReadBool();
  uint8_t alpha = 0;
  s.ReadByte(alpha);
  g_Checksum += static_cast<uint32_t>(frame) + static_cast<uint32_t>(x) + static_cast<uint32_t>(y) + flip + alpha;
}

CFunctionStreamHandler g_Sprite("!Bench::DrawSprite", 3, ReadSprite);
CFunctionStreamHandler g_Other("!Bench::Other", 3, ReadSprite);

void WriteFrame(CMessageStream& s) {
  for (int i = 0; i < kRecords; ++i) {
    s.BeginMessage(&g_Sprite, 2);
    s.WriteItemIndex(i % 200, Frames());
    s.WritePackedPoint(static_cast<float>((i * 37) % 800), static_cast<float>((i * 53) % 600), 0, 799, 0, 599);
    s.WriteBool(i & 1);
    s.WriteByte(static_cast<uint8_t>(i));
  }
}

// A recorder and a player whose dictionaries have seen every name, and the
// bytes of one steady-state frame.
struct Warm {
  CMessageStream writer, reader;
  std::vector<uint8_t> frame;
  Warm() {
    writer.SelectHandlers(0);
    writer.ResetDictionaries();
    WriteFrame(writer);  // sends the counts and names
    reader.SelectHandlers(0);
    reader.ResetDictionaries();
    reader.AppendBytes(writer.GetData(), writer.GetLength());
    while (reader.HasBytes(1)) reader.DispatchNext();
    writer.Clear();
    WriteFrame(writer);
    frame.assign(writer.GetData(), writer.GetData() + writer.GetLength());
  }
};

void BM_MessageStreamWriteFrame(benchmark::State& state) {
  Warm warm;
  for (auto _ : state) {
    warm.writer.Clear();
    WriteFrame(warm.writer);
    benchmark::DoNotOptimize(warm.writer.GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(warm.frame.size()));
  state.counters["bytes_per_frame"] = static_cast<double>(warm.frame.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_MessageStreamWriteFrame);

// Includes loading the frame's bytes (one copy of them) into the stream.
void BM_MessageStreamReadFrame(benchmark::State& state) {
  Warm warm;
  for (auto _ : state) {
    warm.reader.Clear();
    warm.reader.AppendBytes(warm.frame.data(), static_cast<uint32_t>(warm.frame.size()));
    while (warm.reader.HasBytes(1)) warm.reader.DispatchNext();
    benchmark::DoNotOptimize(g_Checksum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(warm.frame.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_MessageStreamReadFrame);

void BM_MemcpyFrameBytes(benchmark::State& state) {
  Warm warm;
  std::vector<uint8_t> target(warm.frame.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(target.data());
    std::memcpy(target.data(), warm.frame.data(), warm.frame.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(warm.frame.size()));
}
BENCHMARK(BM_MemcpyFrameBytes);

BENCH_RATIO(BM_MessageStreamWriteFrame, BM_MemcpyFrameBytes);
BENCH_RATIO(BM_MessageStreamReadFrame, BM_MemcpyFrameBytes);

}  // namespace
