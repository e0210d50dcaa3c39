// The modifier keys the editor's mouse and list commands read while they
// run: either key of a pair counts (left or right Shift, Ctrl, Alt), as
// the keyboard object holds them now.
//
// Threads: main thread only.
#pragma once

namespace editorkeys {

// ---- Modifiers held now ----
bool ShiftHeld();
bool CtrlHeld();
bool AltHeld();

}  // namespace editorkeys
