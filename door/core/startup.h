// Start-up: DOS version, command line, configuration file, drop file, line.
#pragma once

#include <cstdint>
#include <string>

#include "base/faults.h"
#include "platform/linux_backend.h"

// The command line as the door sees it: blanks before it removed, cut at CR or NUL, upper case.
extern std::string CommandLine;

// Location number of the configuration file's run-time errors in the error report.
inline constexpr int16_t kLocConfigFile = Location::ConfigFile;

// Sets CommandLine from the program's arguments.
void SetCommandLine(int argc, char** argv);
// Sets CommandLine from a text (tests; the same rules as the program's arguments).
void SetCommandLineText(const std::string& Text);
// True when the configuration file named on the command line gives a DOOR32.SYS
// as its drop file (its caller is on the door's standard input/output or an
// inherited descriptor, even without "/FD").
bool ConfigNamesDoor32();
// The door's start-up; returns only when the door can run.
void StartSession();
// Opens the caller's line as the configuration and drop file ask (fossil mode
// or a serial port), as start-up does and the idle re-opening does again; a
// fossil driver that does not answer ends the session with its message. The
// carrier event is left to the caller.
void OpenCallerLine();
// The operating system's version; a major version 0 is reported as 1.
void DosVersion(int16_t& Major, int16_t& Minor);

// The options the command line gives, read the way StartSession reads them.
struct CommandLineOptions {
  std::string ConfigPath;  // the first word, trimmed (upper case)
  bool Local = false;      // "LOCAL" among the options
  bool Fossil = false;     // "/FD" among the options
  int16_t Irq = 0;         // the IRQ option, or the IRQ setting for "%IRQ%"
};
// Reads CommandLine. The options are looked for after the first word (the
// configuration path): a Linux path such as /usr/local/etc/reva.cfg is not an option.
CommandLineOptions ParseCommandLine();
// True when the command line asks for a local run (the configuration file and drop file are not read).
bool LocalOptionGiven();
// What the machine must know before start-up, by the door's own reading of
// CommandLine: a local run, and whether the caller is on standard
// input/output ("/FD", or a configuration that names a DOOR32.SYS).
platform::LinuxOptions MachineOptions();
