// The door's clock readings and its whole-second waits.
//
// Elapsed time is measured on the monotonic clock: the seconds of the day the
// door works with (idle time, time used, the call's time-out, the :00/:30
// refresh) count on steadily from the wall-clock reading taken when the run
// began, so a step of the system clock or a change of summer time neither
// ends a visit nor costs the caller an hour. The wall clock itself is read
// only for what is shown or written down (the status line's hh:mm, the logon
// time, drop files, the error log).
#pragma once

#include <cstdint>
#include <string>

// Seconds since midnight (0-86399) on the door's steady clock.
int32_t SecondsOfDay();
// Minute of the day (hh * 60 + mm) on the door's steady clock.
int16_t MinuteOfDay();
// Elapsed seconds from `earlier` to `later`, modulo one day.
int32_t ElapsedSeconds(int32_t earlier, int32_t later);

// One reading of the door's steady clock, taken once and handed down, so that
// everything one pass of the input loop decides agrees on the moment.
struct ClockReading {
  int64_t MonotonicMs = 0;  // for spacing of bytes (lone ESC) and waits
  int64_t DayMs = 0;        // milliseconds since midnight on the steady clock (0 .. 86399999)
  int32_t Seconds() const { return static_cast<int32_t>(DayMs / 1000); }
};
ClockReading ReadClock();

// The wall clock's time of day as the sysop reads it, "hh:mm".
std::string ShownHourMinute();

// Waits Count whole seconds (sleeps; never spins), then serves the carrier
// event. A stop request from the BBS ends the wait at once.
void WaitSeconds(int Count);
// Waits up to Seconds whole seconds; a local key (read and dropped) or a stop
// request ends the wait early. True when a key ended it.
bool WaitSecondsUnlessKey(int Seconds);
