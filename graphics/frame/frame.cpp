/*
 * Holds an image's pixels or run-length streams with their row tables, and copies or blits other
 * frames into it. Storage is either owned, and freed here, or borrowed, and only forgotten; the
 * borrowed flag decides which. Changes to size, depth or buffers go through StorageChanged, which
 * gives the frame a fresh serial. Blit and the copy methods turn rectangles from offset
 * coordinates into pixel coordinates, clip them, and then run a routine found for both formats or
 * a direct 32-bit row copy. The palette is kept apart from the storage, in a dynamic property.
 */
#include "graphics/frame/frame.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <utility>

#include "foundation/system/profiler.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette_holder.h"
#include "graphics/graphics_context.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/object_pointer_property.h"

IMPLEMENT_CLASS_INFO(CFrame, CFrameInterface, 2.0f)
void CFrame::DeclareProperties(CClassInfo&) {}

namespace {

ProfileSection g_ConstructSection("CFrame_CFrame");


// The last storage serial handed out (frames may be made off the main
// thread by the tools).
std::atomic<uint64_t> g_LastStorageSerial{0};

// Sizes are stored in 16 bits: -5 becomes 0 and 70000 becomes 65535 instead of wrapping.
uint16_t HoldToSize(int32_t value) { return static_cast<uint16_t>(std::clamp(value, 0, 65535)); }

// The base-2 logarithm rounded down: 256 and 300 both give 8, 0 and 1 give 0. It stands for the
// exact size only when that is a power of two.
uint8_t ShiftOf(uint16_t size) {
  uint8_t shift = 0;
  while (size > 1) {
    size >>= 1;
    ++shift;
  }
  return shift;
}

// The length word that starts a run-length stream.
uint32_t StreamLength(const uint8_t* stream) {
  // Lowest byte first. The top byte is widened to unsigned before the shift, as a value of 128 or
  // more would reach the sign bit of an int.
  return stream[0] | stream[1] << 8 | stream[2] << 16 | static_cast<uint32_t>(stream[3]) << 24;
}

}  // namespace

CObjectPointerProperty* FramePaletteProperty() {
  return OwnedObjectDynamicProperty(CFrame::SGetClassInfo(), "Palette", CPaletteHolder::SGetClassInfo());
}

void SetScreenBitDepth(int32_t depth) { CGraphicsContext::Current().m_Options.screenBitDepth = depth; }

void SetApplicationMessageRoute(ApplicationMessageRoute route) { CGraphicsContext::Current().m_Hooks.message = route; }
void SetFramePreviewEditorMaker(FramePreviewEditorMaker maker) { CGraphicsContext::Current().m_Hooks.framePreviewEditor = maker; }

// ---- Construction ----

CFrame::CFrame() {
  ProfileScope scope(g_ConstructSection);
  StorageChanged();
}

// Serials are unique across all frames and start at 1. Relaxed order is enough, because only the
// uniqueness of the number matters.
void CFrame::StorageChanged() { m_StorageSerial = g_LastStorageSerial.fetch_add(1, std::memory_order_relaxed) + 1; }

CFrame::~CFrame() {
  RemovePaletteHolder();
  FreeStorage();
}

