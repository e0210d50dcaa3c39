#include "graphics/fonts/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/system/system.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"
#include "tests/graphics/fonts/font_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocation hooks (its allocator interface; not every
// compiler ships the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// What FreeType itself gives for a code, rendered the way glyph frames are.
struct Reference {
  int32_t advance = 0, left = 0, top = 0, ascender = 0, descender = 0;
  int32_t width = 0, rows = 0;
  std::string coverage;  // rows x width bytes
};

Reference RenderReference(const std::string& file, float points, uint32_t code) {
  Reference r;
  FT_Library library;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
  const auto size = static_cast<FT_F26Dot6>(points * 64.0f);
  FT_Set_Char_Size(face, size, size, 72, 72);
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_BITMAP), 0);
  FT_Glyph glyph;
  FT_Get_Glyph(face->glyph, &glyph);
  FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
  auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
  r.advance = static_cast<int32_t>(face->glyph->advance.x >> 6);
  r.left = bitmap->left;
  r.top = bitmap->top;
  r.ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
  r.descender = static_cast<int32_t>((-face->size->metrics.descender) >> 6);
  r.width = static_cast<int32_t>(bitmap->bitmap.width);
  r.rows = static_cast<int32_t>(bitmap->bitmap.rows);
  for (int32_t y = 0; y < r.rows; ++y)
    r.coverage.append(reinterpret_cast<const char*>(bitmap->bitmap.buffer) + y * bitmap->bitmap.pitch,
                      static_cast<size_t>(r.width));
  FT_Done_Glyph(glyph);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return r;
}

}  // namespace

// The glyph frame holds FreeType's coverage as alpha in the colour, placed
// at (left, ascender - top) in an advance-wide, ascender + descender tall
// frame, transparent elsewhere, its hot spot 1 - descender above the top.
namespace {

// Where the table `tag` of a TrueType file starts (0: none).
size_t TableOffset(const std::string& face, const char* tag) {
  auto at = [&](size_t offset) { return static_cast<uint32_t>(static_cast<uint8_t>(face[offset])); };
  const uint32_t count = at(4) << 8 | at(5);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 12 + 16 * static_cast<size_t>(i);
    if (face.compare(entry, 4, tag) == 0)
      return at(entry + 8) << 24 | at(entry + 9) << 16 | at(entry + 10) << 8 | at(entry + 11);
  }
  return 0;
}

}  // namespace

TEST_F(FontTest, GlyphFramesHoldTheCoverageInTheColour) {
  struct Case {
    const char* file;
    float points;
    uint32_t code;
  } cases[] = {
      {"DejaVuSans.ttf", 12.0f, 'A'}, {"DejaVuSans.ttf", 12.0f, 'g'},   {"DejaVuSans.ttf", 30.0f, 'j'},
      {"DejaVuSans.ttf", 16.0f, 0x20AC}, {"DejaVuSansMono.ttf", 20.0f, 'W'}, {"DejaVuSans.ttf", 12.0f, 0xE000},
  };
  const Color colour(200, 100, 50, 255);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " code " + std::to_string(c.code));
    const Reference ref = RenderReference(std::string(kDejaVuFolder) + c.file, c.points, c.code);
    const char* path = std::string(c.file) == "DejaVuSans.ttf" ? "Resources/!default.ttf" : "Resources/Fonts/Mono.ttf";
    std::unique_ptr<CFontFace> face(CFontFace::Open(path, c.points));
    CFrame frame;
    ASSERT_TRUE(face->RenderGlyph(frame, c.code, colour));
    EXPECT_EQ(face->GetRecordedAscender(), ref.ascender);
    ASSERT_EQ(frame.GetBitDepth(), 32);
    EXPECT_EQ(frame.GetWidth(), std::max({ref.width, ref.advance, 1}));
    EXPECT_EQ(frame.GetHeight(), std::max({ref.ascender + ref.descender, ref.rows, 1}));
    EXPECT_EQ(frame.GetXOffset(), 0);
    EXPECT_EQ(frame.GetYOffset(), 1 - ref.descender);
    int32_t inked = 0;
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
      for (int32_t x = 0; x < frame.GetWidth(); ++x) {
        const uint8_t* p = frame.GetPixels() + (static_cast<size_t>(y) * frame.GetWidth() + x) * 4;
        const int32_t bx = x - ref.left, by = y - (ref.ascender - ref.top);
        const bool inside = bx >= 0 && by >= 0 && bx < ref.width && by < ref.rows;
        if (!inside) {
          ASSERT_EQ(p[0] | p[1] | p[2] | p[3], 0) << "outside the bitmap at " << x << "," << y;
          continue;
        }
        ASSERT_EQ(p[3], static_cast<uint8_t>(ref.coverage[static_cast<size_t>(by) * ref.width + bx])) << x << "," << y;
        ASSERT_EQ(p[0], 50);
        ASSERT_EQ(p[1], 100);
        ASSERT_EQ(p[2], 200);
        inked += p[3] ? 1 : 0;
      }
    }
    EXPECT_GT(inked, 0);
  }
}

