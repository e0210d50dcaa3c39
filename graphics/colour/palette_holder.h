// CPaletteHolder: a palette as an object, so that a frame can carry one in
// its dynamic-property table (the frame's "Palette" value).
//
// The holder saves no palette bytes: an object file that holds a frame's
// palette records the holder's class and nothing more. The palette is empty
// when the holder is made and freed with it.
#pragma once

#include "graphics/colour/palette.h"
#include "objects/classes/object.h"

class CPaletteHolder : public CObject {
  DECLARE_CLASS_INFO(CPaletteHolder)
 public:
  Palette& GetPalette() { return m_Palette; }

 private:
  Palette m_Palette;
};
