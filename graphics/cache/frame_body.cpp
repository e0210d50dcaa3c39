// Frame body files: the frame in its final form, written after a load and
// read back on the next one.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/files/file.h"
#include "foundation/system/system.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"

namespace {

constexpr int32_t kSlots = 5;
// Bodies up to this many bytes are read without asking the file's length.
constexpr int64_t kBodyBytesReadUnchecked = 1 << 20;

uint32_t Load32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Store32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void Store16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint8_t* SlotBuffer(const CFrame& frame, int32_t slot) {
  switch (slot) {
    case 0: return frame.GetPixels();
    case 1: return frame.GetStream1();
    case 2: return frame.GetStream2();
    case 3: return frame.GetStream3();
    default: return frame.GetStream4();
  }
}

int32_t* SlotRows(const CFrame& frame, int32_t slot) {
  switch (slot) {
    case 0: return frame.GetRowOffsets();
    case 1: return frame.GetStream1RowOffsets();
    case 2: return frame.GetStream2RowOffsets();
    case 3: return frame.GetStream3RowOffsets();
    default: return frame.GetStream4RowOffsets();
  }
}

// What the header says, checked against itself and the bytes left.
struct BodyHeader {
  int32_t xOffset = 0;
  int32_t yOffset = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t flags = 0;
  uint32_t sizes[kSlots] = {};
};

bool IsOneDepthBit(uint32_t flags) {
  const uint32_t depth = flags & kFrameDepthMask;
  return depth == kFrame8Bit || depth == kFrame16Bit || depth == kFrame24Bit || depth == kFrame32Bit;
}

// The bytes the blocks and their row tables take after the header.
int64_t NeededBytes(const BodyHeader& h) {
  int64_t needed = 0;
  for (uint32_t size : h.sizes)
    if (size != 0) needed += size + static_cast<int64_t>(h.height) * 4;
  return needed;
}

bool CheckHeader(const BodyHeader& h, int64_t bytesLeft) {
  if (!IsOneDepthBit(h.flags) || h.width <= 0 || h.height <= 0 || h.sizes[0] == 0) return false;
  const uint32_t kind = h.flags & kFrameKindMask;
  if (NeededBytes(h) > bytesLeft) return false;
  if (kind == 0) {
    for (int32_t slot = 1; slot < kSlots; ++slot)
      if (h.sizes[slot] != 0) return false;
    const int64_t rowBytes = static_cast<int64_t>(h.height) * BytesPerPixelOfFlags(h.flags);
    return h.sizes[0] % rowBytes == 0 && static_cast<int64_t>(h.sizes[0]) / rowBytes >= h.width;
  }
  if (kind != kFrameKindRle8 && kind != kFrameKindRle16) return false;
  for (uint32_t size : h.sizes)
    if (size != 0 && size < 4) return false;
  return true;
}

// Walks the codes of one row of a coded stream from `at`: they must cover
// exactly `width` pixels, each code of at least one pixel, with every
// payload inside the stream's `length` bytes. Answers where the row ends,
// or -1. `planeBytes` (may be null) receives the bytes of the row's alpha
// plane: one per literal pixel and one per repeat run.
int64_t WalkCodedRow(const uint8_t* stream, int64_t length, int64_t at, int32_t width, uint32_t payloadBytes,
                     int64_t* planeBytes) {
  int64_t covered = 0;
  int64_t marks = 0;
  while (covered < width) {
    if (at >= length) return -1;
    const uint8_t code = stream[at++];
    int64_t pixels;
    if (code & 0x80) {
      pixels = code & 0x7F;
    } else {
      pixels = code & 0x3F;
      const int64_t payloads = (code & 0x40) ? pixels : 1;
      if (length - at < payloads * payloadBytes) return -1;
      at += payloads * payloadBytes;
      marks += payloads;
    }
    if (pixels == 0) return -1;
    covered += pixels;
  }
  if (covered != width) return -1;
  if (planeBytes) *planeBytes = marks;
  return at;
}

// The row table of a stream whose rows follow each other from byte 4 with
// nothing between or after them: row y starts where row y - 1 ended, and
// the last row ends at the stream's length. `rowEnd(y, start)` answers the
// end of row y, or -1.
template <class RowEnd>
bool CheckRowChain(const int32_t* rows, int32_t height, int64_t length, RowEnd rowEnd) {
  int64_t expected = 4;
  for (int32_t y = 0; y < height; ++y) {
    int32_t row;
    std::memcpy(&row, rows + y, sizeof row);
    if (row != expected) return false;
    expected = rowEnd(y, expected);
    if (expected < 0) return false;
  }
  return expected == length;
}

// The streams of a run-length frame as the coder and the bit-depth
// conversion write them (rle_coder.h): the main stream and streams 1, 2
// and 4 hold codes with payloads of the frame's pixel size; stream 3 holds
// codes too in a band frame (kind 2) or a 32-bit layer frame, and is the
// alpha plane of stream 4 otherwise (one byte per literal pixel and per
// repeat run of stream 4's row, no codes), which needs stream 4.
bool CheckStreams(const BodyHeader& h, const uint8_t* const* blocks, const int32_t* const* rows) {
  const auto payloadBytes = static_cast<uint32_t>(BytesPerPixelOfFlags(h.flags));
  const bool plane = (h.flags & kFrameKindMask) == kFrameKindRle16 && payloadBytes != 4;
  std::vector<int64_t> planeRows(plane ? static_cast<size_t>(h.height) : 0);
  for (int32_t slot : {0, 1, 2, 4, 3}) {
    if (!blocks[slot]) continue;
    const uint8_t* stream = blocks[slot];
    const int64_t length = h.sizes[slot];
    if (slot == 3 && plane) {
      if (!blocks[4]) return false;
      if (!CheckRowChain(rows[3], h.height, length,
                         [&](int32_t y, int64_t start) { return start + planeRows[static_cast<size_t>(y)]; }))
        return false;
      continue;
    }
    int64_t* marks = slot == 4 && plane ? planeRows.data() : nullptr;
    if (!CheckRowChain(rows[slot], h.height, length, [&](int32_t y, int64_t start) {
          return WalkCodedRow(stream, length, start, h.width, payloadBytes, marks ? marks + y : nullptr);
        }))
      return false;
  }
  return true;
}

// A block and its row table, wherever they are held.
bool CheckBlock(const BodyHeader& h, int32_t slot, const uint8_t* block, const int32_t* rows) {
  const uint32_t size = h.sizes[slot];
  int64_t low = 4;
  int64_t high = size;
  if ((h.flags & kFrameKindMask) == 0) {
    // Plain rows are pixel offsets, y x pitch as the writer makes them: the
    // writer sizes the block from entry 1, so any other table would make a
    // rewrite read past the block.
    const int64_t pitch = static_cast<int64_t>(size) / BytesPerPixelOfFlags(h.flags) / h.height;
    for (int32_t y = 0; y < h.height; ++y) {
      int32_t row;
      std::memcpy(&row, rows + y, sizeof row);
      if (row != y * pitch) return false;
    }
    return true;
  } else if (Load32(block) != size) {
    return false;
  }
  for (int32_t y = 0; y < h.height; ++y) {
    int32_t row;
    std::memcpy(&row, rows + y, sizeof row);
    if (row < low || row > high) return false;
  }
  return true;
}

void SetGeometry(CFrame& frame, const BodyHeader& h, uint32_t extraFlags) {
  frame.FreeStorage();
  frame.SetOffset(h.xOffset, h.yOffset);
  frame.SetSize(h.width, h.height);
  frame.SetFormatFlags(h.flags | extraFlags);
}

// The blocks as pointers into an in-memory file; false (position restored)
// when they cannot be taken in place.
bool BorrowBlocks(CFrame& frame, CFile& file, const BodyHeader& h) {
  const int32_t start = file.Tell();
  const uint8_t* blocks[kSlots] = {};
  const int32_t* rows[kSlots] = {};
  const size_t rowBytes = static_cast<size_t>(h.height) * 4;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (h.sizes[slot] == 0) continue;
    blocks[slot] = file.GetReadPointer(h.sizes[slot]);
    const uint8_t* table = file.GetReadPointer(rowBytes);
    // Row tables are read as int32 arrays; an unaligned one is copied.
    if (!blocks[slot] || !table || reinterpret_cast<uintptr_t>(table) % alignof(int32_t) != 0) {
      file.Seek(start);
      return false;
    }
    rows[slot] = reinterpret_cast<const int32_t*>(table);
  }
  bool good = true;
  for (int32_t slot = 0; slot < kSlots; ++slot)
    if (blocks[slot] && !CheckBlock(h, slot, blocks[slot], rows[slot])) good = false;
  if (!good || (IsRunLengthKind(h.flags) && !CheckStreams(h, blocks, rows))) {
    file.Seek(start);
    return false;
  }
  SetGeometry(frame, h, kFrameBorrowed);
  for (int32_t slot = 0; slot < kSlots; ++slot)
    if (blocks[slot])
      frame.SetBuffers(slot, const_cast<uint8_t*>(blocks[slot]), const_cast<int32_t*>(rows[slot]));
  return true;
}

