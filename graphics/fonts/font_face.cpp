#include "graphics/fonts/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "foundation/files/outside_file.h"
#include "foundation/system/system.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"
#include "platform/host/process.h"
#include "platform/simd.h"

namespace {

// The font failures end the process with exit code 1, not the -1 of the
// other fatal data errors.
[[noreturn]] void FontFatal(const char* what, int32_t error) {
  CString text;
  text.Format("%s\n  error = 0x%04x\n", what, static_cast<unsigned>(error));
  ReportFatalDataError("FATAL ERROR", text.GetText());
  // A font of the player's folder refuses its load as any data does.
  if (AreFatalDataErrorsRefused()) FatalExit();
  platform::ExitProcess(1);
}

// Copies n bytes. FreeType reads mostly 2, 4 or a few dozen bytes at a time:
// up to 16 are moved by two overlapping loads and stores of one width, the
// rest by memcpy.
inline void CopyReadBytes(unsigned char* to, const unsigned char* from, unsigned long n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 0) {
    const unsigned char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

// Writes the pixels of the columns [column, last): eight at a time while
// eight are left, then four when four are, then the last up to three one by
// one (each the colour with the coverage as alpha, as the plain loop writes
// them). Answers the first column not written: `last` in SSE2 builds,
// `column` (nothing written) in others.
int32_t CopyCoverageRow(uint8_t* to, const uint8_t* from, int32_t column, int32_t last, uint32_t colour) {
#if PLATFORM_HAS_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_set1_epi32(static_cast<int32_t>(colour));
  for (; column + 8 <= last; column += 8) {
    const __m128i coverage = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + column));
    // Each coverage byte to the top byte of its own 32-bit lane.
    const __m128i high = _mm_unpacklo_epi8(zero, coverage);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + column * 4), _mm_or_si128(_mm_unpacklo_epi16(zero, high), rgb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + column * 4 + 16),
                     _mm_or_si128(_mm_unpackhi_epi16(zero, high), rgb));
  }
  if (column + 4 <= last) {
    int32_t four;
    std::memcpy(&four, from + column, 4);
    const __m128i high = _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(four));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + column * 4), _mm_or_si128(_mm_unpacklo_epi16(zero, high), rgb));
    column += 4;
  }
  // At most three left: written one by one, without a loop for the
  // compiler to vectorise again.
  if (column < last) {
    const uint32_t first = colour | static_cast<uint32_t>(from[column]) << 24;
    std::memcpy(to + column * 4, &first, 4);
    if (column + 1 < last) {
      const uint32_t second = colour | static_cast<uint32_t>(from[column + 1]) << 24;
      std::memcpy(to + column * 4 + 4, &second, 4);
      if (column + 2 < last) {
        const uint32_t third = colour | static_cast<uint32_t>(from[column + 2]) << 24;
        std::memcpy(to + column * 4 + 8, &third, 4);
      }
    }
    column = last;
  }
#else
  (void)to, (void)from, (void)last, (void)colour;
#endif
  return column;
}

// The open flags of a face file: a read, a member of an archive on a
// handle of its own (the face keeps its file open), and the unnamed 0x400.
constexpr uint32_t kFontReadFlags = 0x414;

