// CBrickToolPalette: the level editor's tool window, as far as the editor
// itself needs it: the current brick style, the snap switch and distance,
// and the number of selected bricks.
//
// Model
// - A tool palette (grip across the top) and child of the editor, at the
//   top right corner of the screen, its placement kept under "Brick Tool
//   Palette".
// - The style list holds the style-sheet indexes of the round: every index
//   from 1 (index 0 is never listed) whose background group is the round's
//   "Background Type" or the background named "Common"; "Common" styles
//   first, then by their brick class's name (byte-wise), then by index.
//   The first listed style is current; with none listed there is no
//   current style (-1).
// - The snap switch is read from the settings file, section "Editor", key
//   "Snap" (default 1), and written there when it changes. The snap
//   distance is 6 pixels.
// - The label "Qty Selected:" and the count beside it.
// - On the level editor, the editor's menu bar (editor_menu.h) across the
//   top, as wide as the palette inside its margins; the label below it.
//   The bar holds the palette's focus but does not take the editor's keys:
//   the arrows and Enter pass it (its menus, once open, take their own
//   keys), so they move the selected bricks and open their properties.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/frames/tool_window.h"

class CBrickBase;
class CBrickLayout;
class CJMenuBar;
class CJStaticText;

class CBrickToolPalette : public CJToolPaletteWindow {
 public:
  static constexpr int32_t kSnapDistance = 6;

  // Builds the contents for the round (may be null: no styles) and restores
  // the placement. The caller adds it to the editor.
  CBrickToolPalette(CJWindow* editor, CBrickLayout* round);

  // ---- Styles ----
  // The list for the round (see the model); the first entry becomes current.
  void RebuildStyleList(CBrickLayout* round);
  const std::vector<int32_t>& GetStyleList() const { return m_StyleList; }
  // The current style-sheet index; -1 when the list is empty.
  int32_t GetCurrentStyle() const;
  // The brick's style becomes current when it is listed; nothing otherwise.
  void SelectStyleOf(const CBrickBase* brick);

  // ---- Snapping ----
  bool IsSnapOn() const { return m_Snap != 0; }
  // Stores the switch and writes it to the settings file.
  void SetSnap(bool on);
  int32_t GetSnapDistance() const { return m_SnapDistance; }

  // ---- Selection count ----
  void SetQuantity(uint32_t count);
  const char* GetQuantityText();

  // ---- Menu bar ----
  // Null when the palette is not the level editor's.
  CJMenuBar* GetMenuBar() const { return m_MenuBar; }
  // The root window's clipboard commands, which reach the focused window.
  void CutCommand();
  void CopyCommand();
  void PasteCommand();
  void DeleteCommand();
  // The "Power Up Weights" dialog for the editor's round, centred over the
  // editor.
  void DisplayPowerUpWeight();

  // ---- Overrides of the tool window ----
  // The arrows and Enter pass the menu bar (see the model).
  bool OnKey(int key) override;

 private:
  CJMenuBar* m_MenuBar = nullptr;
  CJStaticText* m_QuantityLabel = nullptr;
  CJStaticText* m_QuantityText = nullptr;
  uint8_t m_Snap = 1;
  int32_t m_SnapDistance = kSnapDistance;
  std::vector<int32_t> m_StyleList;
  int32_t m_CurrentStylePosition = -1;
};
