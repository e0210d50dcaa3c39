/*
 * Converts loaded frames to a lower depth inside their own buffers. Apply picks a whole-frame
 * converter by target depth; each one tells plain pixels from coded streams, then walks the pixels
 * or hands the streams to RewriteStream, which does all the opcode parsing. Both paths read ahead
 * of where they write, so they need no second buffer but could not widen a pixel. The depth flags
 * change last, because the helpers still go by the old depth.
 */
#include "graphics/filters/bit_depth_filter.h"

#include <cmath>
#include <new>

#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/error_diffuser.h"
#include "graphics/frame/frame.h"

namespace {

// The word is little-endian and counts its own four bytes. The top byte is made unsigned before
// its shift, as a set high bit would not fit a signed int.
uint32_t ReadLength(const uint8_t* stream) {
  return stream[0] | stream[1] << 8 | stream[2] << 16 | static_cast<uint32_t>(stream[3]) << 24;
}

void WriteLength(uint8_t* stream, uint32_t length) {
  stream[0] = static_cast<uint8_t>(length);
  stream[1] = static_cast<uint8_t>(length >> 8);
  stream[2] = static_cast<uint8_t>(length >> 16);
  stream[3] = static_cast<uint8_t>(length >> 24);
}

void Store16(uint8_t* to, uint16_t value) {
  to[0] = static_cast<uint8_t>(value);
  to[1] = static_cast<uint8_t>(value >> 8);
}

// The search range starts at 1, leaving out index 0, which FindOpaqueBounds takes as transparent.
uint8_t NearestIndex(uint8_t red, uint8_t green, uint8_t blue) {
  return PaletteLookup555.FindNearest(red, green, blue, 1, 255);
}

// Rewrites one stream's payloads from `inBytes` to `outBytes` per pixel;
// `convert(in, out)` must read the whole input pixel before writing, since
// the output trails the input in the same buffer. Without `keepOpcodes`
// only payloads are written (the alpha plane).
template <class Convert>
bool RewriteStream(uint8_t* stream, int32_t* rows, int32_t width, int32_t height, uint32_t inBytes,
                   uint32_t outBytes, bool keepOpcodes, Convert convert) {
  if (!stream) return true;
  uint32_t length = ReadLength(stream);
  // A length below 4 does not even cover its own word. Nothing is read then, but the loop still
  // gives every row the offset 4.
  bool whole = length >= 4;
  if (!whole) length = 4;
  uint32_t in = 4;
  uint32_t out = 4;
  for (int32_t y = 0; y < height; ++y) {
    // Row starts are byte offsets into the stream and move as it shrinks. At width 3 with one
    // opcode 0x43 per row, a row of 4-byte pixels takes 13 bytes and its 2-byte form 7, so row 1
    // moves from 17 to 11.
    if (rows) rows[y] = static_cast<int32_t>(out);
    int64_t covered = 0;
    // A run past the width is not carried into the next row. A zero count covers nothing but still
    // advances `in`, so the loop ends at the length at the latest.
    while (whole && covered < width) {
      if (in >= length) {
        whole = false;
        break;
      }
      const uint8_t code = stream[in];
      if (code & 0x80) {
        ++in;
        if (keepOpcodes) stream[out++] = code;
        covered += code & 0x7F;
        continue;
      }
      const uint32_t count = code & 0x3F;
      // 0x43 carries three literal payloads and 0x03 a single repeated one; both cover three
      // pixels.
      const uint32_t pixels = (code & 0x40) ? count : 1;
      // `in` is below `length` here, so the subtraction cannot wrap. With `in` 10 and `length` 20,
      // nine bytes follow the opcode, too few for three 4-byte pixels, and the rewrite stops
      // before copying the opcode.
      if (length - in - 1 < pixels * inBytes) {
        whole = false;
        break;
      }
      ++in;
      if (keepOpcodes) stream[out++] = code;
      for (uint32_t i = 0; i < pixels; ++i) {
        convert(stream + in, stream + out);
        in += inBytes;
        out += outBytes;
      }
      covered += count;
    }
  }
  // Written after an early stop too, so the length ends at the last output byte and leaves out
  // stale input behind it.
  WriteLength(stream, out);
  return whole;
}

// The pixel index of the start of row y of a plain frame.
int64_t RowStart(const CFrame& frame, int32_t y) {
  const int32_t* rows = frame.GetRowOffsets();
  // Entries count pixels, not bytes, which is why the table survives a change of pixel size.
  return rows ? rows[y] : static_cast<int64_t>(y) * frame.GetWidth();
}

// Calls convert(red, green, blue, pixel index) for every pixel of a plain
// 16-, 24- or 32-bit frame, rows top to bottom.
template <class Convert>
void ForEachColour(CFrame& frame, Convert convert) {
  // This has to be the source's pixel size, so callers change the depth only after the walk.
  // Writing narrower pixels at the same index also relies on row starts rising with y; otherwise
  // unread colours would be overwritten.
  const int32_t bytes = frame.GetBytesPerPixel();
  uint8_t* pixels = frame.GetPixels();
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    const int64_t start = RowStart(frame, y);
    for (int32_t x = 0; x < frame.GetWidth(); ++x) {
      const int64_t index = start + x;
      const uint8_t* p = pixels + index * bytes;
      uint8_t red, green, blue;
      if (bytes == 2) {
        const uint32_t v = p[0] | p[1] << 8;
        red = static_cast<uint8_t>(Expand5Table[v >> 11]);
        green = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
        blue = static_cast<uint8_t>(Expand5Table[v & 31]);
      } else {
        blue = p[0];
        green = p[1];
        red = p[2];
      }
      convert(red, green, blue, index);
    }
  }
}

