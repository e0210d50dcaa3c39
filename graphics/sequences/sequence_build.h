// Building sequences from folders of images, and their compiled caches.
//
// Source layout
// - A sequence <name> of the catalog folder <folder> lives in
//   "<folder>/-<name>/": every image file with a registered reader
//   extension is one frame, in case-insensitive name order, and
//   "Properties.txt" holds the options (text object file, class line
//   "CSequence").
//
// Compiled cache (all numbers little-endian)
// - Named by the target depth (the loading chain's, else the screen's):
//     8  Cache/<folder>/<name>.seq
//    16  Cache/<folder>/<name>.seq16; Cache/<folder>/-<name>.seq16 while
//        frame compression is on
//    24  Cache/<folder>/-<name>.seq24 (a/b: Cache/<folder>/a/-b.seq24)
//    32  Cache/<folder>/-<name>.seq32, never written by a build
// - The sequence's binary object form: 0 float 27.0 (00 00 D8 41),
//   4 float signature, 8 uint32 frame count, 12 float frames per second,
//   16 int32 L and L bytes of the blit type's name, then int32 X offset,
//   int32 Y offset, int32 use every, uint8 always include last frame, seven
//   flag bytes (centre hot spot, blended with black, crop, 8-bit alpha,
//   run length, dither, lossless), int32 JPEG quality, four int32 bounds,
//   then per frame a present byte (1: a frame body of frame_cache.h
//   follows; frames without pixels are stored absent).
// - The whole file is read into memory and the frame bodies are used in
//   place where their row tables are 4-byte aligned (the others are
//   copied); the sequence keeps the file's block while its frames use it.
//
// Load or build (CSequence_LoadOrBuild)
// - The compiled form holds no dynamic values: a sequence read from its
//   cache takes them (the "Sequence of Coordinates" marked on its frames)
//   from its Properties.txt when there is one, as a build does.
// - The cache is used when it lies in a mounted archive, or when no image
//   of the folder, nor "Properties.txt" (nor, on 8-bit screens,
//   "Cache/Palettes/GamePalette.pal") is newer than it, nor Properties.txt
//   of its very time, and it reads (a wrong format, signature or damaged
//   frame fails the read); else its record (cache_record.h), when it still
//   matches the files, keeps it. A build writes the record of the cache. A
//   cache the game made in the player's folder is used only while its
//   record holds. While frame
//   compression is on, a cache whose time differs from its strip file
//   "Cache/<folder>/<name>.Sequence" is rebuilt; a missing strip file
//   leaves the cache as it is and never stamps it.
// - A build prints "Building sequence "<folder>/<name>" from Images", reads
//   or writes Properties.txt, lists at most 500 images, keeps one in Use
//   Every (and the last one too when asked and it is not kept already),
//   loads each through the loading chain (an image that fails gives a null
//   frame), applies the render offset and writes the cache. Without images
//   it answers false and touches nothing. A cache name inside an archive is
//   the fatal report "Fatal Error loading a sequence".
// - While frame compression is on, the frames are loaded at full depth,
//   written to the strip file (sequence_strip.h) and replaced by the
//   frames read back from it, converted to the cache's depth and run-length
//   form. When there is no strip (a 32-bit target) or it cannot be written
//   or read, the loaded frames are converted in place instead. A build
//   without images then reads the strip file, if there is one.
//
// Threads: main thread only; the rebuild guard and the build pump are
// process-wide.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"
#include "graphics/graphics_context.h"

class CSequence;
class FrameFilter;

inline constexpr const char kSequenceLoadErrorTitle[] = "Fatal Error loading a sequence";
inline constexpr int32_t kMaxSequenceImages = 500;
inline constexpr int32_t kSequenceImageNameSlot = 200;

// ---- Names ----
// The compiled cache of folder/name for the chain's target depth (the
// screen's without a chain). False only for 32 bits (no cache is written);
// any depth without a cache leaves `out` empty.
bool GetSequenceCacheName(CString& out, const char* folder, const char* name, const FrameFilter* chain);
// "Cache/<folder>/<name>.Sequence".
CString GetSequenceStripName(const char* folder, const char* name);
// "<folder>/-<name>/Properties.txt".
CString GetSequencePropertiesName(const char* folder, const char* name);

// ---- Decisions ----
bool IsSequenceCacheStale(const char* folder, const char* name, const FrameFilter* chain);
// The indexes of the images kept of `count` sorted names: every `useEvery`-th
// from the first, and the last one when `includeLast` and it is not kept
// already. A useEvery below 1 keeps every image.
std::vector<uint32_t> ChooseSequenceImages(uint32_t count, int32_t useEvery, bool includeLast);
// The process-wide chain, cleared and given alpha threshold, crop,
// un-premultiply, bit depth (not dithered) and run-length coding.
FrameFilter* GetDefaultSequenceFilters();

// ---- Loading ----
bool CSequence_LoadOrBuild(CSequence* sequence, const char* folder, const char* name, FrameFilter* chain);
// False when the folder holds no image.
bool CSequence_BuildFromImages(CSequence* sequence, const char* folder, const char* name, FrameFilter* chain);
// After a rebuild option changed: saves the sequence's Properties.txt, then
// clears and loads it again (which builds, the properties being newer).
// Nothing while the sequence is loading or a rebuild runs.
void RebuildSequence(CSequence* sequence);
// Installs CSequence_LoadOrBuild as the "Sequences" build route (with the
// catalog's copy of its chain).
void InstallSequenceLoadRoute();

// Called once after every build so the window stays responsive; the
// application installs its message pump (null: none).
void SetSequenceBuildPump(SequenceBuildPump pump);
