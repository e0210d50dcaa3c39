// Drawing of the list box: the bevel, the selection bar and the typed
// match, the rows with their texts (in the header's columns when it has
// them), icons and connector lines, then smooth scrolling.
#include "ui/controls/list_boxes/list_box.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "platform/clock/time.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/scrolling/scroll_bar.h"

namespace {

// These three texts are the keys GetIcon looks up in the list-icon catalog. A key the catalog does
// not hold raises no error: the icon is left undrawn and GetIconWidth no longer counts it.
const char kOpenFolderIcon[] = "Folder Open Icon";
const char kClosedFolderIcon[] = "Folder Closed Icon";
const char kFileIcon[] = "File Icon";

// The header's default space between a column edge and its text; the
// header does not tell its own.
constexpr int32_t kColumnTextMargin = 3;

constexpr int kAllSides = 15;

int Sign(int32_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// The blit types come from one shared list, so an opacity set through this pointer also affects
// later drawing until it is set back.
BlitType* BlitTypeAt(int index) { return GetBlitTypeList().GetValue(index); }

}  // namespace

// ---- Drawing ----

void CJListBox::Draw(COffsetClippedProxyFrame* frame) { DrawList(frame, false); }

// The text is emptied first, so a stale value in out never survives a bad row or a missing source,
// and callers can draw the result without checking the row.
CString& CJListBox::GetRowText(CString& out, int row) {
  out.Empty();
  if (row >= 0 && row < GetRowCount() && m_Source != nullptr) m_Source->GetText(out, m_Rows[row].id);
  return out;
}

CFrame* CJListBox::GetIcon(const char* name) {
  CFrameCatalog* catalog = GetListIconCatalog();
  if (catalog == nullptr) return nullptr;
  const int32_t index = catalog->VirtualArray_Find(name, -1);
  return index >= 0 ? catalog->GetItem(index) : nullptr;
}

// Rows of all three kinds reserve this same width, so texts at one level line up whichever icon
// stands before them.
int32_t CJListBox::GetIconWidth() {
  int32_t width = 0;
  for (const char* name : {kOpenFolderIcon, kClosedFolderIcon, kFileIcon})
    if (CFrame* icon = GetIcon(name)) width = std::max(width, icon->GetWidth());
  return width;
}

// A null icon is accepted because GetIcon answers null for a missing name, which spares the three
// callers the check.
void CJListBox::DrawIcon(COffsetClippedProxyFrame* frame, CFrame* icon, int32_t cx, int32_t cy) {
  if (icon == nullptr) return;
  const int32_t w = icon->GetWidth();
  const int32_t h = icon->GetHeight();
  Rect source{0, 0, w, h};
  // Right and bottom are left and top plus the full size, so odd sizes lose no pixel to the
  // halving: a width of 15 spans cx - 7 to cx + 8.
  Rect target{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
  frame->Blit(*icon, &source, &target, BlitTypeAt(kBlitTypeTransparentMask));
}

void CJListBox::DrawOpenFolderIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy) {
  DrawIcon(frame, GetIcon(kOpenFolderIcon), cx, cy);
}

void CJListBox::DrawClosedFolderIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy) {
  DrawIcon(frame, GetIcon(kClosedFolderIcon), cx, cy);
}

void CJListBox::DrawFileIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy) {
  DrawIcon(frame, GetIcon(kFileIcon), cx, cy);
}

// Runs from the row's top to its middle, then right to the end of the indent, leaving the lower
// half empty because no sibling follows. With x = 5 and an indent of 16 the vertical is at 13 and
// the branch ends at 20, since clearing the lowest bit turns 21 into an even coordinate.
void CJListBox::DrawLastChildConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t i = GetIndent();
  const int32_t cx = x + i / 2;
  const int32_t cy = y + GetRowHeight() / 2;
  frame->DrawLine(cx, y, cx, cy, &m_LineColor);
  frame->DrawLine(cx, cy, (x + i) & ~1, cy, &m_LineColor);
}

