// The door side of the sysop's monitor socket (one listening socket, at most
// one attached viewer) and the wire helpers both sides share. See monitor.h
// for the protocol and the security rules. Single-threaded like the door:
// every call returns at once and nothing here ever waits for a viewer.
#include "platform/monitor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace platform {
namespace {

constexpr size_t kViewerMessageLimit = 16;  // a key message is 1-2 bytes of payload
constexpr int kViewerSendBuffer = 32 * 1024;  // a stuck viewer holds only a few stale frames
constexpr int kReadsPerService = 16;          // a flooding viewer cannot starve the door

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string ErrnoText() { return std::strerror(errno); }

std::string NodeText(int node) { return "node " + std::to_string(node); }

// Everything the running monitor holds; one per process.
struct State {
  bool running = false;
  pid_t owner = 0;  // the process that started it; a forked child must not remove the socket
  int node = 0;
  std::string sockPath, lockPath, infoPath, error;
  int listenFd = -1, lockFd = -1, viewerFd = -1;
  // Output to the viewer: what is left of the message(s) in flight.
  std::string out;
  size_t outSent = 0;
  bool wantWrite = false;  // the last send hit a full socket
  MonitorDecoder in{kViewerMessageLimit};
  std::deque<std::string> keys;
  const LocalScreen* screen = nullptr;
  // What the viewer was last sent.
  bool sentAny = false;
  uint64_t sentGeneration = 0;
  int sentRow = 0, sentCol = 0;
  bool sentShown = false;
  int64_t lastFrameMs = 0;

