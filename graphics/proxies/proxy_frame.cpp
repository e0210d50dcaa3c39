/*
 * Passes the calls of the frame interface on to another frame, m_Target, with variants that change
 * the arguments on the way. One variant cuts drawing to a rectangle in the target's coordinates,
 * one subtracts an offset from incoming coordinates and adds it to the bounds it reports, and one
 * scales opacity. The last variant shifts first and clips second, then calls the target directly;
 * its two inner proxies hold the offset and the clip. Proxies are frames themselves and can be
 * stacked. Forwarding does not test for null, so a target must be set before drawing or querying.
 */
#include "graphics/proxies/proxy_frame.h"

#include <algorithm>
#include <cmath>

#include "graphics/blit_types/blit_type.h"
#include "graphics/frame/lines/line_clipping.h"

IMPLEMENT_CLASS_INFO(CProxyFrame, CFrameInterface, 1.0f)
void CProxyFrame::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(CClippedProxyFrame, CProxyFrame, 0.0f)
void CClippedProxyFrame::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(COffsetProxyFrame, CProxyFrame, 0.0f)
void COffsetProxyFrame::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(COpacityProxyFrame, CProxyFrame, 1.0f)
void COpacityProxyFrame::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(COffsetClippedProxyFrame, CProxyFrame, 1.0f)
void COffsetClippedProxyFrame::DeclareProperties(CClassInfo&) {}

namespace {

// The float line clipper needs a float window. Edges convert exactly up to 16,777,216 in size;
// beyond that they may be rounded.
FloatRect ToFloat(const Rect& rect) {
  return FloatRect{static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                   static_cast<float>(rect.bottom)};
}

// Right and bottom are exclusive: a rectangle from 0 to 10 holds 9 but not 10, and one without
// width or height holds no point.
bool Contains(const Rect& rect, int32_t x, int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

// ---- CProxyFrame ----

int32_t CProxyFrame::GetInstanceSize() const {
  // Without a target the class record's size is the answer. Otherwise each proxy in a stack adds
  // 4: two proxies over a frame that answers 100 give 108.
  if (!m_Target) return GetClassInfo()->GetInstanceSize();
  return m_Target->GetInstanceSize() + 4;
}

// The rectangles are passed on by pointer, so any change the target makes to them is seen by the
// caller.
bool CProxyFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  return m_Target->Blit(source, sourceRect, targetRect, blitType);
}
void CProxyFrame::ClearRect(Rect* rect) { m_Target->ClearRect(rect); }
void CProxyFrame::Clear() { m_Target->Clear(); }
void CProxyFrame::Fill(const Color* color) { m_Target->Fill(color); }
void CProxyFrame::FillBytes(uint8_t value) { m_Target->FillBytes(value); }
void CProxyFrame::FillRect(Rect* rect, const Color* color) { m_Target->FillRect(rect, color); }
int32_t CProxyFrame::GetBitDepth() const { return m_Target->GetBitDepth(); }
int32_t CProxyFrame::GetBytesPerPixel() const { return m_Target->GetBytesPerPixel(); }
// This is the target's own pointer; pixels written through it do not pass through the drawing
// methods of a proxy.
uint8_t* CProxyFrame::GetPixels() const { return m_Target->GetPixels(); }
uint8_t* CProxyFrame::GetPixelsForRect(Rect* rect) { return m_Target->GetPixelsForRect(rect); }
uint8_t* CProxyFrame::GetStream1() const { return m_Target->GetStream1(); }
uint8_t* CProxyFrame::GetStream2() const { return m_Target->GetStream2(); }
uint8_t* CProxyFrame::GetStream3() const { return m_Target->GetStream3(); }
uint8_t* CProxyFrame::GetStream4() const { return m_Target->GetStream4(); }
void CProxyFrame::GetBounds(Rect* bounds) const { m_Target->GetBounds(bounds); }
CFrameInterface* CProxyFrame::GetUnderlyingFrame() { return m_Target->GetUnderlyingFrame(); }
uint32_t CProxyFrame::GetFormatFlags() const { return m_Target->GetFormatFlags(); }
int32_t CProxyFrame::GetHeight() const { return m_Target->GetHeight(); }
int32_t CProxyFrame::GetPitch() const { return m_Target->GetPitch(); }
int32_t CProxyFrame::GetWidthShift() const { return m_Target->GetWidthShift(); }
int32_t CProxyFrame::GetHeightShift() const { return m_Target->GetHeightShift(); }
int32_t CProxyFrame::GetXOffset() const { return m_Target->GetXOffset(); }
int32_t CProxyFrame::GetYOffset() const { return m_Target->GetYOffset(); }
int32_t CProxyFrame::GetWidth() const { return m_Target->GetWidth(); }
int32_t* CProxyFrame::GetRowOffsets() const { return m_Target->GetRowOffsets(); }
int32_t* CProxyFrame::GetStream1RowOffsets() const { return m_Target->GetStream1RowOffsets(); }
int32_t* CProxyFrame::GetStream2RowOffsets() const { return m_Target->GetStream2RowOffsets(); }
int32_t* CProxyFrame::GetStream3RowOffsets() const { return m_Target->GetStream3RowOffsets(); }
int32_t* CProxyFrame::GetStream4RowOffsets() const { return m_Target->GetStream4RowOffsets(); }
void CProxyFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  m_Target->DrawLine(x1, y1, x2, y2, color);
}
void CProxyFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  m_Target->DrawLineF(x1, y1, x2, y2, color);
}
bool CProxyFrame::GetPixel(int32_t x, int32_t y, Color* color) const { return m_Target->GetPixel(x, y, color); }
uint32_t CProxyFrame::GetPixelValue(int32_t x, int32_t y) const { return m_Target->GetPixelValue(x, y); }
void CProxyFrame::PlotPixel(int32_t x, int32_t y, const Color* color) { m_Target->PlotPixel(x, y, color); }
bool CProxyFrame::IsPixelSet(int32_t x, int32_t y) const { return m_Target->IsPixelSet(x, y); }
void CProxyFrame::RemapRect(Rect* rect, const uint8_t* table) { m_Target->RemapRect(rect, table); }

