// The game shell's data set, loaded through the catalogs the game reads it
// from, in a copy of the assembled game folder: the window skin and its art,
// the scoreboard's layout, frame, fonts and advertisements, the cursors,
// ships and small signs, the tutorial pages and the references to them, the
// game's module record and the credits text. Every item loads without a
// fatal report and is written back exactly as its file holds it, so a first
// run rewrites nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/simple/brick_coin.h"
#include "game/game_catalogs.h"
#include "game/powerups/power_up_base.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/format_flags.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "objects/catalogs/general_objects.h"
#include "foundation/system/settings.h"
#include "foundation/text/localization.h"
#include "shell/commercials/commercial.h"
#include "shell/credits/credits_text.h"
#include "shell/menu/main_menu_options.h"
#include "shell/scoreboard/ui_layout.h"
#include "tests/shell/shell_data_fixture.h"
#include "ui/themes/skin_border.h"
#include "ui/themes/skin_theme.h"
#include "ui/window/window.h"

namespace shelldata {
namespace {

bool Contains(const std::string& text, const std::string& word) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  return lower(text).find(lower(word)) != std::string::npos;
}

bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// The 5-6-5 pixel as 8-bit channels, and how bright it is.
struct Rgb8 {
  int r, g, b;
  int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};
Rgb8 Channels(uint32_t pixel) {
  const int r = static_cast<int>(pixel >> 11) & 31, g = static_cast<int>(pixel >> 5) & 63,
            b = static_cast<int>(pixel) & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

class ShellDataTest : public ShellDataFolderTest {
 protected:
  // Loads the item; a fatal report or no object fails the test.
  template <typename Catalog>
  auto Load(Catalog& catalog, const char* name) -> decltype(catalog.GetItem(0)) {
    const int32_t index = catalog.VirtualArray_Find(name);
    EXPECT_GE(index, 0) << name << " is missing";
    if (index < 0) return nullptr;
    try {
      auto* item = catalog.GetItem(index);
      EXPECT_NE(item, nullptr) << name << " does not load";
      return item;
    } catch (const testsupport::ExitCalled& exit) {
      ADD_FAILURE() << name << ": a fatal report while it loaded (code " << exit.code << ")";
      return nullptr;
    }
  }
};

// Every skin, tutorial page and module record, and "UI Layout", loads and is
// written back byte for byte as its source file holds it; afterwards no
// source file of the copy has changed.
TEST_F(ShellDataTest, EveryShellItemLoadsAndIsInTheWritersNormalForm) {
  struct List {
    CVirtualArrayOfBase* catalog;
    size_t atLeast;
  };
  const List lists[] = {{&CSkinCatalogue::GetInstance(), 1}, {&GetTutorialList(), 60}, {&GetModuleInfoList(), 1},
                        {&GetCommercialList(), 1}};
  auto check = [&](CVirtualArrayOfBase& catalog, uint32_t i) {
    CString path;
    catalog.GetItemFilePath(i, path);
    std::string relative = path.GetText();
    SCOPED_TRACE(relative);
    const size_t at = relative.find("Resources/");
    ASSERT_NE(at, std::string::npos);
    const std::string source = ReadBytes(kSources / relative.substr(at + std::string("Resources/").size()));
    ASSERT_FALSE(source.empty()) << "no source file in data/Resources for the item";
    CObject* item = nullptr;
    try {
      item = catalog.GetItem(static_cast<int32_t>(i));
    } catch (const testsupport::ExitCalled& exit) {
      FAIL() << "a fatal report while it loaded (code " << exit.code << ")";
    }
    ASSERT_NE(item, nullptr);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> text = item->WriteTextToMemory(&size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.get()), size), source)
        << "not in the writer's normal form (tools/objtool normalize --game <build folder> shows it)";
  };
  for (const List& list : lists) {
    EXPECT_GE(list.catalog->GetCount(), list.atLeast);
    for (uint32_t i = 0; i < list.catalog->GetCount(); ++i) check(*list.catalog, i);
  }
  const int32_t layout = GetObjectList().VirtualArray_Find("UI Layout");
  ASSERT_GE(layout, 0) << "no \"UI Layout\" among the general objects";
  check(GetObjectList(), static_cast<uint32_t>(layout));

