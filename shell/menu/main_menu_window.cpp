#include "shell/menu/main_menu_window.h"

#include <algorithm>
#include <cmath>

#include "app/input/mouse.h"
#include "bricks/special/brick_switch_teleporter.h"
#include "foundation/system/system.h"
#include "game/ball/ball_ai.h"
#include "game/game_catalogs.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_base.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "shell/game_application/level_editor_link.h"
#include "shell/menu/main_menu_options.h"
#include "shell/menu/menu_host.h"
#include "shell/options/options_dialog.h"
#include "shell/players/player_windows.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "shell/stats/statistics_window.h"
#include "ui/callback_kinds.h"
#include "ui/controls/animated_image.h"
#include "ui/root_window/screen_window.h"

namespace {

constexpr int kButtonGap = 1;  // fifths of the font height

// Whether the dialog, or a dialog it would return to, is the menu.
bool ChainHolds(CJDialog* dialog, CJDialog* menu) {
  for (CJDialog* link = dialog; link != nullptr; link = link->GetHiddenOwner()) {
    if (link == menu) return true;
  }
  return false;
}

}  // namespace

// ---- CInvisibleButton ----

CInvisibleButton::CInvisibleButton(CJWindow* parent) : CJButton(parent, "~CInvisibleButton") {}

// ---- CMainMenuWindow ----

CMainMenuWindow::CMainMenuWindow(CJWindow* themeParent) : CJDialog(themeParent, "") {
  CMainMenuOptions& options = CMainMenuOptions::GetInstance();
  CShellContext::Current().m_Windows.mainMenu = this;
  SetSize(kWidth, kHeight);
  SetMovable(false);

  // The menu keeps the screen's size whatever its buttons would need.
  const int flags = kPlaceNoGrow;
  const SIntPoint first = options.m_FirstButtonPosition;
  m_PlayGame = new CJButton(this, options.m_PlayGame.translation);
  m_PlayGame->SetShortcutKey('P');
  AddChild(m_PlayGame, placecodes::kTopLeft, nullptr, first.x, first.y, flags | kPlacePixels);
  m_HighScores = new CJButton(this, options.m_HighScores.translation);
  m_HighScores->SetShortcutKey('S');
  AddChild(m_HighScores, placecodes::kBelowPreviousLeft, nullptr, 0, kButtonGap, flags);
  m_LevelEditor = new CJButton(this, GetShellText(ShellText::kMenuLevelEditor));
  m_LevelEditor->SetShortcutKey('E');
  m_LevelEditor->SetEnabled(IsLevelEditorInstalled());
  AddChild(m_LevelEditor, placecodes::kBelowPreviousLeft, nullptr, 0, kButtonGap, flags);
  m_Options = new CJButton(this, options.m_Options.translation);
  m_Options->SetShortcutKey('O');
  AddChild(m_Options, placecodes::kBelowPreviousLeft, nullptr, 0, kButtonGap, flags);
  m_Exit = new CJButton(this, options.m_Exit.translation);
  m_Exit->SetShortcutKey('X');
  AddChild(m_Exit, placecodes::kBelowPreviousLeft, nullptr, 0, kButtonGap, flags);

  CJButton* const buttons[] = {m_PlayGame, m_HighScores, m_LevelEditor, m_Options, m_Exit};
  if (options.m_StretchButtons != 0) {
    int32_t widest = 0;
    for (CJButton* button : buttons) widest = std::max(widest, button->GetWidth());
    for (CJButton* button : buttons) button->SetWidth(widest);
  }
  // Integer division cuts toward zero, so an odd width leans left.
  for (CJButton* button : buttons) button->SetX(first.x - button->GetWidth() / 2);

  m_Logo = new CInvisibleButton(this);
  m_Logo->SetSize(kLogoRect.Width(), kLogoRect.Height());
  AddChild(m_Logo, placecodes::kTopLeft, nullptr, kLogoRect.left, kLogoRect.top, flags | kPlacePixels);

  for (uint32_t i = 0; i < options.m_PowerupButtons.GetCount(); ++i) {
    CMainMenuPowerupButton* element = options.m_PowerupButtons[i].Get();
    if (element == nullptr) continue;
    auto* hotSpot = new CInvisibleButton(this);
    hotSpot->SetSize(element->m_Size.x, element->m_Size.y);
    AddChild(hotSpot, placecodes::kTopLeft, nullptr, element->m_Position.x, element->m_Position.y, flags | kPlacePixels);
    hotSpot->SetCallback(new CMethodArgumentCallback<CMainMenuWindow, CMainMenuPowerupButton*>(
        this, element, &CMainMenuWindow::PowerupButtonClicked));
    m_PowerupButtons.push_back(hotSpot);
  }

  BringChildToFront(m_PlayGame);
  SetDefaultButton(m_PlayGame);
}

CMainMenuWindow::~CMainMenuWindow() {
  CMainMenuWindow*& current = CShellContext::Current().m_Windows.mainMenu;
  if (current == this) current = nullptr;
}

const char* CMainMenuWindow::GetHoverWord(CJWindow* window) const {
  if (window == nullptr) return nullptr;
  if (window == m_PlayGame) return "Start";
  if (window == m_HighScores) return "Score";
  if (window == m_LevelEditor) return "Other Games";
  if (window == m_Options) return "Options";
  if (window == m_Exit) return "Exit";
  if (window == m_Logo) return "Quillmora";
  return nullptr;
}

void CMainMenuWindow::Update(float seconds) {
  if (!HasFocus()) return;
  UpdateHover(seconds);
  CJDialog::Update(seconds);
}

