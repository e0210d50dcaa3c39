// The "Sound Options" dialog: the rows read from the settings, moved
// sliders and mute boxes applied and written at once, the dimmed sliders of
// muted rows.
#include "shell/options/sound_options_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/system/settings.h"
#include "tests/shell/menu/menu_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/slider.h"

namespace menutest {
namespace {

using Row = CSoundOptionsDialog::Row;

// The sound device and the music player are shared by the whole test program, and the dialog
// changes them as soon as a control moves. The fixture therefore notes their three volumes before
// each test and puts them back afterwards, so that no test hears what another one set.
class SoundOptions : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    m_SavedMaster = GetSoundDevice()->GetMasterVolume();
    m_SavedFactor = GetSoundDevice()->GetEffectsFactor();
    m_SavedMusic = GetMusicPlayer()->m_volume;
  }
  void TearDown() override {
    // The volumes go back before the base fixture takes its own world down, the reverse of the
    // order in SetUp.
    GetSoundDevice()->SetMasterVolume(m_SavedMaster);
    GetSoundDevice()->SetEffectsFactor(m_SavedFactor);
    GetMusicPlayer()->m_volume = m_SavedMusic;
    MenuTest::TearDown();
  }
  CSoundOptionsDialog* OpenDialog() { return Open(new CSoundOptionsDialog(Root())); }

  int m_SavedMaster = 0;
  float m_SavedFactor = 0.0f;
  int m_SavedMusic = 0;
};

TEST_F(SoundOptions, TheRowsShowTheSettings) {
  SetSetting("Master Volume", "1000");
  SetSetting("Master Mute", "1");
  SetSetting("SFx Voume", "0.75");
  SetSetting("Music Volume", "-2000");
  CSoundOptionsDialog* dialog = OpenDialog();
  EXPECT_STREQ(dialog->GetText(), "Sound Options");
  // The three settings use different scales for the same track of 0 to 3333. The master value is
  // the position itself. The effects factor runs from 0.5 to 1, so 0.75 gives (0.75 - 0.5) * 6666
  // = 1666.5, cut to 1666. The music value is an offset from the top, so -2000 gives 3333 - 2000 =
  // 1333.
  EXPECT_EQ(dialog->GetSlider(Row::kMaster)->GetPosition(), 1000);
  EXPECT_EQ(dialog->GetSlider(Row::kEffects)->GetPosition(), 1666);
  EXPECT_EQ(dialog->GetSlider(Row::kMusic)->GetPosition(), 1333);
  EXPECT_TRUE(dialog->GetMuteBox(Row::kMaster)->IsChecked());
  EXPECT_FALSE(dialog->GetMuteBox(Row::kEffects)->IsChecked());
  // Muting does not move the slider: it still stands at 1000 from the setting and is only dimmed.
  EXPECT_TRUE(dialog->GetSlider(Row::kMaster)->IsDimmed()) << "a muted row's slider";
  EXPECT_FALSE(dialog->GetSlider(Row::kMusic)->IsDimmed());
  for (int row = 0; row < 3; ++row) {
    CJSlider* slider = dialog->GetSlider(static_cast<Row>(row));
    // The range counts positions, so it is one more than the highest position.
    EXPECT_EQ(slider->GetRange(), 3334) << "positions 0..3333";
    EXPECT_EQ(slider->GetWidth(), 125);
    EXPECT_STREQ(dialog->GetMuteBox(static_cast<Row>(row))->GetText(), "Mute");
  }
  for (const char* label : {"Master Volume", "Sfx Volume", "Music Volume"})
    EXPECT_NE(dialog->FindChildByText(label), nullptr) << label;
  EXPECT_STREQ(dialog->GetDoneButton()->GetText(), "DONE");
  // Changes are applied and written while the dialog is open, so there is nothing to take back,
  // and the one button answers for both the default and the cancel action.
  EXPECT_EQ(dialog->GetDefaultButton(), dialog->GetDoneButton());
  EXPECT_EQ(dialog->GetCancelButton(), dialog->GetDoneButton());

  // Without settings: full master volume, full effects, the music's default.
  CloseWindows();
  SetSettingsFile(CString((m_Game / "Fresh.CFG").c_str()));
  dialog = OpenDialog();
  EXPECT_EQ(dialog->GetSlider(Row::kMaster)->GetPosition(), 3333);
  EXPECT_EQ(dialog->GetSlider(Row::kEffects)->GetPosition(), 3333);
  EXPECT_EQ(dialog->GetSlider(Row::kMusic)->GetPosition(), 2221);

  // Values a hand edit left out of range keep the sliders on their tracks.
  CloseWindows();
  SetSetting("Master Volume", "99999");
  // Text that is no number must end at the bottom of the track, like a factor below 0.5. The two
  // neighbours overshoot the top and the bottom: 99999 is held at 3333, and 3333 - 9000 is held at
  // 0.
  SetSetting("SFx Voume", "not a number");
  SetSetting("Music Volume", "-9000");
  dialog = OpenDialog();
  EXPECT_EQ(dialog->GetSlider(Row::kMaster)->GetPosition(), 3333);
  EXPECT_EQ(dialog->GetSlider(Row::kEffects)->GetPosition(), 0);
  EXPECT_EQ(dialog->GetSlider(Row::kMusic)->GetPosition(), 0);

  // At the ends of the number range, where no sum or product may overflow.
  CloseWindows();
  // Adding 3333 to the largest 32-bit number, or scaling 1e30 and then converting it to an
  // integer, would leave the range of an int. The limits have to be applied before such a step,
  // not to its result.
  SetSetting("Master Volume", "-2147483648");
  SetSetting("SFx Voume", "1e30");
  SetSetting("Music Volume", "2147483647");
  dialog = OpenDialog();
  EXPECT_EQ(dialog->GetSlider(Row::kMaster)->GetPosition(), 0);
  EXPECT_EQ(dialog->GetSlider(Row::kEffects)->GetPosition(), 3333);
  EXPECT_EQ(dialog->GetSlider(Row::kMusic)->GetPosition(), 3333);
}

