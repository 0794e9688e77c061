// The Linux backend: clock readings, sleeps and the one poll() the door
// waits in (caller's line, sysop's terminal, monitor socket, stop signals),
// the choice of the sysop's terminal, the caller's line drivers, the local
// keys, and the sysop's shell. Signals only set a flag and wake the poll
// through a pipe; the door acts on them between its own steps.
#include "platform/linux_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/linux_line.h"
#include "platform/local_keys.h"
#include "platform/local_screen.h"
#include "platform/monitor.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace platform {
namespace {
constexpr int kFossilAnswer = 0x1954;
constexpr int kStopSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGPIPE};
const char* const kShellKey = "\0\x3f";  // F5: never from the monitor, whose viewer has no shell to see

volatile std::sig_atomic_t stopRequested = 0;
int wakePipe[2] = {-1, -1};

void OnStopSignal(int) {
  int saved = errno;
  stopRequested = 1;
  if (wakePipe[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &b, 1);
  }
  errno = saved;
}

// Holds the stop signals back from the look at the stop flag until the wait
// that follows: the wait (ppoll with `before`) lets them in atomically, so a
// signal between the look and the wait interrupts the wait at once.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stops;
    StopSignalSet(stops);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
  }
  ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
  sigset_t before;
};

// poll() for `timeoutMs` (negative: no limit) with the signal mask `mask` while it waits.
int WaitWithMask(std::vector<pollfd>& fds, int64_t timeoutMs, const sigset_t& mask) {
  struct timespec ts{};
  if (timeoutMs >= 0) {
    ts.tv_sec = static_cast<time_t>(timeoutMs / 1000);
    ts.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L;
  }
  return ppoll(fds.data(), fds.size(), timeoutMs >= 0 ? &ts : nullptr, &mask);
}

void DrainWakePipe() {
  char buf[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], buf, sizeof buf) > 0) {
  }
}

std::string EnvOf(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}

struct timespec Now(clockid_t clock) {
  struct timespec ts{};
  clock_gettime(clock, &ts);
  return ts;
}

// The local wall clock, broken down, with the milliseconds.
struct LocalClock {
  std::tm tm{};
  int ms = 0;
};
LocalClock ReadLocalClock() {
  struct timespec ts = Now(CLOCK_REALTIME);
  LocalClock c;
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &c.tm);
  c.ms = static_cast<int>(ts.tv_nsec / 1000000);
  return c;
}

bool SameDevice(const struct stat& a, int fd) {
  struct stat b{};
  return fstat(fd, &b) == 0 && S_ISCHR(b.st_mode) && S_ISCHR(a.st_mode) && a.st_rdev == b.st_rdev;
}

// True when the terminal at path is the device of either line descriptor.
bool IsCallersLine(const std::string& path, int in, int out) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && (SameDevice(st, in) || SameDevice(st, out));
}

// True when fd is a terminal and it is this process's controlling terminal.
bool IsControllingTerminal(int fd) { return isatty(fd) && tcgetsid(fd) != -1; }

// The sysop's terminal for these options, "" for none (see the header).
std::string ChooseSysopTerminal(const LinuxOptions& options) {
  const std::string named = EnvOf("REVA_SYSOP_TTY");
  if (named == "none") return "";
  const bool callerOnStdio = options.callerOnStdio && !options.localRun;
  if (!named.empty()) {
    struct stat st{};
    if (stat(named.c_str(), &st) != 0) return "";
    if (callerOnStdio && (SameDevice(st, 0) || SameDevice(st, 1))) return "";  // never the caller's line
    return named;
  }
  if (callerOnStdio) {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "";
    close(fd);
    if (IsControllingTerminal(0) || IsControllingTerminal(1)) return "";  // the caller's line is that terminal
    return "/dev/tty";
  }
  for (int fd : {1, 0, 2})
    if (isatty(fd)) {
      const char* name = ttyname(fd);
      if (name) return name;
    }
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  close(fd);
  return "/dev/tty";
}

