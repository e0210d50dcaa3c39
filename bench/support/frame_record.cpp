#include "bench/support/frame_record.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>

#include "bench/support/kept.h"
#include "foundation/system/profiler.h"
#include "platform/clock/processor_time.h"
#include "platform/clock/time.h"

namespace benchbits {

namespace {

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProfileSection& ProfileSectionNamed(const char* name) {
  ProfileSectionList& list = GetProfileSectionList();
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (std::strcmp(list.GetSection(i)->GetName(), name) == 0) return *list.GetSection(i);
  // Kept, so that it leaves the profile list before the contexts go.
  return Kept<std::deque<ProfileSection>>().emplace_back(name);
}

double ProcessCpuMs() { return static_cast<double>(platform::GetProcessProcessorTime()) / 10000.0; }
double ThreadCpuMs() { return static_cast<double>(platform::GetThreadProcessorTime()) / 10000.0; }

CPinnedThread::CPinnedThread() : m_Before(platform::GetThreadProcessors()) {
  const int processor = platform::GetCurrentProcessor();
  if (processor >= 0 && platform::SetThreadProcessors({processor})) m_Processor = processor;
}

CPinnedThread::~CPinnedThread() {
  if (m_Processor >= 0 && !m_Before.empty()) platform::SetThreadProcessors(m_Before);
}

namespace {

double MeasureClockReadUs(bool* limited) {
  // Batches of readings, each timed in the thread's own processor time, so
  // that neither another process nor a pause of the machine between two
  // readings counts; the median batch, so that a batch a stall of the
  // machine was charged to (a virtual machine's "processor time" sometimes
  // holds 100 ms that no work took) does not count either.
  constexpr int kBatches = 51;
  constexpr int kReadsPerBatch = 200;
  std::vector<double> perRead;
  perRead.reserve(kBatches);
  for (int b = 0; b < kBatches; ++b) {
    const uint64_t start = platform::GetThreadProcessorTime();
    for (int i = 1; i < kReadsPerBatch; ++i) platform::GetThreadProcessorTime();
    const uint64_t end = platform::GetThreadProcessorTime();
    // The clock counts 100 ns units; a batch spans kReadsPerBatch readings.
    perRead.push_back(static_cast<double>(end - start) / 10.0 / kReadsPerBatch);
  }
  std::nth_element(perRead.begin(), perRead.begin() + kBatches / 2, perRead.end());
  const double median = perRead[kBatches / 2];
  *limited = median > CFrameRecord::kMaxClockReadUs;
  return std::min(median, CFrameRecord::kMaxClockReadUs);
}

}  // namespace

CFrameRecord::CFrameRecord() {
  m_WasOn = Profiler_IsOn();
  m_ClockReadUs = MeasureClockReadUs(&m_ClockReadLimited);
  Profiler_SetClock(&platform::GetThreadProcessorTime);
  // The request takes effect at a frame end; an empty frame applies it.
  Profiler_RequestProfiling(true);
  Profiler_BeginFrame();
  Profiler_EndFrame();
  m_Ticks.reserve(8 * 60 * 60);
}

CFrameRecord::~CFrameRecord() {
  Profiler_RequestProfiling(m_WasOn);
  Profiler_BeginFrame();
  Profiler_EndFrame();
  Profiler_SetClock(nullptr);
}

void CFrameRecord::SnapshotSections(std::vector<uint64_t>& into) const {
  const ProfileSectionList& list = GetProfileSectionList();
  into.resize(list.GetCount());
  for (uint32_t i = 0; i < list.GetCount(); ++i) into[i] = list.GetSection(i)->GetTotalTicks();
}

void CFrameRecord::SnapshotEntries(std::vector<uint32_t>& into) const {
  const ProfileSectionList& list = GetProfileSectionList();
  into.resize(list.GetCount());
  for (uint32_t i = 0; i < list.GetCount(); ++i) into[i] = list.GetSection(i)->GetEnterCount();
}

void CFrameRecord::Begin() {
  SnapshotSections(m_Before);
  SnapshotEntries(m_EntriesBefore);
  Profiler_BeginFrame();
  // The process's clock is read inside the thread's, so that the process's
  // figure (the goals') holds none of the other clock's readings.
  m_WallStart = WallMs();
  m_ThreadCpuStart = ThreadCpuMs();
  m_CpuStart = ProcessCpuMs();
}

void CFrameRecord::End(int64_t tick) {
  Tick t;
  t.cpuMs = ProcessCpuMs() - m_CpuStart;
  t.threadCpuMs = ThreadCpuMs() - m_ThreadCpuStart;
  t.wallMs = WallMs() - m_WallStart;
  Profiler_EndFrame();
  t.tick = tick;
  SnapshotSections(m_After);
  SnapshotEntries(m_EntriesAfter);
  const ProfileSectionList& list = GetProfileSectionList();
  std::vector<uint32_t> entries(m_EntriesAfter.size());
  uint64_t timedEntries = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i] = m_EntriesAfter[i] - (i < m_EntriesBefore.size() ? m_EntriesBefore[i] : 0);
    if (std::strcmp(list.GetSection(static_cast<uint32_t>(i))->GetName(), "Everything") != 0)
      timedEntries += entries[i];
  }
  t.index = m_Entries.size();
  m_Entries.push_back(std::move(entries));
  // The record's own cost: every section entry of the tick read the
  // processor clock twice, a system call, which the game does not make (its
  // profiler is off). The processor figures leave those readings out.
  const double readingsMs = static_cast<double>(timedEntries) * 2.0 * m_ClockReadUs / 1000.0;
  t.cpuMs = std::max(0.0, t.cpuMs - readingsMs);
  // The thread's figure also holds the two readings of the process's clock.
  t.threadCpuMs = std::max(0.0, t.threadCpuMs - readingsMs - 2.0 * m_ClockReadUs / 1000.0);
  const double msPerTick = 1000.0 / static_cast<double>(platform::GetPerformanceFrequency());
  for (size_t i = 0; i < m_After.size(); ++i) {
    const uint64_t before = i < m_Before.size() ? m_Before[i] : 0;
    if (m_After[i] <= before) continue;
    const char* name = list.GetSection(static_cast<uint32_t>(i))->GetName();
    if (std::strcmp(name, "Everything") == 0) continue;  // the whole tick
    const Section s{name, static_cast<double>(m_After[i] - before) * msPerTick};
    // Keep the costliest few, costliest first.
    for (size_t k = 0; k < kSectionsShown; ++k) {
      if (!t.sections[k].name || s.ms > t.sections[k].ms) {
        for (size_t m = kSectionsShown - 1; m > k; --m) t.sections[m] = t.sections[m - 1];
        t.sections[k] = s;
        break;
      }
    }
  }
  m_Ticks.push_back(t);
}

