// The fake backend that tests install: the time of day and the date are set
// by the test and every wait advances the fake clock at once; the caller's
// bytes and the sysop's keys are queued by the test, optionally for a later
// moment; everything sent to the caller is collected in one string.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class FakePlatform : public Backend {
 public:
  // --- what the test sets and reads ---
  // Milliseconds since midnight of `date`'s day (may pass 24 h). The default, 12:00:05, is
  // deliberately not a :00/:30 second, on which the input loop refreshes the status line.
  int64_t nowMs = (12LL * 3600 + 5) * 1000;
  int day = 21, month = 12, year = 1992;  // the date at nowMs == 0 .. 24 h
  // How far the wall clock (time of day, date) stands from nowMs: a step of
  // the system clock or a change of summer time moves it, never the monotonic clock.
  int64_t wallStepMs = 0;
  std::string sent;                      // every byte sent to the caller, in order
  int sendCount = 0;                     // LineSend calls: how many writes the caller's line saw
  bool carrier = true;                   // false: the caller has hung up
  bool lineOpen = false;
  int lineOpenCount = 0, lineCloseCount = 0;
  std::vector<int64_t> lineCloseTimesMs;  // when each LineClose happened
  int fossilAnswer = 0x1954;             // what a fossil-mode open answers
  int16_t dosMajor = 7, dosMinor = 0;
  std::map<std::string, std::string> env;
  int shellCount = 0;
  std::function<void()> onShell;         // runs inside RunShell (a test's stand-in for the sysop's shell)
  int refreshCount = 0;
  int waitCount = 0;                     // WaitForInput calls that had to wait (no input was ready)
  std::function<void()> beforeAdvance;   // runs each time the fake clock is about to move
  bool serialOpens = true;               // false: a serial-device open fails
  int64_t hangUpAtMs = -1;               // >= 0: the carrier drops at this moment of fake time
  int64_t sendBudget = -1;               // >= 0: the carrier drops after this many more bytes were sent
  bool terminate = false;                // true: the BBS asked the door to stop (a hang-up or stop signal)
  // A run that waits longer than this in fake time has hung: the fake throws.
  int64_t hangLimitMs = 3LL * 24 * 3600 * 1000;

  struct Timed { int64_t atMs; std::string bytes; };
  std::deque<Timed> callerQueue;  // bytes the caller sends, each available from atMs on
  std::deque<Timed> keyQueue;     // local keys (one key per entry), each from atMs on

  // The system clock steps by `seconds` (negative: back); monotonic time goes on.
  void StepWallClock(int64_t seconds) { wallStepMs += seconds * 1000; }
  // Sets the time of day (the date stays).
  void SetTime(int hh, int mm, int ss) { nowMs = ((hh * 60LL + mm) * 60 + ss) * 1000; }
  // Queues caller bytes now, or `afterSeconds` from now.
  void CallerSends(const std::string& bytes, double afterSeconds = 0) {
    callerQueue.push_back({nowMs + static_cast<int64_t>(afterSeconds * 1000), bytes});
  }
  // The caller hangs up `afterSeconds` from now.
  void HangUpAfter(double afterSeconds) {
    hangUpAtMs = nowMs + static_cast<int64_t>(afterSeconds * 1000);
    if (afterSeconds <= 0) carrier = false;
  }
  // Queues one local key ("x", or std::string("\0H", 2) for an extended key).
  void SysopPresses(const std::string& key, double afterSeconds = 0) {
    keyQueue.push_back({nowMs + static_cast<int64_t>(afterSeconds * 1000), key});
  }
  static std::string Extended(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

  // --- Backend ---
  std::string TimeText() override;
  std::string DateText() override;
  int clockReads = 0;  // MonotonicMs and TimeOfDayMs calls: how often the door looked at the clock
  int64_t MonotonicMs() override {
    ++clockReads;
    return nowMs;
  }
  int64_t TimeOfDayMs() override {
    ++clockReads;
    constexpr int64_t kDay = 24LL * 3600 * 1000;
    return ((nowMs + wallStepMs) % kDay + kDay) % kDay;
  }
  bool TerminationRequested() override { return terminate; }
  void SleepMs(int64_t ms) override { Advance(ms); }
  bool WaitForInput(int64_t timeoutMs) override;
  int LineOpen(int port, bool fossil) override;
  void LineClose() override {
    lineOpen = false;
    ++lineCloseCount;
    lineCloseTimesMs.push_back(nowMs);
  }
  void LinePurgeInput() override;
  bool LineDataWaiting() override;
  int LineReadByte() override;
  bool LineSend(std::string_view bytes) override;
  void UseLineDescriptor(int fd) override { lineDescriptor = fd; }
  int lineDescriptor = -1;  // what UseLineDescriptor named (-1: standard input/output)
  bool LineCarrierLost() override { return !carrier || terminate; }
  std::string LocalReadKey() override;
  void LocalScreenRefresh() override { ++refreshCount; }
  std::string GetEnv(const std::string& name) override {
    auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
  }
  void DosVersion(int16_t& major, int16_t& minor) override { major = dosMajor; minor = dosMinor; }
  // Lines for the sysop; noticeSeen false stands for a standard error that is the caller's line.
  std::vector<std::string> notices;
  bool noticeSeen = true;
  bool Notice(const std::string& line) override {
    if (!noticeSeen) return false;
    notices.push_back(line);
    return true;
  }
  int RunShell() override {
    ++shellCount;
    if (onShell) onShell();
    return 0;
  }

 private:
  void Advance(int64_t ms);
  int64_t NextEventMs() const;
};

// Installs a fresh FakePlatform and returns it (owned by the platform layer).
FakePlatform& InstallFake();

}  // namespace platform
