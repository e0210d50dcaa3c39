// Setting ranges: the one list of every number the game keeps in its
// settings files, each with the range its value may take.
//
// Model
//   - One descriptor per key: its id, key, section, kind, lowest, highest
//     and default. The list holds them in the order of their ids, and the
//     compile checks each against its place (foundation/lists/rows_by_id.h). The settings file ("Options" and "Editor")
//     and the window placement file ("Caskwel Editor.ini", one section per window, its descriptors have no section)
//     share the list. The range of a key is what its control can set (the sliders, boxes and lists of the options,
//     video, sound and controls windows), or where no control sets it, what the game can use.
//   - Kinds: an integer is cut to its range; a flag is any integer, not 0
//     being 1; a choice is one of its listed values, anything else is the
//     default; a float is cut to its range, and a NaN is its lowest. A
//     value that is not a number reads as the profile functions read it (0)
//     and is then brought into range the same way.
//   - A value brought into range is used as it is read and never written
//     back by the reader: the file keeps what the player wrote until the
//     player changes that setting. `IsStoredSettingInRange` tells a caller
//     that writes a value back at start whether the file's own value may be
//     written (a missing key may).
//   - Screen mode keys: a value out of range is a mode the display cannot
//     give; the screen settings refuse it for the run (see
//     app/screen/screen_settings.h) rather than cut it.
//   - The string values (control bindings, "Selected List", the registry
//     file's "InstallPath") have no range and are not listed.
//
// Threads: the list is constant; the reads are main thread only, as every
// settings read.
#pragma once

#include <cstdint>
#include <span>

enum class SettingKind : uint8_t { kInteger, kFlag, kChoice, kFloat };

// Every descriptor, in the order of SettingId.
enum class SettingId : uint8_t {
  // Sound ("Options").
  kMasterVolume,
  kMasterMute,
  kEffectsVolume,  // "SFx Voume"
  kEffectsMute,
  kMusicVolume,
  kMusicMute,
  kMixingChannels,
  kStereoSounds,
  kThreadedStream,
  // Video and screen ("Options").
  kScreenWidth,
  kScreenHeight,
  kScreenBitDepth,
  kScreenBrightness,
  kLegacyColorMode,
  kBackgroundDetail,
  kDisplayFps,
  kShowOverlaysInEditor,
  // Controls ("Options").
  kKeyboardDelay,
  kKeyboardSpeed,
  kPlayer1Joystick,
  kPlayer2Joystick,
  kPlayer3Joystick,
  // The level editor ("Editor").
  kEditorSnap,
  // Window placement ("Caskwel Editor.ini", each window's section).
  kWindowWidth,
  kWindowHeight,
  kWindowX,
  kWindowY,
  kShowWindow,
  kTransparentWindow,
  kColumnWidth,  // "<column title> Column Width"
  kSplitBar,
  kPopupTree,
  kAutoLoad,
  kCount
};

// One descriptor; the list holds one per id, in their order.
struct SettingRange {
  SettingId id;  // the row's id, the same as its place in the list
  const char* key;
  // "Options" or "Editor" in the settings file; null for a key of any
  // window's section of the placement file.
  const char* section;
  SettingKind kind;
  double lowest;
  double highest;
  double fallback;
  // The values of a choice (the first `choiceCount`).
  int32_t choices[4];
  int32_t choiceCount;
};

// ---- The list ---------------------------------------------------------------------

std::span<const SettingRange> GetSettingRanges();
const SettingRange& GetSettingRange(SettingId id);

// ---- Bringing values into range ---------------------------------------------------

int32_t BringIntoRange(const SettingRange& range, int32_t value);
float BringIntoRange(const SettingRange& range, float value);
// The value is one the range holds (a NaN never is).
bool IsInRange(const SettingRange& range, double value);

// ---- Ranged reads -----------------------------------------------------------------

// The key of the settings file's section as its descriptor says, in range.
// A missing key gives `fallback` (the descriptor's default without one),
// which is not checked: a caller's default is the game's own.
int32_t ReadSettingInt(SettingId id);
int32_t ReadSettingInt(SettingId id, int32_t fallback);
bool ReadSettingFlag(SettingId id);
float ReadSettingFloat(SettingId id);

// The same from a file and section the caller names (the placement file),
// under the descriptor's key or `key` (a column's "<title> Column Width").
int32_t ReadRangedInt(const char* file, const char* section, SettingId id, int32_t fallback, const char* key = nullptr);

// True when the key is missing or holds a value within its range as it is
// written: what a caller may write back without changing the player's
// file.
bool IsStoredSettingInRange(const char* file, const char* section, SettingId id, const char* key = nullptr);
bool IsStoredSettingInRange(SettingId id);
