// CScreenWindow: the single root of the window tree, over the whole screen.
//
// Model
// - The application builds one root over its drawing frame (the target,
//   not owned) and updates and draws it every step. Its rectangle is
//   (0, 0, target width, target height); Draw follows a change of the
//   target's width. GrowToFit does nothing: the root keeps the screen's
//   size whatever its children need.
// - There is at most one current screen window (GetInstance): the first one
//   built becomes it, and its destructor clears it.
// - Update turns the mouse and keyboard state into window events, once per
//   game step, reading the system tick once at its start: first the
//   presses, double clicks (a taken one without also-press consumes the
//   button) and releases the mouse kept since the last step, in the order
//   they were made, each preceded by the pointer's move to where it was
//   made and delivered there; then the pointer's move to where it is now,
//   wheel notches, held-button repeats of buttons 0 to 4 there, then the
//   typed keys (with Alt first offered as accelerator letters); then every
//   window's Update. A step late to come (a slow frame) thus changes no
//   window a click lands on.
//   While input is disabled it does nothing at all. Either way it ends the
//   keyboard's input step (CKeyboard::EndInputStep): a Shift, Ctrl or Alt
//   that went down and up again since the last step counts as held while
//   the step's presses and keys are handled, and no longer after.
// - The cursor follows the window under the pointer: after the move step,
//   every press, release and typed key, a cursor the tree answers that
//   differs from the mouse's becomes the mouse's cursor.
// - Held-button repeats: one record per button. A window asks from its
//   OnMouseDown (RequestMouseRepeat); the root then sends OnMouseRepeat
//   once the delay has passed and every interval after, while the button
//   is held. The timing runs on while the pointer is off the window; only
//   the delivery stops. A release ends the record. A window that left the
//   tree gets nothing more.
// - A typed key the tree does not take as a key or as an accelerator
//   letter is broadcast as a CCharacterTypedMessage to the list observers
//   (the application's key commands), then tried as a clipboard key.
// - Tooltips: one at a time, shown on the first move that finds its window,
//   kept until another text, the empty text or a window without a tooltip
//   replaces it. An unchanged text keeps its box where it is (no new
//   layout). A box is kept on screen: 3 pixels inside the right and bottom
//   edges, 2 inside the left. With a tooltip target set, tooltips become
//   that window's text instead.
// - Drawing: the tree first, then the tooltip over it, through the root's
//   own offset-and-clip proxy over the target.
// - The constructor puts the mouse in engine-cursor mode and clears the
//   keyboard state; the destructor puts the mode back and clears the
//   keyboard again. Neither runs the message pump: the root may be built or
//   deleted while the application object is not whole.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "graphics/frame/rect.h"
#include "ui/window/window.h"

class CFont;
class CFrameInterface;
class COffsetClippedProxyFrame;

class CScreenWindow : public CJWindow {
 public:
  // Mouse buttons the root follows (0 left, 1 right, 2 middle, 3 and 4 the
  // extra buttons).
  static constexpr int kButtonCount = 5;

  // ---- Construction ----
  // A root over the target frame; a font, when given, becomes the default
  // window font. The root takes the focus.
  CScreenWindow(CFrameInterface* target, CFont* font);
  // Restores the mouse's cursor mode, clears the keyboard, then closes
  // every window.
  ~CScreenWindow() override;

  // The current screen window; none when there is none.
  static CScreenWindow* GetInstance();

  // ---- Update and drawing ----
  // One step of input translation and window updates (see Model).
  void Update(float seconds) override;
  // Draw into the root's own frame, when visible.
  void DrawAll();
  // The tree, then the tooltip. Follows a change of the target's width.
  void Draw(COffsetClippedProxyFrame* frame) override;
  COffsetClippedProxyFrame* GetDrawFrame() const { return m_DrawFrame; }
  CFrameInterface* GetTargetFrame() const { return m_Target; }