  for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), kSources);
    EXPECT_EQ(ReadBytes(m_Game / ("Data/Resources/" + relative.string())), ReadBytes(entry.path()))
        << relative << ": rewritten by the game";
  }
}

// The skin "Vantorel" takes its fonts and every border from the data set:
// the textures are plain frames whose sides are powers of two, the corner
// masks run-length frames made with "RLE All Copy", and the window border
// has all eight highlight pieces and its top decal.
TEST_F(ShellDataTest, TheGameSkinHasItsFontsBordersAndArt) {
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  auto* theme = dynamic_cast<CJWindowAlphaTheme*>(Load(skins, kGameSkinName));
  ASSERT_NE(theme, nullptr) << "the skin is not a CJWindowAlphaTheme";
  CAlphaSkinData* data = theme->GetOptions();
  for (CFont* font : {data->GetGeneralFont(), data->GetStaticTextFont(), data->GetHeadingFont()}) {
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->GetGlyph('A'), nullptr);
  }
  EXPECT_NE(data->GetGeneralFont(), data->GetHeadingFont()) << "titles in their own font";

  struct Named {
    const char* name;
    CSkinBorder* border;
  };
  const Named borders[] = {{"window", data->GetWindowBorder()},
                           {"list", data->GetListBoxBorder()},
                           {"button", data->GetButtonBorder()},
                           {"pressed", data->GetPressedButtonBorder()},
                           {"hover", data->GetHoverButtonBorder()}};
  for (const Named& named : borders) {
    SCOPED_TRACE(named.name);
    auto* border = dynamic_cast<CAlphaSkinBorder*>(named.border);
    ASSERT_NE(border, nullptr);
    CFrame* texture = border->GetBackgroundTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(PowerOfTwo(texture->GetWidth()) && PowerOfTwo(texture->GetHeight()))
        << texture->GetWidth() << " x " << texture->GetHeight();
    EXPECT_EQ(texture->GetFormatFlags() & kFrameKindMask, 0u) << "the texture is not a plain frame";
    // Each mask lies in the quarter of its anchor that the window covers.
    const int32_t masks[4] = {border->m_TopLeftAlpha, border->m_TopRightAlpha, border->m_BottomLeftAlpha,
                              border->m_BottomRightAlpha};
    for (int corner = 0; corner < 4; ++corner) {
      auto* mask = dynamic_cast<CStandAloneFrame*>(GetSkinFrame(masks[corner]));
      ASSERT_NE(mask, nullptr) << "corner " << corner;
      EXPECT_TRUE(mask->HasLoadOption(kFrameOptionRunLength) && mask->HasLoadOption(kFrameOptionRunLengthAllCopy));
      EXPECT_EQ(mask->GetFormatFlags() & kFrameKindMask, kFrameKindRle16);
      Rect bounds;
      mask->GetBounds(&bounds);
      EXPECT_TRUE(corner % 2 == 0 ? bounds.right > 0 : bounds.left < 0) << "corner " << corner;
      EXPECT_TRUE(corner < 2 ? bounds.bottom > 0 : bounds.top < 0) << "corner " << corner;
    }
  }
  auto* window = static_cast<CAlphaSkinBorder*>(data->GetWindowBorder());
  for (int32_t piece : {window->m_TopLeftHighlight, window->m_TopCenterHighlight, window->m_TopRightHighlight,
                        window->m_CenterLeftHighlight, window->m_CenterRightHighlight, window->m_BottomLeftHighlight,
                        window->m_BottomCenterHighlight, window->m_BottomRightHighlight, window->m_TopCenterDecal})
    EXPECT_NE(GetSkinFrame(piece), nullptr);
}

