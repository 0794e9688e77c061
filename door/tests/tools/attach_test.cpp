// The reva-attach program as a sysop uses it, on a pseudo-terminal with
// TERM=xterm: it draws the door's screen (CP437 as UTF-8), turns the keys the
// terminal sends into the door's PC key codes, detaches on Ctrl-], prints the
// refusals, and gives the terminal back however it ends.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/platform/monitor_helpers.h"

#include <curses.h>  // after everything else: term.h defines short lower-case macros
#include <term.h>

using namespace monitor_test;
using platform::LocalScreen;

namespace {

const std::string kAttach = std::string(REVA_BINARY_DIR) + "/reva-attach";

// One reva-attach run on its own pseudo-terminal.
struct AttachRun {
  pid_t pid = -1;
  int master = -1;
  std::string output;
  bool exited = false;
  // Raw wait status, meaningful only once exited is set; ExitCode decodes it.
  int status = 0;

  // forkpty makes the new terminal the child's standard input, output and error, while the parent
  // keeps the master side. The window of 30 x 100 is larger than the door's 80 x 25 picture.
  explicit AttachRun(const std::vector<std::string>& args) {
    winsize ws{};
    ws.ws_row = 30;
    ws.ws_col = 100;
    pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      // Must be the same terminal type that SetUp loads, because the tests type the key sequences
      // of that entry.
      setenv("TERM", "xterm", 1);
      setenv("LANG", "C.UTF-8", 1);
      // LC_ALL would override LANG, and the test expects glyphs in UTF-8.
      unsetenv("LC_ALL");
      std::vector<char*> argv{const_cast<char*>(kAttach.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kAttach.c_str(), argv.data());
      // Reached only when execv fails. _exit keeps the child from going on with the test program's
      // own code and exit handlers.
      _exit(127);
    }
  }
  // A copy would kill the same child and close the same descriptor a second time.
  AttachRun(const AttachRun&) = delete;
  ~AttachRun() {
    // Once Drain has reaped the child, its pid may belong to another process, so it must not be
    // signalled.
    if (!exited && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (master >= 0) close(master);
  }
  // Takes what the program wrote and notices its end.
  void Drain() {
    char buf[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      // The zero timeout keeps Drain from blocking, so Pump can go on serving the door in the same
      // thread.
      if (poll(&p, 1, 0) <= 0) break;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, static_cast<size_t>(n));
    }
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      // The program may have written between the last read and its end. The second call collects
      // that, and goes no deeper because exited is now set.
      Drain();
    }
  }
  // A failed ASSERT here returns from Type only; the calling test goes on.
  void Type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Searches everything received since the start, escape sequences included, so text that has
  // since been erased still counts.
  bool Shows(const std::string& text) const { return output.find(text) != std::string::npos; }
  // Gives -1 while the program runs, and also when a signal killed it.
  int ExitCode() const { return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// The test process plays the door: SetUp starts the monitor with a prepared screen, and Pump
// publishes that screen, services the monitor and reads the attach programs' output in turn. A
// plain blocking wait for an attach program would stall it, since nobody would be serving its
// connection.
class Attach : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kAttach.c_str(), X_OK) != 0) GTEST_SKIP() << kAttach << " is not built";
    int err = 0;
    // With an error pointer given, setupterm returns on failure instead of ending the test
    // program. It also loads the entry that Cap reads.
    if (setupterm("xterm", -1, &err) != OK) GTEST_SKIP() << "no terminfo entry for xterm";
    screen.Reset();
    screen.Write("HELLO SYSOP");
    screen.PutCell(24, 1, '7', 0x4E);
    screen.PutCell(25, 80, 0x18, 0x70);  // the status help's up-arrow glyph
    ASSERT_TRUE(platform::MonitorStart(7, folder.MonitorDir())) << platform::MonitorError();
  }
  void TearDown() override {
    platform::MonitorStop();
    // TearDown runs after a skip too, when no terminal entry may have been loaded.
    if (cur_term) del_curterm(cur_term);
  }

  // Services the door and drains the runs until `done` holds.
  bool Pump(std::vector<AttachRun*> runs, const std::function<bool()>& done) {
    // The limit counts passes, not time. With nothing happening, each pass waits 5 ms, so giving
    // up takes about 15 seconds.
    for (int i = 0; i < 3000; ++i) {
      platform::MonitorPublish(screen);
      platform::MonitorService();
      for (AttachRun* r : runs) r->Drain();
      if (done()) return true;
      std::vector<pollfd> fds;
      platform::MonitorPollFds(fds);
      for (AttachRun* r : runs) fds.push_back({r->master, POLLIN, 0});
      poll(fds.data(), fds.size(), 5);
    }
    return false;
  }
  std::string Cap(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    // tigetstr answers null for an absent capability and -1 for a name that is no string
    // capability; both become an empty string.
    return s && s != reinterpret_cast<char*>(-1) ? std::string(s) : std::string();
  }
  std::vector<std::string> Args(const std::string& node) { return {"--dir", folder.MonitorDir(), node}; }

  TempFolder folder;
  LocalScreen screen;
};