uint32_t BigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// True when the file holds a whole table directory of a TrueType or
// OpenType face (the first face of a collection) and every table it lists
// lies inside the file. FreeType quietly drops a table that runs past the
// end and reads a directory longer than the file as far as it goes, so a
// cut or damaged file may still open and draw wrong or missing glyphs.
bool IsWholeFontFile(CFile& file, int64_t size) {
  constexpr uint32_t kTrueType = 0x00010000, kApple = 0x74727565 /* true */, kOpenType = 0x4F54544F /* OTTO */,
                     kCollection = 0x74746366 /* ttcf */;
  uint8_t header[12];
  if (size < 12 || file.ReadAt(0, header, 12) != 12) return false;
  int64_t directory = 0;
  if (BigEndian32(header) == kCollection) {
    uint8_t first[4];
    if (BigEndian32(header + 8) == 0 || size < 16 || file.ReadAt(12, first, 4) != 4) return false;
    directory = BigEndian32(first);
    if (directory > size - 12 || file.ReadAt(static_cast<int32_t>(directory), header, 12) != 12) return false;
  }
  const uint32_t version = BigEndian32(header);
  if (version != kTrueType && version != kApple && version != kOpenType) return false;
  const uint32_t tables = header[4] << 8 | header[5];
  const int64_t bytes = 16 * static_cast<int64_t>(tables);
  if (tables == 0 || directory + 12 + bytes > size) return false;
  std::unique_ptr<uint8_t[]> records = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bytes));
  if (file.ReadAt(static_cast<int32_t>(directory + 12), records.get(), static_cast<size_t>(bytes)) !=
      static_cast<size_t>(bytes))
    return false;
  for (uint32_t t = 0; t < tables; ++t) {
    const uint8_t* record = records.get() + 16 * static_cast<size_t>(t);
    const int64_t offset = BigEndian32(record + 8), length = BigEndian32(record + 12);
    if (offset + length > size) return false;
  }
  return true;
}

// 26.6 to whole pixels, rounding toward minus infinity.
int32_t FloorPixels(FT_Pos value) { return static_cast<int32_t>(value >> 6); }

}  // namespace

FontLibraryState::~FontLibraryState() {
  if (handle) FT_Done_FreeType(handle);
}

int32_t GetOpenFontFaceCount() { return CGraphicsContext::Current().m_FontLibrary->openFaces; }
bool IsFontLibraryStarted() { return CGraphicsContext::Current().m_FontLibrary->handle != nullptr; }
int32_t GetFontLibraryStartCount() { return CGraphicsContext::Current().m_FontLibrary->starts; }

unsigned long FontStreamRead(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
  if (count == 0) return 0;
  auto* windows = static_cast<FontReadWindows*>(stream->pathname.pointer);
  if (windows) {
    // Most reads are a few bytes inside one of the two windows read from
    // last (a glyph's metrics, then its outline, by turns): answered here
    // without the search below.
    for (int32_t recent = 0; recent < 2; ++recent) {
      const int32_t index = recent ? windows->previous : windows->last;
      FontReadWindows::Window& w = windows->windows[index];
      const unsigned long at = offset - w.start;
      if (offset >= w.start && at < w.length && count <= w.length - at) {
        w.used = ++windows->clock;
        if (recent) std::swap(windows->last, windows->previous);
        CopyReadBytes(buffer, w.bytes.get() + at, count);
        return count;
      }
    }
  }
  auto* file = static_cast<CFile*>(stream->descriptor.pointer);
  if (!file || offset > 0x7FFFFFFFul) return 0;
  if (!windows || count >= FontReadWindows::kBytes)
    return static_cast<unsigned long>(file->ReadAt(static_cast<int32_t>(offset), buffer, count));
  // Runs of reads fall into one window: the one read from last is looked at
  // first.
  auto holds = [offset, count](const FontReadWindows::Window& w) {
    return w.length && offset >= w.start && offset + count <= w.start + w.length;
  };
  FontReadWindows::Window* window = &windows->windows[windows->last];
  if (!holds(*window)) {
    window = nullptr;
    for (FontReadWindows::Window& w : windows->windows)
      if (holds(w)) window = &w;
  }
  if (!window) {
    // A read outside every window starts a new one at its offset, in place
    // of the window used longest ago.
    window = &windows->windows[0];
    for (FontReadWindows::Window& w : windows->windows)
      if (w.used < window->used) window = &w;
    // Filled by the read below: no need to clear it first.
    if (!window->bytes) window->bytes = std::make_unique_for_overwrite<uint8_t[]>(FontReadWindows::kBytes);
    const unsigned long aligned = offset - offset % FontReadWindows::kAlign;
    window->start = offset + count <= aligned + FontReadWindows::kBytes ? aligned : offset;
    // A window reaches no further than the end of the file, so filling it
    // never asks the system for the bytes past the end. An unknown size (0)
    // or a read beyond it asks for a whole window.
    unsigned long wanted = FontReadWindows::kBytes;
    if (stream->size > offset && stream->size - window->start < wanted) wanted = stream->size - window->start;
    const size_t got = file->ReadAt(static_cast<int32_t>(window->start), window->bytes.get(), wanted);
    window->length = static_cast<unsigned long>(got);
  }
  window->used = ++windows->clock;
  const auto index = static_cast<int32_t>(window - windows->windows);
  if (index != windows->last) {
    windows->previous = windows->last;
    windows->last = index;
  }
  // Near the end of the file a window holds fewer bytes: the read is short,
  // as the file's own would be.
  const unsigned long inside = offset - window->start < window->length ? window->length - (offset - window->start) : 0;
  const unsigned long n = count < inside ? count : inside;
  CopyReadBytes(buffer, window->bytes.get() + (offset - window->start), n);
  return n;
}

