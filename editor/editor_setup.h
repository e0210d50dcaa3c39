// The editor layer's start-up: what the executable and the editor tests
// call once the classes of the layers below are registered.
#pragma once

// Registers the editor's classes (CStringWrappedInAnObject,
// CSelectedBricks), installs the row editors of every property kind (the
// editor maker) and the level editor's answers to the layers below (its
// link for the game shell, the active and open queries) and has the
// property windows forget an object pointer's pointee before it is
// deleted, gives frames, sequences and fonts their viewers in property
// windows, and lets the image browser's "Brows Asset Dependencies" open the
// asset dependency browser. Safe to call more than once.
void SetUpEditor();
