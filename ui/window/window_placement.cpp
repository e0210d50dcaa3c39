// Placement and layout of windows: the place codes, growing parents to fit
// their children, the row operations and the placement file.
#include <algorithm>
#include <cstdint>

#include "app/input/mouse.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "foundation/text/string.h"
#include "graphics/fonts/font.h"
#include "ui/root_window/screen_window.h"
#include "ui/ui_context.h"
#include "ui/window/window.h"
#include "ui/window/window_globals.h"

namespace {

// The placement file; empty until the application names it, and while it is
// empty nothing is read or written.
CString& PlacementFileName() { return CUiContext::Current().m_Settings.placementFile; }

const char* PlacementFile() {
  const CString& name = PlacementFileName();
  return name.IsEmpty() ? nullptr : name.GetText();
}

// Codes placed against the reference window the caller gives.
bool UsesReference(int code) {
  switch (code) {
    case 7:
    case 9:
    case 11:
    case 13:
    case 15:
    case 17:
    case 20:
    case 24:
    case 26:
      return true;
    default:
      return false;
  }
}

// Codes placed against the sibling just in front of the placed window.
bool UsesPreviousSibling(int code) {
  switch (code) {
    case 8:
    case 10:
    case 12:
    case 14:
    case 16:
    case 18:
    case 21:
    case 25:
    case 27:
      return true;
    default:
      return false;
  }
}

// The offsets a code takes for kPlaceDefault, in pixels. The parent may be
// none only for code 22, whose defaults do not depend on it.
void DefaultOffsets(int code, CJWindow* parent, int* dx, int* dy) {
  switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23:
      *dx = *dy = parent->GetMargin();
      return;
    case 9:
    case 10:
      *dx = 0;
      *dy = parent->GetSpacing();
      return;
    case 19:
      *dx = *dy = 0;
      return;
    case 22:
      *dx = 0;
      *dy = 1;
      return;
    default:
      *dx = *dy = parent->GetSpacing();
      return;
  }
}

// Opens the window at the mouse pointer: to the left of or above the pointer
// when the screen has no room on the other side, then pushed inside the
// parent. When it had to be pushed, the pointer goes along so that it stays
// on the same spot of the window.
void PlaceAtMouse(CJWindow* window, int dx, int dy) {
  int mouseX = 0;
  int mouseY = 0;
  GetMouse().GetPositionXY(mouseX, mouseY);
  const int32_t width = window->GetWidth();
  const int32_t height = window->GetHeight();
  CJWindow* root = window->GetRoot();
  int32_t mx = mouseX;
  int32_t my = mouseY;
  if (root->GetWidth() - mx < width && mx - width >= 0) mx -= width;
  if (root->GetHeight() - my < height && my - height >= 0) my -= height;

  const int32_t wantedX = dx + mx;
  const int32_t wantedY = dy + my;
  int32_t x = wantedX;
  int32_t y = wantedY;
  if (CJWindow* parent = window->GetParent()) {
    x = std::min(x, parent->GetWidth() - width);
    y = std::min(y, parent->GetHeight() - height);
  }
  x = std::max(x, 0);
  y = std::max(y, 0);
  window->SetRectXYWH(x, y, width, height);
  if (x != wantedX || y != wantedY) GetMouse().SetPosition(mouseX + (x - wantedX), mouseY + (y - wantedY));
}

}  // namespace

// ---- Placement ----

