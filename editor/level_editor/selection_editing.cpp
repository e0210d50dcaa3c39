// The level editor's selection and everything the mouse does on the
// playfield: picking, the rubber band, dragging with and without snapping,
// adding and restyling bricks, the wheel's styles, the double click.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/input/modifier_keys.h"
#include "app/input/mouse.h"
#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "bricks/scripts/script_position.h"
#include "editor/editor_context.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/level_editor.h"
#include "editor/property_window/property_window.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"
#include "game/game_catalogs.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "objects/classes/class_info.h"
#include "objects/properties/property.h"
#include "ui/frames/tool_window.h"

namespace {

using modifierkeys::AltHeld;
using modifierkeys::CtrlHeld;
using modifierkeys::ShiftHeld;

// Button masks of drags.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;
// The left button's index, as presses and double clicks name it.
constexpr int kLeftButtonIndex = 0;

CPlayfield* Playfield() { return CPlayfield::GetInstance(); }

CSpriteList* BrickSprites() {
  CPlayfield* playfield = Playfield();
  return playfield ? playfield->GetList(CPlayfield::kBrickList) : nullptr;
}

void PlayError() { GetSoundList().PlayByName("Player Error.wav"); }

// Shifts every script position a brick holds, so the points its scripts
// address keep their place when the brick moves.
class CScriptPositionShifter : public CObjectVisitor {
 public:
  CScriptPositionShifter(float dx, float dy) : m_Dx(dx), m_Dy(dy) {}
  void VisitObject(CObject* object) override {
    if (object && object->IsKindOf(CScriptPosition::SGetClassInfo()))
      static_cast<CScriptPosition*>(object)->Offset(m_Dx, m_Dy);
  }

 private:
  float m_Dx;
  float m_Dy;
};

int32_t RoundToInt(float value) { return static_cast<int32_t>(std::lround(value)); }

// A brick's grid points at its sprite's position, rounded to whole pixels:
// `count` points from `first` in the shared point list, and their bounds.
struct PlacedGrid {
  uint32_t first;
  uint32_t count;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Appends the placed grid of a polygon standing at `at`; an empty polygon
// adds nothing.
void PlaceGrid(const Polygon2D& grid, Vector2F at, std::vector<SPoint>& points, std::vector<PlacedGrid>& grids) {
  if (grid.GetCount() == 0) return;
  PlacedGrid placed{static_cast<uint32_t>(points.size()), grid.GetCount(), INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (uint32_t i = 0; i < grid.GetCount(); ++i) {
    const SPoint point{RoundToInt(at.x + grid.GetPoint(i).x), RoundToInt(at.y + grid.GetPoint(i).y)};
    points.push_back(point);
    placed.left = std::min(placed.left, point.x);
    placed.top = std::min(placed.top, point.y);
    placed.right = std::max(placed.right, point.x);
    placed.bottom = std::max(placed.bottom, point.y);
  }
  grids.push_back(placed);
}

}  // namespace

// ---- Selection ----

void CLevelEditor::SetSelection(CBrickBase* const* bricks, uint32_t count) {
  m_Selection.Clear();
  for (uint32_t i = 0; i < count; ++i) m_Selection.Append(bricks[i]);
  m_PrimaryBrick = m_Selection.Get(0);
  NotifySelectionChanged();
}

void CLevelEditor::SelectBrick(CBrickBase* brick, bool add) {
  if (!brick || !add) m_Selection.Clear();
  if (brick && !m_Selection.Contains(brick)) m_Selection.Append(brick);
  m_PrimaryBrick = brick;
  NotifySelectionChanged();
}

void CLevelEditor::NotifySelectionChanged() {
  if (m_Palette) m_Palette->SetQuantity(m_Selection.GetCount());
  if (m_Picker) {
    m_Picker->OnEvent(this, 1);
  } else if (CPropertyWindow::GetCurrent()) {
    ClosePropertyWindow();
    if (CBrickBase* single = GetSingleSelected()) OpenPropertyWindow(single, GetRound(), false);
  }
  if (m_ActiveTool) m_ActiveTool->OnSelectionChanged();
}

void CLevelEditor::AttachPicker(CJWindow* picker) {
  if (m_Palette) m_Palette->SetVisible(false, false);
  DeactivateTool();
  m_Picker = picker;
}

void CLevelEditor::DetachPicker() {
  if (m_Palette) m_Palette->SetVisible(true, false);
  m_Picker = nullptr;
}

CBrickBase* CLevelEditor::BrickAt(SPoint point) {
  CSpriteList* list = BrickSprites();
  if (!list) return nullptr;
  CSprite* nearest = nullptr;
  float best = kFarAway;
  for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->m_Next) {
    if (!sprite->HitTestPoint(point.x, point.y)) continue;
    const float dx = sprite->m_Position.x - static_cast<float>(point.x);
    const float dy = sprite->m_Position.y - static_cast<float>(point.y);
    const float distance = dx * dx + dy * dy;
    if (distance < best) {
      best = distance;
      nearest = sprite;
    }
  }
  return nearest ? GetBrickOfSprite(nearest) : nullptr;
}

// ---- Moving ----

void CLevelEditor::MoveSelection(int32_t dx, int32_t dy) {
  if (!m_Editable) {
    m_RefusedEdit = 1;
    return;
  }
  const bool keepScriptPoints = AltHeld();
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
    CBrickBase* brick = m_Selection.Get(i);
    if (!brick) continue;
    brick->m_Position.x += static_cast<float>(dx);
    brick->m_Position.y += static_cast<float>(dy);
    if (keepScriptPoints) {
      CScriptPositionShifter shifter(static_cast<float>(-dx), static_cast<float>(-dy));
      brick->VisitObjectsWith(shifter);
    }
  }
}