// The skin's pieces meet: drawn over a magenta backdrop, every border shows
// its face inside, the teal band of its rim on the outermost pixels of all
// four sides, a dark line just outside them, and the backdrop at the
// rounded-off corners.
TEST_F(ShellDataTest, TheSkinsPiecesMeetAtTheWindowsEdges) {
  auto* theme = dynamic_cast<CJWindowAlphaTheme*>(Load(CSkinCatalogue::GetInstance(), kGameSkinName));
  ASSERT_NE(theme, nullptr);
  CAlphaSkinData* data = theme->GetOptions();
  constexpr int32_t kW = 150, kH = 90, kMargin = 10;
  for (CSkinBorder* border : {data->GetWindowBorder(), data->GetButtonBorder(), data->GetListBoxBorder()}) {
    CFrame canvas;
    canvas.Create(kW + 2 * kMargin, kH + 2 * kMargin, 16);
    Color magenta;
    magenta.SetRGBA(255, 0, 255, 255);
    canvas.FillRectCoords(0, 0, canvas.GetWidth(), canvas.GetHeight(), &magenta);
    COffsetClippedProxyFrame proxy(&canvas);
    proxy.SetOffset(-kMargin, -kMargin);
    CJWindow window(nullptr, "~Sample");
    window.SetRectXYWH(0, 0, kW, kH);
    theme->DrawBorder(&window, &proxy, Rect{0, 0, kW, kH}, border, true, false);

    auto at = [&](int32_t x, int32_t y) { return Channels(canvas.GetPixelValue(x + kMargin, y + kMargin)); };
    auto backdrop = [](Rgb8 c) { return c.r > 200 && c.g < 40 && c.b > 200; };
    auto band = [](Rgb8 c) { return c.g > c.r + 15; };
    auto line = [&](Rgb8 c) { return !backdrop(c) && !band(c) && c.Luma() < 90; };
    CFrame* texture = border->GetBackgroundTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(canvas.GetPixelValue(kW / 2 + kMargin, kH / 2 + kMargin),
              texture->GetPixelValue((kW / 2) % texture->GetWidth(), (kH / 2) % texture->GetHeight()))
        << "the face is the texture, aligned with the window's top-left corner";
    struct Side {
      const char* name;
      int32_t inX, inY, outX, outY;
    };
    // (Away from the middle of the top edge, where frame windows wear a
    // decal.)
    const Side sides[] = {{"top", kW / 4, 0, kW / 4, -1},
                          {"bottom", kW / 4, kH - 1, kW / 4, kH},
                          {"left", 0, kH / 2, -1, kH / 2},
                          {"right", kW - 1, kH / 2, kW, kH / 2}};
    for (const Side& side : sides) {
      SCOPED_TRACE(side.name);
      const Rgb8 in = at(side.inX, side.inY), out = at(side.outX, side.outY);
      EXPECT_TRUE(band(in)) << "the rim's band on the last pixel: " << in.r << ", " << in.g << ", " << in.b;
      EXPECT_TRUE(line(out)) << "the rim's line just outside: " << out.r << ", " << out.g << ", " << out.b;
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
      EXPECT_TRUE(backdrop(at(x, y))) << "rounded off at " << x << ", " << y;
  }
}

// "UI Layout" names fonts and an effect that load, puts every label and
// number in the scoreboard column clear of the advertisement, and the
// frame behind them is the screen's size, see-through over the play area
// and over the advertisement, solid under the labels.
TEST_F(ShellDataTest, TheScoreboardsLayoutFrameAndAdvertisementsFitTogether) {
  CScoreBoardLayout* layout = nullptr;
  try {
    layout = GetScoreBoardLayout();
  } catch (const testsupport::ExitCalled& exit) {
    FAIL() << "\"UI Layout\" ended the program (code " << exit.code << ")";
  }
  ASSERT_NE(layout, nullptr);
  for (int32_t index :
       {layout->m_LabelFont, layout->m_NumbersFont, layout->m_HighlightedNumbersFont, layout->m_RoundNameFont}) {
    ASSERT_GT(index, 0) << "a font of the layout is not set";
    CFont* font = GetFontList().GetItem(index);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->GetGlyph('7'), nullptr) << GetFontList().GetItemName(static_cast<uint32_t>(index));
  }
  ASSERT_GT(layout->m_NumberChangedEffect, 0);
  CSequence* effect = GetSequenceList().GetItem(layout->m_NumberChangedEffect);
  ASSERT_NE(effect, nullptr);
  EXPECT_GT(effect->GetFrameCount(), 1u);

  const SIntPoint ad = GetAdvertisementLayout()->m_Position;
  const Rect adRect{ad.x, ad.y, ad.x + 144, ad.y + 146};
  for (const SIntPoint& p :
       {layout->m_TimeLabelPosition, layout->m_TimePosition, layout->m_ScoreLabelPosition, layout->m_ScorePosition,
        layout->m_SpeedLabelPosition, layout->m_SpeedPosition, layout->m_BallsLabelPosition, layout->m_BallsPosition,
        layout->m_CoinsLabelPosition, layout->m_CoinsPosition, layout->m_CoinsOnLevelLabelPosition,
        layout->m_CoinsOnLevelPosition, layout->m_RoundNameBoxPosition}) {
    EXPECT_TRUE(p.x > 640 && p.x < 800 && p.y >= 0 && p.y < 600) << p.x << ", " << p.y;
    EXPECT_FALSE(p.y >= adRect.top && p.y < adRect.bottom) << p.x << ", " << p.y;
  }

  CFrame* frame = Load(GetFrameList(), "Score Board Frame");
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->GetWidth(), 800);
  ASSERT_EQ(frame->GetHeight(), 600);
  CFrame screen;
  screen.Create(800, 600, 16);
  Color marker;
  marker.SetRGBA(255, 0, 255, 255);
  screen.FillRectCoords(0, 0, 800, 600, &marker);
  const uint32_t magenta = screen.GetPixelValue(0, 0);
  screen.BlitAt(*frame, 0, 0, GetBlitTypeList().GetValue(kBlitTypeTransparentMask));
  EXPECT_EQ(screen.GetPixelValue(300, 300), magenta) << "over the play area";
  EXPECT_EQ(screen.GetPixelValue(620, 20), magenta) << "over the play area";
  EXPECT_EQ(screen.GetPixelValue(adRect.left + 72, adRect.top + 73), magenta) << "over the advertisement";
  EXPECT_NE(screen.GetPixelValue(layout->m_ScoreLabelPosition.x - 20, layout->m_ScoreLabelPosition.y + 4), magenta)
      << "under a label";
  EXPECT_NE(screen.GetPixelValue(700, 590), magenta) << "the column's foot";

  int advertisements = 0;
  CFrameCatalog& frames = GetFrameList();
  for (uint32_t i = 0; i < frames.GetCount(); ++i) {
    if (!Contains(frames.GetItemName(i), "Advertisement")) continue;
    SCOPED_TRACE(frames.GetItemName(i));
    CFrame* picture = frames.GetItem(static_cast<int32_t>(i));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 144);
    EXPECT_EQ(picture->GetHeight(), 146);
    ++advertisements;
  }
  EXPECT_GE(advertisements, 2);
}