// ---- CClippedProxyFrame ----

CClippedProxyFrame::CClippedProxyFrame(CFrameInterface* target) : CProxyFrame(target) {
  if (target) target->GetBounds(&m_Clip);
}

// Replaces the clip by the new target's whole bounds, so a narrower clip has to be set after this
// call. The bounds are taken once, at this moment. A null target leaves the old clip in place.
void CClippedProxyFrame::SetTarget(CFrameInterface* target) {
  m_Target = target;
  if (target) target->GetBounds(&m_Clip);
}

bool CClippedProxyFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  // Both rectangles go through the clipper together, so that the source part left still belongs to
  // the target part left. They are the caller's own, not copies.
  if (!ClipRectPair(&m_Clip, sourceRect, targetRect)) return false;
  return m_Target->Blit(source, sourceRect, targetRect, blitType);
}

void CClippedProxyFrame::ClearRect(Rect* rect) {
  // The caller's rectangle itself is cut here, whereas FillRect and RemapRect cut a copy.
  if (IntersectRect(&m_Clip, rect)) m_Target->ClearRect(rect);
}

void CClippedProxyFrame::FillRect(Rect* rect, const Color* color) {
  // With a clip of 0 to 100 on both axes, a rectangle from 90 to 120 is filled from 90 to 100, and
  // the caller's rectangle still says 120.
  Rect cut = *rect;
  if (IntersectRect(&m_Clip, &cut)) m_Target->FillRect(&cut, color);
}

void CClippedProxyFrame::RemapRect(Rect* rect, const uint8_t* table) {
  Rect cut = *rect;
  if (IntersectRect(&m_Clip, &cut)) m_Target->RemapRect(&cut, table);
}

void CClippedProxyFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  // The end points are by-value parameters, so the clipper can move them without the caller
  // noticing.
  if (ClipLine(&m_Clip, &x1, &y1, &x2, &y2)) m_Target->DrawLine(x1, y1, x2, y2, color);
}

void CClippedProxyFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  const FloatRect window = ToFloat(m_Clip);
  if (ClipLineFloat(&window, &x1, &y1, &x2, &y2)) m_Target->DrawLineF(x1, y1, x2, y2, color);
}

void CClippedProxyFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  if (IsInside(x, y)) m_Target->PlotPixel(x, y, color);
}

