// The real backend of the platform layer on Linux: the clock, the caller's
// line (standard input/output or a serial device, see linux_line.h), the
// sysop's terminal (the display module's renderer) or, without one, the
// monitor socket, the stop signals of the BBS, and the sysop's shell.
//
// Which terminal is the sysop's: in a LOCAL run or with a serial line, the
// terminal the door runs in; with the caller on standard input/output, the
// controlling terminal, but only when it is not the caller's line itself (a
// BBS that starts the door on a pseudo-terminal makes it both). REVA_SYSOP_TTY
// names another terminal, or "none" for no terminal at all. Without one the
// door runs headless and offers its local screen on the monitor socket.
#pragma once

#include <string>

namespace platform {

// What the backend must know of the run to pick the sysop's terminal. The
// door decides these from its own reading of its command line; the platform
// never reads the command line itself.
struct LinuxOptions {
  bool callerOnStdio = false;  // the caller's line is standard input/output
  bool localRun = false;       // a sysop's local test run
};

// Builds the Linux backend, installs it and takes over SIGHUP, SIGTERM, SIGINT
// and SIGPIPE as stop requests: the clock, the environment, files and the
// caller's line work from here on. Everything it changes (raw mode of a
// terminal, the sysop's terminal) is given back on every way out of the program.
void InstallLinuxBackend();
// Tells the installed backend what kind of run this is; it then opens the
// sysop's terminal (or none). Only the first call counts.
void ConfigureLinuxBackend(const LinuxOptions& options);
// Both at once (tests that know their options).
void InstallLinuxBackend(const LinuxOptions& options);

// The terminal that the backend chose for the sysop ("" when headless).
std::string SysopTerminalPath();

// Forgets a stop request that a signal made (tests that send themselves one).
void ClearStopRequest();

// Gives back what the backend took: the terminal modes, the sysop's terminal,
// the monitor socket. Runs by itself at exit; safe to call more than once.
void ShutdownLinuxBackend();

}  // namespace platform
