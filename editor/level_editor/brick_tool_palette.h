// CBrickToolPalette: the level editor's tool window. It carries the
// editor's menu bar, the round navigation, the round's name, the background
// chooser, the number of selected bricks, the "Ed.Poly" and "Snap Tool"
// switches and one button per brick style the round may use; the checked
// style button is the style new bricks get.
//
// Model
// - A tool palette (grip across the top) and child of the editor. Built
//   top to bottom: the menu bar (as wide as the palette inside its
//   margins); the round buttons (9668) (round number) (9658); the round's
//   "Display Name" in a label as wide as a 26-character file path;
//   "Background:" and its chooser over the background catalog; "Qty
//   Selected:" and the count; "Ed.Poly" (Alt+P); "Snap Tool"; the style
//   buttons, four to a row. Then it moves to the top right corner of the
//   screen and restores its placement under "Brick Tool Palette" (not the
//   size), which its destructor saves again.
// - Round buttons: the previous one (Alt+Left) is enabled on every round
//   but the first; the next one (Alt+Right) when a round follows and the
//   current player has completed the current one. Either switches the
//   editor to that round (at the editor's next update: the editor closes,
//   saving the round, and opens again). The round number opens the
//   "Rounds" window.
// - The chooser shows the round's "Background Type"; choosing another
//   background sets it, puts it on the playfield and rebuilds the style
//   list and buttons.
// - The style list holds the style-sheet indexes of the round: every index
//   from 1 (index 0 is never listed) whose background group is the round's
//   "Background Type" or the background named "Common"; "Common" styles
//   first, then by their brick class's name (byte-wise), then by index.
//   One radio button per entry, 41 x 25 pixels, showing the style's
//   "Editor Button Sequence" first frame when it has one, else its name;
//   the tooltip is the brick type's display name; a double click opens
//   the style sheet's property window (continuing the history). After a
//   rebuild the first button is clicked: its style is current. With no
//   buttons there is no current style (-1).
// - "Snap Tool" shows the snap switch, read from the settings file,
//   section "Editor", key "Snap" (default 1), and written there on every
//   click. The snap distance is 6 pixels.
// - "Ed.Poly" switches the editor's polygon tool (level_editor.h): checked,
//   the tool becomes the active tool; unchecked, the active tool loses the
//   focus. Every update enables the box exactly when the tool is enabled
//   and unchecks it once the tool is no longer the active one.
// - The palette counts as active only while it holds the focus itself (as
//   every frame window does), never by asking the editor.
// - The menu bar holds the palette's focus but does not take the editor's
//   keys: the arrows and Enter pass it (its menus, once open, take their
//   own keys), so they move the selected bricks and open their properties.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/frames/tool_window.h"

class CBrickBase;
class CBrickLayout;
class CJButton;
class CJCheckBox;
class CJComboBox;
class CJMenuBar;
class CJRadioButton;
class CJStaticText;
class CLevelEditor;

class CBrickToolPalette : public CJToolPaletteWindow {
 public:
  static constexpr int32_t kSnapDistance = 6;
  // Size of a style button, in pixels, and how many make a row.
  static constexpr int32_t kStyleButtonWidth = 41;
  static constexpr int32_t kStyleButtonHeight = 25;
  static constexpr int32_t kStyleButtonsPerRow = 4;

  // Builds the contents for the round (may be null: no styles), adds
  // itself to the editor (when given), moves to the top right corner and
  // restores the placement.
  CBrickToolPalette(CJWindow* editor, CBrickLayout* round);

  // ---- Styles ----
  // The list for the round (see the model); no style is current until the
  // buttons are rebuilt.
  void RebuildStyleList();
  // New buttons for the list; the first one is clicked.
  void RebuildStyleButtons();
  const std::vector<int32_t>& GetStyleList() const { return m_StyleList; }
  const std::vector<CJRadioButton*>& GetStyleButtons() const { return m_StyleButtons; }
  // The current style-sheet index; -1 without one.
  int32_t GetCurrentStyle() const;
  // Clicks the button of the brick's style when it is listed; nothing
  // otherwise.
  void SelectStyleOf(const CBrickBase* brick);

  // ---- Snapping ----
  bool IsSnapOn() const { return m_Snap; }
  // Stores the switch (and shows it) and writes it to the settings file.
  void SetSnap(bool on);
  int32_t GetSnapDistance() const { return m_SnapDistance; }

  // ---- Selection count ----
  void SetQuantity(uint32_t count);
  const char* GetQuantityText();

  // ---- Parts (null when not built) ----
  // The menu bar exists only on the level editor's palette.
  CJMenuBar* GetMenuBar() const { return m_MenuBar; }
  CJButton* GetPreviousRoundButton() const { return m_PreviousRound; }
  CJButton* GetRoundButton() const { return m_RoundButton; }
  CJButton* GetNextRoundButton() const { return m_NextRound; }
  CJStaticText* GetNameLabel() const { return m_NameLabel; }
  CJComboBox* GetBackgroundChooser() const { return m_BackgroundChooser; }
  CJCheckBox* GetPolygonSwitch() const { return m_PolygonSwitch; }
  CJCheckBox* GetSnapSwitch() const { return m_SnapSwitch; }

  // ---- Menu commands ----
  // The root window's clipboard commands, which reach the focused window.
  void CutCommand();
  void CopyCommand();
  void PasteCommand();
  void DeleteCommand();
  // The "Power Up Weights" dialog for the editor's round, centred over the
  // editor.
  void DisplayPowerUpWeight();

  // ---- Overrides of the tool window ----
  // The window update, then the round buttons' enabling and "Ed.Poly" kept
  // in step with the polygon tool.
  void Update(float seconds) override;
  // The background chooser, the switches, the round and style buttons.
  void OnEvent(CJWindow* source, int code) override;
  // The arrows and Enter pass the menu bar (see the model).
  bool OnKey(int key) override;

 private:
  CLevelEditor* Editor() const;
  // The round buttons' enabling rules.
  bool CanGoToPreviousRound() const;
  bool CanGoToNextRound() const;
  void OpenStyleProperties(int32_t style);

  CBrickLayout* m_Round = nullptr;
  CJMenuBar* m_MenuBar = nullptr;
  CJButton* m_PreviousRound = nullptr;
  CJButton* m_RoundButton = nullptr;
  CJButton* m_NextRound = nullptr;
  CJStaticText* m_NameLabel = nullptr;
  CJStaticText* m_BackgroundLabel = nullptr;
  CJComboBox* m_BackgroundChooser = nullptr;
  CJStaticText* m_QuantityLabel = nullptr;
  CJStaticText* m_QuantityText = nullptr;
  CJCheckBox* m_PolygonSwitch = nullptr;
  CJCheckBox* m_SnapSwitch = nullptr;
  bool m_Snap = true;
  int32_t m_SnapDistance = kSnapDistance;
  std::vector<int32_t> m_StyleList;
  std::vector<CJRadioButton*> m_StyleButtons;
  int32_t m_CurrentStylePosition = -1;
};
