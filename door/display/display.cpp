// DISPLAY, NewLines and ClearScreen: the one way text reaches the caller and
// the local mirror of rows 1-23. The tracked cursor is the door's own record
// of where the next output goes; every positioned DISPLAY sends it.
#include "display/display.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/caller_record.h"
#include "base/session_output.h"
#include "display/colour_codes.h"
#include "display/status_line.h"
#include "platform/local_screen.h"

namespace {

// Writes the decimal form of a number 1-99 at p; returns the end.
char* PutSmallNumber(char* p, int v) {
  if (v >= 10) *p++ = static_cast<char>('0' + v / 10);
  *p++ = static_cast<char>('0' + v % 10);
  return p;
}

// ESC [ row ; col f for the clamped tracked cursor, in buf (at least 16 bytes, ESC [ already there).
std::string_view PositionSequence(char* buf, int row, int col) {
  char* p = PutSmallNumber(buf + 2, row);
  *p++ = ';';
  p = PutSmallNumber(p, col);
  *p++ = 'f';
  return std::string_view(buf, static_cast<size_t>(p - buf));
}

// What ends every positioned DISPLAY: attributes back to normal.
constexpr std::string_view kReset = "\x1b[0m";

int16_t Clamp16(long v, int lo, int hi) { return static_cast<int16_t>(std::clamp<long>(v, lo, hi)); }

// Case 1: upper case, -1: lower case (the letters A-Z only), anything else: as it is.
void ConvertCase(std::string& text, int Case) {
  if (Case == 1) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  } else if (Case == -1) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

}  // namespace

// A number with its leading blank (or minus) and trailing blank.
std::string NumberText(long Value) {
  std::string s = Value < 0 ? "-" : " ";
  s += std::to_string(Value < 0 ? -Value : Value);
  s += ' ';
  return s;
}

// Case-converts the caller's text in place, then shows it.
void DISPLAY(std::string& Text, int Fore, int Back, int Blink, int Beep, int Row, int Col, int NewLine,
             int Centre, int Case, int Codes) {
  ConvertCase(Text, Case);
  DisplayText(Text, Fore, Back, Blink, Beep, Row, Col, NewLine, Centre, 0, Codes);
}

// Shows a text on both screens: position, colours, text and reset in one send.
void DisplayText(const std::string& Text, int Fore, int Back, int Blink, int Beep, int Row, int Col, int NewLine,
                 int Centre, int Case, int Codes) {
  if (Case == 1 || Case == -1) {
    std::string converted = Text;
    DISPLAY(converted, Fore, Back, Blink, Beep, Row, Col, NewLine, Centre, Case, Codes);
    return;
  }
  if (Row != 0) Caller.CurRow = static_cast<int16_t>(Row);
  if (Col != 0) Caller.CurCol = static_cast<int16_t>(Col);

  const ColourExpansion expansion(Text, Fore, Back, Blink, Codes != 0);
  const size_t plainLength = expansion.PlainSize();

  Caller.CurRow = Clamp16(Caller.CurRow, 1, 23);
  Caller.CurCol = Clamp16(Caller.CurCol, 1, 80);
  if (Centre == 1 && plainLength <= 80) {
    int pad = 80 - static_cast<int>(plainLength);
    Caller.CurCol = static_cast<int16_t>(pad >= 2 ? pad / 2 : 1);
  }

  // The output, sized first and written once in place: position, the ANSI
  // (or, without colour, the plain) form, reset; the bell for the caller only.
  const bool ansi = Caller.AnsiOn == -1;
  const bool colour = ansi && Caller.ColourOn == -1;
  const bool remote = CallerReached();
  char position[16] = "\x1b[";
  std::string_view pos;
  if (ansi) pos = PositionSequence(position, Caller.CurRow, Caller.CurCol);
  const size_t shown = pos.size() + (colour ? expansion.AnsiSize() : plainLength) + (ansi ? kReset.size() : 0);
  static thread_local std::string out;  // keeps its capacity between calls
  out.resize(shown + (remote && Beep != 0 ? 1 : 0));
  char* p = out.data();
  if (ansi) std::memcpy(p, pos.data(), pos.size());
  p = colour ? expansion.WriteAnsi(p + pos.size()) : expansion.WritePlain(p + pos.size());
  if (ansi) std::memcpy(p, kReset.data(), kReset.size());
  if (remote && Beep != 0) out[shown] = '\a';

  // The bell is the caller's only. A carrier loss the send finds is served
  // after the write, and nothing here reads `out` after it.
  WriteSession({std::string_view(out), std::string_view(out.data(), shown), Caller.CurRow, Caller.CurCol});

  Caller.CurCol = Clamp16(static_cast<long>(Caller.CurCol) + static_cast<long>(plainLength), 1, 80);
  if (NewLine != 0) NewLines(1);
  // The local console colour for what follows: every local write of this
  // module names its colour, and the console's own colour state follows the
  // bytes the caller is sent, so nothing is set here.
  Caller.SuppressCodes = 0;
}

// Ends Count lines on both sides, keeping the tracked row within 1-23.
void NewLines(int Count) {
  if (Count < 1) return;
  std::string remote, local;
  for (int i = 0; i < Count; ++i) {
    remote += "\r\n";
    local += "\r\n";
    if (++Caller.CurRow > 23) {
      // On the caller's 24-line screen the second line end scrolls, so the
      // next output lands on row 23 again, as it does on the local window.
      if (Caller.InputResult != "\r") remote += "\r\n";
      Caller.CurRow = 23;
    }
  }
  Caller.CurCol = 1;
  WriteSession({remote, local});
}

// Clears both screens to the normalised background and redraws the status rows.
void ClearScreen(int16_t& Back) {
  Caller.CurRow = 1;
  Caller.CurCol = 1;
  if (Back >= 32) Back = 0;
  else if (Back >= 24) Back = static_cast<int16_t>(Back - 24);
  else if (Back >= 16) Back = static_cast<int16_t>(Back - 16);
  else if (Back >= 8) Back = static_cast<int16_t>(Back - 8);
  // ANSI.SYS homes the cursor when it erases the screen; VT-style terminals
  // (xterm, telnet clients, tmux, web terminals) leave it where it was, so the
  // home is sent as well. The next DISPLAY positions itself anyway, but a
  // screen file shown after a clear starts where its first line belongs.
  const std::string clear = ColourSequence(15, Back) + "\x1b[2J\x1b[H";
  const bool ansi = Caller.AnsiOn == -1;
  const std::string mirror = ansi ? clear + "\r\n" : std::string();
  WriteSession({ansi ? std::string_view(clear) : std::string_view("\x0c"), mirror, 1, 1});
  // Without ANSI the mirror is cleared in bright white as the console's own clear does.
  if (!ansi) MirrorCells().ClearWindow(0x0F);
  if (MirrorShown()) DrawStatusLine();
}
