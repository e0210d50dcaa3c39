/*
 * Wraps the CFrame drawing calls so that they record the touched area in tile grids, and uses
 * those grids to limit restoring and copying. Marks flow into two separate consumers: Clear walks
 * and empties the accumulated grid, while CopyChangesTo walks and empties the current buffer's
 * change grid. Neither empties the other's grid, so both have to run for each picture. Internal
 * drawing calls CFrame's versions by name, because the overrides here would mark again.
 */
#include "graphics/screen_update/dirty_rect_frame.h"

#include <algorithm>
#include <cmath>

#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_context.h"

IMPLEMENT_CLASS_INFO(CDirtyRectFrame, CFrame, 0.0f)
void CDirtyRectFrame::DeclareProperties(CClassInfo&) {}

namespace {


// Coordinates far outside any frame are held here, so that the marking
// rectangle's arithmetic cannot overflow.
constexpr int64_t kFarCoordinate = 1 << 30;

int32_t HoldCoordinate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kFarCoordinate, kFarCoordinate));
}

// Callers must keep NaN out: clamp passes it through, and converting it to an integer is
// undefined.
int32_t HoldCoordinate(float value) {
  return static_cast<int32_t>(
      std::clamp(value, -static_cast<float>(kFarCoordinate), static_cast<float>(kFarCoordinate)));
}

// The grey planted in the target's first pixel after every copy (its packed
// value is the same with or without the pack tables).
constexpr Color kMarkerColor = Color::Constant(8, 8, 8, 255);

}  // namespace

// The query lives in the current graphics context, not in a frame, so every frame that copies
// under that context uses it.
void SetScreenBrightnessQuery(ScreenBrightnessQuery query) { CGraphicsContext::Current().m_Hooks.screenBrightness = query; }

// ---- Construction and set-up ----

CDirtyRectFrame::CDirtyRectFrame() { SetBufferCount(3); }

CDirtyRectFrame::~CDirtyRectFrame() = default;

// Reads m_BufferCount and the grid arrays, so SetBufferCount has to set both before calling this.
void CDirtyRectFrame::ResizeGrids() {
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  for (uint32_t i = 0; i < m_BufferCount; ++i) {
    m_Changes[i].Resize(width, height);
    m_Previous[i].Resize(width, height);
  }
  m_Scratch.Resize(width, height);
  m_Accumulated.Resize(width, height);
}

void CDirtyRectFrame::Create(int32_t width, int32_t height, int32_t bitDepth) {
  // The base call comes first because the grids take their size from the frame. Resizing leaves
  // them clean, so the marking has to follow it.
  CFrame::Create(width, height, bitDepth);
  ResizeGrids();
  InvalidateAll();
}

void CDirtyRectFrame::SetBufferCount(uint32_t count) {
  // There is always a current buffer.
  m_BufferCount = std::max<uint32_t>(count, 1);
  m_CurrentBuffer = 0;
  m_Changes = std::make_unique<DirtyTileGrid[]>(m_BufferCount);
  m_Previous = std::make_unique<DirtyTileGrid[]>(m_BufferCount);
  m_Brightness = std::make_unique<float[]>(m_BufferCount);
  // Factor 1.0 matches the default in CopyChangesTo, so a screen at normal brightness forces no
  // whole copy.
  std::fill_n(m_Brightness.get(), m_BufferCount, 1.0f);
  ResizeGrids();
}

void CDirtyRectFrame::SetBackgroundFrame(CFrameInterface* frame) {
  // Only the pointer is kept, so the background must stay alive while Clear can use it. Everything
  // is marked because pixels from the former background may be anywhere in the frame.
  m_Background = frame;
  InvalidateAll();
}

// Marks nothing: the new colour shows only in pieces that Clear restores later. Call InvalidateAll
// as well to repaint the whole frame.
void CDirtyRectFrame::SetClearColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  m_ClearColor = Color(red, green, blue, alpha);
}

void CDirtyRectFrame::InvalidateAll() {
  for (uint32_t i = 0; i < m_BufferCount; ++i) m_Changes[i].MarkAll();
  m_Accumulated.MarkAll();
}

void CDirtyRectFrame::InvalidateRect(const Rect* rect) {
  for (uint32_t i = 0; i < m_BufferCount; ++i) m_Changes[i].MarkRect(rect);
  m_Accumulated.MarkRect(rect);
}

void CDirtyRectFrame::AdvanceBuffer() {
  if (++m_CurrentBuffer >= m_BufferCount) m_CurrentBuffer = 0;
}

