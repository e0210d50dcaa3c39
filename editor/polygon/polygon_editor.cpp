/*
 * Turns mouse, key, menu and clipboard input into edits of a private copy of a polygon, and hands
 * that copy to the target after an edit. SetTarget fills the copy and is the one place that reads
 * the target's polygon, so outside changes show only after another SetTarget. A press decides
 * whether to draw, drag or insert, moves carry the drag on, and the release ends it. Selections
 * are point indices and must stay in step with the polygon.
 */
#include "editor/polygon/polygon_editor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/input/modifier_keys.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/polygon/polygon_points.h"
#include "foundation/math/fast_math.h"
#include "graphics/colour/color.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/callback_kinds.h"
#include "ui/menu.h"

namespace {

using modifierkeys::AltHeld;
using modifierkeys::CtrlHeld;
using modifierkeys::ShiftHeld;

constexpr int kLeftButtonIndex = 0;
constexpr int kRightButtonIndex = 1;
// The cursor table's default and moving cursors.
constexpr int kDefaultCursor = 0;
constexpr int kMovingCursor = 6;
// Placement at the mouse pointer.

// A cursor of the sequence catalog by name; the default cursor while the
// data has none of that name.
const CSequence* NamedCursor(const char* name) {
  CSequenceCatalog& sequences = GetSequenceList();
  const int32_t index = sequences.VirtualArray_Find(name);
  if (index >= 0)
    if (const CSequence* cursor = sequences.GetItem(index)) return cursor;
  return CJWindow::GetCursorFrame(kDefaultCursor);
}

// A whole centre keeps whole coordinates whole when they are mirrored. A box from 0 to 5 has its
// middle at 2.5, which rounds to the even 2, so a mirror sends 0 to 4 and 5 to -1.
float RoundedCentre(float low, float high) { return static_cast<float>(RoundToInt((low + high) / 2.0f)); }

}  // namespace

CPolygonEditor::CPolygonEditor(CJWindow* levelEditor) : CLevelEditorTool(levelEditor) {}

CPolygonEditor::~CPolygonEditor() {
  CJWindow* root = GetLevelEditor() ? GetLevelEditor()->GetScreenWindow() : nullptr;
  if (!root || !m_ContextMenu) return;
  // The menu may be long gone: it is only compared, never reached, until
  // it is found among the root's windows.
  for (CJWindow* child = root->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child == m_ContextMenu) {
      child->Close();
      return;
    }
  }
}

// ---- Target ----

void CPolygonEditor::SetTarget(CPolygonSource* target) {
  // Nothing is committed here: an outline still being drawn stays with the old target as of its
  // last point, unclosed, unless Finish ran first. The selection goes because its indices belong
  // to the old polygon.
  m_Target = target;
  m_Polygon.Clear();
  if (target)
    if (const Polygon2D* polygon = target->GetPolygon()) m_Polygon.CopyPoints(*polygon);
  m_DrawingNew = 0;
  m_Dragging = 0;
  m_DropDeletes = 0;
  m_Selection.clear();
}

void CPolygonEditor::Finish() {
  m_Dragging = 0;
  if (m_DrawingNew) EndDrawing();
}

void CPolygonEditor::EndDrawing() {
  m_Dragging = 0;
  if (!ShiftHeld()) m_Polygon.Close();
  m_DrawingNew = 0;
  Commit();
}

void CPolygonEditor::Commit() {
  if (m_Target) m_Target->SetPolygon(m_Polygon);
}

// ---- Queries ----

int32_t CPolygonEditor::GetLastSelectable() const {
  const int32_t count = static_cast<int32_t>(m_Polygon.GetCount());
  // Five points (a square and its closing copy) give 3, two give 1 and none gives -1, which lets
  // loops up to this index run zero times. The count alone decides; IsClosed is not asked.
  return count > 2 ? count - 2 : count - 1;
}

bool CPolygonEditor::IsSelected(int32_t index) const {
  return std::find(m_Selection.begin(), m_Selection.end(), index) != m_Selection.end();
}

