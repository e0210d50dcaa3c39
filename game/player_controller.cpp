/*
 * Turns keyboard, joystick and mouse input into an on/off state per game button, and stores the
 * bindings in the settings file. Update first finds the bindings whose inputs are held, then
 * filters them by button kind and timing, using the raw states of the update before. Names must be
 * set through SetButtonInfo before bindings are loaded or saved, because the stored keys are built
 * from them. Bindings are kept per joystick name, so a different device brings its own set. While
 * CaptureBinding records a new combination over several calls, Update leaves the button states as
 * they were.
 */
#include "game/player_controller.h"

#include <climits>

#include "app/entry.h"
#include "app/input/joystick.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "foundation/text/localization.h"
#include "game/gameplay_texts.h"
#include "platform/clock/time.h"

namespace {

// Same text and note as the joystick's own, so both share one translation.

const char kBindingsSectionSuffix[] = " Control Configuration";
// The spelling is part of the settings file's format; with another one, values already stored
// would not be found.
const char kJoystickIdKey[] = "Controler ID Number";
// Four integers of up to 11 characters and three commas need 47, so a valid value fits easily.
constexpr int kMaxStoredValue = 512;  // characters read of one stored binding
// GetBindingText names bits 0 to 6 only; an input on a higher bit would work but not show in the
// text.
constexpr int kMouseInputBits = 7;    // five buttons and the two wheel directions

void PlayErrorSound() {
  CPlaySoundMessage sound(CString("Player Error.wav"));
  BroadcastMessage(sound);
}

// 0 passes, since it stands for "no key" and "no modifier" in a binding.
bool IsKeyCode(int value) { return value >= 0 && value < CKeyboard::kKeyCount; }

// One optionally signed decimal integer within int, after optional blanks.
bool ParseInt(const char*& p, int& out) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // A digit must follow the sign directly, so "- 5" and an empty text fail. The caller's pointer
  // has moved by then and is of no more use.
  if (*p < '0' || *p > '9') return false;
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // The limit is INT_MAX + 1 so that the digits of -2147483648 get through before the sign is
    // applied. Testing after each digit keeps a long row of digits from overflowing the wide
    // value.
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) value = -value;
  // Refuses 2147483648 without a minus sign, which the loop lets through.
  if (value > INT_MAX || value < INT_MIN) return false;
  out = static_cast<int>(value);
  return true;
}

// "key,modifier,joystick inputs,mouse inputs": exactly four integers, blanks
// allowed around them, nothing else.
bool ParseStoredBinding(const char* text, int (&out)[4]) {
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      while (*p == ' ' || *p == '\t') ++p;
      // "57,0,1" fails here, where the third comma is missing. The first numbers are already in
      // the output then, so a caller may use it only after success.
      if (*p++ != ',') return false;
    }
    if (!ParseInt(p, out[i])) return false;
  }
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  // Anything left over refuses the whole value: "57,0,1,1" is accepted, "57,0,1,1,2" is not.
  return *p == 0;
}

// 0 means that no time was set, so the first press of a button is due at once.
bool IsDue(uint32_t now, uint32_t time) { return time == 0 || platform::TickAfter(now, time); }

}  // namespace

