#include "graphics/overlays/screen_message.h"

#include <string>

#include "tests/graphics/overlays/overlay_fixture.h"

namespace {

using testsupport::CaptureFatal;

class ScreenMessageTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    font.SetBlitTypeIndex(1);  // the fixture's "Transparent Mask"
    message.SetFont(&font);
  }
  std::string Filled(const GlyphLogFrame& frame) {
    for (const std::string& call : frame.calls)
      if (call.rfind("FillRect", 0) == 0) return call;
    return "";
  }
  CFixedWidthFont font;
  ScreenMessage message;
};

TEST_F(ScreenMessageTest, ShowPlacesTheWrappedTextInTheArea) {
  message.SetArea(Rect{100, 50, 190, 650});  // 90 wide, 600 high
  // Three wrapped lines: 3 x (20 + 2) = 66 high, centred on y = 300.
  message.Show(CString("aaaa bbbb cccc"), -1.0f, -1);
  EXPECT_FLOAT_EQ(message.GetTimeLeft(), 4.0f);
  EXPECT_EQ(std::string(message.GetText().GetText()), "aaaa\nbbbb\ncccc");
  const Rect box = message.GetTextBox();
  EXPECT_EQ(box.bottom - box.top, 66);
  EXPECT_EQ(box.top, 50 + 300 - 33);
  EXPECT_EQ(box.right - box.left, 40);
  EXPECT_EQ(box.left, 100 + (90 - 40) / 2);

  GlyphLogFrame frame;
  message.Draw(frame);
  // The box is 76 high (5 pixels around the text), black at alpha 128.
  EXPECT_EQ(Filled(frame), "FillRect (120,312,170,388) rgba(0,0,0,128)");
  ASSERT_EQ(frame.targets.size(), 12u);
  EXPECT_EQ(frame.targets[0].left, 125);  // centred on the box's middle
  EXPECT_EQ(frame.targets[4].top, box.top + 22);
  for (float opacity : frame.blitOpacities) EXPECT_FLOAT_EQ(opacity, 1.0f);

  // An explicit y: the box centres on it below the area's top.
  message.Show(CString("aaaa"), 2.0f, 100);
  EXPECT_FLOAT_EQ(message.GetTimeLeft(), 2.0f);
  EXPECT_EQ(message.GetTextBox().top, 50 + 100 - 11);
}

TEST_F(ScreenMessageTest, FadesInTheLastHalfSecondAndEnds) {
  message.SetArea(Rect{0, 0, 800, 600});
  message.Show(CString("ab"), 1.0f, -1);
  message.Update(0.75f);
  EXPECT_FLOAT_EQ(message.GetTimeLeft(), 0.25f);
  GlyphLogFrame frame;
  message.Draw(frame);
  EXPECT_NE(Filled(frame).find("rgba(0,0,0,64)"), std::string::npos) << Filled(frame);
  ASSERT_EQ(frame.blitOpacities.size(), 2u);
  for (float opacity : frame.blitOpacities) EXPECT_FLOAT_EQ(opacity, 0.5f);
  EXPECT_FLOAT_EQ(font.GetBlitType()->GetOpacity(), 1.0f);  // set back after the draw

  message.Update(0.5f);
  EXPECT_FLOAT_EQ(message.GetTimeLeft(), 0.0f);
  EXPECT_TRUE(message.GetText().IsEmpty());
  GlyphLogFrame after;
  message.Draw(after);
  EXPECT_TRUE(after.calls.empty());

  // Zero seconds never draws; a blank text clears a shown message.
  message.Show(CString("ab"), 0.0f, -1);
  message.Draw(after);
  EXPECT_TRUE(after.calls.empty());
  message.Show(CString("ab"), 3.0f, -1);
  message.Show(CString(" \t\r\n "), 3.0f, -1);
  EXPECT_FLOAT_EQ(message.GetTimeLeft(), 0.0f);
  EXPECT_TRUE(message.GetText().IsEmpty());
}

TEST_F(ScreenMessageTest, WithoutAnAreaOnlyTheBoxShowsAndTheAreaBecomesTheFrame) {
  message.Show(CString("ab"), 3.0f, -1);
  EXPECT_TRUE(message.GetText().IsEmpty());  // wrapped to width 0
  GlyphLogFrame frame;
  message.Draw(frame);
  // One empty line (20 + 2 high) centred on the top of the empty area.
  EXPECT_EQ(Filled(frame), "FillRect (-5,-16,5,16) rgba(0,0,0,128)");
  EXPECT_TRUE(frame.targets.empty());
  EXPECT_EQ(message.GetArea(), (Rect{0, 0, 800, 600}));
}

TEST_F(ScreenMessageTest, SixteenBitTextIsDrawnWhole) {
  message.SetArea(Rect{0, 0, 800, 600});
  // Its bytes hold zeros: read as 8-bit C text it would stop after "A".
  message.Show(CString(u"A\u0416B\u0434C"), 3.0f, -1);
  ASSERT_TRUE(message.GetText().IsWide());
  EXPECT_EQ(message.GetTextBox().right - message.GetTextBox().left, 50);
  GlyphLogFrame frame;
  message.Draw(frame);
  EXPECT_EQ(frame.targets.size(), 5u);
  EXPECT_NE(font.GetCachedGlyph(0x416), nullptr);
}

TEST_F(ScreenMessageTest, TheInstanceTakesBigWhiteFromTheFontCatalog) {
  MakeFonts({"Big White"});
  ScreenMessage& instance = GetScreenMessage();
  EXPECT_EQ(instance.GetFont(), Font("Fonts/Big White"));
  EXPECT_EQ(&GetScreenMessage(), &instance);
  EXPECT_EQ(instance.GetBackground().alpha, 128);
  EXPECT_FLOAT_EQ(instance.GetTimeLeft(), 0.0f);
}

TEST_F(ScreenMessageTest, AMissingBigWhiteEndsTheProgram) {
  MakeFonts({"Small"});
  const auto report = CaptureFatal([] { GetScreenMessage(); });
  EXPECT_NE(report.text.find("Big White"), std::string::npos) << report.text;
}

}  // namespace
