// The sysop's side of the real backend: which terminal is the sysop's (never
// the caller's line), the local screen shown there, the terminal's keys
// arriving as PC keys through the door's one wait, the shell on that
// terminal, and the monitor socket when there is no terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/linux_backend.h"
#include "platform/local_screen.h"
#include "platform/monitor.h"
#include "platform/platform.h"
#include "tests/support/fake_platform.h"

namespace {

// Reads what the terminal side got within a short wait.
std::string Collect(int fd, const std::string& until, int waitMs = 3000) {
  std::string got;
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  while (got.find(until) == std::string::npos && poll(&p, 1, waitMs) > 0) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Runs `body` in a child and returns its exit status (the body's return value).
template <class F>
int InChild(F body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A child whose controlling terminal is a fresh pseudo-terminal.
int WithControllingPty(int& slaveOut) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
  setsid();
  if (ioctl(slave, TIOCSCTTY, 0) != 0) return -1;
  slaveOut = slave;
  return master;
}

TEST(SysopTerminal, NeverTheCallersLine) {
  // The caller's line is the controlling terminal (a BBS that starts the door on a pty): headless.
  EXPECT_EQ(InChild([] {
              int slave = -1;
              if (WithControllingPty(slave) < 0) return 10;
              dup2(slave, 0);
              dup2(slave, 1);
              unsetenv("REVA_SYSOP_TTY");
              setenv("REVA_MONITOR", "0", 1);
              setenv("TERM", "xterm", 1);
              platform::InstallLinuxBackend(platform::LinuxOptions{.callerOnStdio = true});
              return platform::SysopTerminalPath().empty() ? 0 : 1;
            }),
            0);
  // The caller's line is a socket and the door has a controlling terminal: that is the sysop's.
  EXPECT_EQ(InChild([] {
              int slave = -1;
              if (WithControllingPty(slave) < 0) return 10;
              int sv[2];
              socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
              dup2(sv[0], 0);
              dup2(sv[0], 1);
              unsetenv("REVA_SYSOP_TTY");
              setenv("TERM", "xterm", 1);
              platform::InstallLinuxBackend(platform::LinuxOptions{.callerOnStdio = true});
              bool ok = platform::SysopTerminalPath() == "/dev/tty";
              platform::ShutdownLinuxBackend();
              return ok ? 0 : 1;
            }),
            0);
  // A named terminal that is the caller's line is refused.
  EXPECT_EQ(InChild([] {
              int master = -1, slave = -1;
              char name[64];
              if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return 10;
              dup2(slave, 0);
              dup2(slave, 1);
              setenv("REVA_SYSOP_TTY", name, 1);
              setenv("REVA_MONITOR", "0", 1);
              platform::InstallLinuxBackend(platform::LinuxOptions{.callerOnStdio = true});
              return platform::SysopTerminalPath().empty() ? 0 : 1;
            }),
            0);
}

class SysopPty : public testing::Test {
 protected:
  int master = -1, slave = -1;
  std::string name;
  void SetUp() override {
    char buf[64];
    ASSERT_EQ(openpty(&master, &slave, buf, nullptr, nullptr), 0);
    name = buf;
    struct winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &ws);
    setenv("REVA_SYSOP_TTY", name.c_str(), 1);
    setenv("REVA_MONITOR", "0", 1);
    setenv("TERM", "xterm", 1);
    platform::InstallLinuxBackend(platform::LinuxOptions{.localRun = true});
    if (platform::SysopTerminalPath().empty()) GTEST_SKIP() << "no terminfo entry for xterm here";
    Collect(master, "\x1b[?1h", 500);  // the session's set-up
  }
  void TearDown() override {
    platform::ShutdownLinuxBackend();
    platform::InstallFake();
    unsetenv("REVA_SYSOP_TTY");
    close(master);
    close(slave);
  }
};

TEST_F(SysopPty, LocalScreenIsShownAndTerminalKeysArriveAsPcKeys) {
  platform::Screen().Reset();
  platform::Screen().SetCursor(3, 10);
  platform::Screen().Write("SYSOP SIDE");
  platform::LocalScreenRefresh();
  EXPECT_NE(Collect(master, "SIDE").find("SYSOP SIDE"), std::string::npos);

  struct Case { const char* name; std::string bytes; std::string pc; };
  const Case cases[] = {
      {"F10", "\x1b[21~", std::string("\0D", 2)},
      {"Up", "\x1bOA", std::string("\0H", 2)},
      {"PgUp", "\x1b[5~", std::string("\0I", 2)},
      {"Alt-X", "\x1bx", std::string("\0-", 2)},
      {"a letter", "q", "q"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(write(master, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    std::string key;
    for (int tries = 0; tries < 50 && key.empty(); ++tries) {
      platform::WaitForInput(100);
      key = platform::LocalReadKey();
    }
    EXPECT_EQ(key, c.pc) << c.name;
  }
}

TEST_F(SysopPty, ShellRunsOnTheSysopsTerminal) {
  setenv("SHELL", "/bin/sh", 1);
  const char script[] = "echo shell-ran-$((6*7))\nexit\n";
  ASSERT_EQ(write(master, script, sizeof script - 1), static_cast<ssize_t>(sizeof script - 1));
  int status = platform::RunShell();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(Collect(master, "shell-ran-42").find("shell-ran-42"), std::string::npos);
}

TEST(SysopMonitor, HeadlessDoorOffersItsScreenOnTheMonitorSocket) {
  const auto dir = std::filesystem::temp_directory_path() / ("reva_core_monitor_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  setenv("REVA_SYSOP_TTY", "none", 1);
  setenv("REVA_MONITOR_DIR", dir.c_str(), 1);
  unsetenv("REVA_MONITOR");
  platform::InstallLinuxBackend(platform::LinuxOptions{.callerOnStdio = true});
  platform::SetNode(7);
  EXPECT_TRUE(platform::MonitorRunning()) << platform::MonitorError();
  EXPECT_TRUE(std::filesystem::exists(dir / "node7.sock"));
  platform::ShutdownLinuxBackend();
  EXPECT_FALSE(platform::MonitorRunning());
  platform::InstallFake();
  unsetenv("REVA_MONITOR_DIR");
  std::filesystem::remove_all(dir);
}

}  // namespace
