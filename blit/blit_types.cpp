/*
 * Fills the blit type list from a table of makers, one for each registered index. A maker asks the
 * current blit context for the object in its slot, so the list holds plain pointers while the
 * context keeps ownership.
 */
#include "blit/blit_types.h"

#include "blit/blends/amplify_light_blit_type.h"
#include "blit/blends/black_bias_blit_type.h"
#include "blit/blends/shadow_blit_type.h"
#include "blit/blit_context.h"
#include "blit/normal_blit_type.h"
#include "blit/scale/normal_scale_blit_type.h"
#include "blit/transparent_mask_blit_type.h"
#include "foundation/lists/rows_by_id.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"

namespace {

template <typename T>
BlitType* Make(BlitTypeSlot slot) {
  // Asking again for a filled slot answers the same object; the lambda runs only when the slot is
  // empty.
  return &CBlitContext::Current().Type<T>(slot, [] { return new T; });
}

BlitType* MakeNormal() { return Make<NormalBlitType>(BlitTypeSlot::kNormal); }
BlitType* MakeNormalScale() { return Make<NormalScaleBlitType>(BlitTypeSlot::kNormalScale); }
BlitType* MakeTransparentMask() { return Make<TransparentMaskBlitType>(BlitTypeSlot::kTransparentMask); }
BlitType* MakeBlackBias() { return Make<BlackBiasBlitType>(BlitTypeSlot::kBlackBias); }
// Test light shares its class with black bias but has its own slot, so the two indexes name
// separate objects.
BlitType* MakeTestLight() { return Make<BlackBiasBlitType>(BlitTypeSlot::kTestLight); }
BlitType* MakeShadow() { return Make<ShadowBlitType>(BlitTypeSlot::kShadow); }
BlitType* MakeAmplifyLight() { return Make<AmplifyLightBlitType>(BlitTypeSlot::kAmplifyLight); }

// The maker of each registered type, in the order of their indexes
// (checked below).
struct MakerRow {
  RegisteredBlitType id;
  BlitType* (*make)();
};
constexpr MakerRow kMakers[] = {
    {kBlitTypeNormal, MakeNormal},
    {kBlitTypeTransparentMask, MakeTransparentMask},
    {kBlitTypeBlendBlackBias, MakeBlackBias},
    {kBlitTypeBlendTestLight, MakeTestLight},
    {kBlitTypeBlitAsShadow, MakeShadow},
    {kBlitTypeNormalScale, MakeNormalScale},
    {kBlitTypeBlendAmplifyLight, MakeAmplifyLight},
};
// SetUpBlitTypes pairs names and makers by index alone, so a swapped row would enter a type under
// another's name.
static_assert(FirstRowOutOfPlace(kMakers) == kRegisteredBlitTypeCount,
              "each row of kMakers names its RegisteredBlitType, in their order");

}  // namespace

void SetUpBlitTypes() {
  BlitTypeList& list = GetBlitTypeList();
  // Any entry at all counts as a finished set-up.
  if (list.GetCount() != 0) return;
  for (int32_t index = 0; index < kRegisteredBlitTypeCount; ++index)
    list.Add(kRegisteredBlitTypeNames[index], kMakers[index].make());
}
