// One reset of the run's state: what each module registered is forgotten by
// the one call every fixture and fuzz target starts from.
#include <gtest/gtest.h>

#include "base/caller_record.h"
#include "base/run_state.h"
#include "base/serial_line.h"
#include "core/startup.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "tests/support/fake_platform.h"

namespace {

TEST(RunState, OneResetForgetsWhatEveryModuleHolds) {
  platform::InstallFake();
  Caller.UserName = "Left Over";
  Caller.CurRow = 17;
  SetCommandLineText("old.cfg /FD");
  ConfigLinesAfterFour = {"5th"};
  Door32Handle = 7;
  dropfile::LastTextDropFile.ExtraLines = {"extra"};
  int16_t signature = 0;
  SerialOpen(1, signature, 0, 0, 0, 3, 1);
  ArmCarrierEvent();
  ASSERT_TRUE(SerialLineOpen());

  ResetRunState();
  EXPECT_EQ(Caller.UserName, "");
  EXPECT_EQ(Caller.CurRow, CallerRecord{}.CurRow);
  EXPECT_EQ(CommandLine, "");
  EXPECT_TRUE(ConfigLinesAfterFour.empty());
  EXPECT_EQ(Door32Handle, -1);
  EXPECT_TRUE(dropfile::LastTextDropFile.ExtraLines.empty());
  EXPECT_FALSE(SerialLineOpen());
}

}  // namespace
