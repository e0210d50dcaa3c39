// The modifier keys as the keyboard object holds them now: either key of a
// pair counts (left or right Shift, Ctrl, Alt). Controls, the root window,
// the shell and the editor read them while they handle a key or the mouse.
//
// Threads: main thread only.
#pragma once

namespace modifierkeys {

// ---- Modifiers held now ----
bool ShiftHeld();
bool CtrlHeld();
bool AltHeld();

}  // namespace modifierkeys
