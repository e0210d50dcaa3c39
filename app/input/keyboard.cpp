/*
 * Records key state and typed characters, and hands them out through reads that mostly consume
 * what they report. Key events set bits in a slot per key and a separate latch for the current
 * step; characters pass the handlers first and then enter a ring buffer. Held, pressed and latched
 * state are cleared independently, so a reader of one doesn't disturb the others. The remaining
 * functions supply key names, the context's shared keyboard and the repeat timing.
 */
#include "app/input/keyboard.h"

#include <algorithm>
#include <memory>

#include "app/app_context.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "foundation/text/localization.h"
#include "platform/desktop/window.h"

namespace {

// The names are held in place (not pointed to), so the table needs no
// relocation and stays read-only.
struct KeyName {
  int code;
  // Holds at most 15 characters and the terminator; a longer literal in the table doesn't compile.
  char name[16];
};

// English key names by code, as a US keyboard names them.
constexpr KeyName kKeyNames[] = {
    {0x01, "Esc"},        {0x02, "1"},          {0x03, "2"},          {0x04, "3"},         {0x05, "4"},
    {0x06, "5"},          {0x07, "6"},          {0x08, "7"},          {0x09, "8"},         {0x0A, "9"},
    {0x0B, "0"},          {0x0C, "-"},          {0x0D, "="},          {0x0E, "Backspace"}, {0x0F, "Tab"},
    {0x10, "Q"},          {0x11, "W"},          {0x12, "E"},          {0x13, "R"},         {0x14, "T"},
    {0x15, "Y"},          {0x16, "U"},          {0x17, "I"},          {0x18, "O"},         {0x19, "P"},
    {0x1A, "["},          {0x1B, "]"},          {0x1C, "Enter"},      {0x1D, "Ctrl"},      {0x1E, "A"},
    {0x1F, "S"},          {0x20, "D"},          {0x21, "F"},          {0x22, "G"},         {0x23, "H"},
    {0x24, "J"},          {0x25, "K"},          {0x26, "L"},          {0x27, ";"},         {0x28, "'"},
    {0x29, "`"},          {0x2A, "Shift"},      {0x2B, "\\"},         {0x2C, "Z"},         {0x2D, "X"},
    {0x2E, "C"},          {0x2F, "V"},          {0x30, "B"},          {0x31, "N"},         {0x32, "M"},
    {0x33, ","},          {0x34, "."},          {0x35, "/"},          {0x36, "Right Shift"}, {0x37, "Num *"},
    {0x38, "Alt"},        {0x39, "Space"},      {0x3A, "Caps Lock"},  {0x3B, "F1"},        {0x3C, "F2"},
    {0x3D, "F3"},         {0x3E, "F4"},         {0x3F, "F5"},         {0x40, "F6"},        {0x41, "F7"},
    {0x42, "F8"},         {0x43, "F9"},         {0x44, "F10"},        {0x45, "Pause"},     {0x46, "Scroll Lock"},
    {0x47, "Num 7"},      {0x48, "Num 8"},      {0x49, "Num 9"},      {0x4A, "Num -"},     {0x4B, "Num 4"},
    {0x4C, "Num 5"},      {0x4D, "Num 6"},      {0x4E, "Num +"},      {0x4F, "Num 1"},     {0x50, "Num 2"},
    {0x51, "Num 3"},      {0x52, "Num 0"},      {0x53, "Num Del"},    {0x54, "Sys Req"},   {0x56, "\\"},
    {0x57, "F11"},        {0x58, "F12"},        {0x59, "Num ="},      {0x64, "F13"},       {0x65, "F14"},
    {0x66, "F15"},        {0x67, "F16"},        {0x68, "F17"},        {0x69, "F18"},       {0x6A, "F19"},
    {0x6B, "F20"},        {0x6C, "F21"},        {0x6D, "F22"},        {0x6E, "F23"},       {0x76, "F24"},
    {256 + 0x1C, "Num Enter"},     {256 + 0x1D, "Right Ctrl"},    {256 + 0x35, "Num /"},
    {256 + 0x37, "Prnt Scrn"},     {256 + 0x38, "Right Alt"},     {256 + 0x45, "Num Lock"},
    {256 + 0x47, "Home"},          {256 + 0x48, "Up"},            {256 + 0x49, "Page Up"},
    {256 + 0x4B, "Left"},          {256 + 0x4D, "Right"},         {256 + 0x4F, "End"},
    {256 + 0x50, "Down"},          {256 + 0x51, "Page Down"},     {256 + 0x52, "Insert"},
    {256 + 0x53, "Delete"},        {256 + 0x5B, "Left Windows"},  {256 + 0x5C, "Right Windows"},
    {256 + 0x5D, "Application"},
};

}  // namespace

void CKeyboard::OnKeyDown(int code) {
  if (!IsValidCode(code)) return;
  m_Keys[code] |= kHeld | kPressed;
  m_DownInStep.set(static_cast<size_t>(code));
}

void CKeyboard::OnKeyUp(int code) {
  // The pressed bit and the latch stay, so a tap that ends before anyone reads it is still seen.
  if (IsValidCode(code)) m_Keys[code] &= ~kHeld;
}

bool CKeyboard::IsKeyDown(int code) const {
  // Must come before the range check, which rejects 0.
  if (code == 0) return true;
  return IsValidCode(code) && (m_Keys[code] & kHeld) != 0;
}

