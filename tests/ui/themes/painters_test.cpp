// The classic painters and theme: what a button draws in each state, its
// images when disabled, the check box's own drawing and the frame window's
// title; checked through the calls the frame receives.
#include "ui/themes/painters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/frame/frame.h"
#include "tests/ui/controls/control_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/window/appearance/classic_theme.h"

namespace {

using controltest::kBevel;
using controltest::kFontHeight;
using controltest::kGlyphWidth;
using controltest::Only;

using Strings = std::vector<std::string>;

const std::string kRaisedTop = " rgba(255,255,255,24)";
const std::string kSunkenTop = " rgba(0,0,0,128)";

// The target rectangle's top-left of a logged blit, "x,y".
std::string BlitTarget(const std::string& call) {
  int sl, st, sr, sb, tl, tt, tr, tb;
  if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &sl, &st, &sr, &sb, &tl, &tt, &tr, &tb) != 8)
    return "?";
  return std::to_string(tl) + "," + std::to_string(tt);
}

class TexturedTheme : public CJWindowClassicTheme {
 public:
  CFrame* GetWindowTexture(CJWindow*) override { return texture; }
  CFrame* texture = nullptr;
};

class PainterTest : public controltest::ControlTest {};

TEST_F(PainterTest, ClassicThemeMakesTheClassicPaintersForTheirWindows) {
  CJWindowClassicTheme* theme = CJWindowClassicTheme::GetDefault();
  auto* button = new CJButton(root, "OK", nullptr);
  auto* painter = dynamic_cast<CClassicButtonPainter*>(button->GetPainter());
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->GetWindow(), button);
  EXPECT_EQ(painter->GetTheme(), theme);
  delete button;

  CJStaticText label(root, "Name");
  EXPECT_NE(dynamic_cast<CClassicLabelPainter*>(label.GetPainter()), nullptr);

  CJWindow frameWindow(nullptr, "Rounds");
  CFrameWindowPainter* framePainter = theme->CreateFrameWindowPainter(&frameWindow);
  EXPECT_EQ(framePainter->GetTitleFont(), font.get());
  delete framePainter;
}

TEST_F(PainterTest, ButtonLooksPressedWhenHeldInsideCheckedOrFlashedForOneDraw) {
  // "OK" at (10, 20): 22 x 20, text 12 wide and centred, so its first
  // glyph lands at (15, 25), one pixel further when pressed.
  auto* button = Add(new CJToggleButton(root, "OK", nullptr), 10, 20);
  ASSERT_EQ(button->GetWidth(), 22);
  const SPoint inside = Centre(button);
  struct Look {
    std::string top;
    std::string glyph;
  };
  auto look = [&] {
    const Strings calls = DrawCalls();
    const Strings fills = Only(calls, "FillRect");
    const Strings blits = Only(calls, "Blit");
    return Look{fills.empty() ? "" : fills.front(), blits.empty() ? "" : BlitTarget(blits.front())};
  };
  auto expectLook = [&](bool pressed, const char* what) {
    SCOPED_TRACE(what);
    const Look seen = look();
    EXPECT_EQ(seen.top, "FillRect (10,20,32,21)" + (pressed ? kSunkenTop : kRaisedTop));
    EXPECT_EQ(seen.glyph, pressed ? "16,26" : "15,25");
  };

  expectLook(false, "idle");
  button->OnMouseDown(0, inside);
  expectLook(true, "held inside");
  button->OnMouseMove(SPoint{300, 200}, SPoint{}, nullptr);
  expectLook(false, "held outside");
  button->OnMouseUp(0, SPoint{300, 200});
  button->SetChecked(true);
  expectLook(true, "checked");
  delete button;
  // A click by code flashes the pressed look in exactly the next draw.
  CJButton* plain = Add(new CJButton(root, "OK", nullptr), 10, 20);
  plain->Click();
  expectLook(true, "flash");
  expectLook(false, "after the flash");
}

