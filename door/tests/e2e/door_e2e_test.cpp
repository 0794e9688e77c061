// The real reva program as a BBS starts it: a DOOR.SYS and the door's
// configuration in a folder of their own with the data files, "reva CONFIG
// /FD" with the caller's end of a socket pair as its standard input and
// output, and a scripted caller on the other end. Checks what the caller saw,
// the exit status and the drop file written back.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How long the scripted caller waits for any one thing before it gives up (a guard, not a measure).
constexpr int kPatienceMs = 20000;

// The 52 lines of the DOOR.SYS the BBS writes for the caller (line 19: 60 minutes left).
std::vector<std::string> DoorSysLines() {
  return {"COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "N", "Joe Caller", "Springfield", "555-0100",
          "555-0199", "SECRET", "110", "42", "12/05/92", "3600", "60", "gr", "24", "N", "1", "1", "12/31/99", "17",
          "Z", "5", "9", "120", "2048", "01/02/70", "/bbs", "/bbs", "Jane Doe", "Joe", "02:00", "Y", "Y", "N", "7",
          "0", "12/01/92", "09:47", "13:05", "99", "1", "300", "900", "Comment", "4", "6"};
}

// One run of the door with a scripted caller on the other end of its line.
class DoorRun {
 public:
  DoorRun() {
    std::string templ = (fs::temp_directory_path() / "reva-e2e-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
    for (const auto& entry : fs::directory_iterator(fs::path(REVA_SOURCE_DIR) / "data"))
      fs::copy_file(entry.path(), dir_ / entry.path().filename());
    std::string doorSys;
    for (const std::string& l : DoorSysLines()) doorSys += l + "\r\n";
    Write("DOOR.SYS", doorSys);
    Write("reva.cfg", (dir_ / "door.sys").string() + "\r\nThe Test Board\r\nJane\r\nDoe\r\n");
  }
  ~DoorRun() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // How a run is started: the configuration's path as the command line gives
  // it, a program the door runs under (faketime) and extra environment.
  struct Launch {
    std::string config = "reva.cfg";
    std::vector<std::string> under;
    std::vector<std::pair<std::string, std::string>> env;
  };

  // Puts the configuration file (also) at a path inside the folder; returns its full path.
  std::string ConfigAt(const std::string& relative) {
    fs::create_directories((dir_ / relative).parent_path());
    fs::copy_file(dir_ / "reva.cfg", dir_ / relative, fs::copy_options::overwrite_existing);
    return (dir_ / relative).string();
  }

  // Starts "reva CONFIG /FD" in the folder, its standard input and output on the socket pair.
  bool Start() { return Start(Launch{}); }
  bool Start(const Launch& launch) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
    std::string program = std::string(REVA_BINARY_DIR) + "/reva";
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setsid();  // no controlling terminal: the door must not take the test's terminal for the sysop
      close(pair[0]);
      dup2(pair[1], 0);
      dup2(pair[1], 1);
      int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) dup2(err, 2);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      setenv("REVA_SYSOP_TTY", "none", 1);
      setenv("REVA_MONITOR", "0", 1);
      for (const auto& [name, value] : launch.env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<std::string> words = launch.under;
      words.insert(words.end(), {program, launch.config, "/FD"});
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(pair[1]);
    fd_ = pair[0];
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Reads what the door sends until Text arrives after what was already matched.
  bool Expect(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
      size_t at = seen_.find(text, cursor_);
      if (at != std::string::npos) {
        cursor_ = at + text.size();
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) {
        ADD_FAILURE() << "the caller never saw \"" << text << "\"; after the last match it saw:\n"
                      << Printable(seen_.substr(cursor_));
        return false;
      }
    }
  }