  ~State();
};

State& S() {
  static State state;
  return state;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Sends one short message without waiting and closes the connection.
void SendAndClose(int fd, char type, const std::string& text) {
  std::string msg = MonitorEncode(type, text);
  (void)!send(fd, msg.data(), msg.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  close(fd);
}

void Detach() {
  State& s = S();
  CloseFd(s.viewerFd);
  s.out.clear();
  s.outSent = 0;
  s.wantWrite = false;
  s.in = MonitorDecoder(kViewerMessageLimit);
  s.sentAny = false;
}

// Writes what waits for the viewer as far as the socket takes it.
void Flush() {
  State& s = S();
  while (s.viewerFd >= 0 && s.outSent < s.out.size()) {
    ssize_t n = send(s.viewerFd, s.out.data() + s.outSent, s.out.size() - s.outSent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      s.outSent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      s.wantWrite = true;
      return;
    } else {
      Detach();
      return;
    }
  }
  s.out.clear();
  s.outSent = 0;
  s.wantWrite = false;
}

const LocalScreen& CurrentScreen() {
  State& s = S();
  return s.screen ? *s.screen : Screen();
}

bool ScreenChanged() {
  const State& s = S();
  const LocalScreen& scr = CurrentScreen();
  return !s.sentAny || scr.Generation() != s.sentGeneration || scr.CursorRow() != s.sentRow ||
         scr.CursorCol() != s.sentCol || scr.CursorShown() != s.sentShown;
}

// Queues the current screen as a frame and remembers what was sent.
void QueueFrame(int64_t now) {
  State& s = S();
  const LocalScreen& scr = CurrentScreen();
  s.out += MonitorEncode('F', MonitorFramePayload(scr));
  s.sentAny = true;
  s.sentGeneration = scr.Generation();
  s.sentRow = scr.CursorRow();
  s.sentCol = scr.CursorCol();
  s.sentShown = scr.CursorShown();
  s.lastFrameMs = now;
}

// Sends a frame when the screen changed, nothing is in flight and the rate limit allows.
void SendFrameIfDue() {
  State& s = S();
  if (s.viewerFd < 0 || !s.out.empty() || !ScreenChanged()) return;
  int64_t now = NowMs();
  if (s.sentAny && now - s.lastFrameMs < kMonitorFrameIntervalMs) return;
  QueueFrame(now);
  Flush();
}

void Attach(int fd) {
  State& s = S();
  Detach();
  s.viewerFd = fd;
  int size = kViewerSendBuffer;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  std::string hello;
  hello += static_cast<char>(kMonitorProtocolVersion);
  hello += static_cast<char>(s.node & 0xFF);
  hello += static_cast<char>((s.node >> 8) & 0xFF);
  hello += static_cast<char>(LocalScreen::kRows);
  hello += static_cast<char>(LocalScreen::kCols);
  s.out = MonitorEncode('H', hello);
  QueueFrame(NowMs());
  Flush();
}

// Takes every waiting connection: the same user becomes the viewer, anyone else is refused.
void AcceptAll() {
  State& s = S();
  for (;;) {
    int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
      SendAndClose(fd, 'R', "refused: the door could not tell who is asking");
      continue;
    }
    if (cred.uid != geteuid()) {
      SendAndClose(fd, 'R', "refused: the door on " + NodeText(s.node) +
                                " runs as another user; only that user may attach to it");
      continue;
    }
    if (s.viewerFd >= 0) {
      SendAndClose(fd, 'R', NodeText(s.node) + " already has a sysop attached");
      continue;
    }
    Attach(fd);
  }
}

// Takes one message from the viewer; false when it breaks the protocol.
bool TakeViewerMessage(const MonitorMessage& m) {
  State& s = S();
  if (m.type != 'K') return false;
  const std::string& k = m.payload;
  if (k.size() == 1 ? k[0] == '\0' : (k.size() != 2 || k[0] != '\0')) return false;
  if (k.size() == 2 && static_cast<unsigned char>(k[1]) == 0x3F) return true;  // F5: no shell here
  if (s.keys.size() < kMonitorKeyQueueLimit) s.keys.push_back(k);
  return true;
}

void ReadViewer() {
  State& s = S();
  char buf[256];
  for (int i = 0; i < kReadsPerService && s.viewerFd >= 0; ++i) {
    ssize_t n = recv(s.viewerFd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      Detach();
      return;
    }
    s.in.Feed(buf, static_cast<size_t>(n));
    MonitorMessage m;
    while (s.in.Next(m)) {
      if (!TakeViewerMessage(m)) {
        Detach();
        return;
      }
    }
    if (s.in.Broken()) {
      Detach();
      return;
    }
  }
}

// "node<N>" or "node<N>-<tag>": the name of a door's socket, lock and info files without the ending.
std::string SocketStem(int node, const std::string& tag) {
  return "node" + std::to_string(node) + (tag.empty() ? "" : "-" + tag);
}

// Reads node and tag from a socket file's name; false for any other name.
bool ParseSocketName(const std::string& name, int& node, std::string& tag) {
  const std::string end = ".sock";
  if (name.rfind("node", 0) != 0 || name.size() <= 4 + end.size() ||
      name.compare(name.size() - end.size(), end.size(), end) != 0)
    return false;
  const std::string stem = name.substr(4, name.size() - 4 - end.size());
  const size_t dash = stem.find('-');
  const std::string digits = stem.substr(0, dash);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  node = std::stoi(digits);
  tag = dash == std::string::npos ? "" : stem.substr(dash + 1);
  if (dash != std::string::npos && (tag.size() != 8 || tag.find_first_not_of("0123456789abcdef") != std::string::npos))
    return false;
  return node <= 65535;
}

// A value of the info file on one line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// True while a running door holds the lock (the door's flock, tried without waiting).
bool DoorHoldsLock(const std::string& lockPath) {
  int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // a lock taken here goes with the descriptor
  return held;
}

// Reads a door's info file (at most a few kilobytes) into info.
void ReadInfo(const std::string& path, MonitorDoorInfo& info) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0) return;
  const std::string text(buf, static_cast<size_t>(n));
  for (size_t at = 0; at < text.size();) {
    size_t endOfLine = text.find('\n', at);
    if (endOfLine == std::string::npos) endOfLine = text.size();
    const std::string line = text.substr(at, endOfLine - at);
    at = endOfLine + 1;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "caller") info.caller = value;
    else if (key == "door") info.doorFolder = value;
    else if (key == "drop") info.dropFolder = value;
  }
}

bool Fail(const std::string& why) {
  S().error = why;
  return false;
}

// Why `dir` is not a private folder of this user ("" when it is): a real
// folder (no link), owned by the user, with no access for group or others.
// Both sides hold to it: the door before it offers a socket there, the
// viewer before it connects to one.
std::string PrivateDirProblem(const std::string& dir) {
  struct stat st{};
  if (lstat(dir.c_str(), &st) != 0) return "cannot examine the monitor folder " + dir + ": " + ErrnoText();
  if (!S_ISDIR(st.st_mode)) return "the monitor folder " + dir + " is not a folder (a link or a file is in its place)";
  if (st.st_uid != geteuid())
    return "the monitor folder " + dir + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return "the monitor folder " + dir + " is open to other users (mode " + mode + "); it must be 0700";
  }
  return "";
}

