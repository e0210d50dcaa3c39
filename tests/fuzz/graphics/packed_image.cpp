// Packed 32-bit images (the lossless planes, or JPEG colours with a packed
// alpha plane) and the ".Frame" copy of a frame, which holds one after the
// frame's offset. The input is read as a packed image from memory, and as
// "Cache/Fuzz/Image.Frame" from the disk (its first eight bytes the offset).
// An image that reads is a plain 32-bit frame that writes, losslessly, to an
// image that reads back pixel for pixel.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/files/file.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/images/jpeg_io.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

std::vector<uint8_t> PixelsOf(const CFrame& frame) {
  std::vector<uint8_t> pixels;
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    const uint8_t* row = frame.GetPixels() + static_cast<size_t>(frame.GetRowOffsets()[y]) * 4;
    pixels.insert(pixels.end(), row, row + static_cast<size_t>(frame.GetWidth()) * 4);
  }
  return pixels;
}

void CheckImage(CFrame& frame, const char* road) {
  const std::string what = std::string("packed_image: an image read ") + road;
  if (frame.GetBitDepth() != 32 || IsRunLengthKind(frame.GetFormatFlags()) || !frame.GetPixels() ||
      frame.GetWidth() <= 0 || frame.GetHeight() <= 0)
    fuzzsupport::Fail(what + " is not a plain 32-bit frame");
  CFile out;
  out.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  if (!WritePackedImage(frame, out, 50, true)) fuzzsupport::Fail(what + " does not write");
  out.Seek(0);
  CFrame again;
  if (!ReadPackedImage(again, out) || again.GetWidth() != frame.GetWidth() ||
      again.GetHeight() != frame.GetHeight() || PixelsOf(again) != PixelsOf(frame))
    fuzzsupport::Fail(what + " does not read back the same once written");
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CBlitContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
  // "Cache/<folder>/<name>.Frame" is found from the current folder.
  platform::SetCurrentFolder(fuzzsupport::ScratchFolder());
  platform::MakeFolder("Cache");
  platform::MakeFolder("Cache/Fuzz");
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  {
    CFile file;
    file.Attach(fuzzsupport::MemoryStreamOf(data, size), FILE_READ);
    CFrame frame;
    if (ReadPackedImage(frame, file)) CheckImage(frame, "from memory");
    else if (frame.GetPixels()) fuzzsupport::Fail("packed_image: a failed read left pixels");
  }
  fuzzsupport::WriteScratchFile("Cache/Fuzz/Image.Frame", data, size);
  CFrame frame;
  if (ReadFrameCompressedCache(frame, "Fuzz", "Image")) CheckImage(frame, "as a .Frame");
}

// ---- Seeds ----

namespace {

void MakeFrame(CFrame& frame, int32_t width, int32_t height, bool smooth) {
  frame.Create(width, height, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = frame.GetPixels() + (static_cast<size_t>(frame.GetRowOffsets()[y]) + x) * 4;
      if (smooth) {
        p[0] = static_cast<uint8_t>(x * 2);
        p[1] = static_cast<uint8_t>(y * 3);
        p[2] = static_cast<uint8_t>(x + y);
      } else {
        p[0] = static_cast<uint8_t>(x * 71 ^ y * 13);
        p[1] = static_cast<uint8_t>(x * 29 + y * 101);
        p[2] = static_cast<uint8_t>(x * y * 7);
      }
      p[3] = static_cast<uint8_t>(x < width / 4 ? 0 : (x > width / 2 ? 255 : x * 9));
    }
}

std::string Packed(CFrame& frame, bool lossless, int32_t quality) {
  CFile out;
  out.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  WritePackedImage(frame, out, quality, lossless);
  std::string bytes(static_cast<size_t>(out.GetSize()), '\0');
  out.Seek(0);
  out.Read(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  // The ".Frame" copies start with the offset; a bare packed image read as
  // one is the offset's bytes and a shorter image, which the fuzzer mends.
  const auto offset = [](int32_t x, int32_t y) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &x, 4);
    std::memcpy(bytes.data() + 4, &y, 4);
    return bytes;
  };
  CFrame small;
  MakeFrame(small, 7, 5, false);
  seeds.Add("lossless", Packed(small, true, 65));
  seeds.Add("lossless.Frame", offset(-3, -2) + Packed(small, true, 65));
  // The lossy form (JPEG colours, then the delta-coded alpha plane), made
  // with the writers it is made of: the packer itself writes it only where
  // the outside JPEG converter exists, and only when it saves enough.
  CFrame picture;
  MakeFrame(picture, 24, 16, true);
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  file.WriteByte(0);
  file.WriteInt32(0);
  if (!EncodeFrameAsJPEG(picture, file, 40, true)) fuzzsupport::Fail("packed_image: the JPEG seed does not encode");
  const int32_t end = file.Tell();
  file.Seek(1);
  file.WriteInt32(end - 1);
  file.Seek(end);
  std::vector<uint8_t> alpha;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x)
      alpha.push_back(picture.GetPixels()[(static_cast<size_t>(picture.GetRowOffsets()[y]) + x) * 4 + 3]);
  DeltaEncodePlane(alpha.data(), alpha.size());
  WriteCompressedBlock(file, alpha.data(), static_cast<uint32_t>(alpha.size()), kCompressedFileLevel);
  std::string lossy(static_cast<size_t>(file.GetSize()), '\0');
  file.Seek(0);
  file.Read(lossy.data(), lossy.size());
  seeds.Add("lossy", lossy);
  seeds.Add("lossy.Frame", offset(10, 4) + lossy);
  CFrame one;
  MakeFrame(one, 1, 1, false);
  seeds.Add("one-pixel", Packed(one, true, 65));
}
