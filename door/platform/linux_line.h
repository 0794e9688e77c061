// The caller's line on Linux: the BBS's connection on standard input/output
// (fossil mode) or a serial device driven through termios, with the telnet
// filter for a caller on a TCP socket and the optional UTF-8 translation of
// what is sent. Carrier loss is end of file, a hang-up or a reset on the
// descriptor, DCD low on a serial device, or a stop request from the BBS
// (a signal the backend turns into a flag this driver is given).
#pragma once

#include <signal.h>
#include <termios.h>

#include <poll.h>
#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The signals by which the BBS or the system asks the door to stop (SIGHUP,
// SIGTERM, SIGINT, SIGPIPE): the backend's handlers turn them into a flag.
void StopSignalSet(sigset_t& set);

// Telnet on the wire, both ways. Input: commands (IAC ...) are taken out,
// IAC IAC is a data byte 255, CR NUL and CR LF become CR. Output: a data
// byte 255 is doubled. The state lives across reads.
class TelnetFilter {
 public:
  // Appends the data bytes of `in` to `out`.
  void Input(std::string_view in, std::string& out);
  // `data` as it must go on the wire.
  static std::string Output(std::string_view data);

 private:
  enum class State : uint8_t { Data, Cr, Iac, Option, Sub, SubIac };
  State state_ = State::Data;
};

// Code page 437 text to UTF-8 for the caller's terminal: bytes 128-255
// become their glyphs, everything below (escape sequences, CR, LF) stays.
std::string Cp437HighToUtf8(std::string_view text);

// Settings a line reads from the environment.
struct LineSettings {
  int telnet = -1;    // REVA_TELNET: 1 on, 0 off, -1 decide by the descriptor (a TCP socket)
  bool utf8 = false;  // REVA_CHARSET=utf8
  // REVA_STALL_SECONDS: how long a caller may accept nothing of what the door
  // sends before the line counts as lost (carrier loss).
  int64_t stallMs = 60000;
};
LineSettings LineSettingsFrom(const std::function<std::string(const std::string&)>& getEnv);

// The device of serial port `port` (1-based): REVA_COM<port> when set, else /dev/ttyS<port-1>.
std::string SerialDevicePath(int port, const std::function<std::string(const std::string&)>& getEnv);

// True when fd is a TCP socket (IPv4 or IPv6).
bool IsTcpSocket(int fd);

// One caller line over a pair of descriptors.
class LineDriver {
 public:
  virtual ~LineDriver();
  virtual void Close() = 0;

  int InputFd() const { return inFd_; }
  bool DataWaiting();                   // reads what the descriptor has without waiting
  int ReadByte();                       // -1 when none waits
  void PurgeInput();
  // Sends without ever blocking in a write: while the caller holds the line
  // back the driver waits in poll (SendWait), never past a stop request, the
  // send deadline or the stall limit. False when the carrier went while
  // sending (including a caller who accepted nothing for the stall limit).
  bool Send(std::string_view bytes);
  virtual bool CarrierLost();
  bool Buffered() const { return pos_ < buffer_.size(); }
  // What the backend's last wait learned of the input: readable (a read
  // takes what came, or finds the end of the line), or nothing came (no
  // look at the descriptor until the next wait). After any other wait the
  // driver looks for itself (Unknown). Once told, the driver also counts a
  // short read as having taken everything until the next wait; a driver
  // never told looks at the descriptor on every call.
  enum class Readiness : uint8_t { Unknown, Readable, Nothing };
  void NoteReadiness(Readiness r) {
    readiness_ = r;
    steered_ = true;
  }

  // How a held-back send waits: `line` asks for POLLOUT on the output; the
  // hook may add descriptors of its own (the stop pipe, the sysop's viewer),
  // serves them, and leaves the line's revents in `line`. Without a hook the
  // wait is a plain poll of the line.
  using SendWait = std::function<void(pollfd& line, int timeoutMs)>;
  void SetSendWait(SendWait wait) { sendWait_ = std::move(wait); }
  // The monotonic moment (CLOCK_MONOTONIC, ms) at which a held-back send stops
  // waiting and drops the rest of its bytes; negative for none.
  void SetSendDeadline(int64_t monotonicMs) { deadlineMs_ = monotonicMs; }
  // True when the last send stopped at the deadline with bytes left unsent.
  bool SendCutShort() const { return cutShort_; }

 protected:
  LineDriver(int inFd, int outFd, const LineSettings& settings, const volatile std::sig_atomic_t* stop);
  // Reads once from the descriptor if it has something; false when there was nothing.
  bool Fill();
  bool WriteAll(std::string_view wire);
  // One write that never blocks: bytes taken, or -1 with errno.
  ssize_t WriteSome(const char* data, size_t size);

  int inFd_, outFd_;
  bool outSocket_ = false;
  bool outBlocking_ = false;  // the output is a blocking descriptor we share with the BBS
  int64_t stallMs_;
  int64_t deadlineMs_ = -1;
  bool cutShort_ = false;
  SendWait sendWait_;
  bool telnet_;
  bool utf8_;
  const volatile std::sig_atomic_t* stop_;  // set by the backend's signal handlers
  bool lost_ = false;
  TelnetFilter filter_;
  std::string buffer_;
  size_t pos_ = 0;
  Readiness readiness_ = Readiness::Unknown;
  bool steered_ = false;  // a backend that waits on the descriptor tells the driver what it found
};

// Fossil mode: the BBS's connection on standard input and output (or any
// other pair, for tests). A terminal there is put into raw mode for the
// visit; the backend restores it (RestoreTerminal) on every way out.
class StdioLine : public LineDriver {
 public:
  // Null when the descriptors are not usable (closed, or not readable / writable).
  static StdioLine* Open(int inFd, int outFd, const LineSettings& settings, const volatile std::sig_atomic_t* stop);
  ~StdioLine() override;
  void Close() override {}  // the descriptors belong to the BBS; raw mode stays until the end
  // Gives a terminal on the input back its settings as found. Safe to call more than once.
  void RestoreTerminal();
  bool MadeRaw() const { return raw_; }

 private:
  StdioLine(int inFd, int outFd, const LineSettings& settings, const volatile std::sig_atomic_t* stop);
  bool raw_ = false;
  termios saved_{};
};

// A serial device through termios: speed and framing as the BBS left them,
// raw bytes, RTS/CTS and XON/XOFF, carrier from DCD, DTR left up on close.
class DeviceLine : public LineDriver {
 public:
  // Reads the modem status bits (TIOCMGET); replaceable so tests can lower DCD.
  using ModemStatus = std::function<bool(int fd, int& bits)>;

  // Null (with errno set) when the device cannot be opened or is not a terminal.
  static DeviceLine* Open(const std::string& path, const LineSettings& settings,
                          const volatile std::sig_atomic_t* stop);
  ~DeviceLine() override;
  void Close() override;
  bool CarrierLost() override;
  void SetModemStatus(ModemStatus status) { modemStatus_ = std::move(status); }

 private:
  DeviceLine(int fd, const LineSettings& settings, const volatile std::sig_atomic_t* stop, const termios& saved);
  termios saved_;
  bool closed_ = false;
  ModemStatus modemStatus_;
};

}  // namespace platform
