// The screens between choosing a player and playing: "New Game Options"
// (difficulty, round set, check point), the round chooser of a completed
// check point, the round thumbnail button both use, and the "Resume Game"
// prompt for a suspended game.
//
// Model
// - Everything reads the current player's record of the round set in use
//   (GetStats). A check point covers ten rounds: check point k is rounds
//   10k .. 10k + 9, cut at the set's last round. A set of N rounds has
//   (N - 1) / 10 + 1 check points; a set without rounds has none, and only
//   the instruction shows.
// - Check point 0 is always open; check point k opens once round 10k - 1 is
//   completed. A locked check point carries the "Locked Checkpoint"
//   picture, and a click on it only explains ("Round not enabled yet").
// - Rings: a button whose rounds each had every ring found carries the
//   "Coin" picture, captioned that every ring was collected (the first
//   round of the set counts as done when its "Note 1" begins with "No
//   Rings"); otherwise, when some rings were found, the picture at opacity
//   0.3 with the count ("Only 1 ring collected", "Only %d[Rings] rings
//   collected").
// - Starting from a check point stores the difficulty ("Last Selected
//   Difficulty") and the check point. When its last round is completed the
//   round chooser opens as a sub-dialog; otherwise the whole chain of
//   screens closes and the application starts the game at the check
//   point's first round (CGameStarter). The chooser stores the round ("Last
//   Selected Starting Round") and starts there with the player's last
//   difficulty. Nothing is saved here: the choices reach "Stats.dat" with
//   its next save.
// - "Change" puts the round-set chooser in the options dialog's place (at
//   its next update).
// - The resume prompt's "Resume Play" closes the chain and asks the
//   application to resume; "Cancel" returns to the screen before it.
// - Before its first drawing the options dialog's top edge moves to y 58;
//   it has the whole screen redrawn when it opens and when it goes.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"
#include "shell/players/chained_dialog.h"
#include "ui/controls/button.h"
#include "ui/dialogs/dialog.h"

class CFrame;
class CJRadioButton;
class CJStaticText;
class CWindowedBrowsableImage;

// ---- The round button ----

// A button showing a round's thumbnail (not owned; it must outlive the
// button) with the round's number drawn over its bottom right corner.
class CRoundButton : public CJButton {
 public:
  CRoundButton(CJWindow* parent, const CString& number, CFrame* thumbnail);

  // The button with its pictures, then the number right-aligned inside the
  // margin, one font height above the bottom edge.
  void Draw(COffsetClippedProxyFrame* frame) override;
};

// ---- New game options ----

class CNewGameOptionsWindow : public CChainedDialog {
 public:
  static constexpr int32_t kRoundsPerCheckPoint = 10;
  static constexpr int32_t kCheckPointsPerRow = 4;
  static constexpr int32_t kHolderHeight = 382;
  static constexpr int32_t kWindowTop = 58;

  // The owner lends its theme; the dialog is opened by the caller.
  explicit CNewGameOptionsWindow(CJWindow* owner);
  // Has the whole screen redrawn.
  ~CNewGameOptionsWindow() override;

  // The number of check points of a set of `rounds` rounds.
  static int32_t CheckPointCount(uint32_t rounds);

  // The chosen check point's start (see the model).
  void StartFromCheckPoint();
  // Check point k is open to start from.
  bool IsCheckPointOpen(int32_t checkPoint);
  // 3 Insane, 2 Hard, 1 Normal or nothing checked, 0 Easy.
  int32_t GetChosenDifficulty();

  int32_t GetCheckPointButtonCount() const { return static_cast<int32_t>(m_CheckPoints.size()); }
  CRoundButton* GetCheckPointButton(int32_t checkPoint) const;
  CJRadioButton* GetDifficultyButton(int32_t level) const { return m_Difficulty[level]; }
  CJButton* GetChangeButton() const { return m_Change; }
  CJStaticText* GetRoundSetText() const { return m_RoundSetText; }
  CJStaticText* GetInstruction() const { return m_Instruction; }
  CJWindow* GetHolder() const { return m_Holder; }

  // Check-point clicks and "Change"; the top edge before the first drawing.
  void OnEvent(CJWindow* source, int code) override;

 private:
  void AddCheckPoints(uint32_t rounds);

  CJStaticText* m_DifficultyLabel = nullptr;
  CJRadioButton* m_Difficulty[4] = {};
  CJStaticText* m_RoundSetText = nullptr;
  CJButton* m_Change = nullptr;
  CJStaticText* m_Instruction = nullptr;
  CJWindow* m_Holder = nullptr;
  std::vector<CRoundButton*> m_CheckPoints;
  int32_t m_ChosenCheckPoint = 0;
};

// ---- The round chooser ----

class CStartingRoundWindow : public CJDialog {
 public:
  static constexpr int32_t kRoundsPerRow = 5;

  // Rounds first .. last (last cut to the set's last round).
  CStartingRoundWindow(CJWindow* owner, int32_t first, int32_t last);
  // Tooltips go back to their box.
  ~CStartingRoundWindow() override;

  // The round becomes "Last Selected Starting Round"; the chain closes and
  // the game starts there.
  void StartFromRound(int32_t round);

  int32_t GetFirst() const { return m_First; }
  int32_t GetLast() const { return m_Last; }
  int32_t GetRoundButtonCount() const { return static_cast<int32_t>(m_Rounds.size()); }
  CRoundButton* GetRoundButton(int32_t round) const;
  // The text that shows the pointed button's round name.
  CJStaticText* GetRoundName() const { return m_RoundName; }

 private:
  int32_t m_First = 0;
  int32_t m_Last = 0;
  CJStaticText* m_Instruction = nullptr;
  std::vector<CRoundButton*> m_Rounds;
  CJStaticText* m_RoundName = nullptr;
};

// ---- The resume prompt ----

class CResumeGameWindow : public CJDialog {
 public:
  explicit CResumeGameWindow(CJWindow* owner);

  CJButton* GetCancelButtonOfPrompt() const { return m_Cancel; }
  CJButton* GetResumeButton() const { return m_Resume; }

  // "&Cancel" closes the prompt; "&Resume Play" closes the chain and
  // resumes.
  void OnEvent(CJWindow* source, int code) override;

 private:
  CJStaticText* m_Text = nullptr;
  CJButton* m_Cancel = nullptr;
  CJButton* m_Resume = nullptr;
};
