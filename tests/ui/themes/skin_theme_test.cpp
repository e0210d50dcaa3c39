// Skin themes read from skin files through the skin catalog: the looks they
// give new windows, and the borders their painters draw, checked through
// the calls a logging frame receives.
#include "ui/themes/skin_theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages/message.h"
#include "tests/ui/themes/skin_fixture.h"
#include "ui/controls/animated_image.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/frame_window.h"
#include "ui/themes/skin_painters.h"

namespace skintest {
namespace {

using controltest::Only;
using Strings = std::vector<std::string>;

// Fonts, colours, spacing, a textured window border whose side offsets
// must not matter without corner masks, a classic button border with a
// margin, a pressed border, and a title that stands 15 pixels above the
// window.
const char kPlainSkin[] =
    "CJWindowAlphaTheme\n"
    "{\n"
    "\tOptions=CAlphaSkinData\n"
    "\t{\n"
    "\t\tGeneral Font=Fonts/General\n"
    "\t\tShortcut Key Highlight Color=10,20,30\n"
    "\t\tBackground Color=1,2,3\n"
    "\t\tSelect Color=40,50,60\n"
    "\t\tStatic Text Control=Fonts/Label\n"
    "\t\tWindow Heading Font=Fonts/Heading\n"
    "\t\tWindow Heading Offset=-20\n"
    "\t\tSpace Between Controls=5\n"
    "\t\tMargin=300\n"
    "\t\tWindow Border=CAlphaSkinBorder\n"
    "\t\t{\n"
    "\t\t\tBackground Texture=Art/Texture\n"
    "\t\t\tLeft Side Offset=7\n"
    "\t\t\tTitle Plate=Art/Plate\n"
    "\t\t}\n"
    "\t\tButton Border=CClassicSkinBorder\n"
    "\t\t{\n"
    "\t\t\tBackground Color=9,9,9,90\n"
    "\t\t\tTexture Margin=3\n"
    "\t\t\tTop Outer Color=1,1,1,11\n"
    "\t\t\tTop Inner Color=2,2,2,22\n"
    "\t\t\tBottom Inner Color=3,3,3,33\n"
    "\t\t\tBottom Outer Color=4,4,4,44\n"
    "\t\t}\n"
    "\t\tPressed Button Border=CClassicSkinBorder\n"
    "\t\t{\n"
    "\t\t\tTop Outer Color=5,5,5,55\n"
    "\t\t}\n"
    "\t\tHover Button Border=CClassicSkinBorder\n"
    "\t\t{\n"
    "\t\t\tTop Outer Color=6,6,6,66\n"
    "\t\t}\n"
    "\t\tSpace Around Text=3\n"
    "\t\tApply Button Text Offset When Pressed=0\n"
    "\t}\n"
    "}\n";

// A texture with two corner masks and all four side offsets.
const char kMaskedSkin[] =
    "CJWindowAlphaTheme\n"
    "{\n"
    "\tOptions=CAlphaSkinData\n"
    "\t{\n"
    "\t\tWindow Border=CAlphaSkinBorder\n"
    "\t\t{\n"
    "\t\t\tBackground Texture=Art/Texture\n"
    "\t\t\tTop Left Alpha=Art/MaskTL\n"
    "\t\t\tBottom Right Alpha=Art/MaskBR\n"
    "\t\t\tLeft Side Offset=2\n"
    "\t\t\tTop Side Offset=3\n"
    "\t\t\tRight Side Offset=4\n"
    "\t\t\tBottom Side Offset=5\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

// A flat face framed by highlight pieces, a special top-right piece and a
// top decal.
const char kFramedSkin[] =
    "CJWindowAlphaTheme\n"
    "{\n"
    "\tOptions=CAlphaSkinData\n"
    "\t{\n"
    "\t\tWindow Border=CAlphaSkinBorder\n"
    "\t\t{\n"
    "\t\t\tBackground Color=7,7,7,77\n"
    "\t\t\tTop Left Highlight=Art/HiTL\n"
    "\t\t\tTop Center Highlight=Art/HiTC\n"
    "\t\t\tTop Right Highlight=Art/HiTR\n"
    "\t\t\tCenter Left Highlight=Art/HiCL\n"
    "\t\t\tCenter Right Highlight=Art/HiCR\n"
    "\t\t\tBottom Left Highlight=Art/HiBL\n"
    "\t\t\tBottom Center Highlight=Art/HiBC\n"
    "\t\t\tBottom Right Highlight=Art/HiBR\n"
    "\t\t\tTop Overlap Ammount=2\n"
    "\t\t\tSpecial Top Right Highlight=Art/HiSpecial\n"
    "\t\t\tTop Center Decal=Art/Plate\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

class SkinThemeTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    for (const char* name : {"General", "Label", "Heading"}) WriteFont(name);
    WriteFrame("Art/Texture", 16, 16, false, false);
    // White masks over a brown texture.
    WriteFrame("Art/MaskTL", 8, 8, true, true, 255, 255, 255);  // bounds (-4, -4, 4, 4)
    WriteFrame("Art/MaskBR", 6, 6, true, true, 255, 255, 255);  // (-3, -3, 3, 3)
    WriteFrame("Art/HiTL", 10, 10, false, true);                // (-5, -5, 5, 5)
    WriteFrame("Art/HiTC", 4, 6, false, true);                  // (-2, -3, 2, 3)
    WriteFrame("Art/HiTR", 8, 8, false, true);                  // (-4, -4, 4, 4)
    WriteFrame("Art/HiCL", 6, 4, false, true);                  // (-3, -2, 3, 2)
    WriteFrame("Art/HiCR", 4, 4, false, true);                  // (-2, -2, 2, 2)
    WriteFrame("Art/HiBL", 8, 8, false, true);                  // (-4, -4, 4, 4)
    WriteFrame("Art/HiBC", 4, 2, false, true);                  // (-2, -1, 2, 1)
    WriteFrame("Art/HiBR", 10, 10, false, true);                // (-5, -5, 5, 5)
    WriteFrame("Art/HiSpecial", 12, 12, false, true);           // (-6, -6, 6, 6)
    WriteFrame("Art/Plate", 20, 10, false, true);               // (-10, -5, 10, 5)
    WriteSkin("Skins/Plain", kPlainSkin);
    WriteSkin("Skins/Bare", "CJWindowAlphaTheme\n{\n}\n");
    WriteSkin("Skins/Masked", kMaskedSkin);
    WriteSkin("Skins/Framed", kFramedSkin);
    WriteSkin("Vantorel", "CJWindowAlphaTheme\n{\n}\n");
    SetUpCatalogs();
  }

