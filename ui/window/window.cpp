// The window base as a node of the window tree (window.h): construction
// with the toolkit's defaults and destruction, update and closing, the walk
// that draws the children, events passed up to the parent, visibility, the
// children and their order, and the toolkit's global defaults. Its text,
// geometry and scrolling, drawing, input, placement and automatic scroll
// bars have files of their own (window_*.cpp).
#include "ui/window/window.h"

#include <algorithm>
#include <cstring>

#include "blit/wrap/wrap_blit_types.h"
#include "foundation/system/profiler.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/skin_catalog.h"
#include "ui/ui_context.h"
#include "ui/window/appearance/classic_theme.h"
#include "ui/window/window_globals.h"

namespace {


// The default bevel size before the first window computes it.
constexpr int kBevelNotComputed = CUiContext::kBevelNotComputed;
// Margin and spacing before the font decides them.
constexpr uint8_t kSpacingNotComputed = 255;


}  // namespace

// ---- Construction and destruction ----

CJWindow::CJWindow(CJWindow* parent, const char* text) {
  // Construct comes first because it clears the accelerator, which SetText may then set from marks
  // in the text.
  Construct(parent);
  if (text != nullptr && text[0] != 0) SetText(CString(text));
}

CJWindow::CJWindow(CJWindow* parent, const CString& text) {
  Construct(parent);
  if (text.IsNotEmpty()) SetText(text);
}

// Runs inside the constructors, so the virtual calls here reach CJWindow's own versions, never a
// derived class's override.
void CJWindow::Construct(CJWindow* parent) {
  ClearAccelerator();
  m_CloseRequested = false;
  m_Font = CUiContext::Current().m_Settings.defaultFont;
  m_Theme = nullptr;
  if (parent != nullptr) SetTheme(parent->GetTheme());
  if (m_Theme == nullptr) {
    // The classic theme is installed as the shared default here, so later parentless windows find
    // it already set.
    if (CUiContext::Current().m_Settings.defaultTheme == nullptr) CUiContext::Current().m_Settings.defaultTheme = CJWindowClassicTheme::GetDefault();
    SetTheme(CUiContext::Current().m_Settings.defaultTheme);
  }
  // 255 marks both values as undecided; whatever ApplyToWindow leaves at 255 is derived from the
  // font below.
  m_Margin = kSpacingNotComputed;
  m_Spacing = kSpacingNotComputed;
  // The theme may change the font, the colours, the margin and the spacing.
  m_Theme->ApplyToWindow(this, parent);
  m_TransparentBackground = parent != nullptr && parent->m_TransparentBackground;

  // Integer division comes first: a font height of 17 gives a fifth of 3, hence margin and spacing
  // 12 and bevel 6. Without a font all of them become 0.
  const int32_t fifth = GetFontHeight() / 5;
  if (m_Margin == kSpacingNotComputed) m_Margin = static_cast<uint8_t>(fifth * 4);
  if (m_Spacing == kSpacingNotComputed) m_Spacing = static_cast<uint8_t>(fifth * 4);
  // Only the first window derives the shared bevel from its font; later windows reuse that size
  // even with another font, until SetBevelSize or ResetGlobals changes it.
  if (CUiContext::Current().m_Settings.defaultBevelSize == kBevelNotComputed) CUiContext::Current().m_Settings.defaultBevelSize = fifth * 2;
  m_BevelSize = static_cast<int8_t>(CUiContext::Current().m_Settings.defaultBevelSize);

  if (!CUiContext::Current().m_Settings.drawingResourcesMade) {
    // Set before the call, so a window constructed during it would not start the work again.
    CUiContext::Current().m_Settings.drawingResourcesMade = true;
    EnsureDrawingResources();
  }
}

CJWindow::~CJWindow() {
  // Saved first, while the window is still linked to its parent and still has its children.
  if (m_PlacementName.IsNotEmpty()) {
    // The name is copied: saving may not hold on to the member.
    const CString name = m_PlacementName;
    SavePlacement(name.GetText(), (m_SavedPlacementFlags & 1) != 0);
  }
  // Close normally deletes the child, whose destructor unlinks it through RemoveChild and so moves
  // m_FirstChild on. The loop therefore rereads the head instead of following sibling links.
  while (m_FirstChild != nullptr) {
    CJWindow* child = m_FirstChild;
    child->Close();
    // A child whose Close kept it alive would hold the loop forever.
    if (m_FirstChild == child) {
      RemoveChild(child);
      delete child;
    }
  }
  // Hands the focus to the parent's new front child if this window held it. After UnlinkChild or
  // for an unattached window m_Parent is null and nothing happens.
  if (m_Parent != nullptr) m_Parent->RemoveChild(this);
  delete m_Scroll;
  m_Scroll = nullptr;
}

