// The window base's text and accelerator (window.h): the text without its
// "&" marks, the accelerator letter and its underlined run, shortcut keys
// named after the text, numbers read from and written to the text, and the
// letters a parent hands its children.
#include <cstdio>
#include <cstdlib>

#include "foundation/text/string.h"
#include "foundation/text/text.h"
#include "ui/window/window.h"

namespace {

// Accelerator position of a text without one.
constexpr uint8_t kNoAccelerator = 255;

char UpperChar(char c) {
  char text[2] = {c, 0};
  UpperCaseText(text);
  return text[0];
}

char LowerChar(char c) {
  char text[2] = {c, 0};
  LowerCaseText(text);
  return text[0];
}

// The position of the key in the text, upper case first, then lower case;
// -1 when absent or too far in to be stored.
int FindKeyInText(const CString& text, char key) {
  int index = text.FindChar(static_cast<unsigned char>(UpperChar(key)));
  if (index < 0) index = text.FindChar(static_cast<unsigned char>(LowerChar(key)));
  return index < kNoAccelerator ? index : -1;
}

// The name SetShortcutKey appends for a key without a letter in the text.
CString ShortcutKeyName(int key) {
  switch (key) {
    case windowkeys::kHome:
      return CString("Home");
    case windowkeys::kPageUp:
      return CString("Page Up");
    case windowkeys::kEnter:
      return CString("Enter");
    case windowkeys::kEnd:
      return CString("End");
    case windowkeys::kPageDown:
      return CString("Page Down");
    case windowkeys::kDelete:
      return CString("Delete");
    case windowkeys::kF7:
      return CString("F7");
    case windowkeys::kF6:
      return CString("F6");
    default: {
      CString name;
      name.AppendChar(static_cast<char>(key));
      return name;
    }
  }
}

}  // namespace

// ---- Text and accelerator ----

bool CJWindow::ClearAccelerator() {
  m_AcceleratorPosition = kNoAccelerator;
  m_AcceleratorLength = 0;
  m_AcceleratorKey = 0;
  return false;
}

void CJWindow::SetAcceleratorKey(char key) { m_AcceleratorKey = UpperChar(key); }

int CJWindow::FindAccelerator(char key) {
  if (m_AcceleratorPosition != kNoAccelerator) return m_AcceleratorPosition;
  const int index = FindKeyInText(m_Text, key);
  if (index < 0) return -1;
  m_AcceleratorPosition = static_cast<uint8_t>(index);
  m_AcceleratorLength = 1;
  m_AcceleratorKey = UpperChar(key);
  return index;
}

void CJWindow::SetShortcutKey(int key) {
  const char upper = UpperChar(static_cast<char>(key));
  if (m_AcceleratorPosition != kNoAccelerator) {
    m_AcceleratorLength = 1;
    m_AcceleratorKey = upper;
    return;
  }
  const int index = FindKeyInText(m_Text, static_cast<char>(key));
  if (index >= 0) {
    m_AcceleratorPosition = static_cast<uint8_t>(index);
    m_AcceleratorLength = 1;
  } else {
    const CString name = ShortcutKeyName(key);
    CString text = m_Text;
    text.AppendText(" (");
    const int position = text.GetLength();
    text.Append(name);
    text.AppendText(")");
    // Set without marks: the stored text has lost its "&" already, and the
    // underline is placed by hand below.
    const bool marks = m_AcceleratorMarks;
    m_AcceleratorMarks = false;
    SetText(text);
    m_AcceleratorMarks = marks;
    if (position < kNoAccelerator) {
      m_AcceleratorPosition = static_cast<uint8_t>(position);
      m_AcceleratorLength = static_cast<uint8_t>(std::min(name.GetLength(), 255));
    }
  }
  m_AcceleratorKey = upper;
}

void CJWindow::SetText(const CString& text) {
  m_Text.Empty();
  ClearAccelerator();
  if (text.IsEmpty()) return;
  m_Text = text;
  if (!m_AcceleratorMarks) return;
  const int position = m_Text.FindChar('&');
  if (position < 0) return;
  m_Text.Delete(position, 1);
  if (m_Text.GetAt(position) == 1) m_Text.Delete(position, 1);
  const int end = m_Text.FindChar('&', position);
  // A mark too far into the text for the stored position leaves no
  // accelerator; the marks are still taken out.
  if (end >= 0) m_Text.Delete(end, 1);
  if (position >= kNoAccelerator) return;
  m_AcceleratorPosition = static_cast<uint8_t>(position);
  if (end >= 0) {
    m_AcceleratorLength = static_cast<uint8_t>(std::min(end - position, 255));
  } else {
    m_AcceleratorLength = 1;
    m_AcceleratorKey = UpperChar(static_cast<char>(m_Text.GetAt(position)));
  }
}

int CJWindow::GetTextInt() { return m_Text.ToInt(); }

float CJWindow::GetTextFloat() { return static_cast<float>(m_Text.ToFloat()); }

void CJWindow::SetTextInt(int value) {
  CString text;
  text.AppendInt(value);
  SetText(text);
}

void CJWindow::SetTextFloat(float value) {
  CString text;
  text.AppendFloat(value);
  SetText(text);
}

void CJWindow::ClearText() { SetText(CString()); }

void CJWindow::SetTextString(const char* text) { SetText(CString(text)); }

void CJWindow::AssignAcceleratorKeys() {
  auto keyInUse = [this](char key) {
    for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling)
      if (child->m_AcceleratorKey == key) return true;
    return false;
  };
  for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling) {
    if (child->m_AcceleratorKey != 0 || !child->WantsAutoAccelerator()) continue;
    const CString& text = child->m_Text;
    const int length = std::min(text.GetLength(), static_cast<int>(kNoAccelerator));
    for (int i = 0; i < length; ++i) {
      const char16_t c = text.CharAt(i);
      if (c <= 32 || c > 255) continue;
      const char upper = UpperChar(static_cast<char>(c));
      if (keyInUse(upper)) continue;
      child->SetAcceleratorKey(upper);
      child->m_AcceleratorPosition = static_cast<uint8_t>(i);
      child->m_AcceleratorLength = 1;
      break;
    }
  }
}