// Creates the folder (last component, 0700) and checks it is a private folder of ours.
bool PrepareDir(const std::string& dir) {
  if (dir.empty()) return Fail("no folder for the monitor socket");
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return Fail("cannot create the monitor folder " + dir + ": " + ErrnoText());
  const std::string problem = PrivateDirProblem(dir);
  return problem.empty() ? true : Fail(problem);
}

// Fills a socket address; false when the path does not fit.
bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void StopQuietly(bool tellViewer) {
  State& s = S();
  if (!s.running) return;
  bool ours = s.owner == getpid();
  if (tellViewer && ours && s.viewerFd >= 0) {
    s.out += MonitorEncode('B', "the door on " + NodeText(s.node) + " has ended");
    Flush();
  }
  Detach();
  CloseFd(s.listenFd);
  if (ours) unlink(s.sockPath.c_str());
  if (ours && !s.infoPath.empty()) unlink(s.infoPath.c_str());
  CloseFd(s.lockFd);  // releases the node; the lock file stays so that locking never races
  s.keys.clear();
  s.running = false;
  s.sockPath.clear();
  s.infoPath.clear();
}

State::~State() {
  if (running && owner == getpid()) StopQuietly(true);
}

}  // namespace

// ------------------------------------------------------------------ door side

bool MonitorStart(int node, const std::string& dirIn, const MonitorDoorInfo* info) {
  State& s = S();
  StopQuietly(false);
  s.error.clear();
  if (node < 0 || node > 65535) return Fail("node number " + std::to_string(node) + " is out of range");
  std::string dir = dirIn.empty() ? MonitorDir() : dirIn;
  if (!PrepareDir(dir)) return false;
  const std::string tag = info ? MonitorTag(info->doorFolder, info->dropFolder) : "";
  const std::string stem = dir + "/" + SocketStem(node, tag);
  std::string sockPath = MonitorSocketPath(dir, node, tag);
  sockaddr_un addr{};
  if (!SocketAddress(sockPath, addr)) return Fail("the monitor socket path " + sockPath + " is too long");

  // The lock decides between a live door (keeps its socket) and a stale socket (replaced).
  std::string lockPath = stem + ".lock";
  int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) return Fail("cannot open " + lockPath + ": " + ErrnoText());
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(lockFd);
    if (errno == EWOULDBLOCK) return Fail("another running door already offers " + NodeText(node) + " at " + sockPath);
    return Fail("cannot lock " + lockPath + ": " + ErrnoText());
  }
  struct stat st{};
  if (lstat(sockPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      close(lockFd);
      return Fail(sockPath + " is in the way and is not a socket; remove it");
    }
    unlink(sockPath.c_str());  // left by a door that ended without cleaning up
  }

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    close(lockFd);
    return Fail("cannot create the monitor socket: " + ErrnoText());
  }
  mode_t oldMask = umask(0177);  // the file is born 0600; the folder is private anyway
  int bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  int bindErrno = errno;
  umask(oldMask);
  if (bound != 0 || chmod(sockPath.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
    std::string why = std::strerror(bound != 0 ? bindErrno : errno);
    close(fd);
    if (bound == 0) unlink(sockPath.c_str());
    close(lockFd);
    return Fail("cannot offer the monitor socket " + sockPath + ": " + why);
  }

  if (info) {
    // Who and where, for the sysop's list (a failure only leaves the door unlisted by name).
    std::string text = "node=" + std::to_string(node) + "\ncaller=" + OneLine(info->caller) +
                       "\ndoor=" + OneLine(info->doorFolder) + "\ndrop=" + OneLine(info->dropFolder) + "\n";
    s.infoPath = stem + ".info";
    int infoFd = open(s.infoPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (infoFd >= 0) {
      (void)!write(infoFd, text.data(), text.size());
      close(infoFd);
    }
  }
  s.running = true;
  s.owner = getpid();
  s.node = node;
  s.sockPath = sockPath;
  s.lockPath = lockPath;
  s.listenFd = fd;
  s.lockFd = lockFd;
  s.keys.clear();
  return true;
}

void MonitorStop() { StopQuietly(true); }

bool MonitorRunning() { return S().running; }

std::string MonitorError() { return S().error; }

std::string MonitorSocketPath() { return S().sockPath; }

void MonitorFds(std::vector<int>& fds) {
  const State& s = S();
  if (s.listenFd >= 0) fds.push_back(s.listenFd);
  if (s.viewerFd >= 0) fds.push_back(s.viewerFd);
}

void MonitorPollFds(std::vector<pollfd>& fds) {
  const State& s = S();
  if (s.listenFd >= 0) fds.push_back({s.listenFd, POLLIN, 0});
  if (s.viewerFd >= 0) fds.push_back({s.viewerFd, static_cast<short>(POLLIN | (s.wantWrite ? POLLOUT : 0)), 0});
}

int64_t MonitorWaitLimitMs(int64_t timeoutMs) {
  const State& s = S();
  if (s.viewerFd < 0 || !s.out.empty() || !ScreenChanged()) return timeoutMs;
  int64_t due = s.sentAny ? s.lastFrameMs + kMonitorFrameIntervalMs - NowMs() : 0;
  if (due < 0) due = 0;
  return timeoutMs < 0 ? due : std::min(timeoutMs, due);
}

void MonitorService() {
  State& s = S();
  if (!s.running) return;
  AcceptAll();
  if (s.viewerFd >= 0) ReadViewer();
  if (s.viewerFd >= 0 && !s.out.empty()) Flush();
  SendFrameIfDue();
}

std::string MonitorReadKey() {
  State& s = S();
  if (s.keys.empty()) return "";
  std::string key = std::move(s.keys.front());
  s.keys.pop_front();
  return key;
}

void MonitorPublish(const LocalScreen& screen) {
  State& s = S();
  s.screen = &screen;
  if (s.viewerFd < 0) return;
  if (!s.out.empty()) Flush();
  SendFrameIfDue();
}

bool MonitorAttached() { return S().viewerFd >= 0; }

size_t MonitorPendingBytes() {
  const State& s = S();
  return s.out.size() - s.outSent;
}

// ------------------------------------------------------------------ both sides

std::string MonitorDir() {
  const char* dir = std::getenv("REVA_MONITOR_DIR");
  if (dir && *dir) return dir;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && *run) return std::string(run) + "/reva";
  return "/tmp/reva-" + std::to_string(geteuid());
}

