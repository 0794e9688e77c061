// The fake backend: a clock that only moves when the door waits, queued input
// that becomes available at its moment, and the caller's received bytes.
#include "tests/support/fake_platform.h"

#include <cstdio>

namespace platform {

namespace {
// DateText turns each whole span of this length into one calendar day.
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int m, int y) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : d[m - 1];
}
}  // namespace

// Goes through TimeOfDayMs, so the text follows wall-clock steps and each call adds one to
// clockReads. Parts of a second are cut off.
std::string FakePlatform::TimeText() {
  int64_t s = TimeOfDayMs() / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return buf;
}

std::string FakePlatform::DateText() {
  int d = day, m = month, y = year;
  // One calendar step for each midnight passed: 12-21-1992 with eleven days on the clock gives
  // 01-01-1993.
  for (int64_t n = (nowMs + wallStepMs) / kDayMs; n > 0; --n) {
    if (++d > DaysIn(m, y)) { d = 1; if (++m > 12) { m = 1; ++y; } }
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", m, d, y);
  return buf;
}

void FakePlatform::Advance(int64_t ms) {
  if (ms <= 0) return;
  // The hook runs while the clock and carrier still hold their old values.
  if (beforeAdvance) beforeAdvance();
  // The limit is one budget that all waits of the run draw on, not a limit for each wait.
  hangLimitMs -= ms;
  if (hangLimitMs < 0) throw std::runtime_error("fake platform: the door waited for days of fake time (hung?)");
  nowMs += ms;
  if (hangUpAtMs >= 0 && nowMs >= hangUpAtMs) carrier = false;
}

// Looks only at the front of each queue, so entries must be queued in time order. Returns -1 when
// nothing is due to happen.
int64_t FakePlatform::NextEventMs() const {
  int64_t next = -1;
  for (const auto* q : {&callerQueue, &keyQueue})
    if (!q->empty() && (next < 0 || q->front().atMs < next)) next = q->front().atMs;
  if (carrier && hangUpAtMs > nowMs && (next < 0 || hangUpAtMs < next)) next = hangUpAtMs;
  return next;
}

bool FakePlatform::WaitForInput(int64_t timeoutMs) {
  int64_t next = NextEventMs();
  if (next >= 0 && next <= nowMs) return true;
  if ((!carrier || terminate) && lineOpen) return true;  // a hang-up wakes the door like input does
  if (terminate) return true;
  ++waitCount;
  // At 1000 with input due at 4000, a timeout of 5000 moves the clock to 4000 and returns true; a
  // timeout of 2000 moves it to 3000 and returns false.
  if (next >= 0 && (timeoutMs < 0 || next - nowMs <= timeoutMs)) {
    Advance(next - nowMs);
    return true;
  }
  if (timeoutMs < 0) {
    // One more than the remaining budget makes Advance throw.
    Advance(hangLimitMs + 1);  // nothing will ever arrive: report the hang
    return false;
  }
  Advance(timeoutMs);
  return false;
}

int FakePlatform::LineOpen(int /*port*/, bool fossil) {
  ++lineOpenCount;
  int answer = fossil ? fossilAnswer : (serialOpens ? 1 : 0);
  lineOpen = answer != 0;
  return answer;
}

// Bytes queued for a later moment survive the purge.
void FakePlatform::LinePurgeInput() {
  while (!callerQueue.empty() && callerQueue.front().atMs <= nowMs) callerQueue.pop_front();
}

bool FakePlatform::LineDataWaiting() {
  return !callerQueue.empty() && callerQueue.front().atMs <= nowMs;
}

int FakePlatform::LineReadByte() {
  if (!LineDataWaiting()) return -1;
  auto& front = callerQueue.front();
  // Without the unsigned cast, byte 0xFF would read as -1, the answer for no data.
  int b = static_cast<unsigned char>(front.bytes[0]);
  front.bytes.erase(0, 1);
  if (front.bytes.empty()) callerQueue.pop_front();
  return b;
}

bool FakePlatform::LineSend(std::string_view bytes) {
  ++sendCount;
  if (!carrier) return false;
  // With a budget of 3, sending HELLO records HEL and drops the carrier. A write that exactly fits
  // still succeeds.
  if (sendBudget >= 0 && static_cast<int64_t>(bytes.size()) > sendBudget) {
    sent.append(bytes.substr(0, static_cast<size_t>(sendBudget)));  // the rest finds the carrier gone
    sendBudget = 0;
    carrier = false;
    return false;
  }
  if (sendBudget >= 0) sendBudget -= static_cast<int64_t>(bytes.size());
  sent.append(bytes);
  return true;
}

std::string FakePlatform::LocalReadKey() {
  if (keyQueue.empty() || keyQueue.front().atMs > nowMs) return "";
  std::string k = keyQueue.front().bytes;
  keyQueue.pop_front();
  return k;
}

}  // namespace platform

namespace platform {
FakePlatform& InstallFake() {
  auto fake = std::make_unique<FakePlatform>();
  // Taken before the move, which leaves the local pointer null.
  FakePlatform& ref = *fake;
  Install(std::move(fake));
  return ref;
}
}  // namespace platform
