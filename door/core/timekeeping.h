// The door's time policies: the per-pass time checks (keyboard time-out,
// time expiry, the idle re-opening of the line) and the detection of the
// caller's terminal. The clock readings and the whole-second waits they use
// are the base floor's (base/clock.h). All elapsed times are taken modulo one
// day, so waits and time-outs keep counting across midnight.
#pragma once

#include <cstdint>

#include "base/clock.h"
// The input loop's per-pass check: keyboard time-out, time expiry, idle re-opening of the line.
void CheckTimeLimits(int32_t& LastKeyTime);
// The same check with the pass's clock reading; returns true when it re-opened
// the line (time has passed since Now then).
bool CheckTimeLimits(int32_t& LastKeyTime, int32_t Now);
// Seconds until the next moment at which CheckTimeLimits can act for this
// LastKeyTime (a time-out or an idle re-opening window), counted from Now:
// 0 when it acts on every pass now, -1 when nothing is due.
int32_t SecondsToNextTimeLimit(int32_t LastKeyTime, int32_t Now);
// Hands the line the moment, seen from this clock reading, at which the time
// check will find the caller's time expired (MinutesLeft below 2): a send that
// the caller holds back stops waiting then and the visit ends for the time.
void SetSendDeadlineFromTimeLeft(const ClockReading& Clock);
// Asks the caller's terminal for RIP and ANSI; may set Caller.AnsiOn.
void DetectTerminal();
