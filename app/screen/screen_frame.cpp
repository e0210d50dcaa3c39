/*
 * Keeps the game's picture in a memory surface, m_Surface, and hands it to the platform layer to
 * be shown. SetScreenMode opens the screen and sizes the surface; drawing writes into it and Flip
 * presents it. Opaque fills write to the surface directly, while the other operations borrow its
 * pixel pointer through AutoLock and run the CFrame version. Brightness acts on the palette at 8
 * bits and, like the timed fades, through a replaced blit type at 16 bits. The frame and the mode
 * flags live in the current CAppContext, so that context must be current while the screen is used.
 */
#include "app/screen/screen_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/app_context.h"
#include "app/entry.h"
#include "blit/brightness/brightness_blit_types.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "platform/clock/time.h"
#include "platform/desktop/screen.h"

IMPLEMENT_CLASS_INFO(CScreenFrame, CFrame, 1.0f)
void CScreenFrame::DeclareProperties(CClassInfo&) {}

namespace {

constexpr size_t kPaletteBytes = 768;
// The pause of one step of a blocking fade loop: about one display frame.
constexpr uint32_t kFadeStepMs = 15;

CAppContext::Screen& State() { return CAppContext::Current().m_Screen; }
// Null while the context has no frame. Unlike GetScreenFrame this does not create one, so it also
// suits calls made during teardown.
CScreenFrame* TheScreen() { return State().frame.get(); }

BlitType* NormalBlitType() { return GetBlitTypeList().GetValue(kBlitTypeNormal); }

// A duration a fade can run out: finite and not negative.
float FadeDuration(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

// The window procedure's view of the screen frame.
class ScreenFrameLink : public ScreenLink {
 public:
  // The leading :: is needed: without it the name would find this method and call itself without
  // end.
  bool IsFullScreen() const override { return ::IsFullScreen(); }
  void SetFullScreen(bool fullScreen) override { GetScreenFrame()->SetFullScreen(fullScreen); }
  void Flip() override {
    if (CScreenFrame* screen = TheScreen()) screen->Flip();
  }
  int GetWidth() const override {
    const CScreenFrame* screen = TheScreen();
    return screen && screen->GetWidth() > 0 ? screen->GetWidth() : 800;
  }
  int GetHeight() const override {
    const CScreenFrame* screen = TheScreen();
    return screen && screen->GetHeight() > 0 ? screen->GetHeight() : 600;
  }
};

}  // namespace

// ---- The automatic lock ----

class CScreenFrame::AutoLock {
 public:
  // Takes the lock when the screen is not locked yet, so an operation inside a caller's own Lock
  // and Unlock leaves that lock standing. The const_cast lets const readers such as GetPixel lock
  // too.
  explicit AutoLock(const CScreenFrame& screen)
      : m_Screen(const_cast<CScreenFrame&>(screen)), m_Took(!screen.m_Locked) {
    if (m_Took) m_Screen.Lock();
  }
  ~AutoLock() {
    if (m_Took) m_Screen.Unlock();
  }
  AutoLock(const AutoLock&) = delete;
  AutoLock& operator=(const AutoLock&) = delete;
  // False when even the lock left no pixel pointer: the operation is skipped.
  bool Ready() const { return m_Screen.GetPixels() != nullptr; }

