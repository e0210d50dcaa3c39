// The level editor's commands on the selection: the clipboard commands,
// the plug-in commands, the spawning switch, alignment, even spacing,
// drawing order and the selections of alike bricks. Every command that
// changes bricks ends with a rebuild of the playfield from the round.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/input/modifier_keys.h"
#include "app/input/mouse.h"
#include "bricks/base/brick_base.h"
#include "bricks/plugins/brick_plug_in.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/scripts/script_reference.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/level_editor.h"
#include "editor/property_window/property_window.h"
#include "game/playfield/playfield.h"
#include "objects/classes/class_info.h"
#include "objects/properties/property.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace {

using modifierkeys::ShiftHeld;

// Alignment: which value of the selected bricks every brick takes.
enum AlignMode { kAlignSmallest, kAlignLargest, kAlignMean };

// Drawing order moves.
enum OrderMode { kForward, kToFront, kToBack, kBackward };

// Finds whether an object holds another one anywhere below it.
class CHoldsObject : public CObjectVisitor {
 public:
  explicit CHoldsObject(const CObject* wanted) : m_Wanted(wanted) {}
  void VisitObject(CObject* object) override {
    if (object == m_Wanted) found = true;
  }
  bool found = false;

 private:
  const CObject* m_Wanted;
};

// The bricks that hold a reference naming the brick, visited in the
// round's containment order: a brick met becomes the current one, and a
// matching reference adds the current brick once.
class CReferenceCollector : public CObjectVisitor {
 public:
  explicit CReferenceCollector(const CBrickBase* target) : m_Target(target) {}
  void VisitObject(CObject* object) override {
    if (!object) return;
    if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
      m_Current = static_cast<CBrickBase*>(object);
      return;
    }
    if (!m_Current || !object->IsKindOf(CScriptReferenceToTarget::SGetClassInfo())) return;
    const auto* reference = static_cast<const CScriptReferenceToTarget*>(object);
    // An empty reference names no brick.
    if (reference->IsEmpty() || !reference->Matches(m_Target)) return;
    for (CBrickBase* brick : found)
      if (brick == m_Current) return;
    found.push_back(m_Current);
  }
  std::vector<CBrickBase*> found;

 private:
  const CBrickBase* m_Target;
  CBrickBase* m_Current = nullptr;
};

// The round's bricks taken out of their slots, in array order, and put
// back in a new order: the slots keep their count, so nothing is made or
// deleted on the way.
std::vector<CBrickBase*> TakeBricks(CBrickLayout& round) {
  std::vector<CBrickBase*> bricks;
  for (uint32_t i = 0; i < round.m_Bricks.GetCount(); ++i) bricks.push_back(round.m_Bricks[i].Release());
  return bricks;
}

void PutBricks(CBrickLayout& round, const std::vector<CBrickBase*>& bricks) {
  for (uint32_t i = 0; i < round.m_Bricks.GetCount(); ++i) round.m_Bricks[i].Reset(bricks[i]);
}