bool CClippedProxyFrame::GetPixel(int32_t x, int32_t y, Color* color) const {
  if (IsInside(x, y)) return m_Target->GetPixel(x, y, color);
  // The colour is set even on failure, so a caller that ignores the result reads transparent black
  // and not an old value.
  color->SetRGBA(0, 0, 0, 0);
  return false;
}

uint32_t CClippedProxyFrame::GetPixelValue(int32_t x, int32_t y) const {
  // The 0 for a point outside looks the same as a pixel whose value is 0; GetPixel's result can
  // tell them apart when the target reports success.
  return IsInside(x, y) ? m_Target->GetPixelValue(x, y) : 0;
}

bool CClippedProxyFrame::IsPixelSet(int32_t x, int32_t y) const { return IsInside(x, y) && m_Target->IsPixelSet(x, y); }

// Reports the part of the clip that lies within the target's present bounds, which are asked for
// anew on each call.
void CClippedProxyFrame::GetBounds(Rect* bounds) const {
  Rect targetBounds;
  m_Target->GetBounds(&targetBounds);
  *bounds = m_Clip;
  // With no overlap, right and bottom are set to left and top, so the width and height are 0
  // whatever the intersection left behind. A clip from 200 to 300 on a target from 0 to 100 ends
  // this way.
  if (!IntersectRect(&targetBounds, bounds) || bounds->IsEmpty()) {
    bounds->right = bounds->left;
    bounds->bottom = bounds->top;
  }
}

// ---- COffsetProxyFrame ----

bool COffsetProxyFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  // Moves the caller's target rectangle itself, so it comes back in the target's coordinates; the
  // methods below shift a copy. The source rectangle refers to another frame and needs no shift.
  targetRect->Offset(-m_XOffset, -m_YOffset);
  return m_Target->Blit(source, sourceRect, targetRect, blitType);
}

void COffsetProxyFrame::ClearRect(Rect* rect) {
  Rect shifted = *rect;
  // With an x offset of 100, a rectangle from 110 to 120 reaches the target as 10 to 20.
  shifted.Offset(-m_XOffset, -m_YOffset);
  m_Target->ClearRect(&shifted);
}

void COffsetProxyFrame::FillRect(Rect* rect, const Color* color) {
  Rect shifted = *rect;
  shifted.Offset(-m_XOffset, -m_YOffset);
  m_Target->FillRect(&shifted, color);
}

void COffsetProxyFrame::RemapRect(Rect* rect, const uint8_t* table) {
  Rect shifted = *rect;
  shifted.Offset(-m_XOffset, -m_YOffset);
  m_Target->RemapRect(&shifted, table);
}

void COffsetProxyFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  m_Target->DrawLine(x1 - m_XOffset, y1 - m_YOffset, x2 - m_XOffset, y2 - m_YOffset, color);
}

void COffsetProxyFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  const auto dx = static_cast<float>(m_XOffset);
  const auto dy = static_cast<float>(m_YOffset);
  m_Target->DrawLineF(x1 - dx, y1 - dy, x2 - dx, y2 - dy, color);
}

void COffsetProxyFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  m_Target->PlotPixel(x - m_XOffset, y - m_YOffset, color);
}

bool COffsetProxyFrame::GetPixel(int32_t x, int32_t y, Color* color) const {
  return m_Target->GetPixel(x - m_XOffset, y - m_YOffset, color);
}

uint32_t COffsetProxyFrame::GetPixelValue(int32_t x, int32_t y) const {
  return m_Target->GetPixelValue(x - m_XOffset, y - m_YOffset);
}

bool COffsetProxyFrame::IsPixelSet(int32_t x, int32_t y) const {
  return m_Target->IsPixelSet(x - m_XOffset, y - m_YOffset);
}

void COffsetProxyFrame::GetBounds(Rect* bounds) const {
  m_Target->GetBounds(bounds);
  // The opposite direction to drawing: target bounds from 0 to 50 with an offset of 100 read as
  // 100 to 150, and a pixel plotted at 100 then lands on the target's 0.
  bounds->Offset(m_XOffset, m_YOffset);
}

// ---- COpacityProxyFrame ----