 private:
  CScreenFrame& m_Screen;
  bool m_Took;
};

// ---- Construction ----

CScreenFrame::CScreenFrame() : m_SystemPalette(kPaletteBytes), m_CurrentPalette(kPaletteBytes) {
  // The desktop's palette has no source here: a grey ramp stands in for it.
  for (size_t i = 0; i < 256; ++i) std::memset(&m_SystemPalette[i * 3], static_cast<int>(i), 3);
  m_CurrentPalette = m_SystemPalette;
  // An 8-bit start is black in both the frame's palette and m_CurrentPalette, because
  // SetScreenMode later applies the latter and would otherwise bring the grey ramp up.
  if (GetScreenBitDepth() == 8) {
    Palette black;
    black.SetKind(1);
    std::memset(black.GetTable(), 0, kPaletteBytes);
    SetPalette(&black);
    std::fill(m_CurrentPalette.begin(), m_CurrentPalette.end(), 0);
  }
}

CScreenFrame::~CScreenFrame() {
  ReleaseDirectDraw();
  Unlock();
  State().created = false;
}

// ---- Modes ----

bool CScreenFrame::SetScreenMode(int32_t* width, int32_t* height, int32_t depth, int32_t requestedDepth) {
  m_VideoMemory = false;
  State().created = true;
  // An unchanged mode on an open screen keeps the surface and its picture.
  if (GetBitDepth() == depth && GetWidth() == *width && GetHeight() == *height && HasSurface() &&
      platform::IsScreenOpen())
    return true;

  // The old screen is closed before the new mode is checked, so a refused mode leaves no screen
  // open: the caller gets false and a width and height of 0.
  ReleaseDirectDraw();

  if (!State().fullScreen) {
    if (const char* refusal = WindowedDepthRefusal(requestedDepth, platform::GetDesktopColorBits()))
      ReportFatalDataErrorAndExit("BAD SCREEN MODE", refusal);
  }

  auto fail = [&] {
    ReleaseDirectDraw();
    *width = 0;
    *height = 0;
    return false;
  };

  // Every size the display lists, at the wanted depth: the texture reaches
  // the desktop from any depth.
  std::vector<ScreenMode> found;
  for (const platform::DisplaySize& size : platform::ListDisplaySizes())
    found.push_back({size.width, size.height, depth});
  m_Modes = FilterScreenModes(found, depth);
  if (!FindDisplayMode(m_Modes, *width, *height)) return fail();

  platform::ScreenFormat format;
  switch (depth) {
    case 8: format = platform::ScreenFormat::Indexed8; break;
    case 16: {
      // Our surface is 5-6-5, unless the legacy setting asks for 5-5-5.
      const char* file = GetSettingsFile().GetText();
      const char* section = GetSettingsSection().GetText();
      const int legacy = ReadSettingInt(SettingId::kLegacyColorMode);
      // The key is written for the player to find; a value the game does
      // not use stays as it was written.
      if (IsStoredSettingInRange(SettingId::kLegacyColorMode))
        WriteIniInt(file, section, GetSettingRange(SettingId::kLegacyColorMode).key, legacy);
      // Any value but 1 gives 5-6-5. FillOpaque and Blit both rely on m_Is565 matching the format
      // opened here.
      m_Is565 = legacy != 1;
      format = m_Is565 ? platform::ScreenFormat::Rgb565 : platform::ScreenFormat::Rgb555;
      break;
    }
    case 24: format = platform::ScreenFormat::Bgr24; break;
    case 32: format = platform::ScreenFormat::Bgra32; break;
    default: return fail();
  }
  if (!platform::OpenScreen(*width, *height, format, State().fullScreen)) return fail();
  m_VideoMemory = platform::IsScreenAccelerated();

  // The back surface: pitch = width, lent to the frame by Lock.
  const int32_t bytes = platform::BytesPerScreenPixel(format);
  FreeStorage();
  m_Surface.assign(static_cast<size_t>(*width) * *height * bytes, 0);
  // Row offsets count pixels, not bytes: at a width of 800, row 2 starts at 1600. The table has at
  // least two entries even for a height of 1.
  m_Rows.resize(static_cast<size_t>(std::max(*height, 2)));
  for (size_t y = 0; y < m_Rows.size(); ++y) m_Rows[y] = static_cast<int32_t>(y) * *width;
  SetFormatFlags(kFrameBorrowed | DepthFlagOf(depth));
  SetSize(*width, *height);
  InitGeometry(*width, 0);
  // The pixel pointer stays null until Lock sets it; Lock and AutoLock::Ready read a null pointer
  // as "not available".
  SetBuffers(0, nullptr, m_Rows.data());
  m_CurrentBuffer = 0;

  // The newly opened screen has to be given the palette again. Passing m_CurrentPalette itself is
  // allowed, as ApplyPalette skips the copy then.
  if (depth == 8) ApplyPalette(m_CurrentPalette.data());
  ClearAllBuffers();
  return true;
}

bool CScreenFrame::SetFullScreen(bool fullScreen) {
  // Closing the screen first also keeps SetScreenMode from taking its shortcut for an unchanged
  // mode, which does not look at the full-screen flag. The old picture is lost, so the caller has
  // to draw it again.
  ReleaseDirectDraw();
  State().fullScreen = fullScreen;
  int32_t width = GetWidth();
  int32_t height = GetHeight();
  // The frame keeps its depth through the release; it is the current screen
  // depth.
  const int32_t depth = GetBitDepth() ? GetBitDepth() : GetScreenBitDepth();
  if (!SetScreenMode(&width, &height, depth, depth))
    ReportFatalDataErrorAndExit("FATAL ERROR", "Couldn't set the screen full screen.");
  return true;
}

void CScreenFrame::ReleaseDirectDraw() {
  if (HasSurface() && platform::IsScreenOpen()) {
    // One round per back buffer and one more for the front: with one back buffer, two black
    // pictures are presented. Present is used because Flip refuses a locked screen in full screen.
    for (uint32_t i = 0; i < GetBackBufferCount() + 1; ++i) {
      Clear();
      Present();
    }
  }
  // Must come before the surface is freed, or a locked frame would keep a pointer to released
  // memory.
  Unlock();
  m_Surface.clear();
  m_Surface.shrink_to_fit();
  platform::CloseScreen();
}

// ---- Drawing and presenting ----

int32_t CScreenFrame::Lock() {
  // Counts calls, not nesting depth: a second Lock succeeds without further effect, and a single
  // Unlock ends them both. The result is 0 when pixels are available and -1 when there is no
  // surface.
  ++m_LockCount;
  if (GetPixels()) return 0;
  if (!HasSurface()) return -1;
  SetBuffers(0, m_Surface.data(), m_Rows.data());
  m_Locked = true;
  return 0;
}

void CScreenFrame::Unlock() {
  if (!m_Locked) return;
  SetBuffers(0, nullptr, m_Rows.data());
  m_Locked = false;
}

bool CScreenFrame::Present() {
  if (!HasSurface()) return false;
  return platform::PresentScreen(m_Surface.data(), GetWidth() * GetBytesPerPixel());
}

bool CScreenFrame::Flip() {
  if (!HasSurface() || !platform::IsScreenOpen()) return false;
  if (State().fullScreen) {
    // In full screen a locked frame is refused; in a window it is presented as it stands.
    if (m_Locked) return false;
    if (!Present()) return false;
  } else {
    Present();  // as a window blit, its result does not count
  }
  // Runs from 0 to the back buffer count and round again, so two back buffers give 0, 1, 2, 0.
  // Drawing still goes to the one m_Surface whatever the index.
  m_CurrentBuffer = m_CurrentBuffer >= GetBackBufferCount() ? 0 : m_CurrentBuffer + 1;
  return true;
}

void CScreenFrame::ClearAllBuffers() {
  for (uint32_t i = 0; i < GetBufferCount(); ++i) {
    Clear();
    Flip();
  }
}

// ---- Opaque fills ----

void CScreenFrame::FillOpaque(const Rect& area, const Color& color) {
  if (!HasSurface()) return;
  Rect rect = area;
  // Moves the area from drawing coordinates to surface coordinates: with an x offset of 10, a left
  // edge of 15 becomes column 5.
  rect.Offset(-GetXOffset(), -GetYOffset());
  const Rect bounds{0, 0, GetWidth(), GetHeight()};
  // The copies below do no bounds check of their own, so they depend on the rectangle lying inside
  // the surface from here on.
  if (!IntersectRect(&bounds, &rect) || rect.IsEmpty()) return;

  const int32_t bytes = GetBytesPerPixel();
  uint8_t pixel[4] = {};
  switch (GetBitDepth()) {
    case 8: {
      Color copy = color;
      pixel[0] = copy.HasValidIndex() ? copy.paletteIndex : copy.GetPaletteIndex();
      break;
    }
    case 16: {
      uint16_t value = color.packed;
      // Moves red and green down one bit, dropping green's lowest bit, and keeps blue in place.
      // Full green 0x07E0 becomes 0x03E0, and white 0xFFFF becomes 0x7FFF.
      if (!m_Is565) value = static_cast<uint16_t>(((value >> 1) & 0x7FE0) | (value & 0x1F));
      std::memcpy(pixel, &value, 2);
      break;
    }
    case 24:
      pixel[0] = color.blue;
      pixel[1] = color.green;
      pixel[2] = color.red;
      break;
    case 32: {
      const uint32_t value = color.GetBGRA();
      std::memcpy(pixel, &value, 4);
      break;
    }
    default: return;
  }

  const size_t pitchBytes = static_cast<size_t>(GetWidth()) * bytes;
  const size_t rowBytes = static_cast<size_t>(rect.Width()) * bytes;
  // Byte position of the top left pixel. On an 800-wide 16-bit screen the pitch is 1600 bytes, so
  // left 10 and top 2 give 3200 + 20 = 3220.
  uint8_t* first = m_Surface.data() + rect.top * pitchBytes + static_cast<size_t>(rect.left) * bytes;
  // One row by pixel, the others copied from it.
  for (int32_t x = 0; x < rect.Width(); ++x) std::memcpy(first + static_cast<size_t>(x) * bytes, pixel, bytes);
  for (int32_t y = 1; y < rect.Height(); ++y) std::memcpy(first + y * pitchBytes, first, rowBytes);
}

void CScreenFrame::Clear() {
  Rect bounds;
  GetBounds(&bounds);
  FillOpaque(bounds, ColorBlack);
}

void CScreenFrame::Fill(const Color* color) {
  // An opaque colour needs nothing from the pixels below it and goes straight to the surface,
  // without a lock. Other alpha values go through the base class, which needs the pixel pointer.
  if (color->alpha == 255) {
    Rect bounds;
    GetBounds(&bounds);
    FillOpaque(bounds, *color);
    return;
  }
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::Fill(color);
}

void CScreenFrame::FillRect(Rect* rect, const Color* color) {
  if (color->alpha == 255) {
    FillOpaque(*rect, *color);
    return;
  }
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::FillRect(rect, color);
}

// ---- The wrapped operations ----

bool CScreenFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  BlitType* type = blitType;
  const CAppContext::Screen& state = State();
  // A source installed as null is respected: typeSource is then null and no blit type is replaced.
  const ScreenBlitTypeSource typeSource =
      state.blitTypeSourceInstalled ? state.blitTypeSource : &BlitLayerScreenBlitType;
  // Just the shared normal type at 16 bits is exchanged for one that applies brightness, fade and
  // the 5-5-5 format. A null type or a special one goes to the base class unchanged.
  if (type && type == NormalBlitType() && GetBitDepth() == 16 && typeSource) {
    const ScreenBlitChoice choice = ChooseScreenBlit(m_Brightness, m_FadeLevel, m_Is565);
    if (choice.kind != ScreenBlitKind::Normal) {
      // When the source has no type for this choice, the normal one stays and the blit still
      // happens.
      if (BlitType* replacement = typeSource(choice.kind, choice.level)) type = replacement;
    }
  }
  AutoLock lock(*this);
  if (!lock.Ready()) return false;
  return CFrame::Blit(source, sourceRect, targetRect, type);
}

