// The caller's terminal as most callers have it today: a VT-style screen
// (xterm, a telnet client in any terminal, tmux, a web terminal) of 80 x 24.
// It runs the same interpreter as the door's local screen, with the two
// differences that matter to the door: erasing the screen leaves the cursor
// where it was, and NUL shows nothing. Tests replay what the caller was sent into it and check the
// picture by effect.
#pragma once

#include <string>

#include "platform/local_screen.h"

struct CallerTerminal {
  platform::LocalScreen screen;

  CallerTerminal() {
    screen.Reset();
    screen.SetWindow(1, 24);
    screen.SetVtStyle(true);
  }
  explicit CallerTerminal(const std::string& bytes) : CallerTerminal() { screen.Write(bytes); }

  // One row as text (80 characters).
  std::string Row(int row) const { return screen.Text(row, row).substr(0, 80); }
};