// ---- Update and closing ----

void CJWindow::Update(float seconds) {
  ProfileScope scope(CUiContext::Current().m_WindowUpdateSection);
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    // Fetched before the call, because the child's Update may end in deleting the child.
    CJWindow* next = child->m_NextSibling;
    child->Update(seconds);
    child = next;
  }
  if (m_Scroll != nullptr && m_Scroll->automaticBars) UpdateScrollBars();
  if (m_CloseRequested) {
    // Cleared first: a window that refuses to close is asked once per
    // request, not on every update after it.
    m_CloseRequested = false;
    // Must stay the last step: TryClose may delete this window, so no member may be touched after
    // it. The profile scope is built on the context's section, not on the window.
    TryClose();
  }
}

bool CJWindow::TryClose() {
  Close();
  return true;
}

void CJWindow::Close() {
  // Cancelled here rather than in the destructor, where OnCaptureCancelled would no longer reach a
  // derived class's override.
  if (m_CapturedButtons != 0) CancelCapture();
  // Requires a window allocated with new; callers must not use the pointer after Close.
  delete this;
}

bool CJWindow::TryCloseChildren() {
  while (m_LastChild != nullptr) {
    CJWindow* child = m_LastChild;
    if (!child->TryClose()) return false;
    // A child that answered true but is still linked would be asked forever, so it counts as a
    // refusal. Children closed before it stay closed.
    if (m_LastChild == child) return false;
  }
  return true;
}

// ---- Drawing ----

void CJWindow::Draw(COffsetClippedProxyFrame* frame) {
  // Only layers 0 and 1 are walked; a child with a higher layer number is neither drawn nor told
  // it was opened.
  for (uint8_t layer = 0; layer < 2; ++layer) {
    for (CJWindow* child = m_LastChild; child != nullptr;) {
      CJWindow* previous = child->m_PreviousSibling;
      if (child->m_Layer != layer) {
        child = previous;
        continue;
      }
      // Comes before the visibility test, so a hidden or fully clipped child is notified too. The
      // flag is set before the call, which keeps the notification to one even if the handler
      // causes another draw.
      if (!child->m_Opened) {
        child->m_Opened = true;
        child->OnEvent(nullptr, kOpenedCode);
      }
      const Rect& visible = child->m_VisibleRect;
      // Screen coordinates start at the root's corner, so a right or bottom edge at or below 0
      // means nothing shows; the all-zero rectangle of a fully clipped child fails the same test.
      if (visible.right <= 0 || visible.bottom <= 0 || !child->IsVisible()) {
        child = previous;
        continue;
      }
      int32_t savedX = 0;
      int32_t savedY = 0;
      Rect savedClip;
      frame->GetOffset(&savedX, &savedY);
      frame->GetClipRect(&savedClip);
      CFrameInterface* savedTarget = frame->GetTarget();

      // The opacity proxy goes in first: changing the target resets the
      // clip, which is set after it.
      COpacityProxyFrame opacity(savedTarget);
      // The proxy wraps the current target, which may already be an ancestor's opacity proxy, so
      // the opacities of nested windows combine.
      if (child->m_Opacity != 1.0f) {
        opacity.SetOpacity(child->m_Opacity);
        frame->SetTarget(&opacity);
      }
      // The offset is subtracted from own coordinates to reach the screen: a child at absolute
      // left 100 scrolled by 30 gets -70, so its own x of 30 lands at 100.
      frame->SetOffset(child->GetScrollX() - child->m_AbsoluteRect.left,
                       child->GetScrollY() - child->m_AbsoluteRect.top);
      frame->SetClipRect(&child->m_VisibleClientRect);
      child->Draw(frame);
      // The opacity proxy is a local of this pass, so the frame must let go of it before the pass
      // ends. The focus rectangle below is therefore drawn without the child's own opacity.
      if (frame->GetTarget() != savedTarget) frame->SetTarget(savedTarget);

      if (child->m_TabStop || child->m_Outlined) {
        // Back to this window's coordinates and clip, because the focus rectangle lies one pixel
        // outside the child and the child's own clip would cut it off.
        frame->SetOffset(GetScrollX() - m_AbsoluteRect.left, GetScrollY() - m_AbsoluteRect.top);
        frame->SetClipRect(&m_VisibleClientRect);
        if (child->m_Focused && GetKeyboardNavigation())
          child->DrawFocusRect(frame, &m_FocusColor);
        else if (child->m_Outlined)
          child->DrawFocusRect(frame, &m_OutlineColor);
      }
      frame->SetOffset(savedX, savedY);
      // Restored after the target, since changing the target resets the clip.
      frame->SetClipRect(&savedClip);
      child = previous;
    }
  }

  // The square between two scroll bars belongs to neither: it is filled
  // with the window's texture, in the phase of the window's own surface.
  if (m_Scroll != nullptr && m_Scroll->verticalBar != nullptr && m_Scroll->horizontalBar != nullptr) {
    if (CFrame* texture = GetWindowTexture()) {
      // In a window of 200 by 100 the square runs from (185, 85) to (200, 100); the scroll offset
      // is then added because the frame draws in own coordinates.
      Rect corner{GetWidth() - kScrollBarSize, GetHeight() - kScrollBarSize, GetWidth(), GetHeight()};
      corner.Offset(m_Scroll->x, m_Scroll->y);
      Rect source = corner;
      frame->Blit(*texture, &source, &corner, GetWrapBlitType());
    }
  }
}

