// What a screen file holds for showing: its lines, and whether it moves the
// cursor itself (then it is sent in one piece rather than page by page).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a screen file's contents: split at CR LF, a lone CR or a lone
// LF, ended by the end of the data or the DOS end-of-file byte 26 (what
// follows it, such as a picture's description record, is not for showing).
std::vector<std::string> ScreenFileLines(const std::string& Contents);
// True when a line moves the cursor itself: ESC followed by "[A", "[B", "[C",
// "[D" or "[S" once upper-cased (the save-cursor ESC [ s counts too).
bool IsPositionedAnsiLine(const std::string& Line);

// A screen file's contents read once: where its text ends (the data's end or
// the DOS end-of-file byte 26) and whether any line moves the cursor itself.
struct ScreenFileScan {
  size_t End = 0;
  bool Positioned = false;
};
ScreenFileScan ScanScreenFile(std::string_view Contents);
// The text of a positioned file made one piece where it stands: every line
// end (CR LF, a lone CR or LF) taken out in one pass; returns the number of lines.
size_t JoinScreenFileLines(std::string& Text);
// The same for a text that comes in pieces cut anywhere (a CR LF may be cut
// between two): each piece loses its line ends where it stands, and Lines()
// counts the lines of all pieces so far as JoinScreenFileLines counts them.
class ScreenFileJoiner {
 public:
  void Join(std::string& Piece);
  size_t Lines() const { return ends_ + (open_ ? 1 : 0); }

 private:
  size_t ends_ = 0;      // line ends so far
  bool open_ = false;    // a line has begun that no line end closed yet
  bool afterCr_ = false; // the last piece ended with a CR: an LF opening the next belongs to it
};