// The per-button vectors start with the same length, so an index valid for the bindings is valid
// for the states and the copies too.
CPlayerController::CPlayerController(bool settingsEnabled, int playerIndex, int defaultJoystickId, unsigned buttonCount)
    : m_Current(buttonCount, false),
      m_Raw(buttonCount, false),
      m_PreviousRaw(buttonCount, false),
      m_RefusedKeys{kKeyEscape, kKeyF1, kKeyF10},
      m_Bindings(buttonCount),
      m_Defaults(buttonCount),
      m_Snapshot(buttonCount),
      m_JoystickName(GetGameplayText(GameplayText::kNoJoystick)),
      m_SettingsEnabled(settingsEnabled),
      m_PlayerIndex(playerIndex) {
  // The file holds the id plus one, which leaves 0 for "no joystick": id -1 is stored as 0 and id
  // 0 as 1.
  int stored = defaultJoystickId + 1;
  // The players the settings list; another reads with the first's range.
  const SettingId id = playerIndex == 1   ? SettingId::kPlayer2Joystick
                       : playerIndex == 2 ? SettingId::kPlayer3Joystick
                                          : SettingId::kPlayer1Joystick;
  const char* file = GetSettingsFile().GetText();
  const char* section = GetSettingsSection().GetText();
  const CString key = GetJoystickIdKey();
  // A number the controls window cannot choose is used within its range
  // and left in the file as the player wrote it; any other is written
  // back, the default included.
  bool store = true;
  if (m_SettingsEnabled) {
    stored = ReadRangedInt(file, section, id, stored, key.GetText());
    store = IsStoredSettingInRange(file, section, id, key.GetText());
  }
  // Without settings no range has been applied, so a default id below -1 still has to be brought
  // to "no joystick".
  if (stored < 0) stored = 0;
  // SelectJoystick would not do here: it writes the id to the file itself, even where the player's
  // own number is to be left alone.
  UseJoystick(stored - 1);
  if (m_SettingsEnabled && store) WriteIniInt(file, section, key.GetText(), stored);

  m_Now = platform::GetTickCount();
  m_JoystickCheckTime = m_Now + kJoystickCheckPeriodMs;
  // The mouse serves the first player only, so one click cannot act for two players.
  m_MouseEnabled = playerIndex == 0 && settingsEnabled;
  m_JoystickRefreshPending = true;
}

CPlayerController::~CPlayerController() = default;

// ---- Buttons ----------------------------------------------------------------------

void CPlayerController::SetButtonInfo(int index, const char* category, const char* name, ButtonKind kind,
                                      uint32_t repeatInterval, uint32_t pressSpacing) {
  if (!IsValidIndex(index)) return;
  ControlBinding& b = m_Bindings[index];
  b.category = CString(category);
  b.name = CString(name);
  b.kind = kind;
  b.repeatInterval = repeatInterval;
  b.pressSpacing = pressSpacing;
  // The kind decides whether a button can be silenced at all, so the suppressors are worked out
  // again.
  ComputeSuppressors();
}

void CPlayerController::SetButtonDisplayName(int index, const CString& displayName) {
  if (IsValidIndex(index)) m_Bindings[index].displayName = displayName;
}

const ControlBinding* CPlayerController::GetBinding(int index) const {
  return IsValidIndex(index) ? &m_Bindings[index] : nullptr;
}

void CPlayerController::NotifyChanged(int index) {
  if (m_ChangedCallback) m_ChangedCallback(this, index);
}

// Gives a button its inputs and takes them from any other button that has the same ones. Key with
// modifier, joystick mask and mouse mask are compared separately, and only a full match is taken.
// A button on joystick mask 3 keeps it when another gets mask 1; ComputeSuppressors settles such
// overlaps.
void CPlayerController::Bind(int index, int key, int modifier, uint32_t joystickInputs, uint32_t mouseInputs) {
  if (!IsValidIndex(index)) return;
  for (int i = 0; i < static_cast<int>(m_Bindings.size()); ++i) {
    if (i == index) continue;
    ControlBinding& b = m_Bindings[i];
    bool lost = false;
    if (b.key == key && b.modifier == modifier) {
      // Empty parts match each other too; this test keeps a button that had nothing to lose from
      // being reported.
      lost |= b.key != 0 || b.modifier != 0;
      b.key = 0;
      b.modifier = 0;
    }
    if (b.joystickInputs == joystickInputs) {
      lost |= b.joystickInputs != 0;
      b.joystickInputs = 0;
    }
    if (b.mouseInputs == mouseInputs) {
      lost |= b.mouseInputs != 0;
      b.mouseInputs = 0;
    }
    // The callback runs before the new inputs are stored and the suppressors are updated, so it
    // sees a state halfway through.
    if (lost) NotifyChanged(i);
  }
  ControlBinding& b = m_Bindings[index];
  // Reports a button that is being emptied, while its old inputs are still in place. Replacing
  // inputs by others is not reported for the button itself.
  if (b.HasInputs() && key == 0 && modifier == 0 && joystickInputs == 0 && mouseInputs == 0) NotifyChanged(index);
  b.key = key;
  b.modifier = modifier;
  b.joystickInputs = joystickInputs;
  b.mouseInputs = mouseInputs;
  ComputeSuppressors();
}

