// CPowerUpWeightsDialog: the "Power Up Weights" dialog, which shows how
// likely each power-up is to drop in a round: its weight, its share of all
// weights and how the weights split into good, neutral and bad power-ups.
//
// Model
// - One row per item of the "PowerUp" catalog, in catalog order: the name
//   (right-aligned; every name label as wide as the widest), the weight in
//   a number field (0..100, steps of 1) and the share "n%". Under the rows
//   the summary "Good g% - n% - b% Bad" by the items' karma (1 good, 2
//   bad, anything else neutral).
// - Shares are weight / total x 100 + 0.5, cut to a whole number, with the
//   layout's weight total (items 1 and up; a total of 0 counts as 1). Item
//   0 never drops, but its weight and karma count in the shares and sums
//   like the others.
// - The dialog only shows: every field is disabled and their change events
//   go no further. The layout is not owned and must outlive the dialog.
// - The close button is the default and the cancel button.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/dialogs/dialog.h"

class CBrickLayout;
class CJNumberEdit;
class CJStaticText;

class CPowerUpWeightsDialog : public CJDialog {
 public:
  // The caller opens it, as a pop-up over the parent (placement code 6),
  // with the layout of the round being played.
  CPowerUpWeightsDialog(CJWindow* parent, CBrickLayout* layout);

  // The shares and the summary; with setValues the fields show the weights
  // again.
  void UpdateTexts(bool setValues);

  int32_t GetRowCount() const { return static_cast<int32_t>(m_Names.size()); }
  CJStaticText* GetNameLabel(int32_t item) const { return m_Names[static_cast<size_t>(item)]; }
  CJNumberEdit* GetWeightField(int32_t item) const { return m_Weights[static_cast<size_t>(item)]; }
  CJStaticText* GetShareLabel(int32_t item) const { return m_Shares[static_cast<size_t>(item)]; }
  CJStaticText* GetSummary() const { return m_Summary; }

  // A change of a weight field stops here.
  void OnEvent(CJWindow* source, int code) override;

 private:
  CBrickLayout* m_Layout = nullptr;
  std::vector<CJStaticText*> m_Names;
  std::vector<CJNumberEdit*> m_Weights;
  std::vector<CJStaticText*> m_Shares;
  CJStaticText* m_Summary = nullptr;
};
