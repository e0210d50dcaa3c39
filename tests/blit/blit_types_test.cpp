/*
 * Sets up the shared list of blit types twice and checks that it still holds seven entries, in a
 * fixed order and findable by name.
 */
#include <gtest/gtest.h>

#include "blit/blit_types.h"
#include "graphics/blit_types/blit_type_list.h"

TEST(BlitTypes, SetUpEntersTheRegisteredNamesInOrder) {
  SetUpBlitTypes();
  SetUpBlitTypes();  // once only
  BlitTypeList& list = GetBlitTypeList();
  const char* names[] = {"Normal",         "Transparent Mask", "Blend Black Bias",   "Blend Test Light",
                         "Blit As Shadow", "Normal Scale",     "Blend Amplify Light"};
  ASSERT_EQ(list.GetCount(), 7u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_STREQ(list.GetItemName(i), names[i]) << i;
  EXPECT_EQ(list.FindIndex(CString("Transparent Mask")), kBlitTypeTransparentMask);
  // Indexes count from 0, so the sixth name is at 5.
  EXPECT_EQ(list.FindIndex(CString("Normal Scale")), 5);
}