TEST_F(FontTest, SpaceGlyphIsAsWideAsItsAdvanceAndTransparent) {
  const Reference ref = RenderReference(std::string(kDejaVuFolder) + "DejaVuSans.ttf", 24.0f, ' ');
  ASSERT_EQ(ref.width, 0);
  std::unique_ptr<CFontFace> face(CFontFace::Open("Resources/!default.ttf", 24.0f));
  CFrame frame;
  ASSERT_TRUE(face->RenderGlyph(frame, ' ', Color(255, 255, 255, 255)));
  EXPECT_EQ(frame.GetWidth(), ref.advance);
  EXPECT_EQ(frame.GetHeight(), ref.ascender + ref.descender);
  const size_t bytes = static_cast<size_t>(frame.GetWidth()) * frame.GetHeight() * 4;
  EXPECT_EQ(std::count(frame.GetPixels(), frame.GetPixels() + bytes, 0), static_cast<ptrdiff_t>(bytes));
}

// A slanted glyph whose ink reaches past its advance keeps all of it.
TEST_F(FontTest, OverhangingGlyphIsAsWideAsItsBitmap) {
  m_Game.WriteFile("Resources/Oblique.ttf", ReadHostFile(std::string(kDejaVuFolder) + "DejaVuSans-Oblique.ttf"));
  const Reference ref = RenderReference(std::string(kDejaVuFolder) + "DejaVuSans-Oblique.ttf", 40.0f, 'f');
  ASSERT_GT(ref.width, ref.advance) << "the reference glyph no longer overhangs";
  std::unique_ptr<CFontFace> face(CFontFace::Open("Resources/Oblique.ttf", 40.0f));
  CFrame frame;
  ASSERT_TRUE(face->RenderGlyph(frame, 'f', Color(255, 255, 255, 255)));
  EXPECT_EQ(frame.GetWidth(), ref.width);
}

// A damaged face can state any metrics: DejaVu Sans with 16 units to the
// em and the largest ascender would make a frame of 100 MB for "A" at 12
// points. A glyph whose frame would pass the side limit is not made.
TEST_F(FontTest, AGlyphPastTheSideLimitIsNotMade) {
  std::string face = ReadHostFile(std::string(kDejaVuFolder) + "DejaVuSans.ttf");
  const size_t head = TableOffset(face, "head"), hhea = TableOffset(face, "hhea");
  ASSERT_NE(head, 0u);
  ASSERT_NE(hhea, 0u);
  face[head + 18] = 0;  // units per em: 16
  face[head + 19] = 16;
  face[hhea + 4] = 0x7F;  // ascender: 32767
  face[hhea + 5] = static_cast<char>(0xFF);
  m_Game.WriteFile("Resources/Tall.ttf", face);
  std::unique_ptr<CFontFace> tall(CFontFace::Open("Resources/Tall.ttf", 12.0f));
  ASSERT_NE(tall, nullptr);
  const bool switchWas = platform::GetCPUInfo().IsMMXUsable();
  for (const bool slot : {true, false}) {
    platform::SetMMXUsable(slot);
    CFrame frame;
    EXPECT_FALSE(tall->RenderGlyph(frame, 'A', Color(255, 255, 255, 255))) << frame.GetWidth() << " x " << frame.GetHeight();
    EXPECT_EQ(frame.GetPixels(), nullptr);
  }
  platform::SetMMXUsable(switchWas);
  // At the limit's side of it, a large size of the face as it ships renders.
  std::unique_ptr<CFontFace> large(CFontFace::Open("Resources/!default.ttf", 72.0f));
  CFrame frame;
  EXPECT_TRUE(large->RenderGlyph(frame, 'W', Color(255, 255, 255, 255)));
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
// The largest block allocated while `g_Watching` (the sanitizer's hook).
bool g_Watching = false;
size_t g_LargestBlock = 0;
}  // namespace

