// Demo recording and replay: a game the test robot plays is recorded while
// every frame is drawn, saved as "Demo.Demo", and played back frame by
// frame into a second picture without running the game: the pixel hash of
// every replayed frame equals the one drawn live. Also the recorder's
// states and its refusals (a file that does not open, saving while
// recording).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/messages/callback.h"
#include "shell/demo_recorder.h"
#include "tests/bricks/round_flow/robot_game.h"

namespace headless {
namespace {

class CCountCalls : public CCallback {
 public:
  explicit CCountCalls(int* count) : m_Count(count) {}
  void Invoke() override { ++*m_Count; }

 private:
  int* m_Count;
};

class DemoReplayTest : public RobotGameTest {
 protected:
  void TearDown() override {
    CDemoRecorder& recorder = GetRecorder();
    recorder.SetEndCallback(nullptr);
    if (recorder.GetState() == CDemoRecorder::kRecording) recorder.StopRecording();
    if (recorder.GetState() == CDemoRecorder::kPlaying) recorder.StopPlaying();
    RobotGameTest::TearDown();
  }
  static CDemoRecorder& GetRecorder() { return CDemoRecorder::GetInstance(); }
};

TEST_F(DemoReplayTest, ARecordedGameReplaysIntoIdenticalFrames) {
  CDemoRecorder& recorder = GetRecorder();
  StartRobotGame(RobotRounds());
  recorder.StartRecording();
  ASSERT_EQ(recorder.GetState(), CDemoRecorder::kRecording);
  // The laying of the first round, then ten seconds of the robot's play:
  // the ball launched, bricks breaking, the ball off the walls and the
  // ship, the ship's arcs.
  std::vector<uint64_t> live;
  constexpr int kFrames = 600;
  for (int i = 0; i < kFrames; ++i) {
    RobotTick();
    DrawFrame();
    recorder.EndFrame();
    live.push_back(Hash(m_Frame));
  }
  recorder.StopRecording();
  ASSERT_TRUE(recorder.SaveRecording("Demo.Demo", 0));
  EXPECT_GT(m_Shell.game.pointsScored, 0) << "bricks were broken while recording";

  // The playback knows nothing of the game: the playfield is empty.
  m_Playfield.DeleteAllSprites();
  CDirtyRectFrame replay;
  replay.Create(800, 600, 16);
  int ended = 0;
  recorder.SetEndCallback(new CCountCalls(&ended));
  ASSERT_TRUE(recorder.PlayFile(&replay, "Demo.Demo", 0));
  std::vector<uint64_t> replayed;
  Color backdrop;
  backdrop.SetFrom565(kBackdrop);
  while (recorder.GetState() == CDemoRecorder::kPlaying && replayed.size() < live.size() + 5) {
    // As the application does: the playfield's lists move (the effects the
    // replay spawned), then the next frame is replayed.
    m_Playfield.Update(kStep);
    replay.Fill(&backdrop);
    recorder.PlayFrame();
    replayed.push_back(Hash(replay));
  }
  EXPECT_EQ(ended, 1);
  ASSERT_GE(replayed.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) {
    ASSERT_EQ(replayed[i], live[i]) << "frame " << i;
  }
  EXPECT_NE(live.front(), live.back());
}

TEST_F(DemoReplayTest, RefusalsLeaveTheRecorderAsItWas) {
  CDemoRecorder& recorder = GetRecorder();
  CDirtyRectFrame frame;
  frame.Create(16, 16, 16);
  EXPECT_FALSE(recorder.PlayFile(&frame, "No Such.Demo", 0));
  EXPECT_EQ(recorder.GetState(), CDemoRecorder::kIdle);
  EXPECT_FALSE(recorder.SaveRecording(nullptr, 0));

  recorder.StartRecording();
  EXPECT_FALSE(recorder.SaveRecording("Busy.Demo", 0)) << "no save while recording";
  recorder.StartRecording();  // a second start changes nothing
  EXPECT_EQ(recorder.GetState(), CDemoRecorder::kRecording);
  recorder.EndFrame();
  recorder.StopRecording();
  ASSERT_TRUE(recorder.SaveRecording("Short.Demo", 0));
  EXPECT_TRUE(recorder.SaveRecording("Short.Demo", 0)) << "a second save writes the same bytes";

  // A short demo: one empty frame block, played out in one frame.
  int ended = 0;
  recorder.SetEndCallback(new CCountCalls(&ended));
  ASSERT_TRUE(recorder.PlayFile(&frame, "Short.Demo", 0));
  EXPECT_EQ(recorder.GetState(), CDemoRecorder::kPlaying);
  recorder.PlayFrame();
  EXPECT_EQ(recorder.GetState(), CDemoRecorder::kIdle);
  EXPECT_EQ(ended, 1);
  recorder.PlayFrame();  // idle: nothing
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace headless
