// The playfield's drawing: the layer order as the draw stream records it, a
// busy scene compared with a golden image, and a recorded frame replayed
// into a second frame.
//
// The golden image lives in tests/game/playfield/golden/ as run-length
// 5-6-5 pixels. After an intended change of the drawing, run the test with
// CASKWEL_UPDATE_GOLDEN=1 in the environment: it rewrites the file in the
// source tree (and passes); review the new picture (the failure message of
// a mismatch names the first differing pixel) and commit it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages/message_stream.h"
#include "game/backgrounds/background_definition.h"
#include "game/creatures/sprite_ai_background.h"
#include "game/effects/effect_sprite_ai.h"
#include "game/playfield/ball_count_down_options.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "objects/catalogs/general_objects.h"
#include "objects/object_files/new_asset_file_info.h"
#include "playfield_fixtures.h"
#include "tests/graphics/support/recording_frame.h"
#include "tests/support/stored_picture.h"

namespace playfieldtest {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint16_t kBackdrop = 0x2104;  // dark grey

std::vector<uint16_t> Pixels(CFrameInterface& frame) {
  std::vector<uint16_t> out;
  out.reserve(static_cast<size_t>(frame.GetWidth() * frame.GetHeight()));
  for (int32_t y = 0; y < frame.GetHeight(); ++y)
    for (int32_t x = 0; x < frame.GetWidth(); ++x) out.push_back(static_cast<uint16_t>(frame.GetPixelValue(x, y)));
  return out;
}

// The first pixel where the two pictures differ, as text; empty when equal.
std::string FirstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + "): " + std::to_string(a[i]) +
             " against " + std::to_string(b[i]);
  return "";
}

// ---- Golden file: the run form of tests/support/stored_picture.h.

std::string GoldenPath(const char* name) {
  return std::string(CASKWEL_SOURCE_DIR) + "/tests/game/playfield/golden/" + name;
}

class PlayfieldDrawTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    m_Out.SelectHandlers(3);
    m_In.SelectHandlers(3);
  }

  static void MakeFrame(CDirtyRectFrame& frame) {
    frame.Create(kWidth, kHeight, 16);
    Color backdrop;
    backdrop.SetFrom565(kBackdrop);
    frame.Fill(&backdrop);
  }

  // Bricks in rows (one half outside the play area on the left), balls, the
  // ship, a falling power-up and effects in the effect and foreground lists.
  void BuildScene(bool roundSprites) {
    const char* ball = roundSprites ? "PF Ball" : "PF Spark";
    for (int32_t row = 0; row < 5; ++row)
      for (int32_t column = 0; column < 12; ++column)
        Place(m_Playfield.m_BrickList, "PF Brick", {6.0f + 40.0f * column, 60.0f + 22.0f * row});
    Place(m_Playfield.m_BallList, ball, {300.0f, 400.0f});
    Place(m_Playfield.m_BallList, ball, {141.4f, 92.6f});  // over a brick
    Place(m_Playfield.m_FreeBallList, ball, {500.0f, 300.0f});
    Place(m_Playfield.m_ShipList, roundSprites ? "PF Ship" : "PF Brick", {320.0f, 560.0f});
    Place(m_Playfield.m_PowerUpList, "PF Brick", {250.0f, 250.0f});
    for (int32_t i = 0; i < 6; ++i) {
      const Vector2F at{400.0f + 9.0f * i, 200.0f + 3.0f * i};
      m_Playfield.SpawnAnimatedEffectSprite(false, TestSequence("PF Spark"), at, nullptr, nullptr, nullptr, 1.0f);
    }
    const Vector2F velocity{1.5f, -0.5f};
    m_Playfield.SpawnAnimatedEffectSprite(false, TestSequence("PF Puff"), {330.0f, 545.0f}, &m_Playfield.m_EffectList,
                                          &velocity, nullptr, 0.8f);
    m_Playfield.SpawnAnimatedEffectSprite(false, TestSequence("PF Puff"), {618.0f, 30.0f}, &m_Playfield.m_EffectList,
                                          nullptr, nullptr, 0.0f);
  }

  CMessageStream m_Out;
  CMessageStream m_In;
  CBackgroundDefinition m_Background;
};

