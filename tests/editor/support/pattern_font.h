// A font whose glyphs are made here, so pictures of windows never depend on
// a font file or the FreeType version: height 10; every character from '!'
// upwards is a 5 x 8 pattern of white pixels taken from the bits of its
// code, followed by a blank column; a blank is an empty cell 6 wide.
#pragma once

#include <memory>

class CFont;

namespace editortest {

struct PatternFontDeleter {
  void operator()(CFont* font) const;
};
using PatternFontPtr = std::unique_ptr<CFont, PatternFontDeleter>;

PatternFontPtr MakePatternFont();

}  // namespace editortest