// For each button that is not held-kind: the extra inputs of every other
// binding that contains part of its own, and the modifier of another binding
// of its key, so that it stays quiet while the larger combination is held.
void CPlayerController::ComputeSuppressors() {
  for (ControlBinding& p : m_Bindings) {
    p.joystickSuppressors = 0;
    p.mouseSuppressors = 0;
    p.suppressingModifier = 0;
    // A held-kind button keeps its suppressors empty and so stays on within a larger combination.
    if (p.kind == ButtonKind::kHeld) continue;
    for (const ControlBinding& q : m_Bindings) {
      if (&q == &p) continue;
      // With masks 1 and 3, the first button gets suppressor 2 and the second none, so holding
      // both inputs triggers only the second. With masks 3 and 6 each suppresses the other: 4 and
      // 1, and all three inputs together trigger neither.
      if (q.joystickInputs & p.joystickInputs) p.joystickSuppressors |= q.joystickInputs & ~p.joystickInputs;
      if (q.mouseInputs & p.mouseInputs) p.mouseSuppressors |= q.mouseInputs & ~p.mouseInputs;
      // The same key with the same modifier is no larger combination: two
      // such bindings (possible in a stored file) must not silence each other.
      if (p.key != 0 && q.key == p.key && q.modifier != p.modifier) p.suppressingModifier = q.modifier;
    }
  }
}

// ---- Per update ---------------------------------------------------------------------

uint32_t CPlayerController::TakeWheelInputs() {
  // However many clicks came in, they count as one input, in the direction of their sum's sign.
  const int clicks = GetMouse().TakeWheelClicks();
  if (clicks < 0) return kMouseInputWheelDown;
  if (clicks > 0) return kMouseInputWheelUp;
  return 0;
}

void CPlayerController::Update(bool ignoreMouse) {
  if (m_Bindings.empty()) return;
  // One time serves the whole update, so all buttons are judged against the same moment.
  m_Now = platform::GetTickCount();
  // A press that began and ended since the last update still counts as
  // held for this one; presses made while the mouse is ignored are dropped.
  const int pressedSince = GetMouse().TakeButtonsPressedSince(&m_MousePressSerial);
  // The mouse presses were taken above, so those made during a capture do not fire a button
  // afterwards. Leaving before ClearPressed keeps the key presses for CaptureBinding.
  if (m_Capturing) return;
  if (m_JoystickRefreshPending) {
    // Done before any input is read, since the refresh may replace the joystick's bindings.
    m_JoystickRefreshPending = false;
    RefreshJoystick();
  }

  const uint32_t joystick = m_Joystick ? m_Joystick->Poll() : 0;
  uint32_t mouse = 0;
  if (m_MouseEnabled && !ignoreMouse)
    mouse = static_cast<uint32_t>(GetMouse().GetButtons() | pressedSince) | TakeWheelInputs();

  CKeyboard& keyboard = GetKeyboard();
  for (size_t i = 0; i < m_Bindings.size(); ++i) {
    const ControlBinding& b = m_Bindings[i];
    bool active = false;
    // For a binding without modifier the last test asks for key 0, so plain keys rely on
    // IsKeyDown(0) being true. That is why the suppressing modifier is compared with 0 first.
    if (b.key != 0 && (b.suppressingModifier == 0 || !keyboard.IsKeyDown(b.suppressingModifier)) &&
        keyboard.WasKeyPressed(b.key) && keyboard.IsKeyDown(b.modifier))
      active = true;
    // All bits of the mask must be held: mask 3 is off while the joystick reports 1. An empty mask
    // would match anything and is ruled out first.
    if (b.joystickInputs != 0 && (joystick & b.joystickInputs) == b.joystickInputs &&
        (joystick & b.joystickSuppressors) == 0)
      active = true;
    if (b.mouseInputs != 0 && (mouse & b.mouseInputs) == b.mouseInputs && (mouse & b.mouseSuppressors) == 0)
      active = true;
    m_Raw[i] = active;
  }
  // Cleared only after the loop, so that several bindings of one key all see the same press.
  keyboard.ClearPressed();
  m_Current = m_Raw;

  // Reduces the raw states to what the game sees. A press-kind button is on for the one update in
  // which it goes down, a repeat-kind one again after each interval, and a held-kind one as long
  // as its inputs are held.
  for (size_t i = 0; i < m_Bindings.size(); ++i) {
    ControlBinding& b = m_Bindings[i];
    if (!m_Current[i]) {
      // Only a button that is up starts its repeat timing afresh; one held
      // between two repeats keeps its next repeat time.
      b.nextRepeat = 0;
      continue;
    }
    if (m_PreviousRaw[i]) {
      bool keep = false;
      if (b.kind == ButtonKind::kHeld) {
        keep = true;
      } else if (b.kind == ButtonKind::kRepeat && b.nextRepeat != 0 && platform::TickAfter(m_Now, b.nextRepeat)) {
        keep = true;
        // The next repeat counts from this update, not from the time it was due. With an interval
        // of 250, a press at 1000 repeats at the first update after 1250; if that is 1260, the
        // next is due after 1510.
        b.nextRepeat = m_Now + b.repeatInterval;
      }
      m_Current[i] = keep;
    } else if (b.kind == ButtonKind::kHeld || IsDue(m_Now, b.nextPressAllowed)) {
      b.nextRepeat = m_Now + b.repeatInterval;
      // With a spacing of 100, a press at 1000 holds back new ones until 1100. Held-kind buttons
      // skip this test.
      b.nextPressAllowed = m_Now + b.pressSpacing;
    } else {
      // A press that comes too soon is lost for its whole length: the next update sees it as
      // already down, and with no repeat time set it cannot repeat either, until it is let go.
      m_Current[i] = false;
    }
  }
  // The raw states are kept, not the filtered ones. Otherwise a press-kind button held down would
  // look newly pressed at every second update.
  m_PreviousRaw = m_Raw;
}