TEST_F(PlayfieldDrawTest, TheLayersAreRecordedInDrawOrderBetweenTheClippingRecords) {
  // One sprite per list, at x = 100 + 20 x its list code; only the brick
  // records its own draw.
  for (uint32_t code = 0; code < CPlayfield::kListCount; ++code) {
    CSprite* sprite = Place(*m_Playfield.GetList(code), "PF Spark", {100.0f + 20.0f * code, 100.0f});
    if (code != CPlayfield::kBrickList) sprite->m_Flags |= CSprite::kNotRecorded;
  }
  SetDrawStreamRecording(&m_Out);
  CDirtyRectFrame frame;
  MakeFrame(frame);
  m_Playfield.Draw(frame);
  SetDrawStreamRecording(nullptr);
  EXPECT_EQ(frame.GetBoundsOverride(), nullptr);

  // Replayed onto a frame that logs its blits: each list record draws that
  // list's sprite, the brick's own record draws it again.
  CRecordingFrame log;
  log.bounds = {0, 0, 800, 600};
  SetDrawStreamPlaybackFrame(&log);
  m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  std::vector<std::string> records;
  while (m_In.GetReadPosition() < m_In.GetLength()) {
    log.calls.clear();
    ASSERT_TRUE(m_In.DispatchNext());
    std::string name = m_In.GetCurrentHandler()->GetName();
    name = name.substr(name.find("::") + 2);
    for (const std::string& call : log.calls) {
      // "Blit (0,0,4,4) (left,..." with left = 100 + 20 x code - 2.
      const size_t at = call.find(") (") + 3;
      name += " " + std::to_string((std::stoi(call.substr(at)) + 2 - 100) / 20);
    }
    records.push_back(name);
  }
  const std::vector<std::string> expected = {"AdjustClippingRectFromStream",
                                             "DrawSpriteListFromStream 0",
                                             "DrawMidLayerFromStream",
                                             "DrawSpriteListFromStream 1",
                                             "DrawSpriteListFromStream 7",
                                             "DrawSpriteListFromStream 5",
                                             "DrawFromStream 5",
                                             "DrawSpriteListFromStream 8",
                                             "DrawSpriteListFromStream 6",
                                             "DrawSpriteListFromStream 3",
                                             "DrawSpriteListFromStream 4",
                                             "DrawSpriteListFromStream 2",
                                             "AdjustClippingRectFromStream"};
  EXPECT_EQ(records, expected);
}

// A background template that, when the editor preview runs it, notes its
// layer and which of two places already hold a drawn sprite.
std::vector<std::string>* g_PreviewLog = nullptr;

class CPreviewProbeAI : public CSpriteAIBackground {
 public:
  explicit CPreviewProbeAI(const char* label) : m_Label(label) {}
  void Update(CSprite*, int32_t) override {}
  void DrawOverlay(CSprite*, CFrameInterface& target) override {
    auto drawn = [&target](int32_t x, int32_t y) { return target.GetPixelValue(x, y) != kBackdrop ? "1" : "0"; };
    g_PreviewLog->push_back(m_Label + " background " + drawn(100, 100) + " brick " + drawn(200, 100) + " foreground " +
                            drawn(300, 100));
  }
  std::string m_Label;
};

// A brick behaviour noting the editor's overlay pass over the bricks.
class COverlayProbeAI : public CSpriteAI {
 public:
  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
  void DrawOverlay(CSprite*, CFrameInterface&) override { g_PreviewLog->push_back("brick overlay"); }
};

TEST_F(PlayfieldDrawTest, TheEditorPreviewsBackSpritesUnderTheRoundAndFrontSpritesOverIt) {
  std::vector<std::string> log;
  g_PreviewLog = &log;
  Place(m_Playfield.m_BackgroundSpriteList, "PF Brick", {100.0f, 100.0f});
  Place(m_Playfield.m_BrickList, "PF Brick", {200.0f, 100.0f})->AttachAI(new COverlayProbeAI());
  Place(m_Playfield.m_ForegroundList, "PF Brick", {300.0f, 100.0f});
  CClassInfo* info = CBackgroundDefinition::SGetClassInfo();
  auto* array = static_cast<CObjectArrayProperty*>(info->FindProperty("Sprite Generators"));
  ASSERT_NE(array, nullptr);
  array->SetCount(&m_Background, 2);
  m_Background.m_SpriteGenerators[0].m_Type.Reset(new CPreviewProbeAI("front"));
  m_Background.m_SpriteGenerators[0].m_Layer = CBackgroundSpriteGenerator::kForegroundSprites;
  m_Background.m_SpriteGenerators[1].m_Type.Reset(new CPreviewProbeAI("back"));
  m_Background.m_SpriteGenerators[1].m_Layer = CBackgroundSpriteGenerator::kBackgroundSprites;
  m_Playfield.SetBackground(&m_Background);

  // Outside the editor nothing previews.
  CDirtyRectFrame frame;
  MakeFrame(frame);
  m_Playfield.Draw(frame);
  EXPECT_TRUE(log.empty());

  SetLevelEditorSpriteOverlay([](CSprite*, CFrameInterface&) {});
  MakeFrame(frame);
  m_Playfield.Draw(frame);
  SetLevelEditorSpriteOverlay(nullptr);
  const std::vector<std::string> expected = {"back background 1 brick 0 foreground 0",
                                             "front background 1 brick 1 foreground 1", "brick overlay"};
  EXPECT_EQ(log, expected);
  g_PreviewLog = nullptr;
}

