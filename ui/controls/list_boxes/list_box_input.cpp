// Input of the list box: moving keys, tree keys and type-ahead search,
// presses, drags, double clicks and the wheel, and tooltips.
#include "ui/controls/list_boxes/list_box.h"

#include <algorithm>

#include "foundation/files/disk.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/fonts/font.h"
#include "platform/clock/time.h"
#include "ui/controls/list_boxes/header_control.h"

namespace {

// Turns keys, presses, wheel turns and hovering into changes of the list's selection, open
// branches and scroll position. OnKey tries the base window first, then the tree keys, then the
// movement keys, and hands what is left to TypeCharacter. Movement goes through FindSelectable and
// MoveTo, which ends a running type-ahead search; typing grows m_SearchText and falls back to
// SearchCollection when no row matches. The mouse handlers turn a point into a row with RowAt and
// check its range themselves.
const char kErrorSound[] = "Player Error.wav";

constexpr int kLeftButtonMask = 1;

// Tree-mode keys that are characters.
constexpr int kExpandKey = '+';
constexpr int kExpandAllKey = '*';
constexpr int kCollapseKey = '-';
constexpr int kSlashKey = '/';

}  // namespace

// ---- Keyboard ----

void CJListBox::ClearSearch() {
  m_SearchText.Empty();
  m_SearchTime = 0;
  m_MatchPosition = 0;
}

// The sign of step picks the direction, and limit itself is still tried. An empty range gives -1,
// so an empty list (last is -1) needs no check in the callers. step must not be 0.
int CJListBox::FindSelectable(int row, int step, int limit) {
  for (; step > 0 ? row <= limit : row >= limit; row += step)
    if (IsSelectable(row)) return row;
  return -1;
}

void CJListBox::MoveTo(int row) {
  SelectRow(row, false);
  ClearSearch();
}

bool CJListBox::OnKey(int key) {
  if (CJWindow::OnKey(key)) return true;
  const int count = GetRowCount();
  const int last = count - 1;
  const int selected = m_SelectedRow;
  const int visible = static_cast<int>(m_VisibleRows);

  if (m_TreeMode) {
    switch (key) {
      case windowkeys::kLeft:
        if (selected >= 0) {
          // Left closes an open row; on a closed nested row it goes to the parent. The parent is
          // stored as an element id, not a row index, hence SelectItem.
          if (m_Rows[selected].expanded) {
            Collapse(selected);
          } else if (m_Rows[selected].depth > 0) {
            SelectItem(m_Rows[selected].parent, false);
          }
        }
        ClearSearch();
        return true;
      case windowkeys::kRight:
      case kExpandKey:
        Expand(selected);
        ClearSearch();
        return true;
      case kExpandAllKey:
        ExpandAll();
        ClearSearch();
        return true;
      case kCollapseKey:
        Collapse(selected);
        ClearSearch();
        return true;
      // In tree mode the slash ends here, so the slash case further down serves flat lists.
      case kSlashKey:
        CollapseAll();
        ClearSearch();
        return true;
      default:
        break;
    }
  }

  switch (key) {
    case windowkeys::kHome:
      MoveTo(FindSelectable(0, 1, last));
      return true;
    case windowkeys::kEnd:
      MoveTo(FindSelectable(last, -1, 0));
      return true;
    case windowkeys::kUp:
      if (selected < 0) {
        MoveTo(FindSelectable(0, 1, last));
      } else if (selected > 0) {
        MoveTo(FindSelectable(selected - 1, -1, 0));
      } else {
        ClearSearch();
      }
      return true;
    case windowkeys::kDown:
      if (selected < 0) {
        MoveTo(FindSelectable(0, 1, last));
      } else if (selected < last) {
        MoveTo(FindSelectable(selected + 1, 1, last));
      } else {
        ClearSearch();
      }
      return true;
    case windowkeys::kPageUp:
      // Looks downward from the target, so unselectable rows there bring the selection back toward
      // where it was. With row 10 selected and 4 visible it tries 6, 7, 8 and so on.
      MoveTo(FindSelectable(std::max(0, selected - visible), 1, last));
      return true;
    case windowkeys::kPageDown:
      // On the last row the range below would be empty and the search would give -1, losing the
      // selection, so this case is kept apart.
      if (selected >= 0 && selected == last) {
        ClearSearch();
      } else {
        // Only rows past the selection count: when none of them can be
        // selected the selection goes.
        const int from = std::max(selected, 0) + visible;
        // With row 3 selected, 5 visible and last 20, this tries 8 first and walks back to 4.
        MoveTo(FindSelectable(std::min(from, last), -1, selected + 1));
      }
      return true;
    case windowkeys::kTab:
      if (!m_SearchText.IsEmpty()) {
        const ListElement id = GetSelectedId();
        // Continues after the selected item; an id at the end of the collection gives a start that
        // SearchCollection turns back to 0.
        SearchCollection(id == kNoListElement ? 0u : static_cast<uint32_t>(id + 1));
        return true;
      }
      return false;
    case kSlashKey:
      if (selected >= 0) {
        CString text;
        GetRowText(text, selected);
        const int slash =
            text.GetLength() > m_SearchText.GetLength() ? text.FindChar('/', m_SearchText.GetLength()) : -1;
        if (slash >= 0) {
          // Completes the search text up to the row's next slash, which TypeCharacter then
          // appends: "ma" on the row "maps/desert" becomes "maps" and then "maps/".
          m_SearchText = text.Left(slash);
          // Without a fresh time, TypeCharacter could find the search expired and empty the text
          // just completed.
          m_SearchTime = platform::GetTickCount();
        }
      }
      return TypeCharacter(key);
    default:
      return TypeCharacter(key);
  }
}