// The main menu's power-up hot spots each name a real power-up and lie on
// the screen over a capsule of the menu's background picture, clear of the
// logo hot spot and the channel logo; the channel logo is its filler with
// the bezel of its overlay round it, clear inside.
TEST_F(ShellDataTest, TheMainMenusPowerUpHotSpotsAndChannelLogo) {
  ResetMainMenuOptionsIndex();
  CMainMenuOptions* options = nullptr;
  try {
    options = &CMainMenuOptions::GetInstance();
  } catch (const testsupport::ExitCalled& exit) {
    FAIL() << "\"Main Menu Options\" ended the program (code " << exit.code << ")";
  }
  CFrame* back = Load(GetFrameList(), "Backgrounds/Main Menu/Back");
  CFrame* filler = GetFrameList().GetItem(options->m_ChannelLogoFiller);
  CFrame* overlay = GetFrameList().GetItem(options->m_ChannelLogoOverlay);
  ASSERT_TRUE(back && filler && overlay);
  ASSERT_GT(options->m_ChannelLogoFiller, 0) << "no filler: the menu draws no channel logo";
  ASSERT_GT(options->m_ChannelLogoOverlay, 0);
  EXPECT_EQ(overlay->GetWidth(), filler->GetWidth());
  EXPECT_EQ(overlay->GetHeight(), filler->GetHeight());
  const SIntPoint logoAt = options->m_ChannelLogoPosition;
  const Rect logo{logoAt.x, logoAt.y, logoAt.x + filler->GetWidth(), logoAt.y + filler->GetHeight()};
  EXPECT_TRUE(logo.left >= 0 && logo.top >= 0 && logo.right <= 800 && logo.bottom <= 600);

  // The background as drawn on a 16-bit screen.
  CFrame screen;
  screen.Create(800, 600, 16);
  screen.BlitAt(*back, 0, 0, GetBlitTypeList().GetValue(kBlitTypeNormal));
  const Rect logoSpot{37, 544, 37 + 76, 544 + 26};
  auto overlaps = [](const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  ASSERT_GE(options->m_PowerupButtons.GetCount(), 1u);
  for (uint32_t i = 0; i < options->m_PowerupButtons.GetCount(); ++i) {
    const CMainMenuPowerupButton* spot = options->m_PowerupButtons[i].Get();
    ASSERT_NE(spot, nullptr);
    const std::string name = spot->m_PowerUp > 0 ? GetPowerUpList().GetItemName(static_cast<uint32_t>(spot->m_PowerUp)) : "";
    SCOPED_TRACE("hot spot " + std::to_string(i) + " (" + name + ")");
    ASSERT_GT(spot->m_PowerUp, 0) << "names no power-up";
    EXPECT_NE(GetPowerUpList().GetItem(spot->m_PowerUp), nullptr);
    const Rect r{spot->m_Position.x, spot->m_Position.y, spot->m_Position.x + spot->m_Size.x,
                 spot->m_Position.y + spot->m_Size.y};
    ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 626 && r.bottom <= 600 && r.left < r.right &&
                r.top < r.bottom);
    EXPECT_FALSE(overlaps(r, logoSpot)) << "over the logo hot spot";
    EXPECT_FALSE(overlaps(r, logo)) << "over the channel logo";
    // The capsule: a bright picture on the dark water, at least a third of
    // the rectangle.
    int bright = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) bright += Channels(screen.GetPixelValue(x, y)).Luma() >= 80;
    EXPECT_GE(bright * 3, (r.right - r.left) * (r.bottom - r.top)) << bright << " bright pixels";
  }

  // The logo composed (no channel picture ships) and drawn on a marked
  // screen: nothing outside its rectangle, the filler in the middle, the
  // bezel at the edges.
  CFrame alone;
  alone.Create(filler->GetWidth(), filler->GetHeight(), 16);
  alone.BlitAt(*filler, 0, 0, GetBlitTypeList().GetValue(kBlitTypeNormal));
  Color marker;
  marker.SetRGBA(255, 0, 255, 255);
  screen.FillRectCoords(0, 0, 800, 600, &marker);
  const uint32_t magenta = screen.GetPixelValue(0, 0);
  options->DrawChannelLogo(screen);
  ASSERT_NE(options->GetChannelLogo(), nullptr);
  const int32_t w = filler->GetWidth(), h = filler->GetHeight();
  EXPECT_EQ(screen.GetPixelValue(logo.left - 1, logo.top + h / 2), magenta);
  EXPECT_EQ(screen.GetPixelValue(logo.right, logo.top + h / 2), magenta);
  EXPECT_EQ(screen.GetPixelValue(logo.left + w / 2, logo.bottom), magenta);
  for (const SIntPoint& p : {SIntPoint{w / 2, h / 2}, SIntPoint{w / 4, h / 2}, SIntPoint{w * 3 / 4, h / 3}})
    EXPECT_EQ(screen.GetPixelValue(logo.left + p.x, logo.top + p.y), alone.GetPixelValue(p.x, p.y))
        << "the filler at " << p.x << ", " << p.y;
  int bezel = 0;
  for (int32_t y = 0; y < h; ++y)
    bezel += screen.GetPixelValue(logo.left + 2, logo.top + y) != alone.GetPixelValue(2, y);
  EXPECT_GE(bezel, h / 2) << "the overlay's bezel along the left edge";
}

