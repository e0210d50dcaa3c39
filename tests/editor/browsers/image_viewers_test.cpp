/*
 * Opens sequences, frames and a font in the editor's viewers and checks what their controls and
 * pictures do. Each object test makes an object, opens its window, takes a page by category and
 * finds the controls among that page's direct children. The sequence test then drives the buttons
 * and reads the result back from the player behind the picture. The export test instead goes
 * through the File menu and looks at the files written, whose folder follows from the name
 * FindKnown reports.
 */
#include "editor/browsers/image_viewers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/browsers/browser_previews.h"
#include "editor/editor_setup.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_player.h"
#include "objects/object_files/save_hooks.h"
#include "platform/host/process.h"
#include "tests/editor/support/editor_fixture.h"
#include "tests/support/game_folder.h"
#include "ui/controls/button.h"
#include "ui/controls/tab_control.h"
#include "ui/frames/image_window.h"
#include "ui/menu.h"

namespace {

CObject* g_Known = nullptr;
constexpr const char* kKnownFile = "Resources/Viewer Tests/-Spin/Properties.txt";
bool FindKnown(CObject* object, CString& fileName) {
  // The null test comes first because g_Known is null outside the export test: a null object would
  // otherwise match it and be given a file name.
  if (object == nullptr || object != g_Known) return false;
  fileName = kKnownFile;
  return true;
}

// Every byte is 0xFF, so a dark pixel in a drawn picture cannot come from the frame. The different
// sides passed in keep the frames of one sequence apart.
CFrame* Square(int32_t side) {
  auto* frame = new CFrame;
  frame->Create(side, side, 16);
  frame->FillBytes(0xFF);
  return frame;
}

class ImageViewersTest : public editortest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    SetUpEditor();
    RegisterObjectFileFinder(&FindKnown);
  }
  void TearDown() override {
    // g_Known still answers while the base class tears down; clearing it last keeps a pointer to
    // this test's object from reaching the next test.
    EditorTest::TearDown();
    g_Known = nullptr;
  }
  // The page of the current window named `category`.
  CJWindow* Page(const char* category) {
    for (int i = 0; i < Current()->GetPageCount(); ++i) {
      if (Current()->GetPageRecord(i).category.CompareNoCase(CString(category)) == 0)
        return Current()->GetPageRecord(i).page;
    }
    // A fatal assertion needs a function returning void, so this records the failure and the test
    // runs on with null.
    ADD_FAILURE() << "no page " << category;
    return nullptr;
  }
  testsupport::GameFolder folder;
};

// The first child of the page of that class.
template <class T>
T* ChildOf(CJWindow* page, const char* text = nullptr) {
  // Only direct children are searched, in sibling order. The cast also accepts derived classes, so
  // asking for CJWindow with a text finds any control with that text.
  for (CJWindow* child = page->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* found = dynamic_cast<T*>(child);
    if (found != nullptr && (text == nullptr || std::string(child->GetText()) == text)) return found;
  }
  return nullptr;
}

TEST_F(ImageViewersTest, SequenceViewerStepsFramesWithItsButtons) {
  CSequence& sequence = Make<CSequence>();
  // Four frames, so the valid indices are 0 to 3.
  for (int32_t side : {4, 6, 8, 10}) sequence.AddFrame(Square(side));
  sequence.SetFramesPerSecond(10.0f);
  Open(&sequence);
  CJWindow* page = Page("Image");
  ASSERT_NE(page, nullptr);
  auto* image = ChildOf<CWindowedBrowsableImage>(page);
  ASSERT_NE(image, nullptr);
  auto* player = dynamic_cast<SequencePlayer*>(image->GetPreview());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetSequence(), &sequence);
  EXPECT_FALSE(player->IsPlaying()) << "stopped";
  EXPECT_EQ(player->GetFrameIndex(), 0);
  auto* hotSpot = ChildOf<CJCheckBox>(page, "Show Hot Spot");
  ASSERT_NE(hotSpot, nullptr);
  EXPECT_NE(ChildOf<CJWindow>(page, "Preview:"), nullptr);
  EXPECT_EQ(ChildOf<CJCheckBox>(page, "Show Coordinates"), nullptr) << "the sequence keeps no coordinates";
  // Without a text this takes the first radio button on the page; pause is told apart by its "||".
  auto* play = ChildOf<CJRadioButton>(page);
  ASSERT_NE(play, nullptr);
  auto* pause = ChildOf<CJRadioButton>(page, "||");
  auto* previous = ChildOf<CJButton>(page, "|<");
  auto* next = ChildOf<CJButton>(page, ">|");
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(previous, nullptr);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(play->IsChecked());
  EXPECT_GT(image->GetRect().top, play->GetRect().top) << "the picture below the buttons";

  // Play starts out checked although the player is stopped, so both buttons are cleared to let the
  // click turn one on.
  play->SetChecked(false);
  pause->SetChecked(false);
  play->Click();
  EXPECT_TRUE(player->IsPlaying());
  player->Update(0.25f);  // 2.5 frames
  EXPECT_EQ(player->GetFrameIndex(), 2);
  next->Click();
  EXPECT_FALSE(player->IsPlaying()) << "stepping pauses";
  EXPECT_TRUE(pause->IsChecked());
  EXPECT_EQ(player->GetFrameIndex(), 3);
  next->Click();
  EXPECT_EQ(player->GetFrameIndex(), 0) << "past the last, the first";
  // Stepping back wraps as well: from 0 to 3, then to 2.
  previous->Click();
  previous->Click();
  EXPECT_EQ(player->GetFrameIndex(), 2);

  // The arrow keys are the two buttons' accelerators on their page, while
  // the focused control (here a button) leaves them.
  Current()->GetTabControl()->SelectPageWindow(page);
  page->BringChildToFront(pause);
  root->OnKey(windowkeys::kRight);
  EXPECT_EQ(player->GetFrameIndex(), 3);
  root->OnKey(windowkeys::kLeft);
  EXPECT_EQ(player->GetFrameIndex(), 2);

  // The hot spot mark: a white pixel inside a black ring at the point.
  hotSpot->Click();
  CFrame target;
  target.Create(40, 40, 16);
  // 0x55 gives a middling red in the usual 16-bit layouts, neither above 200 nor below 50, so
  // untouched background fails both colour checks below.
  target.FillBytes(0x55);
  player->Draw(target, SIntPoint{20, 20});
  Color centre;
  Color ring;
  ASSERT_TRUE(target.GetPixel(20, 20, &centre));
  ASSERT_TRUE(target.GetPixel(19, 19, &ring));
  EXPECT_GT(centre.red, 200);
  EXPECT_LT(ring.red, 50);
}