int32_t CFrame::GetInstanceSize() const {
  // Summed in 64 bits and capped at the end, since 65535 x 65535 pixels exceed 32 bits. A plain
  // 100 x 50 frame of 32 bits adds 20000.
  int64_t size = GetClassInfo()->GetInstanceSize();
  if (!IsRunLengthKind(m_FormatFlags)) {
    size += static_cast<int64_t>(GetBytesPerPixel()) * m_Height * m_Width;
  } else {
    if (m_Pixels) size += StreamLength(m_Pixels);
    for (const uint8_t* stream : m_Streams)
      if (stream) size += StreamLength(stream);
    // Four bytes per row, for one table of row offsets.
    size += static_cast<int64_t>(m_Height) * 4;
  }
  return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

void CFrame::AddEditorExtras(CPropertyWindow* window) { AddPreviewEditor(window); }

void CFrame::AddPreviewEditor(CPropertyWindow* window) {
  if (const FramePreviewEditorMaker maker = CGraphicsContext::Current().m_Hooks.framePreviewEditor) maker(window, this);
}

// ---- Geometry ----

void CFrame::GetBounds(Rect* bounds) const {
  *bounds = Rect{m_XOffset, m_YOffset, m_XOffset + m_Width, m_YOffset + m_Height};
}

int32_t CFrame::GetPitch() const {
  // The pitch is counted in pixels, not bytes, and read from the second row's offset. A borrowed
  // table of a one-row frame may have no second entry, so the width stands in for it.
  if (!m_RowOffsets) return 0;
  if (IsBorrowed() && m_Height < 2) return m_Width;
  return m_RowOffsets[1];
}

void CFrame::SetShiftsFromSize() {
  m_WidthShift = ShiftOf(m_Width);
  m_HeightShift = ShiftOf(m_Height);
}

// Changes the numbers only: buffers and row table stay as they are, so the caller must see that
// they match the new size.
void CFrame::SetSize(int32_t width, int32_t height) {
  m_DrawPlan.reset();
  StorageChanged();
  m_Width = HoldToSize(width);
  m_Height = HoldToSize(height);
  SetShiftsFromSize();
}

void CFrame::SetOffset(int32_t x, int32_t y) {
  // Only the low 16 bits are kept, so 40000 is stored as -25536.
  m_XOffset = static_cast<int16_t>(x);
  m_YOffset = static_cast<int16_t>(y);
}

void CFrame::MoveOffset(int32_t dx, int32_t dy) {
  // Added in 64 bits so that a large step cannot overflow; SetOffset then keeps the low bits.
  SetOffset(static_cast<int32_t>(m_XOffset + static_cast<int64_t>(dx)),
            static_cast<int32_t>(m_YOffset + static_cast<int64_t>(dy)));
}

void CFrame::SetBitDepthFlags(int32_t depth) {
  m_DrawPlan.reset();
  StorageChanged();
  // A depth other than 8, 16, 24 or 32 leaves the frame without a depth bit.
  m_FormatFlags = (m_FormatFlags & ~kFrameDepthMask) | DepthFlagOf(depth);
}

// ---- Storage ----

void CFrame::BuildRowTable(int32_t pitch) {
  StorageChanged();
  if (!IsBorrowed()) delete[] m_RowOffsets;
  // At least two entries, because GetPitch reads the second one even for a single row. With pitch
  // 100 the entries are 0, 100, 200 and so on.
  const int32_t entries = std::max<int32_t>(m_Height, 2);
  m_RowOffsets = new int32_t[entries];
  for (int32_t y = 0; y < entries; ++y) m_RowOffsets[y] = y * pitch;
}

void CFrame::FreeStorage() {
  m_DrawPlan.reset();
  StorageChanged();
  // Borrowed pointers are cleared first, so the deletes below meet only null and leave the owner's
  // memory alone.
  if (IsBorrowed()) {
    m_Pixels = nullptr;
    m_RowOffsets = nullptr;
    for (int i = 0; i < 4; ++i) {
      m_Streams[i] = nullptr;
      m_StreamRows[i] = nullptr;
    }
    m_FormatFlags &= ~kFrameBorrowed;
  }
  m_Width = 0;
  m_Height = 0;
  delete[] m_Pixels;
  m_Pixels = nullptr;
  delete[] m_RowOffsets;
  m_RowOffsets = nullptr;
  for (int i = 0; i < 4; ++i) {
    delete[] m_Streams[i];
    m_Streams[i] = nullptr;
    delete[] m_StreamRows[i];
    m_StreamRows[i] = nullptr;
  }
  m_FormatFlags &= ~(kFrameDepthMask | kFrameKindMask);
}

// Returns the pitch in pixels, or 0 for an unsupported depth, which gets a size but no buffer.
// Building the row table is left to the caller.
int32_t CFrame::AllocatePixels(int32_t width, int32_t height, int32_t depth) {
  const uint16_t w = HoldToSize(width);
  const uint16_t h = HoldToSize(height);
  // A buffer the frame owns is reused; a borrowed one is not written into.
  if (w == m_Width && h == m_Height && depth == GetBitDepth() && m_Pixels && !IsRunLengthKind(m_FormatFlags) &&
      !IsBorrowed()) {
    // The old pixels are still in a reused buffer, whereas a new one starts zeroed; callers that
    // need it empty must clear it.
    StorageChanged();
    return GetPitch();
  }
  FreeStorage();
  m_Width = w;
  m_Height = h;
  SetShiftsFromSize();
  // Has to follow FreeStorage, which removes the depth bits.
  SetBitDepthFlags(depth);
  if (!DepthFlagOf(depth)) return 0;
  // Widened before multiplying, since the largest sizes would overflow an int.
  const size_t bytes = static_cast<size_t>(w) * h * static_cast<size_t>(depth / 8);
  if (bytes > 0) m_Pixels = new uint8_t[bytes]();
  return w;
}

void CFrame::Create(int32_t width, int32_t height, int32_t depth) {
  const int32_t pitch = AllocatePixels(width, height, depth);
  SetOffset(0, 0);
  SetShiftsFromSize();
  if (m_Height > 0) BuildRowTable(pitch);
}

// Expects the size to be set already. Rows are built only when buildRows is exactly 1.
void CFrame::InitGeometry(int32_t pitch, int32_t buildRows) {
  SetOffset(0, 0);
  SetShiftsFromSize();
  if (m_Height > 0 && buildRows == 1) BuildRowTable(pitch);
}

// Slot 0 is the pixel buffer, slots 1 to 4 are the streams; other slots are ignored. A frame that
// owns its storage takes over both arrays and later frees them with delete[], so they must come
// from new[].
void CFrame::SetBuffers(int32_t slot, uint8_t* buffer, int32_t* rowOffsets) {
  if (slot < 0 || slot > 4) return;
  m_DrawPlan.reset();
  StorageChanged();
  uint8_t*& bufferSlot = slot == 0 ? m_Pixels : m_Streams[slot - 1];
  int32_t*& rowSlot = slot == 0 ? m_RowOffsets : m_StreamRows[slot - 1];
  if (!IsBorrowed()) {
    // Passing the current buffer again must not free it.
    if (bufferSlot != buffer) delete[] bufferSlot;
    if (rowSlot != rowOffsets) delete[] rowSlot;
  }
  bufferSlot = buffer;
  rowSlot = rowOffsets;
}

// Leaves the other frame empty at 0 x 0. Offset and palette are not moved. The other frame must be
// a different one, as this frame's storage is freed first.
void CFrame::TakeStorage(CFrame& other) {
  FreeStorage();
  m_Pixels = std::exchange(other.m_Pixels, nullptr);
  m_RowOffsets = std::exchange(other.m_RowOffsets, nullptr);
  for (int i = 0; i < 4; ++i) {
    m_Streams[i] = std::exchange(other.m_Streams[i], nullptr);
    m_StreamRows[i] = std::exchange(other.m_StreamRows[i], nullptr);
  }
  // The flags bring the borrowed bit along, so whether the buffers may be freed stays true to
  // where they came from.
  m_FormatFlags = std::exchange(other.m_FormatFlags, 0);
  m_Width = std::exchange(other.m_Width, 0);
  m_Height = std::exchange(other.m_Height, 0);
  SetShiftsFromSize();
  StorageChanged();
  other.StorageChanged();
}

// ---- Copies ----

void CFrame::CopyFrom(CFrameInterface& source) {
  Rect bounds;
  source.GetBounds(&bounds);
  CopyRectFrom(source, &bounds);
  // CopyRectFrom resets the offset to 0, so it is set afterwards.
  SetOffset(source.GetXOffset(), source.GetYOffset());
}

// The rectangle is in the source's offset coordinates and may reach beyond the source; its size
// becomes this frame's size.
void CFrame::CopyRectFrom(CFrameInterface& source, const Rect* rect) {
  if (source.GetUnderlyingFrame() == this) {
    // Copying a part of this frame into itself: build the copy aside, since
    // this frame's buffers are the source.
    CFrame copy;
    copy.CopyRectFrom(source, rect);
    // Takes only the storage, so this frame keeps the palette it already has.
    TakeStorage(copy);
    SetOffset(0, 0);
    return;
  }
  const int32_t pitch = AllocatePixels(rect->right - rect->left, rect->bottom - rect->top, source.GetBitDepth());
  SetOffset(0, 0);
  SetShiftsFromSize();
  if (m_Height > 0) BuildRowTable(pitch);
  // A reused buffer may still carry the alpha plane of an earlier copy.
  SetBuffers(4, nullptr, nullptr);

  if (m_Width > 0 && m_Height > 0 && m_Pixels) {
    // Needed for a reused buffer, whose old pixels would show wherever the rectangle leaves the
    // source.
    Clear();
    Rect sourceRect = *rect;
    sourceRect.Offset(-source.GetXOffset(), -source.GetYOffset());
    Rect targetRect{0, 0, m_Width, m_Height};
    // The parts of the rectangle outside the source stay clear.
    const Rect sourceBounds{0, 0, source.GetWidth(), source.GetHeight()};
    BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
    // Cuts the third rectangle to the first and lets the second follow. For a source 100 wide and
    // a rectangle from 90 to 110, columns 0 to 10 of the target are filled and 10 to 20 stay
    // clear.
    if (ClipRectPair(&sourceBounds, &targetRect, &sourceRect)) CopyUnclipped(source, &sourceRect, &targetRect, normal);

    const uint8_t* plane = source.GetStream4();
    const int32_t* rows = source.GetRowOffsets();
    // A plain 16-bit source can carry alpha in stream 4, one byte per pixel, which the pixel copy
    // above does not bring along.
    if (!IsRunLengthKind(source.GetFormatFlags()) && source.GetBitDepth() == 16 && plane && rows) {
      auto* copy = new uint8_t[static_cast<size_t>(m_Width) * m_Height]();
      const int32_t left = rect->left - source.GetXOffset();
      const int32_t top = rect->top - source.GetYOffset();
      for (int32_t y = 0; y < m_Height; ++y) {
        const int32_t sy = top + y;
        if (sy < 0 || sy >= source.GetHeight()) continue;
        for (int32_t x = 0; x < m_Width; ++x) {
          const int32_t sx = left + x;
          if (sx < 0 || sx >= source.GetWidth()) continue;
          // Row offsets count pixels, so they index the one-byte plane directly. The copy is
          // packed at this frame's width, and pixels outside the source keep alpha 0.
          copy[static_cast<size_t>(y) * m_Width + x] = plane[rows[sy] + sx];
        }
      }
      SetBuffers(4, copy, nullptr);
    }
  }

  // A source of another class hands over no palette, and this frame's own one is left as it was.
  if (source.IsKindOf(CFrame::SGetClassInfo())) {
    if (const Palette* palette = source.GetPalette()) SetPalette(palette);
  }
}

// ---- Blit ----

namespace {

bool IsPlain32(const CFrameInterface& frame) {
  return !IsRunLengthKind(frame.GetFormatFlags()) && frame.GetBitDepth() == 32 && frame.GetPixels() &&
         frame.GetRowOffsets();
}

}  // namespace

// x and y shift the source from its own offset position: a source at offset 5 with x 10 lands at
// 15 in this frame's coordinates. Returns false when nothing is left to copy.
bool CFrame::CopyPixelsAt(CFrameInterface& source, int32_t x, int32_t y) {
  Rect sourceRect;
  source.GetBounds(&sourceRect);
  Rect targetRect = sourceRect;
  targetRect.Offset(x, y);
  if (!m_Pixels || sourceRect.IsEmpty()) return false;
  // The clipping of Blit for an unscaled type.
  Rect bounds;
  GetBounds(&bounds);
  sourceRect.Offset(-source.GetXOffset(), -source.GetYOffset());
  if (!ClipRectPair(&bounds, &sourceRect, &targetRect)) return false;
  const Rect sourceBounds{0, 0, source.GetWidth(), source.GetHeight()};
  if (!ClipRectPair(&sourceBounds, &targetRect, &sourceRect)) return false;
  targetRect.Offset(-m_XOffset, -m_YOffset);
  CopyUnclipped(source, &sourceRect, &targetRect, GetBlitTypeList().GetValue(kBlitTypeNormal));
  return true;
}

// Both rectangles must be clipped already, equal in size and in pixel coordinates of their frames.
// The blit type matters only when either frame is not plain 32-bit; if it is null then, nothing is
// copied.
void CFrame::CopyUnclipped(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* normal) {
  if (!IsPlain32(source) || !IsPlain32(*this)) {
    if (normal) BlitUnclipped(source, sourceRect, targetRect, normal);
    return;
  }
  const size_t rowBytes = static_cast<size_t>(targetRect->Width()) * 4;
  // Offsets are in pixels, hence the factor 4, and are widened first so that the product cannot
  // overflow.
  const uint8_t* from =
      source.GetPixels() + (static_cast<ptrdiff_t>(source.GetRowOffsets()[sourceRect->top]) + sourceRect->left) * 4;
  uint8_t* to = m_Pixels + (static_cast<ptrdiff_t>(m_RowOffsets[targetRect->top]) + targetRect->left) * 4;
  const ptrdiff_t fromStep = static_cast<ptrdiff_t>(source.GetPitch()) * 4;
  const ptrdiff_t toStep = static_cast<ptrdiff_t>(GetPitch()) * 4;
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, from += fromStep, to += toStep)
    std::memmove(to, from, rowBytes);
}