// The snap's working lists, kept by the editor so that a motion does not
// allocate them anew.
struct CLevelEditor::SnapScratch {
  std::vector<SPoint> points;
  std::vector<PlacedGrid> selected;
  std::vector<PlacedGrid> others;
  std::vector<uint32_t> nearby;
};

void CLevelEditor::SnapScratchDeleter::operator()(SnapScratch* scratch) const { delete scratch; }

void CLevelEditor::UseSnapIndex(bool on) {
  m_UseSnapIndex = on;
  if (!on) m_SnapIndex.Clear();
}

void CLevelEditor::SyncSnapIndex() {
  CSpriteList* list = BrickSprites();
  if (list && m_SnapIndex.IsBuilt()) m_SnapIndex.Sync(*list);
}

bool CLevelEditor::SnapMoveSelection(int32_t dx, int32_t dy, SPoint& remainder, int32_t distance) {
  if (distance < 0) distance = m_Palette ? m_Palette->GetSnapDistance() : CBrickToolPalette::kSnapDistance;
  const int64_t limit = static_cast<int64_t>(distance) * distance;

  // The selected bricks' grid points are placed and rounded once per
  // motion; the other bricks' are placed as they come up (see below).
  if (!m_SnapScratch) m_SnapScratch.reset(new SnapScratch());
  std::vector<SPoint>& points = m_SnapScratch->points;
  std::vector<PlacedGrid>& selectedGrids = m_SnapScratch->selected;
  std::vector<PlacedGrid>& otherGrids = m_SnapScratch->others;
  std::vector<uint32_t>& nearby = m_SnapScratch->nearby;
  points.clear();
  selectedGrids.clear();
  otherGrids.clear();
  CSpriteList* list = BrickSprites();
  if (list) {
    for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
      CBrickBase* selected = m_Selection.Get(i);
      if (!selected || !selected->GetSprite()) continue;
      if (const Polygon2D* grid = selected->GetGridPolygon())
        PlaceGrid(*grid, selected->GetSprite()->m_Position, points, selectedGrids);
    }
  }

  // Whether a pair of grid points of two placed grids is within reach: the
  // selected brick's points in polygon order, for each the other's in
  // polygon order; the first pair found snaps. A pair of bricks whose point
  // bounds lie farther apart than the distance holds no such pair and is
  // passed over whole.
  auto snapPair = [&](const PlacedGrid& mine, const PlacedGrid& theirs) {
    const int64_t left = static_cast<int64_t>(mine.left) + remainder.x;
    const int64_t right = static_cast<int64_t>(mine.right) + remainder.x;
    const int64_t top = static_cast<int64_t>(mine.top) + remainder.y;
    const int64_t bottom = static_cast<int64_t>(mine.bottom) + remainder.y;
    if (left - theirs.right > distance || theirs.left - right > distance || top - theirs.bottom > distance ||
        theirs.top - bottom > distance)
      return false;
    for (uint32_t p = mine.first; p < mine.first + mine.count; ++p) {
      const SPoint d = points[p];
      for (uint32_t q = theirs.first; q < theirs.first + theirs.count; ++q) {
        const SPoint g = points[q];
        const int64_t ex = static_cast<int64_t>(remainder.x) + d.x - g.x;
        const int64_t ey = static_cast<int64_t>(remainder.y) + d.y - g.y;
        if (ex * ex + ey * ey > limit) continue;
        MoveSelection(g.x - d.x, g.y - d.y);
        remainder.x += dx - (g.x - d.x);
        remainder.y += dy - (g.y - d.y);
        return true;
      }
    }
    return false;
  };

  // Selected bricks in selection order, for each the other bricks in list
  // order. The index gives, for one selected brick, the bricks whose grid
  // boxes come within reach, in list order: every brick the pair test could
  // accept is among them, so the first pair found is the plain scan's. The
  // plain scan places every other brick's grid; it also runs while a tool
  // is active (the polygon tool changes grid polygons between rebuilds).
  if (list && !selectedGrids.empty()) {
    if (m_UseSnapIndex && !m_ActiveTool) {
      if (!m_SnapIndex.IsInStepWith(*list)) m_SnapIndex.Sync(*list);
      for (const PlacedGrid& mine : selectedGrids) {
        m_SnapIndex.Query(int64_t{mine.left} + remainder.x - distance, int64_t{mine.top} + remainder.y - distance,
                          int64_t{mine.right} + remainder.x + distance, int64_t{mine.bottom} + remainder.y + distance,
                          nearby);
        for (uint32_t index : nearby) {
          const CSnapIndex::Entry& other = m_SnapIndex.Get(index);
          if (m_Selection.Contains(other.brick)) continue;
          otherGrids.clear();
          const size_t mark = points.size();
          PlaceGrid(*other.grid, other.position, points, otherGrids);
          if (!otherGrids.empty() && snapPair(mine, otherGrids.front())) return true;
          points.resize(mark);
        }
      }
    } else {
      for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->m_Next) {
        CBrickBase* other = GetBrickOfSprite(sprite);
        if (!other || m_Selection.Contains(other)) continue;
        if (const Polygon2D* grid = other->GetGridPolygon()) PlaceGrid(*grid, sprite->m_Position, points, otherGrids);
      }
      for (const PlacedGrid& mine : selectedGrids)
        for (const PlacedGrid& theirs : otherGrids)
          if (snapPair(mine, theirs)) return true;
    }
  }
  MoveSelection(remainder.x + dx, remainder.y + dy);
  remainder = SPoint{0, 0};
  return false;
}

