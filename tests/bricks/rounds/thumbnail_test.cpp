// Round thumbnails: captured only for the current round of the round set,
// renewed automatically when the checksum changed or when forced, saved
// with the set's file and decoded back into a 105 x 80 frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "game/glimmerbox_display.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "tests/bricks/rounds/round_fixtures.h"
#include "tests/game/block_font.h"

namespace bricktest {
namespace {

// Drives the thumbnail calls of a layout on one round built by hand, so that a single condition
// can be changed at a time. SetUp puts a brick in a layout, the layout in a user-made set and the
// set in the catalog, then points the playfield at that set. Captures read m_Screen, and the tests
// judge them by the return value, the byte count, the set's file and the scoreboard. The layout
// and the set are borrowed pointers, so no test deletes them.
class ThumbnailTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    SetUpRounds({});
    m_Layout = new CBrickLayout();
    m_Layout->ResetToDefaults();
    auto* brick = new CBaseTestBrick();
    brick->m_Position = Vector2F{100, 100};
    brick->m_StyleSheetIndex = 1;
    m_Layout->AddBrick(brick);
    m_Set = new CRoundSetUserMade();
    m_Set->ResetToDefaults();
    m_Set->AddRound(m_Layout);
    GetRoundSetList().AddLoadedItem(m_Set, kStandardRoundSetName);
    // A set index of 0 with a single layout index of -1 means a round set is being played.
    // Swapping the two makes even a forced capture fail.
    m_Playfield->m_RoundSetIndex = 0;
    m_Playfield->m_SingleLayoutIndex = -1;

    m_Screen.Create(800, 600, 16);
    const Color teal(0, 160, 160, 255);
    m_Screen.Fill(&teal);
  }

  std::string SetFile() { return "Data/Resources/" + std::string(kStandardRoundSetName) + ".VantorelKV"; }

  CBrickLayout* m_Layout = nullptr;    // owned by the set
  CRoundSetUserMade* m_Set = nullptr;  // owned by the catalog
  CFrame m_Screen;
};

TEST_F(ThumbnailTest, TheCurrentRoundCapturesWhenItsChecksumChangedOrWhenForced) {
  ASSERT_TRUE(m_Layout->CanBeSaved());
  // A layout that was never captured counts as changed, so the first unforced capture goes through
  // and records the checksum that later ones are compared with.
  ASSERT_TRUE(m_Layout->CaptureThumbnail(false, m_Screen));
  EXPECT_GT(m_Layout->m_ThumbnailByteCount, 0);
  EXPECT_EQ(static_cast<uint32_t>(m_Layout->m_CrcAtLastCapture), m_Layout->ComputeLayoutCrc());
  EXPECT_TRUE(m_Game.Exists(SetFile())) << "the capture saves the file that holds the round";
  CFrame* thumbnail = m_Layout->GetThumbnail();
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->GetWidth(), 105);
  EXPECT_EQ(thumbnail->GetHeight(), 80);

  EXPECT_FALSE(m_Layout->CaptureThumbnail(false, m_Screen)) << "nothing changed";
  m_Layout->m_Notes[1].AssignText("a note changes nothing");
  EXPECT_FALSE(m_Layout->CaptureThumbnail(false, m_Screen));
  // Positions are part of the checksum and notes are not: moving x from 100 to 104 is enough to
  // renew the thumbnail.
  m_Layout->GetBrick(0)->m_Position.x += 4.0f;
  EXPECT_TRUE(m_Layout->CaptureThumbnail(false, m_Screen)) << "a moved brick renews it";

  EXPECT_TRUE(m_Layout->CaptureThumbnail(true, m_Screen));
  EXPECT_EQ(m_Layout->m_AutomaticThumbnail, 0) << "forcing stops the automatic captures";
  // The checksum differs again, now at x 108, yet the unforced capture is refused, because the
  // forced one cleared m_AutomaticThumbnail.
  m_Layout->GetBrick(0)->m_Position.x += 4.0f;
  EXPECT_FALSE(m_Layout->CaptureThumbnail(false, m_Screen));
}

// The automatic renewal runs when a round's bricks are laid, in the middle
// of play: it must not put "Thumbnail Updated" in front of the player. The
// capture the designer asks for says what it did.
TEST_F(ThumbnailTest, OnlyACaptureAskedForIsAnnouncedOnTheScoreboard) {
  messagetest::CBlockFont font{255, 255, 255, 10.0f};
  CGlimmerboxDisplay display(&font, &font, &font, 0, 0, 1000, 200);
  display.Clear();
  SetGlimmerboxDisplay(&display);
  // Declared after the display, so it is destroyed first, also when an ASSERT leaves the test
  // early. The global pointer therefore never outlives the display on the stack.
  struct Uninstall {
    ~Uninstall() { SetGlimmerboxDisplay(nullptr); }
  } uninstall;

  ASSERT_TRUE(m_Layout->CaptureThumbnail(false, m_Screen));
  EXPECT_EQ(display.GetLineCount(), 0);
  EXPECT_EQ(display.GetImage(), nullptr);

  ASSERT_TRUE(m_Layout->CaptureThumbnail(true, m_Screen));
  EXPECT_EQ(display.GetImage(), m_Layout->GetThumbnail());
  ASSERT_EQ(display.GetLineCount(), 2);
  EXPECT_STREQ(display.GetLine(0).GetText(), "Thumbnail Updated");
  CString size;
  size.Format("%d bytes", m_Layout->m_ThumbnailByteCount);
  EXPECT_STREQ(display.GetLine(1).GetText(), size.GetText());
}

TEST_F(ThumbnailTest, OnlyTheRoundBeingPlayedInTheSetCaptures) {
  CBrickLayout other;
  other.ResetToDefaults();
  EXPECT_FALSE(other.CanBeSaved());
  EXPECT_FALSE(other.CaptureThumbnail(true, m_Screen));
  EXPECT_EQ(other.m_ThumbnailByteCount, 0);

  m_Playfield->m_SingleLayoutIndex = 0;
  m_Playfield->m_RoundSetIndex = -1;
  EXPECT_FALSE(m_Layout->CaptureThumbnail(true, m_Screen)) << "a single layout is not a set's round";
  // SetUp writes no such file, so its absence shows that the refused capture saved nothing.
  EXPECT_FALSE(m_Game.Exists(SetFile()));
}

TEST_F(ThumbnailTest, DamagedThumbnailBytesDecodeToNothing) {
  m_Layout->m_ThumbnailBytes = static_cast<uint8_t*>(std::malloc(64));
  std::memset(m_Layout->m_ThumbnailBytes, 0xAB, 64);
  m_Layout->m_ThumbnailByteCount = 64;
  EXPECT_FALSE(m_Layout->DecodeThumbnail());

  // Encoding replaces the damaged bytes and their count, and the earlier failed decode does not
  // keep the same layout from decoding.
  ASSERT_TRUE(m_Layout->EncodeThumbnail(m_Screen));
  EXPECT_TRUE(m_Layout->DecodeThumbnail());
}

}  // namespace
}  // namespace bricktest
