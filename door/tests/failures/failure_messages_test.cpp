// What the real reva program says when it cannot run: its usage for a wrong
// command line, and for every failure what failed with the full path, on
// standard error (unless that is the caller's line) and in LINTEL.ERR. The
// cases run as child processes at the same moment: each failure shows its
// screen for a few seconds before the door ends.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Starts the door as a child process in a temporary folder, collects what it writes and how it
// exits, and compares that with the expected messages. DoorRun holds one such run: Start fills the
// folder and spawns the program, Finish reads the pipe to its end, reaps the child and drains the
// socket, and only then do err, status and lineBytes hold results to check. The first test starts
// its runs together and finishes them in turn. The second forks by itself, because it has to
// answer the door as a caller's terminal while it watches the error log.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that does not exist reads as an empty string, so a caller can poll for a log the door has
// yet to create.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// a child is started. Binary mode keeps the CRLF endings as given.
void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// One run of reva in its own folder; standard input/output are /dev/null, or
// one end of a socket pair that standard error shares when `stderrIsLine`.
struct DoorRun {
  DoorRun(const char* name_, std::vector<std::string> args_, bool stderrIsLine_ = false,
          std::function<void(const fs::path&)> prepare_ = nullptr)
      : name(name_), args(std::move(args_)), stderrIsLine(stderrIsLine_), prepare(std::move(prepare_)) {}
  // The destructor below suppresses the implicit move, and the vector needs one. A move copies pid
  // and the descriptors as plain numbers, so runs are moved only before Start, while dir is still
  // empty and the destructor of the moved-from object removes nothing.
  DoorRun(DoorRun&&) = default;
  const char* name;
  std::vector<std::string> args;
  bool stderrIsLine = false;
  // Called with the new folder before the door is spawned; null leaves the folder empty.
  std::function<void(const fs::path&)> prepare = nullptr;
  fs::path dir;
  pid_t pid = -1;
  int errFd = -1;
  int lineFd = -1;
  std::string err;
  // The exit code after Finish; stays -1 when a signal ended the door.
  int status = -1;

