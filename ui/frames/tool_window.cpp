/*
 * Reserves a strip for a tool palette's grip through the inset overrides and paints the grip over
 * the frame, with margin, spacing and strip depth all derived from the font height; the editor
 * tool only keeps its editor's pointer.
 */
#include "ui/frames/tool_window.h"

#include <cstdint>

#include "graphics/frame/rect.h"

namespace {

// Sides bits of DrawBevelBorder: left, top, right and bottom.
constexpr int kAllSides = 15;

}  // namespace

// ---- Tool palette ----

CJToolPaletteWindow::CJToolPaletteWindow(CJWindow* parent, int gripSide)
    : CJFrameWindow(parent, ""), m_GripSide(gripSide) {
  const int32_t unit = GetFontHeight() / 5;
  SetMargin(unit * 2);
  SetSpacing(unit);
}

// The division comes first, so the fraction is lost before scaling: font height 14 gives 8 * 2 =
// 16, not 22.
int32_t CJToolPaletteWindow::GripDepth() const { return 8 * (GetFontHeight() / 5); }

int32_t CJToolPaletteWindow::GetTopInset() { return m_GripSide == kGripTop ? GripDepth() : 0; }

int32_t CJToolPaletteWindow::GetLeftInset() { return m_GripSide == kGripLeft ? GripDepth() : 0; }

void CJToolPaletteWindow::DrawFrame(CFrameInterface* frame) {
  CJFrameWindow::DrawFrame(frame);
  Rect first;
  Rect second;
  // One pixel stays free at each end of the bevels: a client width of 100 gives x 1 to 99.
  if (m_GripSide == kGripTop) {
    const int32_t right = GetClientWidth() - 1;
    first = Rect{1, 3, right, 9};
    second = Rect{1, 10, right, 16};
  } else if (m_GripSide == kGripLeft) {
    const int32_t bottom = GetClientHeight() - 1;
    first = Rect{3, 1, 9, bottom};
    second = Rect{10, 1, 16, bottom};
  } else {
    return;
  }
  DrawBevelBorder(GetFont(), frame, first, true, kAllSides, false);
  DrawBevelBorder(GetFont(), frame, second, true, kAllSides, false);
}

// ---- Level editor tool ----

CLevelEditorTool::CLevelEditorTool(CJWindow* levelEditor)
    : CJWindow(levelEditor, "A Level Editor Tool"), m_LevelEditor(levelEditor) {
  MoveTo(0, 0);
}
