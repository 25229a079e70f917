#pragma once
// The figures of a benchmark beside their targets: each figure is printed with its target, and
// the last line says whether every target was met or names those that were missed.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The machine's load average over 1, 5 and 15 minutes, for the figures of a busy machine.
inline std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one.empty() ? std::string("unknown") : one + " " + five + " " + fifteen;
}

class TBenchTargets {
 public:
  // A figure that should stay at or below `limit`: "what: 0.123 s (target <= 0.5 s)".
  bool AtMost(const std::string& what, double figure, double limit, const char* unit) {
    return Report(what, figure, limit, unit, figure <= limit, "<=");
  }
  // A figure that should stay at or above `limit`.
  bool AtLeast(const std::string& what, double figure, double limit, const char* unit) {
    return Report(what, figure, limit, unit, figure >= limit, ">=");
  }
  // A result that must hold (the same tasks as before, every person read).
  bool Holds(const std::string& what, bool holds) {
    ++count_;
    std::printf("%s: %s\n", what.c_str(), holds ? "yes" : "NO (target: yes)");
    if (!holds) missed_.push_back(what);
    std::fflush(stdout);
    return holds;
  }
  // The last line; the exit code of a benchmark that ran (0 whether or not it met its targets).
  int Finish() const {
    std::printf("load average %s\n", LoadAverage().c_str());
    if (missed_.empty()) {
      std::printf("all %d targets met\n", count_);
    } else {
      std::string names;
      for (const std::string& name : missed_) names += (names.empty() ? "" : "; ") + name;
      std::printf("MISSED %zu of %d targets: %s\n", missed_.size(), count_, names.c_str());
    }
    std::fflush(stdout);
    return 0;
  }
  bool AllMet() const { return missed_.empty(); }

 private:
  bool Report(const std::string& what, double figure, double limit, const char* unit, bool met, const char* sign) {
    ++count_;
    std::printf("%s: %.3f %s (target %s %g %s)%s\n", what.c_str(), figure, unit, sign, limit, unit,
                met ? "" : "  MISSED");
    std::fflush(stdout);
    if (!met) missed_.push_back(what);
    return met;
  }

  int count_ = 0;
  std::vector<std::string> missed_;
};