int32_t RoundToInt(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

// ---- Forgetting deleted objects ----

void CLevelEditor::ForgetObject(CObject* object) {
  // The history and every window showing it let go first; a window that
  // still shows something inside it then closes the ordinary way.
  CPropertyWindow::ForgetObject(object);
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  if (!object || !window) return;
  CHoldsObject holds(window->GetObject());
  object->VisitObjectsWith(holds);
  if (holds.found) window->Close();
}

// ---- Enabling tests ----

bool CLevelEditor::HasSelection() { return !m_Selection.IsEmpty() && m_Selection.Get(0) != nullptr; }

bool CLevelEditor::HasEditableSelection() { return m_Editable && HasSelection(); }

bool CLevelEditor::HasEditableMultiple() { return m_Editable && m_Selection.GetCount() > 1; }

bool CLevelEditor::CanPastePlugIn() {
  if (!HasEditableSelection()) return false;
  CObjectClipboard& clipboard = CObjectClipboard::GetInstance();
  CClassInfo* content = clipboard.GetContentClass();
  // Object text that does not read leaves the entry on, so that choosing
  // it says why nothing can be pasted.
  if (!content) return clipboard.GetReadFailure().IsNotEmpty();
  return content->IsDerivedFrom(CBrickPlugIn::SGetClassInfo()) || content->IsDerivedFrom(CBrickBase::SGetClassInfo()) ||
         content->IsDerivedFrom(CSelectedBricks::SGetClassInfo());
}

bool CLevelEditor::TellUnreadableClipboard() {
  const CString& reason = CObjectClipboard::GetInstance().GetReadFailure();
  if (reason.IsEmpty()) return false;
  CString text("The clipboard holds no object the editor can paste: ");
  text.Append(reason);
  if (CScreenWindow* screen = CScreenWindow::GetInstance())
    new CJMessageBox(screen, CString(kCannotPasteTitle), text, screen);
  return true;
}

// ---- Clipboard ----

bool CLevelEditor::CopySelection(bool doIt) {
  if (!HasSelection()) return false;
  if (doIt) CObjectClipboard::GetInstance().Copy(&m_Selection);
  return true;
}

bool CLevelEditor::CutSelection(bool doIt) {
  if (!CopySelection(doIt)) return false;
  if (doIt) DeleteSelection(true);
  return true;
}

bool CLevelEditor::PasteBricks(bool doIt) {
  CObjectClipboard& clipboard = CObjectClipboard::GetInstance();
  if (!clipboard.HoldsClass(CSelectedBricks::SGetClassInfo())) {
    // Object text that does not read is told, not passed over in silence.
    return doIt && TellUnreadableClipboard();
  }
  if (!doIt) return true;
  CBrickLayout* round = GetRound();
  if (!m_Editable || !round) return false;

  // The object read is only a source of copies; it goes when they are made.
  std::unique_ptr<CObject> read(clipboard.Paste(false));
  if (!read || !read->IsKindOf(CSelectedBricks::SGetClassInfo())) return false;
  const auto& source = static_cast<const CSelectedBricks&>(*read);
  if (!source.IsEmpty()) {
    m_Selection.Clear();
    m_PrimaryBrick = nullptr;
    NotifySelectionChanged();
  }

  int mouseX = 0;
  int mouseY = 0;
  GetMouse().GetPositionXY(mouseX, mouseY);
  std::vector<CBrickBase*> pasted;
  Vector2F offset{0.0f, 0.0f};
  for (uint32_t i = 0; i < source.GetCount(); ++i) {
    const CBrickBase* brick = source.Get(i);
    CObject* clone = brick ? brick->Clone() : nullptr;
    if (!clone) continue;
    auto* copy = static_cast<CBrickBase*>(clone);
    if (pasted.empty())
      offset = Vector2F{static_cast<float>(mouseX) - CBrickBase::kCenterOffset.x - copy->m_Position.x,
                        static_cast<float>(mouseY) - CBrickBase::kCenterOffset.y - copy->m_Position.y};
    copy->m_Position.x += offset.x;
    copy->m_Position.y += offset.y;
    round->AddBrick(copy);
    pasted.push_back(copy);
  }

  m_Selection.Clear();
  RebuildPlayfield();
  for (CBrickBase* brick : pasted) SelectBrick(brick, true);
  if (m_Palette && m_Palette->IsSnapOn() && !ShiftHeld()) {
    m_SnapRemainder = SPoint{0, 0};
    SnapMoveSelection(0, 0, m_SnapRemainder, kAddSnapDistance);
    m_SnapRemainder = SPoint{0, 0};
    RebuildPlayfield();
  }
  return true;
}

bool CLevelEditor::DeleteSelection(bool doIt) {
  if (!doIt) return false;
  DeleteSelectedFromRound();
  m_Selection.Clear();
  m_PrimaryBrick = nullptr;
  NotifySelectionChanged();
  RebuildPlayfield();
  return true;
}

// ---- Plug-ins and spawning ----

void CLevelEditor::PasteReplacementPlugIn() {
  if (!CanPastePlugIn()) return;
  std::unique_ptr<CObject> read(CObjectClipboard::GetInstance().Paste(false));
  if (!read) {
    TellUnreadableClipboard();
    return;
  }
  CObject* source = nullptr;
  if (read->IsKindOf(CBrickPlugIn::SGetClassInfo())) {
    source = read.get();
  } else if (read->IsKindOf(CBrickBase::SGetClassInfo())) {
    source = &static_cast<CBrickBase*>(read.get())->GetPlugIns();
  } else if (read->IsKindOf(CSelectedBricks::SGetClassInfo())) {
    if (CBrickBase* first = static_cast<CSelectedBricks*>(read.get())->Get(0)) source = &first->GetPlugIns();
  }
  if (!source) return;
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
    CBrickBase* brick = m_Selection.Get(i);
    if (!brick) continue;
    ForgetObject(&brick->GetPlugIns());
    brick->ReplacePlugIns(static_cast<CBrickPlugIn*>(source->Clone()));
  }
  RebuildPlayfield();
}

