// CJNumberEdit: a number field made of a digits-only edit box and two small
// arrow buttons.
//
// Model
// - The field's own window text is never drawn; SetText, GetText and the
//   number accessors act on the edit box, which starts empty. The focus
//   always goes to the edit box.
// - Stepping adds the step (the up arrow, Up, a wheel turn forward, a drag
//   upward with the right button) or subtracts it, starting from the box's
//   value (an empty box counts as 0). With a range (minimum and maximum not
//   both 0) a value outside it plays "Player Error.wav" and becomes the
//   nearer bound. The new value is shown with "%g".
// - Every change, stepped or typed, runs the change callback and then
//   notifies the parent with code 1. Typed values are tested against the
//   edit box's own range, which the owner sets when it wants that.
// - The arrows repeat while held, at the keyboard's repeat rate.
// - The field owns its change callback; its edit box and buttons are
//   children deleted with it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/window/window.h"

class CCallback;
class CJButton;
class CJEditBox;

class CJNumberEdit : public CJWindow {
 public:
  // ---- Construction ----
  // The edit box is as wide as "19999" + 4.
  explicit CJNumberEdit(CJWindow* parent);
  // The text is the field's own text; the sample sets the edit box's width.
  CJNumberEdit(CJWindow* parent, const char* text, const char* sample = "19999");
  CJNumberEdit(CJWindow* parent, const CString& text, const char* sample = "19999");
  // Deletes the change callback.
  ~CJNumberEdit() override;

  // ---- Overrides of the window ----
  // A right-button drag steps by -dy x step (upward raises the value).
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  // Forward clicks the up arrow, backward the down arrow.
  bool OnMouseWheel(int notches, SPoint point) override;
  // Up and Down click the arrows; other keys go to the edit box.
  bool OnKey(int key) override;
  // Changes of the edit box run the callback and reach the parent as code
  // 1; its other events pass on unchanged; arrow clicks step.
  void OnEvent(CJWindow* source, int code) override;
  // Always the edit box, so it has the focus.
  void BringChildToFront(CJWindow* child) override;
  void SetText(const CString& text) override;
  const char* GetText() override;
  CString GetTextString() override;
  float GetTextFloat() override;
  // "%g".
  void SetTextFloat(float value) override;
  // The field's tooltip when it has one, else the parent's answer.
  bool UpdateToolTip(SPoint point) override;

  // ---- Setup ----
  // Both 0 = no range.
  void SetRange(float minimum, float maximum) {
    m_Minimum = minimum;
    m_Maximum = maximum;
  }
  void SetStep(float step) { m_Step = step; }
  float GetStep() const { return m_Step; }
  // The field owns the callback and deletes the one it had.
  void SetChangeCallback(CCallback* callback);
  void SetToolTip(const char* text, int mode);

  // ---- Parts ----
  CJEditBox* GetEditBox() const { return m_EditBox; }
  CJButton* GetUpButton() const { return m_UpButton; }
  CJButton* GetDownButton() const { return m_DownButton; }

  // Adds delta to the value, kept within the range; shows it, runs the
  // callback and notifies code 1.
  void Step(float delta);

 protected:
  CJEditBox* m_EditBox = nullptr;
  CJButton* m_UpButton = nullptr;
  CJButton* m_DownButton = nullptr;
  float m_Minimum = 0.0f;
  float m_Maximum = 0.0f;
  float m_Step = 1.0f;
  CCallback* m_ChangeCallback = nullptr;
  CString m_ToolTipText;
  int32_t m_ToolTipMode = 1;

 private:
  void Initialise(const char* sample);
};
