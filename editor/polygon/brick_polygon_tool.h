// CBrickPolygonTool: the level editor's polygon tool, a CPolygonEditor over
// the collision outline of the one selected brick.
//
// Model
// - The tool edits through its brick source: a path polygon brick's own
//   path, or for any other brick its style sheet's collision polygon (from
//   which the sheet derives its grid polygon; every brick of the style
//   changes with it). Polygon points are relative to the brick's sprite
//   position (the brick's centre).
// - Enabled exactly when one brick is selected and it is a path polygon or
//   its style sheet's file can be written (UpdateState keeps the flag).
// - Gaining the focus: the single selected brick becomes the target, and,
//   unless it is a path polygon, the brick whose style sheet is saved when
//   the tool lets go. Losing the focus: an outline being drawn is finished,
//   the style sheet is saved (a path polygon is saved with its round), and
//   the tool edits nothing.
// - On a selection change the tool stays only while its brick is still the
//   single selected brick and still shows the polygon the tool edits (its
//   style unchanged, nobody else changed the points); otherwise the editor
//   deactivates it.
// - A brick that has left the round is never touched again: the source
//   answers no polygon and takes none.
// - The tool takes the editor's clipboard commands while active.
//
// Threads: main thread only.
#pragma once

#include "editor/polygon/polygon_editor.h"

class CBrickBase;
class CBrickStyleSheet;
class CLevelEditor;

class CBrickPolygonTool : public CPolygonEditor {
 public:
  explicit CBrickPolygonTool(CLevelEditor* editor);
  ~CBrickPolygonTool() override;

  // ---- State ----
  CBrickBase* GetTargetBrick() const { return m_TargetBrick; }
  // The brick whose style sheet is saved when the tool lets go; null for a
  // path polygon.
  CBrickBase* GetSaveBrick() const { return m_SaveBrick; }
  // Whether the tool can edit the current selection (see the model).
  bool CanEditSelection() const;

  // ---- CPolygonEditor ----
  // (x - sprite x, y - sprite y) of the target brick.
  Vector2F ToPolygonPoint(SPoint point) override;

  // ---- CLevelEditorTool ----
  void OnSelectionChanged() override;
  bool HandlesClipboardCommands() override { return true; }

  // ---- Window operations ----
  // Gaining and losing the focus (see the model); nothing when unchanged.
  void SetFocus(bool focused) override;
  // The enabled flag follows CanEditSelection.
  void UpdateState() override;

 private:
  // The target brick's polygon as the source hands it out.
  class CBrickSource : public CPolygonSource {
   public:
    explicit CBrickSource(CBrickPolygonTool& tool) : m_Tool(tool) {}
    Polygon2D* GetPolygon() override;
    void SetPolygon(const Polygon2D& polygon) override;

   private:
    CBrickPolygonTool& m_Tool;
  };

  // The target brick while it is still one of the round's bricks.
  CBrickBase* LiveTarget() const;
  void GainFocus();
  void LoseFocus();

  CLevelEditor* m_Editor;
  CBrickBase* m_TargetBrick = nullptr;
  CBrickBase* m_SaveBrick = nullptr;
  // The style sheet the save brick had when the tool took it.
  CBrickStyleSheet* m_SheetAtStart = nullptr;
  // The polygon object the source handed out when the tool took the brick.
  Polygon2D* m_EditedPolygon = nullptr;
  CBrickSource m_Source;
};