  // A frame window with the skin and no title, at (x, y) in its parent.
  CJFrameWindow* FrameWindow(CJWindow* parent, CSkinTheme* theme, int32_t x, int32_t y, int32_t w, int32_t h) {
    parent->SetTheme(theme);
    auto* window = new CJFrameWindow(parent, "");
    parent->AddChild(window, 0, nullptr, 0, 0, kPlaceNoGrow);
    window->SetRectXYWH(x, y, w, h);
    return window;
  }

  static std::string BlitCall(const Rect& source, const Rect& target) {
    return "Blit " + CCallLogFrame::Text(&source) + " " + CCallLogFrame::Text(&target);
  }
  static bool Has(const Strings& calls, const std::string& call) {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
};

TEST_F(SkinThemeTest, SkinFileGivesNewWindowsItsFontsColoursAndSpacing) {
  CJWindowAlphaTheme* theme = Skin("Skins/Plain");
  ASSERT_NE(theme, nullptr);
  CAlphaSkinData* skin = theme->GetOptions();
  ASSERT_NE(skin, nullptr);
  // "Title Plate" is the old name of the top decal.
  auto* windowBorder = dynamic_cast<CAlphaSkinBorder*>(skin->GetWindowBorder());
  ASSERT_NE(windowBorder, nullptr);
  EXPECT_EQ(GetSkinFrame(windowBorder->m_TopCenterDecal), Frame("Art/Plate"));
  EXPECT_NE(dynamic_cast<CClassicSkinBorder*>(skin->GetButtonBorder()), nullptr);
  EXPECT_NE(skin->GetPressedButtonBorder(), nullptr);
  EXPECT_NE(skin->GetHoverButtonBorder(), nullptr);

  CJWindow::SetDefaultTheme(theme);
  CJWindow window(nullptr, "plain");
  EXPECT_EQ(window.GetTheme(), theme);
  EXPECT_EQ(window.GetFont(), Font("Fonts/General"));
  const Color highlight = window.GetHighlightColor();
  EXPECT_EQ((std::vector<int>{highlight.red, highlight.green, highlight.blue}), (std::vector<int>{10, 20, 30}));
  const Color background = window.GetBackgroundColor();
  EXPECT_EQ((std::vector<int>{background.red, background.green, background.blue, background.alpha}),
            (std::vector<int>{1, 2, 3, 255}));
  const Color select = WindowFields::Select(&window);
  EXPECT_EQ((std::vector<int>{select.red, select.green, select.blue}), (std::vector<int>{40, 50, 60}));
  EXPECT_EQ(window.GetSpacing(), 5);
  EXPECT_EQ(window.GetMargin(), 300 & 0xFF);
  EXPECT_EQ(window.GetWindowTexture(), Frame("Art/Texture"));

  // Children take the skin from their parent: labels its static-text font,
  // buttons its bevel (3 fifths of the 10-pixel font) and no outline, frame
  // windows its heading font.
  auto* label = new CJStaticText(&window, "Name");
  EXPECT_NE(dynamic_cast<CAlphaLabelPainter*>(label->GetPainter()), nullptr);
  EXPECT_EQ(label->GetFont(), Font("Fonts/Label"));
  auto* button = new CJButton(&window, "OK", nullptr);
  auto* painter = dynamic_cast<CAlphaButtonPainter*>(button->GetPainter());
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->GetTheme(), theme);
  EXPECT_EQ(button->GetBevelSize(), 6);
  EXPECT_FALSE(WindowFields::Outlined(button));
  auto* frameWindow = new CJFrameWindow(&window, "Rounds");
  EXPECT_EQ(frameWindow->GetTitleFont(), Font("Fonts/Heading"));
  EXPECT_EQ(frameWindow->GetFont(), Font("Fonts/General"));
  window.AddChild(label, 0, nullptr, 0, 0, kPlaceNoGrow);
  window.AddChild(button, 0, nullptr, 0, 0, kPlaceNoGrow);
  window.AddChild(frameWindow, 0, nullptr, 0, 0, kPlaceNoGrow);

