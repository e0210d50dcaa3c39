// Dialogs: CJDialog, the frame window of menus and option screens, and
// CJPictureWindow, a dialog that shows one image.
//
// Model
// - A dialog answers Enter through its default button and Escape through
//   its cancel button (both stay ordinary children; the dialog only keeps
//   pointers). Enter first offers itself to the focused child as an
//   accelerator, so a child that acts on Enter keeps it. Key code 250,
//   which the keyboard never produces, presses the default button from
//   code. The arrow keys move the focus between the tab stops.
// - Sub-dialog chains: OpenSubDialog hides this dialog (it leaves the tree
//   but stays alive, owned by the new one as its hidden owner) and opens
//   the other in its place. When a dialog with a hidden owner is destroyed
//   while attached, the owner is attached again at the rectangle it had
//   when it was hidden and shown; destroyed unattached, it deletes the
//   owner. So the player walks back through the screens.
// - ReplaceWith closes this dialog and hands its hidden owner to the
//   dialog that takes its place; ForgetReturnWindow deletes the whole
//   hidden chain, so nothing comes back.
// - A dialog does not move when dragged.
// - Without a default button Enter is taken only by the focused child;
//   without a cancel button Escape is not taken.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "graphics/frame/rect.h"
#include "ui/frames/frame_window.h"

class CFrame;
class CJButton;

// The key code that presses a dialog's default button; sent by code only.
inline constexpr int kDialogDefaultKey = 250;

class CJDialog : public CJFrameWindow {
 public:
  // ---- Construction and destruction ----
  // The frame window's construction; not movable.
  explicit CJDialog(CJWindow* parent);
  CJDialog(CJWindow* parent, const char* text);
  CJDialog(CJWindow* parent, const CString& text);
  // A hidden owner comes back in this dialog's parent (see Model), or is
  // deleted when this dialog has no parent.
  ~CJDialog() override;

  // ---- Sub-dialogs ----
  // Hides this dialog and opens the other in its place (centred, or at its
  // own rectangle), with this dialog's modal flag; this dialog comes back
  // when the other is destroyed. A hidden owner the other already had is
  // deleted. Without a parent nothing is opened, but the other still takes
  // this dialog as its hidden owner.
  void OpenSubDialog(CJDialog* dialog, bool centred);
  // Hands this dialog's hidden owner to the other, closes this dialog
  // (TryClose; it may be deleted) and opens the other in the parent it had.
  void ReplaceWith(CJDialog* dialog, bool centred);

  // ---- Default and cancel buttons (children; none clears) ----
  void SetDefaultButton(CJButton* button) { m_DefaultButton = button; }
  void SetCancelButton(CJButton* button) { m_CancelButton = button; }
  CJButton* GetDefaultButton() const { return m_DefaultButton; }
  CJButton* GetCancelButton() const { return m_CancelButton; }

  // ---- The hidden chain ----
  CJDialog* GetHiddenOwner() const { return m_HiddenOwner; }
  // The hidden owner's rectangle when it was hidden.
  const Rect& GetOwnerRect() const { return m_OwnerRect; }

  // ---- Overrides ----
  // The focused children first; then the arrows move the focus, Enter and
  // key 250 press the default button, Escape the cancel button.
  bool OnKey(int key) override;
  // Deletes the hidden chain, the farthest dialog first.
  void ForgetReturnWindow() override;
  // Forgets the default or cancel button when it leaves the dialog.
  void RemoveChild(CJWindow* child) override;

 private:
  void SetUp();
  // Replaces the hidden owner, deleting the one there was.
  void TakeHiddenOwner(CJDialog* owner, const Rect& ownerRect);
  // AddChildOnTop on the host with the opening code of a sub-dialog.
  static void OpenIn(CJWindow* host, CJDialog* dialog, bool centred);

  CJDialog* m_HiddenOwner = nullptr;
  CJButton* m_DefaultButton = nullptr;
  CJButton* m_CancelButton = nullptr;
  Rect m_OwnerRect;
};

// A dialog that shows one frame (not owned; it must outlive the window) at
// a point of its own coordinates, under its children. Built with a frame it
// takes the frame's size. It cannot be dragged.
class CJPictureWindow : public CJDialog {
 public:
  CJPictureWindow(CJWindow* parent, CFrame* frame, int32_t x, int32_t y);

  CFrame* GetFrame() const { return m_Frame; }

  // The frame with the normal blit type at (x, y), then the children.
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override { return false; }

 private:
  CFrame* m_Frame = nullptr;
  int32_t m_X = 0;
  int32_t m_Y = 0;
};