Vector2F CPolygonEditor::GetSelectionCentre() const {
  if (m_Selection.empty()) return Vector2F{0.0f, 0.0f};
  const Vector2F first = m_Polygon.GetPoint(static_cast<uint32_t>(m_Selection[0]));
  float left = first.x, right = first.x, top = first.y, bottom = first.y;
  for (int32_t index : m_Selection) {
    const Vector2F p = m_Polygon.GetPoint(static_cast<uint32_t>(index));
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return Vector2F{RoundedCentre(left, right), RoundedCentre(top, bottom)};
}

int32_t CPolygonEditor::HitVertex(Vector2F point, int32_t skip) const {
  int32_t best = -1;
  // Distances are compared squared, so the limit is 100 and an offset of (6, 8) still hits. The
  // strict comparison further down keeps the lower index when two vertices are equally near.
  float bestDistance = kHitRadius * kHitRadius;
  for (int32_t i = 0; i <= GetLastSelectable(); ++i) {
    if (i == skip) continue;
    const Vector2F d = m_Polygon.GetPoint(static_cast<uint32_t>(i)) - point;
    const float distance = d.x * d.x + d.y * d.y;
    if (distance <= bestDistance && (best < 0 || distance < bestDistance)) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int32_t CPolygonEditor::HitEdge(Vector2F point) const {
  if (m_Polygon.GetCount() < 2) return -1;
  float distance = 0.0f;
  return m_Polygon.FindEdgeHitByCircle(point, kHitRadius, &distance);
}

// ---- Point operations ----

template <class Operation>
void CPolygonEditor::OnSelectionOrAll(Operation operation) {
  // Remembered before SelectAllPoints fills the list, so that a selection the user made survives
  // and only a temporary one is emptied.
  const bool all = m_Selection.empty();
  if (all) SelectAllPoints();
  operation();
  if (all) m_Selection.clear();
  Commit();
}

void CPolygonEditor::MoveBy(float dx, float dy) {
  if (!m_Selection.empty()) {
    for (int32_t index : m_Selection) m_Polygon.MovePoint(static_cast<uint32_t>(index), dx, dy);
  } else {
    // In a closed outline point 0 carries its closing copy along.
    const uint32_t count = m_Polygon.GetCount();
    // A closed square has 5 points, so 0 to 3 are moved; moving point 4 as well would shift it
    // twice. An open outline moves up to and including its last point.
    const uint32_t moved = m_Polygon.IsClosed() ? count - 1 : count;
    for (uint32_t i = 0; i < moved; ++i) m_Polygon.MovePoint(i, dx, dy);
  }
  Commit();
}

void CPolygonEditor::Rotate(float angle) {
  OnSelectionOrAll([&] {
    // The centre is taken once, before a point moves; computed inside the loop it would drift as
    // the box changes.
    const Vector2F c = GetSelectionCentre();
    float sine = 0.0f;
    float cosine = 0.0f;
    FastSinCos(angle, &sine, &cosine);
    for (int32_t index : m_Selection) {
      const Vector2F p = m_Polygon.GetPoint(static_cast<uint32_t>(index));
      const float dx = p.x - c.x;
      // The turn happens in unscaled space, so the scale must not be 0. With scale 0.5, a quarter
      // turn takes the offset (10, 0) to (0, 5), clockwise on screen as y grows downwards.
      const float dy = (p.y - c.y) / m_VerticalScale;
      m_Polygon.SetPoint(static_cast<uint32_t>(index), c.x + dx * cosine - dy * sine,
                         c.y + (dx * sine + dy * cosine) * m_VerticalScale);
    }
  });
}

void CPolygonEditor::MirrorX() {
  OnSelectionOrAll([&] {
    const Vector2F c = GetSelectionCentre();
    for (int32_t index : m_Selection) {
      const Vector2F p = m_Polygon.GetPoint(static_cast<uint32_t>(index));
      // With the centre at 10, x 13 becomes 7. The points keep their order, so mirroring a whole
      // outline also reverses its winding; ReverseOrder turns it back.
      m_Polygon.SetPoint(static_cast<uint32_t>(index), c.x - (p.x - c.x), p.y);
    }
  });
}

void CPolygonEditor::MirrorY() {
  OnSelectionOrAll([&] {
    const Vector2F c = GetSelectionCentre();
    for (int32_t index : m_Selection) {
      const Vector2F p = m_Polygon.GetPoint(static_cast<uint32_t>(index));
      m_Polygon.SetPoint(static_cast<uint32_t>(index), p.x, c.y - (p.y - c.y));
    }
  });
}

void CPolygonEditor::ReverseOrder() {
  OnSelectionOrAll([&] {
    const size_t count = m_Selection.size();
    // Pairs follow selection order, not index order: a selection of 4, 1, 2 swaps points 4 and 2
    // and leaves 1 alone. A whole closed outline A B C D A becomes D C B A D.
    for (size_t i = 0; i < count / 2; ++i) {
      const uint32_t a = static_cast<uint32_t>(m_Selection[i]);
      const uint32_t b = static_cast<uint32_t>(m_Selection[count - 1 - i]);
      const Vector2F pa = m_Polygon.GetPoint(a);
      const Vector2F pb = m_Polygon.GetPoint(b);
      m_Polygon.SetPoint(a, pb.x, pb.y);
      m_Polygon.SetPoint(b, pa.x, pa.y);
    }
  });
}

void CPolygonEditor::SelectAllPoints() {
  m_Selection.clear();
  for (int32_t i = 0; i <= GetLastSelectable(); ++i) m_Selection.push_back(i);
}

void CPolygonEditor::SelectNextPoint() {
  if (m_Polygon.GetCount() < 2) return;
  const int32_t first = m_Selection.empty() ? 0 : m_Selection[0];
  // Without a selection the step starts from 0, so point 1 is selected; with 5 points, 3 wraps to
  // 0.
  const int32_t next = first + 1 > GetLastSelectable() ? 0 : first + 1;
  m_Selection.assign(1, next);
}

void CPolygonEditor::SelectPreviousPoint() {
  if (m_Polygon.GetCount() < 2) return;
  const int32_t first = m_Selection.empty() ? 0 : m_Selection[0];
  const int32_t previous = first == 0 ? GetLastSelectable() : first - 1;
  m_Selection.assign(1, previous);
}

void CPolygonEditor::ClearPolygon() {
  m_Polygon.Clear();
  m_Selection.clear();
  Commit();
}

void CPolygonEditor::RotateByTurn(int divisor) {
  // A divisor of 6 gives 60 degrees. Alt is read when the turn runs, so it works for menu commands
  // as well as keys.
  const float angle = kTwoPi / static_cast<float>(divisor);
  Rotate(AltHeld() ? -angle : angle);
}

void CPolygonEditor::RotateSixth() { RotateByTurn(6); }
void CPolygonEditor::RotateEighth() { RotateByTurn(8); }
void CPolygonEditor::RotateTwelfth() { RotateByTurn(12); }

void CPolygonEditor::OpenContextMenu() {
  CJWindow* root = GetLevelEditor() ? GetLevelEditor()->GetScreenWindow() : nullptr;
  if (!root) return;
  auto* menu = new CJPopupMenu(root);
  auto add = [&](const char* text, void (CPolygonEditor::*action)()) {
    menu->AddItem(new CJMenuItem(menu, text, MakeCallback(this, action), 0));
  };
  add("Select &All Points", &CPolygonEditor::SelectAllPoints);
  add("Select Next Point  &Tab&", &CPolygonEditor::SelectNextPoint);
  menu->AddSeparator();
  add("&Flip Order/Normal", &CPolygonEditor::ReverseOrder);
  add("Flip &Horizontally", &CPolygonEditor::MirrorX);
  add("Flip &Vertically", &CPolygonEditor::MirrorY);
  menu->AddSeparator();
  add("Rotate 1/&6th Turn", &CPolygonEditor::RotateSixth);
  add("Rotate 1/&8th Turn", &CPolygonEditor::RotateEighth);
  add("Rotate 1/&12th Turn", &CPolygonEditor::RotateTwelfth);
  root->OpenPopup(menu, placecodes::kAtMouse);
  m_ContextMenu = menu;
}

// ---- Mouse ----

bool CPolygonEditor::OnMouseDown(int button, SPoint point) {
  if (!m_Target) return false;
  const Vector2F p = ToPolygonPoint(point);
  if (button == kRightButtonIndex) {
    if (m_DrawingNew)
      EndDrawing();
    else
      OpenContextMenu();
    return true;
  }
  if (button != kLeftButtonIndex) return false;

  if (m_DrawingNew || m_Polygon.GetCount() == 0) {
    if (m_Polygon.GetCount() == 0) {
      m_DrawingNew = 1;
      m_Polygon.Clear();
      m_Selection.clear();
    }
    // The guide line runs from this point to the point plus m_RubberBand, which OnMouseMove grows
    // by the mouse motion, so the band must restart at zero here.
    m_LastAdded = p;
    m_RubberBand = Vector2F{0.0f, 0.0f};
    m_Polygon.InsertPoint(p.x, p.y);
    Commit();
    return true;
  }

  const bool ctrl = CtrlHeld();
  const int32_t vertex = HitVertex(p);
  if (vertex >= 0) {
    if (ctrl) {
      const auto found = std::find(m_Selection.begin(), m_Selection.end(), vertex);
      if (found != m_Selection.end())
        m_Selection.erase(found);
      else
        m_Selection.push_back(vertex);
    } else if (!IsSelected(vertex)) {
      // A press on an already selected vertex skips this, so a group of selected points can be
      // dragged by one of them.
      m_Selection.assign(1, vertex);
    }
    m_DropDeletes = 0;
    m_Dragging = 1;
    return true;
  }
  if (ctrl) return true;

  m_Selection.clear();
  const int32_t edge = HitEdge(p);
  // The new point goes in after the edge's first point, hence edge + 1 below. On the closing edge
  // of a 5-point square, edge 3 gives index 4, still selectable as the closing copy has moved to
  // 5. The selection was cleared first because an insertion shifts later indices.
  if (edge >= 0 && m_Polygon.GetCount() < kMaxPoints && m_Polygon.InsertPoint(p.x, p.y, edge)) {
    m_Selection.assign(1, edge + 1);
    m_DropDeletes = 0;
    m_Dragging = 1;
    Commit();
  }
  return true;
}

bool CPolygonEditor::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  if (!m_Target) return false;
  if (alsoPress) *alsoPress = true;
  return true;
}

bool CPolygonEditor::OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) {
  if (!m_Target) return false;
  const Vector2F origin = ToPolygonPoint(SPoint{0, 0});
  // ToPolygonPoint maps positions, so the origin is subtracted to get a distance. With an origin
  // of (-100, -50) a delta of (3, 0) maps to (-97, -50) and comes out as (3, 0) again.
  const Vector2F motion = ToPolygonPoint(delta) - origin;
  m_RubberBand = m_RubberBand + motion;
  if (!m_Dragging) return false;
  if (motion.x != 0.0f || motion.y != 0.0f) MoveBy(motion.x, motion.y);
  m_DropDeletes = 0;
  // The dragged point is skipped, as it would otherwise hit itself. The flag is worked out anew on
  // a move, so leaving the other vertex calls the removal off.
  if (m_Selection.size() == 1 && HitVertex(ToPolygonPoint(point), m_Selection[0]) >= 0) m_DropDeletes = 1;
  if (cursor) *cursor = GetCursor(point);
  return true;
}

bool CPolygonEditor::OnMouseUp(int button, SPoint point) {
  if (!m_Target || button != kLeftButtonIndex || !m_Dragging) return false;
  // A press and release without a move removes nothing, since the press cleared the flag. The size
  // is tested again because keys such as A can change the selection during a drag.
  if (m_DropDeletes && m_Selection.size() == 1) {
    m_Polygon.RemovePoint(static_cast<uint32_t>(m_Selection[0]));
    m_Selection.clear();
    Commit();
  }
  m_DropDeletes = 0;
  m_Dragging = 0;
  return true;
}

// Outside a drag or a drawing, this asks the same questions in the same order as OnMouseDown, so
// the cursor tells what a left press at the point would do.
const CSequence* CPolygonEditor::GetCursor(SPoint point) {
  if (!m_Target) return nullptr;
  if (m_DrawingNew) return NamedCursor("Add Point");
  const Vector2F p = ToPolygonPoint(point);
  if (m_Dragging) {
    if (m_Selection.size() == 1 && HitVertex(p, m_Selection[0]) >= 0) return NamedCursor("Delete");
    return GetCursorFrame(kMovingCursor);
  }
  if (HitVertex(p) >= 0) return GetCursorFrame(kMovingCursor);
  if (!CtrlHeld() && HitEdge(p) >= 0)
    return m_Polygon.GetCount() >= kMaxPoints ? GetCursorFrame(kDefaultCursor) : NamedCursor("Add Point");
  return m_Polygon.GetCount() > 0 ? GetCursorFrame(kDefaultCursor) : NamedCursor("New Polygon");
}

// ---- Keys ----

bool CPolygonEditor::OnKey(int key) {
  if (!m_Target || m_DrawingNew) return false;
  switch (key) {
    case windowkeys::kUp:
      MoveBy(0.0f, -1.0f);
      return true;
    case windowkeys::kDown:
      MoveBy(0.0f, 1.0f);
      return true;
    case windowkeys::kLeft:
      MoveBy(-1.0f, 0.0f);
      return true;
    case windowkeys::kRight:
      MoveBy(1.0f, 0.0f);
      return true;
    case windowkeys::kTab:
      if (ShiftHeld())
        SelectPreviousPoint();
      else
        SelectNextPoint();
      return true;
    case windowkeys::kDelete:
      ClearPolygon();
      return true;
    case windowkeys::kContextMenu:
      OpenContextMenu();
      return true;
    case windowkeys::kEscape:
      if (!m_Dragging) return false;
      if (GetLevelEditor()) GetLevelEditor()->CancelCapture();
      m_Dragging = 0;
      m_DropDeletes = 0;
      return true;
    case '0':
      RotateByTurn(10);
      return true;
    case '1':
      RotateByTurn(11);
      return true;
    case '2':
      RotateByTurn(12);
      return true;
    case 'R':
    case 'r':
      RotateByTurn(8);
      return true;
    case 'A':
    case 'a':
      SelectAllPoints();
      return true;
    case 'F':
    case 'f':
      ReverseOrder();
      return true;
    case 'H':
    case 'h':
      MirrorX();
      return true;
    case 'V':
    case 'v':
      MirrorY();
      return true;
    default:
      // The digits 0, 1 and 2 are handled above, so the divisor here runs from 3 to 9: '6' - '0'
      // is 6, a sixth of a turn.
      if (key >= '3' && key <= '9') {
        RotateByTurn(key - '0');
        return true;
      }
      return false;
  }
}

// ---- Clipboard ----

bool CPolygonEditor::Copy(bool doIt) {
  if (!m_Target || m_DrawingNew) return false;
  // With doIt false a command only answers whether it could run; the clipboard and the polygon
  // stay untouched. Cut, Delete and Paste follow the same rule.
  if (!doIt) return true;
  CPolygonPoints points;
  points.ResetToDefaults();
  if (!m_Selection.empty()) {
    const Vector2F c = GetSelectionCentre();
    for (int32_t index : m_Selection) {
      const Vector2F p = m_Polygon.GetPoint(static_cast<uint32_t>(index));
      points.AddPoint(p.x - c.x, p.y - c.y);
    }
    points.SetWhole(false);
  } else {
    // Includes the closing copy, so a closed outline is closed again when pasted.
    for (uint32_t i = 0; i < m_Polygon.GetCount(); ++i)
      points.AddPoint(m_Polygon.GetPoint(i).x, m_Polygon.GetPoint(i).y);
    points.SetWhole(true);
  }
  CObjectClipboard::GetInstance().Copy(&points);
  return true;
}

bool CPolygonEditor::Cut(bool doIt) {
  if (!Copy(doIt)) return false;
  if (doIt) Delete(true);
  return true;
}

bool CPolygonEditor::Delete(bool doIt) {
  if (!m_Target || m_DrawingNew) return false;
  if (doIt) ClearPolygon();
  return true;
}

bool CPolygonEditor::Paste(bool doIt) {
  if (!m_Target || m_DrawingNew) return false;
  CObjectClipboard& clipboard = CObjectClipboard::GetInstance();
  if (!clipboard.HoldsClass(CPolygonPoints::SGetClassInfo())) return false;
  if (!doIt) return true;
  std::unique_ptr<CObject> pasted(clipboard.Paste(false));
  auto* points = dynamic_cast<CPolygonPoints*>(pasted.get());
  if (!points) return true;
  // Text from anywhere may give the arrays different lengths or values
  // that are no numbers: such points are not taken at all.
  const int32_t count = points->GetPairCount();
  if (count < 0) return true;
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(points->GetX(static_cast<uint32_t>(i))) ||
        !std::isfinite(points->GetY(static_cast<uint32_t>(i))))
      return true;

  // The values have all been checked by now, so a bad one cannot leave the polygon half replaced.
  // A whole polygon with no points empties the working copy.
  if (points->IsWhole()) {
    m_Polygon.Clear();
    m_Selection.clear();
    for (int32_t i = 0; i < count; ++i)
      m_Polygon.InsertPoint(points->GetX(static_cast<uint32_t>(i)), points->GetY(static_cast<uint32_t>(i)));
    Commit();
  } else if (static_cast<size_t>(count) == m_Selection.size() && count > 0) {
    // Taken before a point is set, as it would shift with the box. The i-th offset goes to the
    // i-th selected point: offsets -5 and 5 on a selection centred at 40 give 35 and 45.
    const Vector2F c = GetSelectionCentre();
    for (int32_t i = 0; i < count; ++i)
      m_Polygon.SetPoint(static_cast<uint32_t>(m_Selection[static_cast<size_t>(i)]),
                         c.x + points->GetX(static_cast<uint32_t>(i)), c.y + points->GetY(static_cast<uint32_t>(i)));
    Commit();
  }
  return true;
}

