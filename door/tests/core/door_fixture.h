// A door with a caller on the fake line, at 12:00:05 on the fake clock: the
// fixture that the door core's tests start from.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/caller_input.h"
#include "core/exit.h"
#include "core/serial_line.h"
#include "core/startup.h"
#include "display/display.h"
#include "display/error_report.h"
#include "dropfile/caller_record.h"
#include "platform/fake_platform.h"
#include "platform/local_screen.h"

class DoorTest : public testing::Test {
 protected:
  platform::FakePlatform* fake = nullptr;

  void SetUp() override {
    fake = &platform::InstallFake();
    Caller = CallerRecord{};
    ResetCoreState();
    platform::Screen().Reset();
    platform::Screen().SetWindow(1, 23);
    CommandLine = "CHAT.CFG";
    Caller.ProgramTitle = " REVA ";
    Caller.BbsName = "My BBS";
    Caller.EscChar = "\x1b";
    Caller.LocalScreenOn = -1;
    Caller.AnsiOn = -1;
    Caller.CurRow = 1;
    Caller.CurCol = 1;
    Caller.ComPort = 1;
    Caller.DropFileType = 5;  // CHAIN.TXT: a family that is not written back
    Caller.TimeAllowed = 60;
    Caller.MinutesLeft = 60;
    Caller.BaudText = "38400";
    fake->SetTime(12, 0, 5);
    Caller.DoorStartMinute = 720;
    Caller.LogonMinute = 720;
    OpenLine();
  }

  // Opens the line and arms the carrier event, as start-up does.
  void OpenLine() {
    if (Caller.FossilMode == 1)
      SerialOpen(Caller.ComPort, Caller.FossilSignature, 0, 0, 0, 3, 1);
    else
      SerialOpen(Caller.ComPort, Caller.IrqNumber, 0, 0, 0, 3, 0);
    ArmCarrierEvent();
  }

  // A local run: no line.
  void MakeLocal() {
    SerialClose();
    DisarmCarrierEvent();
    Caller.LocalOnly = 1;
    Caller.BaudText = "LOCAL";
  }

  // One input call with the common arguments; returns the result.
  std::string Input(int maxLength, int autoEnter, int echo = 1, int32_t timeout = 0) {
    CallerInput(maxLength, timeout, 10, 0, autoEnter, "", 11, 0, 0, 0, echo);
    return Caller.InputResult;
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

  static int Count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
    return n;
  }
};