TEST_F(PlayfieldDrawTest, ABusySceneMatchesTheGoldenImage) {
  m_Background.m_DrawShadows = 1;
  m_Background.m_ShadowOffset = {5, 4};
  m_Background.m_MidgroundImage = GetSequenceList().VirtualArray_Find("PF Midground");
  m_Playfield.SetBackground(&m_Background);
  BuildScene(true);
  m_Playfield.m_GameOver = 0;

  CDirtyRectFrame frame;
  MakeFrame(frame);
  m_Playfield.Draw(frame);
  const std::vector<uint16_t> pixels = Pixels(frame);

  const std::string path = GoldenPath("playfield_scene.rle");
  const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    std::ofstream(path, std::ios::binary) << testsupport::EncodeRuns(kWidth, kHeight, pixels);
    GTEST_SKIP() << "golden image rewritten: " << path;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<uint16_t> golden;
  ASSERT_TRUE(testsupport::DecodeRuns(bytes.str(), kWidth, kHeight, golden))
      << path << " (CASKWEL_UPDATE_GOLDEN=1 writes it)";
  EXPECT_EQ(FirstDifference(pixels, golden), "");
}

TEST_F(PlayfieldDrawTest, ARecordedFrameReplaysIntoASecondFrameWithIdenticalPixels) {
  // The replay draws recorded sprites with "Normal", which leaves the
  // skipped (transparent) pixels of run-length frames alone as "Transparent
  // Mask" does. Effects are respawned by their own records and drawn with
  // their lists.
  m_Background.m_MidgroundImage = GetSequenceList().VirtualArray_Find("PF Midground");
  m_Playfield.SetBackground(&m_Background);
  m_Shell.clockMilliseconds = 123456;

  SetDrawStreamRecording(&m_Out);
  BuildScene(true);
  CDirtyRectFrame live;
  MakeFrame(live);
  m_Playfield.Draw(live);
  SetDrawStreamRecording(nullptr);
  const std::vector<uint16_t> recorded = Pixels(live);

  // Playback: the playfield holds nothing of the live scene.
  m_Playfield.DeleteAllSprites();
  CDirtyRectFrame replay;
  MakeFrame(replay);
  const std::vector<uint16_t> blank = Pixels(replay);
  SetDrawStreamPlaybackFrame(&replay);
  m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  while (m_In.GetReadPosition() < m_In.GetLength()) ASSERT_TRUE(m_In.DispatchNext());
  EXPECT_FALSE(m_In.IsStopped());

  EXPECT_NE(FirstDifference(recorded, blank), "");
  EXPECT_EQ(FirstDifference(Pixels(replay), recorded), "");
  // The effects were spawned again into their lists.
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 6u);
  EXPECT_EQ(m_Playfield.m_EffectList.Count(), 2u);
  EXPECT_EQ(replay.GetBoundsOverride(), nullptr);
}

TEST_F(PlayfieldDrawTest, ShadowsAndTheAnimatedMidgroundNeedDetailLevelTwo) {
  // One brick on the backdrop, shadow offset (6, 6); the midground is an
  // animated sequence of 100 x 100 frames.
  m_Background.m_DrawShadows = 1;
  m_Background.m_ShadowOffset = {6, 6};
  m_Background.m_MidgroundImage = GetSequenceList().VirtualArray_Find("PF Animated");
  m_Playfield.SetBackground(&m_Background);
  Place(m_Playfield.m_BallList, "PF Brick", {200.0f, 200.0f});

  for (uint32_t detail : {1u, 2u}) {
    m_Shell.detailLevel = detail;
    CDirtyRectFrame frame;
    MakeFrame(frame);
    m_Playfield.Draw(frame);
    const bool high = detail == 2;
    // Shadow: below and right of the brick (184..215, 192..207).
    EXPECT_EQ(frame.GetPixelValue(219, 211) != kBackdrop, high) << detail;
    // The midground's frame is drawn at (0, 0) inside the play area.
    EXPECT_EQ(frame.GetPixelValue(12, 11) != kBackdrop, high) << detail;
    // Outside the play area nothing is drawn.
    EXPECT_EQ(frame.GetPixelValue(5, 5), kBackdrop);
  }
}

