// ScaledBlitType: the unregistered blit type that resizes with the filtered
// resampler (frame_resampler.h); round thumbnails are made with it.
//
// Model
// - Entries: 8 -> 8, 16 -> 16, 24 -> 24 and 32 -> 24 (plain frames), one
//   routine for all: the source rectangle is drawn through "Normal" into a
//   zeroed 16-bit frame of its size, resampled into a 16-bit frame of the
//   target rectangle's size by the one program-wide resampler, converted
//   to 8 bits with dithering for an 8-bit target, and drawn through
//   "Normal" at the target rectangle's top-left corner.
// - The two rectangles keep their own sizes. The opacity is not applied; a
//   type whose opacity is not 1.0 still sets CurrentOpacityRow. An empty
//   target rectangle draws nothing.
// - GetScaledBlitType answers the current blit context's instance, built on
//   first use; GetFrameResampler the context's resampler, whose taps
//   persist between blits of the same sizes.
//
// Threads: main thread only.
#pragma once

#include "graphics/blit_types/blit_type.h"

class FrameResampler;

class ScaledBlitType : public BlitType {
 public:
  ScaledBlitType();
  ~ScaledBlitType() override;
  bool IsUnscaled() const override { return false; }
};

ScaledBlitType* GetScaledBlitType();
FrameResampler& GetFrameResampler();

void BlitScaledResampled(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType);
