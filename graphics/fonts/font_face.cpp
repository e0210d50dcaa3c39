#include "graphics/fonts/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstring>

#include "foundation/system/system.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "platform/process.h"

namespace {

FT_Library g_Library = nullptr;
int32_t g_OpenFaces = 0;
int32_t g_LibraryStarts = 0;

// Copies the 32-bit coverage frame into the 32-bit glyph frame with its
// top-left pixel at (x, y), clipped to the glyph frame.
void CopyCoverage(const CFrame& coverage, CFrame& glyph, int32_t x, int32_t y) {
  const int32_t left = x < 0 ? -x : 0;
  const int32_t top = y < 0 ? -y : 0;
  const int32_t right = coverage.GetWidth() < glyph.GetWidth() - x ? coverage.GetWidth() : glyph.GetWidth() - x;
  const int32_t bottom =
      coverage.GetHeight() < glyph.GetHeight() - y ? coverage.GetHeight() : glyph.GetHeight() - y;
  if (right <= left || bottom <= top) return;
  for (int32_t row = top; row < bottom; ++row) {
    const uint8_t* from = coverage.GetPixels() + (static_cast<size_t>(coverage.GetRowOffsets()[row]) + left) * 4;
    uint8_t* to = glyph.GetPixels() + (static_cast<size_t>(glyph.GetRowOffsets()[row + y]) + left + x) * 4;
    std::memcpy(to, from, static_cast<size_t>(right - left) * 4);
  }
}

// The font failures end the process with exit code 1, not the -1 of the
// other fatal data errors.
[[noreturn]] void FontFatal(const char* what, int32_t error) {
  CString text;
  text.Format("%s\n  error = 0x%04x\n", what, static_cast<unsigned>(error));
  ReportFatalDataError("FATAL ERROR", text.GetText());
  platform::ExitProcess(1);
}

// 26.6 to whole pixels, rounding toward minus infinity.
int32_t FloorPixels(FT_Pos value) { return static_cast<int32_t>(value >> 6); }

}  // namespace

int32_t GetOpenFontFaceCount() { return g_OpenFaces; }
bool IsFontLibraryStarted() { return g_Library != nullptr; }
int32_t GetFontLibraryStartCount() { return g_LibraryStarts; }

unsigned long FontStreamRead(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
  if (count == 0) return 0;
  auto* file = static_cast<CFile*>(stream->descriptor.pointer);
  if (!file || offset > 0x7FFFFFFFul) return 0;
  if (!file->Seek(static_cast<int32_t>(offset))) return 0;
  return static_cast<unsigned long>(file->Read(buffer, count));
}

void FontStreamClose(FT_StreamRec_* stream) {
  if (auto* file = static_cast<CFile*>(stream->descriptor.pointer)) file->Close();
}

CFontFace::CFontFace() : m_Stream(std::make_unique<FT_StreamRec>()) { std::memset(m_Stream.get(), 0, sizeof(FT_StreamRec)); }

CFontFace* CFontFace::Open(const char* path, float pointSize) {
  std::unique_ptr<CFontFace> face(new CFontFace);
  if (!g_Library) {
    const FT_Error error = FT_Init_FreeType(&g_Library);
    if (error) {
      g_Library = nullptr;
      FontFatal("Could not initialize FreeType library", error);
    }
    ++g_LibraryStarts;
  }

  bool opened = face->m_File.Open(path, 0x414);
  if (opened) {
    FT_StreamRec* stream = face->m_Stream.get();
    const int32_t size = face->m_File.GetSize();
    stream->size = static_cast<unsigned long>(size > 0 ? size : 0);
    stream->descriptor.pointer = &face->m_File;
    stream->read = &FontStreamRead;
    stream->close = &FontStreamClose;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    opened = FT_Open_Face(g_Library, &args, 0, &face->m_Face) == 0;
    if (!opened) face->m_Face = nullptr;
  }
  if (!opened) {
    CString what(path);
    what.AppendText(" is not a font file or could not be opened");
    // The library stays for the faces that are open; none are, after a
    // failed first open, but the process ends here either way.
    FontFatal(what.GetText(), 0);
  }

  face->m_PointSize = pointSize;
  const FT_F26Dot6 charSize = face->GetCharSize();
  FT_Set_Char_Size(face->m_Face, charSize, charSize, 72, 72);
  face->m_RecordedAscender = 0;
  ++g_OpenFaces;
  face->m_Counted = true;
  return face.release();
}