TEST_F(Attach, ShowsTheScreenSendsThePcKeysAndDetachesLeavingTheDoorRunning) {
  AttachRun run(Args("7"));
  ASSERT_TRUE(Pump({&run}, [&] {
    return platform::MonitorAttached() && run.Shows("HELLO SYSOP") && run.Shows("\u2191") && run.Shows("Ctrl-] detaches");
  })) << run.output;

  struct Case {
    std::string typed;
    std::string key;
  };
  // Built from a counted string because a literal would end at the NUL that starts an extended
  // key.
  auto ext = [](int scan) { return std::string(1, '\0') + static_cast<char>(scan); };
  // The pairs give what the terminal sends and what the door must read. For example, the two UTF-8
  // bytes of e-acute become the single CP437 byte 0x82, and ESC followed by x becomes NUL and scan
  // code 0x2D, Alt-X.
  const Case cases[] = {
      {Cap("kf1"), ext(0x3B)},   {Cap("kf3"), ext(0x3D)},   {Cap("kf10"), ext(0x44)},  {Cap("kcuu1"), ext(0x48)},
      {Cap("kcud1"), ext(0x50)}, {Cap("kcub1"), ext(0x4B)}, {Cap("kcuf1"), ext(0x4D)}, {Cap("khome"), ext(0x47)},
      {Cap("kpp"), ext(0x49)},   {Cap("knp"), ext(0x51)},   {Cap("kich1"), ext(0x52)}, {Cap("kdch1"), ext(0x53)},
      {"\x1bx", ext(0x2D)},      {"\x1bN", ext(0x31)},      {"a", "a"},                {"\r", "\r"},
      {"\x7f", "\b"},            {"\xc3\xa9", "\x82"},      {"\x1b", "\x1b"},
      {Cap("kf5") + "z", "z"},  // F5 never leaves the attach program
  };
  for (const Case& c : cases) {
    // A capability missing from the terminal entry would type nothing and leave the wait below
    // without a key. It also keeps substr(1) in range in the messages.
    ASSERT_FALSE(c.typed.empty());
    run.Type(c.typed);
    std::string got;
    // Pumping stops at the first key that arrives, so for F5 followed by z a forwarded F5 would
    // show up in place of the z.
    EXPECT_TRUE(Pump({&run}, [&] { return !(got = platform::MonitorReadKey()).empty(); })) << "typed " << c.typed.substr(1);
    EXPECT_EQ(got, c.key) << "typed " << c.typed.substr(1);
  }

  run.Type("\x1d");  // Ctrl-]
  // Both sides must see the end: the program has exited and the door has noticed the detach.
  ASSERT_TRUE(Pump({&run}, [&] { return run.exited && !platform::MonitorAttached(); })) << run.output;
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(run.Shows("detached from node 7; the door keeps running")) << run.output;
  EXPECT_TRUE(platform::MonitorRunning());
}

TEST_F(Attach, RefusalsAndMistakesArePrintedPlainly) {
  AttachRun first(Args("7"));
  ASSERT_TRUE(Pump({&first}, [&] { return platform::MonitorAttached() && first.Shows("HELLO SYSOP"); }));

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  // A folder anyone could have planted a socket in is not connected to.
  const std::string open = folder.Path() + "/open";
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  // The umask can trim the mode given to mkdir but not the one given to chmod, and the expected
  // message names 0755 exactly.
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  // Exit status 1 stands for a refusal or no door found, 2 for a bad argument, and 0 for the help
  // text.
  const Case cases[] = {
      {Args("7"), 1, "reva-attach: node 7 already has a sysop attached"},
      {{"--dir", open, "7"}, 1,
       "reva-attach: the monitor folder " + open + " is open to other users (mode 0755); it must be 0700; not connecting"},
      {Args("8"), 1, "reva-attach: no door is running on node 8"},
      {{"seven"}, 2, "reva-attach: seven is not a node number"},
      {{"--dir", folder.Path()}, 1, "reva-attach: no door is running (looked in:"},
      {{"--help"}, 0, "Usage: reva-attach [--dir DIR] [NODE]"},
  };
  for (const Case& c : cases) {
    AttachRun run(c.args);
    // The first program is pumped along with the new one, so its session stays served while the
    // others are turned away.
    ASSERT_TRUE(Pump({&first, &run}, [&] { return run.exited; })) << run.output;
    EXPECT_EQ(run.ExitCode(), c.code) << run.output;
    EXPECT_TRUE(run.Shows(c.says)) << run.output;
  }
  EXPECT_FALSE(first.exited);
  EXPECT_TRUE(platform::MonitorAttached());
}