// ---- Events ----

void CJWindow::SetFocus(bool focused) {
  m_Focused = focused;
  // Passing the flag down through front children keeps the focus a single chain; siblings are
  // untouched, so whoever moves the focus must clear the old front child first.
  if (m_FirstChild != nullptr) m_FirstChild->SetFocus(focused);
}

void CJWindow::OnEvent(CJWindow* source, int code) {
  if (code == kOpenedCode) return;
  // The source is passed on unchanged, so an ancestor that handles the event still sees which
  // window raised it.
  if (m_Parent != nullptr) m_Parent->OnEvent(source, code);
}

void CJWindow::Notify(int code) {
  if (m_Parent != nullptr) m_Parent->OnEvent(this, code);
}

bool CJWindow::UpdateToolTip(SPoint point) { return m_Parent != nullptr && m_Parent->UpdateToolTip(point); }

// ---- Visibility and state ----

void CJWindow::SetVisible(bool visible, bool notify) {
  // Keeps OnShow to real changes of visibility.
  if (m_Visible == visible) return;
  m_Visible = visible;
  OnShow(visible);
  if (!notify || m_Parent == nullptr) return;
  if (visible)
    m_Parent->BringChildToFront(this);
  else if (m_NextSibling != nullptr)
    m_Parent->BringChildToFront(m_NextSibling);
}

bool CJWindow::IsShownOnScreen() {
  // Asks the virtual IsVisible rather than the member, so overrides in any ancestor count.
  for (CJWindow* window = this; window != nullptr; window = window->m_Parent)
    if (!window->IsVisible()) return false;
  return true;
}

void CJWindow::UpdateState() {
  for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling) child->UpdateState();
}

bool CJWindow::IsActive() { return m_Parent != nullptr && m_Parent->IsActive(); }

bool CJWindow::IsEnabledInParent() const { return m_Enabled && (m_Parent == nullptr || m_Parent->m_Enabled); }

void CJWindow::SetTransparent(bool transparent) {
  m_TransparentBackground = transparent;
  for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling)
    child->SetTransparent(transparent);
}

// ---- The tree ----

void CJWindow::LinkChild(CJWindow* child, CJWindow* before) {
  // Only links pointers: the child must not be in another list, and a given `before` must already
  // be a child of this window. Rectangles and focus are left to the caller.
  child->m_Parent = this;
  if (before == nullptr) {
    child->m_PreviousSibling = m_LastChild;
    child->m_NextSibling = nullptr;
    if (m_LastChild != nullptr)
      m_LastChild->m_NextSibling = child;
    else
      m_FirstChild = child;
    m_LastChild = child;
    return;
  }
  // Inserting X before B in A, B gives A, X, B; inserting before A makes X the first child.
  child->m_NextSibling = before;
  child->m_PreviousSibling = before->m_PreviousSibling;
  if (before->m_PreviousSibling != nullptr)
    before->m_PreviousSibling->m_NextSibling = child;
  else
    m_FirstChild = child;
  before->m_PreviousSibling = child;
}

