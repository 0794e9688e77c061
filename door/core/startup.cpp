// Start-up: the DOS version test, the command line, the door's configuration
// file with its environment placeholders, the drop file (read by the drop-file
// module), the first status line and the caller's line. A local run replaces
// the configuration and the drop file by built-in values. Messages shown
// before the line is open go to the local screen only.
#include "core/startup.h"

#include <vector>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/faults.h"
#include "base/run_state.h"
#include "base/serial_line.h"
#include "base/session_output.h"
#include "base/text.h"
#include "core/exit.h"
#include "core/timekeeping.h"
#include "display/boxit.h"
#include "display/display.h"
#include "display/status_line.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

std::string CommandLine;

namespace {

// What start-up trims off the command line's words and the configuration's lines.
constexpr std::string_view kBlanks = " \t";

// The command line before upper-casing: the configuration path as the BBS wrote it.
std::string CommandLineAsGiven;
const RunStateReset resetCommandLine([] {
  CommandLine.clear();
  CommandLineAsGiven.clear();
});

// The first word (up to its first blank) and the rest of a command line.
void SplitFirstWord(const std::string& line, std::string& first, std::string& rest) {
  size_t blank = line.find(' ');
  first = blank == std::string::npos ? line : line.substr(0, blank + 1);
  rest = blank == std::string::npos ? "" : line.substr(blank + 1);
}

// Writes a message on the local screen only (before the line is open).
void LocalMessage(int row, int col, const std::string& text) {
  WriteSysopScreen(text, row, col);
  platform::LocalScreenRefresh();
}

// The local screen cleared in the normal colour.
void ClearLocalScreen() {
  auto& screen = platform::Screen();
  screen.SetAttribute(7);
  screen.ClearWindow();
}

// The built-in caller of a sysop's local run.
void LocalSetUp() {
  Caller.UserName = "SysOp";
  Caller.FirstName = "SysOp";
  Caller.TimeAllowed = 999;
  Caller.TimesOn = 1;
  Caller.BbsName = "Local";
  Caller.ComPort = 1;
  Caller.LocalOnly = 1;
  Caller.NodeNumber = 1;
  Caller.LocalScreenOn = -1;
  std::string now = platform::TimeText();
  Caller.LogonTime = now.substr(0, 5);
  Caller.LogonMinute = static_cast<int16_t>(std::stoi(now.substr(0, 2)) * 60 + std::stoi(now.substr(3, 2)));
  // Today as mm-dd-yy: the form the drop files' readers leave, so a local
  // run's status line shows the date as a real call's does.
  std::string date = platform::DateText();  // mm-dd-yyyy
  Caller.LastDateOn = date.substr(0, 2) + "-" + date.substr(3, 2) + "-" + date.substr(8, 2);
  Caller.BaudText = "LOCAL";
  Caller.PortSpeed = "LOCAL";
  Caller.AnsiOn = -1;
  Caller.ColourOn = -1;
}

// Reads the configuration file into the caller record; its faults are run-time errors.
void ReadConfigurationFile(const std::string& asGiven) {
  // The BBS's own spelling is tried first; the door's upper-cased one is found without regard to case.
  std::string path = platform::FileExists(asGiven) || !platform::FileExists(Caller.ConfigPath) ? asGiven : Caller.ConfigPath;
  const FaultSubject subject("the configuration file", path);
  if (!platform::FileExists(path)) RaiseRuntimeError(ErrorNumber::FileNotFound, Location::ConfigFile);
  std::vector<std::string> lines = SplitTextLines(ReadFileOrFault(path, Location::ConfigFile));
  if (lines.size() < 4) RaiseRuntimeError(ErrorNumber::InputPastEnd, Location::ConfigFile);

  Caller.DropFilePath = UpperCase(Trim(lines[0], kBlanks));
  for (const char* name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"}) {
    std::string placeholder = std::string("%") + name + "%";
    size_t at = Caller.DropFilePath.find(placeholder);
    if (at != std::string::npos) Caller.DropFilePath.replace(at, placeholder.size(), platform::GetEnv(name));
  }
  Caller.BbsName = Trim(lines[1], kBlanks);
  Caller.SysopFirstName = Trim(lines[2], kBlanks);
  Caller.SysopLastName = Trim(lines[3], kBlanks);
  Caller.SysopName = Caller.SysopFirstName + " " + Caller.SysopLastName;
  ConfigLinesAfterFour.clear();
  for (size_t i = 4; i < lines.size(); ++i) ConfigLinesAfterFour.push_back(Trim(lines[i], kBlanks));
}

// The big "ERROR!" screen for a command line without a configuration path; ends the program.
[[noreturn]] void NoConfigurationPath() {
  ClearLocalScreen();
  LocalMessage(0, 0, "\a");
  int16_t attribute = 0;
  PackAttribute(31, 4, attribute);
  BigText("ERROR!", "#", 8, 20, attribute);
  LocalMessage(20, 20, "No Configuration file has been specified!");
  SysopNotice("reva: No Configuration file has been specified! (the first word of the command line names it)");
  WaitSeconds(3);
  // A door that could not start says so in its exit status too.
  EndProgram(1);
}

}  // namespace

// Sets CommandLine from the program's arguments.
void SetCommandLine(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  SetCommandLineText(text);
}

// Sets CommandLine: leading blanks removed, cut at CR or NUL, upper case.
void SetCommandLineText(const std::string& Text) {
  std::string line = Text.substr(0, Text.find_first_of(std::string("\r\0", 2)));
  size_t start = line.find_first_not_of(' ');
  CommandLineAsGiven = start == std::string::npos ? "" : line.substr(start);
  CommandLine = UpperCase(CommandLineAsGiven);
}