bool CPlayerController::IsButtonDown(int index) const { return IsValidIndex(index) && m_Current[index]; }

// Between updates this holds the raw states of the latest one, before kinds and spacing were
// applied.
bool CPlayerController::WasButtonRawDown(int index) const { return IsValidIndex(index) && m_PreviousRaw[index]; }

// ---- Settings -------------------------------------------------------------------------

CString CPlayerController::GetJoystickIdKey() const {
  CString key;
  // The first player's keys have no prefix; index 1 gives "Player 2 " in front.
  if (m_PlayerIndex != 0) key.Format("Player %d ", m_PlayerIndex + 1);
  key.AppendText(kJoystickIdKey);
  return key;
}

CString CPlayerController::GetBindingsSection() const {
  CString section;
  if (m_PlayerIndex != 0) section.Format("Player %d ", m_PlayerIndex + 1);
  // The joystick's name is part of the section, so m_JoystickName must be current before this is
  // called.
  section.Append(m_JoystickName);
  section.AppendText(kBindingsSectionSuffix);
  CString safe;
  // Saving and loading must encode the section alike, or stored bindings are not found.
  section.EncodeUnicodeHex(safe);
  return safe;
}

CString CPlayerController::GetBindingKey(int index) const {
  if (!IsValidIndex(index)) return CString();
  // Uses the fixed name, not the display name, so a translated label does not change the key. Two
  // buttons with equal category and name would share one entry.
  CString key = m_Bindings[index].category;
  key.AppendText(" ");
  key.Append(m_Bindings[index].name);
  CString safe;
  key.EncodeUnicodeHex(safe);
  return safe;
}

void CPlayerController::SaveBindings(const char* section) {
  if (!m_SettingsEnabled) return;
  CString name;
  if (section) {
    CString(section).EncodeUnicodeHex(name);
  } else {
    name = GetBindingsSection();
  }
  for (int i = 0; i < static_cast<int>(m_Bindings.size()); ++i) {
    const ControlBinding& b = m_Bindings[i];
    CString value;
    // A mask with its top bit set is written as a negative number and gets the same bits back
    // through the cast in LoadBindings. A button without inputs is written as "0,0,0,0", so
    // loading empties it again.
    value.Format("%d,%d,%d,%d", b.key, b.modifier, static_cast<int>(b.joystickInputs),
                 static_cast<int>(b.mouseInputs));
    WriteIniString(GetSettingsFile().GetText(), name.GetText(), GetBindingKey(i).GetText(), value.GetText());
  }
}

