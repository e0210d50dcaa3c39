// TileBlitType: repeats a whole source frame over the target rectangle with
// one ordinary "Normal" blit per tile (unregistered; callers name it).
//
// Model
// - Tiles are the source's full size W x H; the source rectangle's left
//   and top give the phase: tile columns start at x = -(left mod W) and
//   step by W, rows at y = -(top mod H) by H, relative to the target
//   rectangle, so the first tile may start above and left of it and the
//   whole rectangle is covered. Each tile is cut to the target rectangle
//   (its source rectangle moved with it) and drawn through "Normal" with
//   this type's opacity, rows from the top, left to right.
// - "Normal"'s opacity is set for the tiles and put back as it was.
// - Entries: plain 8 -> 8, 16 -> 16, 24 -> 24 and run-length (kind 4)
//   8, 16 and 24 onto plain targets of their depth; what a tile draws is
//   what "Normal" draws for the pair.
// - A source of no width or height draws nothing.
//
// Threads: main thread only; "Normal"'s opacity is changed during a blit.
#pragma once

#include "graphics/blit_types/blit_type.h"

class TileBlitType : public BlitType {
 public:
  TileBlitType();
  ~TileBlitType() override;

  static void Blit(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   BlitType* blitType);
};

TileBlitType* GetTileBlitType();
