/*
 * Turns TGA bytes into frame pixels and frames into TGA files. Decode has ParseTGAHeader accept
 * the header, checks that the data fills all rows, and only then sizes the frame and converts it
 * row by row through ConvertRow. WriteTGAFile goes the other way: PlainWritableFrame brings the
 * frame to a plain depth, EncodeTGARow codes the rows into one memory buffer, and the file is
 * opened once that buffer is complete. Both directions treat a row as a closed unit, so packets
 * start afresh with each row.
 */
#include "graphics/images/tga_file_io.h"

#include <algorithm>
#include <cstring>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/plain_pixels.h"
#include "graphics/frame/frame.h"

IMPLEMENT_CLASS_INFO(CTGAFileIO, CFrameImageIO, 1.0f)
void CTGAFileIO::DeclareProperties(CClassInfo&) {}

namespace {

// Low byte first: 0x80 0x02 reads as 0x0280, which is 640.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Converts one row of 3- or 4-byte file pixels into a frame row.
void ConvertRow(const uint8_t* in, int32_t fileBytes, uint8_t* out, int32_t frameDepth, int32_t width) {
  for (int32_t x = 0; x < width; ++x, in += fileBytes) {
    const uint8_t blue = in[0], green = in[1], red = in[2];
    switch (frameDepth) {
      case 8:
        // Exact black takes index 0 without a search; other colours go to the palette lookup,
        // which is given 1 as its lower bound.
        out[x] = (red | green | blue) == 0 ? 0 : PaletteLookup555.FindNearest(red, green, blue, 1, 256);
        break;
      case 16: {
        const uint16_t v = PackColor565(red, green, blue);
        out[2 * x] = static_cast<uint8_t>(v);
        out[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        break;
      }
      case 24:
        out[3 * x] = blue;
        out[3 * x + 1] = green;
        out[3 * x + 2] = red;
        break;
      // Decode lets only depths 8, 16, 24 and 32 through, so this is the 32-bit case. A 3-byte
      // pixel brings no alpha, so one is derived: 0 for exact black, 255 for any other colour.
      default:
        out[4 * x] = blue;
        out[4 * x + 1] = green;
        out[4 * x + 2] = red;
        out[4 * x + 3] = fileBytes == 4 ? in[3] : ((red | green | blue) == 0 ? 0 : 255);
        break;
    }
  }
}

// A plain frame of 8, 24 or 32 bits holding the frame's pixels, or null
// when the frame cannot be made so. `scratch` receives any conversion.
CFrame* PlainWritableFrame(CFrame& frame, CFrame& scratch, CFrame& scratch2) {
  // The result may point at `frame` or at either scratch frame, so the caller must keep all three
  // alive while using it. A run-length 16-bit frame needs both: it is drawn plain into `scratch`,
  // then widened into `scratch2`.
  CFrame* source = &frame;
  if (IsRunLengthKind(frame.GetFormatFlags())) {
    BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
    scratch.Create(frame.GetWidth(), frame.GetHeight(), frame.GetBitDepth());
    // Whether the blit type has a routine for this pair of frames is asked before drawing; without
    // one the answer is null.
    if (!normal || !scratch.GetPixels() || !normal->FindRoutine(frame, scratch)) return nullptr;
    Rect sourceRect{0, 0, frame.GetWidth(), frame.GetHeight()};
    Rect targetRect = sourceRect;
    scratch.BlitUnclipped(frame, &sourceRect, &targetRect, normal);
    source = &scratch;
  }
  if (source->GetBitDepth() == 16) {
    const int32_t width = source->GetWidth();
    scratch2.Create(width, source->GetHeight(), 24);
    for (int32_t y = 0; y < source->GetHeight(); ++y) {
      const uint8_t* in = PlainRow(*source, y);
      uint8_t* out = PlainRow(scratch2, y);
      for (int32_t x = 0; x < width; ++x) {
        // From the top bit down the word holds 5 bits of red, 6 of green and 5 of blue. 0xF81F
        // gives table index 31 for blue, 0 for green and 31 for red.
        const uint32_t v = in[2 * x] | in[2 * x + 1] << 8;
        out[3 * x] = static_cast<uint8_t>(Expand5Table[v & 31]);
        out[3 * x + 1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
        out[3 * x + 2] = static_cast<uint8_t>(Expand5Table[v >> 11]);
      }
    }
    source = &scratch2;
  }
  const int32_t depth = source->GetBitDepth();
  return depth == 8 || depth == 24 || depth == 32 ? source : nullptr;
}

}  // namespace

bool ParseTGAHeader(const uint8_t* bytes, size_t size, TGAHeader* header) {
  // Too few bytes leave `header` untouched. With 18 or more the fields are copied out even when
  // the answer is false.
  if (!bytes || size < kTGAHeaderSize) return false;
  TGAHeader h;
  h.idLength = bytes[0];
  h.colourMapType = bytes[1];
  h.imageType = bytes[2];
  h.colourMapFirst = Read16(bytes + 3);
  h.colourMapLength = Read16(bytes + 5);
  h.colourMapEntrySize = bytes[7];
  h.xOrigin = Read16(bytes + 8);
  h.yOrigin = Read16(bytes + 10);
  h.width = Read16(bytes + 12);
  h.height = Read16(bytes + 14);
  h.pixelDepth = bytes[16];
  h.descriptor = bytes[17];
  if (header) *header = h;
  return h.colourMapType == 0 && (h.imageType == 2 || h.imageType == 9 || h.imageType == 10) &&
         (h.pixelDepth == 24 || h.pixelDepth == 32);
}

int32_t DecodeTGARunLengthRow(const uint8_t* bytes, size_t end, size_t* position, uint8_t* row, int32_t width,
                              int32_t pixelBytes) {
  const auto pb = static_cast<size_t>(pixelBytes);
  int32_t produced = 0;
  while (produced < width) {
    if (*position >= end) return -1;
    const uint8_t header = bytes[(*position)++];
    // The low 7 bits hold the count less one: 0x82 is one stored pixel repeated 3 times, 0x02 is 3
    // stored pixels in a row.
    const int32_t count = (header & 0x7F) + 1;
    // Tested before the copy, so `row` needs room for `width` pixels only. At width 4 with 3
    // produced, a packet of 2 answers 5.
    if (produced + count > width) return produced + count;
    const size_t need = (header & 0x80) ? pb : pb * static_cast<size_t>(count);
    if (end - *position < need) return -1;
    // A null `row` checks the packets without storing pixels, as Decode does in its first pass;
    // `position` advances the same either way.
    if (row) {
      uint8_t* out = row + static_cast<size_t>(produced) * pb;
      if (header & 0x80) {
        for (int32_t i = 0; i < count; ++i) std::memcpy(out + i * pb, bytes + *position, pb);
      } else {
        std::memcpy(out, bytes + *position, need);
      }
    }
    *position += need;
    produced += count;
  }
  return produced;
}

void EncodeTGARow(const uint8_t* row, int32_t width, int32_t pixelBytes, std::vector<uint8_t>& out) {
  const auto pb = static_cast<size_t>(pixelBytes);
  auto same = [&](int32_t a, int32_t b) { return std::memcmp(row + a * pb, row + b * pb, pb) == 0; };
  auto append = [&](int32_t first, int32_t count) {
    out.insert(out.end(), row + first * pb, row + (first + count) * pb);
  };
  int32_t x = 0;
  while (x < width) {
    // Counts the pixels after x that a packet may look at. The cap of 127 keeps a run at 128
    // pixels, the most the 7-bit count can hold, and the other bound stops at the row end.
    const int32_t m = std::min(127, width - x - 1);
    int32_t k = 0;
    if (m > 0 && same(x, x + 1)) {
      k = 1;
      while (k < m && same(x, x + k + 1)) ++k;
    }
    // k is the number of repeats after the first pixel: A A A B gives k = 2 and the bytes 0x82 A.
    // Two equal 1-byte pixels are no shorter as a run than as raw bytes, so 8-bit rows ask for
    // three.
    if (k > 0 && (pixelBytes != 1 || k >= 2)) {
      out.push_back(static_cast<uint8_t>(0x80 | k));
      append(x, 1);
      x += k + 1;
      continue;
    }
    int32_t count;
    if (pixelBytes == 1) {
      // 8-bit rows: one raw packet up to the run limit, without looking
      // for runs inside it.
      count = std::max(m, 1);
    } else {
      // Stops before a pair of equal pixels, so that the pair opens the next packet as a run. The
      // last pixel of a row has no neighbour to compare and gets its own packet: A B C becomes
      // 0x01 A B, then 0x00 C. The minimum of 1 below keeps the loop moving when m is 0.
      count = 0;
      while (count < m && !same(x + count, x + count + 1)) ++count;
      count = std::max(count, 1);
    }
    out.push_back(static_cast<uint8_t>(count - 1));
    append(x, count);
    x += count;
  }
}

bool WriteTGAFile(CFrame& frame, const char* fileName, uint32_t openFlags) {
  if (!frame.GetPixels() || frame.GetWidth() == 0 || frame.GetHeight() == 0) return false;
  CFrame scratch, scratch2;
  CFrame* source = PlainWritableFrame(frame, scratch, scratch2);
  if (!source) return false;
  const int32_t width = source->GetWidth();
  const int32_t height = source->GetHeight();
  const int32_t depth = source->GetBitDepth();
  const bool mapped = depth == 8;

  std::vector<uint8_t> out;
  // A packet holds at least one pixel and adds one byte, so even 1-byte rows come to no more than
  // twice their pixel bytes.
  out.reserve(kTGAHeaderSize + (mapped ? 768 : 0) + static_cast<size_t>(width) * height * (depth / 8) * 2);
  out.push_back(0);
  out.push_back(mapped ? 1 : 0);
  out.push_back(mapped ? 9 : 10);
  Put16(out, 0);
  Put16(out, mapped ? 256 : 0);
  out.push_back(mapped ? 24 : 0);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint16_t>(width));
  Put16(out, static_cast<uint16_t>(height));
  out.push_back(static_cast<uint8_t>(depth));
  out.push_back(0);
  // Entry i is i, i, i: 256 entries of 3 bytes, matching the length and entry size written above.
  if (mapped)
    for (int i = 0; i < 256; ++i) out.insert(out.end(), 3, static_cast<uint8_t>(i));
  // Descriptor bit 0x20 is clear in the header above, so the bottom frame row has to go first.
  for (int32_t y = height - 1; y >= 0; --y) EncodeTGARow(PlainRow(*source, y), width, depth / 8, out);

  CFile file;
  if (!file.Open(fileName, openFlags | FILE_CREATE | FILE_WRITE)) return false;
  // A short write discards the file. Otherwise Close decides the answer, so a failure there also
  // counts as a failed save.
  if (file.Write(out.data(), out.size()) != out.size()) {
    file.Discard();
    return false;
  }
  return file.Close();
}

bool CTGAFileIO::Save(CFrame& frame, const char* fileName, uint32_t openFlags) {
  return WriteTGAFile(frame, fileName, openFlags);
}

// True also for a file that cannot be opened, is too short or has a header the reader refuses;
// only an accepted type 10 file answers false.
bool CTGAFileIO::NeedsCompressedResave(const char* fileName, uint32_t openFlags) {
  CFile file;
  if (!file.Open(fileName, openFlags | FILE_READ)) return true;
  uint8_t bytes[20] = {};
  const size_t got = file.Read(bytes, sizeof bytes);
  TGAHeader header;
  return !(ParseTGAHeader(bytes, got, &header) && header.imageType == 10);
}

int32_t CTGAFileIO::GetFileBitDepth(const uint8_t* bytes, size_t size) {
  TGAHeader header;
  return ParseTGAHeader(bytes, size, &header) ? header.pixelDepth : 0;
}

int32_t CTGAFileIO::Decode(CFrame& frame, const uint8_t* bytes, size_t size, const char* fileName,
                           int32_t bitDepth) {
  TGAHeader header;
  if (!ParseTGAHeader(bytes, size, &header)) return 0;
  const int32_t width = header.width;
  const int32_t height = header.height;
  const int32_t fileBytes = header.pixelDepth / 8;
  const size_t start = kTGAHeaderSize + header.idLength;
  if (width == 0 || height == 0) return 0;
  // At height 480, file row 0 lands in frame row 479, or in row 0 when bit 0x20 is set.
  auto frameRow = [&](int32_t fileRow) { return (header.descriptor & 0x20) ? fileRow : height - 1 - fileRow; };
  // A file row that cannot be filled from the bytes: the data is damaged,
  // whether a packet runs past its row end or the file ends first, and
  // the same report names the file and the frame row.
  auto corrupt = [&](int32_t fileRow) {
    CString text;
    text.Format("The TGA you loaded '%s' is corrupt (line %d).", fileName ? fileName : "", frameRow(fileRow));
    ReportDamagedPicture("FATAL ERROR", fileName, text.GetText());
    return 0;
  };
  // This also keeps `size - start` below from wrapping round.
  if (start > size) return corrupt(0);

  // The data must fill every row before the frame is touched.
  const size_t rowBytes = static_cast<size_t>(width) * fileBytes;
  if (header.imageType == 10) {
    size_t position = start;
    for (int32_t i = 0; i < height; ++i) {
      const int32_t produced = DecodeTGARunLengthRow(bytes, size, &position, nullptr, width, fileBytes);
      if (produced != width) return corrupt(i);
    }
  } else if (const size_t rows = (size - start) / rowBytes; rows < static_cast<size_t>(height)) {
    // `rows` counts the whole rows present, so it is also the index of the first one missing: data
    // for 2.5 of 4 rows reports file row 2.
    return corrupt(static_cast<int32_t>(rows));
  }

  // Storage is kept when the pixel counts match, even if the sides differ: a 320 x 200 frame can
  // take a 640 x 100 picture. `bitDepth` is used only on the allocating path, so the depth is read
  // back from the frame afterwards and the conversion follows that.
  const bool reuse = frame.GetPixels() && !IsRunLengthKind(frame.GetFormatFlags()) &&
                     !(frame.GetFormatFlags() & kFrameBorrowed) &&
                     static_cast<int64_t>(frame.GetWidth()) * frame.GetHeight() ==
                         static_cast<int64_t>(width) * height;
  if (reuse) {
    frame.SetSize(width, height);
  } else {
    frame.FreeStorage();
    frame.AllocatePixels(width, height, bitDepth);
  }
  const int32_t depth = frame.GetBitDepth();
  if (!frame.GetPixels() || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) return 0;

  std::vector<uint8_t> work(header.imageType == 10 ? rowBytes : 0);
  size_t position = start;
  // Frame rows are addressed as packed, with no padding between them.
  const size_t outBytes = static_cast<size_t>(width) * (depth / 8);
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* in;
    if (header.imageType == 10) {
      // The answer can go unread: the first pass has shown that each row yields exactly `width`
      // pixels.
      DecodeTGARunLengthRow(bytes, size, &position, work.data(), width, fileBytes);
      in = work.data();
    } else {
      in = bytes + start + static_cast<size_t>(i) * rowBytes;
    }
    ConvertRow(in, fileBytes, frame.GetPixels() + static_cast<size_t>(frameRow(i)) * outBytes, depth, width);
  }
  frame.InitGeometry(width, 1);
  return width;
}
