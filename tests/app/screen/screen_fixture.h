// What the screen and slide-show tests share: a fresh app context (so a fresh
// screen frame, with no brightness blit source) on the null back-end, a settings file of the test's own, and a substitute "Normal" blit
// type that copies 16-bit pixels (the real one lives in the blit layer).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "app/app_context.h"
#include "app/screen/screen_frame.h"
#include "foundation/system/settings.h"
#include "foundation/text/string.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "platform/null/null_backend.h"
#include "platform/desktop/screen.h"
#include "tests/graphics/support/test_blit_types.h"
#include "tests/support/temp_dir.h"

namespace screentest {

// Copies 16-bit pixels; every blit through it is counted.
class CopyBlitType : public BlitType {
 public:
  CopyBlitType() { AddRoutine(16, 0, 16, 0, &Copy); }
  ~CopyBlitType() override = default;
  int blits = 0;

 private:
  static void Copy(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   BlitType* type) {
    ++static_cast<CopyBlitType*>(type)->blits;
    const int32_t width = targetRect->Width();
    for (int32_t y = 0; y < targetRect->Height(); ++y) {
      const uint8_t* from = source.GetPixels() +
                            (static_cast<size_t>(source.GetPitch()) * (sourceRect->top + y) + sourceRect->left) * 2;
      uint8_t* to = target.GetPixels() +
                    (static_cast<size_t>(target.GetPitch()) * (targetRect->top + y) + targetRect->left) * 2;
      std::memcpy(to, from, static_cast<size_t>(width) * 2);
    }
  }
};

// The registered "Normal" of the test program: registered once, kept.
inline CopyBlitType& NormalCopy() {
  static CopyBlitType* s_Normal = new CopyBlitType();
  if (GetBlitTypeList().GetCount() == 0) GetBlitTypeList().Add("Normal", s_Normal);
  return *s_Normal;
}

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    FreshScreen();
    platform::ResetNullScreen();
    platform::SetNullDesktopColorBits(32);
    saved_ = GetSettingsFile();
    SetSettingsFile(CString((dir_ / "Game.CFG").c_str()));
    SetScreenBitDepth(16);
    // Empty, as a program starts: NormalCopy makes its type entry 0.
    blitTypes_.emplace();
  }
  void TearDown() override {
    app_.reset();
    platform::ResetNullScreen();
    SetSettingsFile(saved_);
    blitTypes_.reset();
  }

  // A new app context: no screen frame, full screen, and no brightness blit
  // source (a test installs one when it wants the substitution).
  void FreshScreen() {
    app_.reset();
    app_.emplace();
    SetScreenBlitTypeSource(nullptr);
  }

  // A mode of the size at the depth, full screen unless asked otherwise.
  CScreenFrame& OpenScreen(int32_t width, int32_t height, int32_t depth, bool fullScreen = true) {
    CScreenFrame& screen = *GetScreenFrame();
    EXPECT_TRUE(screen.SetScreenMode(&width, &height, depth, depth));
    if (!fullScreen) screen.SetFullScreen(false);
    return screen;
  }

  // The 16-bit value at a point of the last presented picture.
  static uint16_t Shown16(int x, int y) {
    const platform::NullScreenRecord& record = platform::GetNullScreenRecord();
    uint16_t value = 0;
    std::memcpy(&value, record.lastPicture.data() + (static_cast<size_t>(y) * record.width + x) * 2, 2);
    return value;
  }

  std::optional<CAppContext> app_;
  testsupport::TempDir dir_;
  CString saved_;
  std::optional<ScopedEmptyBlitTypeList> blitTypes_;
};

// A plain 16-bit frame whose every pixel is `value`.
inline void MakeSolid16(CFrame& frame, int32_t width, int32_t height, uint16_t value) {
  frame.Create(width, height, 16);
  auto* pixels = reinterpret_cast<uint16_t*>(frame.GetPixels());
  for (int32_t i = 0; i < width * height; ++i) pixels[i] = value;
}

}  // namespace screentest
