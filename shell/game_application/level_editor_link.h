// The link through which the game shell reaches the level editor, which
// stands in the layer above it.
//
// Model
// - The editor installs one record of three functions at start-up
//   (SetUpEditor): open the editor (constructing it when there is none),
//   close it when it exists, and whether it exists. Without a record the
//   editor never opens and never counts as open, and the menus show their
//   ways into it disabled.
// - The game application's EnterEditMode, the test game's return to the
//   editor (CApplicationShell::OpenLevelEditor) and the application's
//   destruction go through it.
//
// Threads: main thread only.
#pragma once

struct LevelEditorLink {
  void (*open)() = nullptr;
  void (*close)() = nullptr;
  bool (*isOpen)() = nullptr;
};

// Installs the record (null removes it).
void SetLevelEditorLink(const LevelEditorLink* link);
// Whether a record that can open the editor is installed.
bool IsLevelEditorInstalled();

// ---- Through the record (nothing, or false, without one) ----
void OpenLevelEditorThroughLink();
void CloseLevelEditorThroughLink();
bool IsLevelEditorOpenThroughLink();
