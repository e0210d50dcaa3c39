#include "app/input/keyboard.h"

#include "app/entry/entry.h"

void CKeyboard::OnKeyDown(int code) {
  if (IsValidCode(code)) m_Keys[code] |= kHeld | kPressed;
}

void CKeyboard::OnKeyUp(int code) {
  if (IsValidCode(code)) m_Keys[code] &= ~kHeld;
}

bool CKeyboard::IsKeyDown(int code) const {
  if (code == 0) return true;
  return IsValidCode(code) && (m_Keys[code] & kHeld) != 0;
}

void CKeyboard::PutCharacter(int character) {
  if (character == 0) return;
  m_Typed[m_WritePos] = static_cast<uint8_t>(character);
  m_WritePos = (m_WritePos + 1) % kRingSize;
  if (++m_TypedCount == kRingSize) {
    m_TypedCount = kRingSize - 1;
    m_ReadPos = (m_ReadPos + 1) % kRingSize;
  }
}

int CKeyboard::GetCharacter() {
  if (m_TypedCount == 0) return 0;
  int c = m_Typed[m_ReadPos];
  m_ReadPos = (m_ReadPos + 1) % kRingSize;
  --m_TypedCount;
  return c;
}

void CKeyboard::ClearBit(int bit) {
  for (int code = 1; code < kKeyCount; ++code) m_Keys[code] &= ~bit;
}

void CKeyboard::ClearPressed(bool noPump) {
  if (!noPump) ProcessSystemEvents();
  ClearBit(kPressed);
}

void CKeyboard::ClearHeld(bool noPump) {
  if (!noPump) ProcessSystemEvents();
  ClearBit(kHeld);
}

void CKeyboard::ClearTypedCharacters(bool noPump) {
  if (!noPump) ProcessSystemEvents();
  m_TypedCount = 0;
  m_WritePos = 0;
  m_ReadPos = 0;
}

void CKeyboard::Reset(bool noPump) {
  ClearPressed(noPump);
  ClearHeld(noPump);
  ClearTypedCharacters(noPump);
}

CKeyboard& GetKeyboard() {
  static CKeyboard keyboard;
  return keyboard;
}
