/*
 * Covers a target rectangle with copies of a whole source frame by running the "Normal" blit type
 * once per tile. Blit works out where the first, possibly cut, tile starts, lends its own opacity
 * to "Normal" and clips the tiles one by one.
 */
#include "blit/wrap/tile_blit_type.h"

#include "blit/blit_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"

namespace {

// The first tile's position relative to the rectangle: -(phase mod size),
// in -size + 1 .. 0.
int32_t FirstTile(int32_t phase, int32_t size) {
  // The remainder takes the sign of the phase, so a negative one is lifted by one size. With size
  // 8, phase 10 gives -2, and phase -3 gives rest 5 and so -5.
  const int32_t rest = phase % size;
  return -(rest < 0 ? rest + size : rest);
}

}  // namespace

void TileBlitType::Blit(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType) {
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  const int32_t width = source.GetWidth(), height = source.GetHeight();
  if (!normal || width <= 0 || height <= 0) return;
  CFrame* frame = target.IsKindOf(CFrame::SGetClassInfo()) ? static_cast<CFrame*>(&target) : nullptr;
  // "Normal" is a shared object, so its opacity must be restored at the end; an early return added
  // between here and there would leave it changed for other users.
  const float saved = normal->GetOpacity();
  normal->SetOpacity(blitType->GetOpacity());
  for (int32_t y = FirstTile(sourceRect->top, height); y < targetRect->Height(); y += height) {
    for (int32_t x = FirstTile(sourceRect->left, width); x < targetRect->Width(); x += width) {
      Rect tileSource{0, 0, width, height};
      Rect tile{targetRect->left + x, targetRect->top + y, targetRect->left + x + width, targetRect->top + y + height};
      // Cuts the tile to the target rectangle and moves tileSource with it; a tile with nothing
      // left is skipped.
      if (!ClipRectPair(targetRect, &tileSource, &tile)) continue;
      if (frame) {
        frame->BlitUnclipped(source, &tileSource, &tile, normal);
      } else if (BlitRoutine routine = normal->FindRoutine(source, target)) {
        routine(source, &tileSource, target, &tile, normal);
      }
    }
  }
  normal->SetOpacity(saved);
}

TileBlitType::TileBlitType() {
  SetTraits(kBlitSourceUnbounded);
  AddRoutine(8, 0, 8, 0, Blit);
  AddRoutine(16, 0, 16, 0, Blit);
  AddRoutine(24, 0, 24, 0, Blit);
  AddRoutine(8, kFrameKindRle16, 8, 0, Blit);
  AddRoutine(16, kFrameKindRle16, 16, 0, Blit);
  AddRoutine(24, kFrameKindRle16, 24, 0, Blit);
}

TileBlitType::~TileBlitType() = default;

TileBlitType* GetTileBlitType() {
  return &CBlitContext::Current().Type<TileBlitType>(BlitTypeSlot::kTile, [] { return new TileBlitType; });
}
