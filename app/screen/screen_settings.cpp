#include "app/screen/screen_settings.h"

#include <cstdio>
#include <string>

#include "app/screen/screen_frame.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "foundation/system/system.h"
#include "graphics/frame/frame.h"
#include "platform/filesystem/profile.h"

namespace {

constexpr int32_t kDefaultWidth = 800;
constexpr int32_t kDefaultHeight = 600;
constexpr int32_t kDefaultDepth = 16;

// One of the three values and where it came from.
struct ModeValue {
  const char* key;
  const char* commandLineSwitch;
  int32_t fallback;
  int32_t value;
  bool fromCommandLine;
};

// Sets the mode; a failed 24-bit mode is tried once more at 32 bits (still
// asked as 24).
bool SetMode(CScreenFrame& screen, int32_t width, int32_t height, int32_t depth) {
  int32_t usedWidth = width;
  int32_t usedHeight = height;
  if (screen.SetScreenMode(&usedWidth, &usedHeight, depth, depth)) return true;
  if (depth != 24) return false;
  usedWidth = width;
  usedHeight = height;
  return screen.SetScreenMode(&usedWidth, &usedHeight, 32, depth);
}

// Says which values asked for the mode that could not be set: those that
// differ from their defaults (the defaults are what the game falls back
// to), each named by its file and key or by its switch.
void ReportRefusedMode(const ModeValue (&values)[3]) {
  std::string named;
  for (const ModeValue& v : values) {
    if (v.value == v.fallback) continue;
    if (!named.empty()) named += ", ";
    // Appended piece by piece: GCC 12 warns (wrongly) about a quote joined
    // to a string with +.
    if (v.fromCommandLine) {
      named += v.commandLineSwitch;
      named += ' ';
      named += std::to_string(v.value);
    } else {
      named += '"';
      named += v.key;
      named += '=';
      named += std::to_string(v.value);
      named += '"';
    }
  }
  const std::string file = platform::ProfileFilePath(GetSettingsFile().GetText());
  std::fprintf(stderr,
               "%s: %s: the screen mode %d x %d at %d bits cannot be set; this run uses %d x %d at %d bits and the "
               "settings stay as they are\n",
               file.c_str(), named.c_str(), values[0].value, values[1].value, values[2].value, kDefaultWidth,
               kDefaultHeight, kDefaultDepth);
  std::fflush(stderr);
}

}  // namespace

void ApplyScreenSettings() {
  const char* file = GetSettingsFile().GetText();
  const char* section = GetSettingsSection().GetText();
  int32_t width = ReadIniInt(file, section, "Screen Width", kDefaultWidth);
  int32_t height = ReadIniInt(file, section, "Screen Height", kDefaultHeight);
  int32_t depth = ReadIniInt(file, section, "Screen Bit Depth", kDefaultDepth);

  ModeValue values[3] = {
      {"Screen Width", "/ScreenWidth", kDefaultWidth, GetCommandLineInt("/ScreenWidth", width), false},
      {"Screen Height", "/ScreenHeight", kDefaultHeight, GetCommandLineInt("/ScreenHeight", height), false},
      {"Screen Bit Depth", "/ScreenBitDepth", kDefaultDepth, GetCommandLineInt("/ScreenBitDepth", depth), false}};
  const int32_t stored[3] = {width, height, depth};
  for (int i = 0; i < 3; ++i) values[i].fromCommandLine = values[i].value != stored[i];
  width = values[0].value;
  height = values[1].value;
  depth = values[2].value;

  // A size or depth outside what the screen frame can make is a mode no
  // display gives, refused below as the display would refuse it.
  const SettingId ids[3] = {SettingId::kScreenWidth, SettingId::kScreenHeight, SettingId::kScreenBitDepth};
  bool usable = true;
  for (int i = 0; i < 3; ++i) usable = usable && IsInRange(GetSettingRange(ids[i]), values[i].value);

  // The depth of new frames is the wanted one, whatever the display takes.
  SetScreenBitDepth(depth);
  CScreenFrame& screen = *GetScreenFrame();
  if (usable && SetMode(screen, width, height, depth)) {
    // The size the display took is written back; a refused one (below) is
    // not, so the file keeps what the player wrote, however far out of
    // range (a number past 32 bits would come back clipped), and neither is
    // a stored text that does not read as the number written (junk, an
    // empty value).
    for (int i = 0; i < 2; ++i)
      if (IsStoredSettingInRange(ids[i])) WriteIniInt(file, section, values[i].key, stored[i]);
  } else {
    // Settings that ask for a mode no display gives would stop every start:
    // this run uses the defaults and says which values were refused.
    ReportRefusedMode(values);
    width = kDefaultWidth;
    height = kDefaultHeight;
    depth = kDefaultDepth;
    SetScreenBitDepth(depth);
    if (!SetMode(screen, width, height, depth)) ReportFatalDataErrorAndExit("FATAL ERROR", "Couldn't set resolution");
  }
  SetScreenBitDepth(depth);

  screen.SetBrightness(ReadSettingFloat(SettingId::kScreenBrightness));
}