  // Sends bytes as the caller's terminal would.
  void Send(const std::string& bytes) { (void)!send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  // The caller hangs up.
  void HangUp() {
    close(fd_);
    fd_ = -1;
  }

  // Waits for the door to end (reading what it still sends); its exit status, -1 when it did not end.
  int ExitStatus(double* seconds = nullptr) {
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::milliseconds(kPatienceMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fd_ >= 0) ReadSome(20);
      else usleep(10000);
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

  // The DOOR.SYS lines as they are now.
  std::vector<std::string> DoorSysNow() const {
    std::ifstream in(dir_ / "DOOR.SYS", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    for (size_t i = 0; i < bytes.size();) {
      size_t end = bytes.find("\r\n", i);
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(i, end - i));
      i = end + 2;
    }
    return lines;
  }

  // Everything the caller saw, and what the door wrote to its standard error.
  const std::string& Seen() const { return seen_; }
  std::string DoorErrors() const {
    std::ifstream in(dir_ / "stderr.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool FolderHas(const std::string& name) const { return fs::exists(dir_ / name); }

 private:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Waits up to ms for bytes from the door; false at its end of the line or when nothing came.
  bool ReadSome(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    seen_.append(buf, static_cast<size_t>(n));
    return true;
  }
  static std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 3000)) {
      if (c == 27) out += "<ESC>";
      else if (c == '\r') out += "";
      else if (c == '\n' || (c >= 32 && c < 127)) out += static_cast<char>(c);
      else out += '.';
    }
    return out;
  }

  fs::path dir_;
  int fd_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string seen_;
  size_t cursor_ = 0;
};

// The caller's terminal answers the door's ANSI question and gets past the title screen.
void AnswerAnsiAndPassTheTitle(DoorRun& door) {
  ASSERT_TRUE(door.Expect("\x1b[6n"));
  door.Send("\x1b[12;40R");  // the cursor-position report an ANSI terminal gives
  ASSERT_TRUE(door.Expect("\xDA\xC4\xC4\xC4"));  // the title frame, in code page 437
  ASSERT_TRUE(door.Expect("THE SEMI-INTELLIGENT BBS DOOR"));
  ASSERT_TRUE(door.Expect(" Press ("));
  door.Send("\r");
}

// The menu box with its items, up to the choice prompt.
void ExpectTheMenu(DoorRun& door) {
  ASSERT_TRUE(door.Expect(" Menu "));
  ASSERT_TRUE(door.Expect("etty"));
  ASSERT_TRUE(door.Expect("uit to BBS!"));
  ASSERT_TRUE(door.Expect("Your Choice? "));
}

// Three lines of chat, each answered, then QUIT.
void ChatThreeLinesAndQuit(DoorRun& door) {
  for (const char* line : {"Hello there", "I think you are my friend.", "What do you like to do?"}) {
    ASSERT_TRUE(door.Expect("Joe Caller > "));
    door.Send(std::string(line) + "\r");
    ASSERT_TRUE(door.Expect(" >  "));  // the persona's reply line
  }
  ASSERT_TRUE(door.Expect("Joe Caller > "));
  door.Send("quit\r");
}

// The closing screen and the door core's farewell, then the checks of the drop file.
void ExpectTheEnd(DoorRun& door) {
  ASSERT_TRUE(door.Expect("THANK YOU FOR USING "));
  ASSERT_TRUE(door.Expect("REVA, THE SEMI-INTELLIGENT DOOR"));
  EXPECT_EQ(door.ExitStatus(), 0) << door.DoorErrors();
  std::vector<std::string> lines = door.DoorSysNow();
  ASSERT_GE(lines.size(), 20u);
  EXPECT_TRUE(lines[18] == "60" || lines[18] == "59") << "minutes left: " << lines[18];
  EXPECT_EQ(lines[19], "GR");  // the graphics answer goes back as the door holds it: the file was rewritten
  EXPECT_EQ(lines[9], "Joe Caller");
}

TEST(DoorEndToEnd, AboutPageThenRevaByHotKey) {
  DoorRun door;
  ASSERT_TRUE(door.Start());
  AnswerAnsiAndPassTheTitle(door);
  ExpectTheMenu(door);
  door.Send("a");
  ASSERT_TRUE(door.Expect("ABOUT YOUR CHOICES"));
  ASSERT_TRUE(door.Expect(" Press ("));
  door.Send("\r");
  ExpectTheMenu(door);
  door.Send("R");
  ASSERT_TRUE(door.Expect("HELLO Joe Caller WOULD YOU LIKE TO CHAT?"));
  ChatThreeLinesAndQuit(door);
  ASSERT_TRUE(door.Expect("THANKS FOR STOPPING BY.  PLEASE VISIT AGAIN SOON!"));
  ExpectTheEnd(door);
  EXPECT_FALSE(door.FolderHas("LINTEL.ERR"));
}

TEST(DoorEndToEnd, OttoByArrowKeys) {
  DoorRun door;
  ASSERT_TRUE(door.Start());
  AnswerAnsiAndPassTheTitle(door);
  ExpectTheMenu(door);
  // Five times down from About Your Choices to Otto, then ENTER on the highlighted item.
  for (int i = 0; i < 5; ++i) {
    door.Send("\x1b[B");
    ASSERT_TRUE(door.Expect("Your Choice? "));
  }
  door.Send("\r");
  ASSERT_TRUE(door.Expect("HEY Joe Caller HOW'S TRICKS?"));
  ChatThreeLinesAndQuit(door);
  ASSERT_TRUE(door.Expect("STOP BACK ANY TIME"));
  ExpectTheEnd(door);
}

TEST(DoorEndToEnd, ACallerWhoHangsUpInTheChatIsLetGoAndTheDropFileWrittenBack) {
  DoorRun door;
  ASSERT_TRUE(door.Start());
  AnswerAnsiAndPassTheTitle(door);
  ExpectTheMenu(door);
  door.Send("b");
  ASSERT_TRUE(door.Expect("I'M BUSY, WHADA YA WANT NOW?"));
  ASSERT_TRUE(door.Expect("Joe Caller > "));
  door.Send("hi\r");
  ASSERT_TRUE(door.Expect(" >  "));
  door.HangUp();
  double seconds = 0;
  EXPECT_EQ(door.ExitStatus(&seconds), 0) << door.DoorErrors();
  std::printf("the door ended %.2f s after the caller hung up\n", seconds);
  std::vector<std::string> lines = door.DoorSysNow();
  ASSERT_GE(lines.size(), 20u);
  EXPECT_TRUE(lines[18] == "60" || lines[18] == "59") << "minutes left: " << lines[18];
  EXPECT_EQ(lines[19], "GR");
}

// A configuration path with LOCAL in it is still a BBS's run: the door reads
// its configuration and drop file, greets the caller by name and writes the
// drop file back.
TEST(DoorEndToEnd, LocalInTheConfigurationPathIsNotALocalRun) {
  DoorRun door;
  DoorRun::Launch launch;
  launch.config = door.ConfigAt("home/bbs/LOCALDOORS/reva.cfg");
  ASSERT_TRUE(door.Start(launch));
  AnswerAnsiAndPassTheTitle(door);
  ExpectTheMenu(door);
  door.Send("R");
  ASSERT_TRUE(door.Expect("HELLO Joe Caller WOULD YOU LIKE TO CHAT?"));
  ChatThreeLinesAndQuit(door);
  ExpectTheEnd(door);
  EXPECT_EQ(door.Seen().find("Returning you to DOS"), std::string::npos);
}

// The door under a wall clock that changes summer time while the caller sits
// at the chat prompt: the visit goes on (no keyboard time-out from an hour
// that never passed) and the caller keeps the minutes left.
struct SummerTimeCase {
  const char* name;
  const char* changeUtc;  // the moment the door's zone changes its clocks
};
class DoorUnderAChangingClock : public testing::TestWithParam<SummerTimeCase> {};

// Seconds from now until a UTC moment "yyyy-mm-dd hh:mm:ss" (negative when it has passed).
long SecondsUntil(const std::string& utc) {
  std::tm tm{};
  if (!strptime(utc.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) return 0;
  return static_cast<long>(timegm(&tm) - std::time(nullptr));
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t i = 0; i <= dirs.size();) {
    size_t j = dirs.find(':', i);
    if (j == std::string::npos) j = dirs.size();
    if (access((dirs.substr(i, j - i) + "/" + program).c_str(), X_OK) == 0) return true;
    i = j + 1;
  }
  return false;
}

TEST_P(DoorUnderAChangingClock, TheVisitGoesOn) {
  if (!OnPath("faketime")) GTEST_SKIP() << "faketime is not installed (Debian package faketime)";
  if (!fs::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no time zone data for Europe/Berlin";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "faketime preloads its library, which a sanitizer build of reva refuses to start with";
#endif
  constexpr long kLead = 12;  // the door starts this many seconds before the change
  DoorRun door;
  DoorRun::Launch launch;
  launch.under = {"faketime", "-f", std::to_string(SecondsUntil(GetParam().changeUtc) - kLead)};
  launch.env = {{"TZ", "Europe/Berlin"}};
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(door.Start(launch));
  AnswerAnsiAndPassTheTitle(door);
  ExpectTheMenu(door);
  door.Send("b");
  ASSERT_TRUE(door.Expect("I'M BUSY, WHADA YA WANT NOW?"));
  ASSERT_TRUE(door.Expect("Joe Caller > "));
  // Idle at the prompt until the clocks have changed, then go on chatting.
  std::this_thread::sleep_until(started + std::chrono::seconds(kLead + 6));
  door.Send("hi\r");
  ASSERT_TRUE(door.Expect(" >  "));
  ASSERT_TRUE(door.Expect("Joe Caller > "));
  door.Send("quit\r");
  ExpectTheEnd(door);
  EXPECT_EQ(door.Seen().find("Keyboard timeout"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EuropeBerlin, DoorUnderAChangingClock,
    testing::Values(SummerTimeCase{"SummerTimeBegins", "2026-03-29 01:00:00"},   // 02:00 CET becomes 03:00 CEST
                    SummerTimeCase{"SummerTimeEnds", "2026-10-25 01:00:00"}),   // 03:00 CEST becomes 02:00 CET
    [](const testing::TestParamInfo<SummerTimeCase>& info) { return info.param.name; });

}  // namespace
