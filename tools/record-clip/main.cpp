// record-clip GAMEFOLDER ROUND LEADIN FRAMES OUTPUT
//
// Records a demo clip for a commercial: plays round ROUND (counted from 1)
// of the game folder's standard round set headless, with a scripted ship
// and fixed seeds, lets LEADIN ticks pass, then records FRAMES frames as
// the "!" key does (the round's background theme first) and saves the clip
// as OUTPUT (a path on disk, relative to the folder the tool was started
// in; missing folders are made). The same game folder and arguments give
// the same bytes on every run.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/files/file_flags.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "tools/record-clip/clip_recorder.h"
#include "tools/tool_contexts.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kTool[] = "record-clip";
constexpr const char kUsage[] =
    "usage: record-clip GAMEFOLDER ROUND LEADIN FRAMES OUTPUT\n"
    "  GAMEFOLDER: the game's folder, which holds \"Data\"\n"
    "  ROUND: the round of the standard round set, 1 the first\n"
    "  LEADIN: ticks (1/60 s) played before the recording starts\n"
    "  FRAMES: frames recorded, one tick each\n"
    "  OUTPUT: the clip file to write, e.g. GAMEFOLDER/Data/Resources/Commercials/Clip 1.Demo\n"
    "Exit code 0 on success, 1 for a missing game folder, an unknown round or an unwritable\n"
    "output, 2 for a wrong command line.\n";

// A whole number from lo to hi; false otherwise.
bool ParseCount(const char* text, long lo, long hi, int32_t* out) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < lo || value > hi) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  if (int rc = tools::StartTool(argc, argv, 5, kUsage); rc >= 0) return rc;

  tools::ClipOptions options;
  int32_t round = 0;
  const long kMostTicks = 60L * 60 * 60;  // an hour of play
  if (!ParseCount(argv[2], 1, 100000, &round) || !ParseCount(argv[3], 0, kMostTicks, &options.leadInTicks) ||
      !ParseCount(argv[4], 1, kMostTicks, &options.frames)) {
    std::fprintf(stderr, "%s: ROUND and FRAMES must be whole numbers from 1, LEADIN from 0 (at most %ld ticks)\n",
                 kTool, kMostTicks);
    std::fputs(kUsage, stderr);
    return 2;
  }
  options.round = round - 1;

  // The output is named from where the tool was started.
  std::string output = argv[5];
  if (output.empty() || output[0] != '/') output = platform::CurrentFolder() + "/" + output;

  if (!tools::EnterGameFolder(kTool, argv[1])) return 1;
  tools::CClipGame game;
  const uint32_t rounds = game.Playfield().GetCurrentRoundSetRoundCount();
  if (static_cast<uint32_t>(round) > rounds) {
    std::fprintf(stderr, "%s: %s: the standard round set has %u rounds, no round %d\n", kTool, argv[1], rounds, round);
    return 1;
  }
  if (!tools::RecordClip(game, options, output.c_str(), FILE_DISK_ONLY | FILE_CREATE_FOLDERS)) {
    std::fprintf(stderr, "%s: %s: cannot write the clip\n", kTool, output.c_str());
    return 1;
  }
  std::printf("%s: %d frames of round %d written\n", output.c_str(), options.frames, round);
  return 0;
}
