// The caller's line drivers on Linux: descriptors read without waiting
// through a buffer, the telnet filter, the UTF-8 translation of output, raw
// mode for a terminal on standard input, and the termios set-up of a serial
// device (flow control, carrier from DCD, DTR kept up on close).
#include "platform/linux_line.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace platform {
namespace {
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
constexpr int kSendPollMs = 1000;  // how long one wait for a held-back line lasts before the carrier is checked again
constexpr int64_t kDefaultStallMs = 60000;

int64_t MonotonicNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The mode bits that make a terminal pass raw bytes: no echo, no line
// buffering, no CR/LF translation, no signals from ^C. Flow control and the
// character framing are left as they were.
void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}
}  // namespace

// ---------------------------------------------------------------- telnet

void TelnetFilter::Input(std::string_view in, std::string& out) {
  for (char ch : in) {
    const unsigned char b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::Cr:
        state_ = State::Data;
        if (b == 0 || b == '\n') break;  // CR NUL and CR LF are one CR
        [[fallthrough]];
      case State::Data:
        if (b == kIac) {
          state_ = State::Iac;
        } else {
          out += ch;
          if (b == '\r') state_ = State::Cr;
        }
        break;
      case State::Iac:
        if (b == kIac) {
          out += ch;  // an escaped data byte 255
          state_ = State::Data;
        } else if (b >= kWill && b <= kDont) {
          state_ = State::Option;
        } else if (b == kSb) {
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // a two-byte command (NOP, GA, AYT, ...)
        }
        break;
      case State::Option: state_ = State::Data; break;
      case State::Sub:
        if (b == kIac) state_ = State::SubIac;
        break;
      case State::SubIac: state_ = b == kSe ? State::Data : State::Sub; break;
    }
  }
}

std::string TelnetFilter::Output(std::string_view data) {
  std::string wire;
  wire.reserve(data.size());
  // Runs up to and including each IAC, which is then sent once more.
  for (size_t at = 0; at < data.size();) {
    const void* hit = std::memchr(data.data() + at, kIac, data.size() - at);
    const size_t end = hit ? static_cast<size_t>(static_cast<const char*>(hit) - data.data()) + 1 : data.size();
    wire.append(data.data() + at, end - at);
    if (hit) wire += static_cast<char>(kIac);
    at = end;
  }
  return wire;
}

std::string Cp437HighToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 128)
      out += ch;
    else
      out += Cp437ToUtf8(b);
  }
  return out;
}

LineSettings LineSettingsFrom(const std::function<std::string(const std::string&)>& getEnv) {
  LineSettings s;
  const std::string telnet = getEnv("REVA_TELNET");
  if (telnet == "1") s.telnet = 1;
  if (telnet == "0") s.telnet = 0;
  std::string charset = getEnv("REVA_CHARSET");
  for (char& c : charset) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  s.utf8 = charset == "utf8" || charset == "utf-8";
  s.stallMs = kDefaultStallMs;
  const std::string stall = getEnv("REVA_STALL_SECONDS");
  char* end = nullptr;
  const long seconds = stall.empty() ? 0 : std::strtol(stall.c_str(), &end, 10);
  if (seconds >= 1 && seconds <= 86400 && end && *end == '\0') s.stallMs = seconds * 1000LL;
  return s;
}

std::string SerialDevicePath(int port, const std::function<std::string(const std::string&)>& getEnv) {
  std::string named = getEnv("REVA_COM" + std::to_string(port));
  if (!named.empty()) return named;
  return "/dev/ttyS" + std::to_string(port > 0 ? port - 1 : 0);
}

bool IsTcpSocket(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  if (addr.ss_family != AF_INET && addr.ss_family != AF_INET6) return false;
  int type = 0;
  socklen_t tlen = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &tlen) == 0 && type == SOCK_STREAM;
}

// ---------------------------------------------------------------- common driver