// Works on the caller's rectangles: after a successful call they are clipped and in pixel
// coordinates, so a caller that needs the originals must keep copies. True means that something
// remained after clipping, not that a routine was found.
bool CFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  // An empty rectangle draws nothing; the clip below only turns down what
  // it empties itself, and an empty source (a 0 x 0 glyph, say) may have no
  // rows for a routine to start from.
  if (!m_Pixels || !blitType || sourceRect->IsEmpty() || targetRect->IsEmpty()) return false;
  Rect bounds;
  GetBounds(&bounds);
  // The source rectangle moves to pixel coordinates now; the target stays in offset coordinates
  // until it has been clipped against the bounds.
  sourceRect->Offset(-source.GetXOffset(), -source.GetYOffset());
  if (!ClipRectPair(&bounds, sourceRect, targetRect)) return false;
  if (!(blitType->GetTraits() & kBlitSourceUnbounded) && blitType->IsUnscaled()) {
    // Never read outside the source: its rectangle is cut to the source
    // and the target follows.
    const Rect sourceBounds{0, 0, source.GetWidth(), source.GetHeight()};
    if (!ClipRectPair(&sourceBounds, targetRect, sourceRect)) return false;
  }
  targetRect->Offset(-m_XOffset, -m_YOffset);
  BlitUnclipped(source, sourceRect, targetRect, blitType);
  return true;
}

