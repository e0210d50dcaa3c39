/*
 * Lets the player set and mute three volumes, with the settings file and the sound output
 * following each change. The constructor turns the stored settings into slider positions and check
 * marks. From then on OnEvent finds the row that changed, writes its keys and calls ApplyRow,
 * which converts the position into the unit that row's output expects. The slider keeps its
 * position while its row is muted, so it also serves as the memory of the volume to return to.
 */
#include "shell/options/sound_options_dialog.h"

#include <algorithm>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_options.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/system/settings.h"
#include "foundation/text/localization.h"
#include "shell/shell_texts.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/slider.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

constexpr int kDoneGap = 8;  // fifths of the font height

// Subtracted from a slider position to give the master or music volume: position 3333 gives 0,
// 2333 gives -1000 and 0 gives -3333.
constexpr int kVolumeOffset = 3333;
// Far below the -3333 of the slider's lowest position, so muting the master differs from sliding
// it down. The music's silent value is exactly that lowest position.
constexpr int kMasterSilent = -10000;
constexpr int kMusicSilent = -3333;
constexpr float kEffectsSteps = 6666.0f;

// Indexed by Row, so the order must follow that enum. An entry holds 11 characters and the
// terminating null, which "Master Mute" fills completely; a longer key needs a larger bound.
constexpr char kMuteKeys[][12] = {"Master Mute", "SFx Mute", "Music Mute"};

const char* File() { return GetSettingsFile().GetText(); }
const char* Section() { return GetSettingsSection().GetText(); }

// The inverse of the conversion in the constructor: position 1111 gives 1111 / 6666 + 0.5, about
// 0.667.
float EffectsFactor(int32_t position) { return static_cast<float>(position) / kEffectsSteps + 0.5f; }

// The music player takes the volume and its stream hears of it now, not
// at the next track.
void SetMusicVolume(int volume) {
  CMusicPlayer* player = GetMusicPlayer();
  player->m_volume = volume;
  player->GetStream().SetVolume(volume);
  player->Service();
}

}  // namespace

CSoundOptionsDialog::CSoundOptionsDialog(CJWindow* parent) : CJDialog(parent, GetShellText(ShellText::kSoundTitle)) {
  const CLocalizedString* const labels[kRowCount] = {&GetShellText(ShellText::kSoundMasterVolume),
                                                     &GetShellText(ShellText::kSoundSfxVolume),
                                                     &GetShellText(ShellText::kSoundMusicVolume)};
  // Each setting read within its range, so the positions are on the track.
  const int32_t positions[kRowCount] = {
      ReadMasterVolumeSetting(), static_cast<int32_t>((ReadEffectsVolumeSetting() - 0.5f) * kEffectsSteps),
      ReadMusicVolumeSetting() + kVolumeOffset};
  // Box and slider are placed relative to the sibling added just before them, so the order of the
  // AddChild calls in a row is its layout.
  for (int row = 0; row < kRowCount; ++row) {
    m_Labels[row] = new CJStaticText(this, *labels[row]);
    if (row == 0) {
      AddChild(m_Labels[row], placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    } else {
      AddChild(m_Labels[row], placecodes::kBelowGivenRight, m_Labels[row - 1], kPlaceDefault, kPlaceDefault, 0);
    }
    m_MuteBoxes[row] = new CJCheckBox(this, GetShellText(ShellText::kSoundMute).GetText());
    AddChild(m_MuteBoxes[row], placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
    m_MuteBoxes[row]->SetChecked(ReadIniInt(File(), Section(), kMuteKeys[row], 0) != 0);
    m_Sliders[row] = new CJSlider(this, kSliderRange, 0);
    AddChild(m_Sliders[row], placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
    // The slider stands taller than the box: the box comes down to the
    // slider's middle, so its "Mute" reads in line with the slider.
    const Rect slider = m_Sliders[row]->GetRect();
    m_MuteBoxes[row]->SetY(slider.top + (slider.Height() - m_MuteBoxes[row]->GetHeight()) / 2);
    m_Sliders[row]->SetPosition(std::clamp(positions[row], 0, kSliderRange - 1), true);
  }
  m_Sliders[kMaster]->SetWidth(kSliderWidth);
  GrowToFit(m_Sliders[kMaster], kPlaceDefault);
  m_Sliders[kEffects]->SetWidth(kSliderWidth);
  m_Sliders[kMusic]->SetWidth(kSliderWidth);

  m_Done = new CJButton(this, GetShellText(ShellText::kSoundDone));
  AddChild(m_Done, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kDoneGap, 0);
  SetDefaultButton(m_Done);
  SetCancelButton(m_Done);
  AssignAcceleratorKeys();
  // Needs the check marks set in the loop, so that a row stored as muted opens with its slider
  // dimmed.
  UpdateDimming();
}

// The caller passes the mute state, so the box and the file may be updated before or after this
// call.
void CSoundOptionsDialog::ApplyRow(Row row, bool muted) {
  const int32_t position = m_Sliders[row]->GetPosition();
  switch (row) {
    case kMaster:
      GetSoundDevice()->SetMasterVolume(muted ? kMasterSilent : position - kVolumeOffset);
      break;
    case kEffects:
      GetSoundDevice()->SetEffectsFactor(muted ? 0.0f : EffectsFactor(position));
      break;
    case kMusic:
      SetMusicVolume(muted ? kMusicSilent : position - kVolumeOffset);
      break;
    default:
      break;
  }
}

void CSoundOptionsDialog::UpdateDimming() {
  for (int row = 0; row < kRowCount; ++row) m_Sliders[row]->SetDimmed(m_MuteBoxes[row]->IsChecked());
}

void CSoundOptionsDialog::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && code == 0 && source == m_Done) {
    RequestClose();
  } else if (source != nullptr) {
    for (int index = 0; index < kRowCount; ++index) {
      const Row row = static_cast<Row>(index);
      if (code == 0 && source == m_MuteBoxes[row]) {
        const bool muted = m_MuteBoxes[row]->IsChecked();
        WriteIniInt(File(), Section(), kMuteKeys[row], muted ? 1 : 0);
        // The music row plays through the stream at once, the others from
        // the next sound on.
        ApplyRow(row, muted);
      } else if (code == 1 && source == m_Sliders[row]) {
        const int32_t position = m_Sliders[row]->GetPosition();
        // The stored units differ by row and must match what the constructor reads: at position
        // 2333 the master key gets 2333, the music key -1000 and the effects key about 0.85.
        if (row == kMaster) {
          WriteIniInt(File(), Section(), "Master Volume", position);
        } else if (row == kEffects) {
          WriteIniFloat(File(), Section(), "SFx Voume", EffectsFactor(position));
        } else {
          WriteIniInt(File(), Section(), "Music Volume", position - kVolumeOffset);
        }
        // A move ends the mute in the file, the box and the output together; leaving one out would
        // make them disagree now or at the next start.
        WriteIniInt(File(), Section(), kMuteKeys[row], 0);
        m_MuteBoxes[row]->SetChecked(false);
        ApplyRow(row, false);
      } else {
        // Neither control of this row sent the event, so the next row is tried without the dimming
        // and the break below.
        continue;
      }
      UpdateDimming();
      break;
    }
  }
  CJDialog::OnEvent(source, code);
}
