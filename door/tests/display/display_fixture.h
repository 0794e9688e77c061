// The fixture of the display tests: a fresh caller record for an ANSI colour
// caller on an open line, the fake platform, and a blank local screen whose
// text window is rows 1-23 as it is while a caller is in the door.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/serial_line.h"
#include "dropfile/caller_record.h"
#include "platform/fake_platform.h"
#include "platform/local_screen.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Caller = CallerRecord{};
    fake = &platform::InstallFake();
    int16_t signature = 0;
    SerialOpen(1, signature, 8, 0, 19200, 1, 1);
    Caller.AnsiOn = -1;
    Caller.ColourOn = -1;
    Caller.LocalScreenOn = -1;
    Caller.LocalOnly = 0;
    Caller.CurRow = 1;
    Caller.CurCol = 1;
    Caller.TimeAllowed = 999;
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

  platform::FakePlatform* fake = nullptr;
};
