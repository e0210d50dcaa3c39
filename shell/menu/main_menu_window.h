// The main menu: a frameless window over the whole screen, in front of the
// menu's background round. Five text buttons (play, high scores, level
// editor, options, exit), an invisible hot spot on the logo of the
// background picture and invisible power-up hot spots.
//
// Model
// - The menu takes its look from the skin "JWindow Skin Theme" of "Main
//   Menu Options" and its labels and layout from the same object: the
//   first button's top and the buttons' common centre at "First Button
//   Position", each further button one fifth of the font height below the
//   one before, all as wide as the widest when "Stretch All Buttons To
//   Widest Width" is set. Keys P, S, E, O and X press them; Enter presses
//   "Play Game". "Level Editor" is enabled when a level editor is
//   installed (level_editor_link.h); its click forgets the windows the menu
//   would return to and asks the host to enter edit mode, which closes the
//   menu as it leaves it.
// - Hover: resting the pointer on a button (or the logo) for a tenth of a
//   second asks the application for a background pattern named with the
//   button's word. For the first tenth of a second after opening nothing
//   counts, and the window under the pointer then must be left and entered
//   again before it gives its word. Hover is followed only while the menu
//   has the focus (not while a dialog is open over it).
// - A left press on the background (no child takes it) launches a ball
//   from a random exit teleporter of the background round toward the
//   press; with 8 balls or more in play the oldest goes. Without exit
//   teleporters, without a playfield, or with another button, nothing
//   happens.
// - A power-up hot spot applies its power-up to the background's ship (the
//   first sprite of the ship list, when it has a ship behaviour).
// - One menu is open at a time (GetMainMenu). CloseMainMenu closes it; when
//   the menu is hidden behind a chain of dialogs, the whole chain closes
//   with it, so no dialog keeps a deleted menu to come back to.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/controls/button.h"
#include "ui/dialogs/dialog.h"

class CMainMenuPowerupButton;

// ---- The invisible button ----

// A click area with a callback or a notification and nothing drawn.
class CInvisibleButton : public CJButton {
 public:
  explicit CInvisibleButton(CJWindow* parent);

  void Draw(COffsetClippedProxyFrame* frame) override {}
  void DrawFocusRect(CFrameInterface* frame, const Color* color) override {}
};

// ---- The menu window ----

class CMainMenuWindow : public CJDialog {
 public:
  static constexpr int32_t kWidth = 800;
  static constexpr int32_t kHeight = 600;
  // The hot spot on the background picture's logo.
  static constexpr Rect kLogoRect{37, 544, 37 + 76, 544 + 26};
  // How long the pointer rests on a button before its word counts, and how
  // long after opening nothing counts (seconds).
  static constexpr float kHoverRestSeconds = 0.1f;
  static constexpr float kStartUpDelaySeconds = 0.1f;
  // At this many balls a launch removes the oldest.
  static constexpr uint32_t kMaxLaunchedBalls = 8;
  static constexpr float kLaunchSpeed = 5.4166665f;  // pixels per tick

  // The menu of the options object, themed by the skin window (which only
  // lends its theme); OpenMainMenu builds it.
  explicit CMainMenuWindow(CJWindow* themeParent);
  // Forgets itself as the open menu.
  ~CMainMenuWindow() override;

  // ---- What the menu does ----
  // The press on the background (see Model); `point` in screen pixels,
  // which are the playfield's.
  void LaunchBall(SPoint point);
  // The hot spot's power-up applied to the background's ship; nothing
  // without a ship sprite with a ship behaviour, or without the power-up.
  void PowerupButtonClicked(CMainMenuPowerupButton* element);
  // The word of the window for background patterns; none for any other.
  const char* GetHoverWord(CJWindow* window) const;

  // ---- Parts ----
  CJButton* GetPlayGameButton() const { return m_PlayGame; }
  CJButton* GetHighScoresButton() const { return m_HighScores; }
  CJButton* GetLevelEditorButton() const { return m_LevelEditor; }
  CJButton* GetOptionsButton() const { return m_Options; }
  CJButton* GetExitButton() const { return m_Exit; }
  CInvisibleButton* GetLogoButton() const { return m_Logo; }
  const std::vector<CInvisibleButton*>& GetPowerupButtons() const { return m_PowerupButtons; }

  // ---- Overrides ----
  // With the focus: the hover, then the children; without it nothing.
  void Update(float seconds) override;
  // The children only: no frame, title or background.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // The children first; then a left press launches a ball.
  bool OnMouseDown(int button, SPoint point) override;
  // The buttons' clicks.
  void OnEvent(CJWindow* source, int code) override;

 private:
  void UpdateHover(float seconds);

  CJButton* m_PlayGame = nullptr;
  CJButton* m_HighScores = nullptr;
  CJButton* m_LevelEditor = nullptr;
  CJButton* m_Options = nullptr;
  CJButton* m_Exit = nullptr;
  CInvisibleButton* m_Logo = nullptr;
  std::vector<CInvisibleButton*> m_PowerupButtons;  // children own them
  CJWindow* m_Hovered = nullptr;
  float m_RestTime = 0.0f;
  float m_StartUpDelay = kStartUpDelaySeconds;
};

// A new menu, themed by the options' skin; the application opens it
// centred.
CMainMenuWindow* OpenMainMenu();
// Closes the open menu (see Model); nothing when none is open.
void CloseMainMenu();
// The open menu; none when there is none.
CMainMenuWindow* GetMainMenu();
