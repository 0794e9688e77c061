// Two figures of the door core on the real Linux backend, measured in one run:
//  1. what a door waiting for input costs: its CPU time over N seconds of
//     silence (default 30) as a share of one core, next to a reference loop
//     that polls the same kind of descriptor without sleeping;
//  2. the time from a caller's byte to its echo, median and 99th percentile
//     over 500 keys on a socket pair.
// The door runs in a child process whose standard input/output is one end of
// a socket pair, as a BBS runs a native door. CPU time comes from the
// scheduler's own account (/proc/PID/schedstat, nanoseconds).
//
//   reva_bench_core_line [--seconds N] [--keys K]
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/caller_input.h"
#include "core/exit.h"
#include "core/startup.h"
#include "core/timekeeping.h"
#include "platform/linux_backend.h"
#include "tests/support/child_door.h"

namespace {

double NowSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Nanoseconds the process has spent on a CPU so far.
long long CpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

// The door: a caller on standard input/output, chat lines until the visit ends.
[[noreturn]] void RunDoor(int lineFd) {
  int code = 1;
  try {
    StartChildDoor(lineFd, "BENCH.CFG /FD");
    Caller.ColourOn = -1;
    Caller.TimeAllowed = 999;
    Caller.MinutesLeft = 999;
    Caller.KeyboardTimeout = 3600;  // the silence must not end the visit
    Caller.BbsName = "Bench";
    for (;;) CallerInput(0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  } catch (const ProgramEnd& end) {
    code = end.ExitCode;
  }
  platform::ShutdownLinuxBackend();
  _exit(code);
}

// The reference: a loop that asks its descriptor without ever sleeping, as the original's input loop did.
[[noreturn]] void RunBusyPoll(int fd) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 0);
  }
}

// Reads from fd until `marker` has arrived; false on a time-out or end.
bool ReadUntil(int fd, char marker, std::string& seen) {
  char buf[4096];
  for (;;) {
    if (seen.find(marker) != std::string::npos) return true;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
  }
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 30, keys = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--keys") == 0) keys = std::max(10, std::atoi(argv[i + 1]));
  }
  signal(SIGPIPE, SIG_IGN);

  int sv[2], ref[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, ref) != 0) return 2;
  pid_t door = fork();
  if (door == 0) {
    close(sv[1]);
    RunDoor(sv[0]);
  }
  close(sv[0]);
  std::string seen;
  if (!ReadUntil(sv[1], '\x1b', seen)) {  // the first prompt: the door is waiting
    std::fprintf(stderr, "the door did not start\n");
    return 2;
  }
  pid_t busy = fork();
  if (busy == 0) RunBusyPoll(ref[0]);

  // 1. Silence.
  std::printf("idle: %d s of silence on the caller's line ...\n", seconds);
  std::fflush(stdout);
  const long long door0 = CpuNs(door), busy0 = CpuNs(busy);
  const double t0 = NowSeconds();
  sleep(static_cast<unsigned>(seconds));
  const double wall = NowSeconds() - t0;
  const long long doorNs = CpuNs(door) - door0, busyNs = CpuNs(busy) - busy0;
  kill(busy, SIGKILL);
  waitpid(busy, nullptr, 0);
  const double doorShare = static_cast<double>(doorNs) / (wall * 1e9);
  const double busyShare = static_cast<double>(busyNs) / (wall * 1e9);
  std::printf("idle door CPU:          %.4f %% of one core (%.3f ms in %.1f s)\n", doorShare * 100, doorNs / 1e6, wall);
  std::printf("busy-poll reference:    %.2f %% of one core\n", busyShare * 100);
  std::printf("door / reference:       1 : %.0f\n", doorNs > 0 ? static_cast<double>(busyNs) / doorNs : 0.0);

  // 2. Echo latency: one key at a time, the next when its echo is back.
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(keys));
  for (int k = 0; k < keys; ++k) {
    seen.clear();
    const char key = 'x';
    const double s = NowSeconds();
    if (write(sv[1], &key, 1) != 1 || !ReadUntil(sv[1], key, seen)) {
      std::fprintf(stderr, "no echo for key %d\n", k);
      return 2;
    }
    ms.push_back((NowSeconds() - s) * 1000);
    if (k % 50 == 49) {  // ENTER now and then, so the line never grows past the screen
      seen.clear();
      if (write(sv[1], "\r", 1) != 1 || !ReadUntil(sv[1], '\n', seen)) return 2;
    }
  }
  std::printf("echo latency (%d keys): p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", keys, Percentile(ms, 0.5),
              Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));

  close(sv[1]);  // the caller hangs up
  int status = 0;
  waitpid(door, &status, 0);
  std::printf("door exit status after the hang-up: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