void CJWindow::UnlinkChild(CJWindow* child) {
  if (child->m_PreviousSibling != nullptr)
    child->m_PreviousSibling->m_NextSibling = child->m_NextSibling;
  else if (m_FirstChild == child)
    m_FirstChild = child->m_NextSibling;
  if (child->m_NextSibling != nullptr)
    child->m_NextSibling->m_PreviousSibling = child->m_PreviousSibling;
  else if (m_LastChild == child)
    m_LastChild = child->m_PreviousSibling;
  // Clearing the parent also keeps the child's destructor from trying to unlink it a second time.
  child->m_Parent = nullptr;
  child->m_NextSibling = nullptr;
  child->m_PreviousSibling = nullptr;
}

void CJWindow::FocusFirstTabStopOf(CJWindow* child) {
  CJWindow* front = child->m_FirstChild;
  if (front == nullptr || (front->m_TabStop && front->IsVisible())) return;
  CJWindow* tabStop = front->NextTabStop();
  if (tabStop == nullptr) return;
  const bool navigation = GetKeyboardNavigation();
  // Navigation is switched on only for the reordering and then put back, so adding a window does
  // not by itself make focus rectangles appear.
  SetKeyboardNavigation(true);
  child->BringChildToFront(tabStop);
  SetKeyboardNavigation(navigation);
}

void CJWindow::AddChild(CJWindow* child, int code, CJWindow* reference, int dx, int dy, int flags) {
  flags |= m_PlacementFlags;
  FocusFirstTabStopOf(child);
  // Read before linking, because afterwards the list is never empty.
  const bool hadChildren = m_FirstChild != nullptr;
  LinkChild(child, nullptr);
  if (code != 0)
    child->Place(code, reference, dx, dy, flags);
  else
    child->SetRect(child->m_Rect);
  if ((flags & kPlaceNoGrow) == 0) GrowToFit(child, (flags & kPlaceGrowNoMargin) != 0 ? 0 : kPlaceDefault);
  // A new child goes to the back, so it takes the focus only when it is also the front child;
  // otherwise the existing front child keeps it.
  if (!hadChildren && m_Focused) child->SetFocus(true);
}

void CJWindow::AddChildOnTop(CJWindow* child, int code, CJWindow* reference, int dx, int dy, int flags) {
  flags |= m_PlacementFlags;
  FocusFirstTabStopOf(child);
  // With no children yet, m_FirstChild is null and LinkChild appends, which gives the same result.
  LinkChild(child, m_FirstChild);
  if (code != 0)
    child->Place(code, reference, dx, dy, flags);
  else
    child->SetRect(child->m_Rect);
  if (m_Focused) {
    // The former front child is now the next sibling; its chain is cleared before the new child's
    // is set.
    if (child->m_NextSibling != nullptr) child->m_NextSibling->SetFocus(false);
    child->SetFocus(true);
  }
}

void CJWindow::RemoveChild(CJWindow* child) {
  if (child == nullptr || child->m_Parent != this) return;
  // Remembered first, so the focus can be handed over once m_FirstChild already names the
  // remaining front child. The removed child is not deleted; it then belongs to the caller.
  const bool wasFocused = child->m_Focused;
  UnlinkChild(child);
  if (wasFocused) {
    if (m_FirstChild != nullptr) m_FirstChild->SetFocus(true);
    child->SetFocus(false);
  }
}

void CJWindow::BringChildToFront(CJWindow* child) {
  if (child == nullptr || child->m_Parent != this || child->m_Focused) return;
  // Activation climbs to the root: this window comes to its parent's front
  // first, which may give it the focus.
  if (!m_Focused && m_Parent != nullptr) m_Parent->BringChildToFront(this);
  // Tested only after the climb, so asking for the child already in front still activates this
  // window in its ancestors.
  if (child == m_FirstChild) return;
  if (m_Focused) m_FirstChild->SetFocus(false);
  // Rotate: the children in front of the given one move, in their order,
  // behind the former last child, so the cyclic (tab) order stays.
  CJWindow* oldFirst = m_FirstChild;
  CJWindow* oldLast = m_LastChild;
  // Not null, because the child is known not to be the first.
  CJWindow* newLast = child->m_PreviousSibling;
  // The list is closed into a ring and cut just before the child: bringing C forward in A, B, C, D
  // joins D to A, ends the list at B and gives C, D, A, B.
  oldLast->m_NextSibling = oldFirst;
  oldFirst->m_PreviousSibling = oldLast;
  newLast->m_NextSibling = nullptr;
  child->m_PreviousSibling = nullptr;
  m_FirstChild = child;
  m_LastChild = newLast;
  // Reads the member afresh, as the climb to the parent above may just have given this window the
  // focus.
  if (m_Focused) m_FirstChild->SetFocus(true);
}

