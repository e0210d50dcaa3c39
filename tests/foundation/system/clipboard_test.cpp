#include "foundation/system/clipboard.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"

namespace {

class ClipboardText : public testing::Test {
 protected:
  void SetUp() override { platform::SetNullDesktopClipboardText(""); }
  void TearDown() override { platform::SetNullDesktopClipboardText(""); }
};

TEST_F(ClipboardText, EmptyClipboardHasNoTextAndLeavesTheOutputAlone) {
  platform::SetNullDesktopClipboardText("x");
  platform::SetNullDesktopClipboardText("");
  CString text("kept");
  EXPECT_FALSE(GetClipboard().GetText(text));
  EXPECT_STREQ(text.GetText(), "kept");
}

TEST_F(ClipboardText, EightBitTextRoundTripsAsEightBit) {
  CString in("Caf\xE9 \"name\"\r\nline 2");
  GetClipboard().SetText(in);
  EXPECT_EQ(platform::NullDesktopClipboardText(), "Caf\xC3\xA9 \"name\"\r\nline 2");
  CString out;
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_FALSE(out.IsWide());
  EXPECT_EQ(out.Compare(in), 0);
}

TEST_F(ClipboardText, SixteenBitTextRoundTripsAsSixteenBit) {
  CString in(u"\u4E2D\u6587 and \u00E9");
  ASSERT_TRUE(in.IsWide());
  GetClipboard().SetText(in);
  EXPECT_EQ(platform::NullDesktopClipboardText(), "\xE4\xB8\xAD\xE6\x96\x87 and \xC3\xA9");
  CString out;
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_TRUE(out.IsWide());
  EXPECT_EQ(out.Compare(in), 0);

  // A later 8-bit copy replaces the 16-bit text entirely.
  GetClipboard().SetText(CString("plain"));
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_FALSE(out.IsWide());
  EXPECT_STREQ(out.GetText(), "plain");
}

TEST_F(ClipboardText, AnotherProgramsCopyReadsAsEightBitText) {
  GetClipboard().SetText(CString(u"\u4E2D"));
  platform::SetNullDesktopClipboardText("from elsewhere \xC3\xA9");
  CString out;
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_FALSE(out.IsWide());
  EXPECT_STREQ(out.GetText(), "from elsewhere \xE9");
}

}  // namespace