// ---- Adding and deleting ----

CBrickBase* CLevelEditor::AddNewBrick() {
  int mouseX = 0;
  int mouseY = 0;
  GetMouse().GetPositionXY(mouseX, mouseY);
  return AddNewBrickAt(SPoint{mouseX, mouseY});
}

CBrickBase* CLevelEditor::AddNewBrickAt(SPoint centre) {
  CBrickLayout* round = GetRound();
  const int32_t style = m_Palette ? m_Palette->GetCurrentStyle() : -1;
  auto& styles = GetBrickStyleSheetList();
  CBrickStyleSheet* sheet = style > 0 && static_cast<uint32_t>(style) < styles.GetCount() ? styles.GetItem(style)
                                                                                           : nullptr;
  // A round that cannot be saved takes no new brick, like every other
  // change; without a style there is nothing to add.
  if (!m_Editable) m_RefusedEdit = 1;
  if (!round || !sheet || !m_Editable) {
    PlayError();
    return nullptr;
  }
  CObject* made = sheet->GetBrickClass() ? sheet->GetBrickClass()->Create() : nullptr;
  if (!made || !made->IsKindOf(CBrickBase::SGetClassInfo())) {
    delete made;
    PlayError();
    return nullptr;
  }
  auto* brick = static_cast<CBrickBase*>(made);
  brick->ResetToDefaults();
  brick->m_StyleSheetIndex = style;
  brick->m_Position = Vector2F{static_cast<float>(centre.x) - CBrickBase::kCenterOffset.x,
                               static_cast<float>(centre.y) - CBrickBase::kCenterOffset.y};
  round->AddBrick(brick);

  uint8_t& viewFlag = CEditorContext::Current().m_LevelEditor.viewFlag;
  const uint8_t saved = viewFlag;
  viewFlag = 1;
  m_Selection.Clear();
  m_PrimaryBrick = nullptr;
  NotifySelectionChanged();
  RebuildPlayfield();
  CEditorContext::Current().m_LevelEditor.viewFlag = saved;
  return brick;
}