// The fonts the shell asks for by name, the window cursors of the cursor
// table, the ships a player can choose and the small signs all load.
TEST_F(ShellDataTest, TheNamedFontsCursorsShipsAndSignsLoad) {
  for (const char* name : {"Med Gold", "Small Gold", "Character Dialog", "Small Blue", "Big White",
                           "OCR Monospaced Numbers", "Glimmerbox"}) {
    CFont* font = Load(GetFontList(), name);
    if (font) {
      EXPECT_NE(font->GetGlyph('0'), nullptr) << name;
    }
  }
  // The window cursor table's nineteen sequences (slots 15, 17, 19 and 21
  // stay empty), the loading indicator and the padlock of a locked check
  // point.
  for (const char* name : {"MouseCursor",           "Text Cursor",
                           "Set X Cursor",          "Set Y Cursor",
                           "Set XY Cursor",         "Can Move Cursor",
                           "Moving Cursor",         "Can Move X Cursor",
                           "Moving X Cursor",       "Can Move Y Cursor",
                           "Moving Y Cursor",       "Can Resize Cursor",
                           "Resizing Cursor",       "Can Resize Other Cursor",
                           "Resizing Other Cursor", "Page Up Cursor",
                           "Page Down Cursor",      "Page Left Cursor",
                           "Page Right Cursor",     "Loading Feedback",
                           "Locked Checkpoint"}) {
    CSequence* sequence = Load(GetSequenceList(), name);
    if (sequence) {
      EXPECT_GT(sequence->GetFrameCount(), 0u) << name;
    }
  }
  CVirtualArrayOf<CSequence>& sequences = GetSequenceList();
  const int32_t standard = sequences.VirtualArray_Find("Default Player Ship");
  ASSERT_GE(standard, 0);
  const uint32_t poses = sequences.GetItem(standard)->GetFrameCount();
  int ships = 0;
  for (uint32_t i = 0; i < sequences.GetCount(); ++i) {
    if (!Contains(sequences.GetItemName(i), "/Selectable Player Ships/")) continue;
    CSequence* ship = sequences.GetItem(static_cast<int32_t>(i));
    ASSERT_NE(ship, nullptr) << sequences.GetItemName(i);
    EXPECT_EQ(ship->GetFrameCount(), poses) << sequences.GetItemName(i) << ": the lean poses of the ship";
    ++ships;
  }
  EXPECT_GE(ships, 2);
}