void CScreenFrame::ClearRect(Rect* rect) {
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::ClearRect(rect);
}

void CScreenFrame::FillBytes(uint8_t value) {
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::FillBytes(value);
}

void CScreenFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::DrawLine(x1, y1, x2, y2, color);
}

void CScreenFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::DrawLineF(x1, y1, x2, y2, color);
}

bool CScreenFrame::GetPixel(int32_t x, int32_t y, Color* color) const {
  AutoLock lock(*this);
  if (!lock.Ready()) {
    // Without a surface the caller still gets a defined colour, all zero, along with the false
    // result.
    color->SetRGBA(0, 0, 0, 0);
    return false;
  }
  return CFrame::GetPixel(x, y, color);
}

uint32_t CScreenFrame::GetPixelValue(int32_t x, int32_t y) const {
  AutoLock lock(*this);
  return lock.Ready() ? CFrame::GetPixelValue(x, y) : 0;
}

void CScreenFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::PlotPixel(x, y, color);
}

bool CScreenFrame::IsPixelSet(int32_t x, int32_t y) const {
  AutoLock lock(*this);
  return lock.Ready() && CFrame::IsPixelSet(x, y);
}

void CScreenFrame::RemapRect(Rect* rect, const uint8_t* table) {
  AutoLock lock(*this);
  if (lock.Ready()) CFrame::RemapRect(rect, table);
}

