/*
 * Edits a line of text with a caret, a selection and optional limits on what may be typed. Edits
 * build a changed copy of the text and store it through the base window's SetText, because the
 * box's own SetText also resets the scroll and selects everything. Typing, Backspace and Delete
 * keep the previous text, and Revalidate then either notifies the parent or puts that text back.
 * m_Caret and m_SelectionEnd are set together throughout, while m_Anchor marks the other end of
 * the selection. Draw also updates the horizontal scroll, which TextPositionAt uses to turn a
 * mouse point into a position.
 */
#include "ui/controls/text_controls/edit_box.h"

#include <algorithm>
#include <cstdint>

#include "app/input/modifier_keys.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/clipboard.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "platform/clock/time.h"
#include "ui/themes/painters.h"
#include "ui/ui_context.h"

namespace {

constexpr int kLeftButton = 0;
constexpr int kLeftButtonMask = 1;
constexpr int kSelectAll = 1;  // Ctrl+A
constexpr int kChangedCode = 1;
constexpr int kAllSides = 15;
// Page Up and Page Down move the caret this many characters.
constexpr int kPageCharacters = 20;
constexpr int kTextCursor = 1;
// The caret shows while this bit of the millisecond tick count is set.
constexpr uint32_t kBlinkBit = 0x100;

// Insert mode is shared by every edit box and lasts for the whole run.

void PlayErrorSound() {
  CPlaySoundMessage sound(CString("Player Error.wav"));
  BroadcastMessage(sound);
}

// Judges a single character, so a minus or a point passes at any place in the text; the value as a
// whole is left to Validate.
bool IsDigitCharacter(int key) { return key == '-' || key == '.' || (key >= '0' && key <= '9'); }

}  // namespace

// ---- Construction ----

CJEditBox::CJEditBox(CJWindow* parent) : CJWindow(parent, "") { Initialise(); }

CJEditBox::CJEditBox(CJWindow* parent, const char* sample) : CJWindow(parent, "") {
  // Set here rather than by the base constructor, so "&" is kept.
  SetAcceleratorMarks(false);
  // The text must be in place before Initialise, which measures it for the width and puts the
  // caret at its end.
  CJWindow::SetText(CString(sample));
  Initialise();
}

CJEditBox::CJEditBox(CJWindow* parent, const CString& sample) : CJWindow(parent, "") {
  SetAcceleratorMarks(false);
  CJWindow::SetText(sample);
  Initialise();
}

void CJEditBox::Initialise() {
  m_Editable = 1;
  m_ShowCaret = 1;
  m_Clipboard = 1;
  m_Border = 1;
  SetTabStop(true);
  SetOutlined(true);
  m_TextScroll = 0;
  m_MaximumLength = 0;
  m_Minimum = 0.0f;
  m_Maximum = 0.0f;
  SetAcceleratorMarks(false);
  int32_t width = m_ClientWidth;
  // A box that has no width yet is sized by its sample with room for four more wide characters, or
  // for twelve when the sample is empty. Without a font the width stays 0.
  if (width == 0 && m_Font != nullptr) {
    width = m_Text.IsNotEmpty() ? m_Font->GetTextWidth(m_Text) + m_BevelSize + m_Font->GetCStringWidth("XXXX") + 1
                                : m_Font->GetCStringWidth("XXXXXXXXXXXX");
  }
  const int32_t lineAdvance = m_Font != nullptr ? m_Font->GetLineAdvance() : 0;
  SetSize(width, lineAdvance + 2 * m_BevelSize + 2);
  // Caret at the end and anchor at 0 select the whole text, so the first character typed replaces
  // it.
  m_Caret = m_SelectionEnd = m_Text.GetLength();
  m_Anchor = 0;
  m_DigitsOnly = 0;
  m_UpperCase = 0;
}

// ---- Options and state ----

void CJEditBox::SetInsertMode(bool insert) { CUiContext::Current().m_Input.insertMode = insert; }

bool CJEditBox::IsInsertMode() { return CUiContext::Current().m_Input.insertMode; }

void CJEditBox::SetSelection(int32_t anchor, int32_t caret) {
  const int32_t length = m_Text.GetLength();
  // Both ends are clamped because they later index the text: with five characters, anchor 2 and
  // caret 99 select from 2 to 5.
  m_Anchor = std::clamp(anchor, 0, length);
  m_Caret = m_SelectionEnd = std::clamp(caret, 0, length);
}

