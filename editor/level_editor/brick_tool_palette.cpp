/*
 * Builds the level editor's tool palette and keeps it in step with the round, the playfield and
 * the polygon tool. The constructor lays the controls out one after another, then fills the style
 * list and its buttons. From then on control comes in two ways: Update refreshes what is enabled,
 * and OnEvent turns clicks and choices into calls on the editor, the playfield or the settings
 * file. The style list and the style buttons are parallel arrays joined by position, so a list
 * rebuild has to be followed by a button rebuild before a style can be current again.
 */
#include "editor/level_editor/brick_tool_palette.h"

#include <algorithm>
#include <cstring>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/level_editor/editor_menu.h"
#include "editor/level_editor/level_editor.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "game/backgrounds/background_definition.h"
#include "game/game_catalogs.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "objects/classes/class_info.h"
#include "shell/round_windows/power_up_weights_dialog.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/menu.h"
#include "ui/root_window/screen_window.h"

namespace {

// The name the window placement is restored under; a changed text would no longer find the
// placements already saved.
constexpr const char kPlacementName[] = "Brick Tool Palette";
// SetSnap and OnEvent both write the switch with this section and key, and the constructor reads
// it back through SettingId::kEditorSnap, so the names have to agree with that setting.
constexpr const char kSection[] = "Editor";
constexpr const char kSnapKey[] = "Snap";
// The name label is as wide as a file path of this length.
constexpr const char kNameSample[] = "Resources/Rounds/Round.txt";
// Looked up by name in the background list; the index found marks the styles offered on every
// background.
constexpr const char kCommonBackground[] = "Common";
// U+25C4 (9668) and U+25BA (9658), the left and right pointers.
constexpr char16_t kPreviousRoundText[] = u"\u25C4";
constexpr char16_t kNextRoundText[] = u"\u25BA";
// Horizontal offset of the previous-round button, in fifths of the font
// height.
constexpr int kRoundButtonsIndent = 6;
// The background chooser's list is not narrowed.
constexpr int32_t kUnlimitedWidth = 999999;

// Place codes: the top left of the client area; below a sibling, left
// edges aligned (the given one, the previous one); right of the previous
// sibling, tops aligned, centred on its height, bottoms aligned; right of a
// given sibling, bottoms aligned; centred in the parent's visible area.

CString WideText(const char16_t* wide) {
  CString text;
  text.AssignWide(wide);
  return text;
}

CPlayfield* Playfield() { return CPlayfield::GetInstance(); }

// The zero-based index of the round in its set, or -1 without a playfield. Both enabling tests
// reject -1, and the round button then shows 0, because it prints the index plus one.
int32_t CurrentRoundIndex() {
  CPlayfield* playfield = Playfield();
  return playfield ? playfield->m_RoundSetIndex : -1;
}

// Zero without a playfield, which makes both enabling tests fail as well.
uint32_t RoundCount() {
  CPlayfield* playfield = Playfield();
  return playfield ? playfield->GetCurrentRoundSetRoundCount() : 0;
}

}  // namespace