void FontStreamClose(FT_StreamRec_* stream) {
  if (auto* file = static_cast<CFile*>(stream->descriptor.pointer)) file->Close();
}

CFontFace::CFontFace() : m_Stream(std::make_unique<FT_StreamRec>()) { std::memset(m_Stream.get(), 0, sizeof(FT_StreamRec)); }

CFontFace* CFontFace::Open(const char* path, float pointSize) {
  std::unique_ptr<CFontFace> face(new CFontFace);
  const std::shared_ptr<FontLibraryState>& library = CGraphicsContext::Current().m_FontLibrary;
  if (!library->handle) {
    const FT_Error error = FT_Init_FreeType(&library->handle);
    if (error) {
      library->handle = nullptr;
      FontFatal("Could not initialize FreeType library", error);
    }
    ++library->starts;
  }

  const bool fileOpened = face->m_File.Open(path, kFontReadFlags);
  bool opened = fileOpened;
  // A player's face that is cut, damaged or no font at all gives way to
  // the installed one as a whole (foundation/files/outside_file.h): none is
  // made of it. The package's own goes on to FreeType, whose verdict stands.
  if (opened && !IsWholeFontFile(face->m_File, face->m_File.GetSize()) && PlayersFileDoesNotRead(path, kFontReadFlags))
    return nullptr;
  if (opened) {
    FT_StreamRec* stream = face->m_Stream.get();
    const int32_t size = face->m_File.GetSize();
    stream->size = static_cast<unsigned long>(size > 0 ? size : 0);
    stream->descriptor.pointer = &face->m_File;
    stream->pathname.pointer = &face->m_Windows;
    stream->read = &FontStreamRead;
    stream->close = &FontStreamClose;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    opened = FT_Open_Face(library->handle, &args, 0, &face->m_Face) == 0;
    if (!opened) face->m_Face = nullptr;
  }
  // A face without a Unicode character map draws nothing: said at the open,
  // where its file is loaded, not at the first glyph.
  if (opened) {
    const FT_Error charmapError = FT_Select_Charmap(face->m_Face, FT_ENCODING_UNICODE);
    if (charmapError && PlayersFileDoesNotRead(path, kFontReadFlags)) return nullptr;
    if (charmapError) FontFatal("Invalid charmap.\n", charmapError);
  }
  if (!opened && fileOpened && PlayersFileDoesNotRead(path, kFontReadFlags)) return nullptr;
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
  ++library->openFaces;
  face->m_Library = library;
  return face.release();
}

CFontFace::~CFontFace() { Close(); }

void CFontFace::Close() {
  if (m_Face) {
    FT_Done_Face(m_Face);
    m_Face = nullptr;
  }
  if (m_Library) {
    const std::shared_ptr<FontLibraryState> library = std::move(m_Library);
    if (--library->openFaces <= 0) {
      library->openFaces = 0;
      if (library->handle) FT_Done_FreeType(library->handle);
      library->handle = nullptr;
    }
  }
  m_File.Close();
}

