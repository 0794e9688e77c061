// Screen files split into lines, and the test for a file that places its own text.
#include "display/screen_file.h"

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
