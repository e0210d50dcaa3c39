// The settings file (".CFG") as the game reads its settings at start-up:
// the sound options (applied to the sound device and the music player, and
// the volumes as the "Sound Options" window reads them), the screen mode
// (set on the null screen, with the defaults when the file asks for a mode
// the display cannot give) and the keyboard's repeat timing. The volumes
// must come out within their ranges. (The control bindings, kept in the same
// file, have a target of their own: control_bindings.)
//
// The screen is made once and kept from input to input, as the game keeps
// it: a mode that is already set is not made again, so only an input that
// asks for another mode pays for a new screen. The display gives two sizes,
// 640 x 480 and the default 800 x 600: a size it lists and one it refuses
// are both a few bytes away in any input, and no input makes a screen of
// many megabytes for every run.
//
// Then the settings windows open over what was read, as the options dialog
// opens them on the game's root window (with the game's data: its fonts
// and frames): "Sound Options", the video settings and the controls of
// player 1 (whose bindings the same file keeps), all three at once (one
// frame drawn for the three, not one each, keeps the input's time on the
// settings); they run two steps, draw once and close.
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/application/game_base.h"
#include "app/input/keyboard.h"
#include "app/screen/screen_settings.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_options.h"
#include "app/sound/streaming/music_player.h"
#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/foundation_context.h"
#include "foundation/system/settings.h"
#include "game/gameplay_context.h"
#include "game/player_controller.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/null/null_backend.h"
#include "platform/platform_context.h"
#include "shell/game_application/start_up/resource_loading.h"
#include "shell/options/controls_config_window.h"
#include "shell/options/sound_options_dialog.h"
#include "shell/options/video_settings_window.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "ui/root_window/screen_window.h"
#include "ui/root_window/toolkit_link.h"
#include "ui/ui_context.h"

namespace {

// The input, written as the settings file in the scratch folder.
constexpr char kInputName[] = "Fuzz.CFG";
std::string g_File;

// The application base with the toolkit's root window, as the game makes it.
class CWindowsApplication : public CGameBase {
 public:
  CWindowsApplication() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, nullptr) {}
  bool IsMainMenuUp() override { return false; }
};

CWindowsApplication* g_Application = nullptr;
CFrame* g_Screen = nullptr;

// The settings windows over what the file holds: opened together, stepped,
// drawn once and closed.
void OpenTheWindows() {
  CScreenWindow* root = g_Application->GetScreenWindow();
  std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
  struct Close {
    CScreenWindow* root;
    ~Close() {
      while (CJWindow* child = root->GetFirstChild()) child->Close();
    }
  } close{root};
  for (CJWindow* window : {static_cast<CJWindow*>(new CSoundOptionsDialog(root)),
                           static_cast<CJWindow*>(new CVideoSettingsWindow(root)),
                           static_cast<CJWindow*>(new CControlsConfigWindow(root, controller.get(), true))})
    root->AddChildOnTop(window, 6, nullptr, kPlaceDefault, kPlaceDefault, 0);
  g_Application->Update(CGameBase::kGameStep);
  g_Application->Update(CGameBase::kGameStep);
  g_Application->DrawJWindows();
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CShellContext)
FUZZ_PLAYER_FILE_TARGET()

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  platform::SetNullDisplaySizes({{640, 480}, {800, 600}});
  // Kept for the whole process, as the game keeps them.
  InstallWindowToolkit();
  g_Application = new CWindowsApplication;
  // The application's start-up selects the game's own settings file; from
  // here on the game reads the input's.
  g_File = fuzzsupport::ScratchFolder() + "/" + kInputName;
  SetSettingsFile(CString(g_File.c_str()));
  g_Screen = new CFrame;
  g_Screen->Create(800, 600, 16);
  CFontCatalog& fonts = GetFontList();
  g_Application->InitWindowSystem(g_Screen, &GetFrameList(), nullptr,
                                  fonts.GetItem(fonts.FindOrFail("OCR Monospaced Numbers")), nullptr);
  if (!g_Application->GetScreenWindow()) fuzzsupport::Fail("game_settings: no root window");
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  // The input is this file only while the game reads its settings from it:
  // a start-up step that selects another file would leave every input unread.
  if (GetSettingsFile().CompareText(g_File.c_str()) != 0)
    fuzzsupport::Fail("game_settings: the settings are read from \"" + std::string(GetSettingsFile().GetText()) +
                      "\", not from the input's file");
  fuzzsupport::WriteScratchFile(kInputName, data, size);

  ReadSoundOptions();
  const int master = GetSoundDevice()->GetMasterVolume();
  if (master != -10000 && (master < -3333 || master > 0)) fuzzsupport::Fail("game_settings: master volume out of range");
  const int music = GetMusicPlayer()->m_volume;
  if (music < -3333 || music > 0) fuzzsupport::Fail("game_settings: music volume out of range");
  const int effects = GetSoundDevice()->GetEffectVolume();
  if (effects < -10000 || effects > 0) fuzzsupport::Fail("game_settings: effect volume out of range");
  const float factor = ReadEffectsVolumeSetting();
  if (!(factor >= 0.5f && factor <= 1.0f)) fuzzsupport::Fail("game_settings: effects factor out of range");
  if (ReadMasterVolumeSetting() < 0 || ReadMasterVolumeSetting() > 3333 || ReadMusicVolumeSetting() < -3333 ||
      ReadMusicVolumeSetting() > 0)
    fuzzsupport::Fail("game_settings: a volume setting out of range");

  // The screen mode, as start-up sets it.
  ApplyScreenSettings();

  GetKeyboardRepeatDelay();
  GetKeyboardRepeatInterval();

  OpenTheWindows();
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (const char* fixture : {"cfg-master-volume-int-min.CFG", "cfg-volumes-int-max.CFG"})
    seeds.Add(fixture, fuzzsupport::ReadWholeFile(fuzzsupport::SourceFile(std::string("tests/app/sound/fixtures/") + fixture)));
  // Every key the game reads, as the game writes them.
  const std::string path = fuzzsupport::ScratchFolder() + "/Seed.CFG";
  const char* section = GetSettingsSection().GetText();
  WriteIniInt(path.c_str(), section, "Master Volume", 2000);
  WriteIniInt(path.c_str(), section, "Master Mute", 0);
  WriteIniFloat(path.c_str(), section, "SFx Voume", 0.75f);
  WriteIniInt(path.c_str(), section, "SFx Mute", 1);
  WriteIniInt(path.c_str(), section, "Sounds Mixing Channels", 5);
  WriteIniInt(path.c_str(), section, "Stereo Sounds", 0);
  WriteIniInt(path.c_str(), section, "Music Volume", -500);
  WriteIniInt(path.c_str(), section, "Music Mute", 0);
  WriteIniInt(path.c_str(), section, "Screen Width", 640);
  WriteIniInt(path.c_str(), section, "Screen Height", 480);
  WriteIniInt(path.c_str(), section, "Screen Bit Depth", 16);
  WriteIniFloat(path.c_str(), section, "Screen Brightness", 1.25f);
  seeds.Add("every-key", fuzzsupport::ReadWholeFile(path));
  seeds.Add("refused-mode", std::string("[") + section + "]\r\nScreen Width=99999999999\r\nScreen Height=7\r\n");
}