void CLevelEditor::RemoveAllPlugIns() {
  if (!HasEditableSelection()) return;
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
    CBrickBase* brick = m_Selection.Get(i);
    if (!brick) continue;
    ForgetObject(&brick->GetPlugIns());
    brick->ReplacePlugIns(nullptr);
  }
  RebuildPlayfield();
}

void CLevelEditor::DisableSpawningByBrickLayer() {
  if (!HasEditableSelection()) return;
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i)
    if (CBrickBase* brick = m_Selection.Get(i)) brick->m_SpawnedByBrickLayer = 0;
  RebuildPlayfield();
}

void CLevelEditor::EnableSpawningByBrickLayer() {
  if (!HasEditableSelection()) return;
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i)
    if (CBrickBase* brick = m_Selection.Get(i)) brick->m_SpawnedByBrickLayer = 1;
  RebuildPlayfield();
}

// ---- Alignment and spacing ----

void CLevelEditor::AlignSelection(int axis, int mode) {
  if (!HasEditableMultiple()) return;
  auto coordinate = [axis](CBrickBase* brick) -> float& {
    return axis == 0 ? brick->m_Position.x : brick->m_Position.y;
  };
  double smallest = 1e9;
  double largest = -1e9;
  double sum = 0.0;
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
    CBrickBase* brick = m_Selection.Get(i);
    if (!brick) continue;
    const double value = coordinate(brick);
    if (value < smallest) smallest = value;
    if (value > largest) largest = value;
    sum += value;
    ++count;
  }
  if (count == 0) return;
  const double target = mode == kAlignSmallest  ? smallest
                        : mode == kAlignLargest ? largest
                                                : static_cast<double>(RoundToInt(sum / count));
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i)
    if (CBrickBase* brick = m_Selection.Get(i)) coordinate(brick) = static_cast<float>(target);
  RebuildPlayfield();
}

void CLevelEditor::AlignLeft() { AlignSelection(0, kAlignSmallest); }
void CLevelEditor::AlignRight() { AlignSelection(0, kAlignLargest); }
void CLevelEditor::AlignCenterHorizontal() { AlignSelection(0, kAlignMean); }
void CLevelEditor::AlignTop() { AlignSelection(1, kAlignSmallest); }
void CLevelEditor::AlignBottom() { AlignSelection(1, kAlignLargest); }
void CLevelEditor::AlignCenterVertical() { AlignSelection(1, kAlignMean); }

