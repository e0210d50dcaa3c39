// The first placements of the editor's windows: where the palette, the
// property window, the brick-name picker, the browsers and the colour
// picker open on a fresh installation, before the designer has moved any.
//
// Model
// - The placement file (".\Caskwel Editor.ini") is the designer's: once it
//   exists, nothing here touches it. When it is absent, the editor writes
//   one section per window with "Position X", "Position Y", "Show Window"
//   and "Transparent Window", laid out for the 800 x 600 screen so that
//   every window stands clear of the middle of the playfield (11, 10) -
//   (626, 600), above which the round's bricks stand: the property window
//   and the browsers at the bottom left, the colour picker at the bottom
//   right, the brick-name picker between them. The palette keeps its own
//   first place, the top right corner over the scoreboard.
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