LineDriver::LineDriver(int inFd, int outFd, const LineSettings& settings, const volatile std::sig_atomic_t* stop)
    : inFd_(inFd),
      outFd_(outFd),
      telnet_(settings.telnet == 1 || (settings.telnet == -1 && IsTcpSocket(inFd))),
      utf8_(settings.utf8),
      stop_(stop) {
  outSocket_ = IsSocket(outFd_);
  // A screen leaves in one write; Nagle's algorithm would hold the next one
  // (the echo of a key, a reply) until the caller's delayed acknowledgement.
  if (outSocket_ && IsTcpSocket(outFd_)) {
    int one = 1;
    setsockopt(outFd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  const int flags = fcntl(outFd_, F_GETFL);
  outBlocking_ = !outSocket_ && flags >= 0 && !(flags & O_NONBLOCK);
  stallMs_ = settings.stallMs > 0 ? settings.stallMs : kDefaultStallMs;
}

LineDriver::~LineDriver() = default;

bool LineDriver::Fill() {
  if (lost_ || readiness_ == Readiness::Nothing) return false;
  if (readiness_ == Readiness::Unknown) {
    pollfd p{inFd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) {
      if (steered_) readiness_ = Readiness::Nothing;
      return false;
    }
    if (p.revents & POLLNVAL) {
      lost_ = true;
      return false;
    }
  }
  char chunk[4096];
  ssize_t n = read(inFd_, chunk, sizeof chunk);
  // A short read took everything there was: the next look is the next wait's.
  readiness_ = steered_ && !(n > 0 && static_cast<size_t>(n) == sizeof chunk) ? Readiness::Nothing
                                                                               : Readiness::Unknown;
  if (n > 0) {
    if (pos_ == buffer_.size()) {
      buffer_.clear();
      pos_ = 0;
    }
    if (telnet_)
      filter_.Input(std::string_view(chunk, static_cast<size_t>(n)), buffer_);
    else
      buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
  lost_ = true;  // end of file, a hang-up (EIO on a terminal) or a reset
  return false;
}

bool LineDriver::DataWaiting() {
  if (Buffered()) return true;
  Fill();
  return Buffered();
}

int LineDriver::ReadByte() {
  if (!DataWaiting()) return -1;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

void LineDriver::PurgeInput() {
  buffer_.clear();
  pos_ = 0;
  readiness_ = Readiness::Unknown;  // what came since the last wait goes too
  for (int i = 0; i < 64 && Fill(); ++i) {
    buffer_.clear();
    pos_ = 0;
  }
}

bool LineDriver::CarrierLost() {
  if (lost_ || (stop_ && *stop_)) return true;
  if (!Buffered()) Fill();  // a read finds an end of file or a hang-up
  return lost_;
}

bool LineDriver::Send(std::string_view bytes) {
  cutShort_ = false;
  if (lost_ || (stop_ && *stop_)) return false;
  // Most screens need no translation at all: they go out as they are.
  if (!utf8_ && (!telnet_ || std::memchr(bytes.data(), kIac, bytes.size()) == nullptr)) return WriteAll(bytes);
  std::string wire = utf8_ ? Cp437HighToUtf8(bytes) : std::string(bytes);
  if (telnet_) wire = TelnetFilter::Output(wire);
  return WriteAll(wire);
}

void StopSignalSet(sigset_t& set) {
  sigemptyset(&set);
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGPIPE}) sigaddset(&set, s);
}

ssize_t LineDriver::WriteSome(const char* data, size_t size) {
  if (outSocket_) return send(outFd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (!outBlocking_) return write(outFd_, data, size);
  // Standard output shared with the BBS: non-blocking for this one write
  // only, so that the BBS finds its descriptor as it left it.
  const int flags = fcntl(outFd_, F_GETFL);
  if (flags < 0) return -1;
  if (fcntl(outFd_, F_SETFL, flags | O_NONBLOCK) != 0) return -1;
  const ssize_t n = write(outFd_, data, size);
  const int saved = errno;
  fcntl(outFd_, F_SETFL, flags);
  errno = saved;
  return n;
}

bool LineDriver::WriteAll(std::string_view wire) {
  size_t off = 0;
  int64_t lastProgress = MonotonicNowMs();
  while (off < wire.size()) {
    if (stop_ && *stop_) return false;
    ssize_t n = WriteSome(wire.data() + off, wire.size() - off);
    if (n > 0) {
      off += static_cast<size_t>(n);
      lastProgress = MonotonicNowMs();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) break;
    // The caller or the modem holds the line back: wait in poll, never past
    // a stop request, the deadline or the stall limit.
    const int64_t now = MonotonicNowMs();
    if (deadlineMs_ >= 0 && now >= deadlineMs_) {
      cutShort_ = true;  // the rest is dropped; the door ends the visit for the time
      return true;
    }
    if (now - lastProgress >= stallMs_) break;  // a caller who accepts nothing is gone
    int64_t wait = std::min<int64_t>(kSendPollMs, stallMs_ - (now - lastProgress));
    if (deadlineMs_ >= 0) wait = std::min(wait, deadlineMs_ - now);
    pollfd p{outFd_, POLLOUT, 0};
    if (sendWait_) {
      sendWait_(p, static_cast<int>(std::max<int64_t>(wait, 0)));
    } else {
      // The stop signals stay blocked from the look at the flag until ppoll()
      // waits, so one that comes in between interrupts the wait instead of
      // being noticed only after it. (The backend's wait has its wake pipe.)
      wait = std::max<int64_t>(wait, 0);
      const struct timespec limit{static_cast<time_t>(wait / 1000), static_cast<long>(wait % 1000) * 1000000L};
      sigset_t stops, before;
      StopSignalSet(stops);
      pthread_sigmask(SIG_BLOCK, &stops, &before);
      const bool stop = stop_ && *stop_;
      if (stop || ppoll(&p, 1, &limit, &before) <= 0) p.revents = 0;
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (stop_ && *stop_) return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    if (!(p.revents & POLLOUT) && CarrierLost()) return false;
  }
  if (off == wire.size()) return true;
  lost_ = true;
  return false;
}

// ---------------------------------------------------------------- standard input/output

StdioLine::StdioLine(int inFd, int outFd, const LineSettings& settings, const volatile std::sig_atomic_t* stop)
    : LineDriver(inFd, outFd, settings, stop) {}

StdioLine* StdioLine::Open(int inFd, int outFd, const LineSettings& settings,
                           const volatile std::sig_atomic_t* stop) {
  int inFlags = fcntl(inFd, F_GETFL);
  int outFlags = fcntl(outFd, F_GETFL);
  if (inFlags < 0 || outFlags < 0) return nullptr;
  if ((inFlags & O_ACCMODE) == O_WRONLY || (outFlags & O_ACCMODE) == O_RDONLY) return nullptr;
  auto* line = new StdioLine(inFd, outFd, settings, stop);
  if (isatty(inFd) && tcgetattr(inFd, &line->saved_) == 0) {
    termios raw = line->saved_;
    MakeRaw(raw);
    line->raw_ = tcsetattr(inFd, TCSANOW, &raw) == 0;
  }
  return line;
}

StdioLine::~StdioLine() { RestoreTerminal(); }

void StdioLine::RestoreTerminal() {
  if (!raw_) return;
  tcsetattr(inFd_, TCSANOW, &saved_);
  raw_ = false;
}

// ---------------------------------------------------------------- serial device

DeviceLine::DeviceLine(int fd, const LineSettings& settings, const volatile std::sig_atomic_t* stop,
                       const termios& saved)
    : LineDriver(fd, fd, settings, stop), saved_(saved) {
  modemStatus_ = [](int f, int& bits) { return ioctl(f, TIOCMGET, &bits) == 0; };
}

DeviceLine* DeviceLine::Open(const std::string& path, const LineSettings& settings,
                             const volatile std::sig_atomic_t* stop) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios saved{};
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) {
    int err = errno == 0 ? ENOTTY : errno;
    close(fd);
    errno = err;
    return nullptr;
  }
  // Speed, character size, parity and stop bits stay as the BBS left them.
  termios t = saved;
  MakeRaw(t);
  t.c_iflag |= IXON | IXOFF;
  t.c_iflag &= ~static_cast<tcflag_t>(IXANY);
  t.c_cflag |= CRTSCTS | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);  // closing must not drop DTR and with it the call
  tcsetattr(fd, TCSANOW, &t);
  return new DeviceLine(fd, settings, stop, saved);
}

DeviceLine::~DeviceLine() { Close(); }

void DeviceLine::Close() {
  if (closed_) return;
  closed_ = true;
  termios back = saved_;
  back.c_cflag &= ~static_cast<tcflag_t>(HUPCL);  // as found, except that DTR stays up
  tcsetattr(inFd_, TCSANOW, &back);
  close(inFd_);
}

bool DeviceLine::CarrierLost() {
  if (LineDriver::CarrierLost()) return true;
  int bits = 0;
  // A device without modem lines (a pseudo-terminal) reports none: its
  // carrier is its end of file.
  if (modemStatus_ && modemStatus_(inFd_, bits) && !(bits & TIOCM_CAR)) lost_ = true;
  return lost_;
}

}  // namespace platform
