// The main of every benchmark binary: runs the benchmarks with a console
// reporter that also keeps each run's time, and prints the ratios of the
// declared pairs at the end.
#include "bench/support/ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/tool_contexts.h"

namespace benchbits {
namespace {

std::vector<std::pair<std::string, std::string>>& Pairs() {
  static std::vector<std::pair<std::string, std::string>> pairs;
  return pairs;
}

// Seconds per iteration on the wall clock and in processor time.
struct Times {
  double real = 0.0;
  double cpu = 0.0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The console table, plus the "Time" and "CPU" columns of every run kept in
// seconds per iteration, by run name (repetitions and their median aggregate
// apart).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.error_occurred) continue;
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      const Times seconds{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration) {
        m_Repetitions[name].push_back(seconds);
      } else if (run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime) {
        m_Medians[name] = seconds;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::vector<std::pair<std::string, Times>> lines;
    for (const auto& [engine, peer] : Pairs()) {
      for (const std::string& name : Names()) {
        if (name.compare(0, engine.size(), engine) != 0) continue;
        const std::string suffix = name.substr(engine.size());
        if (!suffix.empty() && suffix[0] != '/') continue;  // another family sharing the prefix
        Times a, b;
        if (Time(name, a) && Time(peer + suffix, b) && b.real > 0 && b.cpu > 0)
          lines.emplace_back(name + " / " + peer + suffix, Times{a.real / b.real, a.cpu / b.cpu});
      }
    }
    if (lines.empty()) return;
    size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.first.size());
    std::ostream& out = GetOutputStream();
    // The processor-time ratio leaves out what other processes on a busy
    // machine take from the wall clock.
    out << "\nEngine time / peer time (below 1: the engine is faster), wall and processor time\n";
    for (const auto& [label, ratio] : lines) {
      char line[512];
      std::snprintf(line, sizeof line, "  %-*s %8.3f %8.3f\n", static_cast<int>(width), label.c_str(), ratio.real,
                    ratio.cpu);
      out << line;
    }
    out.flush();
  }

 private:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : m_Repetitions) names.push_back(entry.first);
    for (const auto& entry : m_Medians)
      if (!m_Repetitions.count(entry.first)) names.push_back(entry.first);
    return names;
  }

  bool Time(const std::string& name, Times& seconds) const {
    if (auto it = m_Medians.find(name); it != m_Medians.end()) {
      seconds = it->second;
      return true;
    }
    if (auto it = m_Repetitions.find(name); it != m_Repetitions.end() && !it->second.empty()) {
      std::vector<double> real, cpu;
      for (const Times& t : it->second) {
        real.push_back(t.real);
        cpu.push_back(t.cpu);
      }
      seconds = Times{Median(real), Median(cpu)};
      return true;
    }
    return false;
  }

  std::map<std::string, std::vector<Times>> m_Repetitions;
  std::map<std::string, Times> m_Medians;
};

// True when the command line asks for another display format than the console.
bool OtherFormat(int argc, char** argv) {
  constexpr const char kFlag[] = "--benchmark_format=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0 && std::strcmp(argv[i] + sizeof kFlag - 1, "console") != 0)
      return true;
  return false;
}

}  // namespace

int AddRatio(const char* engine, const char* peer) {
  Pairs().emplace_back(engine, peer);
  return 0;
}

}  // namespace benchbits

int main(int argc, char** argv) {
  // Every layer's context, as a tool makes them; a bench that wants fresh
  // state makes its own over them.
  tools::Contexts contexts;
  const bool otherFormat = benchbits::OtherFormat(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (otherFormat) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    benchbits::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  return 0;
}