  // A button fits its unwrapped text with 2 pixels between lines.
  button->FitToContent();
  EXPECT_EQ(button->GetWidth(), 12 + 2 * 6 + 2);
  EXPECT_EQ(button->GetHeight(), 12 + 2 * 6 + 2);
  button->SetText(CString("Yes\nNo"));
  button->FitToContent();
  EXPECT_EQ(button->GetWidth(), 18 + 2 * 6 + 2);
  EXPECT_EQ(button->GetHeight(), 24 + 2 * 6 + 2);
}

TEST_F(SkinThemeTest, SkinWithoutFontsOrSettingsKeepsTheDefaults) {
  CJWindowAlphaTheme* theme = Skin("Skins/Bare");
  ASSERT_NE(theme, nullptr);
  CAlphaSkinData* skin = theme->GetOptions();
  EXPECT_NE(dynamic_cast<CAlphaSkinBorder*>(skin->GetWindowBorder()), nullptr);
  EXPECT_NE(dynamic_cast<CClassicSkinBorder*>(skin->GetListBoxBorder()), nullptr);
  EXPECT_NE(dynamic_cast<CClassicSkinBorder*>(skin->GetButtonBorder()), nullptr);
  EXPECT_EQ(skin->GetPressedButtonBorder(), nullptr);
  EXPECT_EQ(skin->GetHeadingFont(), font.get());
  EXPECT_EQ(skin->GetStaticTextFont(), font.get());

  root->SetTheme(theme);
  CJWindow window(root, "bare");
  EXPECT_EQ(window.GetFont(), font.get());
  EXPECT_EQ(window.GetSpacing(), 8);
  EXPECT_EQ(window.GetMargin(), 8);
  // No texture on the window border: the toolkit's window textures apply.
  EXPECT_EQ(theme->GetWindowTexture(&window), nullptr);
}