  void Start() {
    std::string templ = (fs::temp_directory_path() / "reva-fail-XXXXXX").string();
    dir = mkdtemp(templ.data());
    if (prepare) prepare(dir);
    int errPipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of the children. The dup2 action yields a
    // copy without that flag, so only descriptor 2 survives in the door.
    ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
    int line[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stderrIsLine) {
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line), 0);
      // The door gets nothing of errPipe here, so err stays empty and its standard error arrives
      // in lineBytes.
      for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&fa, line[1], fd);
      lineFd = line[0];
    } else {
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    }
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    std::vector<std::string> argv{REVA_BINARY_DIR "/reva"};
    for (std::string a : args) {
      // Works on a copy of the argument: with a folder /tmp/x, "$DIR/nope.cfg" becomes
      // "/tmp/x/nope.cfg".
      for (size_t at; (at = a.find("$DIR")) != std::string::npos;) a.replace(at, 4, dir.string());
      argv.push_back(a);
    }
    std::vector<char*> cargv;
    // Pointers are taken only once argv is complete, since a later push_back could move the
    // strings they point into.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // This is the child's whole environment; nothing set for the test process reaches it.
    std::vector<std::string> env{"REVA_SYSOP_TTY=none", "REVA_MONITOR=0", "PATH=/usr/bin:/bin"};
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), cenv.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write end, or the read loop in Finish would never see the end of
    // the pipe.
    close(errPipe[1]);
    if (line[1] >= 0) close(line[1]);
    errFd = errPipe[0];
  }

  void Finish() {
    char buf[4096];
    // Reads until the door's last copy of the write end closes, and before waitpid, so a door with
    // much to say cannot block on a full pipe.
    for (ssize_t n; (n = read(errFd, buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    close(errFd);
    int st = 0;
    waitpid(pid, &st, 0);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (lineFd >= 0) {
      // The door has ended, so what it sent is already in the socket buffer. MSG_DONTWAIT ends the
      // loop rather than waiting for more.
      for (ssize_t n; (n = recv(lineFd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) lineBytes.append(buf, static_cast<size_t>(n));
      close(lineFd);
    }
  }
  std::string lineBytes;
  std::string Log() const { return Slurp(dir / "LINTEL.ERR"); }
  ~DoorRun() {
    if (!dir.empty()) {
      std::error_code ec;
      // Gives the owner full access again so that the folder can be emptied; the error code keeps
      // a failed cleanup from throwing out of the destructor.
      fs::permissions(dir, fs::perms::owner_all, ec);
      fs::remove_all(dir, ec);
    }
  }
};

// The door's configuration in CRLF lines, the first being the drop file's path.
void Config(const fs::path& dir, const std::string& dropFile) {
  Put(dir / "reva.cfg", dropFile + "\r\nMy BBS\r\nJane\r\nDoe\r\n");
}

TEST(FailureMessages, EachFailureSaysWhatFailedAndWhere) {
  std::vector<DoorRun> runs;
  // Room for all seven runs, so the vector never reallocates. The checks below pick runs by index
  // and depend on this order.
  runs.reserve(8);
  runs.push_back(DoorRun("no arguments", std::vector<std::string>{}));
  runs.push_back(DoorRun("an unknown option", std::vector<std::string>{"--frobnicate"}));
  runs.push_back(DoorRun("a missing configuration file", std::vector<std::string>{"$DIR/nope.cfg", "/FD"}));
  runs.push_back(DoorRun("a missing drop file", std::vector<std::string>{"$DIR/reva.cfg", "/FD"}, false,
                  [](const fs::path& d) { Config(d, d.string() + "/DOOR.SYS"); }));
  // CALLER.TXT is never created, yet the expected message is a configuration error, not "File not
  // found".
  runs.push_back(DoorRun("a drop file of no known family", std::vector<std::string>{"$DIR/reva.cfg", "/FD"}, false,
                  [](const fs::path& d) { Config(d, d.string() + "/CALLER.TXT"); }));
  // A directory in the log's place cannot be opened for writing even by root, whom file
  // permissions would not stop.
  runs.push_back(DoorRun("an error log that cannot be written", std::vector<std::string>{"$DIR/nope.cfg", "/FD"}, false,
                  [](const fs::path& d) { fs::create_directory(d / "LINTEL.ERR"); }));
  runs.push_back(DoorRun("standard error on the caller's line", std::vector<std::string>{"$DIR/nope.cfg", "/FD"}, true));
  for (DoorRun& r : runs) r.Start();
  for (DoorRun& r : runs) r.Finish();

  const DoorRun& none = runs[0];
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("Usage: reva CONFIG"), std::string::npos) << none.err;
  const DoorRun& unknown = runs[1];
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("reva: unknown option --frobnicate"), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("Usage: reva CONFIG"), std::string::npos) << unknown.err;

  const DoorRun& config = runs[2];
  const std::string configWhat = "File not found: the configuration file " + (config.dir / "nope.cfg").string();
  EXPECT_EQ(config.status, 53);
  EXPECT_NE(config.err.find("reva: " + configWhat + " (Lintel: ERROR #  53  in Line 10 "), std::string::npos)
      << config.err;
  EXPECT_NE(config.Log().find("  in Line 10  ON "), std::string::npos) << config.Log();
  EXPECT_NE(config.Log().find("\r\n  " + configWhat + "\r\n"), std::string::npos) << config.Log();

  const DoorRun& drop = runs[3];
  const std::string dropWhat = "File not found: the drop file " + (drop.dir / "DOOR.SYS").string();
  EXPECT_NE(drop.err.find("reva: " + dropWhat), std::string::npos) << drop.err;
  EXPECT_NE(drop.Log().find("\r\n  " + dropWhat + "\r\n"), std::string::npos) << drop.Log();

  const DoorRun& family = runs[4];
  EXPECT_EQ(family.status, 1);
  EXPECT_NE(family.err.find("reva: Configuration error! The drop file " + (family.dir / "CALLER.TXT").string()),
            std::string::npos)
      << family.err;
  EXPECT_NE(family.err.find((family.dir / "reva.cfg").string()), std::string::npos) << family.err;

  const DoorRun& log = runs[5];
  EXPECT_NE(log.err.find("reva: the error log " + (log.dir / "LINTEL.ERR").string() + " cannot be written: "),
            std::string::npos)
      << log.err;

  const DoorRun& caller = runs[6];
  EXPECT_EQ(caller.lineBytes.find("reva:"), std::string::npos) << "the caller read: " << caller.lineBytes;
  EXPECT_NE(caller.Log().find("\r\n  File not found: the configuration file "), std::string::npos) << caller.Log();
}

// A BBS that hands the door one socket for everything: the warning that the
// sysop monitor cannot start goes to the error log, never to the caller.
TEST(FailureMessages, WarningsGoToTheErrorLogWhenStandardErrorIsTheCallersLine) {
  std::string templ = (fs::temp_directory_path() / "reva-warn-XXXXXX").string();
  const fs::path dir = mkdtemp(templ.data());
  std::string door;
  for (const char* l : {"COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "N", "Ada Lovelace", "London", "", "",
                        "", "110", "42", "12/05/92", "3600", "60", "GR", "24", "N"})
    door += std::string(l) + "\r\n";
  Put(dir / "DOOR.SYS", door);
  Config(dir, (dir / "DOOR.SYS").string());
  // An ordinary file, given below as the monitor's folder so that the monitor cannot start.
  Put(dir / "not-a-folder", "");
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // The copies on 0, 1 and 2 survive the exec, while both original ends close. The door
    // therefore holds no copy of the caller's end and can notice the hang-up.
    for (int fd : {0, 1, 2}) dup2(line[1], fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("REVA_SYSOP_TTY", "none", 1);
    setenv("REVA_MONITOR", "1", 1);
    setenv("REVA_MONITOR_DIR", (dir / "not-a-folder").c_str(), 1);
    execl(REVA_BINARY_DIR "/reva", "reva", (dir / "reva.cfg").c_str(), "/FD", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(line[1]);
  std::string seen;
  bool logged = false;
  // Waits for both the log entry and the title text, in either order. With a silent line, 1000
  // polls of 20 ms give up after about 20 seconds.
  for (int i = 0; i < 1000 && !(logged && seen.find("SEMI-INTELLIGENT") != std::string::npos); ++i) {
    pollfd p{line[0], POLLIN, 0};
    if (poll(&p, 1, 20) == 1) {
      char buf[4096];
      ssize_t n = read(line[0], buf, sizeof buf);
      if (n <= 0) break;
      const size_t before = seen.size();
      seen.append(buf, static_cast<size_t>(n));
      // Starts four bytes before the new data so that a query split over two reads is still found:
      // with 10 bytes seen before, the search begins at 6. The guard keeps the unsigned
      // subtraction from wrapping.
      if (seen.find("\x1b[6n", before > 4 ? before - 4 : 0) != std::string::npos) {
        ASSERT_EQ(write(line[0], "\x1b[1;1R", 6), 6);
      }
    }
    logged = Slurp(dir / "LINTEL.ERR").find("no sysop monitor") != std::string::npos;
  }
  // Must come before waitpid, which blocks until the door ends.
  close(line[0]);  // the caller hangs up
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_TRUE(logged) << Slurp(dir / "LINTEL.ERR");
  EXPECT_NE(Slurp(dir / "LINTEL.ERR").find("reva: node 1: no sysop monitor: "), std::string::npos);
  EXPECT_NE(seen.find("SEMI-INTELLIGENT"), std::string::npos);  // the caller was in the door
  EXPECT_EQ(seen.find("reva:"), std::string::npos) << "the caller read a message for the sysop";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