double CFrameRecord::WorstCpuMs() const {
  double worst = 0.0;
  for (const Tick& t : m_Ticks) worst = std::max(worst, t.cpuMs);
  return worst;
}

double CFrameRecord::WorstThreadCpuMs() const {
  double worst = 0.0;
  for (const Tick& t : m_Ticks) worst = std::max(worst, t.threadCpuMs);
  return worst;
}

double CFrameRecord::WorstWallMs() const {
  double worst = 0.0;
  for (const Tick& t : m_Ticks) worst = std::max(worst, t.wallMs);
  return worst;
}

double CFrameRecord::PercentileCpuMs(double percent) const {
  if (m_Ticks.empty()) return 0.0;
  std::vector<double> v;
  v.reserve(m_Ticks.size());
  for (const Tick& t : m_Ticks) v.push_back(t.cpuMs);
  std::sort(v.begin(), v.end());
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * percent / 100.0));
  return v[at];
}

size_t CFrameRecord::CountOverCpuMs(double ms) const {
  size_t count = 0;
  for (const Tick& t : m_Ticks) count += t.cpuMs > ms;
  return count;
}

double CFrameRecord::MeanCpuMs() const {
  if (m_Ticks.empty()) return 0.0;
  double total = 0.0;
  for (const Tick& t : m_Ticks) total += t.cpuMs;
  return total / static_cast<double>(m_Ticks.size());
}