// The sysop's interactive shell: $SHELL when it names a program, else /bin/sh.
std::string ShellPath() {
  std::string shell = EnvOf("SHELL");
  if (!shell.empty() && shell[0] == '/' && access(shell.c_str(), X_OK) == 0) return shell;
  return "/bin/sh";
}

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// REVA_TEST_TIME=hh:mm:ss starts the door's time of day there (tests of the
// time limit that cannot wait for the wall clock); the offset to the real
// time of day, 0 when unset or malformed.
int64_t TestClockOffsetMs() {
  const std::string t = EnvOf("REVA_TEST_TIME");
  int h = 0, m = 0, sec = 0;
  char tail = 0;
  if (t.empty() || std::sscanf(t.c_str(), "%d:%d:%d%c", &h, &m, &sec, &tail) != 3) return 0;
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return 0;
  LocalClock c = ReadLocalClock();
  const int64_t real = ((c.tm.tm_hour * 60LL + c.tm.tm_min) * 60 + c.tm.tm_sec) * 1000 + c.ms;
  return ((h * 60LL + m) * 60 + sec) * 1000 - real;
}

constexpr int kMonitorDescriptors = 3;  // the listening socket, its lock and one viewer
constexpr int kWorkDescriptors = 3;     // a file read, a replacement with its folder, the error log

// True when `count` more descriptors can be opened now.
bool DescriptorsSpare(int count) {
  std::vector<int> taken;
  for (int i = 0; i < count; ++i) {
    int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) break;
    taken.push_back(fd);
  }
  const bool enough = static_cast<int>(taken.size()) == count;
  for (int fd : taken) close(fd);
  return enough;
}

class LinuxBackend : public Backend {
 public:
  LinuxBackend() : settings_(LineSettingsFrom(EnvOf)), clockOffsetMs_(TestClockOffsetMs()) {}

  // The sysop's terminal for these options, chosen once.
  void Configure(const LinuxOptions& options) {
    if (configured_) return;
    configured_ = true;
    callerOnStdio_ = options.callerOnStdio && !options.localRun;
    ttyPath_ = ChooseSysopTerminal(options);
    if (!ttyPath_.empty() && !TerminalOpen(ttyPath_)) ttyPath_.clear();
    if (const std::string size = TerminalSizeShortfall(); !size.empty())
      Notice("reva: the sysop's terminal " + ttyPath_ + " is " + size +
             ", smaller than the door's 80 x 25 screen: the status line's second row and the key legend were cut off");
  }
  ~LinuxBackend() override { Shutdown(); }

  void Shutdown() {
    if (TerminalIsOpen()) TerminalClose();
    if (MonitorRunning()) MonitorStop();
    if (stdio_) stdio_->RestoreTerminal();
    if (device_) device_->Close();
    WriteHeldNotices();
  }

