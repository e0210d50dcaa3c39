/*
 * Builds a read-only table of power-up weights and keeps its percentages in step with the brick
 * layout it was given. The constructor makes one row per catalog item, fills in the weights, then
 * calls UpdateTexts for the share labels and the summary. The label, field and share vectors run
 * parallel to the catalog, so one index serves all four. A null layout is allowed and shows zero
 * weights.
 */
#include "shell/round_windows/power_up_weights_dialog.h"

#include <algorithm>

#include "bricks/rounds/brick_layout.h"
#include "game/game_catalogs.h"
#include "game/powerups/power_up_base.h"
#include "shell/shell_texts.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

constexpr int kRowGapFifths = 2;
constexpr int kJustifyCentre = 1;
constexpr int kJustifyRight = 2;
constexpr int kValueChanged = 1;
constexpr int32_t kGoodKarma = 1;
constexpr int32_t kBadKarma = 2;
constexpr char kSummarySizing[] = "XXXXXXXXXXXXXXXXXXXXXXXXX";

// A weight's share of the total in percent. The sums of a type's weights
// are taken wide, and a share beyond what a percentage shows (a negative
// extra-life chance leaves a small total) stops at a million percent.
int32_t Share(int64_t weight, int32_t total) {
  // Adding 0.5 before the cut rounds positive shares: 3 of 8 gives 37.5 + 0.5 and shows 38. The
  // total must not be 0, which UpdateTexts ensures.
  const float share = static_cast<float>(weight) / static_cast<float>(total) * 100.0f + 0.5f;
  return static_cast<int32_t>(std::clamp(share, -1e6f, 1e6f));
}

}  // namespace

CPowerUpWeightsDialog::CPowerUpWeightsDialog(CJWindow* parent, CBrickLayout* layout)
    : CJDialog(parent, GetShellText(ShellText::kWeightsTitle)), m_Layout(layout) {
  AddCloseButton();
  CPowerUpCatalog& powerUps = GetPowerUpList();
  const auto count = static_cast<int32_t>(powerUps.GetCount());
  for (int32_t i = 0; i < count; ++i) {
    CString name;
    powerUps.GetItemNameString(name, static_cast<uint32_t>(i));
    auto* label = new CJStaticText(this, name);
    label->SetTextJustification(kJustifyRight);
    if (i == 0) {
      AddChild(label, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    } else {
      AddChild(label, placecodes::kBelowPreviousLeft, nullptr, 0, kRowGapFifths, 0);
    }
    m_Names.push_back(label);
  }
  if (!m_Names.empty()) EqualizeSizes(m_Names.front(), m_Names.back(), 0);

  // A second loop, because each field sits to the right of its label: with the names already
  // equally wide, the fields line up in a column. It also keeps the labels consecutive children,
  // which their "below previous" placement relies on.
  for (int32_t j = 0; j < count; ++j) {
    auto* field = new CJNumberEdit(this);
    field->SetRange(0.0f, 100.0f);
    field->SetStep(1.0f);
    field->SetTextInt(m_Layout ? m_Layout->GetPowerUpWeight(j) : 0);
    AddChild(field, placecodes::kRightOfGivenCentred, m_Names[static_cast<size_t>(j)], kPlaceDefault, kPlaceDefault, 0);
    m_Weights.push_back(field);
    auto* share = new CJStaticText(this, "100%");
    AddChild(share, placecodes::kRightOfPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
    m_Shares.push_back(share);
  }
  if (!m_Weights.empty()) m_Weights.front()->SetEnabled(false);

  m_Summary = new CJStaticText(this, kSummarySizing);
  m_Summary->SetTextJustification(kJustifyCentre);
  AddChild(m_Summary, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);

  SetDefaultButton(GetCloseButton());
  SetCancelButton(GetCloseButton());
  // The fields already hold their weights, so only the texts are set. This has to follow the
  // creation of m_Summary, which UpdateTexts writes to.
  UpdateTexts(false);
}

void CPowerUpWeightsDialog::UpdateTexts(bool setValues) {
  int32_t total = m_Layout ? m_Layout->GetPowerUpWeightTotal() : 0;
  if (total == 0) total = 1;
  int64_t good = 0;
  int64_t neutral = 0;
  int64_t bad = 0;
  CPowerUpCatalog& powerUps = GetPowerUpList();
  for (size_t i = 0; i < m_Weights.size(); ++i) {
    const auto item = static_cast<int32_t>(i);
    const int32_t weight = m_Layout ? m_Layout->GetPowerUpWeight(item) : 0;
    if (i >= 1) m_Weights[i]->SetEnabled(false);
    if (setValues) m_Weights[i]->SetTextInt(weight);
    CString share;
    share.Format("%d%%", Share(weight, total));
    m_Shares[i]->SetText(share);
    const CPowerUpBase* powerUp = powerUps.GetItem(item);
    // An item the catalog can't supply gets karma 0 and so counts as neutral.
    const int32_t karma = powerUp ? powerUp->GetKarmaType() : 0;
    if (karma == kGoodKarma) {
      good += weight;
    } else if (karma == kBadKarma) {
      bad += weight;
    } else {
      neutral += weight;
    }
  }
  CString summary = GetShellText(ShellText::kWeightsSummary);
  // The values go in one after another, so the order good, neutral, bad must match the text. Each
  // is rounded by itself: three equal thirds show 33% each, 99 in all.
  summary.SubstituteInt(Share(good, total));
  summary.SubstituteInt(Share(neutral, total));
  summary.SubstituteInt(Share(bad, total));
  m_Summary->SetText(summary);
}

void CPowerUpWeightsDialog::OnEvent(CJWindow* source, int code) {
  if (code == kValueChanged && source != nullptr &&
      std::find(m_Weights.begin(), m_Weights.end(), source) != m_Weights.end())
    return;
  CJDialog::OnEvent(source, code);
}