void CJWindow::Place(int code, CJWindow* reference, int dx, int dy, int flags) {
  flags |= m_PlacementFlags;
  if (code == 0) return;

  // A sibling code without its sibling starts the column or row at the top
  // left, as the first window of a run of code 8 placements does.
  CJWindow* sibling = UsesReference(code) ? reference : UsesPreviousSibling(code) ? m_PreviousSibling : nullptr;
  if ((UsesReference(code) || UsesPreviousSibling(code)) && sibling == nullptr) code = 1;

  if (code == 22 || m_Parent != nullptr) {
    int defaultDx = 0;
    int defaultDy = 0;
    DefaultOffsets(code, m_Parent, &defaultDx, &defaultDy);
    const int unit = (flags & kPlacePixels) ? 1 : GetFontHeight() / 5;
    dx = dx == kPlaceDefault ? defaultDx : dx * unit;
    dy = dy == kPlaceDefault ? defaultDy : dy * unit;
  }

  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  if (code == 22) {
    PlaceAtMouse(this, dx, dy);
  } else if (m_Parent != nullptr) {
    CJWindow* parent = m_Parent;
    const int32_t pw = parent->GetWidth();
    const int32_t ph = parent->GetHeight();
    const int32_t vw = parent->GetVisibleRect().Width();
    const int32_t vh = parent->GetVisibleRect().Height();
    const Rect r = sibling ? sibling->GetRect() : Rect{};
    bool moves = true;
    int32_t x = m_Rect.left;
    int32_t y = m_Rect.top;
    int32_t height = h;
    switch (code) {
      case 1:
        x = parent->GetLeftInset() + dx;
        y = parent->GetTopInset() + dy;
        break;
      case 2:
        x = pw - w - dx;
        y = parent->GetTopInset() + dy;
        break;
      case 3:
        x = pw - w - dx;
        y = dy;
        break;
      case 4:
        x = pw - w - dx;
        y = ph - h - dy;
        break;
      case 5:
        x = parent->GetLeftInset() + dx;
        y = parent->GetTopInset() + dy;
        if (flags & kPlaceKeepInside) {
          x = (w >= pw || x < 0) ? 0 : std::min(x, pw - w);
          y = (h >= ph || y < 0) ? 0 : std::min(y, ph - h);
        }
        break;
      case 6:
        x = (vw - w) / 2;
        y = (vh - h) / 2;
        // A window taller than the visible area shows its bottom, where
        // dialogs keep their buttons.
        if (y + h > vh) y = vh - h;
        break;
      case 7:
      case 8:
        x = r.left;
        y = r.bottom + dy;
        break;
      case 9:
      case 10:
        x = r.right - w + dx;
        y = r.bottom + dy;
        break;
      case 11:
      case 12:
        x = (vw - w) / 2;
        y = r.bottom + dy;
        break;
      case 13:
      case 14:
        x = r.right + dx;
        y = r.top;
        break;
      case 15:
      case 16:
        x = r.right + dx;
        y = r.top - (h - r.Height()) / 2;
        break;
      case 17:
      case 18:
        x = r.right + dx;
        y = r.bottom - h;
        break;
      case 19:
        x = pw;
        y = 0;
        height = ph;
        break;
      case 20:
      case 21:
        x = r.left - w - dx;
        y = r.top;
        break;
      case 23:
        x = dx;
        y = ph - h - dy;
        break;
      case 24:
      case 25:
        x = r.left + (r.Width() - w) / 2;
        y = r.top - h - dy;
        break;
      case 26:
      case 27:
        x = r.left + (r.Width() - w) / 2;
        y = r.top + (r.Height() - h) / 2;
        break;
      default:
        // Unknown codes leave the window where it is and only grow the
        // parent.
        moves = false;
        break;
    }
    if (moves) SetRectXYWH(x, y, w, height);
  }

  if (!(flags & kPlaceNoGrow) && m_Parent != nullptr)
    m_Parent->GrowToFit(this, (flags & kPlaceGrowNoMargin) ? 0 : kPlaceDefault);
}

void CJWindow::GrowToFit(CJWindow* child, int margin) {
  if (child == nullptr) return;
  margin = margin == kPlaceDefault ? m_Margin : margin * (GetFontHeight() / 5);
  const Rect childRect = child->GetRect();
  const int32_t neededWidth = childRect.right + margin;
  const int32_t neededHeight = childRect.bottom + margin;
  if (GetWidth() >= neededWidth && GetHeight() >= neededHeight) return;
  SetSize(std::max(GetWidth(), neededWidth), std::max(GetHeight(), neededHeight));
  // A parent that refuses to grow for its children (flag kPlaceNoGrow on
  // it) stops the climb.
  if (m_Parent != nullptr && !(m_Parent->GetPlacementFlags() & kPlaceNoGrow)) m_Parent->GrowToFit(this, kPlaceDefault);
}