void CPlayerController::RefreshJoystickName() {
  if (m_Joystick) {
    m_Joystick->GetName(m_JoystickName);
  } else {
    m_JoystickName = GetGameplayText(GameplayText::kNoJoystick);
  }
}

void CPlayerController::LoadBindings(const char* section) {
  if (!m_SettingsEnabled) return;
  // Must come before the section is built, which contains this name.
  RefreshJoystickName();
  CString name;
  if (section) {
    CString(section).EncodeUnicodeHex(name);
  } else {
    name = GetBindingsSection();
  }
  for (int i = 0; i < static_cast<int>(m_Bindings.size()); ++i) {
    char buffer[kMaxStoredValue + 1] = {};
    ReadIniString(GetSettingsFile().GetText(), name.GetText(), GetBindingKey(i).GetText(), buffer, sizeof buffer);
    // A button with no stored value keeps its present inputs, which lets bindings set earlier
    // serve as defaults.
    if (buffer[0] == 0) continue;
    // A value that is not four integers, or whose key or modifier is no key
    // code, leaves the button as it was.
    int values[4];
    if (!ParseStoredBinding(buffer, values) || !IsKeyCode(values[0]) || !IsKeyCode(values[1])) continue;
    ControlBinding& b = m_Bindings[i];
    // Written directly, not through Bind, so buttons sharing inputs in the file keep them and no
    // callback runs. The suppressors are therefore computed once after the loop.
    b.key = values[0];
    b.modifier = values[1];
    b.joystickInputs = static_cast<uint32_t>(values[2]);
    b.mouseInputs = static_cast<uint32_t>(values[3]);
  }
  ComputeSuppressors();
  // Taken after the suppressors are computed, so that RestoreSnapshot brings back matching ones.
  m_Snapshot = m_Bindings;
}

// ---- Joystick ---------------------------------------------------------------------------

void CPlayerController::SelectJoystick(int id) {
  // Only the device and its name change here. The bindings stay those of the previous joystick
  // until LoadBindings is called.
  UseJoystick(id);
  if (m_SettingsEnabled)
    WriteIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), GetJoystickIdKey().GetText(),
                id < 0 ? 0 : id + 1);
}

void CPlayerController::UseJoystick(int id) {
  // The old joystick is released before the new one is created, so the two never exist together.
  m_Joystick.reset();
  if (id < 0) {
    m_JoystickName = GetGameplayText(GameplayText::kNoJoystick);
  } else {
    m_Joystick = std::make_unique<CJoystick>(static_cast<unsigned>(id));
    m_Joystick->GetName(m_JoystickName);
  }
}

int CPlayerController::GetJoystickId() const { return m_Joystick ? static_cast<int>(m_Joystick->GetId()) : -1; }

// Opens the joystick again under its id and, if its name has changed, swaps the bindings for those
// of the new device. Returns true only after such a swap.
bool CPlayerController::RefreshJoystick() {
  const uint32_t now = platform::GetTickCount();
  // Set before the early return, so that CheckJoystick waits a full period even without a
  // joystick.
  m_JoystickCheckTime = now + kJoystickCheckPeriodMs;
  if (!m_Joystick) return false;
  m_Joystick->Open(m_Joystick->GetId());
  CString name;
  m_Joystick->GetName(name);
  if (name.Compare(m_JoystickName) == 0) return false;
  SaveBindings(nullptr);  // under the old name
  m_JoystickName = name;  // also when the settings take no part
  // Buttons with no entry under the new name keep the inputs they had with the old device.
  LoadBindings(nullptr);
  return true;
}

bool CPlayerController::CheckJoystick() {
  if (!platform::TickAfter(platform::GetTickCount(), m_JoystickCheckTime)) return false;
  return RefreshJoystick();
}

// ---- Texts -----------------------------------------------------------------------------------