// The mirror of the last-child shape: the vertical starts at the row's middle and goes down, so
// nothing joins it to the row above.
void CJListBox::DrawFirstChildConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t i = GetIndent();
  const int32_t cx = x + i / 2;
  const int32_t cy = y + GetRowHeight() / 2;
  frame->DrawLine(cx, cy, cx, (y + GetRowHeight()) & ~1, &m_LineColor);
  frame->DrawLine(cx, cy, (x + i) & ~1, cy, &m_LineColor);
}

void CJListBox::DrawMiddleConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t i = GetIndent();
  const int32_t cx = x + i / 2;
  const int32_t cy = y + GetRowHeight() / 2;
  frame->DrawLine(cx, y, cx, (y + GetRowHeight()) & ~1, &m_LineColor);
  frame->DrawLine(cx, cy, (x + i) & ~1, cy, &m_LineColor);
}

// Ends exactly at the next row's top, so the pieces drawn by neighbouring rows meet in one
// unbroken line.
void CJListBox::DrawContinuationLine(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t cx = x + GetIndent() / 2;
  frame->DrawLine(cx, y, cx, y + GetRowHeight(), &m_LineColor);
}

void CJListBox::DrawSelectionBar(COffsetClippedProxyFrame* frame, int32_t y) {
  const int32_t u = Unit();
  Rect bar{u + 1, y, GetWidth() - u - 1 - ScrollBarWidth(), y + GetRowHeight()};
  frame->FillRect(&bar, &m_SelectColor);
}

void CJListBox::DrawRowText(COffsetClippedProxyFrame* frame, int row, int32_t x, int32_t y) {
  CFont* font = GetFont();
  if (font == nullptr) return;
  CString text;
  GetRowText(text, row);
  // With two or more columns the x argument is ignored, since each cell is placed from the
  // header's column positions.
  if (m_Header != nullptr && m_Header->GetColumnCount() >= 2) {
    for (int c = 0; c < m_Header->GetColumnCount(); ++c) {
      const int32_t left = m_Header->GetColumnLeft(c);
      const int32_t width = m_Header->GetColumnWidth(c);
      // Without the frame's clip query the cell is drawn unclipped; proxies
      // and frames all answer it.
      Rect saved;
      frame->GetClipRect(&saved);
      Rect cell{std::max(saved.left, left), saved.top, std::min(saved.right, left + width), saved.bottom};
      if (cell.IsEmpty()) continue;
      frame->SetClipRect(&cell);
      const int32_t justification = m_Header->GetJustification(c);
      // The x handed to the font is an anchor that depends on the justification: the padded left
      // edge, the middle of the column, or the padded right edge.
      int32_t cellX = left + kColumnTextMargin;
      if (justification == kJustifyCenter) {
        cellX = left + width / 2;
      } else if (justification == kJustifyRight) {
        cellX = left + width - kColumnTextMargin;
      }
      font->DrawText(*frame, cellX, y, ListColumnText(text, c), justification, m_Header->HasFixedDigits(c) ? '8' : 0);
      // Put back after each cell, because the next cell is cut from a fresh clip query and would
      // otherwise be intersected with this column and come out empty.
      frame->SetClipRect(&saved);
    }
    return;
  }
  Rect saved;
  frame->GetClipRect(&saved);
  Rect clip = saved;
  if (m_ScrollBar != nullptr) clip.right = std::min(clip.right, m_ScrollBar->GetRect().left);
  if (clip.IsEmpty()) return;
  frame->SetClipRect(&clip);
  font->DrawText(*frame, x, y, text, kJustifyLeft, 0);
  frame->SetClipRect(&saved);
}

