// The width of a text in a font, for window code that lays windows out by
// their texts.
//
// Model
// - A separate door to CFont::GetCStringWidth: the window base's header and
//   the font's header both name the justification constants, so a file that
//   includes the window base measures text through here.
// - A missing font or text measures 0.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CFont;

namespace windowtext {
// The width in pixels of the 8-bit text in the font; 0 without either.
int32_t TextWidth(CFont* font, const char* text);
}  // namespace windowtext