void CLevelEditor::DeleteSelectedFromRound() {
  if (!m_Editable) return;
  CBrickLayout* round = GetRound();
  CPlayfield* playfield = Playfield();
  if (!round || !playfield) return;
  DetachBrickAIsFromSprites(*playfield);
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
    CBrickBase* brick = m_Selection.Get(i);
    for (uint32_t j = 0; j < round->GetBrickCount(); ++j) {
      if (round->GetBrick(j) != brick) continue;
      ForgetObject(brick);
      round->RemoveBrick(j);
      break;
    }
  }
  // The entries point at deleted bricks now.
  m_Selection.Clear();
  m_PrimaryBrick = nullptr;
}

// ---- Mouse ----

void CLevelEditor::LeftPress(SPoint point) {
  m_SnapRemainder = SPoint{0, 0};
  m_PressPoint = point;
  m_DragStarted = false;
  m_BandToggles = CtrlHeld();
  if (CBrickBase* brick = BrickAt(point)) {
    m_BandStart = SPoint{-1, -1};
    if (m_BandToggles) {
      // While the brick-name picker is attached, the property window it
      // writes into stays (hidden) until the picker closes.
      if (!m_Picker) ClosePropertyWindow();
      m_BandStart = m_BandCurrent = point;
      return;
    }
    if (!m_Selection.Contains(brick)) {
      m_Selection.Clear();
      m_Selection.Append(brick);
      m_PrimaryBrick = brick;
      NotifySelectionChanged();
    }
    return;
  }
  m_BandStart = m_BandCurrent = point;
  if (!m_BandToggles) {
    m_Selection.Clear();
    m_PrimaryBrick = nullptr;
    NotifySelectionChanged();
  }
}

void CLevelEditor::LeftMotion(SPoint point, SPoint delta) {
  if (HasRubberBand()) {
    m_BandCurrent = point;
    return;
  }
  SPoint move = delta;
  if (!m_DragStarted) {
    const int32_t ox = point.x - m_PressPoint.x;
    const int32_t oy = point.y - m_PressPoint.y;
    if (ox * ox + oy * oy < kDragThreshold * kDragThreshold) return;
    m_DragStarted = true;
    move = SPoint{ox, oy};
  }
  if (m_Palette && m_Palette->IsSnapOn() && !ShiftHeld())
    SnapMoveSelection(move.x, move.y, m_SnapRemainder, m_Palette->GetSnapDistance());
  else
    MoveSelection(move.x, move.y);
  RebuildPlayfield();
}