std::vector<std::string> MonitorDirCandidates() {
  std::vector<std::string> dirs;
  auto add = [&dirs](const std::string& d) {
    if (!d.empty() && std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
  };
  add(MonitorDir());
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && *run) add(std::string(run) + "/reva");
  add("/run/user/" + std::to_string(geteuid()) + "/reva");
  add("/tmp/reva-" + std::to_string(geteuid()));
  return dirs;
}

std::string MonitorTag(const std::string& doorFolder, const std::string& dropFolder) {
  // FNV-1a over both folders with a separator that no path holds.
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const std::string& text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
    h = (h ^ 0) * 1099511628211ULL;
  };
  mix(doorFolder);
  mix(dropFolder);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>((h >> 32) ^ h));
  return buf;
}

std::string MonitorSocketPath(const std::string& dir, int node, const std::string& tag) {
  return dir + "/" + SocketStem(node, tag) + ".sock";
}

std::vector<MonitorListing> MonitorListDoors(const std::vector<std::string>& dirs) {
  std::vector<MonitorListing> doors;
  for (const std::string& dir : dirs) {
    if (!PrivateDirProblem(dir).empty()) continue;  // nobody else's sockets, nor a planted folder
    DIR* d = opendir(dir.c_str());
    if (!d) continue;
    std::vector<MonitorListing> here;
    while (dirent* e = readdir(d)) {
      int node = 0;
      std::string tag;
      if (!ParseSocketName(e->d_name, node, tag)) continue;
      const std::string stem = dir + "/" + SocketStem(node, tag);
      if (!DoorHoldsLock(stem + ".lock")) continue;  // a socket left by a door that ended
      MonitorListing door{dir, tag, {}};
      door.info.node = node;
      ReadInfo(stem + ".info", door.info);
      here.push_back(door);
    }
    closedir(d);
    std::sort(here.begin(), here.end(), [](const MonitorListing& a, const MonitorListing& b) {
      return a.info.node != b.info.node ? a.info.node < b.info.node : a.tag < b.tag;
    });
    doors.insert(doors.end(), here.begin(), here.end());
  }
  return doors;
}

std::string MonitorEncode(char type, std::string_view payload) {
  size_t n = std::min<size_t>(payload.size(), 0xFFFF);
  std::string out;
  out.reserve(3 + n);
  out += type;
  out += static_cast<char>(n & 0xFF);
  out += static_cast<char>((n >> 8) & 0xFF);
  out.append(payload.data(), n);
  return out;
}