// Each row's "Mute" box stands in line with its slider: their middles at
// the same height.
TEST_F(SoundOptions, EachMuteBoxIsInLineWithItsSlider) {
  CSoundOptionsDialog* dialog = OpenDialog();
  for (int index = 0; index < 3; ++index) {
    const Row row = static_cast<Row>(index);
    const Rect& box = dialog->GetMuteBox(row)->GetAbsoluteRect();
    const Rect& slider = dialog->GetSlider(row)->GetAbsoluteRect();
    // Top plus bottom is twice the middle, which avoids a division that would round. A difference
    // of 1 here is half a pixel, the least that an odd and an even height can differ by.
    EXPECT_LE(std::abs((box.top + box.bottom) - (slider.top + slider.bottom)), 1)
        << "row " << index << ": box " << box.top << ".." << box.bottom << ", slider " << slider.top << ".."
        << slider.bottom;
    EXPECT_LT(box.right, slider.left + 1) << "row " << index;
  }
}

TEST_F(SoundOptions, AMovedSliderUnmutesItsRowAndWritesItsKey) {
  struct Case {
    Row row;
    int32_t position;
    const char* key;
    const char* written;
    const char* muteKey;
  };
  const Case cases[] = {
      {Row::kMaster, 2000, "Master Volume", "2000", "Master Mute"},
      {Row::kEffects, 0, "SFx Voume", "0.5", "SFx Mute"},
      {Row::kEffects, 3333, "SFx Voume", "1", "SFx Mute"},
      {Row::kMusic, 333, "Music Volume", "-3000", "Music Mute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string(" ") + c.written);
    // The row starts muted, so the unchecked box and the "0" written below can only come from the
    // slider's move.
    SetSetting(c.muteKey, "1");
    CSoundOptionsDialog* dialog = OpenDialog();
    ASSERT_TRUE(dialog->GetMuteBox(c.row)->IsChecked());
    dialog->GetSlider(c.row)->SetPosition(c.position, false);
    EXPECT_FALSE(dialog->GetMuteBox(c.row)->IsChecked());
    EXPECT_FALSE(dialog->GetSlider(c.row)->IsDimmed());
    EXPECT_EQ(Setting(c.key), c.written);
    EXPECT_EQ(Setting(c.muteKey), "0");
    switch (c.row) {
      case Row::kMaster:
        // The device takes the master volume as an offset from full, so position 2000 becomes 2000
        // - 3333 = -1333, while the setting keeps the plain 2000.
        EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), c.position - 3333);
        break;
      case Row::kEffects:
        // The factor is position / 6666 + 0.5: the bottom of the track still gives 0.5, and 3333
        // gives 1. Only the mute box brings the effects down to 0.
        EXPECT_EQ(GetSoundDevice()->GetEffectsFactor(), c.position == 0 ? 0.5f : 1.0f);
        break;
      default:
        EXPECT_EQ(GetMusicPlayer()->m_volume, -3000);
        break;
    }
    CloseWindows();
  }
}