void CLevelEditor::SpaceEvenly() {
  if (!HasEditableMultiple()) return;
  std::vector<CBrickBase*> bricks;
  for (uint32_t i = 0; i < m_Selection.GetCount(); ++i)
    if (CBrickBase* brick = m_Selection.Get(i)) bricks.push_back(brick);
  if (bricks.size() < 2) return;

  double minX = bricks[0]->m_Position.x;
  double maxX = minX;
  double yAtMinX = bricks[0]->m_Position.y;
  double yAtMaxX = yAtMinX;
  double minY = yAtMinX;
  double maxY = yAtMinX;
  for (CBrickBase* brick : bricks) {
    const double x = brick->m_Position.x;
    const double y = brick->m_Position.y;
    if (x < minX) {
      minX = x;
      yAtMinX = y;
    }
    if (x > maxX) {
      maxX = x;
      yAtMaxX = y;
    }
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  const double steps = static_cast<double>(bricks.size() - 1);
  const double stepX = (maxX - minX) / steps;
  double stepY = (maxY - minY) / steps;
  double startY = minY;
  // With the leftmost brick lower than the rightmost, the line runs from
  // the bottom left up to the top right.
  const bool upward = yAtMinX > yAtMaxX;
  if (upward) {
    startY = maxY;
    stepY = -stepY;
  }

  // Bricks less than a pixel apart on the axis count as level; the
  // insertion sort keeps their order and takes such a loose comparison.
  // Along y the bricks are taken in the line's own direction, so that on
  // a steep line each brick keeps its place in the row.
  const bool byX = maxX - minX > maxY - minY;
  auto before = [byX, upward](const CBrickBase* a, const CBrickBase* b) {
    if (byX) return static_cast<int32_t>(a->m_Position.x - b->m_Position.x) < 0;
    const int32_t difference = static_cast<int32_t>(a->m_Position.y - b->m_Position.y);
    return upward ? difference > 0 : difference < 0;
  };
  for (size_t i = 1; i < bricks.size(); ++i) {
    CBrickBase* brick = bricks[i];
    size_t j = i;
    while (j > 0 && before(brick, bricks[j - 1])) {
      bricks[j] = bricks[j - 1];
      --j;
    }
    bricks[j] = brick;
  }

  for (size_t i = 0; i < bricks.size(); ++i) {
    bricks[i]->m_Position.x = static_cast<float>(RoundToInt(minX + stepX * static_cast<double>(i)));
    bricks[i]->m_Position.y = static_cast<float>(RoundToInt(startY + stepY * static_cast<double>(i)));
  }
  m_Selection.Clear();
  for (CBrickBase* brick : bricks) m_Selection.Append(brick);
  RebuildPlayfield();
}

// ---- Drawing order ----

void CLevelEditor::ReorderSelection(int mode) {
  CBrickLayout* round = GetRound();
  if (!HasEditableSelection() || !round) return;
  std::vector<CBrickBase*> order = TakeBricks(*round);
  auto selected = [this](const CBrickBase* brick) { return m_Selection.Contains(brick); };
  for (uint32_t s = 0; s < m_Selection.GetCount(); ++s) {
    CBrickBase* brick = m_Selection.Get(s);
    const auto found = std::find(order.begin(), order.end(), brick);
    if (!brick || found == order.end()) continue;
    const size_t c = static_cast<size_t>(found - order.begin());
    const size_t last = order.size() - 1;
    size_t target = c;
    switch (mode) {
      case kForward: {
        if (c == last) break;
        size_t u = c + 1;
        while (u <= last && selected(order[u])) ++u;
        // Right after the first unselected brick; to the end when only
        // selected bricks follow. Its removal moves that brick down by one.
        target = u <= last ? u : last;
        break;
      }
      case kToFront:
        target = last;
        break;
      case kToBack:
        target = 0;
        break;
      case kBackward: {
        if (c == 0) break;
        size_t u = c;
        while (u > 0 && selected(order[u - 1])) --u;
        // Right before the first unselected brick, or the start.
        target = u > 0 ? u - 1 : 0;
        break;
      }
      default:
        break;
    }
    if (target == c) continue;
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(c));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(target), brick);
  }
  PutBricks(*round, order);
  RebuildPlayfield();
}

void CLevelEditor::BringForward() { ReorderSelection(kForward); }
void CLevelEditor::BringToFront() { ReorderSelection(kToFront); }
void CLevelEditor::SendToBack() { ReorderSelection(kToBack); }
void CLevelEditor::SendBackward() { ReorderSelection(kBackward); }

// ---- Selecting alike bricks ----

template <class Match>
void CLevelEditor::SelectMatching(Match matches) {
  CBrickLayout* round = GetRound();
  CBrickBase* first = GetFirstSelected();
  if (!round || !first) return;
  std::vector<CBrickBase*> found;
  for (uint32_t i = 0; i < round->GetBrickCount(); ++i) {
    CBrickBase* brick = round->GetBrick(i);
    if (brick && matches(first, brick)) found.push_back(brick);
  }
  SetSelection(found.data(), static_cast<uint32_t>(found.size()));
}

void CLevelEditor::SelectAllWithSameName() {
  SelectMatching([](CBrickBase* first, CBrickBase* brick) {
    return std::strcmp(first->m_BrickName.GetText(), brick->m_BrickName.GetText()) == 0;
  });
}

void CLevelEditor::SelectAllWithSameBrickStyle() {
  SelectMatching(
      [](CBrickBase* first, CBrickBase* brick) { return first->m_StyleSheetIndex == brick->m_StyleSheetIndex; });
}

void CLevelEditor::SelectAllWithSameBrickType() {
  SelectMatching([](CBrickBase* first, CBrickBase* brick) { return first->GetClassInfo() == brick->GetClassInfo(); });
}

void CLevelEditor::SelectAllWithSamePlugIns() {
  SelectMatching(
      [](CBrickBase* first, CBrickBase* brick) { return first->GetPlugIns().IsEqual(brick->GetPlugIns()); });
}

void CLevelEditor::SelectAllWithReferencesToThis() {
  CBrickLayout* round = GetRound();
  CBrickBase* first = GetFirstSelected();
  if (!round || !first) return;
  CReferenceCollector collector(first);
  round->VisitObjectsWith(collector);
  SetSelection(collector.found.data(), static_cast<uint32_t>(collector.found.size()));
}
