#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/desktop/clipboard.h"
#include "platform/null/null_backend.h"

namespace {

using namespace std::string_literals;

// Every test starts with another program having copied nothing: the store is
// dropped and the desktop clipboard is empty.
class PlatformClipboard : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetNullDesktopClipboardText("\x01 another program");
    platform::ClipboardGet("Text");
    platform::SetNullDesktopClipboardText("");
  }
};

TEST_F(PlatformClipboard, EmptyClipboardHasNoFormats) {
  EXPECT_FALSE(platform::ClipboardGet("Text"));
  EXPECT_FALSE(platform::ClipboardGet("UnicodeText"));
  EXPECT_FALSE(platform::ClipboardGet("CObject"));
  EXPECT_FALSE(platform::ClipboardGetText());
  EXPECT_FALSE(platform::ClipboardGetUnicodeText());
}

TEST_F(PlatformClipboard, EightBitTextIsStoredAndPublished) {
  platform::ClipboardPutText("caf\xE9 \x80");
  EXPECT_EQ(platform::NullDesktopClipboardText(), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(platform::ClipboardGet("Text"), "caf\xE9 \x80\0"s);
  EXPECT_EQ(platform::ClipboardGet("TEXT"), "caf\xE9 \x80\0"s);  // names ignore letter case
  EXPECT_EQ(platform::ClipboardGetText(), "caf\xE9 \x80");
  EXPECT_FALSE(platform::ClipboardGet("UnicodeText"));

  // An empty text is one zero byte, and it is text.
  platform::ClipboardPutText("");
  EXPECT_EQ(platform::ClipboardGet("Text"), "\0"s);
  EXPECT_EQ(platform::ClipboardGetText(), "");
}

TEST_F(PlatformClipboard, WideTextIsReadableOnlyHereAndOnlyWhileOurs) {
  const std::u16string wide = u"\u4E2D\u00E9x";
  platform::ClipboardPutUnicodeText(wide);
  EXPECT_EQ(platform::NullDesktopClipboardText(), "\xE4\xB8\xAD\xC3\xA9x");
  EXPECT_EQ(platform::ClipboardGet("UnicodeText"), "\x2D\x4E\xE9\x00x\x00\x00\x00"s);
  EXPECT_EQ(platform::ClipboardGetUnicodeText(), wide);
  EXPECT_FALSE(platform::ClipboardGet("Text"));  // our private format has no 8-bit twin

  // Another program copies: the wide text is gone, its text reads as 8-bit.
  platform::SetNullDesktopClipboardText("h\xC3\xA9llo \xE4\xB8\xAD");
  EXPECT_FALSE(platform::ClipboardGetUnicodeText());
  EXPECT_EQ(platform::ClipboardGet("Text"), "h\xE9llo ?\0"s);
  EXPECT_EQ(platform::ClipboardGetText(), "h\xE9llo ?");
}

TEST_F(PlatformClipboard, EveryPutReplacesAllFormats) {
  platform::ClipboardPut("Brick Names", "a\0b"s);
  EXPECT_EQ(platform::NullDesktopClipboardText(), "");  // a private format publishes no text
  EXPECT_EQ(platform::ClipboardGet("brick names"), "a\0b"s);
  EXPECT_FALSE(platform::ClipboardGet("Text"));

  platform::ClipboardPutText("x");
  EXPECT_FALSE(platform::ClipboardGet("Brick Names"));
  EXPECT_EQ(platform::ClipboardGetText(), "x");

  platform::ClipboardPut("Brick Names", "abc");
  EXPECT_FALSE(platform::ClipboardGetText());  // the text went with the put
  platform::SetNullDesktopClipboardText("copied elsewhere");
  EXPECT_FALSE(platform::ClipboardGet("Brick Names"));  // another program emptied it
}

TEST_F(PlatformClipboard, ObjectsTravelBehindTheMarkerLine) {
  const std::string object = "CBrickStyle\nName=Gr\xFCn\n";
  platform::ClipboardPut("CObject", object);
  EXPECT_EQ(platform::NullDesktopClipboardText(), "CObject-Clipboard 1\nCBrickStyle\nName=Gr\xC3\xBCn\n");
  EXPECT_EQ(platform::ClipboardGet("CObject"), object);
  EXPECT_FALSE(platform::ClipboardGetText());
  EXPECT_FALSE(platform::ClipboardGetUnicodeText());

  // Another running copy put an object: it reads back as an object, never as
  // text.
  platform::SetNullDesktopClipboardText("CObject-Clipboard 1\nCPlugin\nName=\xC3\xA9\n");
  EXPECT_EQ(platform::ClipboardGet("CObject"), "CPlugin\nName=\xE9\n");
  EXPECT_FALSE(platform::ClipboardGetText());
  EXPECT_FALSE(platform::ClipboardGetUnicodeText());

  // Plain foreign text is no object, even when it looks like one.
  platform::SetNullDesktopClipboardText("CPlugin\nName=x\n");
  EXPECT_FALSE(platform::ClipboardGet("CObject"));
  platform::SetNullDesktopClipboardText("CObject-Clipboard 2\nCPlugin\n");
  EXPECT_FALSE(platform::ClipboardGet("CObject"));
  EXPECT_EQ(platform::ClipboardGetText(), "CObject-Clipboard 2\nCPlugin\n");
}

}  // namespace
