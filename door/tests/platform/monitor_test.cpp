// The door side of the monitor over a real socket in a temporary folder: what
// a viewer receives, the keys the door gets, who is refused, the folder and
// file rules, and that a viewer that never reads cannot hold the door up.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/platform/monitor_helpers.h"

using namespace monitor_test;
using platform::LocalScreen;
using platform::MonitorFrame;

namespace {

// Each test gets its own folder and a screen with known content. The door side is reached through
// free functions that act on this process, so a door started by one test would carry over into the
// next; TearDown stops it while the folder still exists, since members are destroyed after
// TearDown.
class Monitor : public ::testing::Test {
 protected:
  // Paints cells the tests look up later: text from the top left corner, a blinking corner cell at
  // row 25, column 80, and a cell on row 24. The last two lie below the window that the scrolling
  // test sets, so they must stay put there.
  void SetUp() override {
    screen.Reset();
    screen.Write("HELLO SYSOP");
    screen.PutCell(24, 1, '7', 0x4E);
    screen.PutCell(25, 80, 0x18, 0xF0);
  }
  // Runs after every test, including those that never started a door or have already stopped it.
  void TearDown() override { platform::MonitorStop(); }

  // A failed ASSERT here or in Attach leaves only the helper, not the test that called it.
  void Start(int node) {
    ASSERT_TRUE(platform::MonitorStart(node, folder.MonitorDir())) << platform::MonitorError();
  }
  // Connects a viewer and services the door until its hello and first frame are in.
  void Attach(Viewer& v, int node) {
    std::string error;
    v.fd = platform::MonitorConnect(folder.MonitorDir(), node, error);
    ASSERT_GE(v.fd, 0) << error;
    // Stopping on closed as well lets a refused viewer come back from here without a failure; the
    // caller then looks at the messages to tell a welcome from a refusal.
    ASSERT_TRUE(Pump(screen, {&v}, [&] { return v.Count('F') > 0 || v.closed; }));
  }
  // Compares character and attribute of each cell and then the cursor's place and visibility. The
  // screen counts from 1 and the frame's array from 0, so screen cell (25, 80) is cells[24][79].
  static bool SameCells(const MonitorFrame& f, const LocalScreen& s) {
    for (int r = 1; r <= LocalScreen::kRows; ++r)
      for (int c = 1; c <= LocalScreen::kCols; ++c) {
        platform::Cell a = f.cells[r - 1][c - 1], b = s.GetCell(r, c);
        if (a.ch != b.ch || a.attr != b.attr) return false;
      }
    return f.cursorRow == s.CursorRow() && f.cursorCol == s.CursorCol() && f.cursorShown == s.CursorShown();
  }