// ---- Drawing ----

void CPolygonEditor::Draw(COffsetClippedProxyFrame* frame) {
  if (!frame) return;
  // Subtracting the origin undoes ToPolygonPoint: with the origin at (-100, -50), point (10, 5) is
  // drawn at (110, 55).
  const Vector2F origin = ToPolygonPoint(SPoint{0, 0});
  auto window = [&](Vector2F p) {
    return SPoint{static_cast<int32_t>(p.x - origin.x), static_cast<int32_t>(p.y - origin.y)};
  };
  if (m_DrawingNew) {
    const Color grey(kGuideGrey, kGuideGrey, kGuideGrey, 255);
    const SPoint from = window(m_LastAdded);
    const SPoint to = window(m_LastAdded + m_RubberBand);
    frame->DrawLine(from.x, from.y, to.x, to.y, &grey);
  }
  const Color white(255, 255, 255, 255);
  for (uint32_t i = 0; i < m_Polygon.GetCount(); ++i) {
    // Selected points get an outline from -2 to +4 further down, 2 pixels clear of this square's
    // span from 0 to 2 on either side.
    if (IsSelected(static_cast<int32_t>(i))) continue;
    const SPoint p = window(m_Polygon.GetPoint(i));
    frame->FillRectCoords(p.x, p.y, p.x + 2, p.y + 2, &white);
  }
  for (int32_t index : m_Selection) {
    const SPoint p = window(m_Polygon.GetPoint(static_cast<uint32_t>(index)));
    frame->DrawRectOutlineCoords(p.x - 2, p.y - 2, p.x + 4, p.y + 4, &white);
  }
}
