// The rules every drop-file family shares (see common_rules.h).
#include "dropfile/common_rules.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "base/caller_record.h"
#include "base/faults.h"
#include "base/run_state.h"
#include "base/session_output.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

namespace dropfile {

TextDropFileShape LastTextDropFile;

namespace {
const RunStateReset resetShape([] { LastTextDropFile = TextDropFileShape{}; });
}  // namespace

namespace {
// True for 0-9.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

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

// Reads the numbered lines of a text drop file.
std::vector<std::string> ReadTextDropFile(const std::string& Path, int LineCount, bool Trim, int16_t Location) {
  const FaultSubject subject("the drop file", FileNameOf(Path));
  std::string bytes;
  if (int e = platform::CheckDropFileLink(FileNameOf(Path))) RaiseFileError(e, Location);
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
  const FaultSubject subject("the drop file", FileNameOf(Path));
  const std::string& end = LastTextDropFile.LineEnd;
  std::string out;
  for (const std::string& line : Lines) out.append(line).append(end);
  for (const std::string& line : LastTextDropFile.ExtraLines) out.append(line).append(end);
  if (int e = platform::ReplaceFile(FileNameOf(Path), out)) RaiseFileError(e, Location);
}

// DOS ignores spaces at the ends of a file name.
std::string FileNameOf(const std::string& DosPath) { return TrimSpaces(DosPath); }

// Writes a start-up message on the local console.
void ShowLocalText(std::string_view Text) {
  WriteSysopScreen(Text);
  platform::LocalScreenRefresh();
}

}  // namespace dropfile