bool ReadBlocks(CFrame& frame, CFile& file, const BodyHeader& h) {
  std::unique_ptr<uint8_t[]> blocks[kSlots];
  std::unique_ptr<int32_t[]> rows[kSlots];
  const int32_t entries = h.height > 2 ? h.height : 2;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const uint32_t size = h.sizes[slot];
    if (size == 0) continue;
    blocks[slot].reset(new uint8_t[size]);
    rows[slot].reset(new int32_t[entries]);
    // The file fills the first height entries; a one-row frame's spare
    // entry is the row after it.
    for (int32_t y = h.height; y < entries; ++y) rows[slot][y] = y * h.width;
    const size_t rowBytes = static_cast<size_t>(h.height) * 4;
    if (file.Read(blocks[slot].get(), size) != size || file.Read(rows[slot].get(), rowBytes) != rowBytes ||
        !CheckBlock(h, slot, blocks[slot].get(), rows[slot].get()))
      return false;
  }
  if (IsRunLengthKind(h.flags)) {
    const uint8_t* held[kSlots];
    const int32_t* heldRows[kSlots];
    for (int32_t slot = 0; slot < kSlots; ++slot) {
      held[slot] = blocks[slot].get();
      heldRows[slot] = rows[slot].get();
    }
    if (!CheckStreams(h, held, heldRows)) return false;
  }
  SetGeometry(frame, h, 0);
  for (int32_t slot = 0; slot < kSlots; ++slot)
    if (blocks[slot]) frame.SetBuffers(slot, blocks[slot].release(), rows[slot].release());
  return true;
}

}  // namespace