  bool Notice(const std::string& line) override {
    if (StderrIsCallersLine()) return false;
    if (TerminalIsOpen() && isatty(2)) {
      held_.push_back(line);  // the screen would cover it: said when the terminal is given back
      return true;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    return true;
  }

  const std::string& TtyPath() const { return ttyPath_; }

  // --- clock ---
  std::string TimeText() override {
    const int64_t s = TimeOfDayMs() / 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    return buf;
  }
  std::string DateText() override {
    LocalClock c = ReadLocalClock();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", c.tm.tm_mon + 1, c.tm.tm_mday, c.tm.tm_year + 1900);
    return buf;
  }
  int64_t TimeOfDayMs() override {
    LocalClock c = ReadLocalClock();
    const int64_t ms = ((c.tm.tm_hour * 60LL + c.tm.tm_min) * 60 + c.tm.tm_sec) * 1000 + c.ms + clockOffsetMs_;
    return ((ms % kDayMs) + kDayMs) % kDayMs;
  }
  int64_t MonotonicMs() override {
    struct timespec ts = Now(CLOCK_MONOTONIC);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
  }

  void SleepMs(int64_t ms) override {
    Refresh();
    const int64_t until = MonotonicMs() + ms;
    StopSignalsHeld held;
    for (;;) {
      int64_t left = until - MonotonicMs();
      if (left <= 0 || stopRequested) return;
      std::vector<pollfd> fds{{wakePipe[0], POLLIN, 0}};
      // A caller who hangs up ends the wait: the door notices at its next step, not seconds later.
      if (line_) fds.push_back({line_->InputFd(), POLLRDHUP, 0});
      if (MonitorRunning()) {
        MonitorPollFds(fds);
        left = MonitorWaitLimitMs(left);
      }
      WaitWithMask(fds, std::min<int64_t>(left, 60000), held.before);
      DrainWakePipe();
      ServiceMonitor();
      localLooked_ = false;
      if (line_) line_->NoteReadiness(LineDriver::Readiness::Unknown);
      if (line_ && (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) return;
    }
  }

  // Touches only what woke it: the wake pipe, the sysop's terminal and the
  // monitor's sockets are read when poll says so (the monitor also when its
  // next frame is due), and the line driver is told whether the caller's
  // line has anything, so that the pass after the wait reads it without
  // asking again.
  bool WaitForInput(int64_t timeoutMs) override {
    Refresh();
    if (InputReady() || stopRequested) return true;
    std::vector<pollfd>& fds = waitFds_;
    fds.clear();
    fds.push_back({wakePipe[0], POLLIN, 0});
    const size_t lineAt = fds.size();
    if (line_) fds.push_back({line_->InputFd(), POLLIN, 0});
    const size_t ttyAt = fds.size();
    if (TerminalInputFd() >= 0) fds.push_back({TerminalInputFd(), POLLIN, 0});
    const size_t monitorAt = fds.size();
    if (MonitorRunning()) {
      MonitorPollFds(fds);
      timeoutMs = MonitorWaitLimitMs(timeoutMs);
    }
    const int64_t limit = timeoutMs < 0 ? -1 : std::min<int64_t>(timeoutMs, 1 << 30);
    int r;
    if (wakePipe[0] >= 0) {
      // A stop signal between the look at the flag above and this wait
      // leaves a byte in the wake pipe, which ends the wait at once.
      r = poll(fds.data(), fds.size(), static_cast<int>(limit));
    } else {
      StopSignalsHeld held;
      r = stopRequested ? 0 : WaitWithMask(fds, limit, held.before);
    }
    localLooked_ = true;
    if (fds[0].revents & POLLIN) DrainWakePipe();
    if (r < 0) {
      if (line_) line_->NoteReadiness(LineDriver::Readiness::Unknown);
      localLooked_ = false;
      return true;  // a signal: let the door look at it
    }
    if (TerminalInputFd() >= 0 && ttyAt < fds.size() && fds[ttyAt].fd == TerminalInputFd()) {
      if (fds[ttyAt].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        TerminalClose();  // the sysop's terminal went away: carry on headless
        ttyPath_.clear();
        StartMonitor();
      } else if (fds[ttyAt].revents & POLLIN) {
        ReadTerminalKeys();
      }
    }
    bool monitorWoke = r == 0;  // a frame may be due
    for (size_t i = monitorAt; i < fds.size(); ++i) monitorWoke = monitorWoke || fds[i].revents != 0;
    if (monitorWoke) ServiceMonitor();
    const bool lineEvent = line_ && lineAt < fds.size() && fds[lineAt].revents != 0;
    if (line_)
      line_->NoteReadiness(lineEvent ? LineDriver::Readiness::Readable : LineDriver::Readiness::Nothing);
    return lineEvent || InputReady() || stopRequested;
  }

  bool TerminationRequested() override { return stopRequested != 0; }

  // --- caller's line ---
  int LineOpen(int port, bool fossil) override {
    if (fossil) {
      const int in = lineFd_ >= 0 ? lineFd_ : 0, out = lineFd_ >= 0 ? lineFd_ : 1;
      if (!stdio_) stdio_.reset(StdioLine::Open(in, out, settings_, &stopRequested));
      line_ = stdio_.get();
      if (line_) line_->SetSendWait([this](pollfd& p, int ms) { SendWait(p, ms); });
      // Whatever the command line said, the sysop's mirror never goes out on the caller's line.
      if (line_ && !ttyPath_.empty() && IsCallersLine(ttyPath_, in, out)) {
        TerminalClose();
        ttyPath_.clear();
        StartMonitor();
      }
      return line_ ? kFossilAnswer : 0;
    }
    const std::string path = SerialDevicePath(port, EnvOf);
    device_.reset(DeviceLine::Open(path, settings_, &stopRequested));
    line_ = device_.get();
    if (line_) line_->SetSendWait([this](pollfd& p, int ms) { SendWait(p, ms); });
    return line_ ? 1 : 0;
  }
  void UseLineDescriptor(int fd) override { lineFd_ = fd; }
  void LineClose() override {
    if (device_) device_->Close();
    device_.reset();
    line_ = nullptr;  // standard input/output stays with the BBS, raw mode until the end
  }
  void LinePurgeInput() override {
    if (line_) line_->PurgeInput();
  }
  bool LineDataWaiting() override { return line_ && line_->DataWaiting(); }
  int LineReadByte() override { return line_ ? line_->ReadByte() : -1; }
  bool LineSend(std::string_view bytes) override {
    if (!line_) return false;
    line_->SetSendDeadline(sendDeadlineMs_);
    return line_->Send(bytes);
  }
  void LineSetSendDeadline(int64_t monotonicMs) override { sendDeadlineMs_ = monotonicMs; }
  bool LineSendCutShort() override { return line_ && line_->SendCutShort(); }
  bool LineCarrierLost() override { return !line_ || line_->CarrierLost(); }

  // --- local keyboard and screen ---
  std::string LocalReadKey() override {
    // The last input wait read whatever the sysop's side had; after any other
    // wait (or before the first) look at it here.
    if (keys_.empty() && !localLooked_) {
      ReadTerminalKeys();
      ServiceMonitor();
    }
    if (keys_.empty()) return "";
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void LocalScreenRefresh() override { Refresh(); }

  // --- machine ---
  std::string GetEnv(const std::string& name) override { return EnvOf(name); }
  void DosVersion(int16_t& major, int16_t& minor) override {
    struct utsname u{};
    major = 1;
    minor = 0;
    int a = 0, b = 0;
    if (uname(&u) == 0 && std::sscanf(u.release, "%d.%d", &a, &b) == 2) {
      major = static_cast<int16_t>(a);
      minor = static_cast<int16_t>(b);
    }
  }
  int RunShell() override;
  void DescribeSession(const std::string& caller, const std::string& dropFile) override {
    described_ = true;
    info_.caller = caller;
    char cwd[4096];
    info_.doorFolder = getcwd(cwd, sizeof cwd) ? cwd : "";
    const size_t slash = dropFile.rfind('/');
    info_.dropFolder = slash == std::string::npos ? "" : dropFile.substr(0, slash == 0 ? 1 : slash);
  }
  void SetNode(int node) override {
    node_ = node > 0 ? node : 1;
    if (ttyPath_.empty()) StartMonitor();
  }

 private:
  // True when standard error reaches the caller: the same terminal device as
  // the caller's line, or the same socket or pipe (a BBS that hands a door
  // one descriptor for everything).
  bool StderrIsCallersLine() const {
    if (!callerOnStdio_ && !stdio_) return false;
    struct stat err{};
    if (fstat(2, &err) != 0) return false;
    auto same = [&err](int fd) {
      struct stat st{};
      if (fstat(fd, &st) != 0) return false;
      if (S_ISCHR(err.st_mode) && S_ISCHR(st.st_mode)) return err.st_rdev == st.st_rdev;
      return err.st_dev == st.st_dev && err.st_ino == st.st_ino;
    };
    if (lineFd_ >= 0) return same(lineFd_);
    return same(0) || same(1);
  }

  void WriteHeldNotices() {
    const bool toLog = StderrIsCallersLine();
    for (const std::string& line : held_) {
      if (toLog) AppendToFile(kErrorLogName, line + "\r\n");
      else std::fprintf(stderr, "%s\n", line.c_str());
    }
    held_.clear();
  }

  bool InputReady() const { return !keys_.empty() || (line_ && line_->Buffered()); }

  // A send held back by the caller waits here: a stop signal wakes it, and
  // the sysop's viewer keeps being served (its keys wait for the door).
  void SendWait(pollfd& line, int timeoutMs) {
    StopSignalsHeld held;
    std::vector<pollfd> fds{line, {wakePipe[0], POLLIN, 0}};
    int64_t limit = stopRequested ? 0 : timeoutMs;
    if (MonitorRunning()) {
      MonitorPublish(Screen());
      MonitorPollFds(fds);
      limit = MonitorWaitLimitMs(limit);
    }
    if (WaitWithMask(fds, limit, held.before) < 0) fds[0].revents = 0;
    DrainWakePipe();
    ServiceMonitor();
    localLooked_ = false;
    if (line_) line_->NoteReadiness(LineDriver::Readiness::Unknown);
    line.revents = fds[0].revents;
  }

  void Refresh() {
    if (TerminalIsOpen()) TerminalRender(Screen());
    if (MonitorRunning()) MonitorPublish(Screen());
  }

  void ReadTerminalKeys() {
    if (!TerminalIsOpen()) return;
    for (int key; (key = TerminalReadKey()) != -1;) localKeys_.Feed(key, keys_);
    localKeys_.Flush(keys_);
  }

  void StartMonitor() {
    if (monitorTried_ || node_ <= 0 || EnvOf("REVA_MONITOR") == "0") return;
    monitorTried_ = true;
    // The monitor holds up to three descriptors for the whole visit; under a
    // tight descriptor limit the drop file's write-back needs them more.
    if (!DescriptorsSpare(kMonitorDescriptors + kWorkDescriptors)) {
      const std::string line = "reva: node " + std::to_string(node_) +
                               ": no sysop monitor: too few file descriptors left (ulimit -n) to offer it";
      if (!Notice(line)) AppendToFile(kErrorLogName, line + "\r\n");
      return;
    }
    // A sysop who cannot reach the node must be able to find out why; when
    // standard error is the caller's line, the error log says it instead.
    info_.node = node_;
    if (!MonitorStart(node_, "", described_ ? &info_ : nullptr)) {
      const std::string line = "reva: node " + std::to_string(node_) + ": no sysop monitor: " + MonitorError();
      if (!Notice(line)) AppendToFile(kErrorLogName, line + "\r\n");
    }
  }

  void ServiceMonitor() {
    if (!MonitorRunning()) return;
    MonitorService();
    for (std::string k; !(k = MonitorReadKey()).empty();)
      if (k != std::string(kShellKey, 2)) keys_.push_back(k);
  }

  bool configured_ = false;
  bool callerOnStdio_ = false;
  bool described_ = false;
  MonitorDoorInfo info_;  // what the sysop's list shows of this door
  std::vector<std::string> held_;  // notices waiting for the sysop's terminal to be given back
  LineSettings settings_;
  int64_t clockOffsetMs_ = 0;
  std::string ttyPath_;
  int lineFd_ = -1;  // the caller's inherited descriptor, -1 for standard input/output
  std::unique_ptr<StdioLine> stdio_;
  std::unique_ptr<DeviceLine> device_;
  LineDriver* line_ = nullptr;
  int64_t sendDeadlineMs_ = -1;
  std::deque<std::string> keys_;
  LocalKeyDecoder localKeys_;
  std::vector<pollfd> waitFds_;  // kept between waits: no allocation per key
  bool localLooked_ = false;     // the last wait was an input wait that served the sysop's side
  int node_ = 0;
  bool monitorTried_ = false;
};

int LinuxBackend::RunShell() {
  if (!TerminalIsOpen()) return -1;  // no local terminal: nowhere to run a shell
  const std::string shell = ShellPath();
  const std::string tty = ttyPath_;
  TerminalSuspend();
  // Like system(): the door ignores the keyboard's signals while the shell has the terminal.
  struct sigaction ignore{}, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  int status = -1;
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    for (int s : kStopSignals) signal(s, SIG_DFL);
    int fd = open(tty.c_str(), O_RDWR);
    if (fd < 0) _exit(127);
    // The shell gets the sysop's terminal and nothing of the caller's line.
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    const char* base = std::strrchr(shell.c_str(), '/');
    execl(shell.c_str(), base ? base + 1 : shell.c_str(), static_cast<char*>(nullptr));
    execl("/bin/sh", "sh", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  TerminalResume();
  return status;
}

LinuxBackend* installed = nullptr;

void InstallStopHandlers() {
  // The pipe only hastens a wake-up that the signal masks of the waits give
  // anyway: under a tight descriptor limit the door's files come first.
  if (wakePipe[0] < 0 && (!DescriptorsSpare(2 + kWorkDescriptors) || pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0))
    wakePipe[0] = wakePipe[1] = -1;
  struct sigaction sa{};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked write or poll returns and the door looks at the flag
  for (int s : kStopSignals) sigaction(s, &sa, nullptr);
}
}  // namespace

void InstallLinuxBackend() {
  InstallStopHandlers();
  auto backend = std::make_unique<LinuxBackend>();
  installed = backend.get();
  Install(std::move(backend));
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(ShutdownLinuxBackend);
    static std::terminate_handler previous = std::set_terminate([] {
      ShutdownLinuxBackend();
      if (previous) previous();
      std::abort();
    });
  }
}

void ConfigureLinuxBackend(const LinuxOptions& options) {
  if (installed && &Current() == installed) installed->Configure(options);
}

void InstallLinuxBackend(const LinuxOptions& options) {
  InstallLinuxBackend();
  ConfigureLinuxBackend(options);
}

void ClearStopRequest() {
  stopRequested = 0;
  DrainWakePipe();
}

std::string SysopTerminalPath() { return installed ? installed->TtyPath() : ""; }

void ShutdownLinuxBackend() {
  if (installed && &Current() == installed) installed->Shutdown();
}

}  // namespace platform