// The row must exist, as m_Rows is indexed unchecked; DrawList keeps its loop within the row
// count.
void CJListBox::DrawRow(COffsetClippedProxyFrame* frame, int row, int32_t y, int32_t iconWidth, int32_t indent) {
  const ListRow& r = m_Rows[row];
  const int32_t u = Unit();
  const int32_t level = r.depth + m_DepthOffset;
  // With u = 4, icon width 16, indent 16 and level 2 the text starts at 5 + 16 + 32 = 53, and the
  // icon is centred in the slot before it, at 45.
  const int32_t x = u + 1 + iconWidth + indent * level;
  if (IsSelectable(row)) {
    DrawRowText(frame, row, x, y + m_RowSpacing / 2);
  } else {
    BlitType* normal = BlitTypeAt(kBlitTypeNormal);
    BlitType* mask = BlitTypeAt(kBlitTypeTransparentMask);
    const float before = normal->GetOpacity();
    normal->SetOpacity(0.5f);
    mask->SetOpacity(0.5f);
    DrawRowText(frame, row, x, y + m_RowSpacing / 2);
    normal->SetOpacity(before);
    mask->SetOpacity(before);
  }
  if (!m_TreeMode || m_EditDisplay || m_FlatDisplay) return;

  const int32_t iconX = u + 1 + indent * level + iconWidth / 2;
  const int32_t iconY = y + GetRowHeight() / 2;
  if (!r.hasChildren) {
    if (m_OpenFolderForFiles) {
      DrawOpenFolderIcon(frame, iconX, iconY);
    } else {
      DrawFileIcon(frame, iconX, iconY);
    }
  } else if (r.expanded) {
    DrawOpenFolderIcon(frame, iconX, iconY);
  } else {
    DrawClosedFolderIcon(frame, iconX, iconY);
  }

  // A shallower row directly above means this row is the first child under it.
  const bool shallowerBefore = row > 0 && m_Rows[row - 1].depth < r.depth;
  // Without a depth offset, rows at depth 0 have no column to their left, so lines start at level
  // 1, drawn in column 0. With an offset, level 0 gets a line too and each level d uses column d.
  const int32_t firstLevel = m_DepthOffset == 0 ? 1 : 0;
  for (int32_t d = firstLevel; d <= r.depth; ++d) {
    const int32_t column = m_DepthOffset == 0 ? u + 1 + indent * (d - 1) : u + 1 + indent * d;
    // A set bit says the branch at level d ends with its last child. For a level above the row's
    // own, nothing further down needs joining, so that column stays blank.
    const bool lastHere = (r.lineMask & ListLineBit(d)) != 0;
    if (d == r.depth) {
      if (lastHere) {
        DrawLastChildConnector(frame, column, y);
      } else if (m_FirstChildConnectors && shallowerBefore) {
        DrawFirstChildConnector(frame, column, y);
      } else {
        DrawMiddleConnector(frame, column, y);
      }
    } else if (!lastHere) {
      DrawContinuationLine(frame, column, y);
    }
  }
}

