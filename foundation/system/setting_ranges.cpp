#include "foundation/system/setting_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/lists/rows_by_id.h"
#include "foundation/system/settings.h"
#include "platform/desktop/window.h"
#include "platform/filesystem/profile.h"

namespace {

constexpr SettingKind kInt = SettingKind::kInteger;
constexpr SettingKind kFlag = SettingKind::kFlag;
constexpr SettingKind kChoice = SettingKind::kChoice;
constexpr SettingKind kFloat = SettingKind::kFloat;

constexpr char kOptions[] = "Options";
constexpr char kEditor[] = "Editor";

// Window sizes and places: far beyond any screen, and far enough from the
// 32-bit limits that a place plus a size, or a size plus a margin, is
// always a number.
constexpr double kPlaceLimit = 16384;

// The controls window lists the joysticks the system has; no system has
// this many.
constexpr double kJoystickNumbers = 16;

// One row per SettingId, in their order (checked below).
constexpr SettingRange kRanges[] = {
    // Sound: the "Sound Options" window's sliders and boxes.
    {SettingId::kMasterVolume, "Master Volume", kOptions, kInt, 0, 3333, 3333, {}, 0},
    {SettingId::kMasterMute, "Master Mute", kOptions, kFlag, 0, 1, 0, {}, 0},
    {SettingId::kEffectsVolume, "SFx Voume", kOptions, kFloat, 0.5, 1.0, 1.0, {}, 0},
    {SettingId::kEffectsMute, "SFx Mute", kOptions, kFlag, 0, 1, 0, {}, 0},
    {SettingId::kMusicVolume, "Music Volume", kOptions, kInt, -3333, 0, -1112, {}, 0},
    {SettingId::kMusicMute, "Music Mute", kOptions, kFlag, 0, 1, 0, {}, 0},
    {SettingId::kMixingChannels, "Sounds Mixing Channels", kOptions, kChoice, 5, 32, 32, {32, 5}, 2},
    {SettingId::kStereoSounds, "Stereo Sounds", kOptions, kFlag, 0, 1, 1, {}, 0},
    {SettingId::kThreadedStream, "Use Threaded Stream", kOptions, kFlag, 0, 1, 1, {}, 0},
    // Screen: sizes the display may list, the depths of the screen frame;
    // the "Configure Video" window's brightness slider (1.00 .. 1.99) and
    // background list.
    {SettingId::kScreenWidth, "Screen Width", kOptions, kInt, 1, kPlaceLimit, 800, {}, 0},
    {SettingId::kScreenHeight, "Screen Height", kOptions, kInt, 1, kPlaceLimit, 600, {}, 0},
    {SettingId::kScreenBitDepth, "Screen Bit Depth", kOptions, kChoice, 8, 32, 16, {8, 16, 24, 32}, 4},
    {SettingId::kScreenBrightness, "Screen Brightness", kOptions, kFloat, 1.0, 1.99, 1.0, {}, 0},
    {SettingId::kLegacyColorMode, "Use Legacy Color Mode", kOptions, kChoice, 0, 1, 0, {0, 1}, 2},
    {SettingId::kBackgroundDetail, "Background Detail Level", kOptions, kInt, 0, 2, 2, {}, 0},
    {SettingId::kDisplayFps, "Display FPS", kOptions, kFlag, 0, 1, 0, {}, 0},
    {SettingId::kShowOverlaysInEditor, "Show Overlays In Editor", kOptions, kFlag, 0, 1, 1, {}, 0},
    // Controls: the keyboard's repeat steps, each player's device (0 the
    // mouse or no joystick, n joystick n - 1).
    {SettingId::kKeyboardDelay, "Keyboard Delay", kOptions, kInt, 0, 3, platform::kKeyboardDelaySetting, {}, 0},
    {SettingId::kKeyboardSpeed, "Keyboard Speed", kOptions, kInt, 0, 31, platform::kKeyboardSpeedSetting, {}, 0},
    {SettingId::kPlayer1Joystick, "Controler ID Number", kOptions, kInt, 0, kJoystickNumbers, 0, {}, 0},
    {SettingId::kPlayer2Joystick, "Player 2 Controler ID Number", kOptions, kInt, 0, kJoystickNumbers, 0, {}, 0},
    {SettingId::kPlayer3Joystick, "Player 3 Controler ID Number", kOptions, kInt, 0, kJoystickNumbers, 0, {}, 0},
    // The level editor's "Snap Tool".
    {SettingId::kEditorSnap, "Snap", kEditor, kFlag, 0, 1, 1, {}, 0},
    // Window placement; a size of 0 (or below) keeps the window's own.
    {SettingId::kWindowWidth, "Width", nullptr, kInt, 0, kPlaceLimit, 0, {}, 0},
    {SettingId::kWindowHeight, "Height", nullptr, kInt, 0, kPlaceLimit, 0, {}, 0},
    {SettingId::kWindowX, "Position X", nullptr, kInt, -kPlaceLimit, kPlaceLimit, 0, {}, 0},
    {SettingId::kWindowY, "Position Y", nullptr, kInt, -kPlaceLimit, kPlaceLimit, 0, {}, 0},
    {SettingId::kShowWindow, "Show Window", nullptr, kFlag, 0, 1, 1, {}, 0},
    {SettingId::kTransparentWindow, "Transparent Window", nullptr, kFlag, 0, 1, 0, {}, 0},
    {SettingId::kColumnWidth, " Column Width", nullptr, kInt, 0, kPlaceLimit, 0, {}, 0},
    {SettingId::kSplitBar, "Split Bar Pos", nullptr, kInt, 0, kPlaceLimit, 130, {}, 0},
    {SettingId::kPopupTree, "Popup Tree", nullptr, kFlag, 0, 1, 0, {}, 0},
    {SettingId::kAutoLoad, "Auto Load", nullptr, kFlag, 0, 1, 1, {}, 0},
};
static_assert(FirstRowOutOfPlace(kRanges) == static_cast<size_t>(SettingId::kCount),
              "each row of kRanges names its SettingId, in their order");

bool IsChoice(const SettingRange& range, int32_t value) {
  for (int32_t i = 0; i < range.choiceCount; ++i)
    if (range.choices[i] == value) return true;
  return false;
}

const char* SettingsFile() { return GetSettingsFile().GetText(); }

// The key's text as stored; nothing when the file, section or key is
// missing (two different defaults give the same answer only when it is
// there).
std::optional<std::string> StoredText(const char* file, const char* section, const char* key) {
  char first[256] = "\x02";
  char second[256] = "\x03";
  ReadIniString(file, section, key, first, sizeof first);
  ReadIniString(file, section, key, second, sizeof second);
  if (std::string(first) != second) return std::nullopt;
  return std::string(first);
}

}  // namespace