void CDirtyRectFrame::GetBounds(Rect* bounds) const {
  CFrame::GetBounds(bounds);
  if (!m_BoundsOverride) return;
  // The override never reaches past the frame's own pixels.
  const Rect own = *bounds;
  *bounds = *m_BoundsOverride;
  // With no overlap the result collapses to zero size at its own upper left corner, so callers get
  // an empty rectangle and not one outside the frame.
  if (!IntersectRect(&own, bounds) || bounds->IsEmpty()) {
    bounds->right = bounds->left;
    bounds->bottom = bounds->top;
  }
}

// ---- Drawing that marks ----

void CDirtyRectFrame::MarkDrawn(const Rect* rect) {
  m_Changes[m_CurrentBuffer].MarkRect(rect);
  m_Accumulated.MarkRect(rect);
}

void CDirtyRectFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  // The sums are done in 64 bits because x + 1 would overflow an int32_t at its maximum.
  const Rect pixel{HoldCoordinate(int64_t{x}), HoldCoordinate(int64_t{y}), HoldCoordinate(int64_t{x} + 1),
                   HoldCoordinate(int64_t{y} + 1)};
  MarkDrawn(&pixel);
  CFrame::PlotPixel(x, y, color);
}

void CDirtyRectFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  // The ends may come in either order, and right and bottom are exclusive: a line from (10, 5) to
  // (3, 8) marks (3, 5, 11, 9).
  const Rect area{HoldCoordinate(int64_t{std::min(x1, x2)}), HoldCoordinate(int64_t{std::min(y1, y2)}),
                  HoldCoordinate(int64_t{std::max(x1, x2)} + 1), HoldCoordinate(int64_t{std::max(y1, y2)} + 1)};
  MarkDrawn(&area);
  CFrame::DrawLine(x1, y1, x2, y2, color);
}

void CDirtyRectFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  // An anti-aliased line touches the pixels around its ends as well.
  if (!std::isnan(x1) && !std::isnan(y1) && !std::isnan(x2) && !std::isnan(y2)) {
    // The margin is added after holding the coordinate, which leaves room for it in an int32_t.
    // For x from 2.5 to 7.2 the marked columns run from 1 up to, but not including, 10.
    const Rect area{HoldCoordinate(std::floor(std::min(x1, x2))) - 1, HoldCoordinate(std::floor(std::min(y1, y2))) - 1,
                    HoldCoordinate(std::ceil(std::max(x1, x2) + 1.0f)) + 1,
                    HoldCoordinate(std::ceil(std::max(y1, y2) + 1.0f)) + 1};
    MarkDrawn(&area);
  }
  CFrame::DrawLineF(x1, y1, x2, y2, color);
}

void CDirtyRectFrame::FillRect(Rect* rect, const Color* color) {
  // Marking comes first because the base call takes the rectangle through a non-const pointer and
  // could change it.
  MarkDrawn(rect);
  CFrame::FillRect(rect, color);
}

void CDirtyRectFrame::Fill(const Color* color) {
  m_Changes[m_CurrentBuffer].MarkAll();
  m_Accumulated.MarkAll();
  CFrame::Fill(color);
}

void CDirtyRectFrame::RemapRect(Rect* rect, const uint8_t* table) {
  MarkDrawn(rect);
  CFrame::RemapRect(rect, table);
}

void CDirtyRectFrame::ClearRect(Rect* rect) {
  MarkDrawn(rect);
  CFrame::ClearRect(rect);
}

uint8_t* CDirtyRectFrame::GetPixelsForRect(Rect* rect) {
  // Writes through the returned pointer cannot be seen later, so the area is marked now. The
  // pointer is that of GetPixels, not moved to the rectangle's corner.
  switch (m_Mode) {
    case 0:
      MarkDrawn(rect);
      break;
    case 3:
      for (uint32_t i = 0; i < m_BufferCount; ++i) m_Changes[i].MarkRect(rect);
      break;
    case 4:
      m_Accumulated.MarkRect(rect);
      break;
    default:
      break;
  }
  return GetPixels();
}

void CDirtyRectFrame::BlitUnclipped(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  switch (m_Mode) {
    case 0:
      MarkDrawn(targetRect);
      break;
    case 2:
      BlitIntoDirtyTiles(source, sourceRect, targetRect, blitType);
      return;
    case 3:
      for (uint32_t i = 0; i < m_BufferCount; ++i) m_Changes[i].MarkRect(targetRect);
      break;
    default:
      break;
  }
  CFrame::BlitUnclipped(source, sourceRect, targetRect, blitType);
}

