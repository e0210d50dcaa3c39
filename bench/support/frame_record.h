// A frame-time record for the benches that play the game tick by tick.
//
// Model
// - Each tick is bracketed with Begin and End. The record keeps the tick's
//   wall time and processor time: the whole process's (every thread, audio
//   and timers included) and the game loop's thread's alone, both of which
//   leave out the pauses a busy machine adds; and, for the ticks worth a
//   look, what the engine's profile sections took during them.
// - While a record lives, the engine's profiler is switched on, its sections
//   time with the game loop thread's processor time
//   (platform/clock/processor_time.h; the performance counter is the null
//   back-end's fake clock, which moves by a fixed step per tick whatever the
//   tick cost), and every tick is one profiler frame (Profiler_BeginFrame /
//   Profiler_EndFrame), as the game's main loop brackets its passes. The
//   sections only count: the game plays as it does with profiling off. The
//   destructor gives the profiler back its clock and switches profiling off
//   again.
// - Sections nest ("CGameBase_Update" holds "PolygonCheckCollide", which
//   holds "Polygon2D_Collide"; "Everything" holds all), so a tick's sections
//   add up to more than the tick. Every entry reads the thread's processor
//   clock twice, a system call the game does not make: the record measures
//   what a reading costs, prints it with the mean entries per tick and
//   leaves the tick's readings out of its processor figures, so that a
//   bench's goals hold the game's work, not the record's. The cost is
//   measured in the thread's processor time, as the median of many batches
//   of readings (a stall of the machine charged to one batch does not
//   count), and held at kMaxClockReadUs: a tick never has more taken off
//   than its readings can cost.
// - On virtual machines a tick sometimes holds a stall of about 100 ms
//   that the system charges as processor time though no work took it; a
//   goal on ticks therefore reads the 99th percentile, with the worst tick
//   and the count of ticks over kStallMs beside it.
// - A tick also keeps how often each section was entered. For each slow
//   tick the record names the sections entered more often than in the
//   average tick (a file opened, a sound loaded, a catalog searched): what
//   that tick did that others do not.
// - PrintWorst prints the slowest ticks (by the process's processor time)
//   with the sections that took most of the game thread's processor time in
//   each and the sections they entered beyond the usual: where a hitch comes
//   from.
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
  static constexpr size_t kSectionsShown = 6;
  // The most one reading of the thread's processor clock is taken to cost
  // (a system call takes well under this), in microseconds.
  static constexpr double kMaxClockReadUs = 5.0;
  // A tick over this, in processor time, counts as a stall of the machine.
  static constexpr double kStallMs = 50.0;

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
    double cpuMs = 0.0;        // the process's processor time
    double threadCpuMs = 0.0;  // the game loop thread's
    Section sections[kSectionsShown];  // the costliest first, in the thread's processor time; unused ones have no name
    size_t index = 0;                  // of the tick's entry counts
  };

  size_t Count() const { return m_Ticks.size(); }
  // The worst tick in processor time (the process's, the game thread's) and
  // in wall time; 0 without ticks.
  double WorstCpuMs() const;
  double WorstThreadCpuMs() const;
  double WorstWallMs() const;
  // The tick that `percent` in 100 stay below, in processor time.
  double PercentileCpuMs(double percent) const;
  double MeanCpuMs() const;
  // The ticks over `ms` of the process's processor time.
  size_t CountOverCpuMs(double ms) const;
  // The `count` slowest ticks by processor time, slowest first.
  std::vector<Tick> Worst(size_t count) const;

  // The slowest ticks, one line each: tick, processor time (the process's
  // and the game thread's) and wall time, the costliest sections of that
  // tick and the sections it entered beyond the mean tick.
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
  double m_ThreadCpuStart = 0.0;
  // What one reading of the sections' clock costs, in microseconds.
  double m_ClockReadUs = 0.0;
  bool m_ClockReadLimited = false;  // the measured cost was over kMaxClockReadUs
  bool m_WasOn = false;
};

// Processor time in milliseconds: of the whole process (all its threads),
// and of the calling thread.
double ProcessCpuMs();
double ThreadCpuMs();

// Keeps the calling thread on the processor it runs on now while it lives
// (a measurement's figures then do not spread over the scheduler's moves
// between processors), and lets it run where it could before at its end.
class CPinnedThread {
 public:
  CPinnedThread();
  ~CPinnedThread();
  CPinnedThread(const CPinnedThread&) = delete;
  CPinnedThread& operator=(const CPinnedThread&) = delete;
  // The processor held; -1 when the system refused.
  int Processor() const { return m_Processor; }

 private:
  std::vector<int> m_Before;
  int m_Processor = -1;
};

// The engine's profile section of that name: a bench that plays the game's
// passes outside the game's main loop brackets them with the sections the
// loop uses ("CGameBase_Update", "GameBase_Draw"). When the binary holds no
// such section (the loop's file is not linked in), one of that name is made.
ProfileSection& ProfileSectionNamed(const char* name);

}  // namespace benchbits