// ---- Brightness and palettes ----

void CScreenFrame::SetBrightness(float brightness) {
  m_Brightness = brightness >= 0.0f ? brightness : 0.0f;  // a NaN counts as below 0
  // At 16 bits the new value is picked up by the next Blit; the palette has to be rebuilt here.
  if (GetBitDepth() == 8) ApplyPalette(m_CurrentPalette.data());
}

void CScreenFrame::ApplyPalette(const uint8_t* bgr) {
  // m_CurrentPalette holds the colours before brightness is added, so applying it again after a
  // change of brightness does not add up. The test avoids copying the buffer onto itself.
  if (bgr != m_CurrentPalette.data()) std::memcpy(m_CurrentPalette.data(), bgr, kPaletteBytes);
  Palette shown;
  shown.SetKind(1);
  uint8_t* table = shown.GetTable();
  std::memcpy(table, m_CurrentPalette.data(), kPaletteBytes);
  // Entry 0 is made black and entry 255 white whatever the palette says. This comes before the
  // brightening, which can still lift entry 0.
  std::memset(table, 0, 3);
  std::memset(table + 255 * 3, 255, 3);
  const float extra = m_Brightness - 1.0f;
  if (extra > 0.01f) {
    // A brightness of 1.5 gives 0.5 * 128 = 64, so 100 becomes 164 and 200 stops at 255. Factors
    // up to about 1.01, including those below 1, leave the table as it is.
    const int32_t add = static_cast<int32_t>(std::min(extra * 128.0f, 255.0f));
    for (size_t i = 0; i < kPaletteBytes; ++i) table[i] = static_cast<uint8_t>(std::min(table[i] + add, 255));
  }
  SetPalette(&shown);
  platform::SetScreenPalette(table);
  BuildPaletteColorTables(shown);
  // The display's palette changes what is seen at once.
  if (GetBitDepth() == 8 && !m_Locked && platform::IsScreenOpen()) Present();
}