void CJWindow::SendChildToBack(CJWindow* child) {
  if (child == nullptr || child->m_Parent != this || child == m_LastChild) return;
  // Unlike BringChildToFront this can change the tab order: sending B back in A, B, C gives A, C,
  // B. A focused child passes its focus to the new front child, and code 0 with no growth keeps
  // the rectangles.
  RemoveChild(child);
  AddChild(child, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
}

CJWindow* CJWindow::GetRoot() {
  CJWindow* window = this;
  while (window->m_Parent != nullptr) window = window->m_Parent;
  return window;
}

CJWindow* CJWindow::GetScreenWindow() {
  CJWindow* root = GetRoot();
  return root->IsScreenWindow() ? root : nullptr;
}

CJWindow* CJWindow::FindChildByText(const char* text) {
  const CString wanted(text);
  for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling)
    if (child->m_Text.Compare(wanted) == 0) return child;
  return nullptr;
}

CJWindow* CJWindow::ChildAtPoint(SPoint point) {
  for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling) {
    // Tests the child's full rectangle, not its visible part, so the point must include this
    // window's scroll offset.
    if (child->IsVisible() && child->m_Rect.Contains(point.x, point.y)) return child;
  }
  return nullptr;
}

void CJWindow::OpenPopup(CJWindow* window, int code) {
  // The popup becomes a sibling in front of this window, so it is clipped by the parent rather
  // than by this window.
  CJWindow* host = m_Parent != nullptr ? m_Parent : this;
  host->AddChildOnTop(window, code, nullptr, kPlaceDefault, kPlaceDefault, 0);
}

void CJWindow::OpenModal(CJWindow* window, int code) {
  // Set before linking, so the window is already modal when it enters the tree.
  window->SetModal(true);
  OpenPopup(window, code);
}

// ---- Toolkit defaults ----

void CJWindow::SetBevelSize(int n) {
  // With a font height of 17, n = 2 gives 2 x 3 = 6. Existing windows keep their bevel; later ones
  // copy the new default in Construct.
  const int size = n * (GetFontHeight() / 5);
  m_BevelSize = static_cast<int8_t>(size);
  CUiContext::Current().m_Settings.defaultBevelSize = size;
}

// ---- Toolkit globals ----

void CJWindow::SetDefaultFont(CFont* font) { CUiContext::Current().m_Settings.defaultFont = font; }
CFont* CJWindow::GetDefaultFont() { return CUiContext::Current().m_Settings.defaultFont; }
// Only the pointer is kept, so the theme must outlive its use as the default.
void CJWindow::SetDefaultTheme(CSkinTheme* theme) { CUiContext::Current().m_Settings.defaultTheme = theme; }
CSkinTheme* CJWindow::GetDefaultTheme() { return CUiContext::Current().m_Settings.defaultTheme; }

void CJWindow::SetWindowCatalogs(CFrameCatalog* listIcons, CFrameCatalog* windowTextures) {
  CUiContext::Current().m_Settings.listIcons = listIcons;
  CUiContext::Current().m_Settings.windowTextures = windowTextures;
}

CFrameCatalog* CJWindow::GetListIconCatalog() { return CUiContext::Current().m_Settings.listIcons; }
CFrameCatalog* CJWindow::GetWindowTextureCatalog() { return CUiContext::Current().m_Settings.windowTextures; }

void CJWindow::ResetGlobals() {
  CUiContext::Current().m_Settings.defaultFont = nullptr;
  // The next window built without a parent's theme installs the classic theme again.
  CUiContext::Current().m_Settings.defaultTheme = nullptr;
  CUiContext::Current().m_Settings.listIcons = nullptr;
  CUiContext::Current().m_Settings.windowTextures = nullptr;
  // Back to the undecided value, so the next window constructed derives the bevel from its own
  // font; clearing the flag below makes it call EnsureDrawingResources again too.
  CUiContext::Current().m_Settings.defaultBevelSize = kBevelNotComputed;
  CUiContext::Current().m_Settings.drawingResourcesMade = false;
  windowglobals::ResetInput();
  windowglobals::ResetDrawing();
  windowglobals::ResetPlacement();
}