void CDirtyRectFrame::BlitIntoDirtyTiles(CFrameInterface& source, Rect* sourceRect, Rect* targetRect,
                                         BlitType* blitType) {
  // The shift by 5 must match the grid's tile size. Since right is exclusive, right = 64 also
  // visits column 2, where cutting to the piece leaves nothing to draw. As the join limit, this
  // column is never joined to a piece from its left: for right = 70, column 2 is drawn as its own
  // piece.
  const int32_t lastColumn = targetRect->right >> 5;
  m_Accumulated.ForEachPieceIn(targetRect->left >> 5, targetRect->top >> 5, lastColumn, targetRect->bottom >> 5,
                               lastColumn, [&](const Rect& piece) {
                                 // Fresh copies for each piece, because clipping changes both
                                 // rectangles and the next piece needs the full ones.
                                 Rect from = *sourceRect;
                                 Rect to = *targetRect;
                                 if (ClipRectPair(&piece, &from, &to))
                                   CFrame::BlitUnclipped(source, &from, &to, blitType);
                               });
}

// ---- Restore and copy ----

void CDirtyRectFrame::Clear() {
  Rect bounds;
  GetBounds(&bounds);
  BlitType* normal = m_Background ? GetBlitTypeList().GetValue(kBlitTypeNormal) : nullptr;
  // The background is read only inside its own pixels.
  const Rect backgroundArea = m_Background ? Rect{0, 0, m_Background->GetWidth(), m_Background->GetHeight()} : Rect{};
  m_Accumulated.ForEachPiece([&](const Rect& piece) {
    if (m_Background) {
      Rect from = piece;
      Rect to = piece;
      // The first clip cuts the target to the bounds, the second, with the arguments swapped, cuts
      // the source to the background; each moves the other rectangle along. With a background 100
      // pixels wide, a piece from 96 to 128 becomes 96 to 100 in both.
      if (normal && ClipRectPair(&bounds, &from, &to) && ClipRectPair(&backgroundArea, &to, &from) && !to.IsEmpty())
        CFrame::BlitUnclipped(*m_Background, &from, &to, normal);
    } else {
      Rect area = piece;
      if (m_ClearColor.alpha != 0)
        CFrame::FillRect(&area, &m_ClearColor);
      else
        CFrame::ClearRect(&area);
    }
  });
  m_Accumulated.ClearAll();
}

void CDirtyRectFrame::CopyChangesTo(CFrameInterface& target, BlitType* blitType) {
  DirtyTileGrid& changes = m_Changes[m_CurrentBuffer];
  float factor = 1.0f;
  const ScreenBrightnessQuery brightness = CGraphicsContext::Current().m_Hooks.screenBrightness;
  // The factor is remembered per buffer, so one change of brightness forces a whole copy into each
  // buffer the next time it is current.
  if (brightness && brightness(&target, &factor) && factor != m_Brightness[m_CurrentBuffer]) {
    changes.MarkAll();
    m_Brightness[m_CurrentBuffer] = factor;
  }
  Color first(0, 0, 0, 0);
  // Has to be read before the copying below, which can overwrite this pixel.
  target.GetPixel(0, 0, &first);
  if (first.packed == 0) changes.MarkAll();

  // The union is built in the scratch grid so that the change grid keeps only this picture's
  // marks. If a sprite moves from tile 3 to tile 4, both are copied, but only tile 4 is
  // remembered; storing the union would keep old tiles dirty for good.
  m_Scratch.CopyFrom(changes);
  m_Scratch.MergeFrom(m_Previous[m_CurrentBuffer]);
  const int32_t width = target.GetWidth();
  const int32_t height = target.GetHeight();
  m_Scratch.ForEachPiece([&](const Rect& piece) {
    Rect from = piece;
    // Boxes may reach past the frame, because whole tiles are marked at its edges: a height of 600
    // takes 19 rows, which end at 608.
    from.right = std::min(from.right, width);
    from.bottom = std::min(from.bottom, height);
    if (from.top >= from.bottom || from.left >= from.right) return;
    Rect to = from;
    target.Blit(*this, &from, &to, blitType);
  });

  m_Previous[m_CurrentBuffer].CopyFrom(changes);
  changes.ClearAll();
  // Planted last, since a piece covering this corner would overwrite it.
  target.PlotPixel(0, 0, &kMarkerColor);
}