  // ---- Input ----
  // Keys, accelerator letters (Alt not needed), the application's key
  // commands, then the clipboard keys.
  bool OnKey(int key) override;
  bool IsScreenWindow() override { return true; }
  // Nothing: the root keeps the screen's size.
  void GrowToFit(CJWindow* child, int margin) override {}
  // Off: no events and no window updates until switched on again.
  void SetInputEnabled(bool enabled);
  bool IsInputEnabled() const { return m_InputEnabled; }
  // The system tick of the last mouse or key event.
  uint32_t GetLastInputTime() const { return m_LastInputTime; }
  // The move step of Update on its own: the tree hears of the pointer's
  // position when it differs from the last one seen. Cancelled captures run
  // it after putting the pointer back.
  void RunMouseMoveStep();

  // ---- Held-button repeats ----
  // The window asks for repeats of the button being delivered; ignored when
  // it already has them. 0 takes the keyboard's repeat delay or speed.
  void RequestMouseRepeat(CJWindow* window, uint32_t delayMs, uint32_t intervalMs);
  // Whether a repeat was sent for the current press.
  bool IsMouseRepeating() const;

  // ---- Tooltips ----
  // The root is where tooltip queries end: nobody on the way had one.
  bool UpdateToolTip(SPoint point) override;
  // Shows the text as the window's tooltip at (x, y), or under the pointer
  // when x is -1; `length` characters from `underlineStart` underlined
  // (-1: none). The empty text hides the tooltip.
  void ShowToolTip(int mode, CJWindow* window, int underlineStart, const char* text, int32_t x, int32_t y, int length);
  void ShowToolTipAt(int mode, CJWindow* window, const char* text, int32_t x, int32_t y);
  void ClearToolTip();
  // Tooltips go into the window's text instead of a box (mode 0 always,
  // other modes when it takes all); none restores boxes.
  void SetToolTipTarget(CJWindow* window, bool takesAll);
  CJWindow* GetToolTipTarget() const { return m_ToolTipTarget; }
  const CString& GetToolTipText() const { return m_ToolTipText; }
  const CString& GetToolTipLines() const { return m_ToolTipLines; }
  // The screen position of the tooltip's text block.
  const Rect& GetToolTipBox() const { return m_ToolTipBox; }

 private:
  struct RepeatRecord {
    CJWindow* window = nullptr;
    uint32_t nextTick = 0;
    uint32_t interval = 0;
    bool repeated = false;
  };

  // After a press, a release or a key: a cursor the tree answers for the
  // last position becomes the mouse's when it differs.
  void RefreshCursor();
  // Whether the window is still in this root's tree.
  bool Contains(CJWindow* window) const;
  // The move step with the tick read by the caller.
  void MouseMoveStep(uint32_t now);
  // The pointer's move to `position`, when it is not there already.
  void MoveStep(SPoint position, uint32_t now);
  void DrawToolTip(COffsetClippedProxyFrame* frame);

  COffsetClippedProxyFrame* m_DrawFrame = nullptr;
  CFrameInterface* m_Target = nullptr;
  bool m_InputEnabled = true;
  uint32_t m_LastInputTime = 0;
  bool m_SavedEngineCursorMode = false;
  CFont* m_ToolTipFont = nullptr;
  Color m_ToolTipFillColor;
  Color m_ToolTipOutlineColor;
  CString m_ToolTipText;
  CString m_ToolTipLines;
  Rect m_ToolTipBox;
  bool m_UnderlineOn = false;
  CJWindow* m_ToolTipTarget = nullptr;
  bool m_TargetTakesAll = false;
  int32_t m_UnderlineRow = 0;
  int32_t m_UnderlineFrom = 0;
  int32_t m_UnderlineTo = 0;
  SPoint m_LastMousePosition;
  int m_PreviousHeld = 0;
  RepeatRecord m_Repeats[kButtonCount];
  int m_CurrentButton = 0;
};
