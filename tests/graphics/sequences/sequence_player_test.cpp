// The sequence preview player and the per-frame coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_player.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/object_pointer_property.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the player's clock, stepping, coordinate editing and marks, and the previews that a
// catalog creates. Time is counted in frames, so its whole part is the index of the current frame,
// and tests set it directly to choose one. SequencePlayerTest holds the sequence under test;
// SequencePreviewTest adds a temporary base folder and a load route that builds frames in memory.
// Editing a coordinate needs a paused player, coordinates shown and a sequence that has the
// coordinates entry, so tests arrange these first.
class SequencePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    if (GetBlitTypeList().GetCount() == 0)
      for (const char* name : kRegisteredBlitTypeNames) GetBlitTypeList().Add(name, nullptr);
    m_Sequence.ResetToDefaults();
  }
  // `frames` null entries at `fps` frames a second.
  void Fill(int frames, float fps) {
    // Null entries count towards the length, which is all the timing tests need.
    for (int i = 0; i < frames; ++i) m_Sequence.AddFrame(nullptr);
    m_Sequence.SetFramesPerSecond(fps);
  }
  // Called for its side effect: it creates the entry, without which GetSequenceCoordinates returns
  // null and SetCoordinate refuses.
  void WithCoordinates() { m_Sequence.GetOrCreateDynamicValue(SequenceOfCoordinatesProperty()); }

  CSequence m_Sequence;
};

// Expects a 32-bit frame with packed rows and a point inside it; nothing checks the range. In a
// frame 120 wide, (3, 1) starts at byte 492.
uint32_t PixelAt(CFrame& frame, int32_t x, int32_t y) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, frame.GetPixels() + (static_cast<size_t>(y) * frame.GetWidth() + x) * 4, 4);
  return pixel;
}

// The "Sequences" catalog over "Resources/-<name>" folders, filled by a route
// that gives item "<name>" one frame as wide as the name is long.
bool g_LoadsItself = false;
// Counts runs of the load route, so a test can tell a fresh load from a reused item. SetUp resets
// it.
int g_Loads = 0;
// The width shows which entry was loaded: "Ab" gives a 2 x 2 frame and "Wide" a 4 x 2 one.
bool NameWideFrame(CSequence* sequence, const char*, const char* name) {
  ++g_Loads;
  // Asks for entry 0 while entry 0 is still loading, which makes the load re-enter itself.
  if (g_LoadsItself) delete CreateSequencePreview(GetSequenceList(), 0);
  auto* frame = new CFrame;
  frame->Create(static_cast<int32_t>(std::strlen(name)), 2, 32);
  sequence->AddFrame(frame);
  return true;
}

class SequencePreviewTest : public SequencePlayerTest {
 protected:
  void SetUp() override {
    SequencePlayerTest::SetUp();
    // The base folder is shared by the process, so the old one is kept before it is replaced and
    // put back in TearDown.
    savedBase.AssignText(GetBaseFolder());
    SetBaseFolder(m_Dir.path().c_str());
    // Set before a test can touch the catalog, so that each load goes through the route and no
    // sequence files are needed in the folders.
    SetSequenceLoadRoute(&NameWideFrame);
    g_LoadsItself = false;
    g_Loads = 0;
  }
  // The folder is removed with the test.
  void TearDown() override { SetBaseFolder(savedBase.GetText()); }
  CString savedBase;
  void SetUpCatalog(std::initializer_list<const char*> names) {
    CreateFolder("Resources", 0);
    // The dash belongs to the folder name only: "Resources/-Ab" becomes the item "Ab".
    for (const char* name : names) {
      CString folder;
      folder.Format("Resources/-%s", name);
      CreateFolder(folder.GetText(), 0);
    }
    // Runs last, so the folders are already there when the catalog looks for its entries.
    GetSequenceList().Setup("Sequences", "Resources", 0);
  }

  testsupport::TempDir m_Dir;
};

}  // namespace

