// Fonts: drawing a line of text from the warm glyph cache, and the first
// render of the printable ASCII glyphs (the FreeType cost).
//
// BM_FontDrawCachedLine draws a 40-character line of DejaVu Sans at 16
// points onto a 640 x 480 32-bit frame; every glyph is already cached, so a
// call is 40 glyph blits. Its peer BM_FreeTypeRenderLine renders the same 40
// characters with FreeType on every call (load, render, blend the coverage
// into the frame): what each line would cost without the cache.
//
// BM_FontFirstRender95 empties the font and asks for the 95 glyphs 32..126
// once: the font closes its face (and, as the last face, the FreeType
// library) when it is emptied, so a call is library start, face open,
// rendering, glyph frames and the filter chain. Its like-for-like peer
// BM_FreeTypeFirstRender95 does FreeType's share of that with FreeType
// alone: starts the library, opens the face, sets the size, renders the
// same 95 glyphs into its own slot, and closes both. It opens the face on
// the font's bytes read into memory before the timing, so it does no file
// reading at all (the font reads its file on each open); FreeType's own
// file access maps the file, which on some machines costs more than the
// rest together and would flatter the font.
// BM_FreeTypeRender95 renders them on a face kept open (rendering alone).
// All print per call (one call = the 95 glyphs).
//
// The glyphs blit with the registered "Transparent Mask" when the blit layer
// builds it with a 32-bit routine; otherwise a plain alpha-over substitute
// takes its place and the label says so.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "platform/filesystem/fs.h"

namespace {

constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kLine[] = "The quick brown fox jumps over 13 lazy d";  // 40 characters
static_assert(sizeof(kLine) == 41);
constexpr float kPoints = 16.0f;

void AlphaOver32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType*) {
  const int32_t width = targetRect->right - targetRect->left;
  for (int32_t y = 0; y < targetRect->bottom - targetRect->top; ++y) {
    const uint8_t* from =
        source.GetPixels() + (source.GetRowOffsets()[sourceRect->top + y] + sourceRect->left) * 4;
    uint8_t* to = target.GetPixels() + (target.GetRowOffsets()[targetRect->top + y] + targetRect->left) * 4;
    for (int32_t x = 0; x < width * 4; x += 4) {
      const int32_t a = from[x + 3];
      for (int c = 0; c < 3; ++c) to[x + c] = static_cast<uint8_t>(to[x + c] + (from[x + c] - to[x + c]) * a / 255);
    }
  }
}

class AlphaOverBlitType : public BlitType {
 public:
  AlphaOverBlitType() { AddRoutine(32, 0, 32, 0, &AlphaOver32); }
  ~AlphaOverBlitType() override = default;
};

bool g_StandIn = false;

// A game folder with DejaVu Sans as "Resources/!default.ttf", made once.
void SetUpFonts() {
  static bool s_Done = false;
  if (s_Done) return;
  s_Done = true;
  namespace fs = std::filesystem;
  const fs::path game = fs::temp_directory_path() / ("caskwel-font-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(game / "Resources");
  fs::copy_file(kDejaVuSans, game / "Resources" / "!default.ttf", fs::copy_options::overwrite_existing);
  platform::SetCurrentFolder(game.string());
  RegisterGraphicsClasses();
  SetUpBlitTypes();
  SetScreenBitDepth(32);
  EnumerateFontFiles();
}

// The registered "Transparent Mask", or the substitute entered in its place,
// so the font draws through the registry as it does in the game.
void EnsureGlyphBlitType() {
  static bool s_Done = false;
  if (s_Done) return;
  s_Done = true;
  auto* entry = GetBlitTypeList().GetEntry(kBlitTypeTransparentMask);
  CFrame a, b;
  a.Create(1, 1, 32);
  b.Create(1, 1, 32);
  if (!entry->value || !entry->value->FindRoutine(a, b)) {
    static AlphaOverBlitType s_StandIn;
    entry->value = &s_StandIn;
    g_StandIn = true;
  }
}

void BM_FontDrawCachedLine(benchmark::State& state) {
  SetUpFonts();
  EnsureGlyphBlitType();
  CFont font;
  font.ResetToDefaults();
  font.SetPointSizeValue(kPoints);
  CFrame target;
  target.Create(640, 480, 32);
  const CString line(kLine);
  font.DrawText(target, 10, 200, line, kJustifyLeft, 0);  // warms the cache
  for (auto _ : state) {
    font.DrawText(target, 10, 200, line, kJustifyLeft, 0);
    benchmark::DoNotOptimize(target.GetPixels());
  }
  if (g_StandIn) state.SetLabel("substitute Transparent Mask");
}
BENCHMARK(BM_FontDrawCachedLine);

void BM_FreeTypeRenderLine(benchmark::State& state) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, kDejaVuSans, 0, &face);
  FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(kPoints * 64), static_cast<FT_F26Dot6>(kPoints * 64), 72, 72);
  CFrame target;
  target.Create(640, 480, 32);
  const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
  for (auto _ : state) {
    int32_t pen = 10;
    for (int i = 0; i < 40; ++i) {
      FT_Load_Char(face, static_cast<unsigned char>(kLine[i]), FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
      const FT_GlyphSlot slot = face->glyph;
      for (uint32_t y = 0; y < slot->bitmap.rows; ++y) {
        const int32_t ty = 200 + ascender - slot->bitmap_top + static_cast<int32_t>(y);
        for (uint32_t x = 0; x < slot->bitmap.width; ++x) {
          const int32_t a = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
          uint8_t* to = target.GetPixels() + (static_cast<size_t>(ty) * 640 + pen + slot->bitmap_left + x) * 4;
          for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(to[c] + (255 - to[c]) * a / 255);
        }
      }
      pen += static_cast<int32_t>(slot->advance.x >> 6);
    }
    benchmark::DoNotOptimize(target.GetPixels());
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderLine);

void BM_FontFirstRender95(benchmark::State& state) {
  SetUpFonts();
  CFont font;
  font.ResetToDefaults();
  font.SetPointSizeValue(kPoints);
  for (auto _ : state) {
    font.Unload();
    for (uint32_t code = 32; code <= 126; ++code) benchmark::DoNotOptimize(font.GetGlyph(code));
  }
}
BENCHMARK(BM_FontFirstRender95);

void BM_FreeTypeRender95(benchmark::State& state) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, kDejaVuSans, 0, &face);
  FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(kPoints * 64), static_cast<FT_F26Dot6>(kPoints * 64), 72, 72);
  for (auto _ : state) {
    for (uint32_t code = 32; code <= 126; ++code) {
      FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRender95);

void BM_FreeTypeFirstRender95(benchmark::State& state) {
  std::ifstream file(kDejaVuSans, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  for (auto _ : state) {
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                       &face);
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(kPoints * 64), static_cast<FT_F26Dot6>(kPoints * 64), 72, 72);
    for (uint32_t code = 32; code <= 126; ++code) {
      FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
}
BENCHMARK(BM_FreeTypeFirstRender95);

}  // namespace

BENCH_RATIO(BM_FontDrawCachedLine, BM_FreeTypeRenderLine);
BENCH_RATIO(BM_FontFirstRender95, BM_FreeTypeFirstRender95);
BENCH_RATIO(BM_FontFirstRender95, BM_FreeTypeRender95);
