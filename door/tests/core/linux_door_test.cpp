// The door core on the real Linux backend, in a child process whose standard
// input/output is the caller's line (as a BBS starts a native door): what the
// caller types comes back, and every way the BBS or the caller ends the visit
// (hang-up, SIGHUP, SIGTERM, the caller closing) ends the door with status 0,
// with a terminal on standard input given back as it was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/caller_input.h"
#include "core/exit.h"
#include "core/startup.h"
#include "core/timekeeping.h"
#include "platform/linux_backend.h"
#include "tests/support/child_door.h"
#include "tests/support/fake_platform.h"

namespace {

// The door's side: echo lines back as "GOT:<line>\n" until the visit ends.
[[noreturn]] void RunChildDoor(int lineFd) {
  int code = 99;
  try {
    StartChildDoor(lineFd, "CHAT.CFG /FD");
    if (Caller.FossilSignature != 0x1954) _exit(98);
    Caller.TimeAllowed = 60;
    Caller.MinutesLeft = 60;
    Caller.BbsName = "Test BBS";
    for (;;) {
      CallerInput(0, 0, 10, 0, 1, "", 11, 0, 0, 0, 0);
      SerialSendText("GOT:" + Caller.InputResult + "\n");
    }
  } catch (const ProgramEnd& end) {
    code = end.ExitCode;
  } catch (...) {
    code = 97;
  }
  platform::ShutdownLinuxBackend();
  _exit(code);
}

std::string ReadUntil(int fd, const std::string& marker) {
  std::string got;
  char buf[512];
  pollfd p{fd, POLLIN, 0};
  while (got.find(marker) == std::string::npos && poll(&p, 1, 10000) > 0) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

int WaitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

enum class End { CallerCloses, Sighup, Sigterm, Sigpipe };

TEST(LinuxDoor, EveryWayTheVisitEndsExitsWithStatusZero) {
  for (End end : {End::CallerCloses, End::Sighup, End::Sigterm, End::Sigpipe}) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(sv[1]);
      RunChildDoor(sv[0]);
    }
    close(sv[0]);
    const char line[] = "hello there\r\n";
    ASSERT_EQ(write(sv[1], line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
    EXPECT_NE(ReadUntil(sv[1], "GOT:hello there\n").find("GOT:hello there\n"), std::string::npos);
    switch (end) {
      case End::CallerCloses: close(sv[1]); sv[1] = -1; break;
      case End::Sighup: kill(pid, SIGHUP); break;
      case End::Sigterm: kill(pid, SIGTERM); break;
      case End::Sigpipe: kill(pid, SIGPIPE); break;
    }
    EXPECT_EQ(WaitExit(pid), 0) << static_cast<int>(end);
    if (sv[1] >= 0) close(sv[1]);
  }
}

// A stop signal ends the door at once whenever it comes, also in the middle
// of a whole-second wait or just as one begins: the door never sits out a
// wait it was told to leave. The signal goes at a spread of moments around
// the start of a 30-second wait; a door that missed it would still be waiting.
TEST(LinuxDoor, AStopSignalEndsAWholeSecondWaitAtOnce) {
  for (int delayUs : {0, 50, 200, 1000, 5000, 20000, 100000}) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(sv[1]);
      int code = 99;
      try {
        StartChildDoor(sv[0], "CHAT.CFG /FD");
        for (;;) {
          SerialSendText("W");
          WaitSeconds(30);
        }
      } catch (const ProgramEnd& end) {
        code = end.ExitCode;
      } catch (...) {
        code = 97;
      }
      platform::ShutdownLinuxBackend();
      _exit(code);
    }
    close(sv[0]);
    ReadUntil(sv[1], "W");
    usleep(static_cast<useconds_t>(delayUs));
    kill(pid, SIGTERM);
    // Well within the wait the door was in: it ended because of the signal.
    int status = -1;
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
      ADD_FAILURE() << "the door sat out its wait after SIGTERM (delay " << delayUs << " us)";
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "delay " << delayUs << " us";
    }
    close(sv[1]);
  }
}