// An outline past the side limit is not rendered at all: FreeType would
// make its bitmap first (the one below, "A" of DejaVu Sans at 16 units to
// the em and 72 points, is about 6300 x 6600 pixels; worse ones took
// seconds and gigabytes).
TEST_F(FontTest, AnOutlinePastTheSideLimitIsNotRendered) {
  static const bool s_Hooked = [] {
    return __sanitizer_install_malloc_and_free_hooks(
               [](const volatile void*, size_t size) {
                 if (g_Watching && size > g_LargestBlock) g_LargestBlock = size;
               },
               [](const volatile void*) {}) != 0;
  }();
  ASSERT_TRUE(s_Hooked);
  std::string face = ReadHostFile(std::string(kDejaVuFolder) + "DejaVuSans.ttf");
  const size_t head = TableOffset(face, "head");
  ASSERT_NE(head, 0u);
  face[head + 18] = 0;  // units per em: 16
  face[head + 19] = 16;
  m_Game.WriteFile("Resources/Huge.ttf", face);
  std::unique_ptr<CFontFace> huge(CFontFace::Open("Resources/Huge.ttf", 72.0f));
  const bool switchWas = platform::GetCPUInfo().IsMMXUsable();
  for (const bool slot : {true, false}) {
    platform::SetMMXUsable(slot);
    CFrame frame;
    g_LargestBlock = 0;
    g_Watching = true;
    const bool made = huge->RenderGlyph(frame, 'A', Color(255, 255, 255, 255));
    g_Watching = false;
    EXPECT_FALSE(made);
    EXPECT_LT(g_LargestBlock, size_t{4} << 20) << (slot ? "in the slot" : "as a glyph object");
  }
  platform::SetMMXUsable(switchWas);
}
#endif

// With the CPU switch on, a glyph is rendered in the face's own slot; off,
// through a copied glyph object. Both give the same frame, byte for byte:
// every printable character and a few beyond (a symbol, a code without a
// glyph, one past 16 bits) in upright, slanted and fixed-width faces at
// small, odd and large sizes.
TEST_F(FontTest, SlotRenderingGivesTheGlyphObjectsFrames) {
  m_Game.WriteFile("Resources/Oblique.ttf", ReadHostFile(std::string(kDejaVuFolder) + "DejaVuSans-Oblique.ttf"));
  const bool switchWas = platform::GetCPUInfo().IsMMXUsable();
  struct Face {
    const char* path;
    float points;
  } faces[] = {{"Resources/!default.ttf", 16.0f}, {"Resources/!default.ttf", 5.5f},
               {"Resources/Fonts/Mono.ttf", 33.0f}, {"Resources/Oblique.ttf", 40.0f}};
  std::vector<uint32_t> codes;
  for (uint32_t code = 32; code <= 126; ++code) codes.push_back(code);
  codes.insert(codes.end(), {0x20AC, 0xE000, 0x1F600});
  const Color colour(10, 220, 130, 255);
  for (const Face& f : faces) {
    std::unique_ptr<CFontFace> face(CFontFace::Open(f.path, f.points));
    for (uint32_t code : codes) {
      SCOPED_TRACE(std::string(f.path) + " at " + std::to_string(f.points) + " code " + std::to_string(code));
      CFrame frames[2];
      bool made[2];
      for (int slot = 0; slot < 2; ++slot) {
        platform::SetMMXUsable(slot == 1);
        made[slot] = face->RenderGlyph(frames[slot], code, colour);
      }
      ASSERT_EQ(made[0], made[1]);
      const CFrame &plain = frames[0], &fast = frames[1];
      ASSERT_EQ(fast.GetWidth(), plain.GetWidth());
      ASSERT_EQ(fast.GetHeight(), plain.GetHeight());
      EXPECT_EQ(fast.GetBitDepth(), plain.GetBitDepth());
      EXPECT_EQ(fast.GetXOffset(), plain.GetXOffset());
      EXPECT_EQ(fast.GetYOffset(), plain.GetYOffset());
      const size_t bytes = static_cast<size_t>(plain.GetWidth()) * plain.GetHeight() * 4;
      if (bytes) {
        ASSERT_EQ(std::memcmp(fast.GetPixels(), plain.GetPixels(), bytes), 0);
      }
    }
  }
  platform::SetMMXUsable(switchWas);
}

TEST_F(FontTest, CharacterSizeIsPointsTimes64Truncated) {
  std::unique_ptr<CFontFace> face(CFontFace::Open("Resources/!default.ttf", 12.7f));
  EXPECT_EQ(face->GetCharSize(), 812);
  EXPECT_FLOAT_EQ(face->GetPointSize(), 12.7f);
  EXPECT_EQ(face->GetRecordedAscender(), 0);
}

TEST_F(FontTest, LibraryLivesWhileAFaceIsOpen) {
  EXPECT_FALSE(IsFontLibraryStarted());
  // The count is the process's: earlier cases started the library too.
  const int32_t starts = GetFontLibraryStartCount();
  CFontFace* first = CFontFace::Open("Resources/!default.ttf", 12.0f);
  CFontFace* second = CFontFace::Open("Resources/Fonts/Mono.ttf", 12.0f);
  EXPECT_TRUE(IsFontLibraryStarted());
  EXPECT_EQ(GetOpenFontFaceCount(), 2);
  EXPECT_EQ(GetFontLibraryStartCount(), starts + 1);
  delete first;
  EXPECT_TRUE(IsFontLibraryStarted());
  // The remaining face still renders on the shared library.
  CFrame frame;
  EXPECT_TRUE(second->RenderGlyph(frame, 'x', Color(255, 255, 255, 255)));
  delete second;
  EXPECT_FALSE(IsFontLibraryStarted());
  EXPECT_EQ(GetOpenFontFaceCount(), 0);
  std::unique_ptr<CFontFace> third(CFontFace::Open("Resources/!default.ttf", 12.0f));
  EXPECT_TRUE(IsFontLibraryStarted());
  EXPECT_EQ(GetFontLibraryStartCount(), starts + 2);
}