bool CJWindow::HasWindowAtRect(const Rect& absolute, CJWindow* except) {
  for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling) {
    if (child == except) continue;
    if (child->HasChildren() && child->HasWindowAtRect(absolute, except)) return true;
    if (child->GetAbsoluteRect() == absolute) return true;
  }
  return false;
}

void CJWindow::RestorePlacement(const char* name, bool withSize) {
  const CString section = name != nullptr ? CString(name) : m_Text;
  m_PlacementName = section;
  m_SavedPlacementFlags = withSize ? 1 : 0;
  const char* file = PlacementFile();
  if (file == nullptr || section.IsEmpty()) return;
  const char* key = section.GetText();

  // Each number within its field's range: a damaged file cannot make a
  // window whose edges, or whose place plus size, leave 32 bits.
  if (withSize) {
    const int32_t width = ReadRangedInt(file, key, SettingId::kWindowWidth, GetWidth());
    const int32_t height = ReadRangedInt(file, key, SettingId::kWindowHeight, GetHeight());
    if (width > 0 && height > 0) SetSize(width, height);
  }
  int64_t x = ReadRangedInt(file, key, SettingId::kWindowX, m_Rect.left);
  int64_t y = ReadRangedInt(file, key, SettingId::kWindowY, m_Rect.top);
  const bool visible = ReadRangedInt(file, key, SettingId::kShowWindow, m_Visible ? 1 : 0) != 0;
  SetTransparent(ReadRangedInt(file, key, SettingId::kTransparentWindow, m_TransparentBackground ? 1 : 0) != 0);

  // A position saved on a larger screen, or under a parent that has since
  // shrunk, is pulled back until some of the window can be seen. The sums
  // are taken in 64 bits: a window's own place and size come from the
  // caller too.
  const int64_t w = GetWidth();
  const int64_t h = GetHeight();
  if (m_Parent != nullptr) {
    const int64_t ax = m_Parent->GetAbsoluteRect().left;
    const int64_t ay = m_Parent->GetAbsoluteRect().top;
    // What of the parent the screen shows: a parent larger than the screen
    // (the level editor, 9999 pixels square), or one not yet on the screen
    // when its children restore their places, shows no more than the
    // screen, and a window pulled back to its far edge would be out of
    // sight.
    Rect v = m_Parent->GetVisibleRect();
    if (CScreenWindow* screen = CScreenWindow::GetInstance(); screen != nullptr && screen != m_Parent) {
      const Rect shown = screen->GetAbsoluteRect();
      if (!IntersectRect(&shown, &v) || v.IsEmpty()) v = shown;
    }
    if (ax + x > v.right) x = v.right - ax - w;
    if (ay + y > v.bottom) y = v.bottom - ay - h;
    if (ax + x + w < v.left) x = v.left - ax;
    if (ay + y + h < v.top) y = v.top - ay;
  } else {
    CJWindow* root = GetRoot();
    if (x + w < 0) x = 0;
    if (x > int64_t{root->GetWidth()} - 1) x = int64_t{root->GetWidth()} - w;
    if (y + h < 0) y = 0;
    if (y > int64_t{root->GetHeight()} - 1) y = int64_t{root->GetHeight()} - h;
  }
  // Pulled back by a window of any size, the place still fits the fields.
  x = BringIntoRange(GetSettingRange(SettingId::kWindowX),
                     static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)));
  y = BringIntoRange(GetSettingRange(SettingId::kWindowY),
                     static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
  if (x != m_Rect.left || y != m_Rect.top) MoveTo(static_cast<int32_t>(x), static_cast<int32_t>(y));
  if (visible != m_Visible) SetVisible(visible, true);

  // Tool windows restored onto the exact spot of another window step down
  // and to the right until they can be told apart.
  if (m_Parent != nullptr) {
    while (m_Parent->HasWindowAtRect(m_AbsoluteRect, this)) MoveTo(m_Rect.left + 10, m_Rect.top + 10);
  }
}

