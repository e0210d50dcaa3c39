#include "editor/level_editor/brick_tool_palette.h"

#include <algorithm>
#include <cstring>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/level_editor/editor_menu.h"
#include "editor/level_editor/level_editor.h"
#include "foundation/system/settings.h"
#include "game/game_catalogs.h"
#include "objects/classes/class_info.h"
#include "shell/rounds/power_up_weights_dialog.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/menu.h"
#include "ui/root_window/screen_window.h"

namespace {

constexpr const char kPlacementName[] = "Brick Tool Palette";
constexpr const char kSection[] = "Editor";
constexpr const char kSnapKey[] = "Snap";

// Place codes: the top left of the client area; below a sibling, left
// edges aligned; centred in the parent's visible area.
constexpr int kPlaceTopLeft = 1;
constexpr int kPlaceBelow = 7;
constexpr int kPlaceCentred = 6;

}  // namespace

CBrickToolPalette::CBrickToolPalette(CJWindow* editor, CBrickLayout* round) : CJToolPaletteWindow(editor, kGripTop) {
  m_Snap = ReadIniInt(GetSettingsFile().GetText(), kSection, kSnapKey, 1) != 0 ? 1 : 0;
  if (auto* levelEditor = dynamic_cast<CLevelEditor*>(editor)) {
    m_MenuBar = CreateEditorMenuBar(this, levelEditor);
    AddChild(m_MenuBar, kPlaceTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }
  m_QuantityLabel = new CJStaticText(this, "Qty Selected:");
  if (m_MenuBar)
    AddChild(m_QuantityLabel, kPlaceBelow, m_MenuBar, kPlaceDefault, kPlaceDefault, 0);
  else
    AddChild(m_QuantityLabel, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_QuantityText = new CJStaticText(this, "0");
  AddChild(m_QuantityText, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  const Rect label = m_QuantityLabel->GetRect();
  m_QuantityText->SetRect(Rect{label.right + 4, label.top, label.right + 60, label.bottom});
  RebuildStyleList(round);
  if (m_MenuBar) m_MenuBar->SetSize(GetWidth() - 2 * GetMargin(), m_MenuBar->GetHeight());
  RestorePlacement(kPlacementName, false);
}

void CBrickToolPalette::RebuildStyleList(CBrickLayout* round) {
  m_StyleList.clear();
  auto& styles = GetBrickStyleSheetList();
  const int32_t background = round ? round->m_BackgroundType : 0;
  const int32_t common = GetBackgroundList().FindIndex(CString("Common"));
  for (uint32_t i = 1; i < styles.GetCount(); ++i) {
    CBrickStyleSheet* sheet = styles.GetItem(static_cast<int32_t>(i));
    if (!sheet) continue;
    if (sheet->m_BackgroundThemeIndex == common || sheet->m_BackgroundThemeIndex == background)
      m_StyleList.push_back(static_cast<int32_t>(i));
  }
  auto className = [&styles](int32_t index) {
    CClassInfo* info = styles.GetItem(index)->GetBrickClass();
    return info ? info->GetName() : "";
  };
  std::stable_sort(m_StyleList.begin(), m_StyleList.end(), [&](int32_t a, int32_t b) {
    const bool aCommon = styles.GetItem(a)->m_BackgroundThemeIndex == common;
    const bool bCommon = styles.GetItem(b)->m_BackgroundThemeIndex == common;
    if (aCommon != bCommon) return aCommon;
    const int order = std::strcmp(className(a), className(b));
    if (order != 0) return order < 0;
    return a < b;
  });
  m_CurrentStylePosition = m_StyleList.empty() ? -1 : 0;
}

int32_t CBrickToolPalette::GetCurrentStyle() const {
  if (m_CurrentStylePosition < 0 || static_cast<size_t>(m_CurrentStylePosition) >= m_StyleList.size()) return -1;
  return m_StyleList[static_cast<size_t>(m_CurrentStylePosition)];
}

void CBrickToolPalette::SelectStyleOf(const CBrickBase* brick) {
  if (!brick) return;
  const auto found = std::find(m_StyleList.begin(), m_StyleList.end(), brick->m_StyleSheetIndex);
  if (found != m_StyleList.end()) m_CurrentStylePosition = static_cast<int32_t>(found - m_StyleList.begin());
}

void CBrickToolPalette::SetSnap(bool on) {
  m_Snap = on ? 1 : 0;
  WriteIniInt(GetSettingsFile().GetText(), kSection, kSnapKey, m_Snap);
}

void CBrickToolPalette::SetQuantity(uint32_t count) {
  if (m_QuantityText) m_QuantityText->SetTextInt(static_cast<int>(count));
}

const char* CBrickToolPalette::GetQuantityText() { return m_QuantityText ? m_QuantityText->GetText() : ""; }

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
  auto* editor = dynamic_cast<CLevelEditor*>(GetParent());
  CBrickLayout* round = editor ? editor->GetRound() : nullptr;
  if (!round) return;
  editor->AddChildOnTop(new CPowerUpWeightsDialog(editor, round), kPlaceCentred, nullptr, kPlaceDefault, kPlaceDefault,
                        0);
}

bool CBrickToolPalette::OnKey(int key) {
  if (m_MenuBar && m_MenuBar->HasFocus()) {
    switch (key) {
      case windowkeys::kLeft:
      case windowkeys::kRight:
      case windowkeys::kUp:
      case windowkeys::kDown:
      case windowkeys::kEnter:
        return false;
      default:
        break;
    }
  }
  return CJToolPaletteWindow::OnKey(key);
}
