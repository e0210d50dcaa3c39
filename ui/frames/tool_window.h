// The level editor's tool windows: CJToolPaletteWindow, the frame window of
// a tool palette with a drag grip across its top or down its left side, and
// CLevelEditorTool, the base window of the editor's tools.
//
// Model
// - A tool palette is a frame window in every other way: it moves by a drag
//   on its body (the grip included), saves its placement when named, and
//   closes like any frame window. It has no title text.
// - With u = font height / 5: the margin is 2u and the spacing u; the grip
//   strip is 8u deep, reported as the top inset (grip side 1) or the left
//   inset (grip side 0), so children placed relative to the client area
//   stay clear of it. Any other side value reserves nothing.
// - The grip is two raised plain bevels drawn over the painter's frame:
//   rows y 3..9 and 10..16 from x 1 to width - 1 for side 1; columns x 3..9
//   and 10..16 from y 1 to height - 1 for side 0. Any other side draws none.
// - A tool is built with the level editor window as its theme parent (the
//   editor's theme, which may hand on the editor's font) and starts at
//   (0, 0); the editor adds it as a child and keeps
//   the pointer valid while the tool lives. The tool does not own it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "ui/frames/frame_window.h"
#include "ui/window/window.h"

class CFrameInterface;

// Grip sides of CJToolPaletteWindow.
inline constexpr int kGripLeft = 0;
inline constexpr int kGripTop = 1;

class CJToolPaletteWindow : public CJFrameWindow {
 public:
  // ---- Construction ----
  // The frame window construction without a title; margin and spacing from
  // the font (see Model).
  CJToolPaletteWindow(CJWindow* parent, int gripSide);

  int GetGripSide() const { return m_GripSide; }

  // ---- Overrides of the frame window ----
  // The painter's frame, then the grip.
  void DrawFrame(CFrameInterface* frame) override;
  // The grip strip's depth on its side, else 0.
  int32_t GetTopInset() override;
  int32_t GetLeftInset() override;

 private:
  int32_t GripDepth() const;

  int m_GripSide;
};

class CLevelEditorTool : public CJWindow {
 public:
  // The window built with the level editor as theme parent, at (0, 0).
  explicit CLevelEditorTool(CJWindow* levelEditor);

  CJWindow* GetLevelEditor() const { return m_LevelEditor; }

  // ---- Operations of tools ----
  // The editor's selection changed; nothing here.
  virtual void OnSelectionChanged() {}
  // Whether the tool takes the clipboard commands instead of the editor;
  // false here.
  virtual bool HandlesClipboardCommands() { return false; }

 private:
  CJWindow* m_LevelEditor;
};