TEST_F(SequencePreviewTest, PreviewLoadsItsEntryAndTakesTheFirstForAnIndexOutOfRange) {
  SetUpCatalog({"Ab", "Wide"});
  CSequenceCatalog& catalog = GetSequenceList();
  ASSERT_EQ(catalog.GetCount(), 2u);
  PreviewFactory factory = catalog.GetPreviewFactory();
  ASSERT_NE(factory, nullptr);

  std::unique_ptr<CAssetPreview> preview(factory(nullptr, 1));
  auto* player = dynamic_cast<SequencePlayer*>(preview.get());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetCatalog(), &catalog);
  EXPECT_EQ(player->GetIndex(), 1);
  EXPECT_TRUE(catalog.IsItemLoaded(1));
  // Creating a preview loads only the entry asked for and leaves its neighbour alone.
  EXPECT_FALSE(catalog.IsItemLoaded(0));
  EXPECT_EQ(catalog.GetItemUsage(1).m_TotalUses, 1u);
  ASSERT_NE(player->GetSequence(), nullptr);
  EXPECT_EQ(player->GetSequence(), catalog.GetItem(1));
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->GetTime(), 0.0f);
  // Through the preview interface: the bounds are the sequence's.
  Rect bounds{};
  preview->GetBounds(&bounds);
  // The width of 4 comes from the four letters of "Wide", proving that entry 1 was loaded.
  EXPECT_EQ(bounds.Width(), 4);
  EXPECT_EQ(bounds.Height(), 2);

  // With two entries the valid indices are 0 and 1, so this tries one just past the end, one far
  // past it and a negative one.
  for (int32_t index : {2, 7, -3}) {
    std::unique_ptr<SequencePlayer> first(CreateSequencePreview(catalog, index));
    EXPECT_EQ(first->GetIndex(), 0) << index;
    EXPECT_EQ(first->GetSequence(), catalog.GetItem(0)) << index;
  }
  // One load for entry 1 and one for entry 0; the second and third previews of entry 0 reuse the
  // loaded sequence.
  EXPECT_EQ(g_Loads, 2) << "each entry loads once";
}

TEST_F(SequencePreviewTest, PreviewOfAnEmptyCatalogOrWithoutCatalogHasNoSequenceOrNoCatalog) {
  SetUpCatalog({});
  ASSERT_EQ(GetSequenceList().GetCount(), 0u);
  std::unique_ptr<SequencePlayer> player(CreateSequencePreview(GetSequenceList(), 0));
  EXPECT_EQ(player->GetSequence(), nullptr);
  // Distinct starting values, so that a write to the rectangle would show.
  Rect bounds{1, 2, 3, 4};
  player->GetBounds(&bounds);
  EXPECT_EQ(bounds.left, 1) << "nothing to show: the bounds stay";
  EXPECT_EQ(bounds.bottom, 4);
  // Update and Draw have no result to compare; the check is that they cope with a player that has
  // no sequence.
  player->Update(1.0f);
  CFrame target;
  target.Create(4, 4, 32);
  player->Draw(target, 1, 1);

  // The editor's player: no catalog; a click is a coordinate.
  Fill(3, 10.0f);
  WithCoordinates();
  std::unique_ptr<SequencePlayer> direct = CreateSequencePlayer(&m_Sequence);
  EXPECT_EQ(direct->GetCatalog(), nullptr);
  EXPECT_EQ(direct->GetIndex(), 0);
  EXPECT_EQ(direct->GetSequence(), &m_Sequence);
  CAssetPreview& preview = *direct;
  direct->Pause();
  direct->SetShowCoordinates(true);
  // Time 1 selects frame 1, so the accepted click must land in coordinate 1.
  direct->SetTime(1.0f);
  EXPECT_FALSE(preview.Click(1, 5, 6)) << "a flag refuses the point";
  ASSERT_TRUE(preview.Click(0, 5, 6));
  EXPECT_EQ(GetSequenceCoordinates(&m_Sequence)->GetAt(1).x, 5);
  EXPECT_EQ(GetSequenceCoordinates(&m_Sequence)->GetAt(1).y, 6);
}

TEST_F(SequencePreviewTest, PreviewOfAnEntryThatIsLoadingIsTheInfiniteLoopReport) {
  SetUpCatalog({"Loop"});
  g_LoadsItself = true;
  // GetItem starts the load, the route asks for the same entry again, and that second request ends
  // in the fatal report.
  testsupport::FatalReport report = testsupport::CaptureFatal([] { GetSequenceList().GetItem(0); });
  g_LoadsItself = false;
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(report.text,
            "Got stuck in an infinite loop while trying to load \"Loop\".  This is usually caused by that file refering "
            "to itself.  The actions in this file need to be re-scripted to go through a canned object or relay or "
            "some other indirect method");
  // The next use enumerates afresh: no stuck entry is left behind.
  GetSequenceList().Setup("Sequences", "Resources", 0);
}

