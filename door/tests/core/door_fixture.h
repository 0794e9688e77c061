// A door with a caller on the fake line, at 12:00:05 on the fake clock: the
// fixture that the door core's tests start from.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/caller_input.h"
#include "core/exit.h"
#include "core/startup.h"
#include "display/display.h"
#include "display/error_report.h"
#include "platform/local_screen.h"
#include "tests/support/door_checks.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

class DoorTest : public testing::Test {
 protected:
  platform::FakePlatform* fake = nullptr;

  void SetUp() override {
    fake = &FreshDoorSession({.colour = false, .startUp = true});
    Caller.BbsName = "My BBS";
    OpenLine();
  }

  // Opens the line and arms the carrier event, as start-up does.
  void OpenLine() { OpenLineAsStartUpDoes(); }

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
};
