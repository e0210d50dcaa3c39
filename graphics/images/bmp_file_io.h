// CBMPFileIO: the writer of Windows bitmap files (".BMP"), for exports.
//
// Model
// - Writes plain 24- and 32-bit frames as 24-bit uncompressed bitmaps: a
//   14-byte file header ("BM", file size, 0, offset 54), a 40-byte info
//   header (width, positive height, 1 plane, 24 bits, no compression, 2835
//   pixels a metre both ways), then the rows bottom-up as blue, green, red,
//   each padded to 4 bytes. Alpha is dropped.
// - Registered for writing only (RegisterFrameImageWriter): CreateFrameImageIO
//   finds it by extension, but no image search lists ".BMP", and it decodes
//   nothing.
//
// Class record "CBMPFileIO", version 1.0, base "CFrameImageIO", creatable.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/images/frame_image_io.h"

class CBMPFileIO : public CFrameImageIO {
  DECLARE_CLASS_INFO(CBMPFileIO)
 public:
  // False for a frame that is not plain 24- or 32-bit with pixels, or when
  // the file cannot be written.
  bool Save(CFrame& frame, const char* fileName, uint32_t openFlags) override;
  const char* GetExtension() const override { return ".BMP"; }
  bool NeedsCompressedResave(const char*, uint32_t) override { return false; }
  int32_t Decode(CFrame&, const uint8_t*, size_t, const char*, int32_t) override { return 0; }
  int32_t GetFileBitDepth(const uint8_t*, size_t) override { return 0; }
};