bool CLevelEditor::RightPaint(SPoint point, bool onlySnapped) {
  if (!m_Editable) {
    m_RefusedEdit = 1;
    return false;
  }
  const int32_t style = m_Palette ? m_Palette->GetCurrentStyle() : -1;
  if (CBrickBase* old = BrickAt(point)) {
    if (old->m_StyleSheetIndex == style) return true;
    CBrickBase* brick = AddNewBrickAt(point);
    if (!brick) return false;
    brick->CopyFrom(*old);
    brick->m_StyleSheetIndex = style;
    SelectBrick(old, false);
    DeleteSelectedFromRound();
    uint8_t& viewFlag = CEditorContext::Current().m_LevelEditor.viewFlag;
    const uint8_t saved = viewFlag;
    viewFlag = 1;
    m_Selection.Clear();
    RebuildPlayfield();
    CEditorContext::Current().m_LevelEditor.viewFlag = saved;
    SelectBrick(brick, false);
    return true;
  }

  CBrickBase* brick = AddNewBrickAt(point);
  if (!brick) return false;
  SelectBrick(brick, false);
  if (!m_Palette || !m_Palette->IsSnapOn() || ShiftHeld()) return true;
  SPoint remainder{0, 0};
  const bool snapped = SnapMoveSelection(0, 0, remainder, kAddSnapDistance);
  CBrickLayout* round = GetRound();
  // Dropped again: unsnapped where only snapped bricks are asked for, or
  // too near another.
  bool crowded = onlySnapped && !snapped;
  for (uint32_t i = 0; round && i < round->GetBrickCount() && !crowded; ++i) {
    CBrickBase* other = round->GetBrick(i);
    if (!other || other == brick) continue;
    const float dx = other->m_Position.x - brick->m_Position.x;
    const float dy = other->m_Position.y - brick->m_Position.y;
    crowded = std::sqrt(dx * dx + dy * dy) < kAddMinimumDistance;
  }
  if (crowded) {
    DeleteSelectedFromRound();
    NotifySelectionChanged();
  }
  RebuildPlayfield();
  return true;
}

void CLevelEditor::RightPaintAlong(SPoint from, SPoint to) {
  // Every whole pixel of the segment after its start, in order, as a hand
  // slow enough to be seen at each would give them; a motion that ends
  // where it began paints there again, as every motion does.
  const int32_t dx = to.x - from.x;
  const int32_t dy = to.y - from.y;
  const int32_t steps = std::max(std::abs(dx), std::abs(dy));
  for (int32_t i = steps == 0 ? 0 : 1; i <= steps; ++i) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
    const SPoint at{from.x + static_cast<int32_t>(std::lround(dx * t)),
                    from.y + static_cast<int32_t>(std::lround(dy * t))};
    // A refusal or a brick that cannot be made stops the walk: it would
    // only say so again at every pixel.
    if (!RightPaint(at, true)) return;
  }
}

void CLevelEditor::EndRubberBand() {
  if (!m_BandToggles && !CtrlHeld()) {
    m_Selection.Clear();
    m_PrimaryBrick = nullptr;
  }
  const Rect band = GetRubberBandRect();
  if (CSpriteList* list = BrickSprites()) {
    for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->m_Next) {
      CBrickBase* brick = GetBrickOfSprite(sprite);
      if (!brick || !sprite->OverlapsRect(band)) continue;
      const int32_t at = m_Selection.IndexOf(brick);
      if (at >= 0) {
        m_Selection.RemoveAt(static_cast<uint32_t>(at));
        m_PrimaryBrick = m_Selection.Get(0);
      } else {
        m_Selection.Append(brick);
        m_PrimaryBrick = brick;
      }
    }
  }
  m_BandStart = m_BandCurrent = SPoint{-1, -1};
  NotifySelectionChanged();
}

Rect CLevelEditor::GetRubberBandRect() const {
  auto limit = [](int32_t v) { return v > 9999 ? 9999 : v < -9999 ? -9999 : v; };
  const int32_t sx = limit(m_BandStart.x);
  const int32_t sy = limit(m_BandStart.y);
  Rect rect{sx < m_BandCurrent.x ? sx : m_BandCurrent.x, sy < m_BandCurrent.y ? sy : m_BandCurrent.y,
            sx < m_BandCurrent.x ? m_BandCurrent.x : sx, sy < m_BandCurrent.y ? m_BandCurrent.y : sy};
  if (rect.right - rect.left < 2) rect.right = rect.left + (rect.right - rect.left) + 1;
  if (rect.bottom - rect.top < 2) rect.bottom = rect.top + (rect.bottom - rect.top) + 1;
  return rect;
}