// The order of the AddChild calls is the layout: the "previous" place codes refer to the child
// added just before, so a control inserted between two others moves the ones after it.
CBrickToolPalette::CBrickToolPalette(CJWindow* editor, CBrickLayout* round)
    : CJToolPaletteWindow(editor, kGripTop), m_Round(round) {
  // Read before the snap switch is made, because the switch is given the address of m_Snap and
  // shows its value.
  m_Snap = ReadSettingFlag(SettingId::kEditorSnap);
  auto* levelEditor = dynamic_cast<CLevelEditor*>(editor);

  // 1. The menu bar.
  if (levelEditor) {
    m_MenuBar = CreateEditorMenuBar(this, levelEditor);
    AddChild(m_MenuBar, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }

  // 2-4. The round buttons.
  m_PreviousRound = new CJButton(this, WideText(kPreviousRoundText));
  m_PreviousRound->SetAcceleratorKey(static_cast<char>(windowkeys::kLeft));
  // Without a menu bar the round buttons become the top row, with the same indent.
  if (m_MenuBar)
    AddChild(m_PreviousRound, placecodes::kBelowGivenLeft, m_MenuBar, kRoundButtonsIndent, kPlaceDefault, 0);
  else
    AddChild(m_PreviousRound, placecodes::kTopLeft, nullptr, kRoundButtonsIndent, kPlaceDefault, 0);
  CString number;
  number.Format("%d", CurrentRoundIndex() + 1);
  m_RoundButton = new CJButton(this, number);
  AddChild(m_RoundButton, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_NextRound = new CJButton(this, WideText(kNextRoundText));
  m_NextRound->SetAcceleratorKey(static_cast<char>(windowkeys::kRight));
  AddChild(m_NextRound, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_PreviousRound->SetEnabled(CanGoToPreviousRound());
  m_NextRound->SetEnabled(CanGoToNextRound());

  // 5. The round's name, in a label sized by a sample text.
  m_NameLabel = new CJStaticText(this, kNameSample);
  AddChild(m_NameLabel, placecodes::kBelowGivenLeft, m_PreviousRound, kPlaceDefault, kPlaceDefault, 0);
  m_NameLabel->SetTextOnly(round ? round->m_DisplayName.translation : CString());

  // 6. The background chooser, from the previous-round button's left edge
  // to the next-round button's right edge.
  m_BackgroundLabel = new CJStaticText(this, "Background:");
  AddChild(m_BackgroundLabel, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_BackgroundChooser = new CJComboBox(this, &GetBackgroundList(), kUnlimitedWidth, nullptr);
  if (round) m_BackgroundChooser->SelectItem(static_cast<ListElement>(round->m_BackgroundType), true);
  // Needs both round buttons already placed, since their rectangles give the width: edges at 10
  // and 94 make it 84. The height stays the chooser's own.
  m_BackgroundChooser->SetSize(m_NextRound->GetRect().right - m_PreviousRound->GetRect().left,
                               m_BackgroundChooser->GetHeight());
  AddChild(m_BackgroundChooser, placecodes::kRightOfPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);

  // 7. The selection count.
  m_QuantityLabel = new CJStaticText(this, "Qty Selected:");
  // Hung on the background label, not on the previous child: that is the chooser, which stands
  // further right and would shift the row.
  AddChild(m_QuantityLabel, placecodes::kBelowGivenLeft, m_BackgroundLabel, kPlaceDefault, kPlaceDefault, 0);
  m_QuantityText = new CJStaticText(this, "0");
  AddChild(m_QuantityText, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);

  // 8-9. The switches.
  m_PolygonSwitch = new CJCheckBox(this, "Ed.Poly");
  m_PolygonSwitch->SetShortcutKey('P');
  AddChild(m_PolygonSwitch, placecodes::kBelowGivenLeft, m_QuantityLabel, kPlaceDefault, kPlaceDefault, 0);
  CLevelEditorTool* polygonTool = levelEditor ? levelEditor->GetPolygonTool() : nullptr;
  // The tool's state is refreshed before it is read, as in Update, so the box starts out right.
  // Without a tool it is disabled.
  if (polygonTool) polygonTool->UpdateState();
  m_PolygonSwitch->SetEnabled(polygonTool && polygonTool->IsEnabled());
  m_SnapSwitch = new CJCheckBox(this, "Snap Tool", &m_Snap, nullptr);
  AddChild(m_SnapSwitch, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  // 10. The styles.
  RebuildStyleList();
  // Comes after the list is filled and after the snap switch exists, because the first button is
  // placed below that switch.
  RebuildStyleButtons();

  // Done last, when all the children have given the palette its final width: 200 pixels with
  // margins of 4 make a bar of 192.
  if (m_MenuBar) m_MenuBar->SetSize(GetWidth() - 2 * GetMargin(), m_MenuBar->GetHeight());
  // Linked before the placement is restored, which keeps the palette
  // inside its parent.
  if (editor) editor->AddChild(this, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  // A default place only: on a root 1024 wide, a palette of 180 starts at x = 844. Restoring comes
  // afterwards, so that a saved placement wins.
  if (CScreenWindow* root = CScreenWindow::GetInstance()) MoveTo(root->GetWidth() - GetWidth(), 0);
  RestorePlacement(kPlacementName, false);
}

// Null when the parent is not a level editor; callers have to test the result.
CLevelEditor* CBrickToolPalette::Editor() const { return dynamic_cast<CLevelEditor*>(GetParent()); }

// ---- Styles ----

void CBrickToolPalette::RebuildStyleList() {
  m_StyleList.clear();
  // The old position would point at a different style in the new list, so no style is current
  // until a button is clicked.
  m_CurrentStylePosition = -1;
  auto& styles = GetBrickStyleSheetList();
  const int32_t background = m_Round ? m_Round->m_BackgroundType : 0;
  const int32_t common = GetBackgroundList().FindIndex(CString(kCommonBackground));
  for (uint32_t i = 1; i < styles.GetCount(); ++i) {
    CBrickStyleSheet* sheet = styles.GetItem(static_cast<int32_t>(i));
    // Empty entries are dropped here, which lets the sort and RebuildStyleButtons use each listed
    // sheet without a null test.
    if (!sheet) continue;
    if (sheet->m_BackgroundThemeIndex == common || sheet->m_BackgroundThemeIndex == background)
      m_StyleList.push_back(static_cast<int32_t>(i));
  }
  // A sheet without a brick class counts as an empty name and so comes first within its group.
  auto className = [&styles](int32_t index) {
    CClassInfo* info = styles.GetItem(index)->GetBrickClass();
    return info ? info->GetName() : "";
  };
  // The index decides last, so no two entries compare equal and the order is the same on every
  // rebuild. For example, common styles 7 and 5 of one class and style 3 of the round's own
  // background come out as 5, 7, 3.
  std::sort(m_StyleList.begin(), m_StyleList.end(), [&](int32_t a, int32_t b) {
    const bool aCommon = styles.GetItem(a)->m_BackgroundThemeIndex == common;
    const bool bCommon = styles.GetItem(b)->m_BackgroundThemeIndex == common;
    if (aCommon != bCommon) return aCommon;
    const int order = std::strcmp(className(a), className(b));
    if (order != 0) return order < 0;
    return a < b;
  });
}

void CBrickToolPalette::RebuildStyleButtons() {
  // Closed before the pointers are dropped; clearing the vector alone would leave the old buttons
  // on the palette.
  for (CJRadioButton* button : m_StyleButtons) button->Close();
  m_StyleButtons.clear();
  m_CurrentStylePosition = -1;

  auto& styles = GetBrickStyleSheetList();
  for (size_t i = 0; i < m_StyleList.size(); ++i) {
    const int32_t style = m_StyleList[i];
    CBrickStyleSheet* sheet = styles.GetItem(style);
    CString typeName;
    if (CClassInfo* info = sheet->GetBrickClass()) {
      // A brick is made only to ask for its type's display name, then deleted. An object that is
      // not a brick leaves the tooltip empty but is deleted all the same.
      CObject* made = info->Create();
      if (auto* brick = dynamic_cast<CBrickBase*>(made)) typeName = brick->GetTypeDisplayName();
      delete made;
    }
    CJRadioButton* previous = m_StyleButtons.empty() ? nullptr : m_StyleButtons.back();
    auto* button = new CJRadioButton(this, sheet->m_Name.translation, previous);
    // The callback carries the style-sheet index, not the button's position, so it needs no lookup
    // in the list.
    button->SetDoubleClickCallback(new CMethodArgumentCallback<CBrickToolPalette, int32_t>(
        this, style, &CBrickToolPalette::OpenStyleProperties));
    if (CFrame* image = sheet->GetEditorButtonFrame()) button->SetImage(image, false, true);
    button->SetSize(kStyleButtonWidth, kStyleButtonHeight);
    button->SetToolTip(typeName.GetText(), 1);
    m_StyleButtons.push_back(button);
    // Lays out the grid: button 0 goes below the snap switch, 1 to 3 each to the right of the one
    // before, 4 below button 0, 5 to the right of 4, and 8 below button 4.
    if (i == 0)
      AddChild(button, placecodes::kBelowGivenLeft, m_SnapSwitch, kPlaceDefault, kPlaceDefault, 0);
    else if (i % kStyleButtonsPerRow != 0)
      AddChild(button, placecodes::kRightOfGivenBottom, previous, kPlaceDefault, kPlaceDefault, 0);
    else
      AddChild(button, placecodes::kBelowGivenLeft, m_StyleButtons[i - kStyleButtonsPerRow], kPlaceDefault, kPlaceDefault, 0);
  }
  // The click comes back through OnEvent, which sets the current position to 0; nothing here sets
  // it directly.
  if (!m_StyleButtons.empty()) m_StyleButtons.front()->Click();
}

// Turns the checked button's position into a style-sheet index: with the list 5, 7, 3 and position
// 1 the result is 7.
int32_t CBrickToolPalette::GetCurrentStyle() const {
  if (m_CurrentStylePosition < 0 || static_cast<size_t>(m_CurrentStylePosition) >= m_StyleList.size()) return -1;
  return m_StyleList[static_cast<size_t>(m_CurrentStylePosition)];
}

// Goes from the brick's style-sheet index to its position in the list, then to the button there. A
// null brick or an unlisted style leaves the current style as it was.
void CBrickToolPalette::SelectStyleOf(const CBrickBase* brick) {
  if (!brick) return;
  const auto found = std::find(m_StyleList.begin(), m_StyleList.end(), brick->m_StyleSheetIndex);
  if (found == m_StyleList.end()) return;
  const size_t position = static_cast<size_t>(found - m_StyleList.begin());
  // The list may have been rebuilt without its buttons yet, and then has positions no button
  // stands for.
  if (position >= m_StyleButtons.size()) return;
  // A lone radio button would uncheck on a second click.
  if (m_StyleButtons[position]->IsChecked())
    m_CurrentStylePosition = static_cast<int32_t>(position);
  else
    m_StyleButtons[position]->Click();
}

void CBrickToolPalette::OpenStyleProperties(int32_t style) {
  CLevelEditor* editor = Editor();
  CBrickStyleSheet* sheet = GetBrickStyleSheetList().GetItem(style);
  if (editor && sheet) editor->OpenPropertyWindow(sheet, sheet, true);
}

// ---- Snapping ----

void CBrickToolPalette::SetSnap(bool on) {
  // The member, the box and the file are each set here, so the result does not depend on the box
  // reporting the change.
  m_Snap = on;
  if (m_SnapSwitch) m_SnapSwitch->SetChecked(on);
  WriteIniInt(GetSettingsFile().GetText(), kSection, kSnapKey, m_Snap ? 1 : 0);
}

// ---- Selection count ----

void CBrickToolPalette::SetQuantity(uint32_t count) {
  if (m_QuantityText) m_QuantityText->SetTextInt(static_cast<int>(count));
}

const char* CBrickToolPalette::GetQuantityText() { return m_QuantityText ? m_QuantityText->GetText() : ""; }

// ---- Menu commands ----

void CBrickToolPalette::CutCommand() {
  if (CScreenWindow* root = CScreenWindow::GetInstance()) root->Cut(true);
}

void CBrickToolPalette::CopyCommand() {
  if (CScreenWindow* root = CScreenWindow::GetInstance()) root->Copy(true);
}

void CBrickToolPalette::PasteCommand() {
  if (CScreenWindow* root = CScreenWindow::GetInstance()) root->Paste(true);
}

void CBrickToolPalette::DeleteCommand() {
  if (CScreenWindow* root = CScreenWindow::GetInstance()) root->Delete(true);
}

void CBrickToolPalette::DisplayPowerUpWeight() {
  CLevelEditor* editor = Editor();
  CBrickLayout* round = editor ? editor->GetRound() : nullptr;
  // A null round also covers a null editor, so the editor can be used below without another test.
  if (!round) return;
  editor->AddChildOnTop(new CPowerUpWeightsDialog(editor, round), placecodes::kCentred, nullptr, kPlaceDefault, kPlaceDefault,
                        0);
}

// ---- Round buttons ----

bool CBrickToolPalette::CanGoToPreviousRound() const {
  const int32_t index = CurrentRoundIndex();
  // The index is tested first, because 0 - 1 must not reach the unsigned comparison.
  return index > 0 && static_cast<uint32_t>(index - 1) < RoundCount();
}

bool CBrickToolPalette::CanGoToNextRound() const {
  const int32_t index = CurrentRoundIndex();
  // With three rounds, index 1 passes since 2 < 3, and index 2 fails since 3 < 3. Completion is
  // asked last, only for a round that has a successor.
  return index >= 0 && static_cast<uint32_t>(index) + 1 < RoundCount() && GetGameShell().HasCompletedRound(index);
}

// ---- Window operations ----

void CBrickToolPalette::Update(float seconds) {
  CJToolPaletteWindow::Update(seconds);
  // Asked again on every update, since the round index, the round count and the completed rounds
  // all change outside the palette.
  m_PreviousRound->SetEnabled(CanGoToPreviousRound());
  m_NextRound->SetEnabled(CanGoToNextRound());
  CLevelEditor* editor = Editor();
  CLevelEditorTool* tool = editor ? editor->GetPolygonTool() : nullptr;
  if (tool) tool->UpdateState();
  m_PolygonSwitch->SetEnabled(tool && tool->IsEnabled());
  // Another tool may have become active without a click on this box; the check mark then has to
  // go, or it would show a tool that is no longer in use.
  if (m_PolygonSwitch->IsChecked() && !(editor && editor->IsPolygonToolActive())) m_PolygonSwitch->SetChecked(false);
}

void CBrickToolPalette::OnEvent(CJWindow* source, int code) {
  CLevelEditor* editor = Editor();
  // Handled before the test for other codes below, which passes everything that is not a plain
  // click to the base class.
  if (code == CJComboBox::kSelectionChangedEvent && source == m_BackgroundChooser) {
    const ListElement chosen = m_BackgroundChooser->GetSelectedId();
    auto& backgrounds = GetBackgroundList();
    if (chosen == kNoListElement || chosen >= backgrounds.GetCount()) return;
    CBackgroundDefinition* background = backgrounds.GetItem(static_cast<int32_t>(chosen));
    // Every early return comes before the first change, so the round and the playfield never get
    // different backgrounds from one choice.
    if (!background) return;
    // Set before the rebuild, because RebuildStyleList reads the background from the round. The
    // rebuild also makes the first style current, whichever was chosen before.
    if (m_Round) m_Round->m_BackgroundType = static_cast<int32_t>(chosen);
    if (CPlayfield* playfield = Playfield()) playfield->SetBackground(background);
    RebuildStyleList();
    RebuildStyleButtons();
    return;
  }
  if (code != 0 || !source) {
    CJToolPaletteWindow::OnEvent(source, code);
    return;
  }
  if (source == m_SnapSwitch) {
    // The box works on m_Snap directly, so the member already holds the new state and only the
    // file is left to write.
    WriteIniInt(GetSettingsFile().GetText(), kSection, kSnapKey, m_Snap ? 1 : 0);
  } else if (source == m_PolygonSwitch) {
    if (editor) editor->SetPolygonToolActive(m_PolygonSwitch->IsChecked());
  } else if (source == m_PreviousRound) {
    // The rule is tested again because the button's enabling is only as fresh as the last update.
    if (editor && CanGoToPreviousRound()) editor->RequestRoundSwitch(CurrentRoundIndex() - 1);
  } else if (source == m_NextRound) {
    if (editor && CanGoToNextRound()) editor->RequestRoundSwitch(CurrentRoundIndex() + 1);
  } else if (source == m_RoundButton) {
    if (editor) editor->EditRoundSet();
  } else {
    // What remains is a style button or a control of the base class. The button's position becomes
    // the current one, which GetCurrentStyle reads through the list.
    const auto found = std::find(m_StyleButtons.begin(), m_StyleButtons.end(), source);
    if (found != m_StyleButtons.end())
      m_CurrentStylePosition = static_cast<int32_t>(found - m_StyleButtons.begin());
    else
      CJToolPaletteWindow::OnEvent(source, code);
  }
}

bool CBrickToolPalette::OnKey(int key) {
  if (m_MenuBar && m_MenuBar->HasFocus()) {
    switch (key) {
      case windowkeys::kLeft:
      case windowkeys::kRight:
      case windowkeys::kUp:
      case windowkeys::kDown:
      case windowkeys::kEnter:
        // False leaves the key unhandled; passed to the base class, it could be used up by the
        // focused menu bar.
        return false;
      default:
        break;
    }
  }
  // Other keys take the ordinary way, and so do the arrows and Enter while the menu bar lacks the
  // focus.
  return CJToolPaletteWindow::OnKey(key);
}
