// The modifier keys as the keyboard object holds them for the step under
// way: either key of a pair counts (left or right Shift, Ctrl, Alt), held
// now or gone down since the root window's last step
// (CKeyboard::IsKeyDownInStep), so a modifier pressed and let go around a
// click within one slow frame still counts for that click. Controls, the
// root window, the shell and the editor read them while they handle a key
// or the mouse.
//
// Threads: main thread only.
#pragma once

namespace modifierkeys {

// ---- Modifiers held in this step ----
bool ShiftHeld();
bool CtrlHeld();
bool AltHeld();

}  // namespace modifierkeys
