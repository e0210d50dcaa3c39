/*
 * Resizes with filtering by way of two temporary 16-bit frames, because the resampler accepts no
 * other depth. The "Normal" blit type converts on the way in and on the way out, so one routine
 * serves every registered depth pair, and 24-bit results carry only 16-bit colour precision.
 */
#include "blit/scale/scaled_blit_type.h"

#include "blit/blit_context.h"
#include "blit/scale/frame_resampler.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/frame/frame.h"

void BlitScaledResampled(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType) {
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  if (!normal) return;
  CFrame before;
  before.Create(sourceRect->Width(), sourceRect->Height(), 16);
  // Frame blits take frame coordinates: the rectangles given here are in
  // pixel coordinates, so each frame's offset goes back on.
  Rect from = *sourceRect;
  from.Offset(source.GetXOffset(), source.GetYOffset());
  Rect to{0, 0, sourceRect->Width(), sourceRect->Height()};
  before.Blit(source, &from, &to, normal);

  CFrame after;
  after.Create(targetRect->Width(), targetRect->Height(), 16);
  // Set before the empty-target return, so an empty target still updates the row.
  if (!blitType->IsOpaque()) CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
  if (targetRect->IsEmpty()) return;
  // For 40 x 30 onto 20 x 15, the resampler's own frame becomes 20 x 30 between the two passes.
  GetFrameResampler().Resample(after, before);
  if (target.GetBitDepth() == 8) {
    BitDepthFrameFilter dither(8, true);
    dither.Apply(after, Rect{});
  }
  target.BlitAt(after, targetRect->left + target.GetXOffset(), targetRect->top + target.GetYOffset(), normal);
}

ScaledBlitType::ScaledBlitType() {
  AddRoutine(8, 0, 8, 0, BlitScaledResampled);
  AddRoutine(16, 0, 16, 0, BlitScaledResampled);
  AddRoutine(24, 0, 24, 0, BlitScaledResampled);
  AddRoutine(32, 0, 24, 0, BlitScaledResampled);
}

ScaledBlitType::~ScaledBlitType() = default;

ScaledBlitType* GetScaledBlitType() {
  return &CBlitContext::Current().Type<ScaledBlitType>(BlitTypeSlot::kScaled, [] { return new ScaledBlitType; });
}

// Shared state: each Resample call overwrites the resampler's own frame and work buffers, so only
// the tap lists carry over.
FrameResampler& GetFrameResampler() { return CBlitContext::Current().Resampler(); }
