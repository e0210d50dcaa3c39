// Buttons: the push button CJButton, the radio button CJRadioButton, the
// toggle button CJToggleButton and the check box CJCheckBox.
//
// Model
// - A button keeps state; its theme's painter draws it (CreateButtonPainter)
//   and sizes it (FitToContent). The check box draws itself unless it has
//   an image.
// - What a click does is a callback object the button owns; without one
//   the parent is notified with event code 0. Every click sets the clicked
//   flag (TakeClicked reads and clears it) and, on a button shown on
//   screen, a one-draw flash of the pressed look.
// - Left press, then release with the pointer still over the button,
//   clicks; a release outside does not. With auto-repeat the root window
//   repeats the held press (OnMouseRepeat clicks) and the release adds no
//   further click. A right press runs the right-click callback when there
//   is one; a left double click the double-click callback.
// - The hit test is the rectangle, narrowed to the set pixels of the
//   pressed image when the button has both a pressed and a frame image
//   (shaped hit test, on by default).
// - Groups: a button made with a partner joins the partner's ring of group
//   links. Checking a member unchecks every other member and makes the
//   checked member the ring's one tab stop; a lone button is a tab stop.
// - Space clicks and, in a group, Left and Right click the neighbouring
//   member, only while the level editor exists. Accelerator letters click
//   an enabled button.
// - Sounds are broadcast by name: "UI/Button Action.wav" for push buttons,
//   "UI/Button Switch.wav" for the others.
// - Images and the check box's bound boolean belong to the caller and must
//   outlive the button; callbacks and the painter die with it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/window/window.h"

class CButtonPainter;
class CCallback;
class CMessage;

// Text justification of buttons and labels.
inline constexpr int kButtonJustifyLeft = 0;
inline constexpr int kButtonJustifyCentre = 1;
inline constexpr int kButtonJustifyRight = 2;

class CJButton : public CJWindow {
 public:
  // ---- Construction ----
  // Empty text, no partner.
  explicit CJButton(CJWindow* parent);
  // The text may carry an "&" accelerator mark; the partner (or none) is a
  // button of the group to join.
  CJButton(CJWindow* parent, const char* text, CJButton* partner = nullptr);
  CJButton(CJWindow* parent, const CString& text, CJButton* partner = nullptr);
  // Deletes the three callbacks and the painter.
  ~CJButton() override;

  // ---- Operations of the button classes ----
  // Offers a message to the painter; true when the painter took it.
  virtual bool SendPainterMessage(CMessage& message);
  // The painter sizes the button to its content.
  virtual void FitToContent();
  // 0 left, 1 centre, 2 right.
  virtual void SetTextJustification(int justification) { m_TextJustification = justification; }
  // Stores the state; checking a ring member unchecks the others and makes
  // it the ring's tab stop, unchecking one clears its tab stop.
  virtual void SetChecked(bool checked);
  virtual bool IsChecked() { return m_Checked != 0; }
  // The clicked flag, cleared.
  virtual bool TakeClicked();
  // The class's sound, then Fire; radio buttons, toggles and check boxes
  // change their checked state between the two.
  virtual void Click();
  // Sets clicked (and the flash when shown on screen); runs the click
  // callback, or notifies the parent with code 0.
  virtual void Fire();
  // Whether the frame's pixel under the screen point (moved into the
  // button's scrolled coordinates) is set; false outside the frame.
  virtual bool HitTestImage(CFrameInterface* frame, SPoint point);
  // "UI/Button Action.wav".
  virtual void PlayClickSound();
  // Runs when the pointer enters an enabled button; nothing here.
  virtual void OnMouseEnter() {}

