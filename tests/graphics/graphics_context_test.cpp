#include "graphics/graphics_context.h"

#include <gtest/gtest.h>

#include "foundation/foundation_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/standalone_frame.h"
#include "objects/classes/class_info.h"
#include "objects/objects_context.h"
#include "objects/properties/item_reference_property.h"
#include "platform/platform_context.h"
#include "tests/graphics/support/test_blit_types.h"
#include "tests/support/layer_world.h"

namespace {

bool NeverOpen() { return false; }

}  // namespace

// A context made over another starts as a fresh process would and gives the
// outer one back untouched when it is dropped.
TEST(GraphicsContext, StackedContextStartsFreshAndGivesTheOuterStateBack) {
  CopyBlitType outerNormal;
  GetBlitTypeList().Add("Normal", &outerNormal);
  SetScreenBitDepth(16);
  SetFrameCompression(false);
  SetLevelEditorOpenQuery(&NeverOpen);
  CGraphicsContext& outer = CGraphicsContext::Current();
  {
    CGraphicsContext inner;
    EXPECT_EQ(&CGraphicsContext::Current(), &inner);
    EXPECT_EQ(GetBlitTypeList().GetCount(), 0u);
    EXPECT_EQ(GetScreenBitDepth(), 8);
    EXPECT_TRUE(IsFrameCompressionOn());
    EXPECT_EQ(inner.m_Hooks.levelEditorOpen, nullptr);
    SetScreenBitDepth(24);
    CopyBlitType innerNormal;
    GetBlitTypeList().Add("Normal", &innerNormal);
    GetBlitTypeList().Add("Transparent Mask", &innerNormal);
  }
  EXPECT_EQ(&CGraphicsContext::Current(), &outer);
  EXPECT_EQ(GetBlitTypeList().GetCount(), 1u);
  EXPECT_EQ(GetBlitTypeList().GetValue(kBlitTypeNormal), &outerNormal);
  EXPECT_EQ(GetScreenBitDepth(), 16);
  EXPECT_FALSE(IsFrameCompressionOn());
  EXPECT_EQ(outer.m_Hooks.levelEditorOpen, &NeverOpen);
}

// Class records live as long as the process: a record's "Blit Type" reads
// the list of the context that is current when it is used, not the one of
// the context it was first declared under.
TEST(GraphicsContext, ClassRecordsReadTheCurrentContextsLists) {
  RegisterGraphicsClasses();
  auto* property =
      static_cast<CItemReferencePropertyBase*>(CStandAloneFrame::SGetClassInfo()->FindProperty("Blit Type"));
  ASSERT_NE(property, nullptr);
  CopyBlitType normal, mask;
  GetBlitTypeList().Add("Normal", &normal);
  EXPECT_EQ(&property->GetList(nullptr), &GetBlitTypeList());
  {
    CGraphicsContext inner;
    GetBlitTypeList().Add("Normal", &normal);
    GetBlitTypeList().Add("Transparent Mask", &mask);
    EXPECT_EQ(&property->GetList(nullptr), &GetBlitTypeList());
    EXPECT_EQ(property->GetList(nullptr).GetCount(), 2u);
  }
  EXPECT_EQ(property->GetList(nullptr).GetCount(), 1u);
}

// A program that makes the contexts below graphics but not the graphics one
// stops at its first use of the layer, naming it.
TEST(GraphicsContextDeathTest, AProgramThatSkipsTheGraphicsContextStopsAtOnce) {
  using Below = CContextStack<CPlatformContext, CFoundationContext, CObjectsContext>;
  EXPECT_DEATH(
      {
        testsupport::DropWorld();
        Below below;
        GetFrameList();
      },
      "no graphics context");
}