void MonitorDecoder::Feed(const char* bytes, size_t n) {
  if (broken_) return;
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  buffer_.append(bytes, n);
}

bool MonitorDecoder::Next(MonitorMessage& message) {
  if (broken_ || buffer_.size() - start_ < 3) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(buffer_.data() + start_);
  size_t len = p[1] | (static_cast<size_t>(p[2]) << 8);
  if (len > maxPayload_) {
    broken_ = true;
    return false;
  }
  if (buffer_.size() - start_ < 3 + len) return false;
  message.type = static_cast<char>(p[0]);
  message.payload.assign(buffer_, start_ + 3, len);
  start_ += 3 + len;
  if (start_ > 4096 && start_ * 2 > buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  return true;
}

std::string MonitorFramePayload(const LocalScreen& screen) {
  std::string p;
  p.reserve(kMonitorFramePayload);
  p += static_cast<char>(screen.CursorRow());
  p += static_cast<char>(screen.CursorCol());
  p += static_cast<char>(screen.CursorShown() ? 1 : 0);
  for (int r = 1; r <= LocalScreen::kRows; ++r) {
    const Cell* cells = screen.Row(r);
    for (int c = 0; c < LocalScreen::kCols; ++c) {
      p += static_cast<char>(cells[c].ch);
      p += static_cast<char>(cells[c].attr);
    }
  }
  return p;
}

bool MonitorParseFrame(std::string_view payload, MonitorFrame& frame) {
  if (payload.size() != kMonitorFramePayload) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(payload.data());
  frame.cursorRow = p[0];
  frame.cursorCol = p[1];
  frame.cursorShown = p[2] != 0;
  p += 3;
  for (int r = 0; r < LocalScreen::kRows; ++r)
    for (int c = 0; c < LocalScreen::kCols; ++c, p += 2) frame.cells[r][c] = {p[0], p[1]};
  return true;
}

bool MonitorParseHello(std::string_view payload, MonitorHello& hello) {
  if (payload.size() < 5) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(payload.data());
  hello.version = p[0];
  hello.node = p[1] | (p[2] << 8);
  hello.rows = p[3];
  hello.cols = p[4];
  return true;
}

int MonitorConnect(const std::string& dir, int node, std::string& error, const std::string& tag) {
  std::string path = MonitorSocketPath(dir, node, tag);
  sockaddr_un addr{};
  if (!SocketAddress(path, addr)) {
    error = "the socket path " + path + " is too long";
    return -1;
  }
  // Whoever answers gets the sysop's keys and shows the sysop a screen: only
  // a door of this user, in a folder nobody else can plant a socket in.
  struct stat folder{};
  if (lstat(dir.c_str(), &folder) != 0 && errno == ENOENT) {
    error = "no door is running on " + NodeText(node) + " (there is no " + dir + ")";
    return -1;
  }
  if (std::string problem = PrivateDirProblem(dir); !problem.empty()) {
    error = problem + "; not connecting";
    return -1;
  }
  struct stat sock{};
  if (lstat(path.c_str(), &sock) == 0) {
    if (!S_ISSOCK(sock.st_mode)) {
      error = path + " is not a socket; not connecting";
      return -1;
    }
    if (sock.st_uid != geteuid()) {
      error = path + " belongs to another user (uid " + std::to_string(sock.st_uid) + "); not connecting";
      return -1;
    }
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = "cannot create a socket: " + ErrnoText();
    return -1;
  }
  int rc;
  do rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
      error = "cannot tell who answers on " + path + "; not connecting";
    } else if (cred.uid != geteuid()) {
      error = "the program behind " + path + " runs as another user (uid " + std::to_string(cred.uid) +
              "), not as a door of yours; not connecting";
    } else {
      return fd;
    }
    close(fd);
    return -1;
  }
  int err = errno;
  close(fd);
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      error = "no door is running on " + NodeText(node) + " (there is no " + path + ")";
      break;
    case ECONNREFUSED:
      error = "no door is running on " + NodeText(node) + " (" + path + " was left by a door that ended)";
      break;
    case EACCES:
    case EPERM:
      error = "permission denied on " + path + ": the door on " + NodeText(node) +
              " runs as another user; attach as that user";
      break;
    default:
      error = "cannot connect to " + path + ": " + std::strerror(err);
  }
  return -1;
}

}  // namespace platform
