// CPolygonEditor: the level editor's tool for drawing and reshaping a
// polygon over the playfield point by point, and CPolygonSource, the owner
// of the polygon it edits.
//
// Model
// - The editor keeps a working copy of its target's polygon (at most 300
//   points). Every change of the working copy ends with the target's
//   SetPolygon, so the owner always holds what is shown.
// - Polygon coordinates: ToPolygonPoint (the concrete tool's) turns a
//   window point into polygon coordinates; drawing uses the reverse shift,
//   window = polygon - ToPolygonPoint(0, 0), truncated to whole pixels.
// - Selectable points: with more than two points the last one is taken for
//   the copy that closes the outline, so the indices 0 .. n - 2 can be
//   selected; with one or two points every point can. The selection keeps
//   indices in the order they were selected. In a closed outline point 0
//   and its closing copy always move together.
// - Hit tests: a vertex within 10 pixels (the nearest selectable one), an
//   edge passing within 10 pixels.
// - Selection centre: the centre of the selected points' bounding box,
//   each coordinate rounded to the nearest whole number (halves to even);
//   (0, 0) without a selection.
// - Mouse: a left press on an empty polygon starts a new outline; while
//   one is drawn every left press adds a point and a right press ends it,
//   closing it unless Shift is held. Otherwise a press on a vertex selects
//   it (Ctrl toggles) and drags the selection; a press on an edge inserts a
//   point there (refused at 300 points) and drags it; a press elsewhere
//   clears the selection. A single dragged point released on another
//   vertex is removed (drop-delete). A right press opens the context menu.
// - Keys: the arrows move by one pixel, Tab and Shift+Tab step the
//   selection, Delete clears the polygon, "3" to "9" rotate by 1/n turn,
//   "0", "1" and "2" by 1/10, 1/11 and 1/12 turn, "R" by 1/8 turn (Alt:
//   every rotation the other way), "A" selects all points, "F" reverses
//   their order, "H" and "V" mirror. No key is taken while an outline is
//   being drawn; Escape only while dragging.
// - Rotations, mirrors and the reversal act on the selection, or on every
//   point when nothing is selected (the selection is then empty again
//   afterwards). Rotations use the fast sine and cosine tables.
// - Clipboard: points travel as a CPolygonPoints. Copy gives the selected
//   points as offsets from the selection centre, or the whole polygon when
//   nothing is selected. Paste of a whole polygon replaces the working
//   copy; offsets move the selected points when their number matches the
//   selection; anything else (another count, arrays of unequal length, a
//   value that is not a finite number) changes nothing. Every clipboard
//   command is refused while an outline is being drawn.
// - Without a target the editor takes no mouse, key or clipboard input.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/vector2.h"
#include "game/collision/polygon2d.h"
#include "ui/frames/tool_window.h"

class COffsetClippedProxyFrame;
class CSequence;

// The owner of the polygon a CPolygonEditor edits.
class CPolygonSource {
 public:
  virtual ~CPolygonSource() = default;
  // The owner's polygon; null when it has none.
  virtual Polygon2D* GetPolygon() = 0;
  // The owner takes a copy of the polygon.
  virtual void SetPolygon(const Polygon2D& polygon) = 0;
};

class CPolygonEditor : public CLevelEditorTool {
 public:
  static constexpr uint32_t kMaxPoints = Polygon2D::kMaxPoints;
  // Vertices and edges are hit within this many pixels.
  static constexpr float kHitRadius = 10.0f;
  // The guide line from the last added point to the mouse.
  static constexpr uint8_t kGuideGrey = 200;

  explicit CPolygonEditor(CJWindow* levelEditor);
  // A context menu still open goes with the tool: its commands name it.
  ~CPolygonEditor() override;

  // ---- Target ----
  // A window point in polygon coordinates.
  virtual Vector2F ToPolygonPoint(SPoint point) = 0;
  // The working polygon becomes a copy of the target's (empty for none or
  // a target without a polygon); drawing, dragging and the selection end.
  void SetTarget(CPolygonSource* target);
  CPolygonSource* GetTarget() const { return m_Target; }
  // Dragging stops; an outline being drawn is closed unless Shift is held
  // and handed to the target.
  void Finish();

  // ---- State ----
  const Polygon2D& GetPolygon() const { return m_Polygon; }
  const std::vector<int32_t>& GetSelection() const { return m_Selection; }
  bool IsDrawingNew() const { return m_DrawingNew != 0; }
  bool IsDragging() const { return m_Dragging != 0; }
  bool DropDeletes() const { return m_DropDeletes != 0; }
  // Rotations divide y offsets by it before turning and multiply after.
  void SetVerticalScale(float scale) { m_VerticalScale = scale; }
  // The last selectable index; -1 for an empty polygon.
  int32_t GetLastSelectable() const;
  Vector2F GetSelectionCentre() const;

  // ---- Point operations (each hands the result to the target) ----
  // The selected points, or with no selection every point but the closing
  // copy of a closed outline.
  void MoveBy(float dx, float dy);
  // Turns the selection (every point when none) about its centre.
  void Rotate(float angle);
  void MirrorX();
  void MirrorY();
  // Swaps the positions of the i-th and the (count - 1 - i)-th selected
  // points; on a whole outline this reverses its winding.
  void ReverseOrder();
  void SelectAllPoints();
  // The point after (before) the first selected one, wrapping; nothing
  // with fewer than two points.
  void SelectNextPoint();
  void SelectPreviousPoint();
  // The polygon loses every point; the selection empties.
  void ClearPolygon();
  // The context menu at the mouse, on top of the root window.
  void OpenContextMenu();

  // ---- Window operations ----
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool OnMouseDown(int button, SPoint point) override;
  // Taken as a second press: points drawn in quick succession are points,
  // not the editor's double click on a brick.
  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override;
  bool OnMouseUp(int button, SPoint point) override;
  bool OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) override;
  bool OnKey(int key) override;
  const CSequence* GetCursor(SPoint point) override;
  bool Cut(bool doIt) override;
  bool Copy(bool doIt) override;
  bool Paste(bool doIt) override;
  bool Delete(bool doIt) override;

 private:
  // The nearest selectable vertex within the hit radius, other than
  // `skip`; -1 when none.
  int32_t HitVertex(Vector2F point, int32_t skip = -1) const;
  // The edge within the hit radius; -1 when none.
  int32_t HitEdge(Vector2F point) const;
  bool IsSelected(int32_t index) const;
  // Runs the operation on the selection, selecting every point first when
  // none is selected and emptying the selection again afterwards.
  template <class Operation>
  void OnSelectionOrAll(Operation operation);
  // Ends the outline being drawn: closed unless Shift is held.
  void EndDrawing();
  void RotateByTurn(int divisor);
  // Hands the working polygon to the target.
  void Commit();
  // The menu's rotations: turned the other way while Alt is held.
  void RotateSixth();
  void RotateEighth();
  void RotateTwelfth();

  Polygon2D m_Polygon;
  CPolygonSource* m_Target = nullptr;
  float m_VerticalScale = 1.0f;
  uint8_t m_DropDeletes = 0;
  uint8_t m_DrawingNew = 0;
  uint8_t m_Dragging = 0;
  Vector2F m_LastAdded{0.0f, 0.0f};
  Vector2F m_RubberBand{0.0f, 0.0f};
  std::vector<int32_t> m_Selection;
  // The last context menu opened; it may have closed (and be gone) since.
  CJWindow* m_ContextMenu = nullptr;
};
