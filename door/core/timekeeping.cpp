// Time keeping: the per-pass check of the keyboard time-out, the caller's
// time and the idle re-opening of the line, and the RIP / ANSI detection of
// the caller's terminal. The clock is the base floor's; showing texts goes
// through DISPLAY, the terminal queries through the output path.
#include "core/timekeeping.h"

#include <algorithm>
#include <string>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/serial_line.h"
#include "base/session_output.h"
#include "core/caller_input.h"
#include "core/exit.h"
#include "core/startup.h"
#include "display/display.h"
#include "display/status_line.h"
#include "platform/platform.h"

namespace {
constexpr int16_t kDefaultKeyboardTimeout = 300;
constexpr size_t kReplyKept = 256;  // bytes of a terminal's answer the detection looks at

// The two idle windows (seconds, both ends included) in which the line is re-opened.
struct Window { int32_t from, to; };
constexpr Window kReopenWindows[] = {{50, 55}, {110, 115}};

bool InReopenWindow(int32_t idle) {
  for (const Window& w : kReopenWindows)
    if (idle >= w.from && idle <= w.to) return true;
  return false;
}

// The keyboard time-out text: "Keyboard timeout after 5.0 minutes . . ." for 300 s.
std::string KeyboardTimeoutText(int16_t seconds) {
  return "Keyboard timeout after " + std::to_string(seconds / 60) + "." + std::to_string(seconds % 60 * 100 / 60) +
         " minutes . . .";
}
// Waits up to Seconds for the caller's terminal to answer a query: ends as
// soon as a byte of the answer waits or the caller hangs up, and takes the
// whole time only when nothing comes. A caller who hung up meanwhile ends
// the session here.
void AwaitTerminalAnswer(int seconds) {
  const int64_t deadline = platform::MonotonicMs() + seconds * 1000LL;
  for (;;) {
    if (SerialDataWaiting() || SerialCarrierLost() || platform::TerminationRequested()) break;
    const int64_t left = deadline - platform::MonotonicMs();
    if (left <= 0) break;
    // A sysop's key wakes the wait too and stays unread until the first
    // input call: rest a little instead of spinning on it.
    if (platform::WaitForInput(left) && !SerialDataWaiting() && !SerialCarrierLost())
      platform::SleepMs(std::min<int64_t>(left, 50));
  }
  if (SerialCarrierLost()) HandleCarrierLoss();
}

// The caller's time is up: the last words, then the usual way out.
void EndForExpiredTime() {
  NewLines(1);
  DISPLAY("Sorry, but your time has expired!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  EndSession("Y");
}

// A send that the caller holds back when the time runs out: the figures are
// brought up to the moment (they go back in the drop file), then the expiry.
void TimeRanOutWhileSending() {
  DrawStatusLine();
  EndForExpiredTime();
}
const bool timeUpHandlerSet = (SetTimeUpHandler(TimeRanOutWhileSending), true);

}  // namespace

void CheckTimeLimits(int32_t& LastKeyTime) { CheckTimeLimits(LastKeyTime, SecondsOfDay()); }

bool CheckTimeLimits(int32_t& LastKeyTime, int32_t Now) {
  if (LastKeyTime < 1) LastKeyTime = Now;
  int32_t idle = ElapsedSeconds(LastKeyTime, Now);
  if (Caller.KeyboardTimeout < 60) Caller.KeyboardTimeout = kDefaultKeyboardTimeout;

  if (idle > Caller.KeyboardTimeout) {
    NewLines(2);
    DISPLAY(KeyboardTimeoutText(Caller.KeyboardTimeout), 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
    WaitSeconds(3);
    EndSession("Y");
  }
  if (Caller.MinutesLeft < 2) EndForExpiredTime();
  MirrorCursor(Caller.CurRow, Caller.CurCol);

  if (Caller.LocalOnly == 0 && InReopenWindow(idle)) {
    DisarmCarrierEvent();
    SerialClose();
    WaitSeconds(2);
    OpenCallerLine();
    if (SerialCarrierLost()) HandleCarrierLoss();
    ArmCarrierEvent();
    return true;
  }
  return false;
}

int32_t SecondsToNextTimeLimit(int32_t LastKeyTime, int32_t Now) {
  if (LastKeyTime < 1) return -1;
  int32_t idle = ElapsedSeconds(LastKeyTime, Now);
  if (Caller.LocalOnly == 0 && InReopenWindow(idle)) return 0;  // every pass re-opens inside a window
  int32_t limit = Caller.KeyboardTimeout < 60 ? kDefaultKeyboardTimeout : Caller.KeyboardTimeout;
  int32_t best = idle <= limit ? limit + 1 - idle : -1;
  if (Caller.LocalOnly == 0)
    for (const Window& w : kReopenWindows)
      if (idle < w.from && (best < 0 || w.from - idle < best)) best = w.from - idle;
  return best;
}

void DetectTerminal() {
  if (Caller.LocalOnly == 1) {
    Caller.AnsiOn = -1;
    return;
  }
  SerialPurgeInput();
  Caller.TerminalReply.clear();

  // RIP query; the answer is kept but nothing depends on it. A terminal's
  // answer is a few dozen bytes: what comes beyond the first kReplyKept is
  // no answer (a caller flooding the line) and is dropped unread, so neither
  // the reply nor the time spent on it grows with the flood.
  WriteCaller("\x1b[!");
  AwaitTerminalAnswer(1);
  while (Caller.TerminalReply.size() < kReplyKept && SerialDataWaiting())
    Caller.TerminalReply += static_cast<char>(SerialReadByte());

  // ANSI query: a cursor-position report starts with "[" after the escape,
  // among the first bytes that come back.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SerialPurgeInput();
    WriteCaller("\x1b[6n");
    AwaitTerminalAnswer(2);
    for (size_t looked = 0; looked < kReplyKept && SerialDataWaiting(); ++looked) {
      if (SerialReadByte() != '[') continue;
      Caller.AnsiOn = -1;
      // The rest of the report is dropped; if part of it is still on its way,
      // the caller-input decoder swallows it instead of typing it into a line.
      bool complete = false;
      for (size_t tail = 0; tail < kReplyKept && SerialDataWaiting(); ++tail) {
        int b = SerialReadByte();
        if (b >= 0x40 && b <= 0x7e) { complete = true; break; }
      }
      SerialPurgeInput();
      if (!complete) ExpectSequenceTail();
      return;
    }
  }
}

void SetSendDeadlineFromTimeLeft(const ClockReading& Clock) {
  if (Caller.LocalOnly != 0) return;
  constexpr int32_t kDaySeconds = 86400;
  int32_t now = Clock.Seconds();
  if (now < Caller.DoorStartMinute * 60) now += kDaySeconds;  // the visit crossed midnight
  const int32_t expiryMinute = Caller.DoorStartMinute + Caller.TimeAllowed - Caller.TimeAdjust - 1;
  const int64_t secondsLeft = int64_t{expiryMinute} * 60 - now;
  const int64_t ms = secondsLeft <= 0 ? 0 : secondsLeft * 1000 - Clock.DayMs % 1000;
  SetSendDeadline(Clock.MonotonicMs + ms);
}
