// CFrame: an image held in memory.
//
// Model
// - A frame owns a plain pixel buffer of 8, 16, 24 or 32 bits per pixel
//   (pixel layouts: format_flags.h), or up to five run-length streams (the
//   main stream in the pixel slot, streams 1 to 4 beside it, each with its
//   row table), a row table, an upper-left offset and an optional palette.
// - Invariants: a frame with pixels has exactly one depth bit; a frame
//   without pixels may still carry one (its depth for a later load). A row
//   table the frame builds has max(height, 2) entries, y x pitch for plain
//   pixels; frames made by Create have pitch = width. The shifts match the
//   size whenever the size is set.
// - Owned buffers are new[] blocks (uint8_t[] for pixels and streams,
//   int32_t[] for row tables). With kFrameBorrowed every buffer and table
//   points into memory the frame does not own (a cache file read in place)
//   and is never freed by the frame.
// - A plain 16-bit frame may carry an 8-bit alpha plane in stream 4: one
//   byte per pixel, addressed with the frame's own row offsets.
// - Changing the size or depth always passes through FreeStorage, so no
//   buffer survives a change of format; AllocatePixels keeps a matching
//   plain buffer it owns instead of reallocating, so frames re-created at
//   the same size every pass cost no allocation.
// - A drawing plan of the streams (frame_interface.h) lives beside them and
//   is dropped by every call that changes the buffers, the size or the
//   format flags (FreeStorage, AllocatePixels, SetBuffers, SetSize,
//   SetFormatFlags, SetBitDepthFlags); the routine that made it checks it against the
//   streams before each use as well.
// - Every frame carries a storage serial, drawn from one process-wide
//   counter when the frame is made and again by every call that changes its
//   buffers, row tables, size or format flags (the calls that drop the
//   drawing plan, AllocatePixels even when it keeps its buffer, and the row
//   table builders). No two frames, and no two storage states of one frame,
//   share a serial, so a cache keyed by it never mistakes a frame made anew
//   at a freed frame's address for the old one. Writing pixels into the
//   buffer does not change it.
// - The palette lives in the dynamic-property table as a CPaletteHolder
//   under FramePaletteProperty ("Palette"), so frames save and load it by
//   that name.
// - Blit moves both rectangles into pixel coordinates, cuts the target to
//   this frame and the source rectangle with it; for unscaled blit types it
//   also cuts the source rectangle to the source frame (moving the target
//   with it), except for types whose source is unbounded (wrap, tile). Then
//   BlitUnclipped calls the routine the blit type finds for the two formats.
//   After the call the caller's rectangles hold what was drawn, in pixel
//   coordinates (or, when nothing was drawn, whatever the clipping left).
// - No routine for the pair: a run-length target ends the program with the
//   fatal report "Blitting To A Compressed Frame Error"; a run-length source
//   under the texture-wrapping type is reported through the application's
//   message route; anything else draws nothing.
//
// Class record "CFrame", version 2.0, base "CFrameInterface", creatable, no
// saved properties of its own; the "Palette" dynamic property.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_context.h"

class CObjectPointerProperty;
class CPaletteHolder;
class FrameFilter;

class CFrame : public CFrameInterface {
  DECLARE_CLASS_INFO(CFrame)
 public:
  // Empty: no pixels, no streams, size 0 x 0, offset (0, 0), flags 0.
  CFrame();
  // Removes the palette holder, then FreeStorage.
  ~CFrame() override;

  // ---- Object model ----
  // The record's size plus the pixel bytes (plain) or the streams' length
  // words and height x 4 (run-length).
  int32_t GetInstanceSize() const override;
  // Adds the image preview page (AddPreviewEditor).
  void AddEditorExtras(CPropertyWindow* window) override;
  void AddPreviewEditor(CPropertyWindow* window);
  using CObject::CopyFrom;