// The options of CommandLine; the first word is the configuration path.
CommandLineOptions ParseCommandLine() {
  CommandLineOptions o;
  std::string first, options;
  SplitFirstWord(CommandLine, first, options);
  o.ConfigPath = Trim(first, kBlanks);
  o.Local = options.find("LOCAL") != std::string::npos || o.ConfigPath == "LOCAL";
  o.Fossil = options.find("/FD") != std::string::npos;
  size_t slash = options.find('/'), star = options.find('*');
  if (slash != std::string::npos || star != std::string::npos) {
    if (options.find("%IRQ%") != std::string::npos) {
      o.Irq = Number16(platform::GetEnv("IRQ"));
    } else {
      size_t at = slash != std::string::npos ? slash : star;
      o.Irq = Number16(options.substr(at + 1, 2));
    }
  }
  return o;
}

// True when the command line asks for a local run.
bool LocalOptionGiven() { return ParseCommandLine().Local; }

// The machine's options by the door's reading of its command line.
platform::LinuxOptions MachineOptions() {
  const CommandLineOptions options = ParseCommandLine();
  platform::LinuxOptions machine;
  machine.localRun = options.Local;
  machine.callerOnStdio = !options.Local && (options.Fossil || ConfigNamesDoor32());
  return machine;
}

// The door's start-up, in its order; every failure ends the program inside it.
void StartSession() {
  int16_t major = 0, minor = 0;
  DosVersion(major, minor);
  if (major < 3) {
    LocalMessage(0, 0, "\a");
    ClearLocalScreen();
    LocalMessage(0, 0, "\r\nThis program requires the use of DOS 3.x and above!!\r\n\a");
    WaitSeconds(3);
    EndSession("N");
  }

  Caller.TimeAdjust = 0;
  Caller.CrLf = "\r\n";
  Caller.EscChar = "\x1b";
  Caller.SpaceChar = " ";
  Caller.DoorStartMinute = MinuteOfDay();
  Caller.LastKeyTime = SecondsOfDay();
  Caller.ArrowMenuMode = 0;
  Caller.CurRow = 1;
  Caller.CurCol = 1;

  CommandLineOptions options = ParseCommandLine();
  Caller.IrqNumber = options.Irq;
  Caller.FossilMode = options.Fossil ? 1 : 0;
  Caller.ConfigPath = options.ConfigPath;

  if (options.Local) {
    LocalSetUp();
  } else {
    if (Caller.ConfigPath.empty()) NoConfigurationPath();
    std::string givenFirst, rest;
    SplitFirstWord(CommandLineAsGiven, givenFirst, rest);
    ReadConfigurationFile(Trim(givenFirst, kBlanks));
    ReadDropFile();
    if (Caller.DropFileType == 11) {
      // DOOR32.SYS hands the door the open connection: standard input/output or an inherited descriptor.
      Caller.FossilMode = 1;
      if (Door32Handle >= 0) platform::UseLineDescriptor(Door32Handle);
    }
  }

  if (Caller.FirstName.empty()) {
    size_t blank = Caller.UserName.find(' ');
    if (blank != std::string::npos) Caller.FirstName = Caller.UserName.substr(0, blank);
  }
  Caller.LocalOnly = Caller.BaudText == "LOCAL" ? 1 : 0;
  platform::DescribeSession(Caller.UserName,
                            options.Local ? std::string() : platform::FullPath(dropfile::FileNameOf(Caller.DropFilePath)));

  DrawStatusLine();
  Caller.CurRow = static_cast<int16_t>(platform::Screen().CursorRow());
  Caller.CurCol = static_cast<int16_t>(platform::Screen().CursorCol());
  if (Caller.LocalOnly == 1) return;

  OpenCallerLine();
  ArmCarrierEvent();
}

// Opens the line in fossil mode or on the serial port; a fossil driver that does not answer ends the session.
void OpenCallerLine() {
  if (Caller.FossilMode == 1) {
    SerialOpen(Caller.ComPort, Caller.FossilSignature, 0, 0, 0, 3, 1);
    if (Caller.FossilSignature != 0x1954) {
      ClearScreen(0);
      DISPLAY("Fossil driver not initialized!", 12, 0, 1, 0, 10, 1, 1, 1, 0, 0);
      SysopNotice("reva: Fossil driver not initialized! (the caller's line, " +
                  std::string(Door32Handle >= 0 ? "the DOOR32.SYS handle " + std::to_string(Door32Handle)
                                                : "standard input and output") +
                  ", cannot be used)");
      WaitSeconds(5);
      EndSession("Y");
    }
  } else {
    SerialOpen(Caller.ComPort, Caller.IrqNumber, 0, 0, 0, 3, 0);
  }
}

// True when the configuration file named on the command line gives a DOOR32.SYS as its drop file.
bool ConfigNamesDoor32() {
  CommandLineOptions options = ParseCommandLine();
  if (options.Local) return false;
  std::string givenFirst, rest;
  SplitFirstWord(CommandLineAsGiven, givenFirst, rest);
  std::string path = platform::FileExists(Trim(givenFirst, kBlanks)) ? Trim(givenFirst, kBlanks) : options.ConfigPath;
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes) != 0) return false;
  const std::vector<std::string> lines = SplitTextLines(bytes);
  if (lines.empty()) return false;
  const std::string first = UpperCase(Trim(lines[0], kBlanks));
  const std::string name = "DOOR32.SYS";
  return first.size() >= name.size() && first.compare(first.size() - name.size(), name.size(), name) == 0;
}

// The operating system's version; a major version 0 is reported as 1.
void DosVersion(int16_t& Major, int16_t& Minor) {
  platform::DosVersion(Major, Minor);
  if (Major == 0) Major = 1;
}