TEST_F(ImageViewersTest, SaveAsAVIFromTheFileMenuWritesTheExport) {
  CSequence& sequence = Make<CSequence>();
  sequence.AddFrame(Square(4));
  sequence.AddFrame(Square(6));
  // The finder knows the sequence only from here on; its folder, "Resources/Viewer Tests/-Spin",
  // reappears under "AVIs" in the export.
  g_Known = &sequence;
  Open(&sequence);
  CJMenuBar* bar = Current()->GetMenuBar();
  auto* file = dynamic_cast<CJMenuItem*>(bar->FindChildByText("File"));
  ASSERT_NE(file, nullptr);
  CJMenu* menu = file->GetClosedSubMenu();
  ASSERT_NE(menu, nullptr);
  auto* save = dynamic_cast<CJMenuItem*>(menu->FindChildByText("Save As AVI"));
  ASSERT_NE(save, nullptr);

  const std::filesystem::path exported =
      std::filesystem::path(platform::ExecutableFolder()) / "AVIs/Resources/Viewer Tests";
  // Files left by an earlier run would let the checks pass without any export.
  std::filesystem::remove_all(exported);
  file->Activate();
  save->Activate();
  for (const char* name : {"0000.BMP", "0001.BMP", "MakeAVI.sh"})
    EXPECT_TRUE(std::filesystem::exists(exported / "-Spin" / name)) << name;
  std::filesystem::remove_all(exported);
}

TEST_F(ImageViewersTest, FrameAndFontViewersShowTheirPictures) {
  CFrame& frame = Make<CFrame>();
  // Unequal sides make swapped width and height show up.
  frame.Create(12, 7, 16);
  Open(&frame);
  auto* image = ChildOf<CWindowedBrowsableImage>(Page("General"));
  ASSERT_NE(image, nullptr);
  auto* preview = dynamic_cast<CSingleFramePreview*>(image->GetPreview());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetFrame(), &frame);
  EXPECT_EQ(image->GetWidth(), 12);
  EXPECT_EQ(image->GetHeight(), 7);

  // The character map of the pattern font over itself: cells 6 wide (its
  // widest glyph) and 20 high (both point sizes).
  int32_t width = 0;
  int32_t height = 0;
  std::unique_ptr<CFrame> map = CCharacterMap::Build(font.get(), font.get(), &width, &height);
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 20);
  ASSERT_EQ(map->GetWidth(), 16 * 6);
  ASSERT_EQ(map->GetHeight(), 16 * 20);
  Color dot;
  // The map has 16 cells a row: code 35 is column 3, row 2, so its cell's top left pixel is (18,
  // 40).
  ASSERT_TRUE(map->GetPixel(6 * 3, 20 * 2, &dot));
  EXPECT_GT(dot.red, 200) << "the white dot of code 35";
  // 'A' (65: column 1, row 4) is drawn twice, one point size apart.
  auto setInRow = [&](int32_t top) {
    for (int32_t y = top; y < top + 8; ++y)
      for (int32_t x = 6; x < 12; ++x) {
        Color c;
        // The pixel (6, 80) is the corner of the cell, where code 35 has its dot; leaving it out
        // means only the glyph itself can count.
        if (map->GetPixel(x, y, &c) && c.red > 200 && !(x == 6 && y == 80)) return true;
      }
    return false;
  };
  EXPECT_TRUE(setInRow(80));
  // The cell spans y 80 to 99. Rows 80 to 87 and 90 to 97 are searched apart, so one glyph cannot
  // satisfy both checks.
  EXPECT_TRUE(setInRow(90));
}

}  // namespace
