// Menu bars, popup menus and their entries: opening and closing sub-menus,
// the keys and mouse of each kind, commands and drawing.
#include "ui/menu.h"

#include "blit/wrap/tile_blit_type.h"
#include "graphics/colour/color.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/callback_kinds.h"

namespace {

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kMenuMargin = 2;
// Sub-menus are placed in pixels and kept inside the window they open on.
constexpr int kSubMenuPlaceCode = 5;
constexpr int kSubMenuPlaceFlags = kPlacePixels | kPlaceKeepInside;
// Bevel sides: left, top, right, bottom.
constexpr int kAllSides = 15;
// The shade of a highlighted entry: black at alpha 128, or a solid palette
// grey on an 8-bit display, which cannot blend.
constexpr Color kHighlightShade = Color::Constant(0, 0, 0, 128);
constexpr Color kPalettedHighlightShade = Color::Constant(80, 80, 80, 255);

// Gives null both for a null window and for a child that is not a menu entry, so callers need just
// one test.
CJMenuEntry* AsEntry(CJWindow* window) { return dynamic_cast<CJMenuEntry*>(window); }

void ActivateFront(CJMenu* menu) {
  CJMenuEntry* entry = menu->GetFrontEntry();
  if (entry != nullptr && !entry->IsSeparator()) entry->Activate();
}

void FillShade(CFrameInterface* frame, int32_t width, int32_t height) {
  // The depth is asked on every call, so a change of display mode takes effect at the next draw.
  const bool paletted = GetScreenBitDepth() == 8;
  frame->FillRectCoords(0, 0, width, height, paletted ? &kPalettedHighlightShade : &kHighlightShade);
}

}  // namespace

// ---- CJMenu ----

CJMenu::CJMenu(CJWindow* parent) : CJContainerWindow(parent, "Menu") {
  SetMargin(kMenuMargin);
  SetSpacing(0);
  // Set on the menu only: SetBevelSize would also become every later
  // window's default.
  m_BevelSize = 0;
}

CJMenu::~CJMenu() {
  if (m_OwnerEntry != nullptr) m_OwnerEntry->ForgetOpenSubMenu(this);
}

CJMenuEntry* CJMenu::GetFrontEntry() const { return AsEntry(m_FirstChild); }

void CJMenu::Draw(COffsetClippedProxyFrame* frame) {
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  if (!m_TransparentBackground) {
    if (CFrame* texture = GetWindowTexture()) {
      Rect source{0, 0, width, height};
      Rect target = source;
      frame->Blit(*texture, &source, &target, GetTileBlitType());
    }
  }
  DrawBevelBorder(m_Font, frame, Rect{0, 0, width, height}, true, kAllSides, false);
  CJWindow::Draw(frame);
}

bool CJMenu::TryClose() {
  CJMenuEntry* owner = m_OwnerEntry;
  if (owner == nullptr) {
    Close();
    return true;
  }
  // The link is cut before the hand-over: a closed menu has no owner entry, and Activate sets it
  // again at the next opening.
  m_OwnerEntry = nullptr;
  owner->TakeBackSubMenu(this);
  if (m_Parent != nullptr) m_Parent->RemoveChild(this);
  return true;
}

bool CJMenu::OnKey(int key) {
  if (key == windowkeys::kEnter) {
    // The activated entry may close and delete this menu, so no member is touched after this call.
    ActivateFront(this);
    return true;
  }
  return CJWindow::OnKey(key);
}

void CJMenu::SetFocus(bool focused) {
  UpdateState();
  CJWindow::SetFocus(focused);
}

