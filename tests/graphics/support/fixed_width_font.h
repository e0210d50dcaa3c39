// CFixedWidthFont: a font whose glyphs are made instead of rendered, so
// layout results are exact numbers: every code gives a one-row 32-bit
// white glyph `charWidth` wide (or its entry in `widths`), and the line advance
// is `lineHeight`. Counts its glyph requests. Class record
// "CFixedWidthFont" (RegisterFixedWidthFont), so font catalogs can load it
// from "CFixedWidthFont { }" files.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "graphics/fonts/font.h"
#include "graphics/frame/rect.h"
#include "tests/graphics/support/call_log_frame.h"

class CFixedWidthFont : public CFont {
  DECLARE_CLASS_INFO(CFixedWidthFont)
 public:
  CFrame* GetGlyph(uint32_t code) override;
  void Unload() override {}

  int32_t charWidth = 10;
  int32_t lineHeight = 20;
  std::map<uint32_t, int32_t> widths;
  uint32_t glyphRequests = 0;
};

void RegisterFixedWidthFont();

// Logs the target rectangle of every blit, with the blit type's opacity.
class GlyphLogFrame : public CCallLogFrame {
 public:
  std::vector<Rect> targets;
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override {
    targets.push_back(*targetRect);
    return CCallLogFrame::Blit(source, sourceRect, targetRect, blitType);
  }
};
