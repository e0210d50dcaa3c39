// A fuzz target: one reader of outside data, driven by libFuzzer.
//
// Model
//   - A target file (tests/fuzz/<name>.cpp) defines the three functions
//     below, and tests/fuzz/CMakeLists.txt lists it in one line. From the
//     one file the build makes two programs: fuzz_<name>, the libFuzzer
//     program (support/fuzz_main.cpp), and seeds_<name>, the seed maker
//     (support/seed_main.cpp), which the build runs to write the seed corpus.
//   - Both programs run on the null platform back-end. The contexts of the
//     layers the target reaches are made first and kept until the process
//     ends: the target names its top layer's context once, with
//     FUZZ_TARGET_CONTEXTS(CObjectsContext), and includes the headers of the
//     contexts up to it. SetUpFuzzTarget runs once, after them, before the
//     first input or seed: class registration and the like.
//   - FuzzOneInput hands one input to the reader. Its fatal report's exit is
//     intercepted the way tests/support/fatal_capture.h does it (the exit
//     throws, the stack unwinds to the driver) and the boxes it showed are
//     dropped. For a reader of the package's own data (archives, frames,
//     fonts, object files as such) the fatal report is a clean end: a
//     damaged shipped file ends the game by design. A target of a file a
//     player has or makes (player_files/) says FUZZ_PLAYER_FILE_TARGET():
//     such a file must be refused in a player's words and never end the
//     game, so there the fatal report is a finding. Everything else that
//     the sanitizers or libFuzzer notice (a fault, undefined behaviour, a
//     leak, a hang, an allocation beyond the limit, an exception that
//     escapes) is a finding for every target.
//   - A reader of the package's own data also reads files of the player's
//     folder laid over the game's: a target hands it the input as such a
//     file too (PlayersFolder, ReadAsPlayersFile), and there the fatal
//     report is a finding whatever the target.
//   - One input must not change what the next one does: state the reader
//     keeps between calls (caches, files, translated texts) is reset or made
//     the same for every input.
//   - A target may check more than the absence of faults (a text that reads
//     writes a text that reads back the same, say). A broken check calls
//     Fail, which reports on the channel kept at start-up (libFuzzer may be
//     told to silence the program's own stderr, where boxes are echoed) and
//     aborts, so libFuzzer keeps the input as a crash.
//   - MakeSeeds writes the starting inputs with the project's own writers, so
//     the fuzzer starts from what real files hold. Each seed has a short
//     name; the maker empties the folder first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/context_chain.h"

class CMemoryStream;

namespace fuzzsupport {

// Collects the seeds of one target in a folder.
class SeedWriter {
 public:
  // Makes the folder (and its parents) and removes what it held.
  explicit SeedWriter(std::string folder);

  void Add(const std::string& name, const std::string& bytes);
  void Add(const std::string& name, const void* data, size_t size);
  int GetCount() const { return m_Count; }

 private:
  std::string m_Folder;
  int m_Count = 0;
};

// Keeps a channel to the current stderr for Fail; the libFuzzer side calls it
// before libFuzzer may silence stderr.
void KeepFailureChannel();
// Reports a broken check of the target and aborts.
[[noreturn]] void Fail(const std::string& message);

// A private scratch folder of the process (absolute, no trailing "/"),
// removed at exit; for readers that only read files from the disk.
const std::string& ScratchFolder();
// Writes a file below the scratch folder, replacing it; answers its path.
std::string WriteScratchFile(const std::string& relative, const void* data, size_t size);
// A whole file's bytes; empty when it is missing.
std::string ReadWholeFile(const std::string& path);
// The path of a file of the project's sources (relative to the source
// tree): the fixtures a target takes for seeds.
std::string SourceFile(const std::string& relative);

// A game folder and a player's folder laid over it (platform::SetWriteOverlay)
// below the scratch folder, for one input: the overlay is laid anew, so what
// an earlier input passed over is read again, and taken away at the end.
class PlayersFolder {
 public:
  PlayersFolder();
  ~PlayersFolder();
  PlayersFolder(const PlayersFolder&) = delete;
  PlayersFolder& operator=(const PlayersFolder&) = delete;

  // Writes an installed file / the player's file of the name; answers the
  // path the game opens it by (below the game folder).
  std::string Installed(const std::string& relative, const void* data, size_t size) const;
  std::string Players(const std::string& relative, const void* data, size_t size) const;
  const std::string& Game() const { return m_Game; }
  // Where the player's files lie on the disk (their times are set there).
  const std::string& Player() const { return m_Player; }

 private:
  std::string m_Game;
  std::string m_Player;
};

// The current and base folders at the game folder of `folder` while it
// lives, as the game runs from its folder; restored at the end.
class InGameFolder {
 public:
  explicit InGameFolder(const PlayersFolder& folder);
  ~InGameFolder();
  InGameFolder(const InGameFolder&) = delete;
  InGameFolder& operator=(const InGameFolder&) = delete;

 private:
  std::string m_Current;
  std::string m_Base;
};

// Runs a read of a file of the player's folder: a fatal report on the way is
// a finding (Fail).
void ReadAsPlayersFile(const std::function<void()>& read);

// An owned copy of the bytes as a memory stream at position 0. The copy is
// exactly as long as the input, so a read past its end is caught.
std::unique_ptr<CMemoryStream> MemoryStreamOf(const void* data, size_t size);

}  // namespace fuzzsupport

// ---- What each target file defines ----

void MakeFuzzContexts();  // FUZZ_TARGET_CONTEXTS
void SetUpFuzzTarget();
void FuzzOneInput(const uint8_t* data, size_t size);
void MakeSeeds(fuzzsupport::SeedWriter& seeds);

// True for a target that said FUZZ_PLAYER_FILE_TARGET(); the support's weak
// definition answers false for the others.
bool FuzzFatalReportIsAFinding();
#define FUZZ_PLAYER_FILE_TARGET() \
  bool FuzzFatalReportIsAFinding() { return true; }

// Makes the contexts of every layer from the platform up to `top`'s, never
// dropped: what a fuzzed reader leaves (caches, catalogs) may be used until
// the process ends.
#define FUZZ_TARGET_CONTEXTS(top)                                         \
  void MakeFuzzContexts() {                                               \
    static auto* const s_Contexts = new ::testsupport::ContextsUpTo<top>; \
    (void)s_Contexts;                                                     \
  }
