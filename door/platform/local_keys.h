// The sysop's keys as the door knows them: the terminal renderer gives
// ncurses key codes and bytes (an Alt key as ESC followed by the letter);
// the door works with PC keys, one byte or NUL + scan code. This decoder
// turns the one into the other. It knows the ncurses key numbers but nothing
// else of ncurses.
#pragma once

#include <deque>
#include <string>

namespace platform {

class LocalKeyDecoder {
 public:
  // Decodes one key code from the terminal; completed PC keys are appended to `out`.
  void Feed(int key, std::deque<std::string>& out);
  // The terminal has no more keys for now: a pending ESC was the ESC key itself.
  void Flush(std::deque<std::string>& out);

 private:
  bool escPending_ = false;
};

// The PC key for a terminal key code without an ESC before it: a byte, or an
// ncurses key code ("" when the door has no such key).
std::string PcKeyOf(int key);
// The PC key for an ncurses key code alone (function keys, arrows, the
// editing keys, the keypad's corners, ENTER, Backspace); "" for none.
std::string PcKeyOfKeyCode(int code);
// The PC key for Alt + `ch` (a letter or a digit), "" for anything else.
std::string PcAltKeyOf(int ch);

}  // namespace platform
