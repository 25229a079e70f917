#include "app/StartSteps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

// The process's start in seconds of the boot-time clock: field 22 of /proc/self/stat, in clock
// ticks since boot. The command name (field 2) may hold blanks and parentheses, so the fields
// are counted after its last ')'. Zero when the file cannot be read.
double ProcessStartSeconds() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return 0;
  const char* cursor = stat.c_str() + end + 1;
  // Field 3 follows the name; the start time is the 20th field after it.
  for (int field = 3; field < 22 && *cursor; ++field) {
    while (*cursor == ' ') ++cursor;
    while (*cursor && *cursor != ' ') ++cursor;
  }
  const unsigned long long ticks = std::strtoull(cursor, nullptr, 10);
  const long perSecond = sysconf(_SC_CLK_TCK);
  return perSecond > 0 ? static_cast<double>(ticks) / static_cast<double>(perSecond) : 0;
}

double BootClockSeconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

bool StartStepsReported() {
  static const bool reported = [] {
    const char* value = std::getenv("ZELM_START_STEPS");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return reported;
}

double SecondsSinceProcessStart() {
  static const double start = ProcessStartSeconds();
  return BootClockSeconds() - start;
}

void ReportStartStep(std::string_view step) {
  if (!StartStepsReported()) return;
  std::fprintf(stderr, "zelm-start %.6f %.*s\n", SecondsSinceProcessStart(), static_cast<int>(step.size()), step.data());
  std::fflush(stderr);
}
