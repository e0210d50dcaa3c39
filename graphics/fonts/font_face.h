// CFontFace: one open TrueType face, read through the engine's file object,
// that renders glyphs into 32-bit frames.
//
// Model
// - FreeType reads the font through a stream over a CFile (FontStreamRead,
//   FontStreamClose), so a font inside a mounted archive is never
//   extracted. The file stays open as long as the face. FreeType asks for
//   a few bytes at a time, hundreds of times per face and a few times per
//   glyph, so the stream answers small reads from the few windows of the
//   file it read last (16 KB each, starting on a 4 KB boundary, cut at the
//   end of the file), reading the file again only for bytes outside them:
//   what each read answers is what the file holds there. A window, and a
//   read too long for one, is one positional read of the file
//   (CFile::ReadAt), so only the bytes asked for are copied.
// - One FreeType library handle serves the whole program: the first face
//   opened starts it, closing the last face stops it (the next open starts
//   a new one). GetOpenFontFaceCount and IsFontLibraryStarted tell the state.
// - Sizes are in points at 72 dots per inch: the character size is the
//   point size x 64, truncated.
// - A glyph frame is 32-bit: blue, green, red of the colour and the
//   coverage as alpha (no gamma), the glyph bitmap placed at (left bearing,
//   A - top bearing) in a frame as wide as the larger of the advance and the
//   bitmap (at least 1) and as tall as the larger of A + D and the bitmap
//   rows (at least 1), where A is the size's ascender and D its negated
//   descender in whole pixels (26.6 values shifted right by 6). The frame's
//   vertical offset is 1 - D; everything outside the bitmap is transparent.
//   A glyph whose frame would be wider or taller than kLargestGlyphSide (a
//   damaged face's metrics or outline) is not made: the render answers
//   false, and an outline that large is not rendered at all.
//   The bitmap goes onto the frame with the registered "Normal" blit type.
// - The outline is rendered by FreeType's renderer either in the face's own
//   glyph slot (FT_Render_Glyph after the load) while the CPU
//   switch is on (platform::GetCPUInfo().IsMMXUsable()), or in a copied
//   glyph object (FT_Get_Glyph, FT_Glyph_To_Bitmap) while it is off: the
//   same bitmap either way; the slot saves copying the outline and the
//   bitmap. With the switch on the bitmap also goes into the frame eight
//   pixels at a time; the pixels are the same.
// - The recorded ascender is A of the first glyph rendered (0 before).
// - Fatal ends, exit code 1, report titled "FATAL ERROR" with the text
//   "%s\n  error = 0x%04x\n": the library cannot start ("Could not
//   initialize FreeType library", its error), the file cannot be opened as
//   a face ("<path> is not a font file or could not be opened", 0), the face
//   has no Unicode character map ("Invalid charmap.\n", its error).
// - A face file of the player's folder is checked before FreeType sees it:
//   its table directory (of the first face of a collection) must be whole
//   and every table it lists lie inside the file; FreeType would drop a
//   table cut off and open the rest. One that fails, or that FreeType
//   cannot open or finds without a Unicode map, does not read
//   (PlayersFileDoesNotRead, foundation/files/outside_file.h): it is passed
//   over and named, no face is made, and the load giving way opens the
//   installed file of its name. The package's own file is not refused by
//   the check: FreeType's verdict and the fatal ends above stand for it.
//
// Threads: main thread only; the library handle and the face count are
// unguarded.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/files/file.h"
#include "graphics/graphics_context.h"

struct Color;
class CFrame;
struct FT_StreamRec_;
struct FT_FaceRec_;

// The widest and tallest glyph frame made, in pixels: far above what a face
// at the largest point size draws.
inline constexpr int32_t kLargestGlyphSide = 2048;

// The windows of a font file that its stream read last: FreeType reads
// from several places of the file by turns (a glyph's location, its
// metrics, then its outline), so a few windows are kept and the one used
// longest ago is read anew. A window starts on a kAlign boundary below the
// read that needs it (at the read itself when the read would not fit), so
// the reads of one table fall into one window.
struct FontReadWindows {
  static constexpr int32_t kCount = 8;
  static constexpr uint32_t kBytes = 16384;
  static constexpr uint32_t kAlign = 4096;
  struct Window {
    std::unique_ptr<uint8_t[]> bytes;
    unsigned long start = 0;
    unsigned long length = 0;  // 0: nothing read yet
    uint32_t used = 0;         // when it was read from last
  };
  Window windows[kCount];
  uint32_t clock = 0;
  int32_t last = 0;      // the window read from last, looked at first
  int32_t previous = 0;  // the window read from before it, looked at second
};

class CFontFace {
 public:
  // A face on the file at the point size. None when the file is a player's
  // that does not read (passed over and named, see above); the package's
  // own never fails (failures end the process).
  static CFontFace* Open(const char* path, float pointSize);
  // Close, then the object goes.
  ~CFontFace();
  CFontFace(const CFontFace&) = delete;
  CFontFace& operator=(const CFontFace&) = delete;

  // Releases the face, the library when this was the last face, and the
  // file. Safe to call twice.
  void Close();

  // Renders the glyph of the code (its low 16 bits; a code without a glyph
  // draws the face's missing-glyph shape) into `frame` in the colour. False,
  // the frame untouched, when FreeType cannot load or render it, its bitmap
  // is not 8-bit grey or its frame would pass kLargestGlyphSide.
  bool RenderGlyph(CFrame& frame, uint32_t code, const Color& color);

  float GetPointSize() const { return m_PointSize; }
  int32_t GetRecordedAscender() const { return m_RecordedAscender; }
  // The character size handed to FreeType (point size x 64, truncated).
  int32_t GetCharSize() const { return static_cast<int32_t>(m_PointSize * 64.0f); }

 private:
  CFontFace();
  // Copies a coverage bitmap into the glyph frame (see the model).
  // With `vector`, rows are written eight pixels at a time (SSE2 builds),
  // the same pixels as the plain loop.
  bool CopyBitmapToFrame(CFrame& frame, const void* bitmap, int32_t advance, int32_t left, int32_t top,
                         const Color& color, bool vector);

  FT_FaceRec_* m_Face = nullptr;
  float m_PointSize = 0.0f;
  int32_t m_RecordedAscender = 0;
  CFile m_File;
  FontReadWindows m_Windows;
  std::unique_ptr<FT_StreamRec_> m_Stream;
  // The library the face was counted in (its context's; null while not
  // counted): a face closed after its context is gone still closes there.
  std::shared_ptr<FontLibraryState> m_Library;
};

// ---- The current graphics context's library ----
int32_t GetOpenFontFaceCount();
bool IsFontLibraryStarted();
// How many times the library has been started since the program began
// (tests see a restart).
int32_t GetFontLibraryStartCount();

// ---- Stream callbacks ----
// Bytes read: 0 when count is 0 (nothing read); otherwise the count bytes
// at the offset as the descriptor file holds them (fewer at the end of the
// file), read without regard to the file's position. A stream whose
// pathname field points at FontReadWindows (CFontFace's do) answers from
// them what lies inside one.
unsigned long FontStreamRead(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count);
// Closes the descriptor file.
void FontStreamClose(FT_StreamRec_* stream);