bool IsPlain(const CFrame& frame) { return !IsRunLengthKind(frame.GetFormatFlags()); }
uint32_t KindOf(const CFrame& frame) { return frame.GetFormatFlags() & kFrameKindMask; }

uint8_t* StreamOf(const CFrame& frame, int slot) {
  switch (slot) {
    case 0: return frame.GetPixels();
    case 1: return frame.GetStream1();
    case 2: return frame.GetStream2();
    case 3: return frame.GetStream3();
    default: return frame.GetStream4();
  }
}

int32_t* StreamRowsOf(const CFrame& frame, int slot) {
  switch (slot) {
    case 0: return frame.GetRowOffsets();
    case 1: return frame.GetStream1RowOffsets();
    case 2: return frame.GetStream2RowOffsets();
    case 3: return frame.GetStream3RowOffsets();
    default: return frame.GetStream4RowOffsets();
  }
}

// Kind 4: the colour streams (main and 4) by `convertColour`, stream 3 to
// the alpha plane when the frame is 32-bit.
template <class ConvertColour>
void RewriteKind4(CFrame& frame, ConvertColour convertColour) {
  const int32_t w = frame.GetWidth();
  const int32_t h = frame.GetHeight();
  convertColour(frame.GetPixels(), frame.GetRowOffsets(), w, h);
  convertColour(frame.GetStream4(), frame.GetStream4RowOffsets(), w, h);
  // Tests the depth the frame arrived with. Were the flags changed first, stream 3 of a 32-bit
  // frame would stay coded.
  if (frame.GetBitDepth() == 32) ExtractStreamAlphaPlane(frame.GetStream3(), frame.GetStream3RowOffsets(), w, h);
}

}  // namespace

// ---- Streams ----

bool ConvertStreamTo8Bit(uint8_t* stream, int32_t* rows, int32_t width, int32_t height, int32_t payloadBytes) {
  return RewriteStream(stream, rows, width, height, static_cast<uint32_t>(payloadBytes), 1, true,
                       [](const uint8_t* in, uint8_t* out) { *out = NearestIndex(in[2], in[1], in[0]); });
}

bool ConvertStream24To565(uint8_t* stream, int32_t* rows, int32_t width, int32_t height) {
  return RewriteStream(stream, rows, width, height, 3, 2, true,
                       [](const uint8_t* in, uint8_t* out) { Store16(out, PackColor565(in[2], in[1], in[0])); });
}

bool ConvertStream32To565(uint8_t* stream, int32_t* rows, int32_t width, int32_t height) {
  return RewriteStream(stream, rows, width, height, 4, 2, true,
                       [](const uint8_t* in, uint8_t* out) { Store16(out, PackColor565(in[2], in[1], in[0])); });
}

bool ConvertStream32To24(uint8_t* stream, int32_t* rows, int32_t width, int32_t height) {
  return RewriteStream(stream, rows, width, height, 4, 3, true, [](const uint8_t* in, uint8_t* out) {
    const uint8_t blue = in[0], green = in[1], red = in[2];
    out[0] = blue;
    out[1] = green;
    out[2] = red;
  });
}

bool ExtractStreamAlphaPlane(uint8_t* stream, int32_t* rows, int32_t width, int32_t height) {
  return RewriteStream(stream, rows, width, height, 4, 1, false,
                       [](const uint8_t* in, uint8_t* out) { *out = in[3]; });
}

// ---- Frames ----

