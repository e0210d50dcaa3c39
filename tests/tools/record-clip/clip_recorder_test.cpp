// The clip recorder over a copy of the assembled game folder: the clip it
// records starts as the "!" key starts a recording (the handler count, the
// re-initialisation, the round's background theme) and plays back to its
// end, frame by frame, without a fatal report, showing a moving game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "app/screen/screen_frame.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "foundation/messages/callback.h"
#include "platform/desktop/screen.h"
#include "platform/host/process.h"
#include "shell/demo_recorder.h"
#include "tests/app/app_state.h"
#include "tests/shell/game_data_copy.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/record-clip/clip_recorder.h"

namespace {

// Holds a bare pointer to the counter, so the counter must live for as long as the callback can
// still be invoked.
class CCountCalls : public CCallback {
 public:
  explicit CCountCalls(int* count) : m_Count(count) {}
  void Invoke() override { ++*m_Count; }

 private:
  int* m_Count;
};

// Folds the bytes of a frame into one 64-bit number, each byte xored in before the multiplication,
// so that a picture can be compared without being kept. The byte count multiplies the pitch by the
// bytes per pixel, which treats the pitch as a number of pixels.
uint64_t Hash(const CFrameInterface& frame) {
  uint64_t hash = 1469598103934665603ull;
  const uint8_t* pixels = frame.GetPixels();
  const size_t bytes = static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
  for (size_t i = 0; i < bytes; ++i) hash = (hash ^ pixels[i]) * 1099511628211ull;
  return hash;
}

class ClipRecorderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The current folder and the base folder are noted before anything changes them, because
    // TearDown puts both back.
    m_SavedFolder = platform::CurrentFolder();
    m_SavedBase.AssignText(GetBaseFolder());
    testsupport::CopyGameData(CASKWEL_GAME_FOLDER, std::filesystem::path(CASKWEL_SOURCE_DIR) / "data/Resources",
                              m_Game.path(), {"Resources", "Sounds", "Music"});
    ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
  }
  void TearDown() override {
    // The end callback goes first: its counter is a local of the test body and is gone by now, so
    // stopping the recorder must not reach it. A test that failed half way can leave the recorder
    // recording or playing, hence the two checks.
    CDemoRecorder& recorder = CDemoRecorder::GetInstance();
    recorder.SetEndCallback(nullptr);
    if (recorder.GetState() == CDemoRecorder::kRecording) recorder.StopRecording();
    if (recorder.GetState() == CDemoRecorder::kPlaying) recorder.StopPlaying();
    apptest::FreshAppScreen();
    platform::ResetNullScreen();
    SetBaseFolder(m_SavedBase.GetText());
    platform::SetCurrentFolder(m_SavedFolder);
  }

  testsupport::TempDir m_Game;
  std::string m_SavedFolder;
  CString m_SavedBase;
};

TEST_F(ClipRecorderTest, TheClipStartsWithTheThemeAndPlaysToItsEnd) {
  testsupport::FatalExitGuard noFatalReport;
  tools::CClipGame game;
  tools::ClipOptions options;
  options.round = 0;
  options.leadInTicks = 20;
  options.frames = 300;
  const std::string clip = m_Game / "Clip.Demo";
  ASSERT_TRUE(tools::RecordClip(game, options, clip.c_str(), FILE_DISK_ONLY));
  const std::string bytes = m_Game.ReadFile("Clip.Demo");
  ASSERT_GT(bytes.size(), 4u);
  uint32_t handlers = 0;
  // The clip opens with the handler count as four raw bytes. The size assertion above keeps this
  // copy inside the data.
  std::memcpy(&handlers, bytes.data(), 4);
  EXPECT_EQ(handlers, 12u);

  // The playback knows nothing of the game: no sprites, no background.
  CPlayfield& playfield = game.Playfield();
  // With the playfield emptied, whatever the replay shows, the background included, has to come
  // from the clip.
  playfield.DeleteAllSprites();
  playfield.SetBackground(nullptr);
  CDirtyRectFrame replay;
  replay.Create(800, 600, 16);
  int ended = 0;
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  recorder.SetEndCallback(new CCountCalls(&ended));
  ASSERT_TRUE(recorder.PlayFile(&replay, clip.c_str(), FILE_DISK_ONLY));
  std::set<uint64_t> pictures;
  int frames = 0;
  const Color black(0, 0, 0, 255);
  // The margin of five frames ends the loop at 305 if the playback fails to stop, and the count
  // below then reports it.
  while (recorder.GetState() == CDemoRecorder::kPlaying && frames < options.frames + 5) {
    playfield.Update(tools::CClipGame::kStep);
    // Blackening the frame before each step keeps the previous picture's pixels out of the hash.
    replay.Fill(&black);
    recorder.PlayFrame();
    if (frames == 0) {
      EXPECT_NE(playfield.m_Background, nullptr) << "the theme is applied by the first frame";
    }
    // The set keeps equal pictures once, so its size is the number of different ones.
    pictures.insert(Hash(replay));
    ++frames;
  }
  // The 20 lead-in ticks are not part of the clip: only the 300 frames asked for are played.
  EXPECT_EQ(frames, options.frames);
  EXPECT_EQ(ended, 1);
  EXPECT_GT(pictures.size(), 50u) << "the frames show a moving game";
}

}  // namespace
