// A settings file ("Caskwel Tessaline.CFG") holding values no control of
// the game can set: every key of the settings file at just below and just
// above its range, at the 32-bit limits, as "nan", as junk and empty. The
// game starts with a picture (and the screen does not copy it darkened),
// every value it uses lies in its key's range,
// the options, sound, video and controls windows open on it, and the file
// keeps what the player wrote (only "SFx Voume" and "Sounds Mixing
// Channels" are corrected in the file, as they always were).
#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/screen/screen_frame.h"
#include "app/sound/mixing/sound_device.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "game/player_controller.h"
#include "platform/null/null_backend.h"
#include "shell/menu/main_menu_window.h"
#include "shell/options/controls_config_window.h"
#include "shell/options/options_dialog.h"
#include "shell/options/sound_options_dialog.h"
#include "shell/options/video_settings_window.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/scrolling/slider.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

constexpr char kSettingsName[] = "Caskwel Tessaline.CFG";

// The keys of the settings file (the placement file's have tests of their
// own in the window toolkit).
std::vector<SettingId> SettingsFileKeys() {
  std::vector<SettingId> ids;
  for (size_t i = 0; i < static_cast<size_t>(SettingId::kCount); ++i) {
    const SettingId id = static_cast<SettingId>(i);
    if (GetSettingRange(id).section != nullptr) ids.push_back(id);
  }
  return ids;
}

std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// A value within the key's range, as the game writes it.
std::string GoodText(const SettingRange& range) {
  if (range.kind == SettingKind::kFloat) return Number(range.fallback);
  // The detail level's default depends on the processor; 1 is no default.
  if (std::string(range.key) == "Background Detail Level") return "1";
  return std::to_string(static_cast<int32_t>(range.fallback));
}

// The damaged values of one row of the table: one text for every key.
struct Damage {
  const char* name;
  std::function<std::string(const SettingRange&)> text;
};