Color COpacityProxyFrame::Scaled(const Color* color) const {
  // Rounds to a whole number, with halves going to the even neighbour in the default rounding
  // mode: 255 at 0.5 is 127.5 and gives 128, while 1 at 0.5 gives 0.
  const float alpha = std::nearbyint(static_cast<float>(color->alpha) * m_Opacity);
  // Converting a float outside 0 to 255 to a byte is undefined, hence the clamp: alpha 200 at
  // opacity 2 is 400 and is held at 255. NaN passes through a clamp unchanged, so it is caught
  // first and counts as 0.
  const auto held = static_cast<uint8_t>(std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 255.0f));
  return Color(color->red, color->green, color->blue, held);
}

bool COpacityProxyFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  // Without a blit type there is no opacity to scale, and the call goes on as it is.
  if (!blitType) return m_Target->Blit(source, sourceRect, targetRect, blitType);
  const float saved = blitType->GetOpacity();
  // The blit type belongs to the caller and may serve other blits, so it is changed only for this
  // call. A type at 0.5 under a proxy at 0.5 is set to 0.25. The saved value is put back rather
  // than divided out, which would fail for an opacity of 0.
  blitType->SetOpacity(saved * m_Opacity);
  const bool drawn = m_Target->Blit(source, sourceRect, targetRect, blitType);
  blitType->SetOpacity(saved);
  return drawn;
}

void COpacityProxyFrame::Fill(const Color* color) {
  // The caller's colour is const, so the scaled alpha goes into a local copy that lives until the
  // target returns.
  const Color scaled = Scaled(color);
  m_Target->Fill(&scaled);
}

void COpacityProxyFrame::FillRect(Rect* rect, const Color* color) {
  const Color scaled = Scaled(color);
  m_Target->FillRect(rect, &scaled);
}

void COpacityProxyFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  const Color scaled = Scaled(color);
  m_Target->DrawLine(x1, y1, x2, y2, &scaled);
}

void COpacityProxyFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  const Color scaled = Scaled(color);
  m_Target->DrawLineF(x1, y1, x2, y2, &scaled);
}

void COpacityProxyFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  const Color scaled = Scaled(color);
  m_Target->PlotPixel(x, y, &scaled);
}

// ---- COffsetClippedProxyFrame ----

COffsetClippedProxyFrame::COffsetClippedProxyFrame(CFrameInterface* target) { SetTarget(target); }

// Builds the chain m_Offset, m_Clipped, target, which the bounds and clip queries use, while
// m_Target points straight at the target for drawing and the inherited calls. m_Offset points at a
// member of this object, so the chain holds only while the object stays at its address.
void COffsetClippedProxyFrame::SetTarget(CFrameInterface* target) {
  m_Offset.SetTarget(&m_Clipped);
  m_Clipped.SetTarget(target);
  m_Target = target;
}

// Takes the rectangle in the caller's shifted coordinates and stores it in the target's, using the
// offset in force now: with an offset of 100, 110 to 150 is stored as 10 to 50. Set the offset
// before the clip.
void COffsetClippedProxyFrame::SetClipRect(const Rect* rect) {
  Rect clip = *rect;
  clip.Offset(-m_Offset.GetXOffset(), -m_Offset.GetYOffset());
  m_Clipped.SetClipRect(&clip);
}

void COffsetClippedProxyFrame::GetClipRect(Rect* rect) const {
  m_Clipped.GetClipRect(rect);
  // Adds what SetClipRect subtracted, so under an unchanged offset the caller gets its own
  // coordinates back.
  rect->Offset(m_Offset.GetXOffset(), m_Offset.GetYOffset());
}

// Rewrites the point into the target's coordinates even when it answers false, so callers pass the
// addresses of their own by-value parameters. With an offset of 100 and clipped bounds from 0 to
// 50, 149 becomes 49 and is inside; 150 becomes 50 and is not.
bool COffsetClippedProxyFrame::MapPoint(int32_t* x, int32_t* y) const {
  *x -= m_Offset.GetXOffset();
  *y -= m_Offset.GetYOffset();
  Rect clipped;
  GetClippedBounds(&clipped);
  return Contains(clipped, *x, *y);
}