TEST_F(SequencePlayerTest, UpdateAdvancesAtTheRateAndWraps) {
  Fill(4, 10.0f);
  SequencePlayer player(&m_Sequence);
  EXPECT_TRUE(player.IsPlaying());
  player.SetTime(3.5f);
  player.Update(0.2f);
  // 3.5 + 0.2 seconds * 10 frames a second = 5.5, which wraps at 4 frames to 1.5.
  EXPECT_FLOAT_EQ(player.GetTime(), 1.5f);
  EXPECT_EQ(player.GetFrameIndex(), 1);

  player.Pause();
  player.Update(0.2f);
  EXPECT_FLOAT_EQ(player.GetTime(), 1.5f);

  // Far past the end, or not finite: still a time inside the sequence.
  player.Play();
  // The step is about 1e31 frames. Taking off 4 at a time would not change a float of that size,
  // so the wrap has to work in one go.
  player.Update(1e30f);
  EXPECT_GE(player.GetTime(), 0.0f);
  EXPECT_LT(player.GetTime(), 4.0f);
  m_Sequence.SetFramesPerSecond(std::numeric_limits<float>::infinity());
  player.Update(1.0f);
  // Also rules out NaN, because a comparison with NaN is false.
  EXPECT_LT(player.GetTime(), 4.0f);

  // An empty sequence never advances.
  CSequence empty;
  empty.ResetToDefaults();
  SequencePlayer still(&empty);
  // With no frames there is no length to wrap by, so the time has to stay at 0.
  still.Update(5.0f);
  EXPECT_EQ(still.GetTime(), 0.0f);
}

TEST_F(SequencePlayerTest, PreviousAndNextStepAndWrap) {
  Fill(4, 10.0f);
  SequencePlayer player(&m_Sequence);
  player.SetTime(3.2f);
  // Stepping works from the whole frame and drops the fraction: 3.2 counts as 3, and the next
  // frame, 4, wraps to 0.
  player.Next();
  EXPECT_EQ(player.GetTime(), 0.0f);
  player.Previous();
  EXPECT_EQ(player.GetTime(), 3.0f);
  player.SetTime(2.7f);
  // 2.7 counts as frame 2, so the step goes to 1 and not to the start of frame 2.
  player.Previous();
  EXPECT_EQ(player.GetTime(), 1.0f);
  player.Next();
  EXPECT_EQ(player.GetTime(), 2.0f);
  EXPECT_TRUE(player.IsPlaying()) << "stepping leaves playing alone";

  // An empty sequence has no frame to step to: the time stays at 0.
  CSequence empty;
  empty.ResetToDefaults();
  SequencePlayer still(&empty);
  still.Previous();
  EXPECT_EQ(still.GetTime(), 0.0f);
  EXPECT_EQ(still.GetFrameIndex(), 0);
  still.Next();
  EXPECT_EQ(still.GetTime(), 0.0f);
}

TEST_F(SequencePlayerTest, SetCoordinateFillsTheArrayToTheFrameCount) {
  Fill(8, 10.0f);
  WithCoordinates();
  SequencePlayer player(&m_Sequence);
  player.SetShowCoordinates(true);
  player.SetTime(5.0f);
  // A new player is already playing, so this is refused, and the refusal must leave the array
  // empty.
  EXPECT_FALSE(player.SetCoordinate(false, SIntPoint{4, -7})) << "while playing";
  EXPECT_EQ(GetSequenceCoordinates(&m_Sequence)->GetCount(), 0u);

  player.Pause();
  EXPECT_FALSE(player.SetCoordinate(true, SIntPoint{4, -7})) << "refused";
  ASSERT_TRUE(player.SetCoordinate(false, SIntPoint{4, -7}));
  const CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(&m_Sequence);
  // Setting index 5 sizes the array for all 8 frames at once, with (0, 0) in the others, so each
  // frame has a coordinate from then on.
  ASSERT_EQ(coordinates->GetCount(), 8u);
  EXPECT_EQ(coordinates->GetCapacity(), 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(coordinates->GetAt(i).x, i == 5 ? 4 : 0) << i;
    EXPECT_EQ(coordinates->GetAt(i).y, i == 5 ? -7 : 0) << i;
  }

  player.SetShowCoordinates(false);
  EXPECT_FALSE(player.SetCoordinate(false, SIntPoint{1, 1}));
  // A sequence without the entry has no coordinates.
  CSequence bare;
  bare.ResetToDefaults();
  bare.AddFrame(nullptr);
  SequencePlayer other(&bare);
  other.Pause();
  other.SetShowCoordinates(true);
  // Looking up the coordinates does not create the entry; it gives null when the sequence has
  // none.
  EXPECT_EQ(GetSequenceCoordinates(&bare), nullptr);
  EXPECT_FALSE(other.SetCoordinate(false, SIntPoint{1, 1}));
}

