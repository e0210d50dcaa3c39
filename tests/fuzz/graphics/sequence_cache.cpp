// Compiled sequence caches (".seq16" and the like): the input read as the
// loader reads it, from an owned in-memory file whose frame bodies the
// sequence may keep pointing into. A failed read leaves no frames; a
// sequence that reads writes bytes that read back to a sequence writing the
// same bytes again.
#include <memory>
#include <string>

#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/sequences/sequence.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

bool ReadSequence(CSequence& sequence, const void* data, size_t size) {
  CObjectFile file;
  file.OpenMemory(fuzzsupport::MemoryStreamOf(data, size), FILE_READ);
  return CObject_ReadBin(&sequence, file);
}

std::string WriteSequence(CSequence& sequence) {
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  sequence.WriteCompiled(file);
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  file.Seek(0);
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CGraphicsContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  for (const char* name : kRegisteredBlitTypeNames) GetBlitTypeList().Add(name, nullptr);
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  CSequence sequence;
  if (!ReadSequence(sequence, data, size)) {
    if (sequence.GetFrameCount() != 0 || sequence.HasFileBuffer())
      fuzzsupport::Fail("sequence_cache: a failed read left frames");
    return;
  }
  // What it writes reads back to a sequence that writes the same bytes.
  const std::string again = WriteSequence(sequence);
  CSequence copy;
  if (!ReadSequence(copy, again.data(), again.size()) || copy.GetFrameCount() != sequence.GetFrameCount())
    fuzzsupport::Fail("sequence_cache: a written sequence does not read back");
  if (WriteSequence(copy) != again) fuzzsupport::Fail("sequence_cache: a sequence read back writes other bytes");
}

// ---- Seeds ----

namespace {

CFrame* MakeFrame(int32_t width, int32_t height, int32_t depth, int32_t x, int32_t y) {
  auto* frame = new CFrame;
  frame->Create(width, height, depth);
  const int32_t bytes = frame->GetBytesPerPixel();
  for (int32_t p = 0; p < width * height * bytes; ++p)
    frame->GetPixels()[p] = static_cast<uint8_t>(depth == 32 && p % 4 == 3 ? (p / 4 % 3) * 120 : p * 13 + width);
  frame->SetOffset(x, y);
  return frame;
}

}  // namespace

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  {
    CSequence sequence;
    sequence.ResetToDefaults();
    seeds.Add("empty", WriteSequence(sequence));
  }
  {
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(5, 3, 16, -2, -1));
    sequence.AddFrame(nullptr);
    sequence.AddFrame(MakeFrame(2, 7, 16, 0, -3));
    seeds.Add("plain16", WriteSequence(sequence));
  }
  {
    // Run-length coded frames, as a build writes them.
    CSequence sequence;
    sequence.ResetToDefaults();
    for (int32_t depth : {16, 8}) {
      for (int32_t width : {3, 9}) {
        CFrame* frame = MakeFrame(width, 4, 32, -width / 2, -2);
        ConvertLoadedFrame(*frame, depth == 16, true, depth);
        sequence.AddFrame(frame);
      }
    }
    seeds.Add("runs", WriteSequence(sequence));
  }
  {
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.SetLoading(true);
    sequence.SetBlitType(kBlitTypeBlendBlackBias);
    sequence.SetUseEvery(3);
    sequence.AddFrame(MakeFrame(4, 4, 24, 1, 1));
    sequence.AddFrame(MakeFrame(1, 1, 32, 0, 0));
    seeds.Add("options", WriteSequence(sequence));
  }
}