// A second door on node 7 of another BBS (another door folder and drop-file
// folder), in a child process that serves its own screen until told to end.
struct OtherDoor {
  pid_t pid = -1;
  int control = -1;  // closing it ends the child
  OtherDoor(const std::string& dir, const std::string& text) {
    int p[2];
    // On failure pid and control stay -1, and the destructor then does nothing.
    if (pipe(p) != 0) return;
    pid = fork();
    if (pid == 0) {
      // While the child held its own copy of the write end, the parent's close would never show up
      // on the read end.
      close(p[1]);
      LocalScreen own;
      own.Reset();
      own.Write(text);
      platform::MonitorDoorInfo info{7, "Grace Hopper", "/bbs/two/doors/reva", "/bbs/two/node7"};
      if (!platform::MonitorStart(7, dir, &info)) _exit(1);
      for (;;) {
        // The control pipe goes in first because the check after poll looks at entry 0.
        std::vector<pollfd> fds{{p[0], POLLIN, 0}};
        platform::MonitorPollFds(fds);
        poll(fds.data(), fds.size(), 20);
        // Closing the write end raises a hang-up event, so any event here means the end; no byte
        // is ever sent.
        if (fds[0].revents) break;
        platform::MonitorService();
        platform::MonitorPublish(own);
      }
      platform::MonitorStop();
      _exit(0);
    }
    close(p[0]);
    control = p[1];
  }
  ~OtherDoor() {
    // Must come before waitpid, because the child serves its screen until the pipe closes.
    if (control >= 0) close(control);
    int st = 0;
    if (pid > 0) waitpid(pid, &st, 0);
  }
};

TEST_F(Attach, TwoBbsesWithANodeSevenEachAreListedAndTheSysopPicksOne) {
  // SetUp started the monitor without door details; it is started again with a name and folders
  // that tell the two doors apart.
  platform::MonitorStop();
  platform::MonitorDoorInfo mine{7, "Ada Lovelace", "/bbs/one/doors/reva", "/bbs/one/node7"};
  ASSERT_TRUE(platform::MonitorStart(7, folder.MonitorDir(), &mine)) << platform::MonitorError();
  OtherDoor other(folder.MonitorDir(), "THE OTHER BBS");
  std::vector<platform::MonitorListing> doors;
  // Gives the child up to about five seconds to start its monitor.
  for (int i = 0; i < 500 && doors.size() < 2; ++i) {
    usleep(10000);
    doors = platform::MonitorListDoors({folder.MonitorDir()});
  }
  ASSERT_EQ(doors.size(), 2u);
  EXPECT_NE(doors[0].tag, doors[1].tag);

  AttachRun list({"--list", "--dir", folder.MonitorDir()});
  ASSERT_TRUE(Pump({&list}, [&] { return list.exited; }));
  EXPECT_EQ(list.ExitCode(), 0);
  EXPECT_TRUE(list.Shows("Ada Lovelace")) << list.output;
  EXPECT_TRUE(list.Shows("/bbs/two/doors/reva")) << list.output;

  // "reva-attach 7" asks which; the one picked is the one shown.
  AttachRun run(Args("7"));
  ASSERT_TRUE(Pump({&run}, [&] { return run.Shows("Attach to which (1-2"); })) << run.output;
  const size_t otherAt = run.output.find("Grace Hopper");
  ASSERT_NE(otherAt, std::string::npos) << run.output;
  // The test assumes no order in the menu: whichever name was printed first is number 1, so the
  // answer is worked out from the positions.
  const bool otherFirst = otherAt < run.output.find("Ada Lovelace");
  run.Type(otherFirst ? "1\r" : "2\r");
  ASSERT_TRUE(Pump({&run}, [&] { return run.Shows("THE OTHER BBS"); })) << run.output;
  EXPECT_FALSE(platform::MonitorAttached());  // this door kept its screen to itself
  run.Type("\x1d");
  ASSERT_TRUE(Pump({&run}, [&] { return run.exited; }));
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(Attach, GivesTheTerminalBackWhenTheDoorEndsOrASignalArrives) {
  std::string restore = Cap("rmcup");
  // An empty string would be found at any position, and the checks below would then prove nothing.
  ASSERT_FALSE(restore.empty());
  {
    AttachRun run(Args("7"));
    ASSERT_TRUE(Pump({&run}, [&] { return run.Shows("HELLO SYSOP"); }));
    platform::MonitorStop();
    ASSERT_TRUE(Pump({&run}, [&] { return run.exited; }));
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.Shows("reva-attach: the door on node 7 has ended")) << run.output;
    // Needed beside the next check, because npos is larger than any position and would pass it.
    EXPECT_NE(run.output.rfind(restore), std::string::npos);
    // The last restore sequence must follow the picture, or the terminal would be left on the
    // door's screen.
    EXPECT_GT(run.output.rfind(restore), run.output.find("HELLO SYSOP"));
  }
  ASSERT_TRUE(platform::MonitorStart(7, folder.MonitorDir()));
  {
    AttachRun run(Args("7"));
    ASSERT_TRUE(Pump({&run}, [&] { return run.Shows("HELLO SYSOP"); }));
    // The exit status of 1 expected below also shows that the program caught the signal and ended
    // by itself, since a death by signal would make ExitCode return -1.
    kill(run.pid, SIGTERM);
    ASSERT_TRUE(Pump({&run}, [&] { return run.exited && !platform::MonitorAttached(); })) << run.exited << " " << run.output;
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_GT(run.output.rfind(restore), run.output.find("HELLO SYSOP"));
    EXPECT_TRUE(run.Shows("the door keeps running")) << run.output;
    EXPECT_TRUE(platform::MonitorRunning());
  }
}

}  // namespace
