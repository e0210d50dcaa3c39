// CKeyboard: the keys and typed characters the message pump writes and the
// game reads.
//
// Model
//   - 512 key slots, one per key code: the 8-bit set-1 scan code plus 256 for
//     extended keys. Bit 0 of a slot: held; bit 1: pressed since last read.
//     A key-down (auto-repeats included) sets both, a key-up clears held
//     only. Slot 0 is never set, yet code 0 always counts as held.
//   - A ring of 10 bytes holds at most nine typed characters: a character
//     typed while nine wait drops the oldest. Character 0 is never queued.
//   - The clearing operations first run the message pump, so that waiting
//     messages are consumed before the clear, unless their flag says not to
//     pump (the window procedure clears without pumping).
//   - One keyboard (GetKeyboard), built on first use, lives to process end.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CKeyboard {
 public:
  static constexpr int kKeyCount = 512;
  static constexpr int kRingSize = 10;

  // ---- Written by the message pump ----
  void OnKeyDown(int code);
  void OnKeyUp(int code);
  void PutCharacter(int character);

  // ---- Keys ----
  // The held bit; code 0 always counts as held.
  bool IsKeyDown(int code) const;

  // ---- Typed characters ----
  // The oldest waiting character; 0 when none waits.
  int GetCharacter();

  // ---- Clearing (each pumps first unless noPump is true) ----
  void ClearPressed(bool noPump);
  void ClearHeld(bool noPump);
  void ClearTypedCharacters(bool noPump);
  // Pressed bits, then held bits, then the ring; pumps before each clear
  // unless noPump.
  void Reset(bool noPump);

 private:
  static constexpr int kHeld = 1;
  static constexpr int kPressed = 2;

  static bool IsValidCode(int code) { return code > 0 && code < kKeyCount; }
  void ClearBit(int bit);

  int m_Keys[kKeyCount] = {};
  uint8_t m_Typed[kRingSize] = {};
  unsigned m_TypedCount = 0;
  unsigned m_WritePos = 0;
  unsigned m_ReadPos = 0;
};

CKeyboard& GetKeyboard();