  TempFolder folder;
  LocalScreen screen;
};

TEST_F(Monitor, AttachGetsHelloThenTheWholeScreenAndLaterEveryChange) {
  Start(7);
  Viewer v;
  Attach(v, 7);
  // The hello must be message 0, ahead of any frame, because a viewer learns the protocol version
  // and the screen size from it.
  ASSERT_GE(v.messages.size(), 2u);
  ASSERT_EQ(v.messages[0].type, 'H');
  platform::MonitorHello hello;
  ASSERT_TRUE(platform::MonitorParseHello(v.messages[0].payload, hello));
  EXPECT_EQ(hello.version, platform::kMonitorProtocolVersion);
  EXPECT_EQ(hello.node, 7);
  EXPECT_EQ(hello.rows, 25);
  EXPECT_EQ(hello.cols, 80);
  MonitorFrame f;
  ASSERT_TRUE(v.LastFrame(f));
  EXPECT_TRUE(SameCells(f, screen)) << screen.Dump();
  // Row 1 starts with HELLO, so index 4 is the fifth letter, O.
  EXPECT_EQ(f.cells[0][4].ch, 'O');
  EXPECT_EQ(f.cells[24][79].attr, 0xF0);  // blink bit and background survive the trip
  EXPECT_TRUE(platform::MonitorAttached());

  // A changed cell, then a cursor move alone: each reaches the viewer.
  screen.PutCell(12, 40, 'X', 0x1E);
  // The condition refills f on every round, so once Pump returns true f holds the very frame that
  // matched and can be compared below.
  ASSERT_TRUE(Pump(screen, {&v}, [&] { return v.LastFrame(f) && f.cells[11][39].ch == 'X'; }));
  EXPECT_TRUE(SameCells(f, screen));
  // No cell changes here, so a door that compared only cells would never send this frame.
  screen.SetCursor(20, 5);
  ASSERT_TRUE(Pump(screen, {&v}, [&] { return v.LastFrame(f) && f.cursorRow == 20 && f.cursorCol == 5; }));

  // Nothing changes: no further frames however often the door publishes.
  int frames = v.Count('F');
  // A condition that never holds, with one round, makes each Pump call exactly one publish,
  // service, read and short wait; the result is ignored on purpose.
  for (int i = 0; i < 50; ++i) Pump(screen, {&v}, [] { return false; }, 1);
  EXPECT_EQ(v.Count('F'), frames);
}

TEST_F(Monitor, AFrameCarriesTheRowsInScreenOrderAfterTheScreenHasScrolled) {
  // The screen keeps its rows in any order once it has scrolled; a frame is
  // row 1 first all the same.
  screen.SetWindow(1, 23);
  // Sixty lines pass through a window of 23 rows. The line break after "row 59" scrolls once more
  // and leaves row 23 blank, so rows 1 to 22 hold "row 38" to "row 59". The colour changes with n
  // % 8, so rows in the wrong order differ in attribute as well as in text.
  for (int n = 0; n < 60; ++n) screen.Write("\x1b[0;3" + std::to_string(n % 8) + "mrow " + std::to_string(n) + "\r\n");
  MonitorFrame f;
  // Builds and parses the payload directly; no door or socket takes part.
  ASSERT_TRUE(platform::MonitorParseFrame(platform::MonitorFramePayload(screen), f));
  EXPECT_TRUE(SameCells(f, screen)) << screen.Dump();
  EXPECT_EQ(f.cells[0][4].ch, '3');  // "row 38" on top
  // Row 25 lies outside the window of rows 1 to 23, so scrolling must not have touched it.
  EXPECT_EQ(f.cells[24][79].attr, 0xF0);
}

TEST_F(Monitor, KeysArriveAsTheLocalKeyboardGivesThemAndF5IsDropped) {
  Start(2);
  Viewer v;
  Attach(v, 2);
  // Two-byte keys begin with a zero byte, so their length is given explicitly; without it the
  // string would end at that zero and be empty. The hex form in the second byte also keeps a digit
  // from being read as part of the octal escape.
  const std::string keys[] = {"a", "\r", "\b", "\x1b", std::string("\0H", 2), std::string("\0P", 2),
                              std::string("\0\x3B", 2), std::string("\0\x44", 2), std::string("\0\x2D", 2),
                              std::string("\0\x31", 2), std::string(1, '\xE1')};
  for (const std::string& k : keys) v.SendKey(k);
  v.SendKey(std::string("\0\x3F", 2));  // F5: the shell is not offered here
  // Sent after F5 as a marker: keys keep their order, so once z is out, F5 has either been dropped
  // or shows up before it.
  v.SendKey("z");
  std::vector<std::string> got;
  ASSERT_TRUE(Pump(screen, {&v}, [&] {
    // Empties the door's key queue on each round; an empty string means that no key is waiting.
    for (std::string k = platform::MonitorReadKey(); !k.empty(); k = platform::MonitorReadKey()) got.push_back(k);
    return got.size() >= std::size(keys) + 1;
  }));
  // The wait above accepts this many or more, so the exact count is what catches an F5 that
  // slipped through.
  ASSERT_EQ(got.size(), std::size(keys) + 1);
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(got[i], keys[i]) << "key " << i;
  EXPECT_EQ(got.back(), "z");
  EXPECT_EQ(platform::MonitorReadKey(), "");
}

TEST_F(Monitor, AViewerThatBreaksTheProtocolIsDetachedAndTheNodeStaysOpen) {
  Start(2);
  // In order: an unknown message type, a key with no bytes, a zero byte without its second byte,
  // two bytes that do not start with zero, and a key of 300 bytes.
  const std::string bad[] = {platform::MonitorEncode('Q', "x"), platform::MonitorEncode('K', ""),
                             platform::MonitorEncode('K', std::string(1, '\0')), platform::MonitorEncode('K', "ab"),
                             platform::MonitorEncode('K', std::string(300, 'k'))};
  for (const std::string& msg : bad) {
    Viewer v;
    // A fresh viewer for each message also proves that the node took a new attach after the
    // previous viewer was thrown out.
    Attach(v, 2);
    ASSERT_EQ(send(v.fd, msg.data(), msg.size(), MSG_NOSIGNAL), static_cast<ssize_t>(msg.size()));
    EXPECT_TRUE(Pump(screen, {&v}, [&] { return v.closed; })) << "message type " << msg[0] << " size " << msg.size();
    EXPECT_FALSE(platform::MonitorAttached());
    // Nothing of the bad message may reach the door as a keystroke.
    EXPECT_EQ(platform::MonitorReadKey(), "");
  }
}

TEST_F(Monitor, ASecondAttachIsRefusedWhileTheFirstStaysAndAfterItLeavesANewOneIsWelcome) {
  Start(3);
  Viewer first;
  Attach(first, 3);
  Viewer second;
  Attach(second, 3);
  // The first viewer is read here too, because its closed flag is set only by Read; otherwise the
  // check below that it stayed would prove nothing.
  ASSERT_TRUE(Pump(screen, {&first, &second}, [&] { return second.closed; }));
  // The refusal is the only message: no hello and no frame goes to a viewer that is turned away.
  ASSERT_EQ(second.messages.size(), 1u);
  EXPECT_EQ(second.messages[0].type, 'R');
  EXPECT_EQ(second.messages[0].payload, "node 3 already has a sysop attached");
  EXPECT_FALSE(first.closed);
  EXPECT_TRUE(platform::MonitorAttached());

  first.Close();
  // The door notices the hang-up only while it is serviced. Without this wait the third viewer
  // could arrive while the first still counts as attached and be refused.
  ASSERT_TRUE(Pump(screen, {}, [] { return !platform::MonitorAttached(); }));
  Viewer third;
  Attach(third, 3);
  EXPECT_EQ(third.messages.at(0).type, 'H');
  EXPECT_FALSE(third.closed);
}

TEST_F(Monitor, StopSaysGoodbyeAndRemovesTheSocket) {
  Start(4);
  // Fetched while the door runs, for the check after the stop that the file is gone.
  std::string path = platform::MonitorSocketPath();
  EXPECT_EQ(path, folder.MonitorDir() + "/node4.sock");
  Viewer v;
  Attach(v, 4);
  platform::MonitorStop();
  EXPECT_FALSE(platform::MonitorRunning());
  // No pump is needed: the goodbye already lies in the viewer's socket buffer when MonitorStop
  // returns, and reading past it meets the end of the stream, which sets closed.
  v.Read();
  ASSERT_FALSE(v.messages.empty());
  EXPECT_EQ(v.messages.back().type, 'B');
  EXPECT_EQ(v.messages.back().payload, "the door on node 4 has ended");
  EXPECT_TRUE(v.closed);
  struct stat st{};
  EXPECT_NE(lstat(path.c_str(), &st), 0);
  std::string error;
  EXPECT_LT(platform::MonitorConnect(folder.MonitorDir(), 4, error), 0);
  EXPECT_NE(error.find("no door is running on node 4"), std::string::npos) << error;
}

TEST_F(Monitor, FolderIsPrivateAndTheSocketOwnerOnly) {
  umask(0);  // even a careless umask gives 0700 and 0600
  bool ok = platform::MonitorStart(5, folder.MonitorDir());
  // The mask belongs to the whole process, so it is set to 022 before the assert can leave the
  // test.
  umask(022);
  ASSERT_TRUE(ok) << platform::MonitorError();
  struct stat st{};
  ASSERT_EQ(lstat(folder.MonitorDir().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 07777 takes in the set-id and sticky bits too, so none of them may be set either.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  ASSERT_EQ(lstat((folder.MonitorDir() + "/node5.sock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(Monitor, UnsafeFoldersAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // makes what stands at the folder's place
    const char* below;                             // the folder asked for, below that place
    const char* reason;
  };
  // The link's target is itself a private 0700 folder, so that case can be refused only because a
  // link stands in the place.
  std::string other = folder.Path() + "/elsewhere";
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  // The 0770 case needs its chmod because mkdir's mode is cut by the umask: with 022 it would come
  // out as 0750. The last case makes nothing, so the folder asked for has no parent, and the
  // monitor must not create the whole chain.
  const Case cases[] = {
      {"group and world may enter", [](const std::string& d) { mkdir(d.c_str(), 0755); }, "",
       "is open to other users (mode 0755); it must be 0700"},
      {"group may write", [](const std::string& d) { mkdir(d.c_str(), 0700); chmod(d.c_str(), 0770); }, "",
       "(mode 0770)"},
      {"a link to a private folder", [&](const std::string& d) { (void)!symlink(other.c_str(), d.c_str()); }, "",
       "is not a folder"},
      {"a plain file", [](const std::string& d) { close(open(d.c_str(), O_CREAT | O_WRONLY, 0600)); }, "",
       "is not a folder"},
      {"a missing parent", [](const std::string&) {}, "/below", "cannot create the monitor folder"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A place of its own for each case keeps what one case made out of the next one's way.
    std::string place = folder.Path() + "/case" + std::to_string(i++);
    c.make(place);
    EXPECT_FALSE(platform::MonitorStart(1, place + c.below)) << c.what;
    EXPECT_NE(platform::MonitorError().find(c.reason), std::string::npos) << c.what << ": " << platform::MonitorError();
    EXPECT_FALSE(platform::MonitorRunning());
  }
  // Only root can give a folder away, so this part runs for root alone.
  if (geteuid() == 0) {  // a private folder of someone else
    passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    std::string dir = folder.Path() + "/theirs";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_FALSE(platform::MonitorStart(1, dir));
    EXPECT_NE(platform::MonitorError().find("belongs to another user"), std::string::npos) << platform::MonitorError();
  }
}

// Leaves a socket file behind with nobody listening, as a door killed outright would.
void LeaveStaleSocket(const std::string& path) {
  // bind creates the socket file and close does not remove it, so the file stays without a
  // listener.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address was zeroed and one byte is held back, so the path always ends in a zero; a longer
  // path would be cut.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  close(fd);
}

TEST_F(Monitor, AStaleSocketIsReplacedButALiveDoorKeepsItsNode) {
  // Made by hand because no door has run yet, and with 0700 because MonitorStart accepts only a
  // private folder.
  ASSERT_EQ(mkdir(folder.MonitorDir().c_str(), 0700), 0);
  std::string path = folder.MonitorDir() + "/node6.sock";
  LeaveStaleSocket(path);
  std::string error;
  EXPECT_LT(platform::MonitorConnect(folder.MonitorDir(), 6, error), 0);
  EXPECT_NE(error.find("was left by a door that ended"), std::string::npos) << error;

  Start(6);
  Viewer v;
  Attach(v, 6);
  EXPECT_EQ(v.messages.at(0).type, 'H');

  // Another door process asking for the same node is turned away; ours keeps working.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool started = platform::MonitorStart(6, folder.MonitorDir());
    bool told = platform::MonitorError().find("another running door already offers node 6") != std::string::npos;
    // The child reports through its exit code alone: 0 when it was refused with the expected text.
    // _exit skips the fixture's teardown and destructors, which would delete the folder the parent
    // is still using.
    _exit(!started && told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  struct stat st{};
  // The refused start must not have taken the running door's socket for a stale one and removed
  // it.
  EXPECT_EQ(lstat(path.c_str(), &st), 0);
  screen.PutCell(1, 1, '#', 7);
  MonitorFrame f;
  EXPECT_TRUE(Pump(screen, {&v}, [&] { return v.LastFrame(f) && f.cells[0][0].ch == '#'; }));
}

TEST_F(Monitor, SomethingElseInThePlaceOfTheSocketIsLeftAlone) {
  ASSERT_EQ(mkdir(folder.MonitorDir().c_str(), 0700), 0);
  std::string path = folder.MonitorDir() + "/node8.sock";
  close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_FALSE(platform::MonitorStart(8, folder.MonitorDir()));
  EXPECT_NE(platform::MonitorError().find("is not a socket"), std::string::npos) << platform::MonitorError();
  struct stat st{};
  // The file must still be there and still be a regular file after the refusal.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A viewer's connection as another program would make it, with no checks of its own.
int PlainConnect(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Gives the caller an open descriptor to close, or -1 if either the socket or the connection
  // failed.
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The viewer applies the door's rules before it connects: whoever answers on
// the socket gets the sysop's keys. A planted folder, a planted socket file or
// a listener of another user is refused with the reason, and no door is attached.
TEST_F(Monitor, AViewerConnectsOnlyToADoorOfItsOwnUserInAPrivateFolder) {
  const bool root = geteuid() == 0;
  // Stays null without root, so this one pointer decides below whether the cases that need another
  // user can run.
  passwd* nobody = root ? getpwnam("nobody") : nullptr;
  const std::string dir = folder.MonitorDir();
  const std::string sock = platform::MonitorSocketPath(dir, 9);
  const std::string link = folder.Path() + "/linked";

  // Another user's listener, bound where that user may write and then put in
  // place of the door's socket (with the file made ours): only SO_PEERCRED tells.
  pid_t listener = -1;
  auto plantListener = [&] {
    std::string open = (std::filesystem::temp_directory_path() / "reva-planted-XXXXXX").string();
    ASSERT_NE(mkdtemp(open.data()), nullptr);
    // mkdtemp makes the folder 0700, and the child must be able to create its socket there after
    // it has become another user.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    listener = fork();
    ASSERT_GE(listener, 0);
    if (listener == 0) {
      close(ready[0]);
      // The group goes first: once the user id has been given up, the process may no longer change
      // its group.
      if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, (open + "/node9.sock").c_str(), sizeof addr.sun_path - 1);
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) _exit(3);
      (void)!write(ready[1], "x", 1);
      // Keeps the listener alive until the loop below kills it; a dead one would leave only a
      // stale socket.
      pause();
      _exit(0);
    }
    // With the parent's write end closed, a child that exits early makes the read return 0 instead
    // of blocking for good. The byte itself says that the socket is bound and listening, so the
    // rename below finds it.
    close(ready[1]);
    char b = 0;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    close(ready[0]);
    // The door goes first, since stopping it removes the socket at this path. The rename then puts
    // the other user's socket there, still tied to its listener.
    platform::MonitorStop();
    ASSERT_EQ(rename((open + "/node9.sock").c_str(), sock.c_str()), 0);
    std::filesystem::remove_all(open);
    ASSERT_EQ(chown(sock.c_str(), geteuid(), getegid()), 0);
  };

  // plant runs after the door has started and spoils one thing; dirToUse is the folder the viewer
  // is then given, and says is the complete error text, compared exactly.
  struct Case {
    const char* name;
    bool needsRoot;
    std::function<void()> plant;
    std::string dirToUse;
    std::string says;
  };
  const std::string nobodyUid = nobody ? std::to_string(nobody->pw_uid) : "";
  const Case cases[] = {
      {"folder open to others", false, [&] { ASSERT_EQ(chmod(dir.c_str(), 0755), 0); }, dir,
       "the monitor folder " + dir + " is open to other users (mode 0755); it must be 0700; not connecting"},
      {"folder a link", false, [&] { ASSERT_EQ(symlink(dir.c_str(), link.c_str()), 0); }, link,
       "the monitor folder " + link + " is not a folder (a link or a file is in its place); not connecting"},
      {"folder of another user", true, [&] { ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0); },
       dir, "the monitor folder " + dir + " belongs to another user (uid " + nobodyUid + "); not connecting"},
      {"socket of another user", true, [&] { ASSERT_EQ(chown(sock.c_str(), nobody->pw_uid, nobody->pw_gid), 0); },
       dir, sock + " belongs to another user (uid " + nobodyUid + "); not connecting"},
      {"listener of another user", true, plantListener, dir,
       "the program behind " + sock + " runs as another user (uid " + nobodyUid +
           "), not as a door of yours; not connecting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !nobody) {
      std::printf("skipped (needs root and a user nobody): %s\n", c.name);
      continue;
    }
    // Clears the mode, owner or socket left by the previous case; Start then makes the folder anew
    // with the right rights.
    std::filesystem::remove_all(dir);
    std::filesystem::remove(link);
    Start(9);
    c.plant();
    std::string error;
    int fd = platform::MonitorConnect(c.dirToUse, 9, error);
    if (fd >= 0) close(fd);
    EXPECT_LT(fd, 0);
    EXPECT_EQ(error, c.says);
    // Had the viewer connected in spite of the error, these passes would let the door accept it
    // and show as attached.
    for (int i = 0; i < 20; ++i) platform::MonitorService();
    EXPECT_FALSE(platform::MonitorAttached());
    platform::MonitorStop();
    // The guard matters: kill with -1 would signal every process this one may signal. Resetting
    // the variable keeps the next case from killing a process id that has already been reaped.
    if (listener > 0) {
      kill(listener, SIGKILL);
      waitpid(listener, nullptr, 0);
      listener = -1;
    }
  }
  // The same folder, put right, is attached to as before.
  std::filesystem::remove_all(dir);
  std::filesystem::remove(link);
  Start(9);
  Viewer v;
  Attach(v, 9);
  EXPECT_TRUE(platform::MonitorAttached());
}

TEST_F(Monitor, APeerOfAnotherUserIsRefusedEvenWhenTheFolderWasOpenedUp) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  Start(9);
  // Simulate a folder and socket opened up by mistake: the credential check still holds.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.MonitorDir().c_str(), 0777), 0);
  // Connecting needs write permission on the socket file and search permission on the folders
  // above it. With all of that granted, only the door's own look at the peer's user can refuse.
  ASSERT_EQ(chmod(platform::MonitorSocketPath().c_str(), 0777), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    // The viewer program would not even connect here; the door must refuse a program that does.
    int fd = PlainConnect(platform::MonitorSocketPath(folder.MonitorDir(), 9));
    if (fd < 0) _exit(3);
    platform::MonitorDecoder d;
    platform::MonitorMessage m;
    char buf[512];
    ssize_t n;
    while (!d.Next(m) && (n = read(fd, buf, sizeof buf)) > 0) d.Feed(buf, static_cast<size_t>(n));
    std::string report = std::string(1, m.type) + m.payload;
    (void)!write(pipeFds[1], report.data(), report.size());
    // After the refusal the stream must end, which shows that the door hung up. Exit code 2 means
    // the change of user failed, 3 no connection, 4 no end of stream.
    bool eof = read(fd, buf, sizeof buf) == 0;
    _exit(eof ? 0 : 4);
  }
  close(pipeFds[1]);
  int status = 0;
  // The child waits for an answer that only this process can give, so a blocking waitpid would
  // hang both. WNOHANG inside the pump keeps the door serviced until the child is done.
  ASSERT_TRUE(Pump(screen, {}, [&] { return waitpid(pid, &status, WNOHANG) == pid; }));
  std::string report(512, '\0');
  ssize_t n = read(pipeFds[0], report.data(), report.size());
  close(pipeFds[0]);
  report.resize(n > 0 ? static_cast<size_t>(n) : 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
  // The first R is the message type that the child put in front of the payload.
  EXPECT_EQ(report, "Rrefused: the door on node 9 runs as another user; only that user may attach to it");
  EXPECT_FALSE(platform::MonitorAttached());
}

TEST_F(Monitor, AViewerThatNeverReadsCannotHoldUpTheDoorAndCatchesUpWhenItReads) {
  Start(1);
  Viewer stuck;
  std::string error;
  // Connects without Attach, which would read from the socket; this viewer must leave everything
  // unread.
  stuck.fd = platform::MonitorConnect(folder.MonitorDir(), 1, error);
  ASSERT_GE(stuck.fd, 0) << error;
  ASSERT_TRUE(Pump(screen, {}, [] { return platform::MonitorAttached(); }));

  alarm(60);  // a blocked send would hang here: let the watchdog end the run instead
  // Change the screen until the viewer's socket is full and a frame waits half-sent.
  int changes = 0;
  for (; changes < 1000 && platform::MonitorPendingBytes() == 0; ++changes) {
    // The letters repeat every 26 steps and the columns every 80, and 80 % 26 is 2. Column 1
    // therefore gets A first and C on the next pass, so each step really changes a cell.
    screen.PutCell(10, 1 + changes % 80, static_cast<uint8_t>('A' + changes % 26), 7);
    platform::MonitorPublish(screen);
    platform::MonitorService();
    // Sleeps one millisecond past the frame interval, so that the next publish is not held back by
    // the rate limit and the socket fills.
    usleep(static_cast<useconds_t>(platform::kMonitorFrameIntervalMs * 1000 + 1000));
  }
  ASSERT_GT(platform::MonitorPendingBytes(), 0u) << "the viewer's socket never filled";
  // From now on every publish is skipped at once; the door's buffer stays one frame.
  for (int i = 0; i < 5000; ++i, ++changes) {
    screen.PutCell(11, 1 + i % 80, static_cast<uint8_t>('a' + i % 26), 7);
    platform::MonitorPublish(screen);
    platform::MonitorService();
    // The bound is one message: 3 bytes in front of the payload and the payload itself. A door
    // that queued frames would pass it quickly.
    ASSERT_LE(platform::MonitorPendingBytes(), 3 + platform::kMonitorFramePayload);
  }
  // Cancels the watchdog so that it cannot end the tests that follow.
  alarm(0);

  // The viewer wakes up: it gets the newest screen, and far fewer frames than changes.
  MonitorFrame f;
  ASSERT_TRUE(Pump(screen, {&stuck}, [&] { return stuck.LastFrame(f) && SameCells(f, screen); }));
  // The second loop alone makes 5000 changes, so the limit is at least 500 frames; a door that had
  // kept one frame per change would go far over it.
  EXPECT_LT(stuck.Count('F'), changes / 10);
}

TEST(MonitorDecoder, SplitsAStreamFedInAnyPiecesAndStopsAtAnOverlongMessage) {
  std::string stream = platform::MonitorEncode('K', "a") + platform::MonitorEncode('R', "no") +
                       platform::MonitorEncode('K', std::string("\0H", 2));
  for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, stream.size()}) {
    // The limit of 16 is on the payload, and a new decoder for each piece size keeps leftover
    // bytes from one run out of the next.
    platform::MonitorDecoder d(16);
    std::vector<platform::MonitorMessage> got;
    for (size_t i = 0; i < stream.size(); i += piece) {
      // The last piece may be shorter than the others.
      d.Feed(stream.data() + i, std::min(piece, stream.size() - i));
      platform::MonitorMessage m;
      while (d.Next(m)) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 3u) << "pieces of " << piece;
    EXPECT_EQ(got[0].type, 'K');
    EXPECT_EQ(got[0].payload, "a");
    EXPECT_EQ(got[1].payload, "no");
    EXPECT_EQ(got[2].payload, std::string("\0H", 2));
    EXPECT_FALSE(d.Broken());
  }
  platform::MonitorDecoder d(16);
  // One byte over the limit of 16.
  std::string big = platform::MonitorEncode('K', std::string(17, 'x'));
  d.Feed(big.data(), big.size());
  platform::MonitorMessage m;
  EXPECT_FALSE(d.Next(m));
  // Next also returns false when it merely needs more bytes; Broken is what tells an overlong
  // message from an unfinished one.
  EXPECT_TRUE(d.Broken());
}

TEST(MonitorFolder, DefaultsFollowTheEnvironment) {
  struct Case {
    const char* monitorDir;
    const char* runtimeDir;
    std::string expected;
  };
  std::string uid = std::to_string(geteuid());
  // The monitor variable is used as it stands, the runtime folder gets /reva added, and the last
  // resort carries the user id. A null leaves the variable unset, and the row with empty strings
  // shows that a variable set to nothing counts as unset.
  const Case cases[] = {
      {"/srv/bbs/monitor", "/run/user/1000", "/srv/bbs/monitor"},
      {nullptr, "/run/user/1000", "/run/user/1000/reva"},
      {"", "", "/tmp/reva-" + uid},
      {nullptr, nullptr, "/tmp/reva-" + uid},
  };
  const char* savedMonitor = std::getenv("REVA_MONITOR_DIR");
  const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  // Copied now because setenv and unsetenv may invalidate what getenv returned. Later the old
  // pointers serve only to tell whether a variable was set.
  std::string keepMonitor = savedMonitor ? savedMonitor : "", keepRuntime = savedRuntime ? savedRuntime : "";
  for (const Case& c : cases) {
    c.monitorDir ? setenv("REVA_MONITOR_DIR", c.monitorDir, 1) : unsetenv("REVA_MONITOR_DIR");
    c.runtimeDir ? setenv("XDG_RUNTIME_DIR", c.runtimeDir, 1) : unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::MonitorDir(), c.expected);
    EXPECT_EQ(platform::MonitorDirCandidates().front(), c.expected);
  }
  savedMonitor ? setenv("REVA_MONITOR_DIR", keepMonitor.c_str(), 1) : unsetenv("REVA_MONITOR_DIR");
  savedRuntime ? setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(Monitor, EachDoorFolderAndDropFileFolderHasASocketOfItsOwn) {
  using platform::MonitorTag;
  EXPECT_EQ(MonitorTag("/bbs/one/doors/reva", "/bbs/one/node1"), MonitorTag("/bbs/one/doors/reva", "/bbs/one/node1"));
  EXPECT_NE(MonitorTag("/bbs/one/doors/reva", "/bbs/one/node1"), MonitorTag("/bbs/two/doors/reva", "/bbs/one/node1"));
  EXPECT_NE(MonitorTag("/bbs/doors/reva", "/bbs/one/node1"), MonitorTag("/bbs/doors/reva", "/bbs/two/node1"));
  // Joined with a slash, both pairs would read /a/b/c, so the tag has to keep the border between
  // the two folders.
  EXPECT_NE(MonitorTag("/a", "b/c"), MonitorTag("/a/b", "c"));  // the two folders never run together
  EXPECT_EQ(MonitorTag("/x", "/y").size(), 8u);

  platform::MonitorDoorInfo info{1, "Ada Lovelace", "/bbs/one/doors/reva", "/bbs/one/node1"};
  // Starting with door information puts the tag into the socket's name; the tests that start
  // without it get plain names such as node5.sock.
  ASSERT_TRUE(platform::MonitorStart(1, folder.MonitorDir(), &info)) << platform::MonitorError();
  const std::string tag = MonitorTag(info.doorFolder, info.dropFolder);
  EXPECT_EQ(platform::MonitorSocketPath(), folder.MonitorDir() + "/node1-" + tag + ".sock");
  std::vector<platform::MonitorListing> doors = platform::MonitorListDoors({folder.MonitorDir()});
  ASSERT_EQ(doors.size(), 1u);
  EXPECT_EQ(doors[0].tag, tag);
  EXPECT_EQ(doors[0].info.node, 1);
  EXPECT_EQ(doors[0].info.caller, "Ada Lovelace");
  EXPECT_EQ(doors[0].info.doorFolder, "/bbs/one/doors/reva");
  EXPECT_EQ(doors[0].info.dropFolder, "/bbs/one/node1");

  // A door that ended without cleaning up leaves a socket nobody holds: not listed.
  pid_t child = fork();
  if (child == 0) {
    platform::MonitorDoorInfo gone{2, "Gone", "/bbs/gone", "/bbs/gone/node2"};
    // The child kills itself as soon as its door is up, so no cleanup runs. If the start failed it
    // exits with 1 instead, and the check for death by signal below fails.
    _exit(platform::MonitorStart(2, folder.MonitorDir(), &gone) ? (kill(getpid(), SIGKILL), 0) : 1);
  }
  int st = 0;
  waitpid(child, &st, 0);
  ASSERT_TRUE(WIFSIGNALED(st));
  EXPECT_EQ(platform::MonitorListDoors({folder.MonitorDir()}).size(), 1u);

  platform::MonitorStop();
  EXPECT_TRUE(platform::MonitorListDoors({folder.MonitorDir()}).empty());
  EXPECT_FALSE(std::filesystem::exists(folder.MonitorDir() + "/node1-" + tag + ".info"));  // gone with the door
}

TEST_F(Monitor, AnIdleDoorSendsAnAttachedViewerNothing) {
  Start(3);
  Viewer v;
  Attach(v, 3);
  const int frames = v.Count('F');
  // What the input loop does on every pass of an idle door: the cursor put
  // back where it stands, shown as it is. No frame is due, so the wait is not cut short.
  for (int pass = 0; pass < 50; ++pass) {
    screen.SetCursor(screen.CursorRow(), screen.CursorCol());
    screen.ShowCursor(screen.CursorShown());
    // With -1 the caller asks to wait without limit; getting -1 back means that no frame is due.
    // Any other value would wake an idle door for nothing.
    EXPECT_EQ(platform::MonitorWaitLimitMs(-1), -1) << "pass " << pass;
    Pump(screen, {&v}, [] { return false; }, 2);
  }
  EXPECT_EQ(v.Count('F'), frames);
  screen.SetCursor(screen.CursorRow(), screen.CursorCol() + 1);  // a real move still goes out
  EXPECT_TRUE(Pump(screen, {&v}, [&] { return v.Count('F') > frames; }));
}

}  // namespace
