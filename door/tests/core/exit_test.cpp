// Every way out: the farewells with and without ANSI, the local run, the
// missing drop file, carrier loss while sending and while waiting, a stop
// request from the BBS, and the exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "door_fixture.h"
#include "display/display.h"
#include "platform/local_screen.h"

namespace {

// Drives the ends of a visit against a fake platform whose line, clock and sysop screen are
// simulated. A test first sets the global Caller, CommandLine or the fake to bring about one kind
// of ending, then makes the door call inside ExitStatusOf, which hands back the exit status so
// that the test can go on. After that it checks what the caller was sent, what the local screen
// shows, how often the line was closed and what the fake clock reads.
TEST_F(DoorTest, FarewellColumnRoundsHalvesToEven) {
  struct Case { int length, column; };
  // The column is half of what the text leaves free on an 80-column row: 33 characters give 23.5,
  // which goes up to 24, while 35 give 22.5, which goes down to 22. Rounding halves up would turn
  // the second into 23.
  for (const Case& c : {Case{33, 24}, Case{35, 22}, Case{34, 23}, Case{26, 27}, Case{78, 1}, Case{77, 2}})
    EXPECT_EQ(FarewellColumn(c.length), c.column) << c.length;
}

TEST_F(DoorTest, EndSessionWithAnsiCentresTheFarewell) {
  // A lower-case answer counts as yes, just as the capital does in the next test.
  EXPECT_EQ(ExitStatusOf([] { EndSession("y"); }), 0);
  EXPECT_NE(fake->sent.find("Thank you for using"), std::string::npos);
  EXPECT_NE(fake->sent.find("Please wait while"), std::string::npos);
  EXPECT_EQ(fake->lineCloseCount, 1);
}

TEST_F(DoorTest, EndSessionWithoutAnsiLeadsWithTheMeasuredBlanks) {
  Caller.AnsiOn = 0;
  // The blanks around the name must not count in the centring: "Thank you for using My BBS" is 26
  // characters, so 27 blanks lead it.
  Caller.BbsName = "  My BBS ";
  EXPECT_EQ(ExitStatusOf([] { EndSession("Y"); }), 0);
  EXPECT_NE(fake->sent.find(std::string(24, ' ') + "Please wait while"), std::string::npos);
  // A search for 24 blanks also matches a longer run, so this second search pins the count to
  // exactly 24.
  EXPECT_EQ(fake->sent.find(std::string(25, ' ') + "Please wait while"), std::string::npos);
  EXPECT_NE(fake->sent.find(std::string(27, ' ') + "Thank you for using"), std::string::npos);
}

TEST_F(DoorTest, EndSessionNoShowsNoTexts) {
  EXPECT_EQ(ExitStatusOf([] { EndSession("N"); }), 0);
  EXPECT_EQ(fake->sent, "");
}

TEST_F(DoorTest, LocalRunReturnsToDosAndWritesNothing) {
  MakeLocal();
  CommandLine = "CHAT.CFG LOCAL";
  // Without a drop file a caller's visit ends with the error screen; a local run must skip it.
  Caller.DropFileType = 0;
  EXPECT_EQ(ExitStatusOf([] { EndSession("Y"); }), 0);
  const std::string screen = platform::Screen().Text();
  EXPECT_NE(screen.find("Returning you to DOS"), std::string::npos);
  EXPECT_EQ(screen.find("Thank you"), std::string::npos);
  EXPECT_EQ(screen.find("Error writing"), std::string::npos);
  EXPECT_EQ(fake->TimeText(), "12:00:05");
}

TEST_F(DoorTest, AConfigurationUnderUsrLocalIsNoLocalRun) {
  // Only the LOCAL option makes a local run, never a path that contains the letters.
  CommandLine = "/USR/LOCAL/ETC/REVA/DOOR.CFG /FD";
  // A drop file type of 0 does not make the run local either: the farewell still goes to the
  // caller.
  Caller.DropFileType = 0;
  EXPECT_EQ(ExitStatusOf([] { EndSession("Y"); }), 0);
  EXPECT_NE(fake->sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(platform::Screen().Text().find("Returning you to DOS"), std::string::npos);
}

TEST_F(DoorTest, ADoor32CallerLeavesWithoutAnErrorScreen) {
  Caller.DropFileType = 11;  // read only: nothing is written back, and that is no failure
  EXPECT_EQ(ExitStatusOf([] { EndSession("Y"); }), 0);
  EXPECT_EQ(platform::Screen().Text().find("Error writing System File!!"), std::string::npos);
}

TEST_F(DoorTest, EndingBeforeADropFileWasReadShowsTheErrorScreen) {
  Caller.DropFileType = 0;
  // The missing drop file is reported on the sysop's screen only; the exit status stays 0.
  EXPECT_EQ(ExitStatusOf([] { EndSession("N"); }), 0);
  EXPECT_NE(platform::Screen().Text().find("Error writing System File!!"), std::string::npos);
  EXPECT_EQ(fake->TimeText(), "12:00:09");
}

TEST_F(DoorTest, CarrierLossWhileWaitingEndsTheVisitOnce) {
  fake->HangUpAfter(30);
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  // The hang-up comes after 30 seconds and the ending takes five more, all on the fake clock.
  EXPECT_EQ(fake->TimeText(), "12:00:35");
  const std::string screen = platform::Screen().Text();
  EXPECT_NE(screen.find("Carrier lost ... Loading My BBS"), std::string::npos);
  EXPECT_EQ(fake->sent.find("\x1b[2J"), std::string::npos);  // the caller gets nothing
  // A second close would mean that the ending had run twice.
  EXPECT_EQ(fake->lineCloseCount, 1);
}

TEST_F(DoorTest, CarrierLossWhileSendingStopsAtTheFirstLostByte) {
  // The fake line takes four bytes and is then lost, in the middle of the text.
  fake->sendBudget = 4;
  EXPECT_EQ(ExitStatusOf([] { DISPLAY("a text far longer than four bytes", 15, 0, 0, 0, 0, 0, 1, 0, 0, 0); }), 0);
  EXPECT_EQ(fake->sent.size(), 4u);
  EXPECT_NE(platform::Screen().Text().find("Carrier lost ..."), std::string::npos);
  EXPECT_EQ(fake->lineCloseCount, 1);
}

TEST_F(DoorTest, CarrierLossDuringTheFarewellStillWritesBackOnce) {
  // The budget runs out inside the farewell, when the visit is already ending, so the loss must
  // not start another ending.
  fake->sendBudget = 10;
  EXPECT_EQ(ExitStatusOf([] { EndSession("Y"); }), 0);
  EXPECT_EQ(fake->lineCloseCount, 1);
  EXPECT_EQ(platform::Screen().Text().find("Carrier lost"), std::string::npos);  // the farewell's own path ends it
}

TEST_F(DoorTest, CarrierLossWithTheLocalDisplayOffShowsNothingLocally) {
  Caller.LocalScreenOn = 0;
  fake->HangUpAfter(1);
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  EXPECT_EQ(platform::Screen().Text().find("Carrier lost"), std::string::npos);
}

TEST_F(DoorTest, StopRequestFromTheBbsIsACarrierLoss) {
  fake->terminate = true;
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  EXPECT_NE(platform::Screen().Text().find("Carrier lost ..."), std::string::npos);
  // The line itself is still up here, yet the caller's screen must not be cleared.
  EXPECT_EQ(fake->sent.find("\x1b[2J"), std::string::npos);
}

TEST_F(DoorTest, StopRequestEndsALocalRunToo) {
  MakeLocal();
  CommandLine = "CHAT.CFG LOCAL";
  fake->terminate = true;
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  // With no caller there is no carrier to lose, so the stop request takes the local way out.
  EXPECT_NE(platform::Screen().Text().find("Returning you to DOS"), std::string::npos);
}

TEST_F(DoorTest, SerialDeviceThatCannotBeOpenedIsARunTimeError) {
  SerialClose();
  fake->serialOpens = false;
  try {
    OpenLine();
    // FAIL leaves the test at once, so an OpenLine that returns normally cannot pass for one that
    // threw.
    FAIL() << "no error";
  } catch (const RuntimeFault& fault) {
    EXPECT_EQ(fault.ErrorNumber, 68);
  }
}

TEST_F(DoorTest, CoreErrorTrapClearsTheLocalScreenAndEndsWithAFailureStatus) {
  // The report appends to the error log in the current folder: use a fresh one.
  const auto here = std::filesystem::current_path();
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("reva_core_trap_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // Puts text on the local screen first; without it the last check would hold even if nothing were
  // cleared.
  DISPLAY("something", 15, 0, 0, 0, 3, 1, 0, 0, 0, 0);
  int status = ExitStatusOf([] { CoreErrorTrap(53, 30); });
  // The current folder belongs to the whole process, so it is put back before the temporary one is
  // removed and before later tests run.
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
  EXPECT_NE(status, 0);
  EXPECT_EQ(platform::Screen().Text().find("something"), std::string::npos);
}

}  // namespace

namespace {

// A caller read from DOOR.SYS: every way the visit ends writes it back.
TEST_F(DoorTest, DoorSysIsWrittenBackOnEveryEndOfTheVisit) {
  // The setup takes the fake as an argument because a lambda that captures cannot become a plain
  // function pointer.
  struct Case { const char* name; void (*end)(platform::FakePlatform&); };
  const Case cases[] = {
      {"carrier lost while waiting", [](platform::FakePlatform& f) { f.HangUpAfter(10); }},
      {"stop request", [](platform::FakePlatform& f) { f.terminate = true; }},
      {"sysop's F8", [](platform::FakePlatform& f) { f.SysopPresses(platform::FakePlatform::Extended(0x42), 1); }},
      {"keyboard time-out", [](platform::FakePlatform&) {}},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("reva_core_doorsys_" + std::to_string(getpid()));
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, so the loop repeats it to keep one ending's state out
    // of the next.
    SetUp();
    // Starting from an empty folder proves that a DOOR.SYS found afterwards was written in this
    // round.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Caller.DropFileType = 3;
    Caller.DropFilePath = (dir / "DOOR.SYS").string();
    Caller.UserName = "Joe Caller";
    // This has to follow SetUp, which prepares the fake afresh. The time-out case arranges
    // nothing: Input waits without a key until the door gives up.
    c.end(*fake);
    EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0) << c.name;
    EXPECT_TRUE(std::filesystem::exists(dir / "DOOR.SYS")) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
