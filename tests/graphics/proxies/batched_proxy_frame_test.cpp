/*
 * Checks a proxy that records drawing calls between BeginBatch and EndBatch and performs them on
 * its target when Replay is called. Several tests send one scene both straight to a frame and
 * through a batch, then compare the call logs or the pixels. Others fix what a replay changes or
 * keeps: colours become opaque, blits use the opacity they were recorded with, and clipping
 * happens at replay, not at recording. The last test compares the class records of the proxies
 * with their bases, versions and signatures.
 */
#include "graphics/proxies/batched_proxy_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/graphics/support/test_blit_types.h"

namespace {

using Calls = std::vector<std::string>;

// Remaps every index to its value plus 1.
struct PlusOneTable {
  uint8_t entries[256];
  PlusOneTable() {
    // The cast wraps, so index 255 maps to 0.
    for (int i = 0; i < 256; ++i) entries[i] = static_cast<uint8_t>(i + 1);
  }
};

// One drawing of every recorded kind, the colours opaque.
void DrawScene(CFrameInterface& frame, CFrameInterface& source, BlitType* type, const uint8_t* table) {
  // A replay sets alpha to 255, so a translucent colour here would make the replayed log differ
  // from the direct one.
  const Color blue(0, 0, 255, 255);
  const Color grey(90, 90, 90, 255);
  // All shapes of the scene lie inside 32 x 24, the size of the real frames it is drawn on below.
  Rect fill{2, 2, 30, 20};
  frame.FillRect(&fill, &blue);
  frame.DrawLine(0, 0, 31, 23, &grey);
  frame.DrawLineF(1.5f, 20.0f, 28.25f, 3.0f, &grey);
  frame.PlotPixel(31, 0, &blue);
  Rect remap{0, 0, 16, 24};
  frame.RemapRect(&remap, table);
  Rect clear{20, 20, 24, 24};
  frame.ClearRect(&clear);
  // Source and target are both 8 x 8, so the blit copies pixel for pixel without a change of size.
  Rect sourceRect{0, 0, 8, 8}, targetRect{10, 10, 18, 18};
  frame.Blit(source, &sourceRect, &targetRect, type);
}

}  // namespace

TEST(BatchedProxyFrameTest, ReplayPerformsTheSameCallsAsDrawingDirectly) {
  CFrame source;
  source.Create(8, 8, 16);
  // The blit type, the table and the source live until the last Replay, since a recorded call may
  // still refer to them.
  CopyBlitType type;
  PlusOneTable table;

  CCallLogFrame direct;
  DrawScene(direct, source, &type, table.entries);

  CCallLogFrame replayed;
  CBatchedProxyFrame batch;
  batch.SetTarget(&replayed);
  batch.BeginBatch();
  DrawScene(batch, source, &type, table.entries);
  batch.EndBatch();
  EXPECT_TRUE(replayed.calls.empty());  // nothing drawn while recording
  batch.Replay();
  EXPECT_EQ(replayed.calls, direct.calls);
  // Two empty logs would be equal as well; the count proves that all seven kinds of call arrived.
  ASSERT_EQ(direct.calls.size(), 7u);
  EXPECT_EQ(replayed.calls[4], "RemapRect (0,0,16,24) table");

  // The recording stays: a second replay draws it all again.
  replayed.calls.clear();
  batch.Replay();
  EXPECT_EQ(replayed.calls, direct.calls);
}

TEST(BatchedProxyFrameTest, ReplayedPixelsEqualDirectDrawing) {
  CFrame source;
  source.Create(8, 8, 16);
  for (int32_t i = 0; i < 64; ++i) {
    // Gives 64 different values, so a misplaced pixel shows: index 8 gives 0x1111 + 8 = 0x1119.
    // The largest stays below 0x7000 and fits 16 bits.
    const auto value = static_cast<uint16_t>(0x1111 * (i % 7) + i);
    std::memcpy(source.GetPixels() + 2 * i, &value, 2);
  }
  CopyBlitType type;
  PlusOneTable table;

  CFrame direct;
  direct.Create(32, 24, 16);
  DrawScene(direct, source, &type, table.entries);

  CFrame replayed;
  replayed.Create(32, 24, 16);
  CBatchedProxyFrame batch;
  batch.SetTarget(&replayed);
  batch.BeginBatch();
  DrawScene(batch, source, &type, table.entries);
  batch.EndBatch();
  batch.Replay();
  EXPECT_EQ(std::memcmp(direct.GetPixels(), replayed.GetPixels(), 32 * 24 * 2), 0);
  // The blitted square really arrived.
  EXPECT_EQ(std::memcmp(replayed.GetPixels() + 2 * (10 * 32 + 10), source.GetPixels(), 16), 0);
}