void CJWindow::SavePlacement(const char* name, bool withSize) {
  const CString section = name != nullptr ? CString(name) : m_Text;
  const char* file = PlacementFile();
  if (file == nullptr || section.IsEmpty()) return;
  const char* key = section.GetText();
  // Each write makes a read-only placement file writable first.
  if (withSize) {
    WriteIniInt(file, key, "Width", GetWidth());
    WriteIniInt(file, key, "Height", GetHeight());
  }
  WriteIniInt(file, key, "Position X", m_Rect.left);
  WriteIniInt(file, key, "Position Y", m_Rect.top);
  WriteIniInt(file, key, "Show Window", m_Visible ? 1 : 0);
  WriteIniInt(file, key, "Transparent Window", m_TransparentBackground ? 1 : 0);
}

// ---- Layout of rows ----

CJWindow* CJWindow::ArrangeRow(CJWindow* first, CJWindow* last, int32_t x, bool toBottom, bool equalize, int spacing) {
  if (first == nullptr) return last;
  if (spacing == -999) spacing = m_Spacing;
  if (equalize) EqualizeSizes(first, last, 0);

  int32_t sum = 0;
  for (CJWindow* window = first; window != nullptr; window = window->m_NextSibling) {
    sum += window->GetWidth();
    if (window == last) break;
    sum += spacing;
  }
  x += (GetWidth() - sum - x) / 2;

  const int32_t bottomTop = GetHeight() - m_Margin - first->GetHeight();
  for (CJWindow* window = first; window != nullptr; window = window->m_NextSibling) {
    const int32_t top = toBottom ? bottomTop : window->m_Rect.top;
    window->SetRectXYWH(x, top, window->GetWidth(), window->GetHeight());
    x += window->GetWidth() + spacing;
    if (window == last) break;
  }
  return last;
}

void CJWindow::EqualizeSizes(CJWindow* first, CJWindow* last, int align) {
  if (first == nullptr) return;
  int32_t widest = 0;
  for (CJWindow* window = first; window != nullptr; window = window->m_NextSibling) {
    widest = std::max(widest, window->GetWidth());
    if (window == last) break;
  }
  for (CJWindow* window = first; window != nullptr; window = window->m_NextSibling) {
    const int32_t growth = widest - window->GetWidth();
    // The last window keeps its left edge whatever the alignment.
    int32_t left = window->m_Rect.left;
    if (window != last) {
      if (align == 1) left -= growth / 2;
      if (align == 2) left -= growth;
    }
    window->SetRectXYWH(left, window->m_Rect.top, widest, window->GetHeight());
    if (window == last) break;
  }
}

void CJWindow::ShrinkToText(const char* text) {
  if (m_Font == nullptr || text == nullptr) return;
  const int32_t width = m_Font->GetCStringWidth(text);
  if (width < GetWidth()) SetWidth(width);
}

void CJWindow::CentreHorizontally() {
  if (m_Parent == nullptr) return;
  SetX((m_Parent->GetWidth() - GetWidth()) / 2);
}

void CJWindow::AlignRight() {
  if (m_Parent == nullptr) return;
  SetX(m_Parent->GetWidth() - m_Parent->GetMargin() - GetWidth());
}

// ---- The placement file ----

void CJWindow::SetPlacementFileName(const char* name) { PlacementFileName() = CString(name); }

const char* CJWindow::GetPlacementFileName() { return PlacementFile(); }

void windowglobals::ResetPlacement() { PlacementFileName() = CString(); }
