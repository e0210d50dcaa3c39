// CScreenFrame: the display seen as a frame.
//
// Model
//   - One instance per app context (app/app_context.h), built by the first
//     GetScreenFrame and destroyed with the context, at exit, or by
//     DestroyScreenFrame; the full-screen and created flags live there too. It draws like any CFrame into a CPU back
//     surface of width x height pixels at the screen depth (pitch = width),
//     which Flip hands to the platform layer (platform/desktop/screen.h), which
//     sends on the tiles that changed by the cheapest road the desktop
//     offers: a streaming texture on an accelerated renderer, else the
//     window's own surface.
//   - The depth is the configured one in a window and in full screen alike:
//     the platform layer converts for the desktop, so a 16-bit game in a
//     window draws at 16 bits as in full screen. Only an 8-bit windowed screen on a
//     24- or 32-bit desktop is refused ("BAD SCREEN MODE"), see
//     screen_modes.h.
//   - Full screen is the desktop-sized scaled mode, never a real mode switch;
//     a window's client area is the frame's size. The full-screen flag is
//     true at load (the program starts full screen) and changes only through
//     SetFullScreen, which Alt+Enter reaches through the entry's ScreenLink.
//   - Lock lends the back surface to the frame (its pixel pointer); Unlock
//     takes it back, so pixels are valid only while locked. Lock cannot fail
//     once a mode is set and nothing is ever lost or restored; before that it
//     answers -1 and the frame keeps no pixel pointer. Every pixel operation
//     of the frame interface that is not a fill runs under the automatic
//     lock (locked for the call when not locked already); when even that
//     leaves no pixel pointer the operation is skipped.
//   - Buffers: what was presented persists (in the texture or the window's
//     surface), so the back-buffer count is 0 in both modes, the buffer
//     count (what a full clear visits) 2 and the current buffer always 0.
//   - Opaque fills (alpha 255: FillRect, Fill, and Clear with black) write
//     the colour's value for the depth straight into the back surface: the
//     palette index at 8 bits, 5-6-5 (converted on a 5-5-5 screen) at 16,
//     blue, green, red at 24, the whole colour value at 32. Other colours go
//     through CFrame's fill.
//   - 16-bit brightness: a blit with the registered "Normal" type onto a
//     16-bit screen takes the brightness type ChooseScreenBlit names, with
//     x = fade level x brightness - 1. The types come from a source: by
//     default the blit layer's brightness and fade types (tests replace it
//     through SetScreenBlitTypeSource); while the source has no type for the
//     choice, the blit stays "Normal".
//   - 8-bit brightness: every palette application (ApplyPalette, and
//     SetBrightness at depth 8) makes entry 0 black and entry 255 white, adds
//     trunc((brightness - 1) x 128) to every channel when brightness - 1 >
//     0.01 (held to 0..255), and stores the result in the frame's palette,
//     the display's lookup and the colour tables (BuildPaletteColorTables).
//     The palette given is kept unbrightened as the current palette, so
//     applying a brightness twice does not add it twice. The display's
//     lookup takes effect at once: the back surface is shown again.
//   - Fades: fade mode 0 fading in, 1 fading out, 2 idle; level 0 black to 1
//     full; a hold (5 s at construction) after which a black screen fades in
//     by itself over 1 s. UpdateFade advances them (the application's update
//     and the blocking loops call it). FadeOut and FadeIn with wait run the
//     fade to its end at once over a saved copy of the picture.
//   - Palette fades (full screen only) blend the current palette toward a
//     target over a number of milliseconds (the tick clock), presenting a
//     given frame meanwhile on screens that are not 8-bit.
//   - The blocking loops sleep a few milliseconds per step, so that they
//     never spin a core and a fake clock moves.
//
// Class record "CScreenFrame", version 1.0, base "CFrame", creatable.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/screen/screen_modes.h"
#include "graphics/frame/frame.h"

class BlitType;

class CScreenFrame : public CFrame {
  DECLARE_CLASS_INFO(CScreenFrame)
 public:
  // Brightness 1, fade level 1, idle, hold 5 s; the system palette (a grey
  // ramp) as the current palette; an all-black frame palette when the
  // default depth is 8.
  CScreenFrame();
  // ReleaseDirectDraw; the created flag cleared.
  ~CScreenFrame() override;

  // ---- Modes ----
  // Sets a mode of the wanted size at `depth`; on success width and height
  // hold the size used, on failure both are 0 (and nothing stays open). A
  // mode of the same size and depth that is already open answers true at
  // once.
  bool SetScreenMode(int32_t* width, int32_t* height, int32_t depth, int32_t requestedDepth);
  // Re-creates the current mode full screen or in the window; when that
  // fails, the fatal report "FATAL ERROR" / "Couldn't set the screen full
  // screen." Answers true.
  bool SetFullScreen(bool fullScreen);
  // Clears every buffer, presents it, and closes the presentation.
  void ReleaseDirectDraw();

  // ---- Drawing and presenting ----
  // 0 when the frame now has its pixel pointer; -1 without a mode.
  int32_t Lock();
  void Unlock();
  bool IsLocked() const { return m_Locked; }
  // Presents the back surface. False without a mode, and while locked in
  // full screen.
  bool Flip();
  // Every buffer cleared to black and presented.
  void ClearAllBuffers();