void CJEditBox::MoveCaret(int32_t position) {
  // The position is not clamped here, so callers must pass 0 to the text's length. With Shift held
  // the anchor stays behind, which turns any caret move into an extension of the selection.
  m_Caret = m_SelectionEnd = position;
  if (!modifierkeys::ShiftHeld()) m_Anchor = position;
}

int32_t CJEditBox::TextWidth(int32_t count) {
  if (m_Font == nullptr || count <= 0) return 0;
  return m_Font->GetTextWidth(m_Text, count);
}

void CJEditBox::SetText(const CString& text) {
  m_TextScroll = 0;
  CJWindow::SetText(text);
  m_Caret = m_SelectionEnd = m_Text.GetLength();
  m_Anchor = 0;
}

bool CJEditBox::Validate(const CString& text) {
  // Both bounds at 0 mean that no range is set, and an empty text passes so that the box can be
  // cleared. With a range of 1 to 100, "50" passes while "150" plays the error sound and fails.
  if ((m_Minimum == 0.0f && m_Maximum == 0.0f) || text.IsEmpty()) return true;
  const double value = text.ToFloat();
  if (value >= m_Minimum && value <= m_Maximum) return true;
  PlayErrorSound();
  return false;
}

void CJEditBox::Revalidate(const CString& previous) {
  if (Validate(m_Text)) {
    Notify(kChangedCode);
  } else {
    // Goes through the box's own SetText because the caret may now lie past the end of the older
    // text.
    SetText(previous);
  }
}

// ---- Focus and cursor ----

void CJEditBox::SetFocus(bool focused) {
  if (focused) {
    // Gaining the focus selects everything. Losing it leaves the selection as it is, but Draw
    // shows it only with the focus.
    m_Anchor = 0;
    m_Caret = m_SelectionEnd = m_Text.GetLength();
  }
  CJWindow::SetFocus(focused);
}

const CSequence* CJEditBox::GetCursor(SPoint point) {
  if (IsEnabledInParent()) return GetCursorFrame(kTextCursor);
  return CJWindow::GetCursor(point);
}

// ---- Keys ----

bool CJEditBox::OnKey(int key) {
  // Codes from 32 up are taken as characters, so a key handled in the switch must have a code
  // below 32 to be reached.
  if (key >= 32) return TypeCharacter(key);
  const int32_t length = m_Text.GetLength();
  switch (key) {
    case kSelectAll:
      m_Anchor = 0;
      m_Caret = m_SelectionEnd = length;
      return true;
    case windowkeys::kHome:
      MoveCaret(0);
      return true;
    case windowkeys::kPageUp:
      // Each step is a Left key press, which stops at 0 and heeds Shift, so a caret at 7 ends at 0
      // without a further check.
      for (int i = 0; i < kPageCharacters; ++i) OnKey(windowkeys::kLeft);
      return true;
    case windowkeys::kPageDown:
      for (int i = 0; i < kPageCharacters; ++i) OnKey(windowkeys::kRight);
      return true;
    case windowkeys::kBackspace:
      if (m_Caret == 0) return true;
      // Steps back so that the Delete case removes the character before the old caret. With Shift
      // held the anchor stays, which selects exactly that character, and the result is the same.
      if (!HasSelection()) MoveCaret(m_Caret - 1);
      [[fallthrough]];
    case windowkeys::kDelete: {
      const CString previous = m_Text;
      Delete(true);
      Revalidate(previous);
      return true;
    }
    case windowkeys::kLeft:
      MoveCaret(m_Caret <= 0 ? 0 : m_Caret - 1);
      return true;
    case windowkeys::kRight:
      MoveCaret(m_Caret >= length ? length : m_Caret + 1);
      return true;
    case windowkeys::kEnd:
      MoveCaret(length);
      return true;
    case windowkeys::kInsert:
      // Shift+Insert and Ctrl+Insert are the root window's paste and copy;
      // a read-only box keeps Shift+Insert from pasting anywhere else.
      if (modifierkeys::ShiftHeld()) return !IsEditable();
      if (modifierkeys::CtrlHeld()) return false;
      CUiContext::Current().m_Input.insertMode = !CUiContext::Current().m_Input.insertMode;
      return true;
    default:
      // Tab, Enter, Escape and the clipboard keys belong to the parent and
      // the root window.
      return CJWindow::OnKey(key);
  }
}