bool CJListBox::SearchCollection(uint32_t start) {
  CVirtualArray* list = m_Source != nullptr ? m_Source->GetList() : nullptr;
  if (list == nullptr || m_SearchText.IsEmpty()) return false;
  const uint32_t count = list->GetCount();
  if (count == 0) return false;
  if (start >= count) start = 0;
  for (uint32_t k = 0; k < count; ++k) {
    // Wraps around so that items before start are tried too: with 5 items and start 3 the order is
    // 3, 4, 0, 1, 2.
    const uint32_t index = (start + k) % count;
    CString name;
    list->GetItemNameString(name, index);
    const CString fileName(GetFileNamePart(name.GetText()));
    if (fileName.FindNoCase(m_SearchText) >= 0) {
      SelectItem(static_cast<ListElement>(index), false);
      // The selection is read back because SelectItem may not have taken the item; the search then
      // goes on to the next match.
      if (GetSelectedId() == static_cast<ListElement>(index)) return true;
    }
  }
  return false;
}

void CJListBox::PlayErrorSound() {
  CPlaySoundMessage sound{CString(kErrorSound)};
  BroadcastMessage(sound);
}

bool CJListBox::TypeCharacter(int ch) {
  if ((ch < 32 || ch > 126) && ch != windowkeys::kBackspace) {
    ClearSearch();
    return false;
  }
  const uint32_t now = platform::GetTickCount();
  if (now - m_SearchTime > kSearchTimeoutMs) m_SearchText.Empty();
  m_SearchTime = now;
  // Taken after the timeout check, so a character typed after a long pause counts as the first of
  // a new search.
  const bool wasEmpty = m_SearchText.IsEmpty();
  if (ch == windowkeys::kBackspace) {
    if (wasEmpty) return false;
    m_SearchText.Delete(m_SearchText.GetLength() - 1, 1);
  } else {
    m_SearchText.AppendChar(static_cast<char>(ch));
  }
  if (m_SearchText.IsEmpty()) {
    m_MatchPosition = 0;
    return true;
  }

  CString text;
  const int length = m_SearchText.GetLength();
  for (int i = 0; i < GetRowCount(); ++i) {
    if (m_Rows[i].hasChildren) continue;
    // Rows that start with the text win over rows that merely contain it, even when those stand
    // higher in the list.
    if (GetRowText(text, i).CompareNoCaseN(m_SearchText, length) == 0 && IsSelectable(i)) {
      m_MatchPosition = 0;
      SelectRow(i, false);
      return true;
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < GetRowCount(); ++i) {
      // The first pass leaves out rows with children, so a parent row is chosen when no childless
      // row contains the text.
      if (pass == 0 && m_Rows[i].hasChildren) continue;
      const int position = GetRowText(text, i).FindNoCase(m_SearchText);
      if (position >= 0 && IsSelectable(i)) {
        m_MatchPosition = position;
        SelectRow(i, false);
        return true;
      }
    }
  }
  if (SearchCollection(0)) {
    // The match was made in the item's file name, so there is no position within the row text to
    // keep.
    m_MatchPosition = 0;
    return true;
  }
  if (!wasEmpty) {
    // Drops a character that matched nothing, so typing goes on from the text before it: "map"
    // plus "x" returns to "map".
    m_SearchText.Delete(m_SearchText.GetLength() - 1, 1);
    if (m_Beep) PlayErrorSound();
  }
  return true;
}

