// The skin preview: a sample frame window in the skin, rebuilt a quarter of
// a second after the last build, drawn at a point while it is briefly a
// child of the screen window.
#include "ui/themes/skin_preview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/themes/skin_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/frame_window.h"
#include "ui/root_window/screen_window.h"

namespace skintest {
namespace {

using controltest::Only;

const char kTexturedSkin[] =
    "CJWindowAlphaTheme\n"
    "{\n"
    "\tOptions=CAlphaSkinData\n"
    "\t{\n"
    "\t\tMargin=6\n"
    "\t\tWindow Border=CAlphaSkinBorder\n"
    "\t\t{\n"
    "\t\t\tBackground Texture=Art/Texture\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

class SkinPreviewTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    WriteFrame("Art/Texture", 16, 16, false, false);
    WriteSkin("Skins/Textured", kTexturedSkin);
    SetUpCatalogs();
    m_Index = CSkinCatalogue::GetInstance().FindIndex(CString("Skins/Textured"));
    ASSERT_GE(m_Index, 0);
  }
  int32_t m_Index = -1;
};

TEST_F(SkinPreviewTest, SampleShowsTheControlsInTheSkinAndFollowsItsEdits) {
  std::unique_ptr<CAssetPreview> made(CSkinCatalogue::GetInstance().GetPreviewFactory()(nullptr, m_Index));
  auto* preview = dynamic_cast<CSkinPreview*>(made.get());
  ASSERT_NE(preview, nullptr);
  CSkinTheme* theme = CSkinCatalogue::GetInstance().GetItem(m_Index);
  CJFrameWindow* sample = preview->GetSampleWindow();
  ASSERT_NE(sample, nullptr);
  EXPECT_STREQ(sample->GetText(), "Window");
  EXPECT_EQ(sample->GetTheme(), theme);
  EXPECT_EQ(sample->GetParent(), nullptr);
  EXPECT_EQ(sample->GetMargin(), 6);

  // Button, check box, label and edit box, in that order, all in the skin;
  // the label sits below the button, the edit box right of the label.
  std::vector<CJWindow*> children;
  for (CJWindow* child = sample->GetFirstChild(); child; child = child->GetNextSibling()) children.push_back(child);
  ASSERT_EQ(children.size(), 4u);
  EXPECT_STREQ(children[0]->GetText(), "Button");
  EXPECT_NE(dynamic_cast<CJCheckBox*>(children[1]), nullptr);
  EXPECT_NE(dynamic_cast<CJStaticText*>(children[2]), nullptr);
  EXPECT_NE(dynamic_cast<CJEditBox*>(children[3]), nullptr);
  for (CJWindow* child : children) EXPECT_EQ(child->GetTheme(), theme);
  EXPECT_EQ(children[2]->GetRect().left, children[0]->GetRect().left);
  EXPECT_GE(children[2]->GetRect().top, children[0]->GetRect().bottom);
  EXPECT_EQ(children[3]->GetRect().top, children[2]->GetRect().top);
  EXPECT_GE(children[3]->GetRect().left, children[2]->GetRect().right);

  Rect bounds;
  preview->GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{-50, -50, sample->GetWidth() + 50, sample->GetHeight() + 50}));

  // An edit of the skin shows at the update that completes a quarter of a
  // second, not before.
  static_cast<CJWindowAlphaTheme*>(theme)->GetOptions()->m_Margin = 11;
  preview->Update(0.125f);
  EXPECT_EQ(preview->GetSampleWindow()->GetMargin(), 6);
  preview->Update(0.125f);
  EXPECT_EQ(preview->GetSampleWindow()->GetMargin(), 11);
  EXPECT_FLOAT_EQ(preview->GetCountdown(), 0.25f);

  // A long pause rebuilds once: the next quarter second starts afresh.
  preview->Update(100.0f);
  EXPECT_FLOAT_EQ(preview->GetCountdown(), 0.25f);
}

TEST_F(SkinPreviewTest, SampleDrawsAtThePointAndLeavesTheScreenWindowAgain) {
  CCallLogFrame screenTarget;
  screenTarget.bounds = Rect{0, 0, 320, 240};
  CScreenWindow screen(&screenTarget, font.get());
  CSkinPreview preview(CSkinCatalogue::GetInstance(), m_Index);
  CJFrameWindow* sample = preview.GetSampleWindow();
  ASSERT_NE(sample, nullptr);
  const int32_t w = sample->GetWidth();
  const int32_t h = sample->GetHeight();

  target.calls.clear();
  preview.Draw(target, 30, 40);
  EXPECT_EQ(sample->GetParent(), nullptr);
  EXPECT_EQ(screen.GetFirstChild(), nullptr);
  // The window border's texture covers the sample from the point on.
  const std::vector<std::string> blits = Only(target.calls, "Blit");
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.front(), "Blit (0,0," + std::to_string(w) + "," + std::to_string(h) + ") (30,40," +
                               std::to_string(30 + w) + "," + std::to_string(40 + h) + ")");
  EXPECT_TRUE(screenTarget.calls.empty());
}

}  // namespace
}  // namespace skintest