bool CJEditBox::TypeCharacter(int key) {
  if (!IsEditable()) return true;
  // Converted before the refusal test, so refused characters are compared in their upper-case
  // form. Only a to z are changed.
  if (m_UpperCase && key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (m_RefusedCharacters.FindChar(static_cast<char16_t>(key)) >= 0 || (m_DigitsOnly && !IsDigitCharacter(key))) {
    PlayErrorSound();
    return false;
  }

  const CString previous = m_Text;
  const int32_t length = m_Text.GetLength();
  const char16_t character = static_cast<char16_t>(key);
  if (!HasSelection()) {
    // At the end of the text there is nothing to overwrite, so the character is inserted in either
    // mode. Only this branch lengthens the text and needs the limit: a full box can still be
    // overtyped or have its selection replaced.
    if (CUiContext::Current().m_Input.insertMode || m_Caret >= length) {
      if (m_MaximumLength != 0 && length >= m_MaximumLength) {
        PlayErrorSound();
        return true;
      }
      CString text = m_Text;
      text.InsertChar(m_Caret, character);
      // The base keeps the caret where it is; ours would select everything.
      CJWindow::SetText(text);
    } else {
      CString text = m_Text;
      text.SetAt(m_Caret, character);
      CJWindow::SetText(text);
    }
    // Set directly rather than through MoveCaret, which would keep the anchor while Shift is held
    // for a capital and so leave the new character selected.
    m_Caret = m_Anchor = m_SelectionEnd = m_Caret + 1;
  } else {
    const int32_t start = GetSelectionStart();
    CString text = m_Text;
    text.ReplaceRange(start, GetSelectionEnd() - start, CString(character, 1));
    CJWindow::SetText(text);
    m_Caret = m_Anchor = m_SelectionEnd = start + 1;
  }
  Revalidate(previous);
  return true;
}

// ---- Clipboard ----

bool CJEditBox::Copy(bool doIt) {
  // With doIt false the method only answers whether a copy is possible and leaves the clipboard
  // alone; Cut uses it that way as its test.
  if (!m_Clipboard || !HasSelection()) return false;
  if (doIt) {
    const int32_t start = GetSelectionStart();
    GetClipboard().SetText(m_Text.Mid(start, GetSelectionEnd() - start));
  }
  return true;
}

bool CJEditBox::Cut(bool doIt) {
  if (!Copy(false)) return false;
  if (doIt) {
    // The copy must come first, since Delete collapses the selection that Copy reads.
    Copy(true);
    Delete(true);
  }
  return true;
}

bool CJEditBox::Paste(bool doIt) {
  if (!m_Clipboard) return false;
  CString text;
  if (!GetClipboard().GetText(text)) return false;
  if (!doIt) return true;
  Delete(true);
  // Feeding the text through OnKey applies the upper case, the refused characters, the length
  // limit and the range to each character. With a limit of 5 and the caret after three characters,
  // pasting "abcd" adds "ab" and plays the error sound twice.
  for (int i = 0; i < text.GetLength(); ++i) OnKey(text.CharAt(i));
  return true;
}

bool CJEditBox::Delete(bool doIt) {
  if (!doIt) return true;
  if (!HasSelection()) {
    // Without a selection the character after the caret goes and the caret stays. At the end of
    // the text nothing changes and the parent is not notified.
    if (m_Caret < m_Text.GetLength() && IsEditable()) {
      CString text = m_Text;
      text.Delete(m_Caret, 1);
      CJWindow::SetText(text);
      Notify(kChangedCode);
    }
    return true;
  }
  const int32_t start = GetSelectionStart();
  if (IsEditable()) {
    CString text = m_Text;
    text.Delete(start, GetSelectionEnd() - start);
    CJWindow::SetText(text);
  }
  // The caret goes to where the removed part began, as its old position may lie past the end of
  // the shorter text.
  m_Caret = m_Anchor = m_SelectionEnd = start;
  Notify(kChangedCode);
  return true;
}

// ---- Mouse ----

int32_t CJEditBox::TextPositionAt(SPoint point) {
  if (point.x < m_AbsoluteRect.left || point.x >= m_AbsoluteRect.right) return 0;
  // Measured from the start of the text, including what is scrolled out. With characters 10 pixels
  // wide, x = 19 gives position 2 because 20 - 2 < 19, while x = 18 gives 1. The unsigned
  // comparison below makes widths under 2 count as not reached.
  const int32_t x = point.x - m_AbsoluteRect.left + m_TextScroll;
  // A character counts as reached two pixels before its right edge.
  for (int32_t n = m_Text.GetLength(); n >= 1; --n)
    if (static_cast<uint32_t>(TextWidth(n) - 2) < static_cast<uint32_t>(x)) return n;
  return 0;
}

bool CJEditBox::OnMouseDown(int button, SPoint point) {
  // The base goes first: should it give the box the focus, SetFocus selects the whole text, and
  // the caret placed afterwards has to win.
  const bool taken = CJWindow::OnMouseDown(button, point);
  if (button != kLeftButton) return taken;
  MoveCaret(TextPositionAt(point));
  return true;
}

bool CJEditBox::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kLeftButtonMask) == 0) return CJWindow::OnDrag(point, delta, buttonMask, cursor);
  // The anchor stays where the press put it, so the drag selects from there to the pointer.
  m_Caret = m_SelectionEnd = TextPositionAt(point);
  return true;
}

