#include "app/input/modifier_keys.h"

#include "app/input/keyboard.h"

namespace {

// Scan codes of the left and right key of each pair (the right Ctrl and
// Alt are extended codes).
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;
constexpr int kLeftCtrl = 29;
constexpr int kRightCtrl = 285;
constexpr int kLeftAlt = 56;
constexpr int kRightAlt = 312;

bool EitherKeyDownInStep(int left, int right) {
  const CKeyboard& keyboard = GetKeyboard();
  return keyboard.IsKeyDownInStep(left) || keyboard.IsKeyDownInStep(right);
}

}  // namespace

namespace modifierkeys {

bool ShiftHeld() { return EitherKeyDownInStep(kLeftShift, kRightShift); }
bool CtrlHeld() { return EitherKeyDownInStep(kLeftCtrl, kRightCtrl); }
bool AltHeld() { return EitherKeyDownInStep(kLeftAlt, kRightAlt); }

}  // namespace modifierkeys