// The placeholder page comes first and the pages the game names exist.
// Every style sheet, power-up and ring bonus of the data set points at a
// page of its own with a text; the page sounds are in the sound list after
// its silent first entry.
TEST_F(ShellDataTest, TutorialPagesCoverEveryStyleSheetPowerUpAndRingBonus) {
  CTutorialCatalog& tutorials = GetTutorialList();
  ASSERT_GT(tutorials.GetCount(), 0u);
  EXPECT_STREQ(tutorials.GetItemName(0), "!None");
  for (const char* name :
       {"Starfish", "Suggest Harder Setting", "Suggest Easier Setting", "Editor", "Editor Cannot Modify"}) {
    const int32_t index = tutorials.FindIndex(CString(name));
    EXPECT_GE(index, 0) << name << ": not a page of that exact name";
  }

  std::set<int32_t> used;
  auto page = [&](int32_t index, const std::string& owner) {
    SCOPED_TRACE(owner);
    ASSERT_GT(index, 0) << "no page";
    CTutorial* tutorial = tutorials.GetItem(index);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_GT(tutorial->m_Text.translation.GetLength(), 40) << "a page without a lesson";
    used.insert(index);
  };
  CBrickStyleSheetLibrary& sheets = GetBrickStyleSheetList();
  for (uint32_t i = 1; i < sheets.GetCount(); ++i) {
    CBrickStyleSheet* sheet = sheets.GetItem(static_cast<int32_t>(i));
    ASSERT_NE(sheet, nullptr);
    const std::string name = sheets.GetItemName(i);
    page(sheet->m_HitTutorial, name + " (hit)");
    EXPECT_EQ(sheet->m_DestroyedTutorial, sheet->m_HitTutorial) << name << ": one page, whichever comes first";
    if (auto* coin = dynamic_cast<CBrickStyleSheetCoin*>(sheet)) {
      page(coin->m_GotAllTutorial, name + " (all rings)");
      page(coin->m_ExtraLifeTutorial, name + " (extra ball)");
      EXPECT_NE(coin->m_GotAllTutorial, coin->m_ExtraLifeTutorial);
    }
  }
  CPowerUpCatalog& powerUps = GetPowerUpList();
  for (uint32_t i = 1; i < powerUps.GetCount(); ++i) {
    CPowerUpBase* powerUp = powerUps.GetItem(static_cast<int32_t>(i));
    ASSERT_NE(powerUp, nullptr);
    page(powerUp->m_Tutorial, powerUps.GetItemName(i));
  }
  EXPECT_EQ(used.size(), sheets.GetCount() - 1 + powerUps.GetCount() - 1 + 2) << "a page shared by two owners";

  // Pages with a picture name a sequence that loads; the starfish page has one.
  int withArt = 0;
  for (uint32_t i = 1; i < tutorials.GetCount(); ++i) {
    CTutorial* tutorial = tutorials.GetItem(static_cast<int32_t>(i));
    ASSERT_NE(tutorial, nullptr);
    if (tutorial->m_Art == 0) continue;
    ++withArt;
    EXPECT_NE(GetSequenceList().GetItem(tutorial->m_Art), nullptr) << tutorials.GetItemName(i) << ": art does not load";
  }
  CTutorial* starfish = tutorials.GetItem(tutorials.FindIndex(CString("Starfish")));
  ASSERT_NE(starfish, nullptr);
  EXPECT_NE(starfish->m_Art, 0);
  EXPECT_GE(withArt, 2);

  CSoundList& sounds = GetSoundList();
  EXPECT_STREQ(sounds.GetItemName(0), "!None.wav");
  for (const char* name :
       {"UI/Tutorial Open.wav", "UI/Tutorial Close.wav", "UI/Button Switch.wav", "Button Switch.wav"})
    EXPECT_GE(sounds.VirtualArray_Find(name), 0) << name;
}