  // ---- Overrides of the window ----
  // The painter, the flash cleared, then the children.
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool IsDimmed() override { return m_Dimmed != 0; }
  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override;
  bool OnMouseDown(int button, SPoint point) override;
  bool OnMouseUp(int button, SPoint point) override;
  // A held press repeated by the root window: Click.
  bool OnMouseRepeat(int button, SPoint point) override;
  bool OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) override;
  bool OnKey(int key) override;
  // Click when enabled (true); a disabled button answers false.
  bool OnAccelerator() override;
  // The callback's enabled query, when it has one, enables the button.
  void UpdateState() override;
  bool UpdateToolTip(SPoint point) override;
  bool WantsAutoAccelerator() override { return true; }

  // ---- Setup ----
  // The button owns the callback and deletes the one it had.
  void SetCallback(CCallback* callback);
  void SetDoubleClickCallback(CCallback* callback);
  // Owned; the earlier one is deleted.
  void SetRightClickCallback(CCallback* callback);
  // As the pressed image (no outline, bevel 0) or the normal image; a frame
  // sizes the button to it plus the bevel, grows the parent to fit and,
  // without a tooltip of its own, shows the text as the tooltip.
  void SetImage(CFrame* frame, bool pressed, bool centred);
  // The frame drawn instead of the bevel, and the image shown under the
  // normal one while disabled.
  void SetFrameImage(CFrame* frame) { m_FrameImage = frame; }
  void SetDisabledImage(CFrame* frame) { m_DisabledImage = frame; }
  // None gives the empty text; no accelerator underline.
  void SetToolTip(const char* text, int mode);
  void SetAutoRepeat(bool on) { m_AutoRepeat = on; }
  void SetDragSource(bool on) { m_DragSource = on; }
  void SetDimmed(bool on) { m_Dimmed = on; }
  void SetTextWithImage(bool on) { m_TextWithImage = on; }
  void SetShapedHitTest(bool on) { m_ShapedHitTest = on; }

  // ---- What painters read ----
  // Pressed with the mouse inside, a pending flash, or checked.
  bool IsShownPressed();
  bool IsPressed() const { return m_Pressed != 0; }
  bool IsMouseInside() const { return m_MouseInside != 0; }
  int GetTextJustification() const { return m_TextJustification; }
  CFrame* GetNormalImage() const { return m_NormalImage; }
  CFrame* GetPressedImage() const { return m_PressedImage; }
  CFrame* GetFrameImage() const { return m_FrameImage; }
  CFrame* GetDisabledImage() const { return m_DisabledImage; }
  bool IsImageCentred() const { return m_CentreImage != 0; }
  bool HasTextWithImage() const { return m_TextWithImage != 0; }
  CButtonPainter* GetPainter() const { return m_Painter; }
  CJButton* GetGroupLink() const { return m_GroupLink; }
  const CString& GetToolTipText() const { return m_ToolTipText; }

 protected:
  // Inside the rectangle and, for a shaped button, on a set pixel of the
  // pressed image (screen point).
  bool HitTest(SPoint point);
  // The painter's drawing, the flash cleared, then the children.
  void DrawAsButton(COffsetClippedProxyFrame* frame);
  // Checks the state of a radio button, toggle or check box before Fire.
  void ClickAndToggle();
  // Whether the button belongs to a ring of two or more.
  bool InRing() const { return m_GroupLink != nullptr; }

  SPoint m_PressPoint;
  uint8_t m_DragSource = 0;
  uint8_t m_Dimmed = 0;
  uint8_t m_Pressed = 0;
  uint8_t m_MouseInside = 0;
  uint8_t m_Clicked = 0;
  uint8_t m_Flash = 0;
  int32_t m_Checked = 0;
  int32_t m_TextJustification = kButtonJustifyCentre;
  CJButton* m_GroupLink = nullptr;
  CFrame* m_NormalImage = nullptr;
  CFrame* m_PressedImage = nullptr;
  CFrame* m_FrameImage = nullptr;
  CFrame* m_DisabledImage = nullptr;
  uint8_t m_CentreImage = 0;
  CString m_ToolTipText;
  int32_t m_ToolTipMode = 1;
  int32_t m_ToolTipAccelerator = -1;
  int32_t m_ToolTipUnderlineLength = 0;
  uint8_t m_AutoRepeat = 0;
  CCallback* m_ClickCallback = nullptr;
  CCallback* m_DoubleClickCallback = nullptr;
  CCallback* m_RightClickCallback = nullptr;
  uint8_t m_TextWithImage = 0;
  uint8_t m_ShapedHitTest = 1;
  CButtonPainter* m_Painter = nullptr;

 private:
  void Initialise(CJButton* partner);
};

// One of a group: clicking the checked member does nothing; an accelerator
// clicks only an unchecked one.
class CJRadioButton : public CJButton {
 public:
  CJRadioButton(CJWindow* parent, const char* text, CJButton* partner = nullptr);
  CJRadioButton(CJWindow* parent, const CString& text, CJButton* partner = nullptr);
  // Clicks an unchecked, enabled radio button; whether it clicked.
  bool OnAccelerator() override;
  void Click() override;
  // "UI/Button Switch.wav".
  void PlayClickSound() override;
};

// A push button that stays pressed while checked; each click flips it.
class CJToggleButton : public CJButton {
 public:
  CJToggleButton(CJWindow* parent, const char* text, CJButton* partner = nullptr);
  CJToggleButton(CJWindow* parent, const CString& text, CJButton* partner = nullptr);
  void Click() override;
  void PlayClickSound() override;
};

// A small box with a cross beside its text; it may mirror its state into a
// boolean of the caller.
class CJCheckBox : public CJButton {
 public:
  CJCheckBox(CJWindow* parent, const char* text, CJButton* partner = nullptr);
  // The bound byte gives the initial state and mirrors every click.
  CJCheckBox(CJWindow* parent, const char* text, bool* bound, CJButton* partner);
  CJCheckBox(CJWindow* parent, const CString& text, bool* bound, CJButton* partner);

  // Like a button when it has an image; otherwise its label, its box and
  // cross, faded when it or its parent is disabled.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // Sets the text and sizes the box and text again.
  void SetText(const CString& text) override;
  void Click() override;
  void PlayClickSound() override;

  // The box right of the text instead of left of it.
  void SetBoxAfterText(bool after);
  int32_t GetBoxSize() const { return m_BoxSize; }

  // ---- Drawing steps (own coordinates) ----
  virtual void DrawBoxPressed(CFrameInterface* frame, int32_t left);
  virtual void DrawBoxHot(CFrameInterface* frame, int32_t left);
  virtual void DrawBox(CFrameInterface* frame, int32_t left);
  virtual void DrawCross(CFrameInterface* frame, int32_t left);
  virtual void DrawLabel(CFrameInterface* frame);

 private:
  void InitialiseBox(bool* bound);
  // Box size + text width ("XXX" when empty) + 1, by the box size or the
  // line advance + 2.
  void FitBoxAndText();
  int32_t BoxLeft();

  uint8_t m_BoxAfterText = 0;
  bool* m_Bound = nullptr;
  int32_t m_BoxSize = 0;
};