TEST_F(PlayfieldDrawTest, TheAnimatedMidgroundFollowsTheShellsClock) {
  // "PF Animated": 4 frames at 60 frames per second; frame i is filled
  // with 0xFFE0 + i x 0x0841 inside a one-pixel border.
  m_Background.m_MidgroundImage = GetSequenceList().VirtualArray_Find("PF Animated");
  m_Playfield.SetBackground(&m_Background);
  const struct {
    uint32_t milliseconds;
    int32_t frame;
  } cases[] = {{0, 0}, {16, 1}, {25, 2}, {50, 3}, {66, 0}, {1000, 0}, {1017, 1}};
  for (const auto& c : cases) {
    m_Shell.clockMilliseconds = c.milliseconds;
    CDirtyRectFrame frame;
    MakeFrame(frame);
    m_Playfield.DrawMidLayer(frame);
    EXPECT_EQ(frame.GetPixelValue(1, 1), static_cast<uint32_t>(static_cast<uint16_t>(0xFFE0 + c.frame * 0x0841)))
        << c.milliseconds;
  }
}

// A frame of the frames catalog, made in place: w x h of one colour, its
// hot spot at the top-left corner.
CFrame* CatalogFrame(const char* name, int32_t width, int32_t height, uint16_t colour) {
  CFrameCatalog& frames = GetFrameList();
  if (frames.VirtualArray_Find(name) < 0) frames.AddNewItem(CString(name));
  CFrame* frame = frames.GetItem(frames.VirtualArray_Find(name));
  frame->Create(width, height, 16);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      reinterpret_cast<uint16_t*>(frame->GetPixels() + frame->GetRowOffsets()[y] * 2)[x] = colour;
  return frame;
}

TEST_F(PlayfieldDrawTest, GameOverIsCentredOnThePlayAreaNotOnTheScreen) {
  CatalogFrame("Game Over", 101, 41, 0xF81F);
  for (uint8_t over : {0, 1}) {
    m_Playfield.m_GameOver = over;
    CDirtyRectFrame frame;
    MakeFrame(frame);
    m_Playfield.Draw(frame);
    // x = 11 + (615 - 101) / 2 = 268, y = (600 - 41) / 2 = 279, rounded down.
    EXPECT_EQ(frame.GetPixelValue(268, 279), over ? 0xF81Fu : kBackdrop);
    EXPECT_EQ(frame.GetPixelValue(368, 319), over ? 0xF81Fu : kBackdrop);
    EXPECT_EQ(frame.GetPixelValue(267, 279), kBackdrop);
    EXPECT_EQ(frame.GetPixelValue(268, 278), kBackdrop);
  }
}

TEST_F(PlayfieldDrawTest, TheCountDownFrameShowsAboveEveryBallWhileTheResumeHoldRuns) {
  CatalogFrame("PF Count Down", 12, 12, 0x07FF);
  CNewAssetFileInfo info;
  info.m_Path.AssignText("Ball Count Down Display Options");
  info.m_ChosenClass = CBallCountDownDisplayOptions::SGetClassInfo();
  if (GetObjectList().VirtualArray_Find("Ball Count Down Display Options") < 0)
    GetObjectList().AddItemForNewFile(&info);
  CBallCountDownDisplayOptions* options = GetBallCountDownDisplayOptions();
  ASSERT_NE(options, nullptr);
  options->m_Frame = GetFrameList().VirtualArray_Find("PF Count Down");
  options->m_Font = -1;  // the number's drawing is the font's

  const struct {
    int32_t balls;
    float hold;
    uint8_t scoreboard;
    size_t frames;
  } cases[] = {{3, 2.5f, 1, 3}, {3, 0.001f, 1, 3}, {0, 2.5f, 1, 0}, {3, 0.0f, 1, 0}, {3, 2.5f, 0, 0}};
  for (const auto& c : cases) {
    m_Playfield.m_BallList.DeleteAll();
    for (int32_t i = 0; i < c.balls; ++i) Place(m_Playfield.m_BallList, "PF Ball", {100.7f + 50 * i, 200.9f});
    m_Playfield.m_ResumeHold = c.hold;
    m_Playfield.m_ShowScoreboard = c.scoreboard;
    m_Playfield.m_ThumbnailRequest = 1;
    CRecordingFrame log;
    log.bounds = {0, 0, 800, 600};
    m_Playfield.DrawOverlays(log);
    ASSERT_EQ(log.calls.size(), c.frames) << c.balls << " " << c.hold;
    // At the ball's position rounded toward zero plus (0, -30).
    for (size_t i = 0; i < log.calls.size(); ++i)
      EXPECT_NE(log.calls[i].find("(" + std::to_string(100 + 50 * static_cast<int32_t>(i)) + ",170,"),
                std::string::npos)
          << log.calls[i];
    // The brick layer and a pending thumbnail only while the scoreboard shows.
    EXPECT_EQ(m_Playfield.m_ThumbnailRequest, c.scoreboard ? 0 : 1);
  }
  EXPECT_EQ(m_Rounds.thumbnails, 4);
  EXPECT_EQ(m_Rounds.brickLayerDraws, 4);
}

}  // namespace
}  // namespace playfieldtest
