// The steady seconds of the day: the wall clock's time of day read once, when
// the run's first reading is taken, then moved on by the monotonic clock.
#include "base/clock.h"

#include "base/run_state.h"
#include "base/serial_line.h"
#include "platform/platform.h"

namespace {
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// Where the steady clock was set: the wall time of day and the monotonic
// reading of one moment, for the backend that gave them.
struct Anchor {
  const platform::Backend* backend = nullptr;
  int64_t monotonicMs = 0;
  int64_t dayMs = 0;
};
Anchor anchor;
const RunStateReset resetAnchor([] { anchor = Anchor{}; });

int64_t DayMsAt(int64_t monotonicMs) {
  // A new backend (a test's fresh fake, the real machine) sets the clock anew.
  if (anchor.backend != &platform::Current()) {
    anchor.backend = &platform::Current();
    anchor.monotonicMs = monotonicMs;
    anchor.dayMs = platform::TimeOfDayMs();
  }
  int64_t ms = (anchor.dayMs + (monotonicMs - anchor.monotonicMs)) % kDayMs;
  return ms < 0 ? ms + kDayMs : ms;
}
}  // namespace

ClockReading ReadClock() {
  ClockReading r;
  r.MonotonicMs = platform::MonotonicMs();
  r.DayMs = DayMsAt(r.MonotonicMs);
  return r;
}

int32_t SecondsOfDay() { return ReadClock().Seconds(); }

int16_t MinuteOfDay() { return static_cast<int16_t>(SecondsOfDay() / 60); }

int32_t ElapsedSeconds(int32_t earlier, int32_t later) {
  constexpr int32_t kDaySeconds = 86400;
  int32_t d = (later - earlier) % kDaySeconds;
  return d < 0 ? d + kDaySeconds : d;
}

std::string ShownHourMinute() { return platform::TimeText().substr(0, 5); }

void WaitSeconds(int Count) {
  SerialFlush();
  if (Count <= 0) return;
  platform::SleepMs(Count * 1000LL);
  ServiceCarrierEvent();
}

bool WaitSecondsUnlessKey(int Seconds) {
  SerialFlush();
  const int64_t deadline = platform::MonotonicMs() + int64_t{Seconds} * 1000;
  int idleWakes = 0;
  for (;;) {
    if (!platform::LocalReadKey().empty()) return true;
    if (platform::TerminationRequested()) return false;
    const int64_t left = deadline - platform::MonotonicMs();
    if (left <= 0) return false;
    if (idleWakes >= 2) {
      // The caller's line keeps waking the wait (bytes nobody reads, a hang-up): rest instead of spinning.
      platform::SleepMs(left < 100 ? left : 100);
      continue;
    }
    if (platform::WaitForInput(left)) {
      if (!platform::LocalReadKey().empty()) return true;
      platform::LinePurgeInput();  // nothing reads the caller's typing during this wait
      ++idleWakes;
    }
  }
}