bool WriteFrameBody(CFrame& frame, CFile& file) {
  uint8_t header[kFrameBodyHeaderSize] = {};
  const uint32_t flags = frame.GetFormatFlags() & ~kFrameBorrowed;
  const bool runLength = IsRunLengthKind(flags);
  const int32_t height = frame.GetHeight();
  uint32_t sizes[kSlots] = {};
  if (frame.GetPixels() && frame.GetRowOffsets()) {
    if (runLength) {
      for (int32_t slot = 0; slot < kSlots; ++slot)
        if (SlotBuffer(frame, slot) && SlotRows(frame, slot)) sizes[slot] = Load32(SlotBuffer(frame, slot));
    } else {
      sizes[0] = static_cast<uint32_t>(frame.GetPitch()) * height * frame.GetBytesPerPixel();
    }
  }
  header[0] = kFrameBodyVersion;
  header[1] = static_cast<uint8_t>(frame.GetBitDepth());
  Store16(header + 2, static_cast<uint32_t>(-frame.GetXOffset()));
  Store16(header + 4, static_cast<uint32_t>(-frame.GetYOffset()));
  Store16(header + 6, static_cast<uint32_t>(frame.GetWidth()));
  Store16(header + 8, static_cast<uint32_t>(height));
  Store32(header + 12, flags);
  for (int32_t slot = 0; slot < kSlots; ++slot) Store32(header + 16 + 4 * slot, sizes[slot]);
  file.Write(header, sizeof header);
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (sizes[slot] == 0) continue;
    file.Write(SlotBuffer(frame, slot), sizes[slot]);
    file.Write(SlotRows(frame, slot), static_cast<size_t>(height) * 4);
  }
  return true;
}

bool ReadFrameBody(CFrame& frame, CFile& file, bool mayBorrow) {
  uint8_t raw[kFrameBodyHeaderSize];
  if (file.Read(raw, sizeof raw) != sizeof raw || raw[0] != kFrameBodyVersion) {
    frame.FreeStorage();
    return false;
  }
  BodyHeader h;
  h.xOffset = -static_cast<int16_t>(Load16(raw + 2));
  h.yOffset = -static_cast<int16_t>(Load16(raw + 4));
  h.width = Load16(raw + 6);
  h.height = Load16(raw + 8);
  h.flags = Load32(raw + 12) & ~kFrameBorrowed;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    h.sizes[slot] = Load32(raw + 16 + 4 * slot);
    if (h.sizes[slot] > kMaxFrameBodyBlock)
      ReportFatalDataErrorAndExit(kFrameLoadErrorTitle,
                                  "The *.frm file is corrupt, change the FRAME_FILE_VERSION number.");
  }
  const bool memory = file.GetStream() && file.GetStream()->IsMemory();
  // The length is checked before anything is allocated. A disk file's
  // length costs a call to the system; for a body of ordinary size a file
  // that is too short fails on its short read instead, with the same
  // answer, so only large claims are checked first.
  int64_t bytesLeft = INT64_MAX;
  if (memory || NeededBytes(h) > kBodyBytesReadUnchecked)
    bytesLeft = static_cast<int64_t>(file.GetSize()) - file.Tell();
  if (!CheckHeader(h, bytesLeft) ||
      !((memory && mayBorrow && BorrowBlocks(frame, file, h)) || ReadBlocks(frame, file, h))) {
    frame.FreeStorage();
    return false;
  }
  return true;
}
