// The fixture of the display tests: a fresh caller record for an ANSI colour
// caller on an open line, the fake platform, and a blank local screen whose
// text window is rows 1-23 as it is while a caller is in the door.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/exit.h"
#include "core/serial_line.h"
#include "dropfile/caller_record.h"
#include "platform/fake_platform.h"
#include "platform/local_screen.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Caller = CallerRecord{};
    fake = &platform::InstallFake();
    ResetCoreState();
    int16_t signature = 0;
    SerialOpen(1, signature, 8, 0, 19200, 1, 1);
    Caller.AnsiOn = -1;
    Caller.ColourOn = -1;
    Caller.LocalScreenOn = -1;
    Caller.LocalOnly = 0;
    Caller.CurRow = 1;
    Caller.CurCol = 1;
    Caller.TimeAllowed = 999;  // a caller with plenty of time, so no input call ends the session
    Caller.MinutesLeft = 999;
    Caller.DoorStartMinute = 720;  // the fake clock starts at 12:00:05
    Caller.LogonMinute = 720;
    Caller.EscChar = "\x1b";
    Caller.CrLf = "\r\n";
    Caller.SpaceChar = " ";
    screen().Reset();
    screen().SetWindow(1, 23);
    fake->sent.clear();
  }

  platform::LocalScreen& screen() { return platform::Screen(); }
  // What the local screen shows on one row, as text.
  std::string Row(int row) { return screen().Text(row, row).substr(0, 80); }
  // The attribute bytes of one row.
  std::string Attrs(int row) {
    std::string a;
    for (int c = 1; c <= 80; ++c) a += static_cast<char>(screen().GetCell(row, c).attr);
    return a;
  }
  // Takes what the caller received so far.
  std::string TakeSent() {
    std::string s = fake->sent;
    fake->sent.clear();
    return s;
  }

  // Runs `body`, which must end the program; returns the exit status.
  template <class F>
  int ExitStatusOf(F body) {
    try {
      body();
    } catch (const ProgramEnd& end) {
      return end.ExitCode;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
  // How often `needle` occurs in `hay`.
  static int Count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
    return n;
  }

  platform::FakePlatform* fake = nullptr;
};
