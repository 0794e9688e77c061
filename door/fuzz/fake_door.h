// A door with a caller on the fake line, for the fuzz targets: the same
// starting point the door core's tests use (a caller record as start-up leaves
// it, the line open, the carrier event armed, the clock at 12:00:05), made
// fresh for every input so that no state leaks from one input to the next.
#pragma once

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/caller_input.h"
#include "core/exit.h"
#include "platform/local_screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

namespace fuzz_door {

// Installs a fresh fake backend and a caller record ready for input; returns the fake.
inline platform::FakePlatform& FreshDoor() {
  platform::FakePlatform& fake = FreshDoorSession({.startUp = true});
  Caller.BbsName = "Fuzz BBS";
  Caller.UserName = "Ada Lovelace";
  return fake;
}

// Opens the caller's line as start-up does (fossil mode or a serial port).
inline void OpenLine() { OpenLineAsStartUpDoes(); }

// The local screen model keeps its cursor on the screen whatever it was sent.
inline void CheckScreenCursor() {
  const platform::LocalScreen& s = platform::Screen();
  if (s.CursorRow() < 1 || s.CursorRow() > 25 || s.CursorCol() < 1 || s.CursorCol() > 80) __builtin_trap();
}

}  // namespace fuzz_door
