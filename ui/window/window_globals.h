// The window toolkit's global state, kept by the file that uses it; each
// file forgets its own part when the toolkit's globals are reset.
//
// Threads: main thread only.
#pragma once

namespace windowglobals {
// Keyboard navigation flag (input).
void ResetInput();
// Window textures, bevel shading and the cursor table (drawing).
void ResetDrawing();
// The placement file name (placement).
void ResetPlacement();
}  // namespace windowglobals