const Damage kDamages[] = {
    {"Below", [](const SettingRange& r) { return Number(r.lowest - 1); }},
    {"Above", [](const SettingRange& r) { return Number(r.highest + 1); }},
    {"IntMin", [](const SettingRange&) { return std::to_string(INT_MIN); }},
    {"IntMax", [](const SettingRange&) { return std::to_string(INT_MAX); }},
    {"NaN", [](const SettingRange&) { return std::string("nan"); }},
    {"Junk", [](const SettingRange&) { return std::string("abc"); }},
    {"Empty", [](const SettingRange&) { return std::string(); }},
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file without the lines of the two keys the game corrects in place.
std::string WithoutCorrectedKeys(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("SFx Voume=", 0) == 0 || line.rfind("Sounds Mixing Channels=", 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

class SettingsDamageTest : public GameApplicationTest, public testing::WithParamInterface<size_t> {
 protected:
  SettingsDamageTest() { m_DelayStart = true; }

  // Writes the settings file: every key in range, those in `damaged` with
  // their texts instead.
  std::string WriteSettings(const std::map<SettingId, std::string>& damaged) {
    std::map<std::string, std::string> sections;
    for (SettingId id : SettingsFileKeys()) {
      const SettingRange& range = GetSettingRange(id);
      const auto found = damaged.find(id);
      sections[range.section] +=
          std::string(range.key) + "=" + (found != damaged.end() ? found->second : GoodText(range)) + "\r\n";
    }
    std::string text;
    for (const auto& [section, lines] : sections) text += "[" + section + "]\r\n" + lines;
    m_Game.WriteFile(kSettingsName, text);
    return text;
  }

  std::string SettingsText() const { return ReadWhole(m_Game.path() + "/" + kSettingsName); }

  CScreenWindow* Root() const { return m_App->GetScreenWindow(); }

  // Opens the options dialog and, through its button, one of its windows
  // (none: the options dialog itself); the front window then.
  CJWindow* OpenFromOptions(CJButton* (COptionsDialog::*button)() const) {
    auto* options = new COptionsDialog(Root());
    Root()->AddChildOnTop(options, 6, nullptr, kPlaceDefault, kPlaceDefault, 0);
    if (button != nullptr) options->OnEvent((options->*button)(), 0);
    Step();
    return Root()->GetFirstChild();
  }

  // Closes the windows over the main menu.
  void CloseDialogs() {
    for (int i = 0; i < 10; ++i) {
      CJWindow* front = Root()->GetFirstChild();
      if (front == nullptr || dynamic_cast<CMainMenuWindow*>(front) != nullptr) return;
      front->TryClose();
      Step();
    }
    ADD_FAILURE() << "the dialogs do not close";
  }

  // Draws two seconds of the main menu (its fade-in is over by then); the
  // share of the last presented picture that is not black.
  double LitShare() {
    m_App->SetWindowActive(true);  // as the desktop's activation does
    for (int frame = 0; frame < 120; ++frame) {
      Step();
      DrawFrame();
    }
    const std::vector<uint8_t>& picture = platform::GetNullScreenRecord().lastPicture;
    size_t lit = 0;
    for (uint8_t byte : picture) lit += byte != 0;
    return picture.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(picture.size());
  }

  // Starts the game on the file and checks every value in use against its
  // key's range, through the windows that show it.
  void CheckEveryValueInRange() {
    EXPECT_GT(LitShare(), 0.1) << "the main menu is (nearly) black";
    EXPECT_GE(GetScreenFrame()->GetBrightnessFactor(), 1.0f) << "the screen copies its picture darkened";

    // The screen: a mode the display gives, a visible brightness.
    const platform::NullScreenRecord& screen = platform::GetNullScreenRecord();
    EXPECT_TRUE(screen.open);
    EXPECT_GT(screen.width, 0);
    EXPECT_GT(screen.height, 0);
    const float brightness = GetScreenFrame()->GetBrightness();
    EXPECT_TRUE(IsInRange(GetSettingRange(SettingId::kScreenBrightness), brightness)) << brightness;
    const int32_t detail = m_App->GetBackgroundDetailLevel();
    EXPECT_TRUE(detail >= 0 && detail <= 2) << detail;
    const int channels = GetSoundDevice()->GetChannelLimit();
    EXPECT_TRUE(channels == 5 || channels == 32) << channels;
    const float delay = GetKeyboardRepeatDelay();
    EXPECT_TRUE(delay >= 0.25f && delay <= 1.0f) << delay;
    const float interval = GetKeyboardRepeatInterval();
    EXPECT_TRUE(interval > 0.03f && interval < 0.41f) << interval;
    for (int32_t player = 0; player < 3; ++player) {
      CPlayerController* controller = m_App->GetPlayerController(player);
      ASSERT_NE(controller, nullptr);
      EXPECT_TRUE(controller->GetJoystickId() >= -1 && controller->GetJoystickId() < 16)
          << "player " << player << ": " << controller->GetJoystickId();
    }

    // The windows open with their controls on their tracks.
    EXPECT_NE(dynamic_cast<COptionsDialog*>(OpenFromOptions(nullptr)), nullptr);
    CloseDialogs();

    auto* sound = dynamic_cast<CSoundOptionsDialog*>(OpenFromOptions(&COptionsDialog::GetSoundButton));
    ASSERT_NE(sound, nullptr) << "no sound window";
    for (int row = 0; row < CSoundOptionsDialog::kRowCount; ++row) {
      const int32_t position = sound->GetSlider(static_cast<CSoundOptionsDialog::Row>(row))->GetPosition();
      EXPECT_TRUE(position >= 0 && position < CSoundOptionsDialog::kSliderRange) << "row " << row << ": " << position;
    }
    CloseDialogs();

    auto* video = dynamic_cast<CVideoSettingsWindow*>(OpenFromOptions(&COptionsDialog::GetVideoButton));
    ASSERT_NE(video, nullptr) << "no video window";
    const int32_t slider = video->GetBrightnessSlider()->GetPosition();
    EXPECT_TRUE(slider >= 0 && slider <= 99) << slider;
    const ListElement chosen = video->GetDetailBox()->GetSelectedId();
    EXPECT_LE(chosen, 2u) << "no level, or one past the list";
    CloseDialogs();

    auto* controls = dynamic_cast<CControlsConfigWindow*>(OpenFromOptions(&COptionsDialog::GetControlsButton));
    ASSERT_NE(controls, nullptr) << "no controls window";
    EXPECT_NE(controls->GetDeviceBox()->GetSelectedId(), kNoListElement) << "no device chosen";
    CloseDialogs();
  }
};

}  // namespace

// One start per row of damage, every key damaged at once: a start costs
// seconds, and each key's check names it.
class SettingsDamageRowTest : public SettingsDamageTest {};

TEST_P(SettingsDamageRowTest, EveryKeyStartsInRangeAndTheFileStaysAsWritten) {
  const Damage& damage = kDamages[GetParam()];
  std::map<SettingId, std::string> damaged;
  for (SettingId id : SettingsFileKeys()) damaged[id] = damage.text(GetSettingRange(id));
  const std::string written = WriteSettings(damaged);

  testing::internal::CaptureStderr();
  StartWithWindows();
  testing::internal::GetCapturedStderr();
  if (HasFatalFailure()) return;
  CheckEveryValueInRange();

  // Nothing but the two keys corrected in place was written.
  const std::string after = SettingsText();
  EXPECT_EQ(WithoutCorrectedKeys(after), WithoutCorrectedKeys(written));
  const float effects = ReadIniFloat((m_Game.path() + "/" + kSettingsName).c_str(), "Options", "SFx Voume", 0.0f);
  EXPECT_TRUE(IsInRange(GetSettingRange(SettingId::kEffectsVolume), effects)) << effects;
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsDamageRowTest, testing::Range<size_t>(0, std::size(kDamages)),
                         [](const testing::TestParamInfo<size_t>& info) { return kDamages[info.param].name; });

// The brightness no slider position gives: a picture at every start, and
// the value stays in the file until the player moves the slider.
class ScreenBrightnessDamageTest : public SettingsDamageTest {};

const char* const kBrightnesses[] = {"-1", "-2147483648", "0", "22000000", "inf", "nan"};

TEST_P(ScreenBrightnessDamageTest, StillShowsAPictureAndIsKept) {
  const std::string written = WriteSettings({{SettingId::kScreenBrightness, kBrightnesses[GetParam()]}});
  StartWithWindows();
  if (HasFatalFailure()) return;
  EXPECT_GT(LitShare(), 0.1) << "the main menu is (nearly) black";
  // (The test world presents the picture as drawn: the screen's darkening
  // shows in the factor it copies with, 0 for black.)
  EXPECT_GE(GetScreenFrame()->GetBrightnessFactor(), 1.0f) << "the screen copies its picture darkened";
  auto* video = dynamic_cast<CVideoSettingsWindow*>(OpenFromOptions(&COptionsDialog::GetVideoButton));
  ASSERT_NE(video, nullptr);
  const int32_t slider = video->GetBrightnessSlider()->GetPosition();
  EXPECT_TRUE(slider >= 0 && slider <= 99) << slider;
  CloseDialogs();
  EXPECT_EQ(SettingsText(), written);
}

INSTANTIATE_TEST_SUITE_P(Values, ScreenBrightnessDamageTest, testing::Range<size_t>(0, std::size(kBrightnesses)));

}  // namespace gameapp