void CMainMenuWindow::UpdateHover(float seconds) {
  int mouseX = 0;
  int mouseY = 0;
  GetMouse().GetPositionXY(mouseX, mouseY);
  const Rect& screen = GetAbsoluteRect();
  CJWindow* under = ChildAtPoint(SPoint{mouseX - screen.left + GetScrollX(), mouseY - screen.top + GetScrollY()});

  if (m_StartUpDelay > 0.0f) {
    // Resting counts as done, so the window under the pointer at opening
    // gives nothing until the pointer has left it.
    m_RestTime = 1.1f;
    m_Hovered = under;
    m_StartUpDelay -= seconds;
    return;
  }
  if (under != nullptr && under == m_Hovered) {
    if (m_RestTime < kHoverRestSeconds) {
      m_RestTime += seconds;
      if (m_RestTime >= kHoverRestSeconds) {
        const char* word = GetHoverWord(under);
        CMenuHost* host = GetMenuHost();
        if (word != nullptr && host != nullptr) host->StartMenuPattern(word);
      }
    }
    return;
  }
  m_RestTime = 0.0f;
  m_Hovered = under;
}

void CMainMenuWindow::Draw(COffsetClippedProxyFrame* frame) { CJWindow::Draw(frame); }

bool CMainMenuWindow::OnMouseDown(int button, SPoint point) {
  if (CJWindow::OnMouseDown(button, point)) return true;
  if (button != 0) return false;
  LaunchBall(point);
  return true;
}

void CMainMenuWindow::LaunchBall(SPoint point) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (playfield == nullptr) return;
  CBrickTeleporter* exit = PickRandomExitTeleporter();
  CSprite* from = exit != nullptr ? exit->GetSprite() : nullptr;
  if (from == nullptr) return;

  if (playfield->m_BallList.Count() >= kMaxLaunchedBalls) {
    if (CSprite* oldest = playfield->m_BallList.GetHead()) oldest->Kill();
  }
  CLayeredSprite* ball = playfield->AddBall();
  if (ball == nullptr) return;
  ball->SetPosition(from->m_Position);
  ball->SetPreviousPosition(from->m_Position);

  Vector2F direction{static_cast<float>(point.x) - from->m_Position.x,
                     static_cast<float>(point.y) - from->m_Position.y};
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (length != 0.0f) direction = direction * (1.0f / length);
  if (auto* ai = dynamic_cast<CBallAI*>(ball->GetAI())) ai->m_BaseSpeed = kLaunchSpeed;
  ball->m_Velocity = direction * kLaunchSpeed;

  exit->Activate();
}

void CMainMenuWindow::PowerupButtonClicked(CMainMenuPowerupButton* element) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* ship = playfield != nullptr ? playfield->m_ShipList.GetHead() : nullptr;
  // A round without a ship, or a sprite that is no ship, has nothing to
  // give the power-up to.
  if (ship == nullptr || dynamic_cast<CShipAI*>(ship->GetAI()) == nullptr) return;
  if (element == nullptr) return;
  CPowerUpBase* powerUp = GetPowerUpList().GetItem(element->m_PowerUp);
  if (powerUp == nullptr) return;
  PowerUpApplyContext context;
  context.target = ship;
  context.playfield = playfield;
  powerUp->ApplyEffect(context);
}

void CMainMenuWindow::OnEvent(CJWindow* source, int code) {
  if (code == 0 && source != nullptr) {
    if (source == m_PlayGame) {
      OpenSubDialog(new CSelectPlayerWindow(this), true);
      return;
    }
    if (source == m_HighScores) {
      // The menus' form: no parent, the players page, no game, no message;
      // the frame's own handling follows.
      OpenSubDialog(new CStatisticsWindow(nullptr, -1, nullptr, CString()), true);
    }
    if (source == m_Options) {
      OpenSubDialog(new COptionsDialog(this), true);
      return;
    }
    if (source == m_LevelEditor) {
      ForgetReturnWindow();
      // Edit mode closes the menu itself once it has seen the menu in front;
      // closed first, a window lying behind it would count as in front, edit
      // mode would refuse and leave the player with no menu at all. The menu
      // is deleted from here on.
      if (CMenuHost* host = GetMenuHost()) host->EnterEditMode();
      return;
    }
    if (source == m_Exit) {
      RequestClose();
      PostCloseMessage();
      return;
    }
  }
  CJDialog::OnEvent(source, code);
}

// ---- Opening and closing ----

CMainMenuWindow* OpenMainMenu() {
  // The skin window only lends its theme to the menu, which keeps it.
  CJSkinnedWindow skin(CMainMenuOptions::GetInstance().m_SkinTheme);
  return new CMainMenuWindow(&skin);
}

void CloseMainMenu() {
  CMainMenuWindow* menu = CShellContext::Current().m_Windows.mainMenu;
  if (menu == nullptr) return;
  if (menu->GetParent() != nullptr) {
    menu->TryClose();
    return;
  }
  // Hidden behind dialogs: the dialog on the root whose chain holds the
  // menu goes with its whole chain.
  if (CJWindow* root = CScreenWindow::GetInstance()) {
    for (CJWindow* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
      auto* dialog = dynamic_cast<CJDialog*>(child);
      if (dialog == nullptr || !ChainHolds(dialog, menu)) continue;
      dialog->ForgetReturnWindow();
      dialog->TryClose();
      return;
    }
  }
}

CMainMenuWindow* GetMainMenu() { return CShellContext::Current().m_Windows.mainMenu; }