void CJMenu::OpenSubMenu(CJMenuEntry* entry, CJMenu* menu) {
  if (m_Parent == nullptr) {
    // A closed menu, reached by an accelerator, has nowhere to open it: the
    // sub-menu goes straight back to its entry.
    menu->TryClose();
    return;
  }
  CJWindow* screen = GetRoot();
  const Rect& at = entry->GetAbsoluteRect();
  int32_t x = at.right;
  int32_t y = at.top;
  // With a screen 800 wide, the entry's right at 700, this menu 200 wide and the sub-menu 150,
  // only 100 is free, so x becomes 700 - 150 - 200 = 350. When that would be negative, x stays at
  // the entry's right and the keep-inside flag has to do the rest.
  if (screen->GetWidth() - x < menu->GetWidth()) {
    // The other side of this menu.
    const int32_t left = at.right - menu->GetWidth() - GetWidth();
    if (left >= 0) x = left;
  }
  // With a screen 600 high, an entry at 560 that is 20 high and a sub-menu of 100, only 40 is
  // free, so y becomes 560 + 20 - 100 = 480.
  if (screen->GetHeight() - y < menu->GetHeight()) {
    // Bottom aligned with the entry's bottom.
    const int32_t top = at.top + entry->GetClientHeight() - menu->GetHeight();
    if (top >= 0) y = top;
  }
  m_Parent->AddChildOnTop(menu, kSubMenuPlaceCode, nullptr, x, y, kSubMenuPlaceFlags);
}

// Climbs by recursion: this menu closes, then its owner entry's CloseMenus calls CloseChain on the
// menu holding that entry. The bar refuses to close, so a chain that ends at the bar answers false
// although its popups have closed.
bool CJMenu::CloseChain() {
  // Closing may delete this menu: the owner is read first.
  CJMenuEntry* owner = m_OwnerEntry;
  // The parent test must come first. A closed sub-menu has neither parent nor owner entry, so
  // TryClose would take it for a context menu and Close it while its entry still owns it.
  if (m_Parent == nullptr || !TryClose()) return false;
  return owner != nullptr ? owner->CloseMenus() : true;
}

void CJMenu::AddSeparator() {
  CJMenuEntry* last = AsEntry(m_LastChild);
  // A last child that is not a menu entry does not count as a separator, so one is added after it.
  if (m_LastChild == nullptr || (last != nullptr && last->IsSeparator())) return;
  AddItem(new CJMenuSeparator(this));
}

// ---- CJMenuBar ----

CJMenuBar::CJMenuBar(CJWindow* parent) : CJMenu(parent) {}

bool CJMenuBar::OnMouseDown(int button, SPoint point) {
  CJMenu::OnMouseDown(button, point);
  return true;
}

bool CJMenuBar::OnKey(int key) {
  switch (key) {
    case windowkeys::kLeft:
      FocusPreviousChild();
      return true;
    case windowkeys::kRight:
      FocusNextChild();
      return true;
    default:
      return CJMenu::OnKey(key);
  }
}

void CJMenuBar::OpenSubMenu(CJMenuEntry* entry, CJMenu* menu) {
  CJWindow* root = GetRoot();
  const Rect& at = entry->GetAbsoluteRect();
  int32_t y = at.bottom;
  // With a root 600 high, an entry from 570 to 590 and a menu of 100, 590 + 100 exceeds 600, so y
  // becomes 570 - 100 = 470.
  if (root->GetHeight() < y + menu->GetHeight()) y = at.top - menu->GetHeight();
  root->AddChildOnTop(menu, kSubMenuPlaceCode, nullptr, at.left, y, kSubMenuPlaceFlags);
}

void CJMenuBar::AddItem(CJMenuEntry* entry) {
  const bool first = m_FirstChild == nullptr;
  AddChild(entry, first ? 1 : 14, nullptr, kPlaceDefault, kPlaceDefault, 0);
}

// ---- CJPopupMenu ----

CJPopupMenu::CJPopupMenu(CJWindow* parent) : CJMenu(parent) { SetModal(true); }

bool CJPopupMenu::OnMouseDown(int button, SPoint point) {
  // An entry that takes the press may have closed and deleted this popup.
  if (CJMenu::OnMouseDown(button, point)) return true;
  // Reached when no entry took the press. Inside, for example on the margin, the popup stays open;
  // outside, the chain closes and may delete this popup, so only the constant is returned
  // afterwards.
  if (!m_VisibleRect.Contains(point.x, point.y)) CloseChain();
  return true;
}

