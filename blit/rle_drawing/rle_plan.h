// Drawing plans: the layers of a 16-bit run-length frame (kind 4) worked
// out once into strips, for its blits onto 16 bits at opacity 1.0.
//
// Model
// - A strip is one run of a layer (its x in the frame, its length of 1 to
//   63 pixels, copy or fill) found on consecutive rows at the same x and of
//   the same length. Per row a strip holds where the run's pixels lie in
//   the stream (a repeat run's one pixel) and, in the translucent layer,
//   where its alpha bytes lie in the plane. Skips leave nothing. A brick's
//   rows make one strip per column of runs, so its blit walks a few strips
//   of many rows instead of every code of every row.
// - A plan is made from a frame on its first such blit, kept in the frame's
//   plan slot (frame_interface.h), and checked before every use against
//   what it was made from: the format flags, the size, and the addresses
//   and length words of the three streams and their row tables. One that no
//   longer fits is made anew.
// - A plan holds where runs and their pixels are, never the pixels: a blit
//   into a run-length frame (the wrap types) paints the payload in place,
//   keeping the runs, and the next draw shows the new pixels.
// - Plans are made from sound streams only: every row's codes cover exactly
//   the frame's width, no code covers no pixel, and every payload pixel and
//   alpha byte lies inside its buffer. For any other frame, and for one
//   whose plan would take more than twice the bytes of its streams and row
//   tables, the frame keeps a plan that says so, and the row decoders draw
//   it (rle_rows16.h). So do frames without a plan slot.
// - A plan draws exactly the pixels of the row decoders: the same runs, cut
//   at the window's edges the same way, through the same copy, fill and
//   blend code. The strips of one layer cover pixels no other strip of it
//   covers, so the order they are drawn in changes nothing; the opaque
//   layer is drawn before the translucent one, as there.
//
// Threads: main thread only (plans live in frames).
#pragma once

#include <cstdint>

#include "graphics/frame/rect.h"

class CFrameInterface;

// Draws both layers of a 16-bit layer frame onto a 16-bit target at
// opacity 1.0 from the frame's plan (made first when needed), the
// translucent layer by the grouped rule when `grouped`; the rectangles are
// those of the blit routine. False, with nothing drawn, when the frame has
// or can have no plan.
bool DrawRlePlan16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   bool grouped);

// Makes the plan of a 16-bit layer frame now, when the frame keeps plans
// and has none that fits, as its first blit would; other frames are left
// alone. The round start prepares the large frames it is about to show, so
// that no plan of them is made in the middle of play.
void PrepareRlePlan16(CFrameInterface& frame);

// ---- For tests ----
// Whether the frame now holds a usable plan (made by an earlier draw).
bool HasUsableRlePlan16(CFrameInterface& frame);
// Plans on (the default) or off: off, DrawRlePlan16 answers false and the
// row decoders draw every frame.
void SetRlePlansEnabled(bool enabled);
