// The control bindings in the settings file (".CFG"), read as start-up reads
// them: a player's controller made by CreatePlayerController (its joystick
// choice, then its buttons' stored bindings from the section of that
// joystick); which of the three players reads an input goes by its length, so
// that each input is read the same way every time. A stored binding is taken only with key and modifier key
// codes, and loading retakes the snapshot; the bindings read must then be
// saved as the controls window saves them and read back the same.
//
// One joystick is plugged in, so a file that chooses it reads that device's
// own section; any other choice opens a device that is not there.
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/input/keyboard.h"
#include "blit/blit_context.h"
#include "foundation/foundation_context.h"
#include "foundation/system/settings.h"
#include "game/gameplay_context.h"
#include "game/player_controller.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/null/null_backend.h"
#include "platform/platform_context.h"
#include "shell/game_application/start_up/resource_loading.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "ui/ui_context.h"

namespace {

constexpr int kPlayers = 3;
constexpr char kFile[] = "Fuzz.CFG";

std::string Describe(const ControlBinding& b) {
  return std::to_string(b.key) + "," + std::to_string(b.modifier) + "," + std::to_string(b.joystickInputs) + "," +
         std::to_string(b.mouseInputs);
}

void CheckPlayer(int32_t player) {
  std::unique_ptr<CPlayerController> controller(CreatePlayerController(player));
  const std::string who = "control_bindings: player " + std::to_string(player + 1) + ": ";
  if (controller->HasChangedSinceSnapshot()) fuzzsupport::Fail(who + "loading did not retake the snapshot");
  for (unsigned i = 0; i < controller->GetButtonCount(); ++i) {
    const ControlBinding& b = *controller->GetBinding(static_cast<int>(i));
    if (b.key < 0 || b.key >= CKeyboard::kKeyCount || b.modifier < 0 || b.modifier >= CKeyboard::kKeyCount)
      fuzzsupport::Fail(who + "a binding read with no key code: " + Describe(b));
    CString text;
    controller->GetBindingText(static_cast<int>(i), text);
  }

  // What was read, saved and read again by the next start.
  controller->SaveBindings(nullptr);
  std::unique_ptr<CPlayerController> again(CreatePlayerController(player));
  if (again->GetJoystickName().Compare(controller->GetJoystickName()) != 0)
    fuzzsupport::Fail(who + "the joystick choice does not read back");
  for (unsigned i = 0; i < controller->GetButtonCount(); ++i) {
    const ControlBinding& saved = *controller->GetBinding(static_cast<int>(i));
    const ControlBinding& read = *again->GetBinding(static_cast<int>(i));
    if (!read.SameInputs(saved))
      fuzzsupport::Fail(who + "saved " + Describe(saved) + " but read back " + Describe(read));
  }
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CShellContext)
FUZZ_PLAYER_FILE_TARGET()

void SetUpFuzzTarget() {
  platform::NullJoystick pad;
  pad.name = "Fuzz Pad";
  pad.caps.buttons = 12;
  platform::PlugNullJoystick(pad);
  SetSettingsFile(CString((fuzzsupport::ScratchFolder() + "/" + kFile).c_str()));
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::WriteScratchFile(kFile, data, size);
  CheckPlayer(static_cast<int32_t>(size % kPlayers));
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  const std::string path = fuzzsupport::ScratchFolder() + "/" + kFile;
  // Every player's defaults, as the controls window saves them.
  fuzzsupport::WriteScratchFile(kFile, "", 0);
  for (int32_t player = 0; player < kPlayers; ++player) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(player));
    controller->SaveBindings(nullptr);
  }
  seeds.Add("defaults", fuzzsupport::ReadWholeFile(path));

  // Player 1 on the joystick with bindings of every kind, the keyboard's
  // section kept beside it.
  {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    controller->SelectJoystick(0);
    controller->Bind(kShootButton, 29, 42, 1u << 3, 0);
    controller->Bind(kTimeoutButton, 0, 0, (1u << 8) | (1u << 9), 0x40);
    controller->SaveBindings(nullptr);
  }
  seeds.Add("joystick", fuzzsupport::ReadWholeFile(path));
}
