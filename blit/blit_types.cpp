#include "blit/blit_types.h"

#include "blit/blends/amplify_light_blit_type.h"
#include "blit/blends/black_bias_blit_type.h"
#include "blit/blends/shadow_blit_type.h"
#include "blit/normal_blit_type.h"
#include "blit/scale/normal_scale_blit_type.h"
#include "blit/transparent_mask_blit_type.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"

namespace {

BlitType* MakeNormal() {
  static NormalBlitType type;
  return &type;
}

BlitType* MakeNormalScale() {
  static NormalScaleBlitType type;
  return &type;
}

BlitType* MakeTransparentMask() {
  static TransparentMaskBlitType type;
  return &type;
}

BlitType* MakeBlackBias() {
  static BlackBiasBlitType type;
  return &type;
}

BlitType* MakeTestLight() {
  static BlackBiasBlitType type;
  return &type;
}

BlitType* MakeShadow() {
  static ShadowBlitType type;
  return &type;
}

BlitType* MakeAmplifyLight() {
  static AmplifyLightBlitType type;
  return &type;
}

// The registered types in their fixed order.
using BlitTypeMaker = BlitType* (*)();
constexpr BlitTypeMaker kMakers[kRegisteredBlitTypeCount] = {
    MakeNormal,  // "Normal"
    MakeTransparentMask,  // "Transparent Mask"
    MakeBlackBias,  // "Blend Black Bias"
    MakeTestLight,  // "Blend Test Light"
    MakeShadow,  // "Blit As Shadow"
    MakeNormalScale,  // "Normal Scale"
    MakeAmplifyLight,  // "Blend Amplify Light"
};

}  // namespace

void SetUpBlitTypes() {
  BlitTypeList& list = GetBlitTypeList();
  if (list.GetCount() != 0) return;
  for (int32_t index = 0; index < kRegisteredBlitTypeCount; ++index)
    list.Add(kRegisteredBlitTypeNames[index], kMakers[index]());
}
