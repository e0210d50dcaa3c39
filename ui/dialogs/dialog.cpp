// Dialogs: keys, sub-dialog chains and the picture window.
#include "ui/dialogs/dialog.h"

#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/controls/button.h"

namespace {


}  // namespace

// ---- Construction and destruction ----

CJDialog::CJDialog(CJWindow* parent) : CJFrameWindow(parent, "") { SetUp(); }

CJDialog::CJDialog(CJWindow* parent, const char* text) : CJFrameWindow(parent, text) { SetUp(); }

CJDialog::CJDialog(CJWindow* parent, const CString& text) : CJFrameWindow(parent, text) { SetUp(); }

void CJDialog::SetUp() { SetMovable(false); }

CJDialog::~CJDialog() {
  // Ownership moves to a local and the member is cleared first, so code reached through this
  // dialog while the owner is put back finds no hidden owner.
  CJDialog* owner = m_HiddenOwner;
  m_HiddenOwner = nullptr;
  if (owner == nullptr) return;
  if (m_Parent == nullptr) {
    // A hidden owner is normally outside the tree as well, so its destructor takes this same
    // branch for its own hidden owner and a longer chain unwinds.
    delete owner;
    return;
  }
  // The owner goes back exactly where it was, in front of this dialog,
  // which leaves the parent only after this.
  m_Parent->AddChildOnTop(owner, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The saved rectangle is applied after attaching, so it overrides the position the placement
  // gave; SetVisible then undoes the hiding done in OpenSubDialog.
  owner->SetRect(m_OwnerRect);
  owner->SetVisible(true, false);
}

// ---- Sub-dialogs ----

void CJDialog::OpenIn(CJWindow* host, CJDialog* dialog, bool centred) {
  host->AddChildOnTop(dialog, centred ? placecodes::kCentred : 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
}

void CJDialog::TakeHiddenOwner(CJDialog* owner, const Rect& ownerRect) {
  // Being handed the owner it already holds only refreshes the rectangle; deleting it here would
  // leave the member dangling.
  if (m_HiddenOwner != nullptr && m_HiddenOwner != owner) delete m_HiddenOwner;
  m_HiddenOwner = owner;
  m_OwnerRect = ownerRect;
}

void CJDialog::OpenSubDialog(CJDialog* dialog, bool centred) {
  if (dialog == nullptr || dialog == this) return;
  dialog->SetModal(m_Modal);
  if (CJWindow* parent = m_Parent) {
    parent->RemoveChild(this);
    OpenIn(parent, dialog, centred);
  }
  dialog->TakeHiddenOwner(this, m_Rect);
  SetVisible(false, false);
}

void CJDialog::ReplaceWith(CJDialog* dialog, bool centred) {
  if (dialog == nullptr || dialog == this) return;
  CJDialog* owner = m_HiddenOwner;
  dialog->TakeHiddenOwner(owner, owner != nullptr ? owner->GetRect() : Rect{});
  // Must happen before TryClose: the destructor would otherwise put the owner back on the parent
  // although the other dialog now owns it. If B, opened from A, is replaced by C, destroying C
  // brings A back.
  m_HiddenOwner = nullptr;
  // Closing may delete this dialog: only locals are used afterwards.
  CJWindow* parent = m_Parent;
  TryClose();
  if (parent != nullptr) OpenIn(parent, dialog, centred);
}

void CJDialog::ForgetReturnWindow() {
  if (m_HiddenOwner == nullptr) return;
  // The recursion empties the owner's own link before the owner is deleted. With A hidden by B and
  // B hidden by C, a call on C deletes A, then B.
  m_HiddenOwner->ForgetReturnWindow();
  delete m_HiddenOwner;
  m_HiddenOwner = nullptr;
}

// ---- Keys ----

bool CJDialog::OnKey(int key) {
  if (CJFrameWindow::OnKey(key)) return true;
  switch (key) {
    case windowkeys::kUp:
    case windowkeys::kLeft:
      return FocusPreviousChild();
    case windowkeys::kDown:
    case windowkeys::kRight:
      return FocusNextChild();
    case windowkeys::kEnter:
      if (m_FirstChild == nullptr) return false;
      // A focused child that acts on its accelerator keeps Enter.
      if (m_FirstChild->OnAccelerator()) return true;
      [[fallthrough]];
    case kDialogDefaultKey:
      if (m_DefaultButton == nullptr) return false;
      // The click may close the dialog: nothing of it is touched after.
      m_DefaultButton->OnAccelerator();
      return true;
    case windowkeys::kEscape:
      if (m_CancelButton == nullptr) return false;
      m_CancelButton->OnAccelerator();
      return true;
    default:
      return false;
  }
}

void CJDialog::RemoveChild(CJWindow* child) {
  // Two separate tests, since one button may serve as both; clearing the pointers keeps a later
  // Enter or Escape from pressing a button that has left.
  if (child == m_DefaultButton) m_DefaultButton = nullptr;
  if (child == m_CancelButton) m_CancelButton = nullptr;
  CJFrameWindow::RemoveChild(child);
}

// ---- CJPictureWindow ----

CJPictureWindow::CJPictureWindow(CJWindow* parent, CFrame* frame, int32_t x, int32_t y)
    : CJDialog(parent, "CJPictureWindow"), m_Frame(frame), m_X(x), m_Y(y) {
  if (frame != nullptr) SetSize(frame->GetWidth(), frame->GetHeight());
  SetBevelSize(2);
}

void CJPictureWindow::Draw(COffsetClippedProxyFrame* frame) {
  if (m_Frame != nullptr) frame->BlitAt(*m_Frame, m_X, m_Y, GetBlitTypeList().GetValue(kBlitTypeNormal));
  // Naming CJWindow here bypasses any drawing the frame window class would add.
  CJWindow::Draw(frame);
}