namespace {

// Draws a frame onto the screen with its rectangles (or whole at (0, 0)) and
// presents it.
void ShowFrameOnce(CScreenFrame& screen, CFrameInterface& frame, const Rect* sourceRect, const Rect* targetRect,
                   BlitType* blitType) {
  BlitType* type = blitType ? blitType : NormalBlitType();
  // Both rectangles are needed; if one is missing, the other is ignored and the whole frame is
  // drawn.
  if (sourceRect && targetRect) {
    // Blit takes rectangles it may change, so each step works on copies and the caller's stay the
    // same throughout a fade.
    Rect source = *sourceRect;
    Rect target = *targetRect;
    screen.Blit(frame, &source, &target, type);
  } else {
    screen.BlitAt(frame, 0, 0, type);
  }
  screen.Flip();
}

}  // namespace

void CScreenFrame::FadePalette(CFrameInterface* frame, const Rect* sourceRect, const Rect* targetRect,
                               BlitType* blitType, const uint8_t* target, uint32_t milliseconds, bool allEntries) {
  if (!State().fullScreen || !target) return;
  // Both ends are copied because ApplyPalette overwrites m_CurrentPalette at each step, and target
  // might point into it.
  const std::vector<uint8_t> from = m_CurrentPalette;
  const std::vector<uint8_t> to(target, target + kPaletteBytes);
  std::vector<uint8_t> blend = from;
  // With allEntries false, the three bytes of entry 0 and those of entry 255 are left out of the
  // blend.
  const size_t first = allEntries ? 0 : 3;
  const size_t end = allEntries ? kPaletteBytes : kPaletteBytes - 3;
  const bool showFrame = frame && GetBitDepth() != 8;
  const uint32_t start = platform::GetTickCount();
  for (;;) {
    const uint32_t elapsed = platform::GetTickCount() - start;
    // A duration of 0 goes straight to 1 without dividing, and the loop ends after one pass.
    const float t =
        milliseconds ? std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(milliseconds)) : 1.0f;
    for (size_t i = first; i < end; ++i)
      blend[i] = static_cast<uint8_t>(from[i] + static_cast<int32_t>(t * (to[i] - from[i])));
    ApplyPalette(blend.data());
    if (showFrame) ShowFrameOnce(*this, *frame, sourceRect, targetRect, blitType);
    if (elapsed >= milliseconds) break;
    platform::Sleep(kFadeStepMs);
  }
  ApplyPalette(to.data());
  if (showFrame)
    for (int i = 0; i < 4; ++i) ShowFrameOnce(*this, *frame, sourceRect, targetRect, blitType);
}

