// A frame-time record for the benches that play the game tick by tick.
//
// Model
// - Each tick is bracketed with Begin and End. The record keeps the tick's
//   wall time and processor time (the process's, which leaves out the pauses
//   a busy machine adds) and, for the ticks worth a look, what the engine's
//   profile sections took during them.
// - While a record lives, the engine's profiler is switched on and every
//   tick is one profiler frame (Profiler_BeginFrame / Profiler_EndFrame),
//   as the game's main loop brackets its passes. The sections only count:
//   the game plays as it does with profiling off. The destructor switches
//   profiling off again.
// - Sections nest ("CGameBase_Update" holds "Polygon2D_Collide", "Everything"
//   holds all), so a tick's sections add up to more than the tick.
// - The sections time with the engine's clock: where a game runs on the fake
//   clock (the headless game) their times are the fake clock's, so a tick
//   also keeps how often each section was entered. For each slow tick the
//   record names the sections entered more often than in the average tick
//   (a file opened, a sound loaded, a catalog searched): what that tick did
//   that others do not.
// - PrintWorst prints the slowest ticks (by processor time) with the sections
//   that took most of each and the sections they entered beyond the usual:
//   where a hitch comes from.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ProfileSection;

namespace benchbits {

class CFrameRecord {
 public:
  // How many of a tick's sections a printed row names.
  static constexpr size_t kSectionsShown = 4;

  CFrameRecord();
  ~CFrameRecord();
  CFrameRecord(const CFrameRecord&) = delete;
  CFrameRecord& operator=(const CFrameRecord&) = delete;

  void Begin();
  // Ends the tick begun last; `tick` is its number in the caller's count.
  void End(int64_t tick);

  struct Section {
    const char* name = nullptr;
    double ms = 0.0;
  };
  struct Tick {
    int64_t tick = 0;
    double wallMs = 0.0;
    double cpuMs = 0.0;
    Section sections[kSectionsShown];  // the costliest first; unused ones have no name
    size_t index = 0;                  // of the tick's entry counts
  };

  size_t Count() const { return m_Ticks.size(); }
  // The worst tick in processor time and in wall time; 0 without ticks.
  double WorstCpuMs() const;
  double WorstWallMs() const;
  // The tick that `percent` in 100 stay below, in processor time.
  double PercentileCpuMs(double percent) const;
  double MeanCpuMs() const;
  // The `count` slowest ticks by processor time, slowest first.
  std::vector<Tick> Worst(size_t count) const;

  // The slowest ticks, one line each: tick, processor and wall time, and
  // the costliest sections of that tick.
  void PrintWorst(std::FILE* out, const std::string& title, size_t count = 10) const;

 private:
  void SnapshotSections(std::vector<uint64_t>& into) const;
  void SnapshotEntries(std::vector<uint32_t>& into) const;

  std::vector<Tick> m_Ticks;
  // Per tick, the entries of every section (the section count at that
  // tick's end wide).
  std::vector<std::vector<uint32_t>> m_Entries;
  std::vector<uint32_t> m_EntriesBefore;
  std::vector<uint32_t> m_EntriesAfter;
  std::vector<uint64_t> m_Before;
  std::vector<uint64_t> m_After;
  double m_WallStart = 0.0;
  double m_CpuStart = 0.0;
  bool m_WasOn = false;
};

// Processor time of the process in milliseconds.
double ProcessCpuMs();

// The engine's profile section of that name: a bench that plays the game's
// passes outside the game's main loop brackets them with the sections the
// loop uses ("CGameBase_Update", "GameBase_Draw"). When the binary holds no
// such section (the loop's file is not linked in), one of that name is made.
ProfileSection& ProfileSectionNamed(const char* name);

}  // namespace benchbits
