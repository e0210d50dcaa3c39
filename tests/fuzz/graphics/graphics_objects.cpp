// Object text files of the graphics classes: a frame's side file
// ("<name>.txt", which names the frame's class and options), a sequence's
// or a font's file, and the like. The input is read the way the frame
// loader reads a side file (LoadObjectFromFile: an unknown class is a fatal
// report), with every graphics class and property kind registered. An
// object that reads writes a text that reads back to the same text.
#include <memory>
#include <string>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font_bitmap.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  const std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CBlitContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
  // Whatever an object looks for on the disk is looked for in the scratch
  // folder, which holds nothing else.
  // A font's defaults name "!default.ttf" of the font file catalog; no
  // glyph is ever rendered from it, so an empty file does.
  platform::SetCurrentFolder(fuzzsupport::ScratchFolder());
  platform::MakeFolder("Resources");
  fuzzsupport::WriteScratchFile("Resources/!default.ttf", "", 0);
  EnumerateFontFiles();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const CString name = GetMemoryFileName(fuzzsupport::MemoryStreamOf(data, size).release(), "Frames/Fuzz.txt");
  CObject* loaded = nullptr;
  struct Deleter {
    CObject** object;
    ~Deleter() { delete *object; }
  } deleter{&loaded};
  LoadObjectFromFile(name.GetText(), 0, false, &loaded);
  DeleteMemoryFileStream(name.GetText());
  if (!loaded) return;
  const std::string written = TextOf(*loaded);
  std::unique_ptr<CObject> again(CreateObjectFromText(written.data(), static_cast<uint32_t>(written.size())));
  if (!again) fuzzsupport::Fail("graphics_objects: a written text does not read back:\n" + written);
  if (TextOf(*again) != written) fuzzsupport::Fail("graphics_objects: a written text reads back otherwise:\n" + written);
}

// ---- Seeds ----

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  {
    CFrame frame;
    frame.ResetToDefaults();
    seeds.Add("frame", TextOf(frame));
  }
  {
    CStandAloneFrame frame;
    frame.ResetToDefaults();
    seeds.Add("standalone-frame", TextOf(frame));
  }
  {
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.SetBlitType(kBlitTypeBlendBlackBias);
    sequence.SetUseEvery(2);
    seeds.Add("sequence", TextOf(sequence));
  }
  {
    CFontBitmap font;
    font.ResetToDefaults();
    font.SetCodeRange(40, 90);
    font.SetFixedWidth(true);
    seeds.Add("font-bitmap", TextOf(font));
  }
  {
    CFont font;
    font.ResetToDefaults();
    seeds.Add("font", TextOf(font));
  }
}
