// reva, the chat door: the program's entry and the door's outermost trap.
// Every way out of the door ends here: a ProgramEnd carries the exit status,
// a run-time fault is reported (and logged) before the door ends.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "base/faults.h"
#include "base/serial_line.h"
#include "chat/program_flow.h"
#include "core/exit.h"
#include "core/startup.h"
#include "platform/linux_backend.h"
#include "reva_version.h"

namespace {

const char* const kUsage =
    "Usage: reva CONFIG [/FD] [/IRQ | *IRQ]\n"
    "       reva CONFIG LOCAL\n"
    "       reva --help | --version\n"
    "\n"
    "reva is a chat door: a BBS starts it for one caller, who picks one of six\n"
    "personas from a menu and talks with it.\n"
    "\n"
    "  CONFIG   the door's configuration file: line 1 the drop file's path,\n"
    "           line 2 the BBS name, lines 3 and 4 the sysop's first and last name\n"
    "  /FD      the caller's connection is this program's standard input and output\n"
    "           (how Linux BBSes run native doors)\n"
    "  /N, *N   without /FD: the serial port's IRQ (ignored on Linux)\n"
    "  LOCAL    a test run at the console, without a configuration or drop file\n"
    "\n"
    "See reva(1) for the configuration file, the drop files and the environment.\n";

// The door's run inside its trap; returns the exit status.
int RunTrapped() {
  try {
    try {
      RunDoor();
    } catch (const RuntimeFault& fault) {
      CoreErrorTrap(fault.ErrorNumber, fault.Line, fault.What);
    } catch (const std::bad_alloc&) {
      CoreErrorTrap(ErrorNumber::OutOfMemory, Location::Unknown);
    } catch (const std::exception&) {
      CoreErrorTrap(ErrorNumber::IllegalFunctionCall, Location::Unknown);  // any other fault of the run time: "Illegal Function Call"
    }
  } catch (const ProgramEnd& end) {
    return end.ExitCode;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("reva " REVA_VERSION);
    return 0;
  }
  // Nothing to run, or an option of ours mistyped: say how the door is started.
  // (The door's own options start with "/" or "*" or are words; a leading
  // "-" is never one of them.)
  if (argc < 2) {
    std::fputs("reva: which configuration file?\n\n", stderr);
    std::fputs(kUsage, stderr);
    return 2;
  }
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "reva: unknown option %s\n\n", argv[i]);
      std::fputs(kUsage, stderr);
      return 2;
    }
  // The real machine first: everything after this (the environment of the
  // command line's %IRQ%, the configuration file) is read from it.
  platform::InstallLinuxBackend();
  // A screen leaves in one write, when the door next reads or waits.
  SetSendHolding(true);
  SetCommandLine(argc, argv);
  const platform::LinuxOptions machine = MachineOptions();
  platform::ConfigureLinuxBackend(machine);
  int status = RunTrapped();
  if (machine.localRun && status == 0) {
    // The local screen goes with the sysop's terminal; say the last word where it stays.
    platform::ShutdownLinuxBackend();
    std::puts("Returning you to DOS");
  }
  return status;
}