// The platform takes the door's reading of its command line: LOCAL in the
// configuration's path is no local run, so the caller's line (here the
// controlling terminal the BBS started the door on) never becomes the sysop's
// screen, and nothing of a mirror reaches the caller.
TEST(LinuxDoor, LocalInTheConfigurationPathKeepsTheMirrorOffTheCallersLine) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    setsid();
    if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(10);
    dup2(slave, 0);
    dup2(slave, 1);
    unsetenv("REVA_SYSOP_TTY");
    setenv("REVA_MONITOR", "0", 1);
    setenv("TERM", "xterm", 1);
    platform::InstallLinuxBackend();
    SetCommandLineText("/home/bbs/LOCALDOORS/reva.cfg /FD");
    const platform::LinuxOptions options = MachineOptions();
    if (options.localRun || !options.callerOnStdio) _exit(11);
    platform::ConfigureLinuxBackend(options);
    const bool headless = platform::SysopTerminalPath().empty();
    platform::ShutdownLinuxBackend();
    _exit(headless ? 0 : 12);
  }
  close(slave);
  EXPECT_EQ(WaitExit(pid), 0);
  // Nothing reached the caller's side of the terminal.
  pollfd p{master, POLLIN, 0};
  char buf[256];
  ssize_t n = poll(&p, 1, 100) > 0 ? read(master, buf, sizeof buf) : 0;
  EXPECT_LE(n, 0) << std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
  close(master);
}

TEST(LinuxDoor, TerminalOnStandardInputIsGivenBackAsFound) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    setsid();  // the pseudo-terminal is not the child's controlling terminal: no hang-up signal games
    RunChildDoor(slave);
  }
  ReadUntil(master, "\x1b[");  // the first prompt: the door has its line in raw mode now
  const char line[] = "raw\r";
  ASSERT_EQ(write(master, line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
  std::string got = ReadUntil(master, "GOT:raw\n");
  EXPECT_NE(got.find("GOT:raw\n"), std::string::npos) << "ENTER arrives as CR: the terminal is raw";
  EXPECT_EQ(got.find("raw\r\n"), std::string::npos) << "no echo by the terminal";
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid), 0);
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(master);
  close(slave);
}

TEST(LinuxBackend, StopSignalWakesTheWaitAndIsReported) {
  setenv("REVA_SYSOP_TTY", "none", 1);
  setenv("REVA_MONITOR", "0", 1);
  platform::InstallLinuxBackend(platform::LinuxOptions{});
  EXPECT_EQ(platform::SysopTerminalPath(), "");
  EXPECT_FALSE(platform::TerminationRequested());
  raise(SIGTERM);
  EXPECT_TRUE(platform::TerminationRequested());
  EXPECT_TRUE(platform::WaitForInput(60000));  // returns at once
  platform::ClearStopRequest();
  EXPECT_FALSE(platform::TerminationRequested());

  const int64_t before = platform::MonotonicMs();
  platform::SleepMs(30);
  EXPECT_GE(platform::MonotonicMs() - before, 30);
  const std::string t = platform::TimeText();
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(platform::DateText().size(), 10u);
  int16_t major = 0, minor = 0;
  platform::DosVersion(major, minor);
  EXPECT_GE(major, 3);
  platform::InstallFake();
}

TEST(LinuxBackend, SerialPortNamedInTheEnvironment) {
  int master = -1, slave = -1;
  char name[64];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  setenv("REVA_SYSOP_TTY", "none", 1);
  setenv("REVA_COM3", name, 1);
  platform::InstallLinuxBackend(platform::LinuxOptions{});
  EXPECT_EQ(platform::LineOpen(3, false), 1);
  EXPECT_TRUE(platform::LineSend("ATZ"));
  char buf[8] = {};
  pollfd p{master, POLLIN, 0};
  ASSERT_GT(poll(&p, 1, 5000), 0);
  EXPECT_EQ(read(master, buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "ATZ");
  platform::LineClose();
  unsetenv("REVA_COM3");
  setenv("REVA_COM9", "/nonexistent/ttyS8", 1);
  EXPECT_EQ(platform::LineOpen(9, false), 0);
  unsetenv("REVA_COM9");
  platform::InstallFake();
  close(master);
  close(slave);
}

}  // namespace