TEST_F(FontTest, FilesThatAreNoFontEndTheProcessWithCodeOne) {
  for (const char* path : {"Resources/Broken.ttf", "Resources/Missing.ttf"}) {
    const auto report = testsupport::CaptureFatal([&] { delete CFontFace::Open(path, 12.0f); });
    EXPECT_TRUE(report.exited) << path;
    EXPECT_EQ(report.code, 1) << path;
    EXPECT_EQ(report.caption, std::string(FatalReportCaption("FATAL ERROR").GetText()));
    EXPECT_EQ(report.text, std::string(path) + " is not a font file or could not be opened\n  error = 0x0000\n");
  }
}

// A face whose character map and glyph name tables are renamed has no
// Unicode map.
TEST_F(FontTest, FaceWithoutUnicodeMapEndsTheProcessWithCodeOne) {
  std::string bytes = ReadHostFile(std::string(kDejaVuFolder) + "DejaVuSans.ttf");
  const auto tables = static_cast<size_t>((static_cast<uint8_t>(bytes[4]) << 8) | static_cast<uint8_t>(bytes[5]));
  bool renamed = false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t at = 12 + i * 16;
    // Without glyph names FreeType cannot make a Unicode map up either.
    if (bytes.compare(at, 4, "cmap") == 0 || bytes.compare(at, 4, "post") == 0) {
      bytes[at] = 'x';
      renamed = true;
    }
  }
  ASSERT_TRUE(renamed);
  m_Game.WriteFile("Resources/NoMap.ttf", bytes);
  // Said where the face opens, before a glyph is drawn.
  const auto report = testsupport::CaptureFatal(
      [&] { std::unique_ptr<CFontFace> face(CFontFace::Open("Resources/NoMap.ttf", 12.0f)); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, 1);
  EXPECT_EQ(report.caption, std::string(FatalReportCaption("FATAL ERROR").GetText()));
  EXPECT_EQ(report.text.rfind("Invalid charmap.\n\n  error = 0x", 0), 0u) << report.text;
}

// The font stream answers every read with the file's own bytes, whether
// from a window or from the file: reads that take turns between two places
// (as FreeType's do), reads longer than a window, reads across and past the
// end of the file, reads that a window from the boundary below them would
// not hold, and reads after the windows have all been replaced.
TEST_F(FontTest, StreamReadsAnswerTheFilesBytes) {
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
  m_Game.WriteFile("Resources/Bytes.bin", bytes);
  CFile file;
  ASSERT_TRUE(file.Open("Resources/Bytes.bin", 0x414));
  FontReadWindows windows;
  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(bytes.size());
  stream.descriptor.pointer = &file;
  stream.pathname.pointer = &windows;
  struct Read {
    unsigned long offset, count;
  };
  std::vector<Read> reads;
  for (unsigned long i = 0; i < 40; ++i) {
    reads.push_back({60000 + 2 * i, 2});     // a location table
    reads.push_back({1000 + 150 * i, 140});  // the outlines it points at
  }
  const Read edges[] = {{0, 4},        {99990, 10},  {99990, 20}, {99999, 1}, {100000, 4},
                        {150000, 8},   {5, 20000},   {20000, 16384}, {81000, 2}, {33000, 7},
                        {98000, 3000}, {45000, 100}, {1000, 140},
                        // too long for a window from the boundary below it
                        {4000, 16000}, {8190, 12}};
  reads.insert(reads.end(), std::begin(edges), std::end(edges));
  for (const Read& r : reads) {
    std::string got(r.count, '\x5A');
    const unsigned long n =
        FontStreamRead(&stream, r.offset, reinterpret_cast<unsigned char*>(got.data()), r.count);
    const unsigned long expected = r.offset >= bytes.size() ? 0 : std::min(r.count, bytes.size() - r.offset);
    ASSERT_EQ(n, expected) << r.offset << " +" << r.count;
    if (n) {
      EXPECT_EQ(got.substr(0, n), bytes.substr(r.offset, n)) << r.offset << " +" << r.count;
    }
  }
  EXPECT_EQ(FontStreamRead(&stream, 10, nullptr, 0), 0u);
}