TEST_F(PainterTest, ButtonBackgroundContinuesTheParentsTextureFromItsOwnPlace) {
  CFrame texture;
  texture.Create(16, 16, 16);
  TexturedTheme theme;
  theme.texture = &texture;
  root->SetTheme(&theme);
  auto* button = Add(new CJButton(root, "OK", nullptr), 10, 20);
  EXPECT_EQ(Only(DrawCalls(), "Blit").front(), "Blit (10,20,32,40) (10,20,32,40)");
  button->OnMouseDown(0, Centre(button));
  EXPECT_EQ(Only(DrawCalls(), "Blit").front(), "Blit (10,20,31,39) (11,21,32,40)");
  // A transparent button leaves the background alone.
  button->SetTransparent(true);
  EXPECT_EQ(BlitTarget(Only(DrawCalls(), "Blit").front()), "16,26");
}

TEST_F(PainterTest, DisabledImageButtonDrawsItsImageAt40PercentAndRestoresNormal) {
  CFrame normal;
  normal.Create(8, 6, 16);
  CFrame disabled;
  disabled.Create(8, 6, 16);
  struct Case {
    const char* what;
    bool buttonEnabled;
    bool parentEnabled;
  };
  const Case cases[] = {{"enabled", true, true}, {"disabled", false, true}, {"parent disabled", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* panel = Add(new CJWindow(root, ""), 0, 0);
    panel->SetRectXYWH(0, 0, 100, 100);
    auto* button = new CJButton(panel, "Img", nullptr);
    panel->AddChild(button, 0, nullptr, 0, 0, kPlaceNoGrow);
    button->SetImage(&normal, false, false);
    button->SetDisabledImage(&disabled);
    button->MoveTo(10, 10);
    button->SetEnabled(c.buttonEnabled);
    panel->SetEnabled(c.parentEnabled);
    const Strings blits = Only(DrawCalls(), "Blit");
    const bool off = !c.buttonEnabled || !c.parentEnabled;
    // Both images at the bevel; no text beside an image.
    const Strings expected = off ? Strings{"Blit (0,0,8,6) (14,14,22,20)", "Blit (0,0,8,6) (14,14,22,20)"}
                                 : Strings{"Blit (0,0,8,6) (14,14,22,20)"};
    EXPECT_EQ(blits, expected);
    EXPECT_EQ(target.blitOpacities, off ? (std::vector<float>{1.0f, 0.4f}) : std::vector<float>{1.0f});
    EXPECT_EQ(Normal()->GetOpacity(), 1.0f);
    delete panel;
  }
}

TEST_F(PainterTest, ImageButtonsPlaceTheirImagesAndFrameInsteadOfTheBevel) {
  CFrame normal;
  normal.Create(8, 6, 16);
  normal.SetOffset(-4, -3);  // the hot spot in the middle
  CFrame pressed;
  pressed.Create(8, 6, 16);
  CFrame outline;
  outline.Create(8, 6, 16);

  // Centred: the hot spot on the centre, one pixel further when pressed.
  auto* centred = Add(new CJButton(root, "", nullptr), 0, 0);
  centred->SetImage(&normal, false, true);
  EXPECT_EQ(Only(DrawCalls(), "Blit"), Strings{"Blit (-4,-3,4,3) (4,4,12,10)"});
  centred->Click();
  EXPECT_EQ(Only(DrawCalls(), "Blit"), Strings{"Blit (-4,-3,4,3) (5,5,13,11)"});
  delete centred;

  // A frame image replaces the bevel; text shown beside the image on demand.
  auto* framed = Add(new CJButton(root, "A", nullptr), 0, 0);
  normal.SetOffset(0, 0);
  framed->SetImage(&normal, false, false);
  framed->SetFrameImage(&outline);
  framed->SetTextWithImage(true);
  Strings calls = DrawCalls();
  EXPECT_TRUE(Only(calls, "FillRect").empty());
  EXPECT_EQ(Only(calls, "Blit").size(), 3u);  // image, glyph, frame
  EXPECT_EQ(Only(calls, "Blit").back(), "Blit (0,0,8,6) (4,4,12,10)");
  delete framed;

  // Normal and pressed images: nothing at all until pressed, never a bevel.
  auto* both = Add(new CJButton(root, "", nullptr), 0, 0);
  both->SetImage(&normal, false, false);
  both->SetImage(&pressed, true, false);
  calls = DrawCalls();
  EXPECT_TRUE(Only(calls, "Blit").empty());
  EXPECT_TRUE(Only(calls, "FillRect").empty());
  both->SetChecked(true);
  EXPECT_EQ(Only(DrawCalls(), "Blit"), Strings{"Blit (0,0,8,6) (0,0,8,6)"});
}

TEST_F(PainterTest, CheckBoxDrawsItsLabelBoxAndCrossAndFadesWhenDisabled) {
  auto* check = Add(new CJCheckBox(root, "Sound", nullptr), 0, 0);
  const int32_t box = kFontHeight + 2;
  Strings calls = DrawCalls();
  // Sunken strong bevel over the box, the label right of it at y 1.
  EXPECT_EQ(Only(calls, "FillRect").front(), "FillRect (0,0,12,1) rgba(0,0,0,160)");
  EXPECT_EQ(BlitTarget(Only(calls, "Blit").front()), std::to_string(box) + ",1");
  EXPECT_TRUE(Only(calls, "DrawLine").empty());

  check->SetChecked(true);
  EXPECT_EQ(Only(DrawCalls(), "DrawLine"),
            (Strings{"DrawLine 1,1-10,10 rgba(186,186,186,255)", "DrawLine 10,1-1,10 rgba(186,186,186,255)"}));

  // The box after the text: the label at -1 (its first column cut off by
  // the window's clip), the box right of the text.
  check->SetBoxAfterText(true);
  calls = DrawCalls();
  EXPECT_EQ(Only(calls, "Blit").front(), "Blit (1,0,6,1) (0,1,5,2)");
  EXPECT_EQ(Only(calls, "FillRect").front(), "FillRect (31,0,43,1) rgba(0,0,0,160)");

  check->SetEnabled(false);
  Mask()->SetOpacity(0.9f);
  DrawCalls();
  EXPECT_EQ(Mask()->GetOpacity(), 0.9f);
  EXPECT_EQ(BlackBias()->GetOpacity(), 1.0f);
  Mask()->SetOpacity(1.0f);
}

TEST_F(PainterTest, FrameWindowPainterDrawsBevelTitleAndEtchedLine) {
  CJWindow window(nullptr, "Rounds");
  window.SetRectXYWH(0, 0, 100, 80);
  CClassicFrameWindowPainter painter(&window, CJWindowClassicTheme::GetDefault());
  painter.Draw(&target);
  // Title bar bottom: 10 + 2 x 4 = 18.
  const Strings fills = Only(target.calls, "FillRect");
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills.front(), "FillRect (0,0,100,1)" + kRaisedTop);
  EXPECT_EQ(Strings(fills.end() - 2, fills.end()),
            (Strings{"FillRect (1,19,100,20) rgba(0,0,0,128)", "FillRect (1,20,100,21) rgba(255,255,255,24)"}));
  // "Rounds" is 36 wide, centred on 50, at y = 2 x 2 + 1.
  EXPECT_EQ(BlitTarget(Only(target.calls, "Blit").front()), "32,5");

  target.calls.clear();
  window.ClearText();
  painter.Draw(&target);
  EXPECT_TRUE(Only(target.calls, "Blit").empty());
  EXPECT_EQ(Only(target.calls, "FillRect").size(), 8u);  // two rings of four sides
}

}  // namespace