bool CFontFace::RenderGlyph(CFrame& frame, uint32_t code, const Color& color) {
  if (!m_Face) return false;
  const FT_Error charmapError = FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE);
  if (charmapError) FontFatal("Invalid charmap.\n", charmapError);

  const FT_UInt index = FT_Get_Char_Index(m_Face, code & 0xFFFF);
  const bool inSlot = platform::GetCPUInfo().IsMMXUsable();
  if (FT_Load_Glyph(m_Face, index, FT_LOAD_NO_BITMAP)) return false;
  // An outline whose bitmap would pass the side limit is not rendered: the
  // renderer would make (and clear) that bitmap first.
  if (m_Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&m_Face->glyph->outline, &box);
    if (((box.xMax - box.xMin) >> 6) >= kLargestGlyphSide || ((box.yMax - box.yMin) >> 6) >= kLargestGlyphSide)
      return false;
  }
  const int32_t advance = FloorPixels(m_Face->glyph->advance.x);
  if (inSlot) {
    // The outline is rendered where it was loaded, in the face's own slot:
    // the same renderer on the same outline as the glyph copy below, without
    // copying the outline and the bitmap into a glyph object first.
    const FT_GlyphSlot slot = m_Face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
    return CopyBitmapToFrame(frame, &slot->bitmap, advance, slot->bitmap_left, slot->bitmap_top, color, true);
  }
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(m_Face->glyph, &glyph) || !glyph) return false;
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
    FT_Done_Glyph(glyph);
    return false;
  }
  auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const bool copied =
      CopyBitmapToFrame(frame, &bitmapGlyph->bitmap, advance, bitmapGlyph->left, bitmapGlyph->top, color, false);
  FT_Done_Glyph(glyph);
  // A bitmap that is not 8-bit grey makes no glyph.
  return copied;
}

bool CFontFace::CopyBitmapToFrame(CFrame& frame, const void* bitmapData, int32_t advance, int32_t left, int32_t top,
                                  const Color& color, bool vector) {
  const auto& bitmap = *static_cast<const FT_Bitmap*>(bitmapData);
  const int32_t ascender = FloorPixels(m_Face->size->metrics.ascender);
  const int32_t descender = FloorPixels(-m_Face->size->metrics.descender);
  if (m_RecordedAscender == 0) m_RecordedAscender = ascender;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;

  const int32_t width = static_cast<int32_t>(bitmap.width);
  const int32_t rows = static_cast<int32_t>(bitmap.rows);
  int32_t frameWidth = width > advance ? width : advance;
  int32_t frameHeight = ascender + descender > rows ? ascender + descender : rows;
  if (frameWidth < 1) frameWidth = 1;
  if (frameHeight < 1) frameHeight = 1;
  if (frameWidth > kLargestGlyphSide || frameHeight > kLargestGlyphSide) return false;
  frame.Create(frameWidth, frameHeight, 32);
  // The coverage goes in as it is, the colour with the coverage as alpha,
  // its top-left pixel at (left, A - top) and clipped to the frame (a
  // blending blit would leave the zero alpha of the empty frame and lose
  // the coverage). Each pixel is written straight into the frame.
  const int32_t x = left, y = ascender - top;
  const int32_t first = x < 0 ? -x : 0, last = width < frameWidth - x ? width : frameWidth - x;
  if (width > 0 && rows > 0 && frame.GetPixels() && first < last) {
    const int32_t top0 = y < 0 ? -y : 0, bottom = rows < frameHeight - y ? rows : frameHeight - y;
    const int32_t count = last - first;
    const uint32_t colour =
        color.blue | static_cast<uint32_t>(color.green) << 8 | static_cast<uint32_t>(color.red) << 16;
    for (int32_t row = top0; row < bottom; ++row) {
      // Both start at the first column that lands in the frame: a glyph
      // that reaches left of its origin (a negative left bearing, as "j"
      // has) would otherwise point before its row.
      const uint8_t* from = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch + first;
      uint8_t* to = frame.GetPixels() +
                    (static_cast<size_t>(frame.GetRowOffsets()[row + y]) + static_cast<size_t>(x + first)) * 4;
      int32_t column = 0;
      if (vector) column = CopyCoverageRow(to, from, column, count, colour);
      for (; column < count; ++column) {
        // Blue, green, red, coverage: one little-endian word per pixel.
        static_assert(std::endian::native == std::endian::little);
        const uint32_t pixel = colour | static_cast<uint32_t>(from[column]) << 24;
        std::memcpy(to + column * 4, &pixel, 4);
      }
    }
  }
  frame.SetOffset(0, 1 - descender);
  return true;
}