bool CJPopupMenu::OnKey(int key) {
  switch (key) {
    case windowkeys::kUp:
      FocusPreviousChild();
      return true;
    case windowkeys::kDown:
      FocusNextChild();
      return true;
    case windowkeys::kEscape:
      // TryClose rather than CloseChain, so one level closes. A popup without an owner entry is
      // deleted here, and no member may be read after it.
      TryClose();
      return true;
    default:
      return CJMenu::OnKey(key);
  }
}

void CJPopupMenu::AddItem(CJMenuEntry* entry) {
  const bool first = m_FirstChild == nullptr;
  AddChild(entry, first ? 1 : 8, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // Repeated for each new entry, because one that is wider than the rest changes the width of them
  // all.
  EqualizeSizes(m_FirstChild, m_LastChild, 0);
}

// Hiding leaves the popup and its entries in the window tree, so the entry survives while its
// command runs; CloseChain does the closing later.
void CJPopupMenu::HideAfterCommand() { SetVisible(false, true); }

// ---- CJMenuEntry ----

CJMenuEntry::CJMenuEntry(CJWindow* parent, const char* text) : CJWindow(parent, text) {}

CJMenuEntry::~CJMenuEntry() {
  delete m_Command;
  delete m_ClosedSubMenu;
  // An open sub-menu lives in the window tree and is not deleted here. Without this reset its
  // destructor would call ForgetOpenSubMenu on an entry that is gone.
  if (m_OpenSubMenu != nullptr) m_OpenSubMenu->SetOwnerEntry(nullptr);
}

CJMenu* CJMenuEntry::GetParentMenu() const { return dynamic_cast<CJMenu*>(m_Parent); }

bool CJMenuEntry::OnMouseDown(int button, SPoint point) {
  if (CJWindow::OnMouseDown(button, point)) return true;
  if (button != kLeftButton && button != kRightButton) return false;
  // Only an entry with a closed sub-menu acts on the press; one with just a command waits for the
  // release.
  if (m_ClosedSubMenu == nullptr || !m_Focused || !m_TabStop || !m_Enabled || !m_VisibleRect.Contains(point.x, point.y))
    return false;
  Activate();
  return true;
}

bool CJMenuEntry::OnMouseUp(int button, SPoint point) {
  if (CJWindow::OnMouseUp(button, point)) return true;
  if (button != kLeftButton && button != kRightButton) return false;
  if (!m_Focused || !m_TabStop || !m_Enabled || !m_VisibleRect.Contains(point.x, point.y)) return false;
  // The command may delete this entry and its menus: nothing follows.
  Activate();
  return true;
}

bool CJMenuEntry::OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) {
  if (m_TabStop && m_VisibleRect.Contains(point.x, point.y)) {
    m_Highlighted = true;
    // The front entry is the one Enter activates, so the keyboard acts on the entry last under the
    // mouse.
    if (m_Parent != nullptr) m_Parent->BringChildToFront(this);
    return true;
  }
  m_Highlighted = false;
  return false;
}

bool CJMenuEntry::OnAltKey(int key) {
  if (CJWindow::OnAltKey(key)) return true;
  if (m_ClosedSubMenu == nullptr) return false;
  // A closed sub-menu is outside the window tree and gets no focus change to refresh it, so its
  // commands are queried here before the search relies on the enabled flags.
  m_ClosedSubMenu->UpdateState();
  return m_ClosedSubMenu->OnAltKey(key);
}

bool CJMenuEntry::OnAccelerator() {
  Activate();
  return true;
}

void CJMenuEntry::UpdateState() {
  // Without a query the flag keeps whatever SetEnabled last gave it.
  if (m_Command != nullptr && m_Command->HasEnabledQuery()) SetEnabled(m_Command->IsEnabled());
  CJWindow::UpdateState();
}

bool CJMenuEntry::CloseMenus() {
  CJMenu* menu = GetParentMenu();
  return menu != nullptr && menu->CloseChain();
}