void CScreenFrame::FadePaletteToBlack(CFrameInterface* frame, const Rect* sourceRect, const Rect* targetRect,
                                      BlitType* blitType, uint32_t milliseconds, bool allEntries) {
  const std::vector<uint8_t> black(kPaletteBytes, 0);
  FadePalette(frame, sourceRect, targetRect, blitType, black.data(), milliseconds, allEntries);
}

// ---- Fades ----

void CScreenFrame::FadeOut(float duration, float hold, bool wait) {
  // Mode 1 fades out, 0 fades in and 2 means no fade is running. The hold is how many seconds the
  // screen stays black before UpdateFade brings the picture back by itself.
  m_FadeDuration = m_FadeRemaining = FadeDuration(duration);
  m_Hold = hold;
  m_FadeMode = 1;
  if (wait) RunTimedFade();
}

void CScreenFrame::FadeIn(float duration, bool wait) {
  m_FadeDuration = m_FadeRemaining = FadeDuration(duration);
  m_FadeMode = 0;
  m_Hold = 5.0f;
  if (wait) RunTimedFade();
}

void CScreenFrame::UpdateFade(float seconds) {
  // The hold runs down while the level is practically 0, and once it is used up a one-second fade
  // in begins. This has to stand before the mode 2 return, since a finished fade out is in mode 2
  // while it holds.
  if (m_FadeLevel <= 0.001f) {
    m_Hold -= seconds;
    if (m_Hold < 0.0f) {
      m_FadeMode = 0;
      m_FadeDuration = 1.0f;
      m_FadeRemaining = 1.0f;
      m_Hold = 5.0f;
    }
  }
  if (m_FadeMode == 2) return;
  m_FadeRemaining = std::max(0.0f, m_FadeRemaining - seconds);
  if (m_FadeDuration > 0.0f) {
    // The level is 1 for the full picture and 0 for black. With 0.5 of 2 seconds left, part is
    // 0.25: a fade out stands at 0.25, a fade in at 0.75.
    const float part = m_FadeRemaining / m_FadeDuration;
    m_FadeLevel = m_FadeMode == 0 ? 1.0f - part : part;
  }
  // The exact comparison works because the remaining time is clamped to 0 above. A fade of zero
  // duration skips the division and takes its final level here.
  if (m_FadeRemaining == 0.0f) {
    m_FadeLevel = m_FadeMode == 0 ? 1.0f : 0.0f;
    m_FadeMode = 2;
  }
}

void CScreenFrame::RunTimedFade() {
  // The picture is saved once and every step draws from that copy; dimming the screen's own
  // content again and again would darken it too fast.
  if (!m_SavedPicture) m_SavedPicture = std::make_unique<CFrame>();
  bool picture = false;
  if (Lock() == 0) {
    m_SavedPicture->Create(GetWidth(), GetHeight(), GetBitDepth());
    if (uint8_t* copy = m_SavedPicture->GetPixels()) {
      std::memcpy(copy, m_Surface.data(), m_Surface.size());
      picture = true;
    }
  }
  // A full-screen Flip refuses a locked screen, so the lock must end before the loop. This also
  // ends a lock the caller held.
  Unlock();
  uint32_t previous = platform::GetTickCount();
  while (m_FadeMode != 2) {
    platform::Sleep(kFadeStepMs);
    const uint32_t now = platform::GetTickCount();
    // Uses the time really passed, in seconds, so a slow step shortens the number of steps and not
    // the fade's pace. UpdateFade ends the loop by setting mode 2.
    UpdateFade(static_cast<float>(now - previous) * 0.001f);
    previous = now;
    if (picture) {
      BlitAt(*m_SavedPicture, 0, 0, NormalBlitType());
      Flip();
    }
  }
}

