// CPlayerController: one player's logical buttons, made from the keyboard,
// the mouse and a joystick once per update.
//
// Model
//   - A controller has a fixed number of buttons. Each button has a binding
//     (ControlBinding): a key with an optional modifier key that must be held
//     with it, a set of joystick inputs and a set of mouse inputs (each set
//     counts only when all of its bits are active), a kind (press with
//     auto-repeat, press, held) and its timing. Any one of the three inputs
//     makes the button's inputs active ("raw down").
//   - Overlaps: a binding that is part of a larger binding of another button
//     does not fire while the larger one is held. Space alone stays quiet
//     while Ctrl+Space is held, joystick button 1 alone while buttons 1 and 2
//     are held together. Held-kind buttons are never kept quiet this way.
//   - Update turns the raw state into the buttons that count as down in this
//     tick: a press-kind button in the first update of each press, an
//     auto-repeat button in the first update and then once per repeat
//     interval while held, a held-kind button in every update while held. A
//     new press is refused before the press spacing since the last accepted
//     press has passed. A key pressed and released between two updates still
//     counts for one update, and so does a mouse button.
//   - Binding a combination takes it away from every other button that had
//     exactly it; the changed callback hears of every button that so lost an
//     input, and of a button whose binding is cleared.
//   - Settings: the joystick choice lives in section "Options" under
//     "Controler ID Number" (player 1) or "Player N Controler ID Number"
//     (players 2 and 3) as the device number + 1, 0 for none. The bindings
//     live in one section per joystick name, "[Player N ]<joystick name>
//     Control Configuration", one key per button, "<category> <name>", the
//     value "key,modifier,joystick inputs,mouse inputs" in decimal. Section
//     and key are written in the file-safe form of CString::EncodeUnicodeHex.
//     A stored value is used only when it is exactly four integers with key
//     and modifier in 0..511; otherwise the button keeps its binding. Only a
//     controller built with settings enabled reads or writes the file.
//   - Each joystick name keeps its own bindings: when the device behind the
//     controller's joystick number changes (unplugged, replaced, back), the
//     bindings are saved under the old name and loaded from the new one.
//     Without a joystick the name is the localizable "NO JOYSTICK".
//   - The mouse takes part only for player 1 of a controller with settings
//     enabled.
//   - Capture: CaptureBinding, called once per update, records what the
//     player presses next for one button: keys (the second key of a chord
//     becomes the modifier), joystick inputs or mouse inputs, each ending when
//     everything is let go, and replaces only that kind of input. Escape puts
//     the old binding back, Delete clears it; the refused keys Esc, F1 and F10
//     and a wheel notch for a button that is not press-kind play
//     "Player Error.wav" (a broadcast CPlaySoundMessage, as window controls
//     play theirs) and are ignored.
//   - Copies: the defaults copy (RestoreDefaults) and the snapshot copy (the
//     controls window's cancel) hold whole binding records; until they are
//     taken they hold the buttons as built, unbound. LoadBindings retakes
//     the snapshot.
//
// Times are GetTickCount milliseconds compared wrap-safe.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/string.h"

class CJoystick;

// Mouse input bits of a binding: buttons as CMouse reports them, and the
// wheel turned one whole notch either way.
constexpr uint32_t kMouseInputWheelDown = 0x20;
constexpr uint32_t kMouseInputWheelUp = 0x40;

// How a button's active inputs become presses.
enum class ButtonKind : int {
  kRepeat = 0,  // down on the press, then once per repeat interval while held
  kPress = 1,   // down once per press
  kHeld = 2,    // down in every update while held
};

struct ControlBinding {
  int key = 0;                 // key code (scan code, + 256 when extended); 0 = none
  int modifier = 0;            // a key to hold with it; 0 = none
  uint32_t joystickInputs = 0; // input bits of CJoystick, all needed; 0 = none
  uint32_t mouseInputs = 0;    // CMouse button bits and the wheel bits, all needed; 0 = none
  ButtonKind kind = ButtonKind::kPress;
  uint32_t repeatInterval = 0;  // ms
  uint32_t pressSpacing = 0;    // ms from one accepted press to the next
  uint32_t nextPressAllowed = 0;  // tick; 0 = no limit yet
  CString name;
  CString displayName;
  CString category;
  uint32_t nextRepeat = 0;  // tick of the next repeat; 0 while the button is up
  // Computed from the other bindings (see the model above).
  uint32_t joystickSuppressors = 0;
  uint32_t mouseSuppressors = 0;
  int suppressingModifier = 0;

  bool SameInputs(const ControlBinding& other) const {
    return key == other.key && modifier == other.modifier && joystickInputs == other.joystickInputs &&
           mouseInputs == other.mouseInputs;
  }
  bool HasInputs() const { return key != 0 || modifier != 0 || joystickInputs != 0 || mouseInputs != 0; }
};

class CPlayerController;
// Told when a button's binding changed through Bind.
using ControllerChangedCallback = void (*)(CPlayerController* controller, int button);

class CPlayerController {
 public:
  static constexpr int kKeyEscape = 1;
  static constexpr int kKeyF1 = 59;
  static constexpr int kKeyF10 = 68;
  static constexpr int kKeyDelete = 339;
  static constexpr uint32_t kJoystickCheckPeriodMs = 2000;

  // Reads the joystick choice (default: defaultJoystickId) and opens it.
  // Every button starts unbound, press kind, with empty names.
  CPlayerController(bool settingsEnabled, int playerIndex, int defaultJoystickId, unsigned buttonCount);
  ~CPlayerController();
  CPlayerController(const CPlayerController&) = delete;
  CPlayerController& operator=(const CPlayerController&) = delete;

