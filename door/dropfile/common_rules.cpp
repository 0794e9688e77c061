// The rules every drop-file family shares (see common_rules.h).
#include "dropfile/common_rules.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "display/error_report.h"
#include "dropfile/caller_record.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

namespace dropfile {

TextDropFileShape LastTextDropFile;

namespace {
// True for 0-9.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Removes the spaces at both ends.
std::string TrimSpaces(std::string_view Text) { return TrimLeft(TrimRight(Text)); }

// Removes the spaces at the start.
std::string TrimLeft(std::string_view Text) {
  size_t i = Text.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(Text.substr(i));
}

// Removes the spaces at the end.
std::string TrimRight(std::string_view Text) {
  size_t i = Text.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(Text.substr(0, i + 1));
}

// The DOS upper-casing: a-z only.
std::string UpperCase(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// BASIC's MID$ (1-based, never past the end).
std::string Mid(std::string_view Text, size_t Start, size_t Count) {
  if (Start < 1 || Start > Text.size()) return "";
  return std::string(Text.substr(Start - 1, Count));
}

// The last Count characters (all of a shorter text).
std::string Right(std::string_view Text, size_t Count) {
  return std::string(Count >= Text.size() ? Text : Text.substr(Text.size() - Count));
}

// True when Part occurs in Text.
bool Contains(std::string_view Text, std::string_view Part) { return Text.find(Part) != std::string_view::npos; }

// The leading number of a text, rounded half to even.
int64_t NumberFromText(std::string_view Text) {
  constexpr int64_t kLimit = int64_t{1} << 53;
  size_t i = 0;
  while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  int64_t whole = 0;
  bool digits = false;
  for (; i < Text.size() && IsDigit(Text[i]); ++i) {
    digits = true;
    if (whole < kLimit) whole = whole * 10 + (Text[i] - '0');
  }
  whole = std::min(whole, kLimit);
  int firstFraction = -1;
  bool restNonZero = false;
  if (i < Text.size() && Text[i] == '.') {
    ++i;
    if (i < Text.size() && IsDigit(Text[i])) firstFraction = Text[i++] - '0';
    for (; i < Text.size() && IsDigit(Text[i]); ++i) restNonZero = restNonZero || Text[i] != '0';
  }
  if (!digits && firstFraction < 0) return 0;
  if (firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1))) ++whole;
  return negative ? -whole : whole;
}

// Holds a value to the 16-bit range.
int16_t Saturate16(int64_t Value) {
  return static_cast<int16_t>(std::clamp<int64_t>(Value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Holds a value to the 32-bit range.
int32_t Saturate32(int64_t Value) {
  return static_cast<int32_t>(std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The leading number, held to a 16-bit or a 32-bit field.
int16_t Number16(std::string_view Text) { return Saturate16(NumberFromText(Text)); }
int32_t Number32(std::string_view Text) { return Saturate32(NumberFromText(Text)); }

// Plain decimal.
std::string DecimalText(int64_t Value) { return std::to_string(Value); }

// Minute of the day of a log-on time text.
int16_t MinuteOfTimeText(std::string_view Text) {
  std::string t = TrimSpaces(Text);
  size_t i = 0;
  int64_t hours = 0, minutes = 0;
  size_t hourDigits = 0, minuteDigits = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i, ++hourDigits) hours = std::min<int64_t>(hours * 10 + (t[i] - '0'), 100000);
  if (hourDigits > 0 && i < t.size() && t[i] == ':') {
    for (++i; i < t.size() && IsDigit(t[i]); ++i, ++minuteDigits)
      minutes = std::min<int64_t>(minutes * 10 + (t[i] - '0'), 100000);
  }
  if (hourDigits == 0 || minuteDigits == 0)
    return Saturate16(NumberFromText(t.substr(0, 2)) * 60 + NumberFromText(Right(t, 2)));
  // Seconds, if any, do not count.
  if (i < t.size() && t[i] == ':')
    for (++i; i < t.size() && IsDigit(t[i]); ++i) {
    }
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size()) {
    char c = t[i];
    char m = i + 1 < t.size() ? t[i + 1] : 'm';
    if (m == '.') m = i + 2 < t.size() ? t[i + 2] : 'm';
    bool am = (c == 'a' || c == 'A') && (m == 'm' || m == 'M');
    bool pm = (c == 'p' || c == 'P') && (m == 'm' || m == 'M');
    if (am || pm) hours = hours % 12 + (pm ? 12 : 0);
  }
  return Saturate16(hours * 60 + minutes);
}

// The log-on time of a drop file that gives none: now.
void ClockLogon() {
  Caller.LogonTime = platform::TimeText().substr(0, 5);
  Caller.LogonMinute = MinuteOfTimeText(Caller.LogonTime);
}

// The port a port text names.
int16_t PortFromText(std::string_view Text) {
  std::string t = TrimLeft(Text);
  size_t digitAt = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (digitAt < t.size() && IsDigit(t[digitAt])) return Number16(t);  // a bare port number
  return Number16(Mid(Text, 4));
}

// The lines of a text file.
std::vector<std::string> SplitTextLines(std::string_view Bytes, std::string* LineEnd) {
  std::vector<std::string> lines;
  if (LineEnd) LineEnd->clear();
  size_t end = std::min(Bytes.find('\x1a'), Bytes.size());
  size_t i = 0;
  while (i < end) {
    size_t j = Bytes.find_first_of("\r\n", i);
    if (j == std::string_view::npos || j >= end) {
      lines.emplace_back(Bytes.substr(i, end - i));
      break;
    }
    lines.emplace_back(Bytes.substr(i, j - i));
    size_t termLength = (Bytes[j] == '\r' && j + 1 < end && Bytes[j + 1] == '\n') ? 2 : 1;
    if (LineEnd && LineEnd->empty()) *LineEnd = std::string(Bytes.substr(j, termLength));
    i = j + termLength;
  }
  return lines;
}

// Reads the numbered lines of a text drop file.
std::vector<std::string> ReadTextDropFile(const std::string& Path, int LineCount, bool Trim, int16_t Location) {
  std::string bytes;
  if (int e = platform::ReadWholeFile(FileNameOf(Path), bytes)) RaiseFileError(e, Location);
  std::string lineEnd;
  std::vector<std::string> lines = SplitTextLines(bytes, &lineEnd);
  bytes.clear();
  bytes.shrink_to_fit();
  size_t count = static_cast<size_t>(std::max(LineCount, 0));
  LastTextDropFile.LineEnd = lineEnd.empty() ? "\r\n" : lineEnd;
  LastTextDropFile.ExtraLines.clear();
  if (lines.size() > count)
    LastTextDropFile.ExtraLines.assign(std::make_move_iterator(lines.begin() + static_cast<ptrdiff_t>(count)),
                                       std::make_move_iterator(lines.end()));
  lines.resize(count);
  if (Trim)
    for (std::string& line : lines) line = TrimSpaces(line);
  return lines;
}

// True when the file read had lines past its format's count.
bool KeepAllLines() { return !LastTextDropFile.ExtraLines.empty(); }

// Writes a text drop file back whole.
void WriteTextDropFile(const std::string& Path, const std::vector<std::string>& Lines, int16_t Location) {
  const std::string& end = LastTextDropFile.LineEnd;
  std::string out;
  for (const std::string& line : Lines) out.append(line).append(end);
  for (const std::string& line : LastTextDropFile.ExtraLines) out.append(line).append(end);
  if (int e = platform::ReplaceFile(FileNameOf(Path), out)) RaiseFileError(e, Location);
}

// The door's error number for a failed file operation.
int16_t ErrorNumberOfErrno(int Errno) {
  switch (Errno) {
    case ENOENT: return 53;   // File not found
    case ENOTDIR: return 76;  // Path not found
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return 70;  // Permission denied
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;    // Disk full
    case EIO: return 57;      // Device I/O error
    case EMFILE:
    case ENFILE: return 67;   // Too many files
    case ENOMEM: return 7;    // Out of memory
    case ERANGE: return 63;   // Bad record number
    default: return 75;       // Path/File access error
  }
}

// Raises the run-time error for a failed file operation.
void RaiseFileError(int Errno, int16_t Location) { RaiseRuntimeError(ErrorNumberOfErrno(Errno), Location); }

// DOS ignores spaces at the ends of a file name.
std::string FileNameOf(const std::string& DosPath) { return TrimSpaces(DosPath); }

// Writes a start-up message on the local console.
void ShowLocalText(std::string_view Text) {
  platform::Screen().Write(Text);
  platform::LocalScreenRefresh();
}

// A wait of whole seconds that a local key ends early.
void WaitSecondsOrKey(int Seconds) {
  int64_t deadline = platform::MonotonicMs() + int64_t{Seconds} * 1000;
  for (;;) {
    if (!platform::LocalReadKey().empty()) return;
    int64_t left = deadline - platform::MonotonicMs();
    if (left <= 0) return;
    if (platform::WaitForInput(left)) {
      if (!platform::LocalReadKey().empty()) return;
      // Woken by the caller's line, not by a key: rest instead of spinning.
      platform::SleepMs(std::min<int64_t>(left, 100));
    }
  }
}

}  // namespace dropfile
