// The process-wide palettes (GamePalette, the 5-5-5 and 5-6-5 lookups, the
// two blend tables) emptied, as a program starts, for a test that fills
// them or counts on their being empty; their tables, kinds and links come
// back when this dies.
#pragma once

#include <array>

#include "graphics/colour/palette.h"

class ScopedEmptyPalettes {
 public:
  ScopedEmptyPalettes() {
    for (size_t i = 0; i < m_Palettes.size(); ++i) {
      m_Saved[i].CopyFrom(*m_Palettes[i]);
      m_Links[i] = m_Palettes[i]->GetLink();
      m_Palettes[i]->Free();
      m_Palettes[i]->SetLink(nullptr);
    }
  }
  ~ScopedEmptyPalettes() {
    for (size_t i = 0; i < m_Palettes.size(); ++i) {
      m_Palettes[i]->Free();
      m_Palettes[i]->CopyFrom(m_Saved[i]);
      m_Palettes[i]->SetLink(m_Links[i]);
    }
  }
  ScopedEmptyPalettes(const ScopedEmptyPalettes&) = delete;
  ScopedEmptyPalettes& operator=(const ScopedEmptyPalettes&) = delete;

 private:
  std::array<Palette*, 5> m_Palettes{&GamePalette, &PaletteLookup555, &PaletteLookup565, &BlendTableA,
                                     &BlendTableB};
  std::array<Palette, 5> m_Saved;
  std::array<Palette*, 5> m_Links{};
};