// ---- The list ---------------------------------------------------------------------

std::span<const SettingRange> GetSettingRanges() { return kRanges; }

const SettingRange& GetSettingRange(SettingId id) { return kRanges[static_cast<size_t>(id)]; }

// ---- Bringing values into range ---------------------------------------------------

int32_t BringIntoRange(const SettingRange& range, int32_t value) {
  switch (range.kind) {
    case SettingKind::kFlag:
      return value != 0 ? 1 : 0;
    case SettingKind::kChoice:
      return IsChoice(range, value) ? value : static_cast<int32_t>(range.fallback);
    case SettingKind::kInteger:
    case SettingKind::kFloat:
      break;
  }
  return static_cast<int32_t>(
      std::clamp(static_cast<double>(value), std::ceil(range.lowest), std::floor(range.highest)));
}

float BringIntoRange(const SettingRange& range, float value) {
  if (range.kind != SettingKind::kFloat) {
    if (!(value == value)) return static_cast<float>(range.fallback);
    const double wide = std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0);
    return static_cast<float>(BringIntoRange(range, static_cast<int32_t>(wide)));
  }
  if (!(value == value)) return static_cast<float>(range.lowest);
  return std::clamp(value, static_cast<float>(range.lowest), static_cast<float>(range.highest));
}

bool IsInRange(const SettingRange& range, double value) {
  if (!(value == value)) return false;
  switch (range.kind) {
    case SettingKind::kFlag:
      return value == 0 || value == 1;
    case SettingKind::kChoice:
      return value == std::trunc(value) && value >= -2147483648.0 && value <= 2147483647.0 &&
             IsChoice(range, static_cast<int32_t>(value));
    case SettingKind::kInteger:
      return value == std::trunc(value) && value >= range.lowest && value <= range.highest;
    case SettingKind::kFloat:
      // The value as a float, as the game holds it.
      return static_cast<float>(value) >= static_cast<float>(range.lowest) &&
             static_cast<float>(value) <= static_cast<float>(range.highest);
  }
  return false;
}

// ---- Ranged reads -----------------------------------------------------------------

int32_t ReadSettingInt(SettingId id) { return ReadSettingInt(id, static_cast<int32_t>(GetSettingRange(id).fallback)); }

int32_t ReadSettingInt(SettingId id, int32_t fallback) {
  return ReadRangedInt(SettingsFile(), GetSettingRange(id).section, id, fallback);
}

bool ReadSettingFlag(SettingId id) { return ReadSettingInt(id) != 0; }

float ReadSettingFloat(SettingId id) {
  const SettingRange& range = GetSettingRange(id);
  const float fallback = static_cast<float>(range.fallback);
  return BringIntoRange(range, ReadIniFloat(SettingsFile(), range.section, range.key, fallback));
}

int32_t ReadRangedInt(const char* file, const char* section, SettingId id, int32_t fallback, const char* key) {
  const SettingRange& range = GetSettingRange(id);
  if (key == nullptr) key = range.key;
  // An empty value reads as a missing one, as the profile functions read it.
  const std::optional<std::string> text = StoredText(file, section, key);
  if (!text || text->empty()) return fallback;
  return BringIntoRange(range, static_cast<int32_t>(ReadIniInt(file, section, key, 0)));
}

bool IsStoredSettingInRange(const char* file, const char* section, SettingId id, const char* key) {
  const SettingRange& range = GetSettingRange(id);
  if (key == nullptr) key = range.key;
  const std::optional<std::string> text = StoredText(file, section, key);
  if (!text) return true;
  if (range.kind == SettingKind::kFloat) {
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    return end != text->c_str() && IsInRange(range, value);
  }
  // An integer counts as the player's value only as the game writes it
  // ("%d"): a text that is not a number reads as 0, and one with junk after
  // its digits as those digits, and writing either back would change the
  // file.
  const size_t first = text->find_first_not_of(" \t");
  const size_t last = text->find_last_not_of(" \t");
  const std::string trimmed = first == std::string::npos ? std::string() : text->substr(first, last - first + 1);
  const int32_t value = ReadIniInt(file, section, key, 0);
  return trimmed == std::to_string(value) && IsInRange(range, value);
}

bool IsStoredSettingInRange(SettingId id) {
  return IsStoredSettingInRange(SettingsFile(), GetSettingRange(id).section, id);
}
