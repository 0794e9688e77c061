// The fixture of the display tests: a fresh caller record for an ANSI colour
// caller on an open line, the fake platform, and a blank local screen whose
// text window is rows 1-23 as it is while a caller is in the door; and the
// same in a scratch folder for the tests that read and write files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/exit.h"
#include "platform/local_screen.h"
#include "tests/support/door_checks.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A caller with plenty of time, so no input call ends the session; the fake clock at 12:00:05.
    fake = &FreshDoorSession({.minutes = 999, .fossilLine = true});
    Caller.LocalOnly = 0;
    Caller.EscChar = "\x1b";
    Caller.CrLf = "\r\n";
    Caller.SpaceChar = " ";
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

// A display test whose current folder is a fresh scratch folder under /tmp,
// removed afterwards.
class DisplayTestInFolder : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    char dir[] = "/tmp/reva-display-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd_ = cwd;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldCwd_.c_str()), 0);
    std::system(("rm -rf " + dir_).c_str());
  }

  std::string dir_, oldCwd_;
};