// ---- Drawing ----

void CJEditBox::Draw(COffsetClippedProxyFrame* frame) {
  const bool enabled = IsEnabledInParent();
  const CFadedGlyphLook fade(!enabled);
  const int32_t bevel = m_BevelSize;
  if (m_Border) DrawBevelBorder(m_Font, frame, Rect{0, 0, GetWidth(), GetHeight()}, false, kAllSides, true);

  Rect client;
  if (!GetClientDrawRect(1, 1, &client)) return;
  const bool caretShown = enabled && HasFocus() && m_ShowCaret;

  if (caretShown && HasSelection()) {
    // Filled before the text is drawn, so that the glyphs lie on top of the selection colour.
    const int32_t from = TextWidth(GetSelectionStart()) - m_TextScroll;
    const int32_t to = TextWidth(GetSelectionEnd()) - m_TextScroll;
    frame->FillRectCoords(client.left + from, client.top, client.left + to, client.bottom, &m_SelectColor);
  }

  if (m_Font != nullptr && m_Text.IsNotEmpty())
    m_Font->DrawText(*frame, client.left - m_TextScroll, client.top + bevel, m_Text, 0, 0);

  if (caretShown) {
    const int32_t length = m_Text.GetLength();
    // The same test as in TypeCharacter: the caret covers the character that typing would
    // overwrite, and is a thin line where typing would insert.
    const bool block = !CUiContext::Current().m_Input.insertMode && m_Caret < length;
    const int32_t caretWidth = block && m_Font != nullptr ? m_Font->GetCharWidth(m_Text.CharAt(m_Caret)) : 1;
    const int32_t c = TextWidth(m_Caret);
    const int32_t whole = TextWidth(length);
    const int32_t clientWidth = client.Width();
    // Keep the caret inside the box, and use the room on the right before
    // scrolling text out on the left.
    const int32_t reach = std::max(whole, c + caretWidth);
    // When the scrolled text ends before the right edge, its end is pulled back to that edge. This
    // can go below 0 for a short text, which the last test below resets to 0.
    if (m_TextScroll != 0 && reach - m_TextScroll < clientWidth) m_TextScroll = reach - clientWidth;
    if (c < m_TextScroll) m_TextScroll = c;
    // With a client width of 100 and a line caret at 150, the scroll becomes 150 + 1 + 1 - 100 =
    // 52. The caret then stands at 98, with one pixel free to its right. The text above was drawn
    // with the old scroll and follows at the next Draw.
    if (c + caretWidth - m_TextScroll >= clientWidth) m_TextScroll = c + caretWidth + 1 - clientWidth;
    if (whole < clientWidth) m_TextScroll = 0;

    // The bit changes every 256 milliseconds, so the caret is on and off for equal times.
    if ((platform::GetTickCount() & kBlinkBit) != 0) {
      const int32_t x = c + client.left - m_TextScroll;
      frame->FillRectCoords(x, client.top, x + caretWidth, client.bottom, &m_HighlightColor);
    }
  }

  CJWindow::Draw(frame);
}
