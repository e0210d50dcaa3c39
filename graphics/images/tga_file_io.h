// CTGAFileIO: TGA files, read and written.
//
// Model
// - Reading accepts true-colour files only: colour-map type 0, image type
//   2 (raw), 9 (taken as raw rows) or 10 (run-length), 24 or 32 bits per
//   pixel. Rows run bottom to top unless descriptor bit 0x20 is set; other
//   descriptor bits and the origin are ignored.
// - Every read is bounded by the file bytes: the header, the ID field and
//   every packet and pixel are checked against the bytes left, and the
//   size the header claims must be one the data could fill, before the
//   frame is touched and before anything is allocated for the pixels.
// - A header the reader does not accept (a short one, colour maps, other
//   depths) is refused: the decode answers 0. Data that cannot fill the
//   rows the header promises is damage, and damage is one fatal data error
//   whatever its form ("FATAL ERROR", "The TGA you loaded '...' is corrupt
//   (line n).", n the first frame row that cannot be filled): a run-length
//   packet that runs past its row end, a file that ends early, an ID field
//   past the end. Where the picture may be missing (CPictureMayBeMissing)
//   the file is named once instead and the decode answers 0. A picture that
//   does not exist is no error of the reader.
// - Writing: 8-bit frames as type 9 with a grey-ramp colour map (whatever
//   palette the frame holds), others as type 10 at 24 or 32 bits; 16-bit
//   frames are written as 24-bit, run-length frames are first drawn plain
//   with the "Normal" blit type. Descriptor 0: rows bottom to top. Packets
//   never span two rows.
//
// Class record "CTGAFileIO", version 1.0, base "CFrameImageIO", creatable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/images/frame_image_io.h"

struct TGAHeader {
  uint8_t idLength = 0;
  uint8_t colourMapType = 0;
  uint8_t imageType = 0;
  uint16_t colourMapFirst = 0;
  uint16_t colourMapLength = 0;
  uint8_t colourMapEntrySize = 0;
  uint16_t xOrigin = 0;
  uint16_t yOrigin = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelDepth = 0;
  uint8_t descriptor = 0;
};
inline constexpr size_t kTGAHeaderSize = 18;

// Reads the 18 header bytes (false when fewer are given) and answers
// whether the reader accepts the header.
bool ParseTGAHeader(const uint8_t* bytes, size_t size, TGAHeader* header);

// Expands the packets of one row of `width` pixels of `pixelBytes` bytes
// from bytes[*position] up to `end` into `row`. Answers the pixels produced:
// `width` on success, more than `width` when a packet runs past the row end
// (nothing is written past the row), or -1 when the bytes end first.
int32_t DecodeTGARunLengthRow(const uint8_t* bytes, size_t end, size_t* position, uint8_t* row, int32_t width,
                              int32_t pixelBytes);

// Codes one row of pixels as packets appended to `out` (the writer's rule,
// see WriteTGAFile in the source).
void EncodeTGARow(const uint8_t* row, int32_t width, int32_t pixelBytes, std::vector<uint8_t>& out);

class CTGAFileIO : public CFrameImageIO {
  DECLARE_CLASS_INFO(CTGAFileIO)
 public:
  bool Save(CFrame& frame, const char* fileName, uint32_t openFlags) override;
  const char* GetExtension() const override { return ".TGA"; }
  bool NeedsCompressedResave(const char* fileName, uint32_t openFlags) override;
  int32_t Decode(CFrame& frame, const uint8_t* bytes, size_t size, const char* fileName, int32_t bitDepth) override;
  int32_t GetFileBitDepth(const uint8_t* bytes, size_t size) override;
};

// The writer behind CTGAFileIO::Save; false when the frame has no pixels or
// no size, cannot be made plain, or the file cannot be opened or written.
bool WriteTGAFile(CFrame& frame, const char* fileName, uint32_t openFlags);
