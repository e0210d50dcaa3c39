// The credits text: loading the lines and drawing them at the position the
// tick clock gives.
#include "shell/credits/credits_text.h"

#include <algorithm>
#include <cmath>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "platform/clock/time.h"

namespace {

constexpr char kCommentPrefix[] = "//";
constexpr char kFramePrefix[] = "FRAME:";
// Must equal the number of characters in kFramePrefix: AddLine both compares this many characters
// and cuts this many off to get the frame name.
constexpr int kFramePrefixLength = 6;
constexpr char16_t kAlignMarker = u'~';
constexpr char16_t kRedHeading = u'_';
constexpr char16_t kGreenHeading = u'+';
constexpr uint8_t kHeadingChannel = 156;

BlitType* SharedBlitType(int32_t index) { return GetBlitTypeList().GetValue(index); }

// The opacity belongs to shared blit types, not to this text, so a value left here would carry
// over to whatever else draws with them. A type the list does not give is skipped.
void SetFadeOpacity(float opacity) {
  if (BlitType* mask = SharedBlitType(kBlitTypeTransparentMask)) mask->SetOpacity(opacity);
  if (BlitType* blackBias = SharedBlitType(kBlitTypeBlendBlackBias)) blackBias->SetOpacity(opacity);
}

// The index of the first "~" when it is past the first character, else -1.
int AlignIndex(const CString& text) {
  const int index = text.FindChar(kAlignMarker);
  return index >= 1 ? index : -1;
}

bool IsHeading(const CString& text) {
  const char16_t first = text.GetAt(0);
  return first == kRedHeading || first == kGreenHeading;
}

// 1 in the middle; the line fades in over the bottom eighth of the area and
// out over the top eighth.
float LineOpacity(int32_t y, int32_t bottom, int32_t areaHeight) {
  const float eighth = static_cast<float>(areaHeight) * 0.125f;
  float opacity = 1.0f;
  // With an area 400 high, an eighth is 50: y = 25 gives 25 / 50 = 0.5, and bottom = 375 gives 1 -
  // (375 - 350) / 50 = 0.5. A line tall enough to touch both bands takes the top fade. A negative
  // y gives a negative value, which the clamp turns into 0.
  if (y < areaHeight / 8) {
    opacity = static_cast<float>(y) / eighth;
  } else if (bottom > areaHeight * 7 / 8) {
    opacity = 1.0f - (static_cast<float>(bottom) - static_cast<float>(areaHeight) * 0.875f) / eighth;
  }
  return std::clamp(opacity, 0.0f, 1.0f);
}

}  // namespace

// ---- Construction ----

CCreditsText::CCreditsText(const char* fileName, CFont* font, CFrameCatalog* frames)
    : m_Font(font), m_Frames(frames != nullptr ? frames : &GetFrameList()) {
  CFile file;
  if (file.Open(fileName, FILE_READ)) {
    CString line;
    while (file.ReadLine(line)) {
      if (line.CompareNText(kCommentPrefix, 2) == 0) continue;
      AddLine(line);
    }
    file.Close();
  }
  // Comes after the loading because the start tick is worked out from the first line's height.
  Restart();
}

void CCreditsText::AddLine(const CString& line) {
  // The list grows by a fifth at a time, so a long file is not copied
  // line by line.
  if (m_Lines.size() == m_Lines.capacity()) {
    // From a capacity of 10 this gives 12. Below 5 the product truncates back to the old capacity
    // (4 gives 4.8, so 4), and the size + 1 below is what makes room.
    const size_t grown = static_cast<size_t>(static_cast<double>(m_Lines.capacity()) * 1.2);
    m_Lines.reserve(std::max(m_Lines.size() + 1, grown));
  }
  CCreditsLine built;
  built.text = line;
  if (line.CompareNText(kFramePrefix, kFramePrefixLength) == 0) {
    // The prefix is gone even when the lookup fails, so Draw then treats the bare name like any
    // other text, markers included.
    built.text = line.MidFrom(kFramePrefixLength);
    const int32_t index = m_Frames->VirtualArray_Find(built.text.GetText());
    if (index >= 0) built.frame = m_Frames->GetItem(index);
  }
  if (built.frame != nullptr) {
    built.height = built.frame->GetHeight();
  } else {
    built.height = m_Font != nullptr ? m_Font->GetPointSize() : 0;
  }
  m_Lines.push_back(built);
}