// The commercial plays two or more clips that the clip recorder made under
// "Resources/Clips/", with three or more caption lines over them.
TEST_F(ShellDataTest, TheCommercialPlaysRecordedClipsWithCaptions) {
  CVirtualArrayOf<CCommercial>& commercials = GetCommercialList();
  ASSERT_GT(commercials.GetCount(), 0u);
  CCommercial* show = Load(commercials, commercials.GetItemName(commercials.GetCount() - 1));
  ASSERT_NE(show, nullptr);
  ASSERT_GE(show->m_DemoClipArray.GetCount(), 2u);
  std::set<int32_t> clips;
  for (uint32_t i = 0; i < show->m_DemoClipArray.GetCount(); ++i) {
    const int32_t clip = show->m_DemoClipArray[i];
    const std::string path = GetDemoClipList().GetPath(clip).GetText();
    SCOPED_TRACE(path);
    EXPECT_EQ(path.rfind("Resources/Clips/", 0), 0u);
    EXPECT_GT(ReadBytes(m_Game / ("Data/" + path)).size(), 10000u) << "not a recorded clip";
    clips.insert(clip);
  }
  EXPECT_EQ(clips.size(), show->m_DemoClipArray.GetCount()) << "a clip plays twice";
  ASSERT_GE(show->m_LineArray.GetCount(), 3u);
  for (uint32_t i = 0; i < show->m_LineArray.GetCount(); ++i)
    EXPECT_FALSE(show->m_LineArray[i]->m_Text.translation.IsEmpty()) << "caption " << i;
}