void CJMenuEntry::Activate() {
  CJMenu* menu = GetParentMenu();
  if (m_ClosedSubMenu != nullptr) {
    if (menu == nullptr) return;
    CJMenu* subMenu = m_ClosedSubMenu;
    // The pointers and the owner must be settled before OpenSubMenu, which may hand the sub-menu
    // straight back through TryClose when this menu has no parent.
    m_ClosedSubMenu = nullptr;
    m_OpenSubMenu = subMenu;
    subMenu->SetOwnerEntry(this);
    // The same window is reused, and HideAfterCommand may have left it hidden after an earlier
    // command.
    subMenu->SetVisible(true, false);
    menu->OpenSubMenu(this, subMenu);
    return;
  }
  if (menu != nullptr) menu->HideAfterCommand();
  // The query is asked again at this moment, since the enabled flag may date from the last focus
  // change.
  if (m_Command != nullptr && m_Command->IsEnabled()) m_Command->Invoke();
  // Must stay last: closing a context popup deletes it together with this entry.
  CloseMenus();
}

void CJMenuEntry::SetSubMenu(CJPopupMenu* menu, bool arrow) {
  // Setting the same menu again must not delete it; a null menu just removes the closed one.
  if (m_ClosedSubMenu != menu) delete m_ClosedSubMenu;
  m_ClosedSubMenu = menu;
  if (m_OpenSubMenu == menu) m_OpenSubMenu = nullptr;
  m_Arrow = arrow;
}

void CJMenuEntry::TakeBackSubMenu(CJMenu* menu) {
  // If another sub-menu was set while this one was open, the returning one replaces it and the
  // other is deleted.
  if (m_ClosedSubMenu != menu) delete m_ClosedSubMenu;
  m_ClosedSubMenu = menu;
  if (m_OpenSubMenu == menu) m_OpenSubMenu = nullptr;
}

// Called from the menu's destructor, so the pointers are only cleared; deleting here would destroy
// the menu twice.
void CJMenuEntry::ForgetOpenSubMenu(CJMenu* menu) {
  if (m_OpenSubMenu == menu) m_OpenSubMenu = nullptr;
  if (m_ClosedSubMenu == menu) m_ClosedSubMenu = nullptr;
}

void CJMenuEntry::SetCommand(CCallback* command) {
  // Without this test, passing the current command again would delete it and then store the dead
  // pointer.
  if (command == m_Command) return;
  delete m_Command;
  m_Command = command;
}

// ---- CJMenuItem ----

CJMenuItem::CJMenuItem(CJWindow* parent, const char* text, CCallback* command, int shortcutKey)
    : CJMenuEntry(parent, nullptr) {
  SetTabStop(true);
  SetHoverWhenDisabled(true);
  m_Command = command;
  // The base was built without a text, so this call both stores the text and gives the entry its
  // first size.
  SetText(CString(text));
  if (shortcutKey != 0) SetShortcutKey(shortcutKey);
}

void CJMenuItem::SetText(const CString& text) {
  CJWindow::SetText(text);
  const int32_t bevel = 2 * m_BevelSize;
  // Without a font the width counts as 0. A text 60 wide in a font 16 high with bevel size 2 gives
  // 64 x 20.
  const int32_t width = m_Font != nullptr ? m_Font->GetTextWidth(m_Text) : 0;
  SetSize(width + bevel, GetFontHeight() + bevel);
}

void CJMenuItem::Draw(COffsetClippedProxyFrame* frame) {
  if (m_Focused && m_Highlighted) FillShade(frame, GetWidth(), GetHeight());
  const int32_t s = m_BevelSize;
  DrawText(frame, s, s, kJustifyLeft);
  CJWindow::Draw(frame);
  if (m_Arrow && m_Font != nullptr) {
    CString arrow;
    arrow.AssignWide(u"\u25BA");
    m_Font->DrawText(*frame, GetWidth() - s, s, arrow, kJustifyRight, 0);
  }
}

// ---- CJMenuSeparator ----

CJMenuSeparator::CJMenuSeparator(CJWindow* parent) : CJMenuEntry(parent, nullptr) {
  // The constructor sets no command, so UpdateState has no query to ask and the separator stays
  // disabled.
  SetEnabled(false);
  SetHoverWhenDisabled(true);
  SetSize(1, 4);
}

void CJMenuSeparator::Draw(COffsetClippedProxyFrame* frame) {
  DrawBevelBorder(m_Font, frame, Rect{0, 0, GetWidth(), GetHeight()}, false, kAllSides, false);
}