  // ---- Frame operations ----
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  void ClearRect(Rect* rect) override;
  // Every byte of pitch x height x bytes per pixel becomes 0 (plain pixels).
  void Clear() override;
  void Fill(const Color* color) override;
  void FillBytes(uint8_t value) override;
  void FillRect(Rect* rect, const Color* color) override;
  int32_t GetBitDepth() const final { return BitDepthOfFlags(m_FormatFlags); }
  int32_t GetBytesPerPixel() const final { return BytesPerPixelOfFlags(m_FormatFlags); }
  uint8_t* GetPixels() const final { return m_Pixels; }
  uint8_t* GetPixelsForRect(Rect*) override { return m_Pixels; }
  uint8_t* GetStream1() const final { return m_Streams[0]; }
  uint8_t* GetStream2() const final { return m_Streams[1]; }
  uint8_t* GetStream3() const final { return m_Streams[2]; }
  uint8_t* GetStream4() const final { return m_Streams[3]; }
  void GetBounds(Rect* bounds) const override;
  uint32_t GetFormatFlags() const final { return m_FormatFlags; }
  int32_t GetHeight() const final { return m_Height; }
  // Entry 1 of the row table; 0 without one. A borrowed table of a single
  // row has no entry 1: the width is answered.
  int32_t GetPitch() const final;
  int32_t GetWidthShift() const override { return m_WidthShift; }
  int32_t GetHeightShift() const override { return m_HeightShift; }
  int32_t GetXOffset() const final { return m_XOffset; }
  int32_t GetYOffset() const final { return m_YOffset; }
  int32_t GetWidth() const final { return m_Width; }
  int32_t* GetRowOffsets() const final { return m_RowOffsets; }
  int32_t* GetStream1RowOffsets() const final { return m_StreamRows[0]; }
  int32_t* GetStream2RowOffsets() const final { return m_StreamRows[1]; }
  int32_t* GetStream3RowOffsets() const final { return m_StreamRows[2]; }
  int32_t* GetStream4RowOffsets() const final { return m_StreamRows[3]; }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  bool GetPixel(int32_t x, int32_t y, Color* color) const override;
  uint32_t GetPixelValue(int32_t x, int32_t y) const override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  bool IsPixelSet(int32_t x, int32_t y) const override;
  void RemapRect(Rect* rect, const uint8_t* table) override;
  // The holder's palette, or null.
  Palette* GetPalette() const override;
  CFrame* GetPlanKeeper() final { return this; }

  // ---- Scans of visible pixels (plain frames) ----
  // The tight box of the pixels that are not transparent (alpha 0 at 32
  // bits, value 0 otherwise), in pixel coordinates; (0, 0, 0, 0) when there
  // is none or the frame holds no plain pixels.
  void GetOpaqueBounds(Rect* bounds) const;
  // Whether any of the width x height pixels from the buffer start is not
  // transparent (as for GetOpaqueBounds).
  bool HasVisiblePixels() const;

  // ---- Operations of the in-memory frames ----
  // The blit after offsets and clipping: both rectangles in pixel
  // coordinates, the routine contract of blit_type.h already met.
  virtual void BlitUnclipped(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType);
  // Loads the frame from its cache, compressed copy or source image
  // (graphics/cache/frame_load.cpp).
  virtual bool Load(const char* folder, const char* name, FrameFilter* chain, bool useCacheFolder,
                    uint32_t openFlags);
  // Reads a JPEG file into this empty frame as 24-bit pixels (images/jpeg_io.cpp).
  bool LoadJPEG(const char* name, uint32_t openFlags);

  // ---- Storage ----
  // The drawing plan of the streams (frame_interface.h): empty until a blit
  // routine makes one. Subclasses answer the stream getters as this class
  // does (they are final), so a plan's maker may read them directly.
  std::unique_ptr<CFrameDrawPlan>& DrawPlanSlot() { return m_DrawPlan; }
  // The storage serial (see the model); never 0.
  uint64_t GetStorageSerial() const { return m_StorageSerial; }
  // Releases what the frame holds (borrowed buffers are only forgotten, and
  // kFrameBorrowed is cleared): no pixels, no streams, size 0 x 0, no depth
  // or kind bits; the offset and the shifts stay.
  void FreeStorage();
  // A zeroed plain buffer of the size and depth; answers the pitch (the
  // width), or 0 for a depth other than 8, 16, 24, 32 (no buffer, no depth
  // bit, the size set). A plain owned buffer of the same size and depth is
  // kept as it is. Sizes are held to 0..65535. The row table is not touched.
  int32_t AllocatePixels(int32_t width, int32_t height, int32_t depth);
  // AllocatePixels, offset (0, 0), and for height > 0 a new row table.
  void Create(int32_t width, int32_t height, int32_t depth);
  // Sets the depth bit of 8, 16, 24 or 32 (none for other depths).
  void SetBitDepthFlags(int32_t depth);
  // Offset (0, 0), shifts from the size, and when height > 0 and buildRows
  // is 1 a new row table of the pitch. For readers that set the size and
  // hand the frame a buffer of their own.
  void InitGeometry(int32_t pitch, int32_t buildRows);
  // The offset is kept in 16 bits: a value past them keeps its low 16 bits
  // (a move by any amount, so that no sum overflows).
  void SetOffset(int32_t x, int32_t y);
  void MoveOffset(int32_t dx, int32_t dy);

