// One present of an 800x600 16-bit screen against the same SDL calls made
// directly.
//
// BM_ScreenFlip presents the screen frame's back surface (CScreenFrame::Flip:
// texture upload, clear, copy, present) in a window on SDL's dummy video
// driver (or the driver SDL_VIDEODRIVER names); BM_SdlPresent makes the same
// four SDL calls on a window, renderer and RGB565 streaming texture of its
// own. The ratio is the screen frame's overhead over the bare calls (goal:
// under 1.1); the time itself is what one present costs on that driver.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/screen/screen_frame.h"
#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "foundation/system/settings.h"
#include "graphics/colour/color.h"
#include "platform/desktop/window.h"
#include "platform/platform.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

bool StartVideo() {
  static const bool started = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!platform::Startup() || !platform::CreateGameWindow("Tessaline screen bench")) return false;
    SetSettingsFile(CString((std::filesystem::temp_directory_path() / "caskwel-screen-bench.CFG").c_str()));
    return true;
  }();
  return started;
}

void BM_ScreenFlip(benchmark::State& state) {
  if (!StartVideo()) {
    state.SkipWithError("no video driver");
    return;
  }
  CScreenFrame& screen = *GetScreenFrame();
  int32_t width = kWidth;
  int32_t height = kHeight;
  if (!screen.SetScreenMode(&width, &height, 16, 16) || width != kWidth) {
    state.SkipWithError("the screen mode could not be set");
    return;
  }
  screen.SetFullScreen(false);
  const Color grey(128, 128, 128, 255);
  screen.Fill(&grey);
  for (auto _ : state) benchmark::DoNotOptimize(screen.Flip());
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
  // The screen goes when the benchmarks are over, while the contexts still
  // stand and before the objects made while it was set up (its palette's
  // property among them): the engine's own exit handler, registered when
  // the screen was first asked for, would run after their destructors and
  // the contexts and tear the screen down over them.
  static const bool s_CloseAtEnd = [] {
    benchbits::KeepUntilEnd([] {
      DestroyScreenFrame();
      platform::Shutdown();
    });
    return true;
  }();
  (void)s_CloseAtEnd;
}

void BM_SdlPresent(benchmark::State& state) {
  if (!StartVideo()) {
    state.SkipWithError("no video driver");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
               : nullptr;
  if (!texture) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0x8410);
    for (auto _ : state) {
      SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 2);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}

BENCHMARK(BM_ScreenFlip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlPresent)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_ScreenFlip, BM_SdlPresent);

}  // namespace