// ---- Scrolling ----

void CCreditsText::Restart() {
  const uint32_t now = platform::GetTickCount();
  const int32_t firstHeight = m_Lines.empty() ? 0 : m_Lines.front().height;
  // Started this far back, the first line's bottom sits on the bottom edge.
  m_StartTick = now - static_cast<uint32_t>(std::lround(static_cast<float>(firstHeight) / kSpeed));
}

// ---- Drawing ----

void CCreditsText::Draw(CFrameInterface& frame) {
  if (m_Lines.empty() || m_Font == nullptr) return;
  const int32_t areaHeight = frame.GetHeight();
  const int32_t cx = static_cast<int32_t>(static_cast<uint32_t>(frame.GetWidth()) / 2);
  const uint32_t elapsed = platform::GetTickCount() - m_StartTick;
  int32_t y = areaHeight - static_cast<int32_t>(std::lround(static_cast<float>(elapsed) * kSpeed));
  int32_t lastBottom = y;

  for (const CCreditsLine& line : m_Lines) {
    const int32_t bottom = y + line.height;
    lastBottom = bottom;
    // Lines outside the area are only skipped for drawing; y still moves past them, so the
    // positions below stay right.
    if (y <= areaHeight && bottom >= 0) {
      const float opacity = LineOpacity(y, bottom, areaHeight);
      // Set before anything of the line is drawn: the image blit and the underline's alpha both
      // take the fade from the shared mask.
      SetFadeOpacity(opacity);
      const int align = AlignIndex(line.text);
      if (align >= 0) {
        m_Font->DrawText(frame, cx, y, line.text.Left(align), kJustifyRight, 0);
        // The right half keeps the marker: "Art~Bob" splits at 3 into "Art" and "~Bob", which meet
        // at cx.
        m_Font->DrawText(frame, cx, y, line.text.MidFrom(align), kJustifyLeft, 0);
      } else if (IsHeading(line.text)) {
        DrawUnderline(frame, line, cx, y, opacity);
        m_Font->DrawText(frame, cx, y, line.text.MidFrom(1), kJustifyCenter, 0);
      } else if (line.frame != nullptr) {
        frame.BlitAt(*line.frame, cx - line.frame->GetWidth() / 2, y, SharedBlitType(kBlitTypeTransparentMask));
      } else {
        m_Font->DrawText(frame, cx, y, line.text, kJustifyCenter, 0);
      }
    }
    y += line.height + kLineGap;
  }
  SetFadeOpacity(1.0f);

  // Checked after the loop, when lastBottom is the final line's bottom without its gap. The new
  // start shows from the next call.
  if (lastBottom < 0) Restart();
}

void CCreditsText::DrawUnderline(CFrameInterface& frame, const CCreditsLine& line, int32_t cx, int32_t y,
                                 float opacity) {
  const int32_t width = m_Font->GetTextWidth(line.text.MidFrom(1));
  const int32_t advance = m_Font->GetLineAdvance();
  Rect underline{cx - width / 2, y + advance + 1, cx + width / 2 + 1, y + advance + 2};
  const bool red = line.text.GetAt(0) == kRedHeading;
  uint8_t channel = kHeadingChannel;
  uint8_t alpha = 255;
  if (frame.GetBitDepth() == 8) {
    // A palette target cannot blend: the colour itself is darkened instead.
    channel = static_cast<uint8_t>(std::lround(static_cast<float>(kHeadingChannel) * opacity));
  } else if (BlitType* mask = SharedBlitType(kBlitTypeTransparentMask)) {
    // This is the opacity Draw has just set on the mask; without that blit type the underline
    // stays opaque.
    alpha = static_cast<uint8_t>(mask->GetAlpha());
  }
  const Color colour(red ? channel : 0, red ? 0 : channel, 0, alpha);
  frame.FillRect(&underline, &colour);
}