  // ---- Storage for readers and coders ----
  // The size (held to 0..65535) with its shifts; buffers are not touched.
  void SetSize(int32_t width, int32_t height);
  // The whole flags word. kFrameBorrowed states that every buffer the frame
  // is given is borrowed; set it on an empty frame only.
  void SetFormatFlags(uint32_t flags) {
    m_FormatFlags = flags;
    m_DrawPlan.reset();
    StorageChanged();
  }
  // Slot 0: the pixels (or main stream) and the row table; slots 1 to 4:
  // the streams and their row tables. The slot's previous buffers are
  // freed unless borrowed; the frame takes the new ones on the same terms.
  void SetBuffers(int32_t slot, uint8_t* buffer, int32_t* rowOffsets);

  // ---- Copies ----
  // CopyRectFrom of the source's bounds, then the source's offset.
  void CopyFrom(CFrameInterface& source);
  // This frame becomes a plain copy, at the source's depth and offset
  // (0, 0), of the rectangle (in the source's frame coordinates): cleared,
  // then drawn as CopyPixelsAt draws (parts outside the source stay clear);
  // a 16-bit plain source's alpha plane is copied too. A
  // source CFrame's palette comes along.
  void CopyRectFrom(CFrameInterface& source, const Rect* rect);
  // Puts the source at (x, y) as BlitAt with the registered "Normal" type
  // does (offsets, clipping), except that a plain 32-bit source onto this
  // plain 32-bit frame is copied as it is, all four bytes of each pixel:
  // "Normal" blends 32-bit pixels by their alpha into the target and keeps
  // the target's alpha, which would lose the alpha of a glyph strip, a
  // packed image or a screenshot. False when nothing was drawn.
  bool CopyPixelsAt(CFrameInterface& source, int32_t x, int32_t y);

  // ---- Palette ----
  // EnsurePaletteHolder, then a copy of the palette into the holder's.
  void SetPalette(const Palette* palette);
  // A new empty holder when the frame holds none (or something else).
  CPaletteHolder* EnsurePaletteHolder();
  void RemovePaletteHolder();

 private:
  // A new row table of max(height, 2) entries y x pitch (the old one freed).
  void BuildRowTable(int32_t pitch);
  void SetShiftsFromSize();
  // Takes another frame's buffers, size and format (this frame's freed).
  void TakeStorage(CFrame& other);
  // The copy of CopyPixelsAt after offsets and clipping (the routine
  // contract of blit_type.h met): rows of four-byte pixels copied when both
  // frames are plain 32-bit, else the blit with `normal`.
  void CopyUnclipped(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* normal);
  bool IsBorrowed() const { return (m_FormatFlags & kFrameBorrowed) != 0; }
  // Draws a new storage serial.
  void StorageChanged();

  uint8_t* m_Pixels = nullptr;
  int32_t* m_RowOffsets = nullptr;
  uint8_t* m_Streams[4] = {};
  int32_t* m_StreamRows[4] = {};
  uint32_t m_FormatFlags = 0;
  uint16_t m_Width = 0;
  uint16_t m_Height = 0;
  int16_t m_XOffset = 0;
  int16_t m_YOffset = 0;
  uint8_t m_WidthShift = 0;
  uint8_t m_HeightShift = 0;
  std::unique_ptr<CFrameDrawPlan> m_DrawPlan;
  uint64_t m_StorageSerial = 0;
};

// The "Palette" dynamic property of frames (a CObjectPointerProperty whose
// value class is CPaletteHolder), entered on CFrame's record on first use.
CObjectPointerProperty* FramePaletteProperty();

// ---- The process default depth ----
// The depth new frames, default filter chains and cache names use when
// nothing else is given; the screen mode code sets the display's depth.
void SetScreenBitDepth(int32_t depth);
// The stored depth, or 8 while none is set. Inline: the sprites' overlap
// test reads it for every pair of a pass.
inline int32_t GetScreenBitDepth();

// ---- Hooks of the layers above ----
// The application's message operation; without one, messages go nowhere.
void SetApplicationMessageRoute(ApplicationMessageRoute route);
// Makes the image preview page of a frame's property window (the editor
// installs it).
void SetFramePreviewEditorMaker(FramePreviewEditorMaker maker);

// ---------------------------------------------------------------------------
// Inline definitions

inline int32_t GetScreenBitDepth() {
  const int32_t depth = CGraphicsContext::Current().m_Options.screenBitDepth;
  return depth ? depth : 8;
}