// The rectangles must be clipped already. Without a routine for the two formats, a compressed
// target is a fatal error and a compressed source drawn wrapped is reported; other pairs draw
// nothing.
void CFrame::BlitUnclipped(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  if (!blitType) return;
  if (BlitRoutine routine = blitType->FindRoutine(source, *this)) {
    routine(source, sourceRect, *this, targetRect, blitType);
    return;
  }
  if (IsRunLengthKind(m_FormatFlags))
    ReportFatalDataErrorAndExit("Blitting To A Compressed Frame Error",
                                "The game is trying to Blit to a compressed frame.\nThis is possiblly a programming "
                                "issue, but just as likely a problem in the settings of a CFrames' property file.");
  if (IsRunLengthKind(source.GetFormatFlags()) && (blitType->GetTraits() & kBlitWrapsTexture)) {
    CString text(
        "The game is trying to Blit Wrapped (tile) a compressed frame.  This is possiblly a programming issue, but "
        "just as likely a problem in the settings of a CFrames' property file.");
    CString fileName;
    if (FindObjectFileName(&source, fileName)) {
      text.AppendText("  The frame with the problem is ");
      text.Append(fileName);
    }
    // Without a route the message is dropped.
    if (const ApplicationMessageRoute route = CGraphicsContext::Current().m_Hooks.message) route(text.GetText());
  }
}