void CPlayerController::GetBindingText(int index, CString& out) const {
  out.Empty();
  if (!IsValidIndex(index)) return;
  const ControlBinding& b = m_Bindings[index];
  if (b.key != 0) {
    if (b.modifier != 0) {
      out.Append(CKeyboard::GetKeyName(b.modifier));
      out.AppendText("+");
    }
    out.Append(CKeyboard::GetKeyName(b.key));
    out.AppendText(", ");
  }
  // Without a joystick its inputs are left out of the text, though the binding still has them.
  if (m_Joystick && b.joystickInputs != 0) {
    CString names;
    CJoystick::GetInputsName(b.joystickInputs, names);
    out.Append(names);
    out.AppendText(", ");
  }
  if (m_MouseEnabled && b.mouseInputs != 0) {
    CString names;
    for (int bit = 0; bit < kMouseInputBits; ++bit) {
      const uint32_t mask = 1u << bit;
      if (!(b.mouseInputs & mask)) continue;
      CString part;
      if (mask == kMouseInputWheelDown) {
        part = GetGameplayText(GameplayText::kWheelDown);
      } else if (mask == kMouseInputWheelUp) {
        part = GetGameplayText(GameplayText::kWheelUp);
      } else {
        CString number;
        // Buttons are shown counting from 1, so bit 0 is button 1.
        number.SetInt(bit + 1);
        part = GetGameplayText(GameplayText::kMouseButton);
        part.AppendText(" ");
        part.Append(number);
      }
      names.AppendSeparated("+", part);
    }
    out.Append(names);
    out.AppendText(", ");
  }
  // Each part above ends in ", ", so the last one is cut off here. A button with nothing to show
  // gives an empty text.
  if (out.GetLength() >= 2) out.Delete(out.GetLength() - 2, 2);
}

CString CPlayerController::GetButtonDisplayName(int index) const {
  if (!IsValidIndex(index)) return CString();
  const ControlBinding& b = m_Bindings[index];
  return b.displayName.IsEmpty() ? b.name : b.displayName;
}

CString CPlayerController::GetButtonCategory(int index) const {
  return IsValidIndex(index) ? m_Bindings[index].category : CString();
}

// ---- Copies -------------------------------------------------------------------------------------

void CPlayerController::RestoreDefaults() { m_Bindings = m_Defaults; }

// Suppressors and timing are fields of the binding and come back with the copy, so nothing is
// computed again.
void CPlayerController::RestoreSnapshot() { m_Bindings = m_Snapshot; }

bool CPlayerController::HasChangedSinceSnapshot() const {
  for (size_t i = 0; i < m_Bindings.size(); ++i)
    if (!m_Bindings[i].SameInputs(m_Snapshot[i])) return true;
  return false;
}

// ---- Capture ------------------------------------------------------------------------------------

bool CPlayerController::IsKeyRefused(int key) const {
  for (int refused : m_RefusedKeys)
    if (refused == key) return true;
  return false;
}

