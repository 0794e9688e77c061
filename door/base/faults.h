// Every way the door stops short, as values the whole door shares: the
// run-time fault on its way to a module's trap, the program's end with its
// exit status, and the one table of error numbers and location numbers the
// error log reports. Nothing here shows or logs anything: the report is the
// display floor's, the traps are the door core's.
#pragma once

#include <cstdint>
#include <string>

// A run-time failure on its way to its module's error trap. What names the
// thing that failed with its full path ("the drop file /bbs/node1/DOOR.SYS"),
// or is empty when the failure concerns no file.
struct RuntimeFault {
  int16_t ErrorNumber;
  int16_t Line;
  std::string What = {};
};

// Names what the door works on while it lives, for the report of a failure
// raised meanwhile (the innermost one counts):
//   const FaultSubject subject("the configuration file", path);
class FaultSubject {
 public:
  FaultSubject(const char* what, const std::string& path);
  ~FaultSubject();
  FaultSubject(const FaultSubject&) = delete;
  FaultSubject& operator=(const FaultSubject&) = delete;
};
// What the innermost living FaultSubject names ("" when none).
std::string CurrentFaultSubject();
// "the persona script /doors/reva/reva03.dat": a kind of file and its full path.
std::string FileSubject(const char* what, const std::string& path);

// Thrown to end the program; caught only in main, which returns ExitCode.
struct ProgramEnd {
  int ExitCode;
};

// Raises a run-time failure (error number, location number); the trap reports it.
[[noreturn]] void RaiseRuntimeError(int16_t ErrorNumber, int16_t Line);
// Ends the program with the given status (files close by RAII on the way out).
[[noreturn]] void EndProgram(int ExitCode);

// The error numbers the door reports, with the texts of the error screen.
namespace ErrorNumber {
constexpr int16_t SyntaxError = 2, IllegalFunctionCall = 5, Overflow = 6, OutOfMemory = 7,
                  SubscriptOutOfRange = 9, DuplicateDefinition = 10, DivisionByZero = 11, TypeMismatch = 13,
                  OutOfStringSpace = 14, DeviceTimeout = 24, BadFileNumber = 52, FileNotFound = 53,
                  BadFileMode = 54, FileAlreadyOpen = 55, DeviceIoError = 57, FileAlreadyExists = 58,
                  DiskFull = 61, InputPastEnd = 62, BadRecordNumber = 63, BadFileName = 64, TooManyFiles = 67,
                  DeviceUnavailable = 68, PermissionDenied = 70, PathFileAccessError = 75, PathNotFound = 76;
}  // namespace ErrorNumber

// The text of an error number ("File not found" for 53, "Undefined error" for unknown ones).
std::string ErrorText(int Number);
// The error number of a failed file or device operation's errno value: the
// same mapping for every file the door reads or writes (53 file not found,
// 70 permission denied, 61 disk full, 57 device I/O error, ...; anything
// without a closer meaning is 75, path/file access error).
int16_t ErrorNumberOfErrno(int Errno);
// Raises the run-time error for a failed file operation's errno value.
[[noreturn]] void RaiseFileError(int Errno, int16_t Location);

// Location numbers, as the error log reports them ("in Line 30"). The drop-file
// readers' numbers are the ones BBS sysops know from the original door; the
// others are ours. Every number names one place (checked in faults.cpp).
namespace Location {
constexpr int16_t Unknown = 0;
// the door core
constexpr int16_t ConfigFile = 10;
constexpr int16_t SerialOpen = 260;
// drop files: readers and writers
constexpr int16_t CallinfoBbs = 20, WriteCallinfoBbs = 21;
constexpr int16_t DoorSys = 30, WriteDoorSys = 31;
constexpr int16_t DorinfoDef = 40, WriteDorinfoDef = 41;
constexpr int16_t GtuserBbs = 45;
constexpr int16_t PcboardSys = 50, WritePcboardSys = 51;
constexpr int16_t UsersSys = 52, WriteUsersSys = 53;
constexpr int16_t PcboardDat = 56, UserFile = 57, WriteUserFile = 58;
constexpr int16_t TribbsSys = 73, WriteTribbsSys = 74;
constexpr int16_t UserinfoDat = 75, WriteUserinfoDat = 76;
constexpr int16_t SfdoorsDat = 120, WriteSfdoorsDat = 121;
constexpr int16_t ChainTxt = 130;
constexpr int16_t Door32Sys = 140;
// the display floor: screen files and boxes
constexpr int16_t ScreenFile = 150;
constexpr int16_t BoxitWidth = 160;
// the persona scripts
constexpr int16_t ScriptOpen = 110, ScriptRead = 111, ScriptLimits = 112;
}  // namespace Location