// ---- The one screen frame ----

namespace {
// Tells a screen-update frame that its target is the screen and at what
// brightness, so a change of brightness or fade redraws every tile.
bool AnswerScreenBrightness(const CFrameInterface* target, float* factor) {
  const CScreenFrame* screen = TheScreen();
  if (!screen || target != screen) return false;
  *factor = screen->GetBrightnessFactor();
  return true;
}

// Goes with the frame (its deleter): the window procedure and the
// screen-update frames stop asking it while the context is still current.
void DropScreenFrame(CScreenFrame* screen) {
  CAppContext::Screen& state = State();
  // The link is taken out only if it is still this context's own; one installed by someone else
  // stays.
  if (state.link && GetScreenLink() == state.link.get()) SetScreenLink(nullptr);
  SetScreenBrightnessQuery(nullptr);
  delete screen;
}

// The screen frame of the context current when the process ends.
void DestroyScreenFrameAtExit() {
  // Asks for an existing context first, so that none is created while the process is ending.
  if (CAppContext::CurrentIfAny()) DestroyScreenFrame();
}
}  // namespace

CScreenFrame* GetScreenFrame() {
  CAppContext::Screen& state = State();
  if (!state.frame) {
    // A static, so the handler is registered once per process, however often a frame is destroyed
    // and created again.
    static const bool s_ExitHandler = std::atexit(&DestroyScreenFrameAtExit) == 0;
    (void)s_ExitHandler;
    // The context holds the frame only after the constructor has returned. Code run by the
    // constructor must not call GetScreenFrame, which would find no frame and start building
    // another.
    state.frame = std::shared_ptr<CScreenFrame>(new CScreenFrame, &DropScreenFrame);
    if (!state.link) state.link = std::make_shared<ScreenFrameLink>();
    SetScreenLink(state.link.get());
    SetScreenBrightnessQuery(&AnswerScreenBrightness);
  }
  return state.frame.get();
}

void DestroyScreenFrame() {
  // The frame is out of the context while it is taken apart, as its
  // destructor expects.
  State().frame.reset();
}

// Set by SetScreenMode and cleared by the destructor; fetching the frame alone does not set it.
bool IsScreenCreated() { return State().created; }
bool IsFullScreen() { return State().fullScreen; }

// The level is stored in the blit type itself, so a returned type should be used before the next
// call sets another level. Null for Normal tells Blit to keep its type.
BlitType* BlitLayerScreenBlitType(ScreenBlitKind kind, int32_t level) {
  switch (kind) {
    case ScreenBlitKind::Brighten565: GetBrightenBlitType().SetLevel(level); return &GetBrightenBlitType();
    case ScreenBlitKind::Darken565: GetDarkenBlitType().SetLevel(level); return &GetDarkenBlitType();
    case ScreenBlitKind::Convert555: return &GetConvert555BlitType();
    case ScreenBlitKind::Brighten555: GetBrighten555BlitType().SetLevel(level); return &GetBrighten555BlitType();
    case ScreenBlitKind::Darken555: GetDarken555BlitType().SetLevel(level); return &GetDarken555BlitType();
    case ScreenBlitKind::Normal: break;
  }
  return nullptr;
}

void SetScreenBlitTypeSource(ScreenBlitTypeSource source) {
  // The separate flag tells a source deliberately set to null, which turns replacement off, from
  // none being installed, which means BlitLayerScreenBlitType.
  State().blitTypeSourceInstalled = true;
  State().blitTypeSource = source;
}

void SetScreenBlitTypeSourceToDefault() {
  State().blitTypeSourceInstalled = false;
  State().blitTypeSource = nullptr;
}