TEST_F(SkinThemeTest, ASkinnedWindowPastTheLastSkinTakesTheFirst) {
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  ASSERT_GT(skins.GetCount(), 1u);
  CJSkinnedWindow second(1);
  EXPECT_EQ(second.GetTheme(), skins.GetItem(1));
  for (int32_t number : {static_cast<int32_t>(skins.GetCount()), 1000, -1}) {
    CJSkinnedWindow window(number);
    EXPECT_EQ(window.GetTheme(), skins.GetItem(0)) << number;
    // Windows built on it take the skin.
    CJWindow built(&window, "built");
    EXPECT_EQ(built.GetTheme(), skins.GetItem(0)) << number;
  }
}

TEST_F(SkinThemeTest, ButtonDrawsTheBorderOfItsStateAndLosesItOnRequest) {
  CJWindowAlphaTheme* theme = Skin("Skins/Plain");
  ASSERT_NE(theme, nullptr);
  root->SetTheme(theme);
  auto* button = Add(new CJToggleButton(root, "OK", nullptr), 10, 20);
  button->SetSize(40, 20);
  auto* child = new CJWindow(button, "inner");
  button->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
  child->SetRectXYWH(0, 0, 1, 1);

  // The face inset by the margin of 3, then the outer and inner rings.
  const Strings normal = {
      "FillRect (13,23,47,37) rgba(9,9,9,90)", "FillRect (10,20,50,21) rgba(1,1,1,11)",
      "FillRect (10,20,11,40) rgba(1,1,1,11)", "FillRect (49,21,50,39) rgba(4,4,4,44)",
      "FillRect (11,39,50,40) rgba(4,4,4,44)", "FillRect (11,21,49,22) rgba(2,2,2,22)",
      "FillRect (11,21,12,39) rgba(2,2,2,22)", "FillRect (48,22,49,38) rgba(3,3,3,33)",
      "FillRect (12,38,49,39) rgba(3,3,3,33)",
  };
  const Strings drawn = DrawCalls();
  EXPECT_EQ(Only(drawn, "FillRect"), normal);
  const Strings glyphs = Only(drawn, "Blit");
  ASSERT_FALSE(glyphs.empty());

  // Checked, it shows the pressed border (no margin, its own colours); the
  // skin keeps the text where it was.
  button->SetChecked(true);
  const Strings pressed = DrawCalls();
  const Strings pressedFills = Only(pressed, "FillRect");
  ASSERT_EQ(pressedFills.size(), 9u);
  EXPECT_EQ(pressedFills[0], "FillRect (10,20,50,40) rgba(255,255,255,24)");
  EXPECT_EQ(pressedFills[1], "FillRect (10,20,50,21) rgba(5,5,5,55)");
  EXPECT_EQ(Only(pressed, "Blit"), glyphs);
  button->SetChecked(false);

  // Under the mouse, enabled and not dimmed, it shows the hover border.
  const CSequence* cursor = nullptr;
  button->OnMouseMove(Centre(button), SPoint{0, 0}, &cursor);
  ASSERT_TRUE(button->IsMouseInside());
  EXPECT_EQ(Only(DrawCalls(), "FillRect")[1], "FillRect (10,20,50,21) rgba(6,6,6,66)");
  button->SetDimmed(true);
  EXPECT_EQ(Only(DrawCalls(), "FillRect")[1], normal[1]);
  button->SetDimmed(false);
  button->SetEnabled(false);
  EXPECT_EQ(Only(DrawCalls(), "FillRect")[1], normal[1]);
  button->SetEnabled(true);
  button->OnMouseMove(SPoint{300, 200}, SPoint{0, 0}, &cursor);
  ASSERT_FALSE(button->IsMouseInside());

  // Transparent: the rings only.
  button->SetTransparent(true);
  EXPECT_EQ(Only(DrawCalls(), "FillRect"), Strings(normal.begin() + 1, normal.end()));
  button->SetTransparent(false);

  // "Remove Button Border" is taken once and for all: no border, no face,
  // and the children become transparent too.
  CMessage other("Some Other Message");
  EXPECT_FALSE(button->SendPainterMessage(other));
  CMessage remove("Remove Button Border");
  EXPECT_TRUE(button->SendPainterMessage(remove));
  EXPECT_TRUE(static_cast<CAlphaButtonPainter*>(button->GetPainter())->IsBorderRemoved());
  EXPECT_TRUE(button->IsTransparent());
  EXPECT_TRUE(child->IsTransparent());
  button->SetTransparent(false);
  EXPECT_TRUE(Only(DrawCalls(), "FillRect").empty());
}

