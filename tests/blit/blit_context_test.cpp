#include "blit/blit_context.h"

#include <gtest/gtest.h>

#include "blit/blit_types.h"
#include "blit/brightness/brightness_blit_types.h"
#include "blit/rle_drawing/rle_plan.h"
#include "blit/scale/scaled_blit_type.h"
#include "blit/wrap/wrap_blit_types.h"
#include "graphics/blit_types/blit_type_list.h"

// A context made over another owns its own types and switch, and leaves
// the outer context's exactly as they were when it is dropped.
TEST(BlitContext, StackedContextOwnsItsTypesAndGivesTheOuterOnesBack) {
  CBlitContext outer;
  SetUpBlitTypes();
  BlitType* outerNormal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  WrapBlitType* outerWrap = GetWrapBlitType();
  BrightenBlitType* outerBrighten = &GetBrightenBlitType();
  FrameResampler* outerResampler = &GetFrameResampler();
  ASSERT_NE(outerNormal, nullptr);
  {
    CBlitContext inner;
    EXPECT_EQ(&CBlitContext::Current(), &inner);
    EXPECT_NE(GetWrapBlitType(), outerWrap);
    EXPECT_NE(&GetBrightenBlitType(), outerBrighten);
    EXPECT_NE(&GetFrameResampler(), outerResampler);
    EXPECT_EQ(GetWrapBlitType(), GetWrapBlitType());  // one per context
    SetRlePlansEnabled(false);
    EXPECT_FALSE(inner.m_RlePlansEnabled);
    EXPECT_TRUE(outer.m_RlePlansEnabled);
    // The list already holds the outer types: set-up leaves it alone.
    SetUpBlitTypes();
    EXPECT_EQ(GetBlitTypeList().GetValue(kBlitTypeNormal), outerNormal);
  }
  EXPECT_EQ(&CBlitContext::Current(), &outer);
  EXPECT_EQ(GetWrapBlitType(), outerWrap);
  EXPECT_EQ(&GetBrightenBlitType(), outerBrighten);
  EXPECT_EQ(GetBlitTypeList().GetValue(kBlitTypeNormal), outerNormal);
}

// The list never names a type that no longer exists: dropping the context
// whose types are registered empties it, and the next set-up enters the
// types of the context that is current then.
TEST(BlitContext, DroppingTheRegisteringContextEmptiesTheList) {
  CBlitContext outer;
  GetBlitTypeList().Clear();
  BlitType* innerNormal = nullptr;
  {
    CBlitContext inner;
    SetUpBlitTypes();
    innerNormal = GetBlitTypeList().GetValue(kBlitTypeNormal);
    ASSERT_NE(innerNormal, nullptr);
    EXPECT_EQ(GetBlitTypeList().GetCount(), static_cast<uint32_t>(kRegisteredBlitTypeCount));
  }
  EXPECT_EQ(GetBlitTypeList().GetCount(), 0u);
  SetUpBlitTypes();
  EXPECT_EQ(GetBlitTypeList().GetCount(), static_cast<uint32_t>(kRegisteredBlitTypeCount));
  EXPECT_NE(GetBlitTypeList().GetValue(kBlitTypeNormal), nullptr);
  // `outer` registered its own types; dropping it below empties the list
  // again for whoever sets up next.
}
