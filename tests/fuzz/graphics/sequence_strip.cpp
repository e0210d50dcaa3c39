// Strip files ("Cache/<folder>/<name>.Sequence"): the input read as a strip
// at screen depths 8, 16 and 32, the frames cut out of the picture by the
// rectangles the text part states. Every frame that reads is drawn; a strip
// that reads saves to a strip that reads back with the same frame slots.
// The input is also the player's strip file laid over the installed one of
// a sequence, loaded through a "Sequences" catalog of the game folder as
// the game loads it, and played: it never ends the program.
#include <memory>
#include <string>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_build.h"
#include "graphics/sequences/sequence_strip.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/sequence_play.h"

namespace {

std::string SaveStrip(CSequence& sequence, bool lossless, bool wasRunLength) {
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  CSequence_SaveStrip(sequence, file, 60, lossless, wasRunLength);
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  file.Seek(0);
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

bool LoadStrip(CSequence& sequence, const void* data, size_t size) {
  CFile file;
  file.Attach(fuzzsupport::MemoryStreamOf(data, size), FILE_READ);
  return CSequence_LoadStrip(sequence, file);
}

// Which slots hold a frame, as a string of 0 and 1.
std::string Slots(CSequence& sequence) {
  std::string slots;
  for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i) slots += sequence.GetFrame(i) ? '1' : '0';
  return slots;
}

CFrame* MakeFrame(int32_t width, int32_t height, int32_t x, int32_t y, int32_t seed);

// The installed sequence "Resources/-Cursor": its "Properties.txt" and its
// strip file, without images or compiled cache (a load reads the strip).
struct InstalledSequence {
  CString properties;
  CString strip;
  std::string propertiesBytes;
  std::string stripBytes;
};

const InstalledSequence& Installed() {
  static const InstalledSequence s_Sequence = [] {
    InstalledSequence installed;
    installed.properties = GetSequencePropertiesName("Resources", "Cursor");
    installed.strip = GetSequenceStripName("Resources", "Cursor");
    CSequence sequence;
    sequence.ResetToDefaults();
    const std::string properties = fuzzsupport::ScratchFolder() + "/Properties.txt";
    if (!sequence.SaveToFile(properties.c_str(), FILE_DISK_ONLY)) fuzzsupport::Fail("sequence_strip: Properties.txt");
    installed.propertiesBytes = fuzzsupport::ReadWholeFile(properties);
    sequence.AddFrame(MakeFrame(4, 3, -2, -1, 1));
    sequence.AddFrame(MakeFrame(2, 5, 0, -4, 2));
    installed.stripBytes = SaveStrip(sequence, true, false);
    return installed;
  }();
  return s_Sequence;
}

// The input as the player's strip file over the installed one, loaded
// through a "Sequences" catalog of the game folder and played a few steps
// onto a 16-bit screen.
void ReadLaidOver(const uint8_t* data, size_t size) {
  const InstalledSequence& installed = Installed();
  const fuzzsupport::PlayersFolder folder;
  folder.Installed(installed.properties.GetText(), installed.propertiesBytes.data(), installed.propertiesBytes.size());
  folder.Installed(installed.strip.GetText(), installed.stripBytes.data(), installed.stripBytes.size());
  folder.Players(installed.strip.GetText(), data, size);
  const int32_t depth = GetScreenBitDepth();
  SetScreenBitDepth(16);
  fuzzsupport::LoadAndPlaySequence(folder, "Cursor", "sequence_strip");
  SetScreenBitDepth(depth);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CBlitContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  ReadLaidOver(data, size);
  for (const int32_t depth : {16, 32, 8}) {
    SetScreenBitDepth(depth);
    CSequence sequence;
    sequence.ResetToDefaults();
    if (!LoadStrip(sequence, data, size)) {
      if (sequence.GetFrameCount() != 0) fuzzsupport::Fail("sequence_strip: a failed read left frame slots");
      return;
    }
    CFrame target;
    target.Create(40, 30, depth == 8 ? 16 : depth);
    BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
    for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i)
      if (CFrame* frame = sequence.GetFrame(i)) {
        target.BlitAt(*frame, 20, 15, normal);
        target.BlitAt(*frame, -2, 29, normal);
      }
    if (depth != 32) continue;
    // Saved again (the frames are plain 32-bit at this depth unless the
    // strip says they were coded), the slots come back.
    const std::string again = SaveStrip(sequence, true, false);
    CSequence copy;
    copy.ResetToDefaults();
    if (!LoadStrip(copy, again.data(), again.size()))
      fuzzsupport::Fail("sequence_strip: a saved strip does not read back");
    if (Slots(copy) != Slots(sequence)) fuzzsupport::Fail("sequence_strip: a saved strip reads back other slots");
  }
}

// ---- Seeds ----

namespace {

CFrame* MakeFrame(int32_t width, int32_t height, int32_t x, int32_t y, int32_t seed) {
  auto* frame = new CFrame;
  frame->Create(width, height, 32);
  for (int32_t p = 0; p < width * height; ++p) {
    uint8_t* pixel = frame->GetPixels() + static_cast<size_t>(p) * 4;
    pixel[0] = static_cast<uint8_t>(p * 3 + seed);
    pixel[1] = static_cast<uint8_t>(p * 7);
    pixel[2] = static_cast<uint8_t>(seed * 40);
    pixel[3] = static_cast<uint8_t>(p % 5 == 0 ? 0 : (p % 3 == 0 ? 128 : 255));
  }
  frame->SetOffset(x, y);
  return frame;
}

}  // namespace

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  {
    CSequence sequence;
    sequence.ResetToDefaults();
    seeds.Add("empty", SaveStrip(sequence, true, false));
  }
  {
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(6, 4, -3, -2, 1));
    sequence.AddFrame(nullptr);
    sequence.AddFrame(MakeFrame(3, 9, 0, -8, 2));
    sequence.AddFrame(MakeFrame(1, 1, 5, 5, 3));
    seeds.Add("frames", SaveStrip(sequence, true, false));
    seeds.Add("frames-coded", SaveStrip(sequence, true, true));
  }
  {
    // Large enough for the JPEG form of the picture.
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.SetBlitType(kBlitTypeBlendBlackBias);
    for (int32_t i = 0; i < 3; ++i) sequence.AddFrame(MakeFrame(40, 40, -20, -20, i));
    seeds.Add("lossy", SaveStrip(sequence, false, false));
  }
}
