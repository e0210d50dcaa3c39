// TGA files: the decoder at every frame depth, into a fresh frame and into
// one whose buffer it reuses, then the loader from the disk (which rewrites
// a file that is not run-length coded). A file that decodes to 32 bits must
// survive being written again and read back pixel for pixel. The input is
// also a picture of the player's folder laid over an installed one of the
// same name, loaded as the "Frames" catalog loads it and drawn: it never
// ends the program, and when it does not read the installed one is used.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/files/file_flags.h"
#include "foundation/foundation_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/standalone_frame.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

constexpr const char kName[] = "Fuzz.tga";

std::vector<uint8_t> PixelsOf(const CFrame& frame) {
  const size_t size = static_cast<size_t>(frame.GetWidth()) * frame.GetHeight() * frame.GetBytesPerPixel();
  return std::vector<uint8_t>(frame.GetPixels(), frame.GetPixels() + size);
}

void CheckRewrite(CFrame& frame) {
  const std::string path = fuzzsupport::ScratchFolder() + "/Again.tga";
  if (!WriteTGAFile(frame, path.c_str(), FILE_DISK_ONLY)) fuzzsupport::Fail("tga_file: a decoded frame does not write");
  const std::string bytes = fuzzsupport::ReadWholeFile(path);
  CTGAFileIO reader;
  CFrame again;
  if (!reader.Decode(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "Again.tga", 32))
    fuzzsupport::Fail("tga_file: a written frame does not read back");
  if (again.GetWidth() != frame.GetWidth() || again.GetHeight() != frame.GetHeight() ||
      PixelsOf(again) != PixelsOf(frame)) {
    fuzzsupport::Fail("tga_file: a written frame reads back different");
  }
}

// A small picture of the project's own writer, the installed "Splash".
const std::string& InstalledPicture() {
  static const std::string s_Bytes = [] {
    CFrame frame;
    frame.Create(6, 4, 32);
    for (int32_t p = 0; p < 6 * 4 * 4; ++p) frame.GetPixels()[p] = static_cast<uint8_t>(p * 37 + 11);
    const std::string path = fuzzsupport::ScratchFolder() + "/Installed.tga";
    if (!WriteTGAFile(frame, path.c_str(), FILE_DISK_ONLY)) fuzzsupport::Fail("tga_file: the installed picture");
    return fuzzsupport::ReadWholeFile(path);
  }();
  return s_Bytes;
}

// The picture drawn with every registered blit type onto a 16-bit screen,
// whole and clipped, as the screens that show it do.
void Draw(CFrame& picture) {
  CFrame target;
  target.Create(40, 24, 16);
  for (int32_t index = 0; index < kRegisteredBlitTypeCount; ++index) {
    BlitType* type = GetBlitTypeList().GetValue(index);
    if (!type) continue;
    target.BlitAt(picture, picture.GetXOffset(), picture.GetYOffset(), type);
    target.BlitAt(picture, -3, target.GetHeight() - 2, type);
  }
}

// The input as "Resources/Splash.TGA" of the player's folder over the
// installed one, with no cache yet: built from the picture as the game
// builds a frame whose cache is missing, at a 16-bit screen.
void ReadLaidOver(const uint8_t* data, size_t size) {
  const fuzzsupport::PlayersFolder folder;
  folder.Installed("Resources/Splash.TGA", InstalledPicture().data(), InstalledPicture().size());
  folder.Players("Resources/Splash.TGA", data, size);
  const fuzzsupport::InGameFolder in(folder);
  const int32_t depth = GetScreenBitDepth();
  SetScreenBitDepth(16);
  fuzzsupport::ReadAsPlayersFile([] {
    // Through a "Frames" catalog of the game folder: a load that gives way
    // to the installed files.
    CFrameCatalog frames(CStandAloneFrame::SGetClassInfo());
    frames.Setup(nullptr, "Resources", 0);
    const int32_t index = frames.FindIndex(CString("Splash"));
    if (index < 0) fuzzsupport::Fail("tga_file: the picture is not listed");
    // The player's picture, or the installed one in its place.
    CFrame* frame = frames.GetItem(index);
    if (!frame) fuzzsupport::Fail("tga_file: no picture loaded where an installed one reads");
    Draw(*frame);
  });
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
  CTGAFileIO reader;
  const int32_t fileDepth = reader.GetFileBitDepth(data, size);
  for (const int32_t depth : {8, 16, 24, 32}) {
    CFrame frame;
    const int32_t width = reader.Decode(frame, data, size, kName, depth);
    if (width == 0) {
      if (depth == 32) return;  // refused at every depth
      continue;
    }
    if (fileDepth == 0) fuzzsupport::Fail("tga_file: a file of no readable depth decoded");
    if (width != frame.GetWidth() || !frame.GetPixels()) fuzzsupport::Fail("tga_file: a decode answered a wrong width");
    if (depth != 32) continue;

    // The same pixels into a frame of another shape and the same count,
    // whose buffer the decoder reuses.
    CFrame reused;
    reused.Create(frame.GetHeight(), frame.GetWidth(), 32);
    if (!reader.Decode(reused, data, size, kName, 32) || PixelsOf(reused) != PixelsOf(frame))
      fuzzsupport::Fail("tga_file: a decode into a reused buffer differs");
    CheckRewrite(frame);
  }

  // From the disk through the loader and the default filters.
  fuzzsupport::WriteScratchFile("Load.TGA", data, size);
  std::unique_ptr<CFrameImageIO> loader(CreateFrameImageIO(fuzzsupport::ScratchFolder().c_str(), "Load", ".TGA"));
  if (!loader) fuzzsupport::Fail("tga_file: no reader for .TGA");
  CFrame loaded;
  loader->LoadFrame(loaded, nullptr, FILE_DISK_ONLY);
}

// ---- Seeds ----

namespace {

void Fill(CFrame& frame, int32_t width, int32_t height, int32_t depth, bool runs) {
  frame.Create(width, height, depth);
  const int32_t bytes = frame.GetBytesPerPixel();
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < bytes; ++c) {
        const int32_t v = runs ? (x / 5) * 40 + y * 3 + c * 17 : x * 7 + y * 13 + c * 29;
        frame.GetPixels()[(static_cast<size_t>(y) * width + x) * bytes + c] = static_cast<uint8_t>(v);
      }
}

}  // namespace

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  struct Case {
    const char* name;
    int32_t width, height, depth;
    bool runs;
  };
  for (const Case& c : {Case{"rle32", 19, 7, 32, false}, Case{"rle24-runs", 300, 3, 24, true},
                        Case{"from16", 8, 8, 16, true}, Case{"grey8", 6, 4, 8, false}, Case{"one", 1, 1, 32, false}}) {
    CFrame frame;
    Fill(frame, c.width, c.height, c.depth, c.runs);
    const std::string path = fuzzsupport::ScratchFolder() + "/" + c.name + ".tga";
    if (WriteTGAFile(frame, path.c_str(), FILE_DISK_ONLY)) seeds.Add(c.name, fuzzsupport::ReadWholeFile(path));
  }
  // Raw rows (type 2), top to bottom, after an ID field: what other
  // programs write.
  std::string raw(18, '\0');
  raw[0] = 3;
  raw[2] = 2;
  raw[12] = 4;
  raw[14] = 3;
  raw[16] = 24;
  raw[17] = 0x20;
  raw += "id!";
  for (int i = 0; i < 4 * 3 * 3; ++i) raw += static_cast<char>(i * 11);
  seeds.Add("raw24-top-down", raw);
}
