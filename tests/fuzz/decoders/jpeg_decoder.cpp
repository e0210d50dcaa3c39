// JPEG data: the decoder from an open file into a frame. An image that
// decodes must encode again and decode to the same size.
#include <memory>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/images/jpeg_io.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

// Images larger than this are not encoded again: the check would take most
// of the run.
constexpr int64_t kMaxRewritePixels = 256 * 256;

// Returns the JPEG bytes, or an empty string when encoding fails, which both callers test for. The
// raw pointer is taken before the stream is moved into the file, and the bytes are copied out
// while the file is still in scope.
std::string Encode(CFrame& frame, int32_t quality) {
  auto stream = std::make_unique<CMemoryStream>();
  CMemoryStream* memory = stream.get();
  CFile file;
  file.Attach(std::move(stream), FILE_WRITE);
  if (!EncodeFrameAsJPEG(frame, file, quality, true)) return {};
  return std::string(reinterpret_cast<const char*>(memory->GetData()), static_cast<size_t>(memory->GetSize()));
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CGraphicsContext)

void SetUpFuzzTarget() { RegisterGraphicsClasses(); }

void FuzzOneInput(const uint8_t* data, size_t size) {
  CFile file;
  file.Attach(fuzzsupport::MemoryStreamOf(data, size), FILE_READ);
  CFrame frame;
  // Refusing damaged data is a normal outcome, so the run ends here without a failure.
  if (!LoadJPEGFromFile(frame, file)) return;
  if (frame.GetBitDepth() != 24 || !frame.GetPixels() || frame.GetWidth() <= 0 || frame.GetHeight() <= 0)
    fuzzsupport::Fail("jpeg_decoder: a decoded image is not a 24-bit frame");
  // One side is widened first because the product of two 32-bit sizes can overflow. A 256 by 256
  // image is still encoded again; 257 by 256 is not.
  if (int64_t{frame.GetWidth()} * frame.GetHeight() > kMaxRewritePixels) return;

  const std::string again = Encode(frame, 75);
  if (again.empty()) fuzzsupport::Fail("jpeg_decoder: a decoded image does not encode");
  CFile encoded;
  encoded.Attach(fuzzsupport::MemoryStreamOf(again.data(), again.size()), FILE_READ);
  int32_t width = 0, height = 0;
  std::unique_ptr<uint8_t[]> pixels(DecodeJPEGStream(encoded, &width, &height));
  // Only the size is compared, since JPEG is lossy and pixels may change at quality 75.
  if (!pixels || width != frame.GetWidth() || height != frame.GetHeight())
    fuzzsupport::Fail("jpeg_decoder: an encoded image does not decode to its size");
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  struct Case {
    const char* name;
    int32_t width, height, depth, quality;
  };
  // The sizes include ones that are not multiples of 8, such as 17 by 9, and a single pixel; two
  // cases start from 16-bit and 32-bit frames.
  for (const Case& c : {Case{"gradient24", 24, 16, 24, 90}, Case{"odd-size", 17, 9, 24, 100},
                        Case{"low-quality", 64, 48, 24, 30}, Case{"from16", 16, 16, 16, 75},
                        Case{"from32", 9, 13, 32, 60}, Case{"one-pixel", 1, 1, 24, 75}}) {
    CFrame frame;
    frame.Create(c.width, c.height, c.depth);
    const int32_t bytes = frame.GetBytesPerPixel();
    // Rows are written without padding. Values slope by x, y and byte, and wrap at 256: at x = 0,
    // y = 0, k = 2 the sum is 40 - 60 = -20, stored as 236.
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        for (int32_t k = 0; k < bytes; ++k)
          frame.GetPixels()[(static_cast<size_t>(y) * c.width + x) * bytes + k] =
              static_cast<uint8_t>(40 + 4 * x * (k + 1) + 9 * y - 30 * k);
    const std::string bytesOut = Encode(frame, c.quality);
    // A frame that does not encode adds no seed and is not reported as a failure.
    if (bytesOut.empty()) continue;
    seeds.Add(c.name, bytesOut);
    // Keeping two thirds of the bytes, 600 of 900 for example, gives a seed that starts well and
    // breaks off early.
    if (std::string(c.name) == "low-quality") seeds.Add("cut-short", bytesOut.substr(0, bytesOut.size() * 2 / 3));
  }
}