  // ---- Brightness and fades ----
  // Stores the brightness (not below 0; "Screen Brightness", 1 neutral);
  // applies the palette again at depth 8.
  void SetBrightness(float brightness);
  float GetBrightness() const { return m_Brightness; }
  // Fade level x brightness.
  float GetFadedBrightness() const { return m_FadeLevel * m_Brightness; }
  float GetBrightnessFactor() const { return GetFadedBrightness(); }
  void FadeOut(float duration, float hold, bool wait);
  void FadeIn(float duration, bool wait);
  void UpdateFade(float seconds);
  float GetFadeLevel() const { return m_FadeLevel; }
  // Sets the level directly, the fade's timing untouched: a drawing that
  // must show at full brightness in the middle of a fade sets 1.0 and puts
  // the old level back afterwards.
  void SetFadeLevel(float level) { m_FadeLevel = level; }
  int32_t GetFadeMode() const { return m_FadeMode; }
  float GetHold() const { return m_Hold; }
  // The flag the slide show sets when the whole screen must be drawn again.
  void SetFullRedraw(bool on) { m_FullRedraw = on; }
  bool IsFullRedraw() const { return m_FullRedraw; }

  // ---- Palettes (256 entries of blue, green, red: 768 bytes) ----
  // Applies a palette with the brightness rule above; the given bytes
  // become the current palette.
  void ApplyPalette(const uint8_t* bgr);
  const uint8_t* GetCurrentPalette() const { return m_CurrentPalette.data(); }
  // Full screen only: over `milliseconds`, every byte of the current palette
  // moves toward the target (from + t x (target - from), t = elapsed /
  // duration up to 1) and is applied; on a screen that is not 8-bit the
  // frame (when given) is drawn with its rectangles (or whole at (0, 0)) and
  // presented each step. Then the target is applied and the frame presented
  // four times. With `allEntries` false, entries 0 and 255 keep their values
  // until the target is applied at the end.
  void FadePalette(CFrameInterface* frame, const Rect* sourceRect, const Rect* targetRect, BlitType* blitType,
                   const uint8_t* target, uint32_t milliseconds, bool allEntries);
  void FadePaletteToBlack(CFrameInterface* frame, const Rect* sourceRect, const Rect* targetRect,
                          BlitType* blitType, uint32_t milliseconds, bool allEntries);

  // ---- State ----
  uint32_t GetBackBufferCount() const { return 0; }
  uint32_t GetBufferCount() const { return GetBackBufferCount() + 2; }
  uint32_t GetCurrentBuffer() const { return m_CurrentBuffer; }
  uint32_t GetLockCount() const { return m_LockCount; }
  bool Is565() const { return m_Is565; }
  bool IsVideoMemory() const { return m_VideoMemory; }
  const std::vector<ScreenMode>& GetModes() const { return m_Modes; }

  // ---- Frame operations ----
  // Brightness substitution (above), then CFrame's blit under the
  // automatic lock.
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  void Clear() override;
  void Fill(const Color* color) override;
  void FillRect(Rect* rect, const Color* color) override;
  void ClearRect(Rect* rect) override;
  void FillBytes(uint8_t value) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  bool GetPixel(int32_t x, int32_t y, Color* color) const override;
  uint32_t GetPixelValue(int32_t x, int32_t y) const override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  bool IsPixelSet(int32_t x, int32_t y) const override;
  void RemapRect(Rect* rect, const uint8_t* table) override;

 private:
  class AutoLock;
  // The back surface and its row table (lent to the frame while locked).
  bool HasSurface() const { return !m_Surface.empty(); }
  void FillOpaque(const Rect& rect, const Color& color);
  bool Present();
  void RunTimedFade();

  std::vector<uint8_t> m_Surface;
  std::vector<int32_t> m_Rows;
  bool m_Locked = false;
  uint32_t m_CurrentBuffer = 0;
  uint32_t m_LockCount = 0;
  std::vector<ScreenMode> m_Modes;
  bool m_VideoMemory = false;
  bool m_Is565 = true;
  float m_Brightness = 1.0f;
  int32_t m_FadeMode = 2;
  float m_FadeLevel = 1.0f;
  float m_FadeDuration = 0.0f;
  float m_FadeRemaining = 0.0f;
  float m_Hold = 5.0f;
  bool m_FullRedraw = false;
  std::vector<uint8_t> m_SystemPalette;
  std::vector<uint8_t> m_CurrentPalette;
  std::unique_ptr<CFrame> m_SavedPicture;
};

// The one screen frame, built on first use (it registers with the window
// procedure as its ScreenLink).
CScreenFrame* GetScreenFrame();
// Destroys the current context's screen frame (its context does it when
// dropped, and an exit handler at exit).
void DestroyScreenFrame();
// Set by the first mode set, cleared by the destructor.
bool IsScreenCreated();
bool IsFullScreen();

// ---- The brightness blit types ----
// Answers the blit type of a choice with its level set (SetLevel), or null
// when there is none. The default source answers the blit layer's types.
using ScreenBlitTypeSource = BlitType* (*)(ScreenBlitKind kind, int32_t level);
// The default source.
BlitType* BlitLayerScreenBlitType(ScreenBlitKind kind, int32_t level);
void SetScreenBlitTypeSource(ScreenBlitTypeSource source);
// Back to the default source (the blit layer's types).
void SetScreenBlitTypeSourceToDefault();