TEST_F(SkinThemeTest, TextureWithoutMasksCoversTheWindowExactly) {
  CJWindowAlphaTheme* theme = Skin("Skins/Plain");
  ASSERT_NE(theme, nullptr);
  FrameWindow(root, theme, 50, 40, 60, 40);
  const Strings blits = Only(DrawCalls(), "Blit");
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.front(), BlitCall(Rect{0, 0, 60, 40}, Rect{50, 40, 110, 80}));
}

TEST_F(SkinThemeTest, MaskedCornersThenThreeBandsReachingPastTheSides) {
  CJWindowAlphaTheme* theme = Skin("Skins/Masked");
  ASSERT_NE(theme, nullptr);
  FrameWindow(root, theme, 50, 40, 60, 40);
  // Window (W 60, H 40) at (50, 40); y1 = 4 (top-left mask bottom), y2 =
  // 37 (40 plus the bottom-right mask's top).
  const Strings expected = {
      BlitCall(Rect{-4, -4, 4, 4}, Rect{46, 36, 54, 44}),    // top-left mask at (0, 0)
      BlitCall(Rect{-3, -3, 3, 3}, Rect{107, 77, 113, 83}),  // bottom-right mask at (60, 40)
      BlitCall(Rect{-2, 4, 64, 37}, Rect{48, 44, 114, 77}),  // middle band
      BlitCall(Rect{4, -3, 60, 4}, Rect{54, 37, 110, 44}),   // top band
      BlitCall(Rect{0, 37, 57, 45}, Rect{50, 77, 107, 85}),  // bottom band
  };
  const Strings blits = Only(DrawCalls(), "Blit");
  ASSERT_GE(blits.size(), expected.size());
  EXPECT_EQ(Strings(blits.begin(), blits.begin() + 5), expected);
}

TEST_F(SkinThemeTest, ImageMovesWhenPressedWhileTheTextStaysAndDisabledImagesFade) {
  CJWindowAlphaTheme* theme = Skin("Skins/Plain");
  ASSERT_NE(theme, nullptr);
  root->SetTheme(theme);
  auto* button = Add(new CJToggleButton(root, "OK", nullptr), 10, 20);
  button->SetImage(Frame("Art/HiTL"), false, true);  // bounds (-5, -5, 5, 5), centred by them
  button->SetTextWithImage(true);
  button->SetSize(40, 30);
  const std::string image = "Blit (-5,-5,5,5) (25,30,35,40)";  // centre (30, 35)
  const std::string pressedImage = "Blit (-5,-5,5,5) (26,31,36,41)";

  Strings blits = Only(DrawCalls(), "Blit");
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.front(), image);
  const Strings text(blits.begin() + 1, blits.end());
  ASSERT_FALSE(text.empty());

  button->SetChecked(true);
  blits = Only(DrawCalls(), "Blit");
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.front(), pressedImage);
  EXPECT_EQ(Strings(blits.begin() + 1, blits.end()), text);
  button->SetChecked(false);

  // Disabled: the disabled image at the bevel, then the normal image at
  // 40 %; "Normal" is back at full opacity afterwards.
  button->SetDisabledImage(Frame("Art/HiCR"));  // (-2, -2, 2, 2)
  button->SetEnabled(false);
  blits = Only(DrawCalls(), "Blit");
  ASSERT_GE(blits.size(), 2u);
  EXPECT_EQ(blits[0], "Blit (-2,-2,2,2) (14,24,18,28)");  // at (bevel 6, bevel 6)
  EXPECT_EQ(blits[1], image);
  ASSERT_GE(target.blitOpacities.size(), 2u);
  EXPECT_FLOAT_EQ(target.blitOpacities[1], 0.4f);
  EXPECT_FLOAT_EQ(Normal()->GetOpacity(), 1.0f);
}

