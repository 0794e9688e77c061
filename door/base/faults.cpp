// The fault values, the error-number texts and the errno mapping.
#include "base/faults.h"

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace {

struct ErrorEntry {
  int16_t number;
  const char* text;
};
constexpr ErrorEntry kErrorTexts[] = {
    {ErrorNumber::SyntaxError, "Syntax Error"},
    {ErrorNumber::IllegalFunctionCall, "Illegal Function Call"},
    {ErrorNumber::Overflow, "Overflow"},
    {ErrorNumber::OutOfMemory, "Out of Memory"},
    {ErrorNumber::SubscriptOutOfRange, "Subscript out of range"},
    {ErrorNumber::DuplicateDefinition, "Duplicate Definition"},
    {ErrorNumber::DivisionByZero, "Division by Zero"},
    {ErrorNumber::TypeMismatch, "Type Mismatch"},
    {ErrorNumber::OutOfStringSpace, "Out of String Space"},
    {ErrorNumber::DeviceTimeout, "Device Timeout"},
    {ErrorNumber::BadFileNumber, "Bad File Number"},
    {ErrorNumber::FileNotFound, "File not found"},
    {ErrorNumber::BadFileMode, "Bad File Mode"},
    {ErrorNumber::FileAlreadyOpen, "File already OPEN"},
    {ErrorNumber::DeviceIoError, "Device I/O Error"},
    {ErrorNumber::FileAlreadyExists, "File Already Exists"},
    {ErrorNumber::DiskFull, "Disk Full"},
    {ErrorNumber::InputPastEnd, "Input Past End"},
    {ErrorNumber::BadRecordNumber, "Bad record number"},
    {ErrorNumber::BadFileName, "Bad file name"},
    {ErrorNumber::TooManyFiles, "Too many files"},
    {ErrorNumber::DeviceUnavailable, "Device unavailable"},
    {ErrorNumber::PermissionDenied, "Permission denied"},
    {ErrorNumber::PathFileAccessError, "Path/File access error"},
    {ErrorNumber::PathNotFound, "Path not found"},
};

// Every location number once: two places sharing a number would make the
// error log point a sysop at the wrong file.
constexpr int16_t kLocations[] = {
    Location::ConfigFile,     Location::SerialOpen,      Location::CallinfoBbs,    Location::WriteCallinfoBbs,
    Location::DoorSys,        Location::WriteDoorSys,    Location::DorinfoDef,     Location::WriteDorinfoDef,
    Location::GtuserBbs,      Location::PcboardSys,      Location::WritePcboardSys, Location::UsersSys,
    Location::WriteUsersSys,  Location::PcboardDat,      Location::UserFile,       Location::WriteUserFile,
    Location::TribbsSys,      Location::WriteTribbsSys,  Location::UserinfoDat,    Location::WriteUserinfoDat,
    Location::SfdoorsDat,     Location::WriteSfdoorsDat, Location::ChainTxt,       Location::Door32Sys,
    Location::ScreenFile,     Location::BoxitWidth,     Location::ScriptOpen,
    Location::ScriptRead,     Location::ScriptLimits,
};
// Compares each pair of entries once, j starting one past i, and being constexpr it can run inside
// the static_assert below. Only listed numbers are compared, so a new Location constant is covered
// once it is added to kLocations too.
constexpr bool AllDifferent() {
  for (size_t i = 0; i < std::size(kLocations); ++i)
    for (size_t j = i + 1; j < std::size(kLocations); ++j)
      if (kLocations[i] == kLocations[j]) return false;
  return true;
}
static_assert(AllDifferent(), "two places of the door share a location number");

}  // namespace

namespace {
// The stack of living subjects, innermost at the back. As a function-local static it is built on
// first use, whichever caller comes first.
std::vector<std::string>& Subjects() {
  static std::vector<std::string> subjects;
  return subjects;
}
}  // namespace

std::string FileSubject(const char* what, const std::string& path) {
  return std::string(what) + " " + platform::FullPath(path);
}

// The text is built and stored here, so neither argument has to outlive the constructor call.
FaultSubject::FaultSubject(const char* what, const std::string& path) { Subjects().push_back(FileSubject(what, path)); }

// Removes the last entry without checking whose it is, so subjects must end in the reverse order
// of their creation, as scoped locals do. The deleted copy operations keep one pop to one push.
FaultSubject::~FaultSubject() { Subjects().pop_back(); }

std::string CurrentFaultSubject() { return Subjects().empty() ? std::string() : Subjects().back(); }

// The subject is copied into the fault before the stack unwinds. Unwinding runs the FaultSubject
// destructors, so a trap that asked CurrentFaultSubject instead would get an outer subject or an
// empty string.
void RaiseRuntimeError(int16_t ErrorNumber, int16_t Line) { throw RuntimeFault{ErrorNumber, Line, CurrentFaultSubject()}; }

// Thrown rather than calling exit, which would skip the destructors of the locals still on the
// stack.
void EndProgram(int ExitCode) { throw ProgramEnd{ExitCode}; }

std::string ErrorText(int Number) {
  for (const ErrorEntry& e : kErrorTexts)
    if (e.number == Number) return e.text;
  return "Undefined error";
}

// Several errno values share one number, so the report is coarser than the cause: a used-up quota
// (EDQUOT) and a file grown too large (EFBIG) both read as 61, Disk Full. Values without a case, 0
// and EISDIR among them, give 75.
int16_t ErrorNumberOfErrno(int Errno) {
  switch (Errno) {
    case ENOENT: return ErrorNumber::FileNotFound;
    case ENOTDIR: return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ErrorNumber::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorNumber::DiskFull;
    case EIO: return ErrorNumber::DeviceIoError;
    case EMFILE:
    case ENFILE: return ErrorNumber::TooManyFiles;
    case ENOMEM: return ErrorNumber::OutOfMemory;
    case ERANGE: return ErrorNumber::BadRecordNumber;
    default: return ErrorNumber::PathFileAccessError;
  }
}

// Takes errno as an argument, so the caller can save it before another call overwrites it. ENOENT
// with location 30 throws a RuntimeFault holding 53, 30 and the current subject.
void RaiseFileError(int Errno, int16_t Location) { RaiseRuntimeError(ErrorNumberOfErrno(Errno), Location); }
