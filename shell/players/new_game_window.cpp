/*
 * Builds the dialogs a player passes through before play and hands the chosen start to the
 * installed game starter. The two grid dialogs read the current record of the round set, build one
 * button per check point or per round, and share the placing, ring picture and frame helpers at
 * the top. Clicks reach OnEvent, or in the round chooser a callback bound to the button's round. A
 * start first stores the choices, then closes the chain, and calls the starter last, using no
 * dialog member after the close.
 */
#include "shell/players/new_game_window.h"

#include <algorithm>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "game/playfield/game_shell.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "shell/players/game_starter.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/shell_texts.h"
#include "shell/stats/stats.h"
#include "ui/callback_kinds.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/image_window.h"
#include "ui/root_window/screen_window.h"

namespace {

constexpr int kToolTipMode = 1;
constexpr int32_t kHolderMargin = 2;
constexpr int32_t kResumeTextWidth = 500;
constexpr float kFewRingsOpacity = 0.3f;
// Must match the size of m_Difficulty, and GetChosenDifficulty, which tests levels 0 to 3 by
// number.
constexpr int32_t kDifficultyCount = 4;

// Null when there is no such set; callers here test for it, as they do for CurrentRecord.
CRoundSet* CurrentRoundSet() { return GetRoundSetList().GetItem(GetStats().GetRoundSet()); }

CPlayerStatsForRoundSet* CurrentRecord() { return GetStats().GetCurrentRoundSetStats(); }

// The "Sequences" item's picture as a child of the button, without input of
// its own, so a press on it presses the button; none when the item is
// missing.
CWindowedBrowsableImage* AddPicture(CJWindow* button, const char* sequence) {
  const int32_t index = GetSequenceList().VirtualArray_Find(sequence);
  if (index < 0) return nullptr;
  auto* picture = new CWindowedBrowsableImage(button, &GetSequenceList(), index);
  picture->SetClickNotifies(false);
  return picture;
}

// The "Locked Checkpoint" picture centred on the button.
void AddLockedPicture(CJWindow* button) {
  CWindowedBrowsableImage* picture = AddPicture(button, "Locked Checkpoint");
  if (!picture) return;
  button->AddChild(picture, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  // The picture's size is needed for centring, so this follows its creation: a picture 40 wide on
  // a button 100 wide goes to x 30.
  picture->MoveTo((button->GetWidth() - picture->GetWidth()) / 2, (button->GetHeight() - picture->GetHeight()) / 2);
}

// The "Coin" picture at the button's bottom left: every ring found, or
// faded with the count when only some were.
void AddRingPicture(CJWindow* button, bool everyRing, int32_t found, const CString& everyRingCaption) {
  // The count matters only when everyRing is false: a caller passing true with found 0 still gets
  // the full picture.
  if (!everyRing && found <= 0) return;
  CWindowedBrowsableImage* picture = AddPicture(button, "Coin");
  if (!picture) return;
  CString caption = everyRingCaption;
  if (!everyRing) {
    picture->SetOpacity(kFewRingsOpacity);
    caption = found == 1 ? CString(GetShellText(ShellText::kNewGameOneRing))
                         : CString(GetShellText(ShellText::kNewGameSomeRings));
    caption.ReplaceAllWithInt("%d[Rings]", found);
  }
  picture->SetCaption(caption.GetText(), kToolTipMode);
  button->AddChild(picture, placecodes::kBottomLeft, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
}

// The thumbnail of a round of the set; none for a round the set lacks.
CFrame* Thumbnail(CRoundSet& set, int32_t round) {
  CBrickLayout* layout = set.GetRound(static_cast<uint32_t>(round));
  return layout ? layout->GetThumbnail() : nullptr;
}

// Rounds are counted from 0 inside and shown from 1: index 10 reads "11".
CString RoundNumber(int32_t round) {
  CString number;
  number.Format("%d", round + 1);
  return number;
}

// Places button n of a grid `perRow` wide in its holder.
void PlaceInGrid(CJWindow* holder, CJWindow* button, size_t n, size_t perRow,
                 const std::vector<CRoundButton*>& placed) {
  // With perRow 4, button 4 goes below placed[0] and starts a row, and button 5 goes to the right
  // of button 4. The buttons must be the holder's only children added in between, since "previous"
  // means the last child added; pictures are added to the buttons and do not disturb this.
  if (n == 0) {
    holder->AddChild(button, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  } else if (n % perRow == 0) {
    holder->AddChild(button, placecodes::kBelowGivenLeft, placed[n - perRow], 0, kPlaceDefault, 0);
  } else {
    holder->AddChild(button, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }
}

// The holder of the buttons: margin and spacing of 2 pixels. The holder and
// its frame are tab stops, so the focus reaches the button chosen in them.
CJWindow* NewHolder(CJWindow* parent) {
  auto* holder = new CJWindow(parent, "~RoundButtons");
  holder->SetMargin(kHolderMargin);
  holder->SetSpacing(kHolderMargin);
  holder->SetTabStop(true);
  return holder;
}

// The sunken frame round the holder (a separator keeps the size it is made
// with), added below the previous child and centred.
void AddFramed(CJDialog* dialog, CJWindow* holder) {
  // The holder needs its final size by now: one of 300 x 382 gets a frame of 304 x 386, and later
  // changes to the holder would not reach the frame.
  auto* frame =
      new CJSeparator(dialog, holder->GetWidth() + 2 * kHolderMargin, holder->GetHeight() + 2 * kHolderMargin);
  frame->SetMargin(kHolderMargin);
  frame->SetTabStop(true);
  frame->AddChild(holder, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  // Centred once the dialog has grown round it: a dialog that is not on the
  // screen yet has no visible width to centre in.
  dialog->AddChild(frame, placecodes::kBelowPreviousLeft, nullptr, 0, kPlaceDefault, 0);
  frame->CentreHorizontally();
}

// The button becomes the dialog's default button and takes the focus.
void FocusDefault(CJDialog* dialog, CJButton* button) {
  if (!button) return;
  dialog->SetDefaultButton(button);
  // The button lies in the holder, not directly in the dialog, so its own parent has to bring it
  // to the front.
  button->GetParent()->BringChildToFront(button);
}

// Closes the screens before this one and this one; the application then
// takes over.
void CloseChain(CJDialog* dialog) {
  // Must come before the close request; otherwise closing would bring back the screen before this
  // one, as the resume prompt's Cancel does.
  dialog->ForgetReturnWindow();
  dialog->RequestClose();
}

}  // namespace

// ---- CRoundButton ----

CRoundButton::CRoundButton(CJWindow* parent, const CString& number, CFrame* thumbnail) : CJButton(parent, number) {
  if (thumbnail) SetImage(thumbnail, false, true);
}

void CRoundButton::Draw(COffsetClippedProxyFrame* frame) {
  CJButton::Draw(frame);
  // Drawn after the base so that the number lies over the thumbnail. With a client area of 80 x
  // 60, margin 2 and font height 12, the text ends at x 78 and starts at y 46.
  DrawText(frame, GetClientWidth() - GetMargin(), GetClientHeight() - GetMargin() - GetFontHeight(),
           kButtonJustifyRight);
}

// ---- CNewGameOptionsWindow ----

CNewGameOptionsWindow::CNewGameOptionsWindow(CJWindow* owner)
    : CChainedDialog(owner, GetShellText(ShellText::kNewGameNewGameOptions)) {
  AddCloseButton();
  GetGameShell().InvalidateScreen();
  CPlayerStats* player = GetStats().GetCurrentPlayer();

  m_DifficultyLabel = new CJStaticText(this, GetShellText(ShellText::kNewGameDifficultyLabel));
  AddChild(m_DifficultyLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, 0, 0);
  // Each radio button is given the one before it as partner, the first none, which ties the four
  // into one group.
  CJRadioButton* partner = nullptr;
  for (int32_t level = 0; level < kDifficultyCount; ++level) {
    m_Difficulty[level] = new CJRadioButton(this, GetDifficultyName(level), partner);
    AddChild(m_Difficulty[level], placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
    partner = m_Difficulty[level];
  }
  // Without a player, level 1 is preselected. A stored level outside 0 to 3 checks no button, and
  // GetChosenDifficulty then also answers 1.
  const int32_t difficulty = player ? player->m_LastSelectedDifficulty : 1;
  if (difficulty >= 0 && difficulty < kDifficultyCount) m_Difficulty[difficulty]->SetChecked(true);

  // This text only takes part in the layout: the Change button is placed beside it, and the set's
  // real name replaces it further down.
  m_RoundSetText = new CJStaticText(this, GetShellText(ShellText::kNewGameRoundSetSizing));
  AddChild(m_RoundSetText, placecodes::kBelowGivenLeft, m_DifficultyLabel, 0, kPlaceDefault, 0);
  m_Change = new CJButton(this, GetShellText(ShellText::kNewGameChange).GetText());
  m_Change->SetToolTip(GetShellText(ShellText::kNewGameChangeTip).GetText(), kToolTipMode);
  AddChild(m_Change, placecodes::kRightOfPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Instruction = new CJStaticText(this, GetShellText(ShellText::kNewGameInstruction));
  AddChild(m_Instruction, placecodes::kBelowGivenLeft, m_RoundSetText, 0, kPlaceDefault, 0);

  CRoundSet* set = CurrentRoundSet();
  AddCheckPoints(set ? set->GetRoundCount() : 0);

  // Aligned only after the grid is in, because the grid can widen the dialog.
  m_Change->AlignRight();
  CString text = GetShellText(ShellText::kNewGameRoundSetPrefix);
  if (set) {
    CString name;
    text.Append(set->GetDisplayName(name));
  }
  m_RoundSetText->SetText(text);

  if (!m_CheckPoints.empty()) {
    const CPlayerStatsForRoundSet* record = CurrentRecord();
    int32_t remembered = record ? record->m_LastSelectedCheckPoint : 0;
    // The remembered check point may not fit this set: 5 in a set with three check points falls
    // back to 0. The test for an empty list above keeps index 0 valid.
    if (remembered < 0 || remembered >= GetCheckPointButtonCount()) remembered = 0;
    FocusDefault(this, m_CheckPoints[static_cast<size_t>(remembered)]);
  }
  SetCancelButton(GetCloseButton());
}

CNewGameOptionsWindow::~CNewGameOptionsWindow() { GetGameShell().InvalidateScreen(); }

// Rounds up: 10 rounds give 1 check point, 11 give 2. Zero is handled first because the unsigned
// subtraction would wrap round.
int32_t CNewGameOptionsWindow::CheckPointCount(uint32_t rounds) {
  if (rounds == 0) return 0;
  return static_cast<int32_t>((rounds - 1) / kRoundsPerCheckPoint + 1);
}

void CNewGameOptionsWindow::AddCheckPoints(uint32_t rounds) {
  CRoundSet* set = CurrentRoundSet();
  CPlayerStatsForRoundSet* record = CurrentRecord();
  const int32_t count = CheckPointCount(rounds);
  // Leaves m_Holder null and the button list empty, so GetHolder can return null.
  if (!set || !record || count == 0) return;

  m_Holder = NewHolder(this);
  const bool firstHasNoRings = set->FirstRoundHasNoRings();
  for (int32_t k = 0; k < count; ++k) {
    const int32_t first = k * kRoundsPerCheckPoint;
    // In a set of 25 rounds, check point 2 covers indices 20 to 24 instead of 20 to 29.
    const int32_t last = std::min(first + kRoundsPerCheckPoint - 1, static_cast<int32_t>(rounds) - 1);
    auto* button = new CRoundButton(m_Holder, RoundNumber(first), Thumbnail(*set, first));
    PlaceInGrid(m_Holder, button, m_CheckPoints.size(), kCheckPointsPerRow, m_CheckPoints);
    m_CheckPoints.push_back(button);
    // A locked button stays clickable; OnEvent tests the check point again and shows the
    // explanation.
    if (!IsCheckPointOpen(k)) AddLockedPicture(button);

    bool everyRing = true;
    int32_t found = 0;
    for (int32_t round = first; round <= last; ++round) {
      found += record->GetRingsFound(round);
      // One incomplete round clears the flag for the whole check point, while found goes on
      // summing: 3 rings in one round and 4 in another give 7.
      if (!record->AllRingsFound(round) && !(round == 0 && firstHasNoRings)) everyRing = false;
    }
    AddRingPicture(button, everyRing, found, GetShellText(ShellText::kNewGameAllRingsInSet));
  }

  // Measured once every button is placed and before SetSize cuts the height, so the scroll extent
  // covers the whole grid.
  const int32_t contentWidth = m_Holder->GetWidth();
  const int32_t contentHeight = m_Holder->GetHeight();
  m_Holder->SetScrollExtent(contentWidth, contentHeight);
  // The vertical bar gets a column of its own beside the buttons.
  m_Holder->SetSize(contentWidth + (contentHeight > kHolderHeight ? kScrollBarSize : 0), kHolderHeight);
  m_Holder->EnableScrollBars(true);
  AddFramed(this, m_Holder);
}

CRoundButton* CNewGameOptionsWindow::GetCheckPointButton(int32_t checkPoint) const {
  if (checkPoint < 0 || checkPoint >= GetCheckPointButtonCount()) return nullptr;
  return m_CheckPoints[static_cast<size_t>(checkPoint)];
}

// Check point 3 needs round index 29 completed. Without a record, only check point 0 is open.
bool CNewGameOptionsWindow::IsCheckPointOpen(int32_t checkPoint) {
  if (checkPoint == 0) return true;
  const CPlayerStatsForRoundSet* record = CurrentRecord();
  return record && record->HasCompletedRound(checkPoint * kRoundsPerCheckPoint - 1);
}

// Tested from the highest level down. Easy needs its button checked, so that an empty group counts
// as Normal.
int32_t CNewGameOptionsWindow::GetChosenDifficulty() {
  if (m_Difficulty[3]->IsChecked()) return 3;
  if (m_Difficulty[2]->IsChecked()) return 2;
  if (m_Difficulty[1]->IsChecked() || !m_Difficulty[0]->IsChecked()) return 1;
  return 0;
}

void CNewGameOptionsWindow::StartFromCheckPoint() {
  CPlayerStats* player = GetStats().GetCurrentPlayer();
  CPlayerStatsForRoundSet* record = CurrentRecord();
  CRoundSet* set = CurrentRoundSet();
  // If one of the three is missing, nothing is stored and the dialog stays open.
  if (!player || !record || !set) return;
  const int32_t difficulty = GetChosenDifficulty();
  // Stored before the round chooser can open, because StartFromRound reads the difficulty back
  // from the player and not from these radio buttons.
  player->m_LastSelectedDifficulty = difficulty;
  record->SetLastSelectedCheckPoint(m_ChosenCheckPoint);

  const int32_t rounds = static_cast<int32_t>(set->GetRoundCount());
  const int32_t first = m_ChosenCheckPoint * kRoundsPerCheckPoint;
  const int32_t last = std::min(first + kRoundsPerCheckPoint - 1, rounds - 1);
  // Only the last round is tested; gaps among the earlier ones do not keep the chooser from
  // opening.
  if (record->HasCompletedRound(last)) {
    OpenSubDialog(new CStartingRoundWindow(this, first, last), true);
    return;
  }
  CloseChain(this);
  if (CGameStarter* starter = GetGameStarter()) starter->StartNewGame(static_cast<uint32_t>(difficulty), first);
}

void CNewGameOptionsWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && code == 0) {
    if (source == m_Change) {
      ReplaceLater(new CSelectRoundSetWindow(this));
      return;
    }
    for (size_t k = 0; k < m_CheckPoints.size(); ++k) {
      if (source != m_CheckPoints[k]) continue;
      if (IsCheckPointOpen(static_cast<int32_t>(k))) {
        // StartFromCheckPoint takes no argument and reads this member, so it must be set first.
        m_ChosenCheckPoint = static_cast<int32_t>(k);
        StartFromCheckPoint();
      } else {
        ShowMessageBox(GetShellText(ShellText::kNewGameNotEnabledTitle).GetText(),
                       GetShellText(ShellText::kNewGameNotEnabledText).GetText());
      }
      return;
    }
  }
  // There is no return here: the base class still has to see the opening event.
  if (source == nullptr && code == kOpenedCode) SetY(kWindowTop);
  CChainedDialog::OnEvent(source, code);
}

// ---- CStartingRoundWindow ----

CStartingRoundWindow::CStartingRoundWindow(CJWindow* owner, int32_t first, int32_t last)
    : CJDialog(owner, GetShellText(ShellText::kNewGameNewGameOptions)), m_First(first), m_Last(last) {
  AddCloseButton();
  CRoundSet* set = CurrentRoundSet();
  CPlayerStatsForRoundSet* record = CurrentRecord();
  const int32_t rounds = set ? static_cast<int32_t>(set->GetRoundCount()) : 0;
  // Without a set, rounds is 0 and the last index becomes -1, so the loop below makes no buttons.
  if (m_Last > rounds - 1) m_Last = rounds - 1;

  m_Instruction = new CJStaticText(this, GetShellText(ShellText::kNewGameInstruction));
  AddChild(m_Instruction, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  CJWindow* holder = NewHolder(this);
  for (int32_t round = m_First; set && record && round <= m_Last; ++round) {
    auto* button = new CRoundButton(holder, RoundNumber(round), Thumbnail(*set, round));
    if (CBrickLayout* layout = set->GetRound(static_cast<uint32_t>(round)))
      button->SetToolTip(layout->m_DisplayName.translation.GetText(), kToolTipMode);
    // The round index is bound into the callback, so this class needs no OnEvent of its own to
    // find the button clicked.
    button->SetCallback(
        new CMethodArgumentCallback<CStartingRoundWindow, int32_t>(this, round, &CStartingRoundWindow::StartFromRound));
    PlaceInGrid(holder, button, m_Rounds.size(), kRoundsPerRow, m_Rounds);
    m_Rounds.push_back(button);
    AddRingPicture(button, record->AllRingsFound(round), record->GetRingsFound(round),
                   GetShellText(ShellText::kNewGameAllRingsInRound));
  }
  AddFramed(this, holder);
  // Read only after AddFramed, which moves the holder from the dialog into the frame.
  CJWindow* frame = holder->GetParent();

  // Two lines high, then emptied: the pointed round's name shows here.
  m_RoundName = new CJStaticText(this, "Xxxxxxxxxxxx\nXxxxxxxxxxxx");
  m_RoundName->SetWrapSize(frame->GetWidth(), -1);
  // Automatic sizing goes off while the sample text is still in; in the reverse order the empty
  // text would shrink the control.
  m_RoundName->SetAutoSize(false);
  m_RoundName->SetText(CString());
  AddChild(m_RoundName, placecodes::kBelowGivenLeft, frame, 0, kPlaceDefault, 0);
  // The screen is reached through the owner, since this dialog is opened only after its
  // construction.
  if (auto* screen = dynamic_cast<CScreenWindow*>(owner ? owner->GetScreenWindow() : nullptr))
    screen->SetToolTipTarget(m_RoundName, true);

  if (!m_Rounds.empty() && record) {
    // This is an index in the whole set: 27 remembered while rounds 10 to 19 are shown finds no
    // button, and the first one is taken.
    const int32_t remembered = record->m_LastSelectedStartingRound;
    CRoundButton* button = GetRoundButton(remembered);
    FocusDefault(this, button ? button : m_Rounds.front());
  }
  SetCancelButton(GetCloseButton());
}

// The screen must not keep a pointer to the text that goes with this dialog. A target set since by
// another window is left alone.
CStartingRoundWindow::~CStartingRoundWindow() {
  if (auto* screen = dynamic_cast<CScreenWindow*>(GetScreenWindow())) {
    if (screen->GetToolTipTarget() == m_RoundName) screen->SetToolTipTarget(nullptr, false);
  }
}

// Takes the index in the set, not the place in the grid: with m_First 20, round 23 is m_Rounds[3].
CRoundButton* CStartingRoundWindow::GetRoundButton(int32_t round) const {
  if (round < m_First || round - m_First >= GetRoundButtonCount()) return nullptr;
  return m_Rounds[static_cast<size_t>(round - m_First)];
}

// A missing record only means that the round is not remembered, and a missing player means
// difficulty 1; the game is started in both cases.
void CStartingRoundWindow::StartFromRound(int32_t round) {
  CPlayerStats* player = GetStats().GetCurrentPlayer();
  if (CPlayerStatsForRoundSet* record = CurrentRecord()) record->m_LastSelectedStartingRound = round;
  CloseChain(this);
  if (CGameStarter* starter = GetGameStarter())
    starter->StartNewGame(static_cast<uint32_t>(player ? player->m_LastSelectedDifficulty : 1), round);
}

// ---- CResumeGameWindow ----

CResumeGameWindow::CResumeGameWindow(CJWindow* owner) : CJDialog(owner, GetShellText(ShellText::kNewGameResumeGame)) {
  AddCloseButton();
  m_Text = new CJStaticText(this, GetShellText(ShellText::kNewGameResumeText));
  m_Text->SetWrapSize(kResumeTextWidth, -1);
  AddChild(m_Text, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Cancel = new CJButton(this, GetShellText(ShellText::kNewGameCancel).GetText());
  AddChild(m_Cancel, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // Makes room for Resume, so that the pair is centred when both are equally wide: with width 80
  // and spacing 10, Cancel moves 45 to the left. Resume is placed relative to Cancel and so must
  // be added afterwards.
  m_Cancel->SetX(m_Cancel->GetRect().left - (m_Cancel->GetWidth() + GetSpacing()) / 2);
  m_Resume = new CJButton(this, GetShellText(ShellText::kNewGameResumePlay).GetText());
  AddChild(m_Resume, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  BringChildToFront(m_Resume);
  SetDefaultButton(m_Resume);
  SetCancelButton(m_Cancel);
}

void CResumeGameWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && code == 0) {
    if (source == m_Cancel) {
      // The return window is kept here, unlike in CloseChain, so the player gets back to the
      // screen before.
      RequestClose();
      return;
    }
    if (source == m_Resume) {
      CloseChain(this);
      if (CGameStarter* starter = GetGameStarter()) starter->ResumeSuspendedGame();
      return;
    }
  }
  CJDialog::OnEvent(source, code);
}
