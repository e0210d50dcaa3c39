// CSoundOptionsDialog: the "Sound Options" dialog. Three rows, each a
// label, a "Mute" check box and a volume slider, for the master volume,
// the sound effects and the music, and "DONE".
//
// Model
// - The rows show the keys of the settings file (section "Options") that
//   ReadSoundOptions applies at start-up: "Master Volume" (slider 0..3333,
//   volume = slider - 3333) and "Master Mute"; "SFx Voume" (sic; slider =
//   (factor - 0.5) x 6666, factor = slider / 6666 + 0.5, so 0.5 at 0 and
//   1.0 at 3333) and "SFx Mute"; "Music Volume" (slider = volume + 3333)
//   and "Music Mute". A value outside the slider's range (a hand-edited
//   file) shows at the nearer end.
// - Every change is applied and written at once; closing asks nothing.
//   Checking a box silences its row (master -10000, effects factor 0,
//   music -3333), unchecking it gives the slider's value back. Moving a
//   slider applies its value, writes it and unchecks (and unmutes) its row.
//   A music change reaches the playing stream at once.
// - A muted row's slider is dimmed.
// - Volumes apply to sounds started afterwards; a sound playing keeps its
//   volume.
// - "DONE" is the default and the cancel button.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "ui/dialogs/dialog.h"

class CJButton;
class CJCheckBox;
class CJSlider;
class CJStaticText;

class CSoundOptionsDialog : public CJDialog {
 public:
  enum Row : int { kMaster = 0, kEffects = 1, kMusic = 2, kRowCount = 3 };
  static constexpr int32_t kSliderRange = 3334;  // positions 0..3333
  static constexpr int32_t kSliderWidth = 125;

  explicit CSoundOptionsDialog(CJWindow* parent);

  CJCheckBox* GetMuteBox(Row row) const { return m_MuteBoxes[row]; }
  CJSlider* GetSlider(Row row) const { return m_Sliders[row]; }
  CJButton* GetDoneButton() const { return m_Done; }

  // The boxes' clicks and the sliders' moves (see Model); then the frame
  // window's handling.
  void OnEvent(CJWindow* source, int code) override;

 private:
  // The row's volume applied: silent while muted, else the slider's.
  void ApplyRow(Row row, bool muted);
  // Each slider dimmed while its box is checked.
  void UpdateDimming();

  CJStaticText* m_Labels[kRowCount] = {};
  CJCheckBox* m_MuteBoxes[kRowCount] = {};
  CJSlider* m_Sliders[kRowCount] = {};
  CJButton* m_Done = nullptr;
};