bool CLevelEditor::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if (m_ActiveTool) return m_ActiveTool->OnDrag(point, delta, buttonMask, cursor);
  if (!m_DragInProgress && HasModalChild()) return false;
  const bool press = delta.x == 0 && delta.y == 0 && !m_DragInProgress;
  if (buttonMask & kLeftButton) {
    if (press) {
      m_DragInProgress = true;
      LeftPress(point);
    } else {
      LeftMotion(point, delta);
    }
    return true;
  }
  if (buttonMask == kRightButton) {
    // The pointer is seen once a frame: a motion paints the whole way from
    // where the last one ended, so a fast hand or a slow frame leaves no
    // gap in a row.
    if (press || !m_RightPainting)
      RightPaint(point);
    else
      RightPaintAlong(m_RightLast, point);
    m_DragInProgress = true;
    m_RightPainting = true;
    m_RightLast = point;
    return true;
  }
  if (buttonMask & kMiddleButton) {
    CBrickBase* brick = BrickAt(point);
    if (!brick) return false;
    m_DragInProgress = true;
    if (m_Palette) m_Palette->SelectStyleOf(brick);
    return true;
  }
  return false;
}

void CLevelEditor::OnDragEnd(SPoint point, int buttonMask) {
  m_DragInProgress = false;
  m_RightPainting = false;
  if (m_ActiveTool) {
    m_ActiveTool->OnDragEnd(point, buttonMask);
    return;
  }
  if (HasRubberBand()) EndRubberBand();
}

int32_t CLevelEditor::NextStyle(const CBrickBase* brick, int32_t direction) const {
  auto& styles = GetBrickStyleSheetList();
  const int32_t count = static_cast<int32_t>(styles.GetCount());
  const int32_t start = brick->m_StyleSheetIndex;
  CBrickLayout* round = GetRound();
  const int32_t background = round ? round->m_BackgroundType : 0;
  const int32_t common = GetBackgroundList().FindIndex(CString("Common"));
  if (count < 2) return start;
  int32_t n = start;
  for (int32_t guard = 0; guard <= count; ++guard) {
    n += direction;
    if (n <= 0) n = count - 1;
    if (n >= count) n = 1;
    if (n == start) return start;
    CBrickStyleSheet* sheet = styles.GetItem(n);
    if (!sheet || sheet->GetBrickClass() != brick->GetClassInfo()) continue;
    if (sheet->m_BackgroundThemeIndex == background || sheet->m_BackgroundThemeIndex == common) return n;
  }
  return start;
}

bool CLevelEditor::OnMouseWheel(int notches, SPoint point) {
  if (CJWindow::OnMouseWheel(notches, point)) return true;
  if (m_Picker || !m_Editable || m_Selection.IsEmpty() || HasModalChild()) return false;
  const CClassInfo* kind = m_Selection.Get(0) ? m_Selection.Get(0)->GetClassInfo() : nullptr;
  for (uint32_t i = 1; i < m_Selection.GetCount(); ++i)
    if (!m_Selection.Get(i) || m_Selection.Get(i)->GetClassInfo() != kind) return false;
  const int32_t direction = notches > 0 ? 1 : -1;
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
    CBrickBase* brick = m_Selection.Get(i);
    brick->m_StyleSheetIndex = NextStyle(brick, direction);
  }
  RebuildPlayfield();
  return true;
}

bool CLevelEditor::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  if (CJWindow::OnDoubleClick(button, point, alsoPress)) return true;
  if (HasModalChild()) return false;
  if (m_ActiveTool && m_ActiveTool->OnDoubleClick(button, point, alsoPress)) return true;
  CBrickBase* first = m_Selection.Get(0);
  m_Selection.Clear();
  if (first) m_Selection.Append(first);
  NotifySelectionChanged();
  if (button != kLeftButtonIndex || !m_PrimaryBrick) return false;
  if (m_Picker) {
    m_Picker->OnEvent(this, 0);
  } else {
    OpenPropertyWindow(m_PrimaryBrick, GetRoundOwner(), false);
  }
  return true;
}
