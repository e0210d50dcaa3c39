// make-thumbnails GAMEFOLDER
//
// Takes the thumbnail of every round of the game folder's standard round
// set as the game takes it when a player plays the round: the round is
// started headless (a scripted ship, fixed seeds), its laying is watched
// and then skipped, and the picture of the capture rectangle once its
// bricks are laid is stored in the round with the layout's checksum, and
// the round's file saved. A round whose thumbnail is current (its
// checksum unchanged), whose "Automatic Thumbnail" is off or whose
// background hides the scoreboard (the game takes no thumbnail of such a
// round) is left as it is, so the game, playing the shipped rounds, finds
// nothing to write.
// The same folder gives the same bytes on every run.
//
// The round files must be writable while it runs (the data build lifts
// their read-only mode around it).
#include <cstdint>
#include <cstdio>

#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "tools/record-clip/clip_recorder.h"
#include "tools/tool_contexts.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kTool[] = "make-thumbnails";
constexpr const char kUsage[] =
    "usage: make-thumbnails GAMEFOLDER\n"
    "  GAMEFOLDER: the game's folder, which holds \"Data\"\n"
    "Takes the thumbnail of every round of the standard round set whose thumbnail is not\n"
    "current, as the game takes it, and saves the round's file. Exit code 0 on success, 1 for\n"
    "a missing game folder or a round whose thumbnail could not be taken or saved, 2 for a\n"
    "wrong command line.\n";

// Ticks a round may take to be laid and drawn once more (its laying is
// skipped after a few seconds).
constexpr int kMostTicks = 60 * 60;

// Every class and blit type and the colour tables, as the game's start-up
// makes them before its data loads.
bool SetUpEngine() {
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
  InitColorTables("Palettes", "GamePalette");
  return true;
}

// Plays the start of round `index` until its bricks are laid and the next
// picture drawn: the game takes its thumbnail then, when it is not current.
// Whether the game asked for one (it does not for a round whose background
// hides the scoreboard).
bool PlayTheRoundsStart(tools::CHeadlessGame<tools::CClipGameShell>& game, tools::CScriptedShip& ship, int32_t index) {
  CPlayfield& playfield = game.Playfield();
  game.Start(index, 1);
  bool asked = false;
  for (int tick = 0; tick < kMostTicks; ++tick) {
    ship.Steer(playfield);
    game.Step();
    const bool laid = !playfield.IsPlacingBricks();
    asked = asked || playfield.m_ThumbnailRequest != 0;
    game.Draw();
    if (laid && playfield.m_ThumbnailRequest == 0) return asked;
  }
  return asked;
}

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  if (int rc = tools::StartTool(argc, argv, 1, kUsage); rc >= 0) return rc;
  if (!tools::EnterGameFolder(kTool, argv[1])) return 1;
  SetUpEngine();
  tools::CHeadlessGame<tools::CClipGameShell> game;
  tools::CScriptedShip ship;
  CRoundSet* set = GetCurrentRoundSet();
  if (!set) {
    std::fprintf(stderr, "%s: %s: the game folder has no standard round set\n", kTool, argv[1]);
    return 1;
  }
  int taken = 0;
  int failed = 0;
  const uint32_t count = set->GetRoundCount();
  for (uint32_t i = 0; i < count; ++i) {
    CBrickLayout* round = set->GetRound(i);
    if (!round || !round->m_AutomaticThumbnail ||
        static_cast<uint32_t>(round->m_CrcAtLastCapture) == round->ComputeLayoutCrc())
      continue;
    // A round the game takes no thumbnail of is left as it is.
    if (!PlayTheRoundsStart(game, ship, static_cast<int32_t>(i))) continue;
    // Stored at once: the game stores it when the next round begins.
    if (round->HasTakenThumbnail() && round->StoreTakenThumbnail(set->GetRoundOwner(i)) &&
        static_cast<uint32_t>(round->m_CrcAtLastCapture) == round->ComputeLayoutCrc()) {
      ++taken;
      continue;
    }
    std::fprintf(stderr, "%s: round %u (%s): no thumbnail was taken (is its file writable?)\n", kTool, i + 1,
                 round->m_DisplayName.translation.GetText());
    ++failed;
  }
  if (failed > 0) return 1;
  std::printf("%s: %d of %u rounds given a new thumbnail\n", kTool, taken, count);
  return 0;
}
