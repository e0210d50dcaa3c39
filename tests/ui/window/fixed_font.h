// A font for layout tests: every drawn character is a blank glyph of one
// width, and the height is fixed, so text widths and the font unit
// (height / 5) are known without a font file.
#pragma once

#include <cstdint>
#include <memory>

class CFont;

namespace windowtest {

struct FontDeleter {
  void operator()(CFont* font) const;
};
using FontPtr = std::unique_ptr<CFont, FontDeleter>;

FontPtr MakeFixedFont(int32_t height, int32_t glyphWidth);

}  // namespace windowtest
