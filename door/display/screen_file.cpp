// Screen files split into lines, and the test for a file that places its own text.
#include "display/screen_file.h"

#include <cstring>

// A screen file's lines.
std::vector<std::string> ScreenFileLines(const std::string& Contents) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun that no line end closed yet
  for (size_t i = 0; i < Contents.size(); ++i) {
    char c = Contents[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < Contents.size() && Contents[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    line += c;
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

// True when a line moves the cursor itself.
bool IsPositionedAnsiLine(const std::string& Line) {
  for (size_t i = 0; i + 2 < Line.size(); ++i) {
    if (Line[i] != 27 || Line[i + 1] != '[') continue;
    char c = Line[i + 2];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'S') return true;
  }
  return false;
}

ScreenFileScan ScanScreenFile(std::string_view Contents) {
  ScreenFileScan scan;
  const void* eof = std::memchr(Contents.data(), 26, Contents.size());
  scan.End = eof ? static_cast<size_t>(static_cast<const char*>(eof) - Contents.data()) : Contents.size();
  // The three bytes of such a sequence hold no line end, so the test of each
  // line is the test of the whole text.
  const char* p = Contents.data();
  const char* end = p + scan.End;
  while (p + 2 < end) {
    p = static_cast<const char*>(std::memchr(p, 27, static_cast<size_t>(end - p - 2)));
    if (!p) break;
    if (p[1] == '[') {
      char c = p[2];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'S') {
        scan.Positioned = true;
        break;
      }
    }
    ++p;
  }
  return scan;
}

size_t JoinScreenFileLines(std::string& Text) {
  ScreenFileJoiner joiner;
  joiner.Join(Text);
  return joiner.Lines();
}

void ScreenFileJoiner::Join(std::string& Text) {
  const size_t n = Text.size();
  if (n == 0) return;
  char* p = Text.data();
  size_t to = 0, at = afterCr_ && p[0] == '\n' ? 1 : 0;
  afterCr_ = false;
  // The next CR and the next LF at or after `at` (n for none), each searched
  // again only once passed, so that the text is looked at once.
  auto next = [&](char c) {
    const void* hit = std::memchr(p + at, c, n - at);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
  };
  size_t cr = next('\r'), lf = next('\n');
  while (at < n) {
    if (cr < at) cr = next('\r');
    if (lf < at) lf = next('\n');
    const size_t stop = cr < lf ? cr : lf;
    if (stop > at) {
      if (to != at) std::memmove(p + to, p + at, stop - at);
      to += stop - at;
      open_ = true;
    }
    if (stop == n) break;  // the line goes on in the next piece, or is the last one
    ++ends_;
    open_ = false;
    if (p[stop] == '\n') at = stop + 1;
    else if (stop + 1 == n) afterCr_ = true, at = n;
    else at = stop + (p[stop + 1] == '\n' ? 2 : 1);
  }
  Text.resize(to);
}
