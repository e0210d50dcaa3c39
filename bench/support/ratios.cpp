// The main of every benchmark binary: runs the benchmarks with a console
// reporter that also keeps each run's time and counters, and prints the
// ratios of the declared pairs and the declared goals at the end.
#include "bench/support/ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/kept.h"
#include "tools/tool_contexts.h"

namespace benchbits {
namespace {

std::vector<std::pair<std::string, std::string>>& Pairs() {
  static std::vector<std::pair<std::string, std::string>> pairs;
  return pairs;
}

struct Goal {
  std::string run;
  std::string counter;
  double limit = 0.0;
  std::string what;
  std::vector<std::string> beside;  // counters printed beside the value
};

std::vector<Goal>& Goals() {
  static std::vector<Goal> goals;
  return goals;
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
// seconds per iteration, by run name, and its counters (repetitions and
// their median aggregate apart).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The summary's name is taken as an absolute path now: a bench may make
  // another folder current (a copied game folder) before the report ends.
  explicit RatioReporter(std::string binary) : ConsoleReporter(OO_None), m_Binary(std::move(binary)) {
    if (const char* summary = std::getenv("BENCH_SUMMARY"); summary && *summary) {
      std::error_code error;
      const std::filesystem::path absolute = std::filesystem::absolute(summary, error);
      m_Summary = error ? std::string(summary) : absolute.string();
    }
  }

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.error_occurred) {
        ++m_Errors;
        continue;
      }
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      const Times seconds{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
      const std::string name = run.run_name.str();
      // Goals name a run by its function and arguments, without the
      // iteration count or repetitions it was set to.
      const std::string goalName =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (run.run_type == Run::RT_Iteration) {
        m_Repetitions[name].push_back(seconds);
        for (const auto& [counter, value] : run.counters) m_Counters[goalName][counter].push_back(value.value);
      } else if (run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime) {
        m_Medians[name] = seconds;
        for (const auto& [counter, value] : run.counters) m_CounterMedians[goalName][counter] = value.value;
      }
    }
  }

  int Errors() const { return m_Errors; }

  void Finalize() override {
    ConsoleReporter::Finalize();
    // A short run's figures are one pass each: neither ratios nor goals.
    if (ShortRun()) return;
    std::string text = RatioLines() + GoalLines();
    if (text.empty()) return;
    std::ostream& out = GetOutputStream();
    out << text;
    out.flush();
    // The summary `make bench` prints at its end.
    if (!m_Summary.empty()) {
      std::ofstream file(m_Summary, std::ios::app);
      file << "\n== " << m_Binary << text;
    }
  }

 private:
  std::string RatioLines() const {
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
    if (lines.empty()) return {};
    size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.first.size());
    // The processor-time ratio leaves out what other processes on a busy
    // machine take from the wall clock.
    std::string text = "\nEngine time / peer time (below 1: the engine is faster), wall and processor time\n";
    for (const auto& [label, ratio] : lines) {
      char line[512];
      std::snprintf(line, sizeof line, "  %-*s %8.3f %8.3f\n", static_cast<int>(width), label.c_str(), ratio.real,
                    ratio.cpu);
      text += line;
    }
    return text;
  }

  // One line per goal: the counter's value (the median of the repetitions),
  // the limit and whether the value stays within it; a goal whose run or
  // counter did not report says so.
  std::string GoalLines() const {
    if (Goals().empty()) return {};
    std::string text = "\nGoals (the median of the repetitions where a run was repeated)\n";
    for (const Goal& goal : Goals()) {
      char line[1024];
      double value = 0.0;
      int runs = 0;
      if (Counter(goal.run, goal.counter, value, runs)) {
        std::string others;
        for (const std::string& name : goal.beside) {
          double other = 0.0;
          int otherRuns = 0;
          char part[256];
          if (Counter(goal.run, name, other, otherRuns)) {
            std::snprintf(part, sizeof part, "; %s %.3f", name.c_str(), other);
            others += part;
          }
        }
        std::snprintf(line, sizeof line, "  %-5s %s %s = %.3f (goal: at most %g; %d run%s%s): %s\n",
                      value <= goal.limit ? "holds" : "FAILS", goal.run.c_str(), goal.counter.c_str(), value,
                      goal.limit, runs, runs == 1 ? "" : "s", others.c_str(), goal.what.c_str());
      } else {
        std::snprintf(line, sizeof line, "  %-5s %s %s: not measured in this run: %s\n", "-", goal.run.c_str(),
                      goal.counter.c_str(), goal.what.c_str());
      }
      text += line;
    }
    return text;
  }

  bool Counter(const std::string& run, const std::string& counter, double& value, int& runs) const {
    const auto repeated = m_Counters.find(run);
    if (repeated == m_Counters.end()) return false;
    const auto values = repeated->second.find(counter);
    if (values == repeated->second.end() || values->second.empty()) return false;
    runs = static_cast<int>(values->second.size());
    value = Median(values->second);
    if (auto it = m_CounterMedians.find(run); it != m_CounterMedians.end())
      if (auto c = it->second.find(counter); c != it->second.end()) value = c->second;
    return true;
  }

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
  // Each run's counters by function and arguments: every repetition's
  // value, and the median aggregate.
  std::map<std::string, std::map<std::string, std::vector<double>>> m_Counters;
  std::map<std::string, std::map<std::string, double>> m_CounterMedians;
  std::string m_Binary;
  std::string m_Summary;  // the file BENCH_SUMMARY names, absolute; empty: none
  int m_Errors = 0;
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

bool ShortRun() {
  static const bool s_Short = [] {
    const char* value = std::getenv("BENCH_SHORT");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return s_Short;
}

int Passes(int count) { return ShortRun() ? 1 : count; }

double Seconds(double seconds) { return ShortRun() ? 1e-6 : seconds; }

int AddRatio(const char* engine, const char* peer) {
  Pairs().emplace_back(engine, peer);
  return 0;
}

int AddGoal(const char* run, const char* counter, double limit, const char* what, const char* beside) {
  Goal goal{run, counter, limit, what, {}};
  std::string names = beside ? beside : "";
  for (size_t start = 0; start < names.size();) {
    const size_t comma = std::min(names.find(',', start), names.size());
    if (comma > start) goal.beside.push_back(names.substr(start, comma - start));
    start = comma + 1;
  }
  Goals().push_back(std::move(goal));
  return 0;
}

}  // namespace benchbits

int main(int argc, char** argv) {
  // Every layer's context, as a tool makes them; a bench that wants fresh
  // state makes its own over them. What the benches keep between their
  // benchmarks (benchbits::Kept) goes before the contexts do.
  tools::Contexts contexts;
  const bool otherFormat = benchbits::OtherFormat(argc, argv);
  // A short run: one iteration of each benchmark that does not set its own
  // count (the flag goes first, so a command line's own still wins).
  std::vector<char*> args(argv, argv + argc);
  char shortTime[] = "--benchmark_min_time=0.000001";
  if (benchbits::ShortRun()) args.insert(args.begin() + 1, shortTime);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  int errors = 0;
  if (otherFormat) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    const char* slash = std::strrchr(argv[0], '/');
    benchbits::RatioReporter reporter(slash ? slash + 1 : argv[0]);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    errors = reporter.Errors();
  }
  benchmark::Shutdown();
  benchbits::DropKept();
  if (errors > 0) {
    std::fprintf(stderr, "%s: %d benchmark run%s reported an error\n", argv[0], errors, errors == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
