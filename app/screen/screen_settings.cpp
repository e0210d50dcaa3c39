#include "app/screen/screen_settings.h"

#include "app/screen/screen_frame.h"
#include "foundation/system/settings.h"
#include "foundation/system/system.h"
#include "graphics/frame/frame.h"

void ApplyScreenSettings() {
  const char* file = GetSettingsFile().GetText();
  const char* section = GetSettingsSection().GetText();
  int32_t width = ReadIniInt(file, section, "Screen Width", 800);
  int32_t height = ReadIniInt(file, section, "Screen Height", 600);
  WriteIniInt(file, section, "Screen Width", width);
  WriteIniInt(file, section, "Screen Height", height);
  int32_t depth = ReadIniInt(file, section, "Screen Bit Depth", 16);

  width = GetCommandLineInt("/ScreenWidth", width);
  height = GetCommandLineInt("/ScreenHeight", height);
  depth = GetCommandLineInt("/ScreenBitDepth", depth);

  // The depth of new frames is the wanted one, whatever the display takes.
  SetScreenBitDepth(depth);
  CScreenFrame& screen = *GetScreenFrame();
  int32_t usedWidth = width;
  int32_t usedHeight = height;
  bool set = screen.SetScreenMode(&usedWidth, &usedHeight, depth, depth);
  if (!set && depth == 24) {
    usedWidth = width;
    usedHeight = height;
    set = screen.SetScreenMode(&usedWidth, &usedHeight, 32, depth);
  }
  if (!set) ReportFatalDataErrorAndExit("FATAL ERROR", "Couldn't set resolution");
  SetScreenBitDepth(depth);

  screen.SetBrightness(ReadIniFloat(file, section, "Screen Brightness", 1.0f));
}