TEST_F(SkinThemeTest, MaskedCornerShowsTheTextureInTheMasksShape) {
  CJWindowAlphaTheme* theme = Skin("Skins/Masked");
  ASSERT_NE(theme, nullptr);
  FrameWindow(root, theme, 50, 40, 60, 40);
  CFrame screen;
  screen.Create(320, 240, 16);
  screen.FillBytes(0);
  proxy.SetTarget(&screen);
  Rect all{0, 0, 320, 240};
  proxy.SetOffset(0, 0);
  proxy.SetClipRect(&all);
  root->Draw(&proxy);
  proxy.SetTarget(&target);
  const uint32_t face = screen.GetPixelValue(80, 60);
  EXPECT_NE(face, 0u);
  // Inside the top-left mask (46 .. 54, 36 .. 44), outside the window too,
  // and inside the bottom-right one (107 .. 113, 77 .. 83): the texture's
  // colour (within the rounding of the masks' blending), not the white of
  // the masks.
  auto nearFace = [face](uint32_t pixel) {
    for (int shift : {0, 5, 11}) {
      const int a = static_cast<int>((pixel >> shift) & 63u) & (shift == 5 ? 63 : 31);
      const int b = static_cast<int>((face >> shift) & 63u) & (shift == 5 ? 63 : 31);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  };
  EXPECT_TRUE(nearFace(screen.GetPixelValue(47, 37))) << screen.GetPixelValue(47, 37);
  EXPECT_TRUE(nearFace(screen.GetPixelValue(52, 42))) << screen.GetPixelValue(52, 42);
  EXPECT_TRUE(nearFace(screen.GetPixelValue(112, 82))) << screen.GetPixelValue(112, 82);
  // The bands reach past the sides by their offsets: 2 left, 3 up.
  EXPECT_EQ(screen.GetPixelValue(48, 60), face);
  EXPECT_EQ(screen.GetPixelValue(47, 60), 0u);
  EXPECT_EQ(screen.GetPixelValue(80, 37), face);
  EXPECT_EQ(screen.GetPixelValue(80, 36), 0u);
}

TEST_F(SkinThemeTest, HighlightsRunAlongTheEdgesBetweenOrOverTheCorners) {
  CJWindowAlphaTheme* theme = Skin("Skins/Framed");
  ASSERT_NE(theme, nullptr);
  CJFrameWindow* window = FrameWindow(root, theme, 50, 40, 60, 40);
  // Flat face, then edge runs (whole copies from the run's start: the
  // source starts at the piece's bounds' corner, not at its hot spot), corner
  // pieces and the top decal; (50, 40) added to every target.
  const Strings separate = {
      "FillRect (50,40,110,80) rgba(7,7,7,77)",
      BlitCall(Rect{-2, -3, 54, 3}, Rect{52, 37, 108, 43}),  // top: 4 - 1 - 2 .. -4 + 60 + 2
      BlitCall(Rect{-2, -1, 50, 1}, Rect{53, 79, 105, 81}),  // bottom: 4 - 1 .. -5 + 60
      BlitCall(Rect{-3, -2, 3, 30}, Rect{47, 44, 53, 76}),   // left: 5 - 1 .. -4 + 40
      BlitCall(Rect{-2, -2, 3, 30}, Rect{107, 43, 112, 75}), // right: 60 - 2 - 1 .. 62
      BlitCall(Rect{-5, -5, 5, 5}, Rect{45, 35, 55, 45}),
      BlitCall(Rect{-4, -4, 4, 4}, Rect{106, 36, 114, 44}),
      BlitCall(Rect{-4, -4, 4, 4}, Rect{46, 76, 54, 84}),
      BlitCall(Rect{-5, -5, 5, 5}, Rect{105, 75, 115, 85}),
      BlitCall(Rect{-10, -5, 10, 5}, Rect{70, 35, 90, 45}),
  };
  Strings drawn = DrawCalls();
  EXPECT_EQ(drawn, separate);

  // Overlapping corners: the runs go from corner to corner, the top one
  // reaching 2 further at both ends.
  auto* border = static_cast<CAlphaSkinBorder*>(theme->GetOptions()->GetWindowBorder());
  border->m_OverlapCorners = 1;
  drawn = DrawCalls();
  ASSERT_EQ(drawn.size(), separate.size());
  EXPECT_EQ(drawn[1], BlitCall(Rect{-2, -3, 62, 3}, Rect{48, 37, 112, 43}));
  EXPECT_EQ(drawn[2], BlitCall(Rect{-2, -1, 58, 1}, Rect{50, 79, 110, 81}));
  EXPECT_EQ(drawn[3], BlitCall(Rect{-3, -2, 3, 38}, Rect{47, 40, 53, 80}));
  EXPECT_EQ(drawn[4], BlitCall(Rect{-2, -2, 3, 38}, Rect{107, 40, 112, 80}));
  border->m_OverlapCorners = 0;

  // With a close button the special piece takes the top-right corner.
  window->AddCloseButton();
  drawn = DrawCalls();
  EXPECT_TRUE(Has(drawn, BlitCall(Rect{-6, -6, 6, 6}, Rect{104, 34, 116, 46})));
  EXPECT_TRUE(Has(drawn, BlitCall(Rect{-2, -3, 52, 3}, Rect{52, 37, 106, 43})));  // top: .. -6 + 60 + 2
  EXPECT_FALSE(Has(drawn, BlitCall(Rect{-4, -4, 4, 4}, Rect{106, 36, 114, 44})));
}

TEST_F(SkinThemeTest, HighlightsStandOutOfTheWindowButNotOutOfItsParent) {
  CJWindowAlphaTheme* theme = Skin("Skins/Framed");
  ASSERT_NE(theme, nullptr);
  auto* parent = Add(new CJWindow(root, "parent"), 100, 100);
  parent->SetSize(60, 60);
  // The window's right half lies outside the parent (x 130 .. 170 against
  // the parent's 100 .. 160).
  FrameWindow(parent, theme, 30, 30, 40, 40);
  const Strings drawn = DrawCalls();
  // The top-left corner piece stands out of the window whole.
  EXPECT_TRUE(Has(drawn, BlitCall(Rect{-5, -5, 5, 5}, Rect{125, 125, 135, 135})));
  // The top run is cut at the parent's right edge; the top-right corner
  // (x 166 .. 174) is not drawn at all.
  EXPECT_TRUE(Has(drawn, BlitCall(Rect{-2, -3, 26, 3}, Rect{132, 127, 160, 133})));
  for (const std::string& call : Only(drawn, "Blit")) {
    int sl, st, sr, sb, tl, tt, tr, tb;
    ASSERT_EQ(std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &sl, &st, &sr, &sb, &tl, &tt, &tr, &tb), 8);
    EXPECT_LE(tr, 160) << call;
    EXPECT_GE(tl, 100) << call;
  }
}

