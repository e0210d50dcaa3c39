/*
 * Shows one picture at a time, centred on the screen frame, and fades between pictures. Show first
 * runs EndSlide, which waits out the previous slide's time, fades it to black and frees it; then
 * it draws the new slide and fades it in. A frame with a full palette fades through the palette,
 * any other through the screen's fade level. Draw records the source and destination rectangles
 * that the palette fades use later, so a slide has to be drawn before they run.
 */
#include "app/screen/slide_show.h"

#include <cstdio>

#include "app/app_context.h"
#include "app/application/game_base.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "platform/clock/time.h"

namespace {

// The pause between two polls of a wait, and between two steps of a fade.
constexpr uint32_t kPollMs = 10;
constexpr uint32_t kFadeStepMs = 15;
constexpr uint32_t kPaletteFadeMs = 500;

// The frame-overlay options draw themselves unless a caller installs
// another drawer.
void DrawFrameOverlays(CFrameOverlayOptions& overlays, CFrameInterface& frame, CStringPairArray* arguments) {
  overlays.DrawOverlays(frame, arguments);
}

BlitType* NormalBlitType() { return GetBlitTypeList().GetValue(kBlitTypeNormal); }

// Null sends the slide down the fade-level road. A palette under 768 bytes (256 entries of 3)
// counts as none, since the screen's palette fades work on that many.
const uint8_t* PaletteBytesOf(const CFrame* frame) {
  const Palette* palette = frame ? frame->GetPalette() : nullptr;
  return palette && palette->GetSize() >= 768 ? palette->GetTable() : nullptr;
}

// The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
// ms, so 0.032 s.
float SecondsSince(uint32_t& previous) {
  const uint32_t now = platform::GetTickCount();
  const float seconds = static_cast<float>(now - previous) * 0.001f;
  previous = now;
  return seconds;
}

}  // namespace

CSlideHolder::~CSlideHolder() {
  if (m_Owned) delete m_Frame;
}

CSlideShow::CSlideShow() = default;

CSlideShow::~CSlideShow() { ReleaseSlide(); }

void CSlideShow::ReleaseSlide() {
  delete m_CurrentSlide;
  m_CurrentSlide = nullptr;
}

// The holder only borrows the frame, so the caller must keep it alive until the slide ends, unless
// overlays make Show replace it with a copy.
void CSlideShow::ShowFrame(CFrame* frame, CFrameOverlayOptions* overlays, CStringPairArray* arguments) {
  if (frame && IsRunLengthKind(frame->GetFormatFlags()))
    ReportFatalDataErrorAndExit("Fatal Error", "CSlideShow frames must not be compressed!");
  Show(new CSlideHolder(frame, false), overlays, arguments);
}

bool CSlideShow::ShowCatalogFrame(const char* name, CStringPairArray* arguments) {
  CFrameCatalog& frames = GetFrameList();
  const int32_t index = name && *name ? frames.VirtualArray_Find(name) : -1;
  CFrame* frame = index >= 0 ? frames.GetItem(index) : nullptr;
  if (!frame) {
    std::fprintf(stderr, "Slide show: the \"Frames\" catalog has no frame \"%s\"\n", name ? name : "");
    return false;
  }
  CFrameOverlayCatalog& overlays = GetFrameOverlayList();
  const int32_t overlayIndex = overlays.VirtualArray_Find(name);
  ShowFrame(frame, overlayIndex >= 0 ? overlays.GetItem(overlayIndex) : nullptr, arguments);
  return true;
}

// Takes over the holder, and deletes it when it has no pixels; the slide on screen then stays as
// it was.
void CSlideShow::Show(CSlideHolder* holder, CFrameOverlayOptions* overlays, CStringPairArray* arguments) {
  if (!holder) return;
  if (!holder->GetFrame() || !holder->GetFrame()->GetPixels()) {
    delete holder;
    return;
  }
  EndSlide();
  m_CurrentSlide = holder;

  if (overlays) {
    CFrame* frame = m_CurrentSlide->GetFrame();
    const int32_t depth = GetScreenBitDepth();
    // Overlays are drawn into the frame's own pixels, so a borrowed frame is copied first to keep
    // the original unmarked. An owned one is copied only when its depth differs from the screen's.
    if (!m_CurrentSlide->IsOwned() || frame->GetBitDepth() != depth) {
      CObject* clone = frame->Clone();
      CFrame* copy = clone && clone->IsKindOf(CFrame::SGetClassInfo()) ? static_cast<CFrame*>(clone) : nullptr;
      if (!copy) {
        delete clone;
        copy = new CFrame();
      }
      copy->Create(frame->GetWidth(), frame->GetHeight(), depth);
      copy->BlitAt(*frame, 0, 0, NormalBlitType());
      // Only now may the old holder go: when it owned the frame, the blit above was still reading
      // from it.
      ReleaseSlide();
      m_CurrentSlide = new CSlideHolder(copy, true);
    }
    SlideOverlayDrawer drawer = CAppContext::Current().m_Slides.overlayDrawer;
    (drawer ? drawer : &DrawFrameOverlays)(*overlays, *m_CurrentSlide->GetFrame(), arguments);
  }

  CScreenFrame& screen = *GetScreenFrame();
  if (const uint8_t* palette = PaletteBytesOf(m_CurrentSlide->GetFrame())) {
    DrawPasses(screen);
    screen.SetFullRedraw(true);
    screen.FadePalette(m_CurrentSlide->GetFrame(), &m_SourceRect, &m_DestinationRect, NormalBlitType(), palette,
                       kPaletteFadeMs, true);
    return;
  }

  // The single one-second update covers the whole one-second fade out, so the fade in starts from
  // black with nothing drawn in between.
  screen.FadeOut(1.0f, 5.0f, false);
  screen.UpdateFade(1.0f);
  screen.FadeIn(0.5f, false);
  uint32_t previous = platform::GetTickCount();
  while (screen.GetFadeLevel() < 1.0f) {
    DrawPasses(screen);
    screen.SetFullRedraw(true);
    platform::Sleep(kFadeStepMs);
    screen.UpdateFade(SecondsSince(previous));
  }
  // The loop draws before it updates, so its last picture was still below full level; this one
  // shows level 1.
  DrawPasses(screen);
  screen.SetFullRedraw(true);
}