TEST(BatchedProxyFrameTest, ReplayedColoursAreOpaque) {
  CCallLogFrame target;
  CBatchedProxyFrame batch;
  batch.SetTarget(&target);
  batch.BeginBatch();
  Rect rect{1, 2, 3, 4};
  const Color translucent(10, 20, 30, 100);
  // Even a fully transparent colour is replayed with alpha 255; red, green and blue stay as given.
  const Color clear(10, 20, 30, 0);
  batch.FillRect(&rect, &translucent);
  batch.PlotPixel(5, 6, &clear);
  batch.DrawLine(0, 0, 1, 1, &translucent);
  batch.EndBatch();
  batch.Replay();
  EXPECT_EQ(target.calls, (Calls{"FillRect (1,2,3,4) rgba(10,20,30,255)", "PlotPixel 5,6 rgba(10,20,30,255)",
                                 "DrawLine 0,0-1,1 rgba(10,20,30,255)"}));
}

TEST(BatchedProxyFrameTest, BlitsReplayAtTheirRecordedOpacity) {
  CCallLogFrame target;
  CBatchedProxyFrame batch;
  batch.SetTarget(&target);
  CopyBlitType type;
  CFrame source;
  // One blit type serves both blits with a different opacity each time, so the opacity has to be
  // stored with each record.
  type.SetOpacity(0.5f);
  batch.BeginBatch();
  Rect sourceRect{0, 0, 4, 4}, targetRect{10, 10, 14, 14};
  EXPECT_TRUE(batch.Blit(source, &sourceRect, &targetRect, &type));
  type.SetOpacity(1.0f);
  EXPECT_TRUE(batch.Blit(source, &sourceRect, &targetRect, &type));
  EXPECT_FALSE(batch.Blit(source, &sourceRect, &targetRect, nullptr));  // not recorded
  batch.EndBatch();

  // The replay must neither use this value nor lose it: the blits go out at 0.5 and 1.0, and the
  // type is back at 0.75 afterwards, with alpha 191 from 0.75 x 255 = 191.25.
  type.SetOpacity(0.75f);
  batch.Replay();
  EXPECT_EQ(target.blitOpacities, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(type.GetOpacity(), 0.75f);
  EXPECT_EQ(type.GetAlpha(), 191);
  EXPECT_EQ(target.calls, (Calls{"Blit (0,0,4,4) (10,10,14,14)", "Blit (0,0,4,4) (10,10,14,14)"}));
}

TEST(BatchedProxyFrameTest, ReplaysThroughDifferentClips) {
  CCallLogFrame screen;
  // The batch draws into the clipped proxy, which passes on to the screen. Changing the clip
  // between replays therefore cuts the same recording differently.
  CClippedProxyFrame clipped(&screen);
  CBatchedProxyFrame batch;
  batch.SetTarget(&clipped);
  const Color white(255, 255, 255, 255);
  batch.BeginBatch();
  Rect rect{0, 0, 100, 100};
  batch.FillRect(&rect, &white);
  batch.DrawLine(0, 50, 99, 50, &white);
  batch.EndBatch();

  const Rect kLeft{0, 0, 40, 100}, kRight{60, 40, 100, 60};
  clipped.SetClipRect(&kLeft);
  batch.Replay();
  clipped.SetClipRect(&kRight);
  batch.Replay();
  // Fills are cut at the exclusive right edge, lines at the last pixel inside it: the left clip
  // ends the fill at 40 and the line at 39.
  EXPECT_EQ(screen.calls,
            (Calls{"FillRect (0,0,40,100) rgba(255,255,255,255)", "DrawLine 0,50-39,50 rgba(255,255,255,255)",
                   "FillRect (60,40,100,60) rgba(255,255,255,255)", "DrawLine 60,50-99,50 rgba(255,255,255,255)"}));
}

TEST(BatchedProxyFrameTest, WholeFrameOperationsAndEmptyBatches) {
  CCallLogFrame target;
  CBatchedProxyFrame batch;
  batch.SetTarget(&target);
  const Color red(255, 0, 0, 255);

  // Recorded, then a new batch forgets it.
  batch.BeginBatch();
  batch.PlotPixel(1, 1, &red);
  batch.EndBatch();
  batch.BeginBatch();
  // These reach the target at once and are not recorded.
  batch.Clear();
  batch.Fill(&red);
  batch.FillBytes(3);
  Color read;
  EXPECT_TRUE(batch.GetPixel(4, 5, &read));
  Rect bounds;
  batch.GetBounds(&bounds);
  EXPECT_EQ(bounds, target.bounds);
  batch.EndBatch();
  EXPECT_EQ(target.calls, (Calls{"Clear", "Fill rgba(255,0,0,255)", "FillBytes 3", "GetPixel 4,5"}));

  target.calls.clear();
  batch.Replay();
  EXPECT_TRUE(target.calls.empty());
  // Nothing was recorded after the second BeginBatch, so the stream starts with 0 and no longer
  // with the record of the forgotten pixel.
  EXPECT_EQ(batch.GetStream().GetData()[0], 0);
}

TEST(BatchedProxyFrameTest, ARecordingWithoutItsEndStopsAtTheLastWholeRecord) {
  CCallLogFrame target;
  CBatchedProxyFrame batch;
  batch.SetTarget(&target);
  const Color red(255, 0, 0, 255);
  batch.BeginBatch();
  batch.PlotPixel(1, 1, &red);
  batch.PlotPixel(2, 2, &red);
  // No end tag.
  batch.Replay();
  EXPECT_EQ(target.calls, (Calls{"PlotPixel 1,1 rgba(255,0,0,255)", "PlotPixel 2,2 rgba(255,0,0,255)"}));
}

TEST(BatchedProxyFrameTest, ClassRecordsOfTheProxies) {
  RegisterGraphicsClasses();
  struct Record {
    CClassInfo* info;
    const char* name;
    CClassInfo* base;
    float version;
  };
  // All five special proxies name CProxyFrame as their base, COffsetClippedProxyFrame included,
  // which names neither the offset nor the clipped proxy.
  const std::vector<Record> records{
      {CProxyFrame::SGetClassInfo(), "CProxyFrame", CFrameInterface::SGetClassInfo(), 1.0f},
      {CClippedProxyFrame::SGetClassInfo(), "CClippedProxyFrame", CProxyFrame::SGetClassInfo(), 0.0f},
      {COffsetProxyFrame::SGetClassInfo(), "COffsetProxyFrame", CProxyFrame::SGetClassInfo(), 0.0f},
      {COpacityProxyFrame::SGetClassInfo(), "COpacityProxyFrame", CProxyFrame::SGetClassInfo(), 1.0f},
      {COffsetClippedProxyFrame::SGetClassInfo(), "COffsetClippedProxyFrame", CProxyFrame::SGetClassInfo(), 1.0f},
      {CBatchedProxyFrame::SGetClassInfo(), "CBatchedProxyFrame", CProxyFrame::SGetClassInfo(), 0.0f},
  };
  for (const Record& r : records) {
    EXPECT_STREQ(r.info->GetName(), r.name);
    EXPECT_EQ(r.info->GetBase(), r.base) << r.name;
    // The signature is the version plus three times the base's.
    EXPECT_EQ(r.info->GetSignature(), r.version + 3.0f * r.base->GetSignature()) << r.name;
    // Stops here if the class has no way to create objects, before Create is called on it.
    ASSERT_TRUE(r.info->CanCreate()) << r.name;
    std::unique_ptr<CObject> created(r.info->Create());
    ASSERT_NE(created, nullptr);
    // Without a target a proxy still answers its size.
    EXPECT_EQ(created->GetInstanceSize(), r.info->GetInstanceSize()) << r.name;
  }
}
