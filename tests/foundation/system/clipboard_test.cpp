/*
 * Checks text and private formats on the clipboard against the null desktop backend, whose
 * clipboard text is a UTF-8 string the tests can set and read. Text goes in through SetText,
 * ClipboardPut or the backend and comes out through GetText as 8-bit or 16-bit, while ClipboardGet
 * and GetData expose the stored bytes. The desktop string outlives a single test, so the fixture
 * empties it before and after each one.
 */
#include "foundation/system/clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/desktop/clipboard.h"
#include "platform/null/null_backend.h"

namespace {

class ClipboardText : public testing::Test {
 protected:
  void SetUp() override { platform::SetNullDesktopClipboardText(""); }
  void TearDown() override { platform::SetNullDesktopClipboardText(""); }
};

TEST_F(ClipboardText, EmptyClipboardHasNoTextAndLeavesTheOutputAlone) {
  // Text is set first so that the empty result comes from clearing the clipboard and not from one
  // that was never filled.
  platform::SetNullDesktopClipboardText("x");
  platform::SetNullDesktopClipboardText("");
  CString text("kept");
  EXPECT_FALSE(GetClipboard().GetText(text));
  EXPECT_STREQ(text.GetText(), "kept");
}

TEST_F(ClipboardText, EightBitTextRoundTripsAsEightBit) {
  CString in("Caf\xE9 \"name\"\r\nline 2");
  GetClipboard().SetText(in);
  // The single byte E9 becomes the two UTF-8 bytes C3 A9 on the desktop, and GetText must turn
  // them back into one.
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
  // The 16-bit copy comes first so that a leftover of it would show: once the desktop text
  // differs, GetText must return the newer text.
  GetClipboard().SetText(CString(u"\u4E2D"));
  platform::SetNullDesktopClipboardText("from elsewhere \xC3\xA9");
  CString out;
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_FALSE(out.IsWide());
  EXPECT_STREQ(out.GetText(), "from elsewhere \xE9");
}

}  // namespace

namespace {

TEST_F(ClipboardText, EmptyEightBitTextIsOneZeroByte) {
  GetClipboard().SetText(CString(""));
  uint32_t size = 99;
  std::unique_ptr<char[]> bytes = ClipboardGet("Text", &size);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(bytes[0], '\0');
  CString out("kept");
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(out.IsWide());
}

TEST_F(ClipboardText, SixteenBitTextNarrowsUnlessACharacterExceedsTwoFiftyFive) {
  struct Row {
    const char16_t* text;
    bool staysWide;
  };
  // E9 (233) and FF (255) fit in 8 bits, but one character of 0100 (256) keeps the whole string
  // wide, including its plain letters.
  for (const Row& r : {Row{u"caf\u00E9", false}, Row{u"\u0100 above", true}, Row{u"\u00FF\u00FF", false}}) {
    CString in(r.text);
    GetClipboard().SetText(in);
    uint32_t size = 0;
    ASSERT_TRUE(ClipboardGet("UnicodeText", &size));
    // Two bytes per character plus a two-byte terminator: 4 characters give 10.
    EXPECT_EQ(size, static_cast<uint32_t>(in.GetLength() * 2 + 2));
    CString out;
    ASSERT_TRUE(GetClipboard().GetText(out));
    EXPECT_EQ(out.IsWide(), r.staysWide);
    ASSERT_EQ(out.GetLength(), in.GetLength());
    for (int i = 0; i < in.GetLength(); ++i) EXPECT_EQ(out.GetAt(i), in.GetAt(i));
  }
}

TEST_F(ClipboardText, PrivateFormatsTravelAsBytesAndAreNotText) {
  const char object[] = "CBrick\r\n{\r\n\tName=\"Blue\"\r\n}\r\n";
  // The size leaves out the literal's own terminator, so the zero checked at data[size] has to
  // come from the fetch.
  GetClipboard().SetData("CObject", object, sizeof object - 1);
  uint32_t size = 0;
  const char* data = GetClipboard().GetData("CObject", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, size), object);
  EXPECT_EQ(data[size], '\0');  // the copy is terminated beyond its size
  CString text("kept");
  EXPECT_FALSE(GetClipboard().GetText(text));
  EXPECT_STREQ(text.GetText(), "kept");

  // Another format replaces the object; the fetch buffer follows the fetch.
  const unsigned char raw[] = {0, 1, 2, 250};
  GetClipboard().SetData("Tessaline Raw", raw, sizeof raw);
  EXPECT_EQ(GetClipboard().GetData("CObject", nullptr), nullptr);
  // Format names match without regard to case, and the size is needed here because the block
  // itself starts with a zero byte.
  data = GetClipboard().GetData("tessaline raw", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, size), std::string(reinterpret_cast<const char*>(raw), sizeof raw));
}

TEST_F(ClipboardText, TextWithoutTerminatorEndsWithItsBlock) {
  // 8-bit text whose block holds no zero.
  ClipboardPut("Text", "abc", 3);
  uint32_t size = 0;
  std::unique_ptr<char[]> bytes = ClipboardGet("Text", &size);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(bytes[3], '\0');
  // Two zero bytes follow the block, enough to end 16-bit text as well as 8-bit text.
  EXPECT_EQ(bytes[4], '\0');
  CString out;
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_STREQ(out.GetText(), "abc");

  // 16-bit text cut after an odd byte, with no zero unit.
  ClipboardPut("UnicodeText", "a\0b\0c", 5);
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_FALSE(out.IsWide());
  EXPECT_STREQ(out.GetText(), "ab");

  // Text with a zero inside its block stops there.
  ClipboardPut("Text", "left\0right", 10);
  ASSERT_TRUE(GetClipboard().GetText(out));
  EXPECT_STREQ(out.GetText(), "left");
}

}  // namespace
