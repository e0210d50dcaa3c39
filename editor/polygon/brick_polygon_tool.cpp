/*
 * Connects the general polygon editor to the collision polygon of the single brick selected in the
 * level editor. A session lasts as long as the focus: GainFocus notes the brick, its style sheet
 * and its polygon and makes m_Source the target, and LoseFocus saves and forgets them. In between,
 * access to the brick goes through LiveTarget, since the brick may leave the round at any time.
 */
#include "editor/polygon/brick_polygon_tool.h"

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/level_editor/level_editor.h"
#include "game/sprites/sprite.h"
#include "objects/object_files/save_hooks.h"

namespace {

// Points are compared exactly and in order, so the same outline begun at another point counts as
// different.
bool SamePoints(const Polygon2D& a, const Polygon2D& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (uint32_t i = 0; i < a.GetCount(); ++i)
    if (!(a.GetPoint(i) == b.GetPoint(i))) return false;
  return true;
}

}  // namespace

CBrickPolygonTool::CBrickPolygonTool(CLevelEditor* editor)
    : CPolygonEditor(editor), m_Editor(editor), m_Source(*this) {}

CBrickPolygonTool::~CBrickPolygonTool() = default;

// ---- The source ----

CBrickBase* CBrickPolygonTool::LiveTarget() const {
  if (!m_TargetBrick || !m_Editor) return nullptr;
  // Bricks deleted from the round while the tool held one must not be
  // reached through the stale pointer.
  CBrickLayout* round = m_Editor->GetRound();
  if (!round) return nullptr;
  // Only pointer values are compared, so m_TargetBrick is not dereferenced before it is found in
  // the round.
  for (uint32_t i = 0; i < round->GetBrickCount(); ++i)
    if (round->GetBrick(i) == m_TargetBrick) return m_TargetBrick;
  return nullptr;
}

Polygon2D* CBrickPolygonTool::CBrickSource::GetPolygon() {
  CBrickBase* brick = m_Tool.LiveTarget();
  return brick ? brick->GetCollisionPolygon(brick->GetSprite()) : nullptr;
}

void CBrickPolygonTool::CBrickSource::SetPolygon(const Polygon2D& polygon) {
  if (CBrickBase* brick = m_Tool.LiveTarget()) brick->SetCollisionPolygon(polygon);
}

Vector2F CBrickPolygonTool::ToPolygonPoint(SPoint point) {
  const Vector2F window{static_cast<float>(point.x), static_cast<float>(point.y)};
  CBrickBase* brick = LiveTarget();
  if (!brick) return window;
  // Polygon points are relative to the sprite's position, or to the brick's centre without a
  // sprite: with the origin at (100, 80), the window point (120, 90) becomes (20, 10).
  const Vector2F origin = brick->GetSprite() ? brick->GetSprite()->m_Position : brick->GetCenter();
  return window - origin;
}

// ---- Enabling and focus ----

bool CBrickPolygonTool::CanEditSelection() const {
  return m_Editor && CLevelEditor::CanEditPolygonOf(m_Editor->GetSingleSelected());
}

void CBrickPolygonTool::UpdateState() {
  SetEnabled(CanEditSelection());
  CPolygonEditor::UpdateState();
}

void CBrickPolygonTool::SetFocus(bool focused) {
  // Read before the base class changes it, so that only a real change starts or ends a session; a
  // repeated call with true must not replace the noted brick and sheet.
  const bool was = HasFocus();
  CPolygonEditor::SetFocus(focused);
  if (focused && !was) GainFocus();
  if (!focused && was) LoseFocus();
}

void CBrickPolygonTool::GainFocus() {
  m_TargetBrick = m_Editor ? m_Editor->GetSingleSelected() : nullptr;
  // Stays null for a path polygon, and LoseFocus then saves nothing.
  m_SaveBrick = m_TargetBrick && !CLevelEditor::IsPathPolygon(m_TargetBrick) ? m_TargetBrick : nullptr;
  m_SheetAtStart = m_SaveBrick ? m_SaveBrick->GetStyleSheet() : nullptr;
  SetTarget(m_TargetBrick ? &m_Source : nullptr);
  m_EditedPolygon = m_Source.GetPolygon();
}

void CBrickPolygonTool::LoseFocus() {
  // Comes first, while the target and m_TargetBrick are still set and the source can reach the
  // brick.
  Finish();
  if (m_SaveBrick) {
    // A style changed under the tool (the mouse wheel) leaves edits in the
    // sheet it had first too.
    CBrickBase* live = LiveTarget();
    // If the brick went from sheet A to B, A is saved here and the brick's present polygon below.
    // If the brick is gone, only A is saved.
    if (m_SheetAtStart && (!live || m_SheetAtStart != live->GetStyleSheet())) SaveObjectOrSay(m_SheetAtStart);
    if (live) CLevelEditor::SavePolygonOf(live);
  }
  SetTarget(nullptr);
  m_TargetBrick = nullptr;
  m_SaveBrick = nullptr;
  m_SheetAtStart = nullptr;
  m_EditedPolygon = nullptr;
}

void CBrickPolygonTool::OnSelectionChanged() {
  if (!m_Editor) return;
  CBrickBase* brick = LiveTarget();
  if (brick && m_Editor->GetSingleSelected() == brick) {
    Polygon2D* current = m_Source.GetPolygon();
    // The tool stays active only if the brick still has the same polygon object and its points
    // match the editor's own; a replaced polygon or one changed elsewhere ends the session.
    if (current && current == m_EditedPolygon && SamePoints(*current, GetPolygon())) return;
  }
  m_Editor->DeactivateTool();
}
