// The rules every drop-file reader and writer shares: texts and numbers as
// the drop files write them, log-on times, port texts, reading a text drop
// file as numbered lines and writing it back whole, and the mapping of file
// failures onto the door's error numbers. Nothing here knows a family.
// The names live in namespace dropfile, clear of the other modules' helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dropfile {

// --- texts (code page 437 bytes; only a-z count as small letters) ---
std::string TrimSpaces(std::string_view Text);  // spaces removed at both ends
std::string TrimLeft(std::string_view Text);
std::string TrimRight(std::string_view Text);
std::string UpperCase(std::string_view Text);
// BASIC's MID$: Count characters from the 1-based Start, fewer (or none) near the end.
std::string Mid(std::string_view Text, size_t Start, size_t Count = std::string::npos);
std::string Right(std::string_view Text, size_t Count);
bool Contains(std::string_view Text, std::string_view Part);

// --- numbers ---
// The leading number of Text: blanks skipped, an optional sign, digits and an
// optional fraction, rounded half to even; 0 when there is none. Saturates
// far beyond any field's range.
int64_t NumberFromText(std::string_view Text);
// The same, held to the range of a 16-bit or 32-bit field.
int16_t Number16(std::string_view Text);
int32_t Number32(std::string_view Text);
int16_t Saturate16(int64_t Value);
int32_t Saturate32(int64_t Value);
// Plain decimal, "-" in front when negative, no spaces.
std::string DecimalText(int64_t Value);

// --- times and ports ---
// Minute of the day of a log-on time: hh:mm, h:mm, hh:mm:ss, or a 12-hour
// time with am/pm ("9:47 pm" is 1307); a text in no such form goes by the
// old rule (the number of its first two characters times 60 plus the number
// of its last two).
int16_t MinuteOfTimeText(std::string_view Text);
// Caller.LogonTime from the clock (hh:mm) and Caller.LogonMinute from it.
void ClockLogon();
// The port a port text names: the number after "COM" ("COM2:", "COM2"), or
// a bare number; 0 when the text names no port ("COM0:", "LOCAL", "").
int16_t PortFromText(std::string_view Text);

// --- text drop files ---
// How the text drop file last read ends its lines, and the lines it holds
// beyond its format's count; its writer puts both back.
struct TextDropFileShape {
  std::string LineEnd = "\r\n";
  std::vector<std::string> ExtraLines;
};
extern TextDropFileShape LastTextDropFile;

// The lines of a text file: CR LF, LF or CR end a line, a Ctrl-Z ends the
// file. LineEnd (when given) receives the first line end found ("" for none).
std::vector<std::string> SplitTextLines(std::string_view Bytes, std::string* LineEnd = nullptr);
// Reads lines 1 to LineCount of the text drop file Path (missing lines are
// empty), each with its spaces at both ends removed when Trim; the rest of the
// file and its line end go to LastTextDropFile. A file that cannot be read
// raises a run-time error at Location.
std::vector<std::string> ReadTextDropFile(const std::string& Path, int LineCount, bool Trim, int16_t Location);
// True when the file read had lines beyond its format's count: the writer
// then writes every line of the format, so that those lines keep their places.
bool KeepAllLines();
// Writes Lines, then the extra lines read, each with the line end read, as the
// new content of Path without ever leaving it half-written; a failure raises
// a run-time error at Location and leaves the old file as it was.
void WriteTextDropFile(const std::string& Path, const std::vector<std::string>& Lines, int16_t Location);

// --- failures ---
// The door's error number for an errno value (61 disk full, 70 permission
// denied, 53 file not found, 75 path/file access error, ...).
int16_t ErrorNumberOfErrno(int Errno);
// Raises the run-time error for a failed file operation.
[[noreturn]] void RaiseFileError(int Errno, int16_t Location);
// The file name a configured path means: DOS ignores spaces at the ends.
std::string FileNameOf(const std::string& DosPath);

// --- messages before the line is open (local screen only) ---
// Shows Text at the local console's cursor and brings the screen up to date.
void ShowLocalText(std::string_view Text);
// Waits Seconds whole seconds; a local key press ends the wait early.
void WaitSecondsOrKey(int Seconds);

}  // namespace dropfile