TEST_F(SoundOptions, AMuteBoxSilencesItsRowAndGivesTheSliderBack) {
  SetSetting("Master Volume", "3000");
  SetSetting("SFx Voume", "0.75");
  SetSetting("Music Volume", "-1000");
  CSoundOptionsDialog* dialog = OpenDialog();
  struct Case {
    Row row;
    const char* muteKey;
  };
  for (const Case& c : {Case{Row::kMaster, "Master Mute"}, Case{Row::kEffects, "SFx Mute"},
                        Case{Row::kMusic, "Music Mute"}}) {
    SCOPED_TRACE(c.muteKey);
    // All three volumes are noted before the click, so the checks after it show that the muted row
    // changes and the other two stay as they were.
    const int master = GetSoundDevice()->GetMasterVolume();
    const float factor = GetSoundDevice()->GetEffectsFactor();
    const int music = GetMusicPlayer()->m_volume;
    Click(dialog->GetMuteBox(c.row));
    EXPECT_TRUE(dialog->GetMuteBox(c.row)->IsChecked());
    EXPECT_TRUE(dialog->GetSlider(c.row)->IsDimmed());
    EXPECT_EQ(Setting(c.muteKey), "1");
    // Each row has its own silent value: -10000 for the master volume, 0 for the effects factor
    // and -3333 for the music, which is the music slider's position 0.
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), c.row == Row::kMaster ? -10000 : master);
    EXPECT_EQ(GetSoundDevice()->GetEffectsFactor(), c.row == Row::kEffects ? 0.0f : factor);
    EXPECT_EQ(GetMusicPlayer()->m_volume, c.row == Row::kMusic ? -3333 : music);

    Click(dialog->GetMuteBox(c.row));
    EXPECT_FALSE(dialog->GetSlider(c.row)->IsDimmed());
    EXPECT_EQ(Setting(c.muteKey), "0");
    switch (c.row) {
      case Row::kMaster:
        // The volume returns from the slider, which kept its place during the mute: 3000 - 3333 =
        // -333.
        EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), -333);
        break;
      case Row::kEffects:
        // The factor is worked out again from the whole position 1666, so it comes back as about
        // 0.749925 and not as the 0.75 of the setting. The comparison is tight enough to tell the
        // two apart.
        EXPECT_FLOAT_EQ(GetSoundDevice()->GetEffectsFactor(), 1666.0f / 6666.0f + 0.5f);
        break;
      default:
        EXPECT_EQ(GetMusicPlayer()->m_volume, -1000);
        break;
    }
  }
  // Three rows with two clicks each make at least six switch sounds.
  EXPECT_GE(Plays("UI/Button Switch.wav"), 6u);

  Click(dialog->GetDoneButton());
  Step();
  EXPECT_EQ(OpenWindows(), 0);
}

}  // namespace
}  // namespace menutest