TEST_F(SequencePlayerTest, MarksAreAWhitePixelInABlackRing) {
  Fill(2, 10.0f);
  WithCoordinates();
  SequencePlayer player(&m_Sequence);
  player.Pause();
  player.SetShowCoordinates(true);
  player.SetTime(1.0f);
  // Coordinates are relative to the hot spot, so drawing at (100, 100) puts this mark at (103,
  // 98).
  ASSERT_TRUE(player.SetCoordinate(false, SIntPoint{3, -2}));
  player.SetShowHotSpot(true);

  CFrame target;
  target.Create(120, 120, 32);
  // The grey fill differs from both mark colours, so each pixel that was drawn on can be counted.
  std::memset(target.GetPixels(), 0x40, 120 * 120 * 4);
  player.Draw(target, SIntPoint{100, 100});
  for (const auto& centre : {SIntPoint{100, 100}, SIntPoint{103, 98}}) {
    EXPECT_EQ(PixelAt(target, centre.x, centre.y), 0xFFFFFFFFu);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) {
          EXPECT_EQ(PixelAt(target, centre.x + dx, centre.y + dy), 0xFF000000u) << dx << "," << dy;
        }
  }
  // Nothing else was drawn (the current frame is null).
  int changed = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) changed += PixelAt(target, x, y) != 0x40404040u;
  // Two marks of 3 x 3 pixels; they cover x 99 to 101 and x 102 to 104, so they share none.
  EXPECT_EQ(changed, 18);

  // Frame 0 has no coordinate mark of its own: (0, 0) lands on the hot spot.
  player.SetShowHotSpot(false);
  // Setting frame 1 also filled frame 0 with (0, 0), so its mark is drawn exactly at the given
  // point.
  player.SetTime(0.0f);
  std::memset(target.GetPixels(), 0x40, 120 * 120 * 4);
  player.Draw(target, SIntPoint{10, 10});
  EXPECT_EQ(PixelAt(target, 10, 10), 0xFFFFFFFFu);
}

TEST_F(SequencePlayerTest, CoordinatesAreSavedWithTheSequenceText) {
  Fill(3, 10.0f);
  WithCoordinates();
  SequencePlayer player(&m_Sequence);
  player.Pause();
  player.SetShowCoordinates(true);
  player.SetTime(2.0f);
  ASSERT_TRUE(player.SetCoordinate(false, SIntPoint{-4, 9}));

  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = m_Sequence.WriteTextToMemory(&size);
  // Built from the returned size, so the buffer needs no terminating zero.
  const std::string written(reinterpret_cast<const char*>(text.get()), size);
  // The entry carries its class name beside its own name.
  EXPECT_NE(written.find("Sequence of Coordinates=CSequenceOfCoordinates"), std::string::npos) << written;
  std::unique_ptr<CObject> again(CreateObjectFromText(written.data(), size));
  ASSERT_NE(again, nullptr) << written;
  const CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(static_cast<CSequence*>(again.get()));
  ASSERT_NE(coordinates, nullptr);
  // The two untouched frames must come back as well, or the coordinate at index 2 would move to
  // another frame.
  ASSERT_EQ(coordinates->GetCount(), 3u);
  EXPECT_EQ(coordinates->GetAt(2).x, -4);
  EXPECT_EQ(coordinates->GetAt(2).y, 9);
}
