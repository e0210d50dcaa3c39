/*
 * Switches the current and base folders to the laid-over game folder, then finds, loads and plays
 * one sequence inside ReadAsPlayersFile, which turns a fatal exit on the way into Fail.
 */
#include "tests/fuzz/support/sequence_play.h"

#include <string>

#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_player.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace fuzzsupport {

void LoadAndPlaySequence(const PlayersFolder& folder, const char* name, const char* target) {
  const InGameFolder in(folder);
  ReadAsPlayersFile([&] {
    CSequenceCatalog sequences;
    sequences.Setup(nullptr, "Resources", 0);
    const int32_t index = sequences.FindIndex(CString(name));
    if (index < 0) Fail(std::string(target) + ": the sequence is not listed");
    CSequence* sequence = sequences.GetItem(index);
    if (!sequence) Fail(std::string(target) + ": no sequence where an installed one reads");
    CFrame screen;
    screen.Create(40, 30, 16);
    SequencePlayer player(sequence);
    player.Play();
    // Each step draws before it updates, so the first draw shows the starting state, at the middle
    // of the 40 by 30 screen; the three updates add up to 0.15.
    for (int step = 0; step < 3; ++step) {
      player.Draw(screen, SIntPoint{20, 15});
      player.Update(0.05f);
      player.Next();
    }
  });
}

}  // namespace fuzzsupport
