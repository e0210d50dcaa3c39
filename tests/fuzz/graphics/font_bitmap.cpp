// Bitmap fonts: a font file ("<strip>.FONT.TXT", object text of a
// CFontBitmap) and its strip picture (a TGA file), the two pieces of outside
// data a bitmap font is made of. The input is a 16-bit little-endian length,
// that many bytes of font text, then the strip. The strip is cut as read
// (plain 32 bits) and again after it is run-length coded for a 16-bit
// screen, as the "Frames" catalog may hand it over. Every cut glyph stays
// inside the strip's height and is drawn.
#include <cstring>
#include <memory>
#include <string>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/files/file_flags.h"
#include "foundation/foundation_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/fonts/font_bitmap.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/images/tga_file_io.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

void Cut(const CFontBitmap& read, CFrame& strip) {
  // A fresh font of the same settings for every cut: cut glyphs stay.
  std::unique_ptr<CFontBitmap> font(static_cast<CFontBitmap*>(read.Clone()));
  font->CutGlyphs(strip);
  const int32_t first = font->GetFirstCode() < 0 ? 0 : font->GetFirstCode();
  const int32_t last = font->GetLastCode() > 0xFFFF ? 0xFFFF : font->GetLastCode();
  CFrame target;
  target.Create(64, 32, 32);
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  int32_t x = 0;
  for (int32_t code = first; code <= last; ++code) {
    CFrame* glyph = font->GetCachedGlyph(static_cast<uint32_t>(code));
    if (!glyph) continue;
    if (glyph->GetHeight() > strip.GetHeight()) fuzzsupport::Fail("font_bitmap: a glyph is taller than its strip");
    target.BlitAt(*glyph, x % 64, 10, normal);
    x += glyph->GetWidth();
  }
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CBlitContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
  // A font's defaults name "!default.ttf" of the font file catalog; no
  // glyph is ever rendered from it, so an empty file does.
  platform::SetCurrentFolder(fuzzsupport::ScratchFolder());
  platform::MakeFolder("Resources");
  fuzzsupport::WriteScratchFile("Resources/!default.ttf", "", 0);
  EnumerateFontFiles();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t textSize = data[0] | static_cast<size_t>(data[1]) << 8;
  if (textSize > size - 2) return;
  std::unique_ptr<CObject> object(CreateObjectFromText(data + 2, static_cast<uint32_t>(textSize)));
  auto* font = dynamic_cast<CFontBitmap*>(object.get());
  if (!font) return;

  CTGAFileIO reader;
  CFrame strip;
  const uint8_t* picture = data + 2 + textSize;
  const size_t pictureSize = size - 2 - textSize;
  if (reader.Decode(strip, picture, pictureSize, "Strip.tga", 32) == 0) return;
  Cut(*font, strip);
  if (ConvertLoadedFrame(strip, false, true, 16)) Cut(*font, strip);
}

// ---- Seeds ----

namespace {

std::string Input(CFontBitmap& font, CFrame& strip) {
  uint32_t textSize = 0;
  const std::unique_ptr<uint8_t[]> bytes = font.WriteTextToMemory(&textSize);
  const std::string text(reinterpret_cast<const char*>(bytes.get()), textSize);
  const std::string path = fuzzsupport::ScratchFolder() + "/Strip.tga";
  if (!WriteTGAFile(strip, path.c_str(), FILE_DISK_ONLY)) return {};
  std::string input(2, '\0');
  input[0] = static_cast<char>(text.size() & 0xFF);
  input[1] = static_cast<char>(text.size() >> 8);
  return input + text + fuzzsupport::ReadWholeFile(path);
}

void MakeStrip(CFrame& strip, int32_t width, int32_t height) {
  strip.Create(width, height, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = strip.GetPixels() + (static_cast<size_t>(y) * width + x) * 4;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 17 + y);
      p[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 220);
    }
}

void SetAlpha(CFrame& strip, int32_t x, int32_t y, uint8_t alpha) {
  strip.GetPixels()[(static_cast<size_t>(y) * strip.GetWidth() + x) * 4 + 3] = alpha;
}

}  // namespace

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  {
    // Cells of 4 pixels for the codes 48 to 57.
    CFontBitmap font;
    font.ResetToDefaults();
    font.SetCodeRange(48, 57);
    font.SetFixedWidth(true);
    CFrame strip;
    MakeStrip(strip, 40, 6);
    seeds.Add("fixed", Input(font, strip));
  }
  {
    // Markers: column 0 gives the top row and the height without
    // descenders, the bottom row ends the cells.
    CFontBitmap font;
    font.ResetToDefaults();
    font.SetCodeRange(65, 70);
    CFrame strip;
    MakeStrip(strip, 20, 9);
    for (int32_t y = 0; y < 9; ++y) SetAlpha(strip, 0, y, 0);
    for (int32_t x = 0; x < 20; ++x) SetAlpha(strip, x, 8, 0);
    SetAlpha(strip, 0, 1, 255);
    SetAlpha(strip, 0, 6, 255);
    for (const int32_t x : {4, 7, 12, 13, 18}) SetAlpha(strip, x, 8, 255);
    seeds.Add("markers", Input(font, strip));
  }
}