void CJListBox::DrawList(COffsetClippedProxyFrame* frame, bool raised) {
  BlitType* mask = BlitTypeAt(kBlitTypeTransparentMask);
  BlitType* blend = BlitTypeAt(kBlitTypeBlendBlackBias);
  const bool faded = !IsEnabledInParent() || IsDimmed();
  if (faded) {
    mask->SetOpacity(0.4f);
    blend->SetOpacity(0.6f);
  }

  const int32_t u = Unit();
  const int32_t r = GetRowHeight();
  int32_t iconWidth = m_TreeMode ? GetIconWidth() : 0;
  int32_t indent = GetIndent();
  if (m_EditDisplay || m_FlatDisplay) {
    iconWidth = 0;
    indent = 0;
  }
  if (m_Bevel) DrawBevelBorder(GetFont(), frame, Rect{0, 0, GetWidth(), GetHeight()}, raised, kAllSides, false);

  // Rows stay inside the bevel while they scroll.
  Rect saved;
  frame->GetClipRect(&saved);
  Rect inside{std::max(saved.left, u + 1), std::max(saved.top, u + 1), std::min(saved.right, GetWidth() - u - 1),
              std::min(saved.bottom, GetHeight() - u - 1)};
  if (!inside.IsEmpty()) {
    frame->SetClipRect(&inside);
    if (m_SelectedRow >= 0 && m_SelectedRow < GetRowCount()) {
      const int32_t y = u + 1 + r * m_SelectedRow - m_Scroll;
      // Drawn before the rows so that their text lies on top. A list showing one row out of
      // several gets no bar.
      if (m_VisibleRows > 1 || GetRowCount() == 1) DrawSelectionBar(frame, y);
      if (!m_SearchText.IsEmpty()) {
        // The timeout is noticed while drawing, so an expired search loses its highlight on the
        // first draw after the pause.
        if (platform::GetTickCount() - m_SearchTime > kSearchTimeoutMs) {
          ClearSearch();
        } else if (CFont* font = GetFont()) {
          CString text;
          GetRowText(text, m_SelectedRow);
          // The highlight is measured on the row's own text: for "Red Dragon" and the search "dra"
          // at position 4, it starts after "Red " and is as wide as "Dra".
          const int32_t textX = u + 1 + iconWidth + indent * (m_Rows[m_SelectedRow].depth + m_DepthOffset) +
                                font->GetTextWidth(text, m_MatchPosition);
          const int32_t matchWidth = font->GetTextWidth(text.MidFrom(m_MatchPosition), m_SearchText.GetLength());
          Rect match{textX, y, textX + matchWidth, y + r};
          frame->FillRect(&match, &m_HighlightColor);
          // Bit 256 of the millisecond count makes the caret blink, about a quarter second on and
          // a quarter off. The clip is widened for it because the line reaches over the bevel,
          // then narrowed again for the rows.
          if (HasFocus() && m_VisibleRows == 1 && m_EditDisplay && IsEnabled() &&
              (platform::GetTickCount() & 256) != 0) {
            frame->SetClipRect(&saved);
            frame->DrawLine(textX + matchWidth, 1, textX + matchWidth, GetHeight() - 2, &m_HighlightColor);
            frame->SetClipRect(&inside);
          }
        }
      }
    }

    // Partly visible rows count at both ends. With R = 20, a client height of 100 and a scroll of
    // 30, first is 1 and end is 149 / 20 = 7, so rows 1 to 6 are drawn, the first with its top 10
    // pixels above the client area.
    const int32_t first = m_Scroll / r;
    const int32_t end = std::min<int32_t>(GetRowCount(), (ClientHeight() + m_Scroll + r - 1) / r);
    for (int32_t n = std::max(0, first); n < end; ++n) DrawRow(frame, n, u + 1 + r * n - m_Scroll, iconWidth, indent);
    frame->SetClipRect(&saved);
  }

  CJWindow::Draw(frame);

  // Smooth scrolling: a row at a time from afar, then 4 pixels a draw.
  const int32_t distance = m_TargetScroll - m_Scroll;
  // From further than one row away the scroll jumps to one row short of the target, then glides.
  // With R = 20 and a move from 0 to 200 it takes the values 180, 184, 188, 192, 196 and 200. The
  // rows were drawn before this step, so each value shows at the next draw.
  if (std::abs(distance) > r) {
    m_Scroll = m_TargetScroll - r * Sign(distance);
  } else if (std::abs(distance) > 4) {
    m_Scroll += 4 * Sign(distance);
  } else {
    m_Scroll = m_TargetScroll;
  }
  if (m_ScrollBar != nullptr) m_ScrollBar->SetValue(static_cast<float>(m_Scroll), true);

  // These blit types are shared, so a return added between the fading above and this point would
  // leave later drawing faint.
  if (faded) {
    mask->SetOpacity(1.0f);
    blend->SetOpacity(1.0f);
  }
}