void ConvertFrameTo8Bit(CFrame& frame, bool dither) {
  const int32_t depth = frame.GetBitDepth();
  const int32_t w = frame.GetWidth();
  const int32_t h = frame.GetHeight();
  if (IsPlain(frame)) {
    if (depth != 16 && depth != 24 && depth != 32) return;
    uint8_t* pixels = frame.GetPixels();
    if (dither) {
      // The diffuser counts columns itself and is never told where a row starts; it stays in step
      // because ForEachColour delivers exactly `w` pixels per row, left to right.
      ErrorDiffuser diffuser(static_cast<uint32_t>(w), 0.5f, &GetGamePalette(), &PaletteLookup555);
      ForEachColour(frame, [&](uint8_t red, uint8_t green, uint8_t blue, int64_t index) {
        pixels[index] = diffuser.NearestPaletteIndex(red / 255.0f, green / 255.0f, blue / 255.0f);
      });
    } else {
      ForEachColour(frame, [&](uint8_t red, uint8_t green, uint8_t blue, int64_t index) {
        pixels[index] = NearestIndex(red, green, blue);
      });
    }
  } else if (KindOf(frame) == kFrameKindRle8) {
    if (depth != 24 && depth != 32) return;
    for (int slot = 0; slot < 5; ++slot)
      ConvertStreamTo8Bit(StreamOf(frame, slot), StreamRowsOf(frame, slot), w, h, depth / 8);
  } else {
    // Colours become 5-6-5 even though the target is 8, so the depth set below does not give the
    // payload size of such a frame.
    if (depth == 24)
      RewriteKind4(frame, ConvertStream24To565);
    else if (depth == 32)
      RewriteKind4(frame, ConvertStream32To565);
    else
      return;
  }
  frame.SetBitDepthFlags(8);
}

void ConvertFrameTo16Bit(CFrame& frame, bool dither) {
  const int32_t depth = frame.GetBitDepth();
  if (depth != 24 && depth != 32) return;
  if (IsPlain(frame)) {
    uint8_t* pixels = frame.GetPixels();
    if (dither) {
      ErrorDiffuser diffuser(static_cast<uint32_t>(frame.GetWidth()), 0.5f, nullptr, nullptr);
      ForEachColour(frame, [&](uint8_t red, uint8_t green, uint8_t blue, int64_t index) {
        float r = red / 255.0f, g = green / 255.0f, b = blue / 255.0f;
        diffuser.BeginPixel(r, g, b);
        // Runs at most twice, since EndPixel asks for one retry only. A red of 200 is 0.784, or
        // 24.3 of 31; it is cut to 24 / 31 and stored from 197. The shortfall brightens the pixels
        // that follow.
        do {
          r = std::trunc(r * 31.0f) / 31.0f;
          g = std::trunc(g * 31.0f) / 31.0f;
          b = std::trunc(b * 31.0f) / 31.0f;
        } while (diffuser.EndPixel(r, g, b));
        Store16(pixels + index * 2, PackColor565(static_cast<uint8_t>(std::nearbyint(r * 255.0f)),
                                                 static_cast<uint8_t>(std::nearbyint(g * 255.0f)),
                                                 static_cast<uint8_t>(std::nearbyint(b * 255.0f))));
      });
    } else {
      ForEachColour(frame, [&](uint8_t red, uint8_t green, uint8_t blue, int64_t index) {
        Store16(pixels + index * 2, PackColor565(red, green, blue));
      });
    }
  } else if (KindOf(frame) == kFrameKindRle16) {
    RewriteKind4(frame, depth == 24 ? ConvertStream24To565 : ConvertStream32To565);
  } else {
    return;
  }
  frame.SetBitDepthFlags(16);
}

void ConvertFrameTo24Bit(CFrame& frame) {
  if (frame.GetBitDepth() != 32) return;
  if (IsPlain(frame)) {
    uint8_t* pixels = frame.GetPixels();
    // Every alpha is checked before the first write, so a refusal leaves pixels and depth
    // untouched.
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
      const uint8_t* row = pixels + RowStart(frame, y) * 4;
      for (int32_t x = 0; x < frame.GetWidth(); ++x)
        if (row[4 * x + 3] < 250) return;
    }
    // Pixel i moves from byte 4i to 3i: pixel 2 goes from 8..11 to 6..8, over itself and the end
    // of pixel 1, which has already moved. Going backwards would destroy unread pixels.
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
      const int64_t start = RowStart(frame, y);
      for (int32_t x = 0; x < frame.GetWidth(); ++x) {
        const uint8_t* in = pixels + (start + x) * 4;
        uint8_t* out = pixels + (start + x) * 3;
        const uint8_t blue = in[0], green = in[1], red = in[2];
        out[0] = blue;
        out[1] = green;
        out[2] = red;
      }
    }
  } else if (KindOf(frame) == kFrameKindRle16) {
    // There is no alpha test here, because the alpha is kept in stream 3 instead of being dropped.
    RewriteKind4(frame, ConvertStream32To24);
  } else {
    return;
  }
  frame.SetBitDepthFlags(24);
}

FrameFilter* BitDepthFrameFilter::Clone() const { return new (std::nothrow) BitDepthFrameFilter(m_Depth, m_Dither); }

bool BitDepthFrameFilter::Apply(CFrame& frame, const Rect&) {
  // With no pixels to convert, the frame simply takes on the target depth, whatever it is.
  if (!frame.GetPixels()) {
    frame.SetBitDepthFlags(m_Depth);
    return true;
  }
  if (m_Depth == frame.GetBitDepth()) return true;
  switch (m_Depth) {
    case 8: ConvertFrameTo8Bit(frame, m_Dither); break;
    case 16: ConvertFrameTo16Bit(frame, m_Dither); break;
    case 24: ConvertFrameTo24Bit(frame); break;
    default: break;
  }
  return true;
}