TEST_F(SkinThemeTest, TitleStandsAboveTheWindowInTheHeadingFont) {
  CJWindowAlphaTheme* theme = Skin("Skins/Plain");
  ASSERT_NE(theme, nullptr);
  CJFrameWindow* window = FrameWindow(root, theme, 50, 60, 80, 40);
  window->SetText(CString("Hi"));
  const Strings blits = Only(DrawCalls(), "Blit");
  // The title's top is 20 - 5 = 15 pixels above the window; the clip lets
  // it through there.
  int above = 0;
  for (const std::string& call : blits) {
    int sl, st, sr, sb, tl, tt, tr, tb;
    if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &sl, &st, &sr, &sb, &tl, &tt, &tr, &tb) != 8)
      continue;
    if (tb <= 60 && tr - tl == 6) ++above;
  }
  EXPECT_EQ(above, 2);
}

TEST_F(SkinThemeTest, GameSkinBecomesTheDefaultThemeAndAMissingOneIsFatal) {
  CJWindow::SetDefaultTheme(nullptr);
  CSkinTheme* theme = UseSkinAsDefault(kGameSkinName);
  ASSERT_NE(dynamic_cast<CJWindowAlphaTheme*>(theme), nullptr);
  EXPECT_EQ(CJWindow::GetDefaultTheme(), theme);
  CJWindow window(nullptr, "later");
  EXPECT_EQ(window.GetTheme(), theme);

  const testsupport::FatalReport report = testsupport::CaptureFatal([] { UseSkinAsDefault("Nowhere"); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(CJWindow::GetDefaultTheme(), theme);
}

}  // namespace
}  // namespace skintest
