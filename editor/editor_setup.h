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
// The part of SetUpEditor that lives in the current shell and editor
// contexts: the level editor's link and queries, the polygon tool's maker
// and the image browser's dependency opener. A test that makes fresh
// contexts installs them again with this.
void InstallEditorHooks();
