// CKeyboard: the keys and typed characters the message pump writes and the
// game reads.
//
// Model
//   - 512 key slots, one per key code: the 8-bit set-1 scan code plus 256 for
//     extended keys. Bit 0 of a slot: held; bit 1: pressed since last read.
//     A key-down (auto-repeats included) sets both, a key-up clears held
//     only. Slot 0 is never set, yet code 0 always counts as held.
//   - Reading a key clears its pressed bit; only a read or a clear does.
//   - Apart from the slots, a key that went down is latched until the
//     reader of the step's input (the root window) ends its step
//     (EndInputStep): a key pressed and let go again between two steps
//     still counts as down for the step that takes the input made
//     meanwhile (IsKeyDownInStep), so Ctrl pressed around a click within
//     one slow frame makes a Ctrl+click.
//   - A typed character is first offered to the character handlers, in the
//     order they were added; the first that answers true takes it. Otherwise
//     it goes into a ring of 10 bytes that holds at most nine characters: a
//     character typed while nine wait drops the oldest. Character 0 is never
//     queued or offered.
//   - Key names come from an English table of our own per key code, so they
//     do not depend on the desktop; a code without a name reads as the
//     localizable "No Key Mapping".
//   - The clearing operations only clear. A caller that wants the events
//     still waiting to be consumed first (so a key already on its way is
//     cleared too) clears through the pump (app/entry.h:
//     ClearPressedKeysAfterPump, ResetKeyboardAfterPump); the keyboard never
//     calls the pump that writes it.
//   - One keyboard (GetKeyboard) per app context (app/app_context.h), built on
//     first use, dropped with the context.
//
// Threads: main thread only.
#pragma once

#include <bitset>
#include <cstdint>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"

// A character handler: answers true when it takes the character.
using CharacterHandler = bool (*)(void* object, int character);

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
  // True when the key is held or was pressed since the last read; clears
  // the pressed bit.
  bool WasKeyPressed(int code);
  // Held now, or went down since the last EndInputStep; code 0 always
  // counts. Reads nothing off.
  bool IsKeyDownInStep(int code) const;
  // The lowest code 1..511 that is held or pressed, clearing its pressed
  // bit; 0 when none.
  int GetActiveKey();
  // The lowest code with the pressed bit, clearing it; 0 when none.
  int GetPressedKey();
  // Clears the pressed bit of every key that has it and answers the lowest
  // of them that is not `except`; 0 when none.
  int GetPressedKeyExcept(int except);

  // The key's English name, or the localizable "No Key Mapping".
  static CString GetKeyName(int code);

  // ---- Typed characters ----
  // The oldest waiting character; 0 when none waits.
  int GetCharacter();
  void AddCharacterHandler(CharacterHandler handler, void* object);
  // The handler no longer sees characters (an owner that goes before the
  // keyboard); its place stays, empty, so a walk under way is not upset.
  void RemoveCharacterHandler(CharacterHandler handler, void* object);

  // ---- Clearing ----
  // The step's input is taken: only held keys count as down in the next.
  void EndInputStep();
  void ClearPressed();
  // Held bits and the step's latch.
  void ClearHeld();
  void ClearTypedCharacters();
  // Pressed bits, then held bits, then the ring.
  void Reset();

 private:
  static constexpr int kHeld = 1;
  static constexpr int kPressed = 2;

  static bool IsValidCode(int code) { return code > 0 && code < kKeyCount; }
  void ClearBit(int bit);

  int m_Keys[kKeyCount] = {};
  std::bitset<kKeyCount> m_DownInStep;  // went down since the last EndInputStep
  uint8_t m_Typed[kRingSize] = {};
  unsigned m_TypedCount = 0;
  unsigned m_WritePos = 0;
  unsigned m_ReadPos = 0;
  PairArray<CharacterHandler, void*> m_Handlers;
};

CKeyboard& GetKeyboard();

// Key repeat of the root window, in seconds: the delay before the first
// repeat (0.25 s per delay step above 0.25 s) and the interval between
// repeats (1/30 s at the fastest speed, 0.4 s at the slowest). The steps are
// the platform's defaults unless the settings file's "Keyboard Delay"
// (0..3) or "Keyboard Speed" (0..31) in section "Options" say otherwise.
float GetKeyboardRepeatDelay();
float GetKeyboardRepeatInterval();