void CSlideShow::EndSlide() {
  WaitForSlideTime();
  CScreenFrame& screen = *GetScreenFrame();
  if (!m_CurrentSlide) {
    screen.FadePaletteToBlack(nullptr, nullptr, nullptr, nullptr, kPaletteFadeMs, true);
    return;
  }
  if (PaletteBytesOf(m_CurrentSlide->GetFrame())) {
    screen.FadePaletteToBlack(m_CurrentSlide->GetFrame(), &m_SourceRect, &m_DestinationRect, NormalBlitType(),
                              kPaletteFadeMs, true);
  } else {
    screen.FadeOut(0.5f, 5.0f, false);
    uint32_t previous = platform::GetTickCount();
    while (screen.GetFadeLevel() > 0.0f) {
      platform::Sleep(kFadeStepMs);
      screen.UpdateFade(SecondsSince(previous));
      DrawPasses(screen);
      screen.SetFullRedraw(true);
    }
    // Needed when the level was already 0 and the loop never ran; otherwise its last step has
    // drawn the black picture.
    DrawPasses(screen);
    screen.SetFullRedraw(true);
  }
  ReleaseSlide();
}

// Time runs from the end of the previous wait, not from when the slide appeared, so both fades
// count toward it: of 3 s, two half-second fades leave about 2 s. A zero start means no wait yet,
// and the first call passes straight through.
void CSlideShow::WaitForSlideTime() {
  CKeyboard& keyboard = GetKeyboard();
  keyboard.Reset();
  uint32_t now = platform::GetTickCount();
  int held = GetMouse().GetButtons();
  uint32_t pressSerial = 0;
  // Brings the serial up to date and drops the answer, so clicks made before the wait do not end
  // it.
  GetMouse().TakeButtonsPressedSince(&pressSerial);
  // The slide time in whole milliseconds; a time past what the clock can
  // count waits as long as the clock can.
  const float wanted = m_SlideTime * 1000.0f;
  // Converting a float beyond the range of uint32_t is undefined, hence the limit. The negated
  // test also turns NaN into 0.
  const uint32_t slideMs = !(wanted > 0.0f) ? 0u : wanted >= 4.0e9f ? 4000000000u : static_cast<uint32_t>(wanted);
  if (m_SlideStart != 0 && now - m_SlideStart < slideMs) {
    do {
      ProcessSystemEvents();
      now = platform::GetTickCount();
      if (keyboard.GetPressedKey() != 0) {
        keyboard.Reset();
        break;
      }
      const int buttons = GetMouse().GetButtons();
      // A click made within one pump counts, though the button is up again.
      if ((buttons & ~held) != 0 || GetMouse().TakeButtonsPressedSince(&pressSerial) != 0) break;
      // A button down at entry counts only after its release: the release clears its bit here, and
      // the next press then passes the test above.
      held &= buttons;
      platform::Sleep(kPollMs);
      now = platform::GetTickCount();
    } while (now - m_SlideStart < slideMs);
  }
  keyboard.Reset();
  m_SlideStart = now;
}

bool CSlideShow::Draw(CScreenFrame& screen) {
  screen.Clear();
  if (!m_CurrentSlide || !m_CurrentSlide->GetFrame()) return false;
  CFrame& frame = *m_CurrentSlide->GetFrame();
  frame.GetBounds(&m_SourceRect);
  // An 800-wide screen and a 640-wide frame give 80; a 1024-wide frame gives -112, so it overhangs
  // both sides equally.
  const int32_t dx = (screen.GetWidth() - m_SourceRect.Width()) / 2;
  const int32_t dy = (screen.GetHeight() - m_SourceRect.Height()) / 2;
  m_DestinationRect = m_SourceRect;
  m_DestinationRect.Offset(dx, dy);
  m_BlitType = NormalBlitType();
  // Blit may change the rectangles it is given, so it gets copies and the members stay whole for
  // the palette fades.
  Rect source = m_SourceRect;
  Rect destination = m_DestinationRect;
  return screen.Blit(frame, &source, &destination, m_BlitType);
}

void CSlideShow::DrawPasses(CScreenFrame& screen) {
  for (int i = 0; i < 4; ++i) {
    screen.Lock();
    Draw(screen);
    // Unlocking has to come before Flip, which refuses a locked surface in full screen.
    screen.Unlock();
    screen.Flip();
  }
  if (CGameBase* application = GetApplication()) application->CountDrawnFrame();
}

// Null brings back the default drawer, DrawFrameOverlays.
void SetSlideOverlayDrawer(SlideOverlayDrawer drawer) { CAppContext::Current().m_Slides.overlayDrawer = drawer; }