std::vector<CFrameRecord::Tick> CFrameRecord::Worst(size_t count) const {
  std::vector<Tick> worst = m_Ticks;
  count = std::min(count, worst.size());
  std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(count), worst.end(),
                    [](const Tick& a, const Tick& b) { return a.cpuMs > b.cpuMs; });
  worst.resize(count);
  return worst;
}

void CFrameRecord::PrintWorst(std::FILE* out, const std::string& title, size_t count) const {
  std::fprintf(out,
               "\n%s: %zu ticks, processor time of the process mean %.3f ms, 99th percentile %.3f ms, worst %.3f ms,"
               " %zu over %.0f ms; of the game thread worst %.3f ms\n",
               title.c_str(), m_Ticks.size(), MeanCpuMs(), PercentileCpuMs(99.0), WorstCpuMs(),
               CountOverCpuMs(kStallMs), kStallMs, WorstThreadCpuMs());
  // The mean entries of each section per tick.
  const ProfileSectionList& list = GetProfileSectionList();
  std::vector<double> mean(list.GetCount(), 0.0);
  for (const std::vector<uint32_t>& e : m_Entries)
    for (size_t i = 0; i < e.size() && i < mean.size(); ++i) mean[i] += e[i];
  for (double& m : mean) m /= m_Entries.empty() ? 1.0 : static_cast<double>(m_Entries.size());
  double entries = 0.0;
  for (uint32_t i = 0; i < mean.size(); ++i)
    if (std::strcmp(list.GetSection(i)->GetName(), "Everything") != 0) entries += mean[i];
  std::fprintf(out,
               "  sections timed in the game thread's processor time; %.0f section entries per tick on average,"
               " each reading the clock twice (%.2f us a reading of processor time, the median of 51 batches%s;"
               " the processor figures leave the readings out)\n",
               entries, m_ClockReadUs, m_ClockReadLimited ? ", held at the most a reading can cost" : "");
  std::fprintf(out, "  %6s %9s %9s %9s  %s\n", "tick", "cpu ms", "thread ms", "wall ms",
               "costliest profile sections (ms of the game thread's processor time) | sections entered beyond the "
               "mean tick (entries)");
  for (const Tick& t : Worst(count)) {
    std::fprintf(out, "  %6lld %9.3f %9.3f %9.3f ", static_cast<long long>(t.tick), t.cpuMs, t.threadCpuMs, t.wallMs);
    for (const Section& s : t.sections)
      if (s.name) std::fprintf(out, " %s %.3f", s.name, s.ms);
    std::fprintf(out, " |");
    // The sections this tick entered most beyond the mean, at least one
    // entry more.
    std::vector<std::pair<double, uint32_t>> beyond;
    const std::vector<uint32_t>& e = m_Entries[t.index];
    for (uint32_t i = 0; i < e.size() && i < mean.size(); ++i)
      if (e[i] >= mean[i] + 1.0 && std::strcmp(list.GetSection(i)->GetName(), "Everything") != 0)
        beyond.emplace_back(e[i] - mean[i], i);
    std::sort(beyond.begin(), beyond.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (beyond.empty()) std::fprintf(out, " (none)");
    for (size_t k = 0; k < beyond.size() && k < 5; ++k)
      std::fprintf(out, " %s %u", list.GetSection(beyond[k].second)->GetName(), e[beyond[k].second]);
    std::fprintf(out, "\n");
  }
  std::fflush(out);
}

}  // namespace benchbits