// ---- Mouse ----

int CJListBox::RowAt(SPoint point) {
  // Screen y becomes a distance below the first row's top. With m_Scroll 40, y 125, top 100,
  // Unit() 2 and no window scroll it is 63, which is row 3 at a row height of 20. The result may
  // lie past the last row, so callers must check it.
  const int32_t offset = m_Scroll + point.y + GetScrollY() - Unit() - GetAbsoluteRect().top;
  // Rounded toward minus infinity: a point above the rows is no row 0.
  const int32_t r = GetRowHeight();
  return offset < 0 ? -1 : offset / r;
}

bool CJListBox::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kLeftButtonMask) == 0) return false;
  // A one-row list (a combo's display) keeps its row under a moving pointer.
  if (m_VisibleRows < 2 && m_SelectedRow >= 0) return true;
  const int row = RowAt(point);
  // Outside the rows the selection stays, but the drag still counts as handled.
  if (row >= 0 && row < GetRowCount()) SelectRow(row, false);
  return true;
}

bool CJListBox::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  if (CJWindow::OnDoubleClick(button, point, alsoPress)) return true;
  if (button != 0) return false;
  const int row = RowAt(point);
  if (row < 0 || row >= GetRowCount()) return false;
  if (m_Rows[row].hasChildren) {
    if (m_Rows[row].expanded) {
      Collapse(row);
    } else {
      Expand(row);
    }
  }
  // Sent after the branch has been toggled, so a receiver finds the rows in their new state.
  Notify(kActivatedEvent);
  return true;
}

bool CJListBox::OnMouseWheel(int notches, SPoint point) {
  // A one-row list has no room to scroll, so the wheel steps the selection, one row per call
  // however many notches came.
  if (m_VisibleRows < 2) return OnKey(notches > 0 ? windowkeys::kUp : windowkeys::kDown);
  // Moves the target, not m_Scroll, which RowAt reads. std::clamp needs GetMaximumScroll() to be
  // at least 0.
  m_TargetScroll = std::clamp(m_TargetScroll - GetRowHeight() * notches, 0, GetMaximumScroll());
  return true;
}

// ---- Tooltips ----

bool CJListBox::UpdateToolTip(SPoint point) {
  if (!m_ToolTips || m_Source == nullptr) return CJWindow::UpdateToolTip(point);
  const int row = m_FlatDisplay ? m_SelectedRow : RowAt(point);
  if (row < 0 || row >= GetRowCount()) return CJWindow::UpdateToolTip(point);
  const ListElement id = m_Rows[row].id;

  CVirtualArray* list = m_Source->GetList();
  if (list != nullptr && id < list->GetCount()) {
    const CString& description = list->GetItemDescription(static_cast<uint32_t>(id));
    if (!description.IsEmpty()) {
      ShowToolTip(1, description.GetText(), -1, 0);
      return true;
    }
  }

  CFont* font = GetFont();
  if (font == nullptr) return CJWindow::UpdateToolTip(point);
  const int32_t u = Unit();
  const int32_t localX = point.x - GetAbsoluteRect().left + GetScrollX();
  CString text;
  GetRowText(text, row);
  int32_t cellLeft = 0;
  int32_t room = GetWidth();
  if (m_Header != nullptr && m_Header->GetColumnCount() >= 2) {
    // A point right of all the columns falls to the last one. The loop compares right edges alone,
    // so it relies on columns running from left to right.
    int column = m_Header->GetColumnCount() - 1;
    for (int c = 0; c < m_Header->GetColumnCount(); ++c) {
      if (localX < m_Header->GetColumnLeft(c) + m_Header->GetColumnWidth(c)) {
        column = c;
        break;
      }
    }
    text = ListColumnText(text, column);
    cellLeft = m_Header->GetColumnLeft(column);
    room = m_Header->GetColumnWidth(column);
  }
  // Text that fits its cell needs no tooltip. In a cell 100 wide with a unit of 4 the limit is 90,
  // so a width of 91 shows one.
  if (font->GetTextWidth(text) > room - 2 * u - 2) {
    // The reverse of RowAt, one pixel lower: row 3 in the example there gives 100 + 2 + 1 + 60 -
    // 40 = 123.
    const int32_t rowTop = GetAbsoluteRect().top - GetScrollY() + u + 1 + GetRowHeight() * row - m_Scroll;
    ShowToolTip(1, text.GetText(), GetAbsoluteRect().left - GetScrollX() + cellLeft, rowTop);
    return true;
  }
  return CJWindow::UpdateToolTip(point);
}