CFontFace::~CFontFace() { Close(); }

void CFontFace::Close() {
  if (m_Face) {
    FT_Done_Face(m_Face);
    m_Face = nullptr;
  }
  if (m_Counted) {
    m_Counted = false;
    if (--g_OpenFaces <= 0) {
      g_OpenFaces = 0;
      if (g_Library) FT_Done_FreeType(g_Library);
      g_Library = nullptr;
    }
  }
  m_File.Close();
}

bool CFontFace::RenderGlyph(CFrame& frame, uint32_t code, const Color& color) {
  if (!m_Face) return false;
  const FT_Error charmapError = FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE);
  if (charmapError) FontFatal("Invalid charmap.\n", charmapError);

  const FT_UInt index = FT_Get_Char_Index(m_Face, code & 0xFFFF);
  if (FT_Load_Glyph(m_Face, index, FT_LOAD_NO_BITMAP)) return false;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(m_Face->glyph, &glyph) || !glyph) return false;
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
    FT_Done_Glyph(glyph);
    return false;
  }
  auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const int32_t advance = FloorPixels(m_Face->glyph->advance.x);
  const bool copied =
      CopyBitmapToFrame(frame, &bitmapGlyph->bitmap, advance, bitmapGlyph->left, bitmapGlyph->top, color);
  FT_Done_Glyph(glyph);
  // A bitmap that is not 8-bit grey makes no glyph.
  return copied;
}

bool CFontFace::CopyBitmapToFrame(CFrame& frame, const void* bitmapData, int32_t advance, int32_t left, int32_t top,
                                  const Color& color) {
  const auto& bitmap = *static_cast<const FT_Bitmap*>(bitmapData);
  const int32_t ascender = FloorPixels(m_Face->size->metrics.ascender);
  const int32_t descender = FloorPixels(-m_Face->size->metrics.descender);
  if (m_RecordedAscender == 0) m_RecordedAscender = ascender;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;

  const int32_t width = static_cast<int32_t>(bitmap.width);
  const int32_t rows = static_cast<int32_t>(bitmap.rows);
  const bool hasPixels = width > 0 && rows > 0;
  CFrame coverage;
  if (hasPixels) {
    coverage.Create(width, rows, 32);
    uint8_t* pixels = coverage.GetPixels();
    if (!pixels) return false;
    for (int32_t y = 0; y < rows; ++y) {
      const uint8_t* from = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      uint8_t* to = pixels + static_cast<size_t>(y) * width * 4;
      for (int32_t x = 0; x < width; ++x) {
        to[x * 4 + 0] = color.blue;
        to[x * 4 + 1] = color.green;
        to[x * 4 + 2] = color.red;
        to[x * 4 + 3] = from[x];
      }
    }
  }

  int32_t frameWidth = width > advance ? width : advance;
  int32_t frameHeight = ascender + descender > rows ? ascender + descender : rows;
  if (frameWidth < 1) frameWidth = 1;
  if (frameHeight < 1) frameHeight = 1;
  frame.Create(frameWidth, frameHeight, 32);
  // The coverage goes in as it is, alpha included: a copy of all four
  // bytes of each pixel, clipped to the frame (a blending blit would leave
  // the zero alpha of the empty frame and lose the coverage).
  if (hasPixels) CopyCoverage(coverage, frame, left, ascender - top);
  frame.SetOffset(0, 1 - descender);
  return true;
}
