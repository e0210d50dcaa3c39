/*
 * Turns the convenience forms of blits, outlines, fills, lines and remaps into calls on the
 * frame's virtual operations. Nothing here touches pixels or holds state, so clipping and format
 * handling stay with whichever frame or proxy overrides those operations. The outline helpers
 * funnel into DrawBevelOutline, which ends in DrawLine calls.
 */
#include "graphics/frame/frame_interface.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameInterface, CObject, 2.0f)
void CFrameInterface::DeclareProperties(CClassInfo&) {}

bool CFrameInterface::BlitAt(CFrameInterface& source, int32_t x, int32_t y, BlitType* blitType) {
  Rect sourceRect;
  source.GetBounds(&sourceRect);
  // Two separate rectangles are needed because Blit changes both in place. Source bounds (-5, -5,
  // 5, 5) placed at (100, 50) give the target (95, 45, 105, 55).
  Rect targetRect = sourceRect;
  targetRect.Offset(x, y);
  return Blit(source, &sourceRect, &targetRect, blitType);
}

void CFrameInterface::DrawRectOutline(const Rect* rect, const Color* color) {
  DrawBevelOutline(rect, color, color);
}

void CFrameInterface::DrawRectOutlineCoords(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            const Color* color) {
  const Rect rect{left, top, right, bottom};
  DrawRectOutline(&rect, color);
}

void CFrameInterface::DrawBevelOutline(const Rect* rect, const Color* first, const Color* second) {
  // Right and bottom are exclusive while DrawLine draws both end points, hence the - 1. Later
  // lines overwrite shared corners: bottom-left ends in the first colour, top-right in the second.
  const Rect r = *rect;
  DrawLine(r.left, r.top, r.right - 1, r.top, first);
  DrawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, second);
  DrawLine(r.left, r.top, r.left, r.bottom - 1, first);
  DrawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1, second);
}

void CFrameInterface::FillRectCoords(int32_t left, int32_t top, int32_t right, int32_t bottom, const Color* color) {
  Rect rect{left, top, right, bottom};
  FillRect(&rect, color);
}

void CFrameInterface::DrawLineBetween(const SFloatPoint& from, const SFloatPoint& to, const Color* color) {
  DrawLineF(from.x, from.y, to.x, to.y, color);
}

void CFrameInterface::DrawLineFCoords(float x1, float y1, float x2, float y2, const Color* color) {
  DrawLineF(x1, y1, x2, y2, color);
}

void CFrameInterface::RemapRectCoords(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      const uint8_t* table) {
  if (right < left || bottom < top) return;
  Rect rect{left, top, right, bottom};
  RemapRect(&rect, table);
}
