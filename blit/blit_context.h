// CBlitContext: the state of the blit layer.
//
// Model
// - One context holds every blit type object of the layer (the seven
//   registered types SetUpBlitTypes enters into the blit type list, the
//   brightness types of the screen, the dissolve work types, the scaled,
//   tile and wrap types), the filtered resampler with its taps, the run
//   plans' on/off switch, and the brightness offsets of the run-length blit
//   now drawing. The span, blending and channel tables are constant data
//   and live outside it.
// - A blit type is built by its accessor on first use and lives as long as
//   its context, so a type reads the processor's abilities (the "MMX" path)
//   as the context first meets them.
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h).
// - A context whose registered types are in the blit type list takes them
//   out again when it is destroyed (the list then sets up afresh), so the
//   list never names a type that no longer exists.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "blit/brightness/brightness_blit_types.h"
#include "platform/layer_context.h"

class BlitType;
class FrameResampler;

// The blit type objects a context owns, one slot each.
enum class BlitTypeSlot : int32_t {
  kNormal,
  kTransparentMask,
  kBlackBias,
  kTestLight,
  kShadow,
  kNormalScale,
  kAmplifyLight,
  kBrighten,
  kDarken,
  kConvert555,
  kBrighten555,
  kDarken555,
  kDissolveWorkCopy,
  kDissolveWorkMinimum,
  kDissolveWorkBlend,
  kScaled,
  kTile,
  kWrap,
  kWrapX,
  kWrapY,
  kCount
};

class CBlitContext : public CLayerContext<CBlitContext> {
 public:
  static constexpr char kLayerName[] = "blit";
  CBlitContext();
  ~CBlitContext();

  // ---- Blit types ----
  // The type in `slot`, built by `make` (answering a new T) on first use.
  template <typename T, typename Make>
  T& Type(BlitTypeSlot slot, Make&& make) {
    std::unique_ptr<BlitType>& held = m_Types[static_cast<int32_t>(slot)];
    if (!held) held.reset(make());
    return static_cast<T&>(*held);
  }

  // ---- The filtered resampler (its taps persist between blits) ----
  FrameResampler& Resampler();

  // ---- Run plans on (the default) or off ----
  bool m_RlePlansEnabled = true;

  // ---- The brightness offsets the run-length spans of a brightness type
  // read; set by its blit before any run is handed out ----
  BrightnessOffsets m_SpanOffsets;

 private:
  std::unique_ptr<BlitType> m_Types[static_cast<int32_t>(BlitTypeSlot::kCount)];
  std::unique_ptr<FrameResampler> m_Resampler;
};