bool CKeyboard::IsKeyDownInStep(int code) const {
  // The held test covers keys that went down in an earlier step, whose latch is already reset. The
  // range check matters because bitset::test throws on an index outside the set.
  return IsKeyDown(code) || (IsValidCode(code) && m_DownInStep.test(static_cast<size_t>(code)));
}

bool CKeyboard::WasKeyPressed(int code) {
  if (!IsValidCode(code)) return false;
  // Both bits count. A slot of 3 answers true and becomes 1, so the key keeps answering true on
  // each call until it is released.
  bool result = m_Keys[code] != 0;
  m_Keys[code] &= ~kPressed;
  return result;
}

int CKeyboard::GetActiveKey() {
  // The lowest active key hides the others: while 30 is held, a press of 31 isn't reported and its
  // pressed bit stays set.
  for (int code = 1; code < kKeyCount; ++code) {
    if (m_Keys[code] != 0) {
      m_Keys[code] &= ~kPressed;
      return code;
    }
  }
  return 0;
}

int CKeyboard::GetPressedKey() {
  for (int code = 1; code < kKeyCount; ++code) {
    // One bit is cleared per call, so repeated calls drain several waiting keys in code order, not
    // in the order they were pressed.
    if (m_Keys[code] & kPressed) {
      m_Keys[code] &= ~kPressed;
      return code;
    }
  }
  return 0;
}

int CKeyboard::GetPressedKeyExcept(int except) {
  int found = 0;
  for (int code = 1; code < kKeyCount; ++code) {
    if (m_Keys[code] & kPressed) {
      m_Keys[code] &= ~kPressed;
      // The scan goes on after a find so that later presses don't remain for the next read. Using
      // 0 for "none yet" works because codes start at 1.
      if (found == 0 && code != except) found = code;
    }
  }
  return found;
}

CString CKeyboard::GetKeyName(int code) {
  for (const KeyName& k : kKeyNames)
    if (k.code == code) return CString(k.name);
  return CAppContext::Current().Text(AppText::kNoKeyMapping);
}

void CKeyboard::AddCharacterHandler(CharacterHandler handler, void* object) { m_Handlers.Add(handler, object); }

void CKeyboard::RemoveCharacterHandler(CharacterHandler handler, void* object) {
  // Both function and object must match, so the same function added for another object stays
  // active.
  for (uint32_t i = 0; i < m_Handlers.count; ++i)
    if (m_Handlers.data[i].first == handler && m_Handlers.data[i].second == object) m_Handlers.data[i].first = nullptr;
}

void CKeyboard::PutCharacter(int character) {
  // GetCharacter answers 0 for an empty ring, so a queued 0 could not be told apart.
  if (character == 0) return;
  // The count is read again on each pass, so a handler added during the walk is offered this same
  // character.
  for (uint32_t i = 0; i < m_Handlers.count; ++i) {
    auto h = m_Handlers.data[i];  // a handler may add handlers and move the storage
    if (h.first && h.first(h.second, character)) return;
  }
  m_Typed[m_WritePos] = static_cast<uint8_t>(character);
  m_WritePos = (m_WritePos + 1) % kRingSize;
  // With nine waiting from slot 0, the tenth goes into slot 9 and the write position wraps to 0.
  // The count returns to 9 and the read position moves to 1, dropping the oldest.
  if (++m_TypedCount == kRingSize) {
    m_TypedCount = kRingSize - 1;
    m_ReadPos = (m_ReadPos + 1) % kRingSize;
  }
}

int CKeyboard::GetCharacter() {
  // The count decides whether the ring is empty; the positions are not compared.
  if (m_TypedCount == 0) return 0;
  int c = m_Typed[m_ReadPos];
  m_ReadPos = (m_ReadPos + 1) % kRingSize;
  --m_TypedCount;
  return c;
}

void CKeyboard::ClearBit(int bit) {
  for (int code = 1; code < kKeyCount; ++code) m_Keys[code] &= ~bit;
}

void CKeyboard::ClearPressed() { ClearBit(kPressed); }

void CKeyboard::EndInputStep() { m_DownInStep.reset(); }

void CKeyboard::ClearHeld() {
  ClearBit(kHeld);
  // Without this, IsKeyDownInStep would still report the cleared keys until the step ends.
  m_DownInStep.reset();
}

void CKeyboard::ClearTypedCharacters() {
  // The old bytes stay in the ring but can't be read while the count is 0.
  m_TypedCount = 0;
  m_WritePos = 0;
  m_ReadPos = 0;
}

void CKeyboard::Reset() {
  // Character handlers stay registered through a reset.
  ClearPressed();
  ClearHeld();
  ClearTypedCharacters();
}

CKeyboard& GetKeyboard() {
  // Bound by reference, so the keyboard made below is stored in the context and found again by the
  // next call.
  std::shared_ptr<CKeyboard>& keyboard = CAppContext::Current().m_Input.keyboard;
  if (!keyboard) keyboard = std::make_shared<CKeyboard>();
  return *keyboard;
}

float GetKeyboardRepeatDelay() {
  const int delay = ReadSettingInt(SettingId::kKeyboardDelay);
  // Setting 0 gives 0.25 s, 1 gives 0.5 s and 3 gives 1 s.
  return 0.25f + 0.25f * static_cast<float>(delay);
}

float GetKeyboardRepeatInterval() {
  const int speed = ReadSettingInt(SettingId::kKeyboardSpeed);
  // The interval, not the rate, is linear in the setting: speed 15 gives 16/31 * 0.3667 + 0.0333,
  // about 0.22 s.
  return static_cast<float>(31 - speed) / 31.0f * 0.36666667f + 0.033333335f;
}