bool COffsetClippedProxyFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  // The shift must come before the clipping, because the clipped bounds are in the target's
  // coordinates. The caller's target rectangle stays shifted even when nothing is left to draw.
  targetRect->Offset(-m_Offset.GetXOffset(), -m_Offset.GetYOffset());
  Rect clipped;
  GetClippedBounds(&clipped);
  if (!ClipRectPair(&clipped, sourceRect, targetRect)) return false;
  return m_Target->Blit(source, sourceRect, targetRect, blitType);
}

void COffsetClippedProxyFrame::ClearRect(Rect* rect) {
  // Works on the caller's rectangle, which is left shifted and possibly cut; FillRect and
  // RemapRect use a copy.
  rect->Offset(-m_Offset.GetXOffset(), -m_Offset.GetYOffset());
  Rect clipped;
  GetClippedBounds(&clipped);
  if (IntersectRect(&clipped, rect)) m_Target->ClearRect(rect);
}

void COffsetClippedProxyFrame::FillRect(Rect* rect, const Color* color) {
  Rect cut = *rect;
  // With an offset of 100 and clipped bounds from 0 to 50, a rectangle from 140 to 170 becomes 40
  // to 70 and is filled from 40 to 50.
  cut.Offset(-m_Offset.GetXOffset(), -m_Offset.GetYOffset());
  Rect clipped;
  GetClippedBounds(&clipped);
  if (IntersectRect(&clipped, &cut)) m_Target->FillRect(&cut, color);
}

void COffsetClippedProxyFrame::RemapRect(Rect* rect, const uint8_t* table) {
  Rect cut = *rect;
  cut.Offset(-m_Offset.GetXOffset(), -m_Offset.GetYOffset());
  Rect clipped;
  GetClippedBounds(&clipped);
  if (IntersectRect(&clipped, &cut)) m_Target->RemapRect(&cut, table);
}

void COffsetClippedProxyFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  const int32_t dx = m_Offset.GetXOffset();
  const int32_t dy = m_Offset.GetYOffset();
  x1 -= dx;
  x2 -= dx;
  y1 -= dy;
  y2 -= dy;
  Rect clipped;
  GetClippedBounds(&clipped);
  // The clipper sees the line after both ends were shifted, and the target gets the ends it moved.
  if (ClipLine(&clipped, &x1, &y1, &x2, &y2)) m_Target->DrawLine(x1, y1, x2, y2, color);
}

void COffsetClippedProxyFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  const auto dx = static_cast<float>(m_Offset.GetXOffset());
  const auto dy = static_cast<float>(m_Offset.GetYOffset());
  x1 -= dx;
  x2 -= dx;
  y1 -= dy;
  y2 -= dy;
  Rect clipped;
  GetClippedBounds(&clipped);
  const FloatRect window = ToFloat(clipped);
  if (ClipLineFloat(&window, &x1, &y1, &x2, &y2)) m_Target->DrawLineF(x1, y1, x2, y2, color);
}

void COffsetClippedProxyFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  if (MapPoint(&x, &y)) m_Target->PlotPixel(x, y, color);
}

bool COffsetClippedProxyFrame::GetPixel(int32_t x, int32_t y, Color* color) const {
  if (MapPoint(&x, &y)) return m_Target->GetPixel(x, y, color);
  color->SetRGBA(0, 0, 0, 0);
  return false;
}

uint32_t COffsetClippedProxyFrame::GetPixelValue(int32_t x, int32_t y) const {
  // The condition is evaluated in full before either branch, so the target is asked with the
  // mapped x and y. The && in IsPixelSet gives the same order.
  return MapPoint(&x, &y) ? m_Target->GetPixelValue(x, y) : 0;
}

bool COffsetClippedProxyFrame::IsPixelSet(int32_t x, int32_t y) const {
  return MapPoint(&x, &y) && m_Target->IsPixelSet(x, y);
}

// Goes through the chain: the clip is cut to the target's bounds and then the offset is added, so
// 10 to 50 with an offset of 100 reads as 110 to 150.
void COffsetClippedProxyFrame::GetBounds(Rect* bounds) const { m_Offset.GetBounds(bounds); }

// Offsets add up: a target that reports 30 under an own offset of 100 gives 130.
int32_t COffsetClippedProxyFrame::GetXOffset() const { return m_Target->GetXOffset() + m_Offset.GetXOffset(); }
int32_t COffsetClippedProxyFrame::GetYOffset() const { return m_Target->GetYOffset() + m_Offset.GetYOffset(); }
