// The door's clock readings, whole-second waits, the per-pass time checks and
// the detection of the caller's terminal.
#pragma once

#include <cstdint>

// Seconds since midnight (0-86399).
int32_t SecondsOfDay();
// Minute of the day (hh * 60 + mm) of the current time.
int16_t MinuteOfDay();
// Elapsed seconds from `earlier` to `later`, modulo one day.
int32_t ElapsedSeconds(int32_t earlier, int32_t later);
// Waits Count whole seconds (sleeps; never spins).
void WaitSeconds(int Count);
// The input loop's per-pass check: keyboard time-out, time expiry, idle re-opening of the line.
void CheckTimeLimits(int32_t& LastKeyTime);
// Asks the caller's terminal for RIP and ANSI; may set Caller.AnsiOn.
void DetectTerminal();
