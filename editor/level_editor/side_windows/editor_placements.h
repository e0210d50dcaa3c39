// The first placements of the editor's windows that have no first place of
// their own: where they open on a fresh installation, before the designer
// has moved any.
//
// Model
// - The placement file (".\Caskwel Editor.ini") is the designer's: once it
//   exists, nothing here touches it. When it is absent, the editor writes
//   one section per window with "Position X", "Position Y", "Show Window"
//   and "Transparent Window", laid out for the 800 x 600 screen: each
//   window lies wholly on it. Only the property window is placed so: at
//   the bottom left, clear of the middle of the playfield (11, 10) -
//   (626, 600), above which the round's bricks stand.
// - Windows that place themselves are left out, so they open where they
//   put themselves: the palette at the top right corner, the brick-name
//   picker at (50, 50), the colour picker centred by the colour row that
//   opens it, the image browser at (20, 20), 600 x 400, and the list and
//   asset dependency browsers at (20, 20) too, both wholly on the screen.
// - Each window still pulls a saved position back onto the screen when it
//   restores it, so a smaller screen shows them too.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

// One window's first place: its placement section and its top-left corner.
struct EditorPlacement {
  const char* section;
  int32_t x;
  int32_t y;
};

// The sections written, in file order.
const EditorPlacement* GetDefaultEditorPlacements(uint32_t* count);

// Writes the sections into the toolkit's placement file when that file does
// not exist; answers whether it wrote them (false: no placement file name,
// the file exists, or a write failed).
bool WriteDefaultEditorPlacements();
