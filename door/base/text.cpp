// The door's text rules and the whole-file reader (see text.h).
#include "base/text.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "base/faults.h"
#include "platform/files.h"

namespace {
// True for 0-9.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Removes the blanks at both ends.
std::string Trim(std::string_view Text, std::string_view Blanks) {
  size_t b = Text.find_first_not_of(Blanks);
  if (b == std::string_view::npos) return "";
  size_t e = Text.find_last_not_of(Blanks);
  return std::string(Text.substr(b, e - b + 1));
}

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

// The whole file, or the run-time error of its failure.
std::string ReadFileOrFault(const std::string& DosPath, int16_t Location) {
  std::string bytes;
  if (int e = platform::ReadWholeFile(DosPath, bytes)) RaiseFileError(e, Location);
  return bytes;
}
