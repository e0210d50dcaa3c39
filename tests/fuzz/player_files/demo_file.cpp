// A demo file ("Demo.Demo") played as the game plays it: the demo recorder
// reads the file and the message stream replays it frame block by frame
// block (its handler list first, then every message through its handler)
// until the data ends, or for as many frames as a watcher would see in two
// seconds. A damaged stream ends the playback, named by the recorder, never a
// fault.
//
// Kept light for the fuzzer: the game is not run between frames (the
// playfield the replayed effects go to stays as the replay leaves it, and is
// emptied after each input), and the frame drawn into is small, so most of
// an input's time goes to reading the stream, not to painting pixels that
// nobody looks at; drawing that falls outside it is clipped as the game
// clips it.
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "foundation/files/file_flags.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "game/playfield/playfield.h"
#include "graphics/graphics_context.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/demo_recorder.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "ui/ui_context.h"

namespace {

constexpr int kMostFrames = 120;

CPlayfield* g_Playfield = nullptr;
CDirtyRectFrame* g_Frame = nullptr;

}  // namespace

FUZZ_TARGET_CONTEXTS(CShellContext)
FUZZ_PLAYER_FILE_TARGET()

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  g_Playfield = new CPlayfield;  // kept for the whole process, as the game keeps it
  CPlayfield::SetInstance(g_Playfield);
  g_Frame = new CDirtyRectFrame;
  g_Frame->Create(64, 48, 16);
  CDemoRecorder::GetInstance();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  const std::string path = fuzzsupport::WriteScratchFile("Demo.Demo", data, size);
  struct Stop {
    ~Stop() {
      // A report that ended the input leaves the recorder playing.
      CDemoRecorder& recorder = CDemoRecorder::GetInstance();
      if (recorder.GetState() == CDemoRecorder::kPlaying) recorder.StopPlaying();
      g_Playfield->DeleteAllSprites();
    }
  } stop;
  if (!recorder.PlayFile(g_Frame, path.c_str(), FILE_DISK_ONLY)) return;
  for (int frame = 0; frame < kMostFrames && recorder.GetState() == CDemoRecorder::kPlaying; ++frame)
    recorder.PlayFrame();
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  // A short recording as the recorder writes it: the re-initialisation,
  // then empty frame blocks.
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  recorder.StartRecording();
  for (int i = 0; i < 3; ++i) recorder.EndFrame();
  recorder.StopRecording();
  const std::string path = fuzzsupport::GameFile("Seed.Demo");
  if (recorder.SaveRecording(path.c_str(), FILE_DISK_ONLY)) seeds.Add("empty-frames", fuzzsupport::ReadWholeFile(path));
  // The beginnings of the commercial's recorded clips, when the game
  // folder has them (a clip cut short is a damaged demo of its own).
  for (const char* clip : {"Opening Round", "Fourth Round"}) {
    const std::string bytes = fuzzsupport::ReadWholeFile(fuzzsupport::GameFile(std::string("Data/Resources/Clips/") + clip + ".Demo"));
    if (!bytes.empty()) seeds.Add(clip, bytes.substr(0, 16384));
  }
}
