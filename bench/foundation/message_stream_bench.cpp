// The message stream on one frame of a recording: about 500 sprite draws, each
// a message number, a frame index of a 200-item catalogue, a packed point on
// an 800x600 playfield, a flip bit and a raw byte, with the dictionaries warm
// (every name already sent). Writing and reading (through DispatchNext) are
// set beside a plain bit writer and reader on a 64-bit accumulator that write
// and read the same fields in the same widths (the same truncated binary
// codes, the same byte alignment) with nothing else: no handlers, no
// dictionaries, no checks.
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

// ---- The peer: a plain bit writer and reader -----------------------------

uint32_t Width(uint32_t value) { return value ? 32u - static_cast<uint32_t>(__builtin_clz(value)) : 0u; }

class PlainBitWriter {
 public:
  void Clear() {
    m_Bytes.clear();
    m_Acc = 0;
    m_Bits = 0;
  }
  void Put(uint32_t value, uint32_t n) {
    m_Acc |= static_cast<uint64_t>(value) << m_Bits;
    m_Bits += n;
    if (m_Bits >= 32) {
      Emit(4);
      m_Acc >>= 32;
      m_Bits -= 32;
    }
  }
  void Align() { m_Bits = (m_Bits + 7) & ~7u; }
  void PutByte(uint8_t value) {
    Align();
    Put(value, 8);
  }
  // The same code as the stream's: c in 0..max in BitLength(max) - 1 or
  // BitLength(max) bits.
  void PutTruncated(uint32_t c, uint32_t max) {
    const uint32_t d = Width(max);
    if (max == (1u << d) - 1) return Put(c, d);
    const uint32_t h = 1u << (d - 1);
    Put(c & (h - 1), d - 1);
    if (c < max - (h - 1) || c > h - 1) Put(c >= h ? 1u : 0u, 1);
  }
  const std::vector<uint8_t>& Finish() {
    Align();
    Emit(m_Bits / 8);
    m_Acc = 0;
    m_Bits = 0;
    return m_Bytes;
  }

 private:
  void Emit(uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i) m_Bytes.push_back(static_cast<uint8_t>(m_Acc >> (8 * i)));
  }
  std::vector<uint8_t> m_Bytes;
  uint64_t m_Acc = 0;
  uint32_t m_Bits = 0;
};

class PlainBitReader {
 public:
  PlainBitReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
  uint32_t Get(uint32_t n) {
    if (m_Bits < n) Refill();
    const uint32_t value = static_cast<uint32_t>(m_Acc & ((1ull << n) - 1));
    m_Acc >>= n;
    m_Bits -= n;
    return value;
  }
  void Align() {
    const uint32_t drop = m_Bits & 7u;
    m_Acc >>= drop;
    m_Bits -= drop;
  }
  uint8_t GetByte() {
    Align();
    return static_cast<uint8_t>(Get(8));
  }
  uint32_t GetTruncated(uint32_t max) {
    const uint32_t d = Width(max);
    if (max == (1u << d) - 1) return Get(d);
    const uint32_t h = 1u << (d - 1);
    uint32_t v = Get(d - 1);
    if (v < max - (h - 1) && Get(1)) v += h;
    return v;
  }
  bool AtEnd() const { return m_At >= m_Size && m_Bits < 8; }

 private:
  void Refill() {
    uint32_t word = 0;
    const size_t take = m_Size - m_At < 4 ? m_Size - m_At : 4;
    std::memcpy(&word, m_Data + m_At, take);
    m_At += take;
    m_Acc |= static_cast<uint64_t>(word) << m_Bits;
    m_Bits += 32;
  }
  const uint8_t* m_Data;
  size_t m_Size;
  size_t m_At = 0;
  uint64_t m_Acc = 0;
  uint32_t m_Bits = 0;
};

// One frame through the peer: per record the message number (two handlers:
// one bit), the frame index, the point, the flip bit and the aligned byte.
void WritePlainFrame(PlainBitWriter& w) {
  for (int i = 0; i < kRecords; ++i) {
    w.Align();
    w.PutTruncated(0, 1);
    w.PutTruncated(static_cast<uint32_t>(i % 200), 199);
    const float x = static_cast<float>((i * 37) % 800), y = static_cast<float>((i * 53) % 600);
    w.PutTruncated(static_cast<uint32_t>(x + 0.5f), 799);
    w.PutTruncated(static_cast<uint32_t>(y + 0.5f), 599);
    w.Put(i & 1, 1);
    w.PutByte(static_cast<uint8_t>(i));
  }
}

void BM_PlainBitsWriteFrame(benchmark::State& state) {
  PlainBitWriter w;
  WritePlainFrame(w);
  const size_t size = w.Finish().size();
  // The same widths: the peer's frame is the stream's, byte for byte.
  if (w.Finish() != Warm().frame) {
    state.SkipWithError("the plain writer's frame differs from the stream's");
    return;
  }
  for (auto _ : state) {
    w.Clear();
    WritePlainFrame(w);
    benchmark::DoNotOptimize(w.Finish().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  state.counters["bytes_per_frame"] = static_cast<double>(size);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_PlainBitsWriteFrame);

// Includes one copy of the frame's bytes, as the stream's read does.
void BM_PlainBitsReadFrame(benchmark::State& state) {
  PlainBitWriter w;
  WritePlainFrame(w);
  const std::vector<uint8_t> frame = w.Finish();
  std::vector<uint8_t> loaded(frame.size());
  for (auto _ : state) {
    std::memcpy(loaded.data(), frame.data(), frame.size());
    PlainBitReader r(loaded.data(), loaded.size());
    for (int i = 0; i < kRecords; ++i) {
      r.Align();
      const uint32_t handler = r.GetTruncated(1);
      const uint32_t index = r.GetTruncated(199);
      const float x = static_cast<float>(r.GetTruncated(799));
      const float y = static_cast<float>(r.GetTruncated(599));
      const uint32_t flip = r.Get(1);
      const uint8_t alpha = r.GetByte();
      g_Checksum += handler + index + static_cast<uint32_t>(x) + static_cast<uint32_t>(y) + flip + alpha;
    }
    benchmark::DoNotOptimize(g_Checksum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_PlainBitsReadFrame);

BENCH_RATIO(BM_MessageStreamWriteFrame, BM_PlainBitsWriteFrame);
BENCH_RATIO(BM_MessageStreamReadFrame, BM_PlainBitsReadFrame);

}  // namespace
