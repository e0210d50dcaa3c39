/*
 * Wraps text into a fixed set of line slots, counts down how long they stay, and draws them with
 * an optional image, centred in a rectangle. New content clears the old, then goes through
 * AddText, which splits it, and AppendLine, which takes or refuses each piece. Update and Draw are
 * separate: Update alone runs the clock and removes expired content, while Draw moves the blink
 * phase, so blinking follows the number of draws and not elapsed time. Fading and blinking work by
 * changing the opacity of blit types in a global list, so Draw must restore it before it returns.
 */
#include "game/glimmerbox_display.h"

#include "foundation/text/localization.h"
#include "game/gameplay_context.h"
#include "game/gameplay_texts.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"

namespace {

constexpr float kStartupSeconds = 4.0f;
constexpr float kFadeSeconds = 0.5f;
// One draw per tick: the blink phase moves on by one tick of 60 per second.
constexpr float kBlinkStep = 0.016666668f;
constexpr float kBlinkCycle = 1.5f;
constexpr float kBlinkShown = 0.75f;
constexpr float kBlinkFadeEnd = 1.0f;

bool IsWrapBlank(char16_t c) { return c == '\t' || c == ' ' || c == '\r' || c == '\n'; }

// The three blit types the fonts and the image draw with.
void SetContentOpacity(float opacity) {
  BlitTypeList& list = GetBlitTypeList();
  for (int32_t index : {kBlitTypeTransparentMask, kBlitTypeNormal, kBlitTypeBlendBlackBias}) {
    if (BlitType* type = list.GetValue(static_cast<uint32_t>(index))) type->SetOpacity(opacity);
  }
}

// Rounds down for negative values too, where plain division rounds towards zero: 3 gives 1 and -3
// gives -2. Centres therefore shift the same way on both sides of 0.
int32_t FloorHalf(int32_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

}  // namespace

CGlimmerboxDisplay::CGlimmerboxDisplay(CFont* font0, CFont* font1, CFont* font2, int32_t left, int32_t top,
                                       int32_t width, int32_t height)
    : m_Left(left), m_Top(top), m_Right(left + width), m_Bottom(top + height), m_Fonts{font0, font1, font2} {
  // The member initialisers have already set the fonts and an empty, non-blinking state, so the
  // text can be added without clearing first.
  AddText(GetGameplayText(GameplayText::kStartupMessage), 1);
  m_TimeLeft = kStartupSeconds;
}

// ---- Content ----

void CGlimmerboxDisplay::ShowText(const CString& text, int32_t fontIndex, float seconds, bool blinking) {
  m_Blinking = blinking;
  m_BlinkPhase = 0.0f;
  // Must come before AddText, which appends below the lines already there and counts their height
  // against the limit.
  Clear();
  AddText(text, fontIndex);
  m_TimeLeft = seconds;
}

void CGlimmerboxDisplay::ShowImage(CFrame* image, float seconds, bool blinking) {
  m_Blinking = blinking;
  m_BlinkPhase = 0.0f;
  Clear();
  m_Image = image;
  m_TimeLeft = seconds;
}

CFont* CGlimmerboxDisplay::FontOf(int32_t fontIndex) const {
  if (fontIndex == 0) return m_Fonts[0];
  if (fontIndex == 2) return m_Fonts[2];
  return m_Fonts[1];
}

bool CGlimmerboxDisplay::AppendLine(const CString& line, CFont* font) {
  const int32_t size = font->GetPointSize();
  // With a height of 30 and a point size of 12, two lines use 24 and a third would need 36, so it
  // is refused. A later line of size 6 would still fit exactly.
  if (m_LineCount >= kMaxLines || m_Bottom - m_Top < size + m_TextHeight) return false;
  m_Lines[m_LineCount] = line;
  m_LineFonts[m_LineCount] = font;
  ++m_LineCount;
  m_TextHeight += size;
  return true;
}

void CGlimmerboxDisplay::PrepareText(const CString& text, int32_t fontIndex) {
  if (CFont* font = FontOf(fontIndex)) font->GetTextWidth(text);
}

void CGlimmerboxDisplay::AddText(const CString& text, int32_t fontIndex) {
  CFont* font = FontOf(fontIndex);
  if (!font || text.IsEmpty()) return;
  CString rest = text;
  rest.TrimLeft();
  rest.TrimRight();
  const int32_t width = m_Right - m_Left;

  int32_t position = 0;
  const int32_t length = rest.GetLength();
  while (position < length) {
    while (position < length && IsWrapBlank(rest.CharAt(position))) ++position;
    if (position >= length) break;
    const CString remainder = rest.MidFrom(position);
    // The count is relative to the remainder, not to the whole text.
    int32_t count = font->FitLine(remainder, width, nullptr, false);
    // A word wider than the display fits nowhere: cut it where it stops
    // fitting, and move on by one character even when not one fits, so
    // the walk always ends.
    if (count <= 0) count = font->FitLine(remainder, width, nullptr, true);
    if (count <= 0) count = 1;
    CString line = remainder.Left(count);
    line.TrimLeft();
    line.TrimRight();
    AppendLine(line, font);
    // Uses the count from before trimming, so blanks cut from the line are still stepped over. The
    // walk also continues after a refused line.
    position += count;
  }
}

void CGlimmerboxDisplay::AddBlankLine() {
  if (m_Fonts[0]) AppendLine(CString(" "), m_Fonts[0]);
}

void CGlimmerboxDisplay::ExtendTime(float seconds) {
  // Content without a time limit has 0 or less here, so a positive value gives it one.
  if (seconds > m_TimeLeft) m_TimeLeft = seconds;
}

void CGlimmerboxDisplay::Clear() {
  m_Image = nullptr;
  // Slots past the count are already empty, so resetting the used ones is enough.
  for (int32_t i = 0; i < m_LineCount; ++i) {
    m_Lines[i] = CString();
    m_LineFonts[i] = nullptr;
  }
  m_LineCount = 0;
  m_TextHeight = 0;
}

CString CGlimmerboxDisplay::GetLine(int32_t index) const {
  return index >= 0 && index < m_LineCount ? m_Lines[index] : CString();
}

CFont* CGlimmerboxDisplay::GetLineFont(int32_t index) const {
  return index >= 0 && index < m_LineCount ? m_LineFonts[index] : nullptr;
}

// ---- Per tick ----

void CGlimmerboxDisplay::Update(float elapsed) {
  if (m_TimeLeft <= 0.0f) return;
  m_TimeLeft -= elapsed;
  // Landing exactly on 0 ends the content too: 0 would otherwise read as
  // "no time limit" and keep it for good.
  if (m_TimeLeft <= 0.0f) {
    Clear();
    m_TimeLeft = 0.0f;
  }
}

float CGlimmerboxDisplay::FadeOpacity(float timeLeft) {
  // Doubling makes the fade start without a jump: 0.5 s left gives 1, 0.25 s gives 0.5.
  return timeLeft > 0.0f && timeLeft <= kFadeSeconds ? timeLeft * 2.0f : 1.0f;
}

float CGlimmerboxDisplay::BlinkOpacity(float phase, float fade) {
  if (phase <= kBlinkShown) return fade;
  // Falls from 1 to 0 over a quarter second; phase 0.875 gives (0.25 - 0.125) x 4 = 0.5.
  if (phase <= kBlinkFadeEnd) return (0.25f - (phase - kBlinkShown)) * 4.0f;
  return 0.0f;
}

void CGlimmerboxDisplay::Draw(CFrameInterface& target) {
  const float fade = FadeOpacity(m_TimeLeft);
  float opacity = fade;
  if (m_Blinking) {
    m_BlinkPhase += kBlinkStep;
    // Subtracting the cycle instead of setting 0 keeps the overshoot, so the rhythm does not
    // drift.
    if (m_BlinkPhase > kBlinkCycle) m_BlinkPhase -= kBlinkCycle;
    opacity = BlinkOpacity(m_BlinkPhase, fade);
  }
  SetContentOpacity(opacity);

  const int32_t x = m_Left + FloorHalf(m_Right - m_Left);
  int32_t y = m_Top + FloorHalf(m_Bottom - m_TextHeight - m_Top);

  if (m_Image) {
    Rect bounds;
    m_Image->GetBounds(&bounds);
    // The bounds need not start at 0: left 4 and right 24 put the centre at 14.
    const int32_t centreX = bounds.left + FloorHalf(bounds.right - bounds.left);
    const int32_t centreY = bounds.top + FloorHalf(bounds.bottom - bounds.top);
    target.BlitAt(*m_Image, x - centreX, y - centreY, GetBlitTypeList().GetValue(kBlitTypeNormal));
    // The image's centre was placed at the old y, so half its height leads to its lower edge,
    // where the lines begin.
    y += m_Image->GetHeight() / 2;
  }

  for (int32_t i = 0; i < m_LineCount; ++i) {
    CFont* font = m_LineFonts[i];
    font->DrawText(target, x, y, m_Lines[i], kJustifyCenter, 0);
    y += font->GetPointSize();
    // Only the image and the first line blink.
    if (i == 0) SetContentOpacity(fade);
  }
  // Other drawing with these blit types would stay faded without this.
  SetContentOpacity(1.0f);
}

// ---- The application's display ----

CGlimmerboxDisplay* GetGlimmerboxDisplay() { return CGameplayContext::Current().m_GlimmerboxDisplay; }
void SetGlimmerboxDisplay(CGlimmerboxDisplay* display) { CGameplayContext::Current().m_GlimmerboxDisplay = display; }
