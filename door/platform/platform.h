// The door's only window on the machine: the clock, the caller's line, the
// local keyboard, the environment and the command interpreter. The door's
// modules call these free functions and never touch termios, sockets, ncurses,
// time() or sleep() themselves. The backend behind them is installed once at
// start-up: the real Linux one (platform/linux_*.cpp) or the fake one that
// tests install (tests/support/fake_platform.h). The local screen's cell model is
// in platform/local_screen.h; a backend only decides how it is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What a backend provides. One instance is installed at a time.
class Backend {
 public:
  virtual ~Backend() = default;

  // --- clock ---
  virtual std::string TimeText() = 0;          // local time of day "hh:mm:ss"
  virtual std::string DateText() = 0;          // local date "mm-dd-yyyy"
  virtual int64_t MonotonicMs() = 0;           // milliseconds from an arbitrary start
  virtual int64_t TimeOfDayMs() = 0;           // milliseconds since local midnight (0 .. 86399999)
  virtual void SleepMs(int64_t ms) = 0;        // a pause (the fake advances its clock at once)
  // Waits until the caller's line or the local keyboard may have input, or
  // until timeoutMs has passed (negative: no limit). True when input may wait.
  virtual bool WaitForInput(int64_t timeoutMs) = 0;
  // True once the BBS or the system asked the door to stop (hang-up, terminate):
  // the door treats it as carrier loss.
  virtual bool TerminationRequested() { return false; }

  // --- caller's line ---
  // Opens the line for port `port` (1-based); fossil selects the BBS's
  // already-open connection on standard input/output. Returns 0x1954 when a
  // fossil-mode line is usable, 0 when not; for a serial port 1 on success, 0 on failure.
  virtual int LineOpen(int port, bool fossil) = 0;
  virtual void LineClose() = 0;
  virtual void LinePurgeInput() = 0;
  virtual bool LineDataWaiting() = 0;
  virtual int LineReadByte() = 0;              // next received byte, -1 when none waits
  virtual bool LineSend(std::string_view bytes) = 0;  // false when the carrier went while sending
  virtual bool LineCarrierLost() = 0;
  // A send that the caller holds back waits no later than this moment
  // (MonotonicMs; negative: no deadline) and drops the rest of its bytes.
  virtual void LineSetSendDeadline(int64_t monotonicMs) { (void)monotonicMs; }
  // True when the last send stopped at that deadline with bytes unsent.
  virtual bool LineSendCutShort() { return false; }
  // The caller's connection is this inherited descriptor rather than standard
  // input/output (a DOOR32.SYS handle); takes effect at the next fossil-mode open.
  virtual void UseLineDescriptor(int fd) { (void)fd; }

  // --- local keyboard and screen ---
  virtual std::string LocalReadKey() = 0;      // "" none; one byte, or NUL + scan code
  virtual void LocalScreenRefresh() = 0;       // show what changed in the cell model

  // --- machine ---
  virtual std::string GetEnv(const std::string& name) = 0;  // "" when unset
  virtual void DosVersion(int16_t& major, int16_t& minor) = 0;
  virtual int RunShell() = 0;                  // the sysop's interactive shell on the local terminal
  // The BBS node the session runs on, once known (a headless door offers its
  // local screen under this number).
  virtual void SetNode(int /*node*/) {}
  // Who the session is for and which drop file the BBS wrote ("" in a local
  // run): with the current folder it tells this door from the doors of other
  // BBSes of the same user that have the same node number.
  virtual void DescribeSession(const std::string& /*caller*/, const std::string& /*dropFile*/) {}
  // A line for the sysop (a warning, a failure's details) on standard error,
  // held back while the sysop's terminal draws the screen on it and written
  // when the terminal is given back. False, writing nothing, when standard
  // error is the caller's line: the caller must never read it.
  virtual bool Notice(const std::string& /*line*/) { return false; }
};

// Installs the backend used from now on (takes ownership); returns the old one.
std::unique_ptr<Backend> Install(std::unique_ptr<Backend> backend);
// The backend in use; using the machine before a backend is installed is a
// fault of the program (it stops with a message).
Backend& Current();

// Thin free functions over the current backend, as the door's modules call them.
inline std::string TimeText() { return Current().TimeText(); }
inline std::string DateText() { return Current().DateText(); }
inline int64_t MonotonicMs() { return Current().MonotonicMs(); }
inline int64_t TimeOfDayMs() { return Current().TimeOfDayMs(); }
inline bool TerminationRequested() { return Current().TerminationRequested(); }
inline void SleepMs(int64_t ms) { Current().SleepMs(ms); }
inline bool WaitForInput(int64_t timeoutMs) { return Current().WaitForInput(timeoutMs); }
inline int LineOpen(int port, bool fossil) { return Current().LineOpen(port, fossil); }
inline void LineClose() { Current().LineClose(); }
inline void LinePurgeInput() { Current().LinePurgeInput(); }
inline bool LineDataWaiting() { return Current().LineDataWaiting(); }
inline int LineReadByte() { return Current().LineReadByte(); }
inline bool LineSend(std::string_view bytes) { return Current().LineSend(bytes); }
inline bool LineCarrierLost() { return Current().LineCarrierLost(); }
inline void LineSetSendDeadline(int64_t monotonicMs) { Current().LineSetSendDeadline(monotonicMs); }
inline bool LineSendCutShort() { return Current().LineSendCutShort(); }
inline void UseLineDescriptor(int fd) { Current().UseLineDescriptor(fd); }
inline std::string LocalReadKey() { return Current().LocalReadKey(); }
inline void LocalScreenRefresh() { Current().LocalScreenRefresh(); }
inline std::string GetEnv(const std::string& name) { return Current().GetEnv(name); }
inline void DosVersion(int16_t& major, int16_t& minor) { Current().DosVersion(major, minor); }
inline int RunShell() { return Current().RunShell(); }
inline void SetNode(int node) { Current().SetNode(node); }
inline void DescribeSession(const std::string& caller, const std::string& dropFile) {
  Current().DescribeSession(caller, dropFile);
}
inline bool Notice(const std::string& line) { return Current().Notice(line); }

}  // namespace platform
