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

#include "base/text.h"

namespace dropfile {

// --- texts (code page 437 bytes; only a-z count as small letters) ---
// Trimming, upper-casing, numbers and line splitting are the door's own (base/text.h).
using ::NumberFromText;
using ::Number16;
using ::Number32;
using ::Saturate16;
using ::Saturate32;
using ::SplitTextLines;
using ::TrimLeft;
using ::TrimRight;
using ::TrimSpaces;
using ::UpperCase;
// BASIC's MID$: Count characters from the 1-based Start, fewer (or none) near the end.
std::string Mid(std::string_view Text, size_t Start, size_t Count = std::string::npos);
std::string Right(std::string_view Text, size_t Count);
bool Contains(std::string_view Text, std::string_view Part);

// --- numbers ---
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

// --- file names ---
// The file name a configured path means: DOS ignores spaces at the ends.
std::string FileNameOf(const std::string& DosPath);

// --- messages before the line is open (local screen only) ---
// Shows Text at the local console's cursor and brings the screen up to date.
void ShowLocalText(std::string_view Text);

}  // namespace dropfile
