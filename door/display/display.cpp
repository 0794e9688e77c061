// First cut of caller output (to be replaced by the full version): positioned
// text to the caller and the local console, without colour codes.
#include "display/display.h"

#include <algorithm>

#include "core/serial_line.h"
#include "dropfile/caller_record.h"
#include "platform/local_screen.h"

void DISPLAY(std::string& Text, int /*Fore*/, int /*Back*/, int /*Blink*/, int Beep, int Row, int Col, int NewLine,
             int Centre, int Case, int /*Codes*/) {
  if (Row) Caller.CurRow = static_cast<int16_t>(Row);
  if (Col) Caller.CurCol = static_cast<int16_t>(Col);
  if (Case == 1) for (char& c : Text) if (c >= 'a' && c <= 'z') c -= 32;
  if (Case == -1) for (char& c : Text) if (c >= 'A' && c <= 'Z') c += 32;
  Caller.CurRow = std::clamp<int16_t>(Caller.CurRow, 1, 23);
  Caller.CurCol = std::clamp<int16_t>(Caller.CurCol, 1, 80);
  if (Centre == 1 && Text.size() <= 80) Caller.CurCol = static_cast<int16_t>(80 - Text.size() >= 2 ? (80 - Text.size()) / 2 : 1);
  std::string out = "\x1b[" + std::to_string(Caller.CurRow) + ";" + std::to_string(Caller.CurCol) + "f" + Text + "\x1b[0m";
  if (Caller.LocalScreenOn == -1) {
    platform::Screen().SetCursor(Caller.CurRow, Caller.CurCol);
    platform::Screen().Write(out);
  }
  if (!Caller.LocalOnly) SerialSendText(Beep ? out + "\a" : out);
  Caller.CurCol = static_cast<int16_t>(std::min<size_t>(Caller.CurCol + Text.size(), 80));
  if (NewLine) NewLines(1);
  Caller.SuppressCodes = 0;
}

void NewLines(int Count) {
  if (Count < 1) return;
  for (int i = 0; i < Count; ++i) {
    if (!Caller.LocalOnly) SerialSendText("\r\n");
    if (Caller.LocalScreenOn == -1) platform::Screen().Write("\r\n");
    if (++Caller.CurRow > 23) Caller.CurRow = 23;
  }
  Caller.CurCol = 1;
}

void ClearScreen(int16_t& Back) {
  Caller.CurRow = 1;
  Caller.CurCol = 1;
  if (Back >= 8 && Back < 32) Back = static_cast<int16_t>(Back % 8);
  else if (Back >= 32) Back = 0;
  if (!Caller.LocalOnly) SerialSendText("\x1b[2J");
  if (Caller.LocalScreenOn == -1) platform::Screen().ClearWindow();
}