// Records a new combination for one button. It is called repeatedly and returns false until the
// player has finished; true means done, with cancelled telling whether the old inputs were kept.
// An invalid index ends at once as not cancelled.
bool CPlayerController::CaptureBinding(int index, bool& cancelled) {
  cancelled = false;
  if (!IsValidIndex(index)) return true;
  CKeyboard& keyboard = GetKeyboard();
  // During the capture the live binding serves as the scratch record and the old inputs survive
  // only in m_CaptureBackup. The index must therefore stay the same from the first call to the
  // last.
  ControlBinding& b = m_Bindings[index];  // records what is pressed
  if (!m_Capturing) {
    m_Capturing = true;
    m_CaptureBackup = b;
    ClearPressedKeysAfterPump();
    b.key = 0;
    b.modifier = 0;
    b.joystickInputs = 0;
    b.mouseInputs = 0;
  }

  // The key already recorded is left out, so that a second key can be noticed while the first is
  // held.
  const int key = keyboard.GetPressedKeyExcept(b.key);
  // Stick movements are masked out, so only the other joystick inputs can be captured.
  const uint32_t joy = m_Joystick ? m_Joystick->Poll() & ~kJoystickStickBits : 0;
  uint32_t mouse = 0;
  if (m_MouseEnabled) {
    mouse = static_cast<uint32_t>(GetMouse().GetButtons());
    const uint32_t wheel = TakeWheelInputs();
    if (wheel != 0) {
      // A wheel click is reported once and cannot be held, so only press-kind buttons accept it;
      // for others the player hears the error sound.
      if (b.kind == ButtonKind::kPress) {
        mouse |= wheel;
      } else {
        PlayErrorSound();
      }
    }
  }

  if (key == kKeyDelete) {
    m_Capturing = false;
    b.key = 0;  // the callback hears of it once, below
    b.modifier = 0;
    b.joystickInputs = 0;
    b.mouseInputs = 0;
    // All-zero inputs take nothing from other buttons, since only empty parts match; the call is
    // needed to update the suppressors.
    Bind(index, 0, 0, 0, 0);
    NotifyChanged(index);
    return true;
  }
  if (key == kKeyEscape) {
    m_Capturing = false;
    // No other binding has changed since the backup was taken, so the suppressors in it are still
    // right.
    b = m_CaptureBackup;
    cancelled = true;
    return true;
  }
  if (key != 0) {
    if (IsKeyRefused(key)) {
      PlayErrorSound();
    } else if (b.key == 0) {
      b.key = key;
    } else {
      // The key pressed first becomes the modifier: left Ctrl (29) then Space (57) gives modifier
      // 29 and key 57. A third key moves 57 to the modifier and drops 29.
      b.modifier = b.key;
      b.key = key;
    }
  }

  const ControlBinding& old = m_CaptureBackup;
  // Keys are accepted only once all are released, which leaves time for a second one. Until then,
  // or while no key is recorded, joystick and mouse are watched.
  if (keyboard.GetActiveKey() != 0 || b.key == 0) {
    // Inputs pile up until all are let go, so 1 and then 2 pressed together give mask 3. Only the
    // joystick part is replaced; keys and mouse inputs come from the backup.
    b.joystickInputs |= joy;
    if (b.joystickInputs != 0 && joy == 0) {
      m_Capturing = false;
      Bind(index, old.key, old.modifier, b.joystickInputs, old.mouseInputs);
      return true;
    }
    b.mouseInputs |= mouse;
    // A wheel click is gone at the next call, so it completes the binding one call later.
    if (b.mouseInputs != 0 && mouse == 0) {
      m_Capturing = false;
      Bind(index, old.key, old.modifier, old.joystickInputs, b.mouseInputs);
      return true;
    }
    return false;
  }
  m_Capturing = false;
  // Joystick or mouse inputs noted along the way are dropped in favour of the old ones, as the
  // keyboard made the binding.
  Bind(index, b.key, b.modifier, old.joystickInputs, old.mouseInputs);
  return true;
}

// ---- The game's buttons -----------------------------------------------------------------------------

void SetUpGameButtons(CPlayerController& controller) {
  // Both buttons are press-kind, so the interval has no effect unless their kind is changed.
  constexpr uint32_t kRepeatMs = 250;
  controller.SetButtonInfo(kShootButton, "General", "Shoot", ButtonKind::kPress, kRepeatMs, 0);
  controller.SetButtonInfo(kTimeoutButton, "General", "Timeout", ButtonKind::kPress, kRepeatMs, 0);
  // Joystick button n is bit n - 1 of the mask.
  constexpr uint32_t kJoyButton1 = 1u << 0;
  constexpr uint32_t kJoyButton9 = 1u << 8;
  // Bind removes duplicates only within one controller, so the keys of different players have to
  // be kept apart here. Only player index 0 gets mouse inputs and a binding for the timeout
  // button.
  switch (controller.GetPlayerIndex()) {
    case 0:
      controller.Bind(kShootButton, 57, 0, kJoyButton1, CMouse::kLeft);       // Space
      controller.Bind(kTimeoutButton, 69, 0, kJoyButton9, CMouse::kRight);   // Pause
      break;
    case 1:
      controller.Bind(kShootButton, 76, 0, kJoyButton1, 0);  // keypad 5
      break;
    default:
      // Any index from 2 on gets this same key.
      controller.Bind(kShootButton, 29, 0, kJoyButton1, 0);  // left Ctrl
      break;
  }
}