  // ---- Buttons ----
  unsigned GetButtonCount() const { return static_cast<unsigned>(m_Bindings.size()); }
  void SetButtonInfo(int index, const char* category, const char* name, ButtonKind kind, uint32_t repeatInterval,
                     uint32_t pressSpacing);
  // Shown instead of the name when not empty.
  void SetButtonDisplayName(int index, const CString& displayName);
  // Binds button `index`, taking the same combination from other buttons.
  void Bind(int index, int key, int modifier, uint32_t joystickInputs, uint32_t mouseInputs);
  const ControlBinding* GetBinding(int index) const;
  void SetChangedCallback(ControllerChangedCallback callback) { m_ChangedCallback = callback; }

  // ---- Per update ----
  // Reads the devices and decides which buttons count as down. Does nothing
  // while a capture runs. With ignoreMouse (a window is open) the mouse
  // takes no part.
  void Update(bool ignoreMouse);
  bool IsButtonDown(int index) const;
  // Whether the button's inputs were active in the last update (raw, before
  // the trigger filter).
  bool WasButtonRawDown(int index) const;

  // ---- Settings ----
  // Null section: the one named after the player and the joystick.
  void SaveBindings(const char* section);
  void LoadBindings(const char* section);
  // The section named after the player and the current joystick name.
  CString GetBindingsSection() const;
  // The settings key of a button: "<category> <name>", file-safe.
  CString GetBindingKey(int index) const;

  // ---- Joystick ----
  // Replaces the joystick by device `id` (negative: none) and stores the
  // choice.
  void SelectJoystick(int id);
  // The device number, -1 without a joystick.
  int GetJoystickId() const;
  // The controller's joystick; null when none is chosen.
  CJoystick* GetJoystick() const { return m_Joystick.get(); }
  const CString& GetJoystickName() const { return m_JoystickName; }
  // Opens the joystick's number again; when another device (by name) now
  // answers, the bindings move to that device's section. True then.
  bool RefreshJoystick();
  // RefreshJoystick once the check period has passed since the last check.
  bool CheckJoystick();

  // ---- Texts ----
  // "Ctrl+Space, Joy Button 1, Mouse Button 1": the key (with modifier), the
  // joystick inputs (with a joystick) and the mouse inputs (when the mouse
  // takes part).
  void GetBindingText(int index, CString& out) const;
  CString GetButtonDisplayName(int index) const;
  CString GetButtonCategory(int index) const;

  // ---- Copies ----
  void SaveDefaults() { m_Defaults = m_Bindings; }
  void RestoreDefaults();
  void SaveSnapshot() { m_Snapshot = m_Bindings; }
  void RestoreSnapshot();
  // True when any button's inputs differ from the snapshot.
  bool HasChangedSinceSnapshot() const;

  // ---- Capture ----
  // One step of recording a new binding for button `index`; true when the
  // capture is over, with cancelled set when Escape ended it.
  bool CaptureBinding(int index, bool& cancelled);
  bool IsCapturing() const { return m_Capturing; }

  // ---- State ----
  int GetPlayerIndex() const { return m_PlayerIndex; }
  bool IsMouseEnabled() const { return m_MouseEnabled; }
  bool IsSettingsEnabled() const { return m_SettingsEnabled; }
  bool IsKeyRefused(int key) const;

 private:
  // Replaces the joystick by device `id` (negative: none), nothing stored.
  void UseJoystick(int id);
  bool IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_Bindings.size()); }
  void ComputeSuppressors();
  void NotifyChanged(int index);
  void RefreshJoystickName();
  CString GetJoystickIdKey() const;
  // The whole wheel notches as mouse input bits.
  static uint32_t TakeWheelInputs();

  std::vector<bool> m_Current;      // down in this tick
  std::vector<bool> m_Raw;          // inputs active in this tick
  std::vector<bool> m_PreviousRaw;  // inputs active in the previous update
  std::vector<int> m_RefusedKeys;
  std::vector<ControlBinding> m_Bindings;
  std::vector<ControlBinding> m_Defaults;
  std::vector<ControlBinding> m_Snapshot;
  bool m_MouseEnabled = false;
  uint32_t m_MousePressSerial = 0;
  uint32_t m_Now = 0;
  std::unique_ptr<CJoystick> m_Joystick;
  bool m_JoystickRefreshPending = false;
  bool m_Capturing = false;
  ControlBinding m_CaptureBackup;
  CString m_JoystickName;
  uint32_t m_JoystickCheckTime = 0;
  bool m_SettingsEnabled;
  int m_PlayerIndex;
  ControllerChangedCallback m_ChangedCallback = nullptr;
};

// ---- The game's buttons ------------------------------------------------------

// The two buttons every player controller of the game has.
constexpr int kShootButton = 0;
constexpr int kTimeoutButton = 1;
constexpr unsigned kGameButtonCount = 2;

// Names the game's buttons ("General" / "Shoot" and "General" / "Timeout",
// press kind, repeat 250 ms, spacing 0) and binds the defaults of the
// controller's player: player 1 Space, joystick button 1 and the left mouse
// button to shoot, Pause, joystick button 9 and the right mouse button for a
// timeout; player 2 keypad 5 and player 3 left Ctrl with joystick button 1 to
// shoot and no timeout.
void SetUpGameButtons(CPlayerController& controller);
