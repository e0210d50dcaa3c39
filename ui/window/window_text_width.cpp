/*
 * Returns 0 early for null pointers, otherwise passes the font's own measurement back unchanged.
 */
#include "ui/window/window_text_width.h"

#include "graphics/fonts/font.h"

namespace windowtext {

int32_t TextWidth(CFont* font, const char* text) {
  if (font == nullptr || text == nullptr) return 0;
  return font->GetCStringWidth(text);
}

}  // namespace windowtext