// ---- Palette ----

Palette* CFrame::GetPalette() const {
  // The lookup takes a non-const object, hence the cast. The pointer returned leads into the
  // holder and ends with it.
  CObject* value = FramePaletteProperty()->GetDynamicValue(const_cast<CFrame*>(this));
  if (!value || !value->IsKindOf(CPaletteHolder::SGetClassInfo())) return nullptr;
  return &static_cast<CPaletteHolder*>(value)->GetPalette();
}

CPaletteHolder* CFrame::EnsurePaletteHolder() {
  CObjectPointerProperty* property = FramePaletteProperty();
  CObject* value = property->GetDynamicValue(this);
  if (value && value->IsKindOf(CPaletteHolder::SGetClassInfo())) return static_cast<CPaletteHolder*>(value);
  auto* holder = new CPaletteHolder;
  // Also replaces a value of another class. The property owns the holder from here on.
  property->SetDynamicValue(this, holder);
  return holder;
}

void CFrame::SetPalette(const Palette* palette) {
  CPaletteHolder* holder = EnsurePaletteHolder();
  // The entries are copied into the frame's own holder. A null palette still creates the holder
  // but leaves its entries alone.
  if (palette) holder->GetPalette().CopyFrom(*palette);
}

void CFrame::RemovePaletteHolder() {
  // A frame without a property table cannot have a holder, so the property need not be looked up.
  if (GetDynamicPropertyTable()) RemoveDynamicValue(FramePaletteProperty());
}