// "TheGame" is a module record; "Credits.txt" uses every kind of line, and
// its picture line names a frame that the credits show.
TEST_F(ShellDataTest, TheGameRecordAndTheCreditsText) {
  CModuleInfo* game = Load(GetModuleInfoList(), "TheGame");
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->m_DisplayName.IsEmpty());

  const std::string text = ReadBytes(kSourceData / "Credits.txt");
  ASSERT_FALSE(text.empty());
  std::set<std::string> kinds;
  std::vector<std::string> frames;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.rfind("//", 0) == 0) {
      kinds.insert("comment");
    } else if (line.rfind("FRAME:", 0) == 0) {
      kinds.insert("picture");
      frames.push_back(line.substr(6));
    } else if (line.find('~', 1) != std::string::npos) {
      kinds.insert("aligned");
    } else if (line.rfind("_", 0) == 0) {
      kinds.insert("red heading");
    } else if (line.rfind("+", 0) == 0) {
      kinds.insert("green heading");
    } else {
      kinds.insert(line.empty() ? "gap" : "text");
    }
  }
  EXPECT_EQ(kinds,
            (std::set<std::string>{"comment", "picture", "aligned", "red heading", "green heading", "gap", "text"}));
  CFont* font = Load(GetFontList(), "Character Dialog");
  ASSERT_NE(font, nullptr);
  CCreditsText credits("Credits.txt", font);
  ASSERT_GT(credits.GetLineCount(), 20u);
  int shown = 0;
  for (uint32_t i = 0; i < credits.GetLineCount(); ++i) shown += credits.GetLine(i).frame != nullptr ? 1 : 0;
  EXPECT_EQ(shown, static_cast<int>(frames.size())) << "a picture line names no frame";
}

// The player's manual sits beside the program, where the options' "User
// Manual" button opens it; its links lead to its own sections, and it names
// the settings files as the game names them.
TEST(PlayersManualTest, SitsInTheGameFolderAndNamesTheSettingsFiles) {
  const std::string manual = ReadBytes(kSourceData / "readme.htm");
  ASSERT_FALSE(manual.empty());
  EXPECT_EQ(ReadBytes(fs::path(kGameFolder) / "readme.htm"), manual)
      << kGameFolder << "/readme.htm: missing or stale (build the target game-folder)";

  for (size_t at = manual.find("href=\"#"); at != std::string::npos; at = manual.find("href=\"#", at + 1)) {
    const size_t begin = at + 7;
    const std::string id = manual.substr(begin, manual.find('"', begin) - begin);
    EXPECT_NE(manual.find("id=\"" + id + "\""), std::string::npos) << "link to a missing section: #" << id;
  }

  CString title;
  GetProductTitle(title);
  std::string beside(GetSettingsFileName(title.GetText(), true).GetText());
  beside.erase(0, beside.find_first_not_of(".\\/"));
  const std::string perUser(GetSettingsFileName(title.GetText(), false).GetText());
  for (const std::string& name : {beside, perUser, std::string(title.GetText()), std::string("Stats.dat")}) {
    EXPECT_NE(manual.find(name), std::string::npos) << "readme.htm does not name " << name;
  }
}

}  // namespace
}  // namespace shelldata
