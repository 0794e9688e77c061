// The run-time error report: the texts, the log line character for character,
// the error screen, the wait, the appended line and the exit status; and
// lines of many nodes appended at once staying whole.
#include "display/error_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "display/big_font.h"
#include "display_fixture.h"

namespace {

// Drives the fatal error path against a fake clock, keyboard and caller line. ReportRuntimeError
// draws on the local screen, waits up to five seconds, appends to LINTEL.ERR and ends the program;
// ExitStatusOf turns that end into a number to compare. The log line is stamped after the wait, so
// its time shows how long the wait lasted: 10:11:15 for a full one, 10:11:10 for one cut short.
// Where a second report's log is read, the first one's file is removed beforehand.
class ErrorReport : public DisplayTestInFolder {
 protected:
  void SetUp() override {
    DisplayTestInFolder::SetUp();
    fake->SetTime(10, 11, 10);
  }
  // Binary mode keeps the CR LF pairs the comparisons expect. A file that is not there reads as an
  // empty string, so a missing log fails the comparison.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(ErrorReport, TextsByNumber) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {2, "Syntax Error"},         {5, "Illegal Function Call"},  {6, "Overflow"},
      {7, "Out of Memory"},        {9, "Subscript out of range"}, {10, "Duplicate Definition"},
      {11, "Division by Zero"},    {13, "Type Mismatch"},         {14, "Out of String Space"},
      {24, "Device Timeout"},      {52, "Bad File Number"},       {53, "File not found"},
      {54, "Bad File Mode"},       {55, "File already OPEN"},     {57, "Device I/O Error"},
      {58, "File Already Exists"}, {61, "Disk Full"},             {62, "Input Past End"},
      {63, "Bad record number"},   {64, "Bad file name"},         {68, "Device unavailable"},
      {70, "Permission denied"},   {75, "Path/File access error"}, {76, "Path not found"},
      {99, "Undefined error"},     {1, "Undefined error"},        {50, "Undefined error"},
      {0, "Undefined error"},      {-7, "Undefined error"},
  };
  // Numbers without a text of their own share one, be they negative, 0 or in a gap such as 50.
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
}

TEST_F(ErrorReport, LogLineOfTheMissingDoorSys) {
  EXPECT_EQ(ErrorLogLine(53, 30, "12-21-1992", "10:11:12"),
            "Lintel: ERROR #  53  in Line 30  ON 12-21-1992 AT 10:11:12");
  // A number has a place for its sign in front and a blank behind; the minus of -2 takes that
  // place, so no blank follows "Line".
  EXPECT_EQ(ErrorLogLine(7, -2, "01-02-2026", "00:00:00"), "Lintel: ERROR #  7  in Line-2  ON 01-02-2026 AT 00:00:00");
}

TEST_F(ErrorReport, ShowsTheErrorLocallyAppendsOneLineAndEndsWithTheErrorNumber) {
  {
    // The enclosing block closes the stream, so the line is on disk before the report appends to
    // it.
    std::ofstream old("lintel.err", std::ios::binary);  // an older log under its own name
    old << "earlier line\r\n";
  }
  Caller.LocalScreenOn = 0;  // shown even with the display switched off
  uint32_t bells = screen().BellCount();
  int status = ExitStatusOf([] { ReportRuntimeError(53, 30); });
  EXPECT_EQ(status, 53);
  // No key came, so the stamp is five seconds after the 10:11:10 set in SetUp.
  EXPECT_EQ(Slurp("lintel.err"), "earlier line\r\nLintel: ERROR #  53  in Line 30  ON 12-21-1992 AT 10:11:15\r\n");
  struct stat st;
  EXPECT_NE(stat("LINTEL.ERR", &st), 0);  // no second file
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(screen().BellCount(), bells + 1);
  // Letter i starts at column 20 + 8 * i and covers rows 8 to 15; the highest bit of a font row is
  // its leftmost dot. The '!' (i = 5) thus fills columns 60 to 67. Attribute 207 is 0xCF, blinking
  // bright white on red.
  for (int g = 0; g < 8; ++g)
    for (int i = 0; i < 6; ++i)
      for (int b = 0; b < 8; ++b) {
        platform::Cell cell = screen().GetCell(8 + g, 20 + 8 * i + b);
        bool lit = BigFontRow(static_cast<uint8_t>("ERROR!"[i]), g) & (0x80 >> b);
        ASSERT_EQ(cell.ch, lit ? '#' : ' ');
        ASSERT_EQ(cell.attr, lit ? 207 : 7);
      }
  // Offset 19 is column 20. The 14 characters of the error text end in column 33, so the colour is
  // checked there and again at 34, where it changes.
  EXPECT_EQ(Row(20).substr(19, 31), "File not found  Aborting.......");
  EXPECT_EQ(screen().GetCell(20, 20).attr, 0x8C);
  EXPECT_EQ(screen().GetCell(20, 33).attr, 0x8C);
  EXPECT_EQ(screen().GetCell(20, 34).attr, 0x0F);
  EXPECT_GE(fake->refreshCount, 1);  // drawn before the wait
}

TEST_F(ErrorReport, ALocalKeyCutsTheWaitShortAndTheCallersBytesDoNot) {
  fake->SysopPresses("x", 0.4);
  EXPECT_EQ(ExitStatusOf([] { ReportRuntimeError(99, 0); }), 99);
  EXPECT_EQ(Slurp("LINTEL.ERR"), "Lintel: ERROR #  99  in Line 0  ON 12-21-1992 AT 10:11:10\r\n");

  std::remove("LINTEL.ERR");
  fake->CallerSends("typing on", 0.2);
  fake->CallerSends("and on", 0.7);
  ExitStatusOf([] { ReportRuntimeError(62, 1); });
  EXPECT_NE(Slurp("LINTEL.ERR").find("AT 10:11:15"), std::string::npos);

  // A caller who hung up keeps the line readable: the wait still lasts, without spinning.
  std::remove("LINTEL.ERR");
  // The wait before this one left the clock at 10:11:15. Without setting it back, a report that
  // skipped its wait would still log the expected time.
  fake->SetTime(10, 11, 10);
  fake->carrier = false;
  ExitStatusOf([] { ReportRuntimeError(57, 2); });
  EXPECT_NE(Slurp("LINTEL.ERR").find("AT 10:11:15"), std::string::npos);
}

TEST_F(ErrorReport, AFileThatFailedIsNamedOnTheScreenInTheLogAndOnStandardError) {
  const std::string what = "the drop file /bbs/node1/DOOR.SYS";
  ExitStatusOf([&] { ReportRuntimeError(53, 30, what); });
  EXPECT_EQ(Slurp("LINTEL.ERR"), "Lintel: ERROR #  53  in Line 30  ON 12-21-1992 AT 10:11:15\r\n"
                                 "  File not found: " + what + "\r\n");
  EXPECT_EQ(Row(22).substr(19, what.size()), what);
  ASSERT_EQ(fake->notices.size(), 1u);
  EXPECT_EQ(fake->notices[0], "reva: File not found: " + what +
                                  " (Lintel: ERROR #  53  in Line 30  ON 12-21-1992 AT 10:11:15)");

  // Standard error is the caller's line: nothing goes there; the log has it all.
  std::remove("LINTEL.ERR");
  // Emptied so that the check below sees just what the second report writes.
  fake->notices.clear();
  fake->noticeSeen = false;
  ExitStatusOf([&] { ReportRuntimeError(53, 30, what); });
  EXPECT_TRUE(fake->notices.empty());
  EXPECT_NE(Slurp("LINTEL.ERR").find(what), std::string::npos);
}

TEST_F(ErrorReport, AnUnwritableLogIsSaidOnStandardErrorWithItsPath) {
  // A folder cannot be opened for writing whatever the user's rights, so the append fails even for
  // root.
  ASSERT_EQ(mkdir("LINTEL.ERR", 0755), 0);
  ExitStatusOf([] { ReportRuntimeError(61, 0); });
  // The first notice is the report itself, the second the complaint about the log.
  ASSERT_EQ(fake->notices.size(), 2u);
  EXPECT_EQ(fake->notices[1].find("reva: the error log /"), 0u) << fake->notices[1];
  EXPECT_NE(fake->notices[1].find("/LINTEL.ERR cannot be written: "), std::string::npos) << fake->notices[1];
  rmdir("LINTEL.ERR");
}

TEST_F(ErrorReport, ExitStatusIsNeverZeroAndAnUnwritableLogOnlyLosesTheLine) {
  ASSERT_EQ(mkdir("LINTEL.ERR", 0755), 0);  // the log's name is taken by a folder
  // A process hands back only the low eight bits of its status: 0 would read as success and 300 as
  // 44. Both become 255.
  EXPECT_EQ(ExitStatusOf([] { ReportRuntimeError(0, 0); }), 255);
  EXPECT_EQ(ExitStatusOf([] { ReportRuntimeError(300, 0); }), 255);
  EXPECT_FALSE(AppendErrorLog("x"));
}

TEST_F(ErrorReport, LinesOfNodesFailingAtOnceNeverInterleave) {
  constexpr int kNodes = 8, kLines = 200;
  std::vector<pid_t> children;
  for (int node = 0; node < kNodes; ++node) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each node fills its lines with 300 copies of its own letter, so a piece of another node's
      // line shows up. A failed append is not checked here but lowers the count at the end.
      for (int i = 0; i < kLines; ++i)
        AppendErrorLog("node " + std::to_string(node) + " line " + std::to_string(i) + " " + std::string(300, 'a' + node));
      // Leaves without running exit handlers or flushing output buffers copied from the parent by
      // fork.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string log = Slurp("LINTEL.ERR");
  std::set<std::string> seen;
  size_t start = 0;
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = log.substr(start, end - start);
    int node = -1, i = -1;
    char tail[400] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "node %d line %d %399s", &node, &i, tail), 3) << line;
    ASSERT_EQ(std::string(tail), std::string(300, static_cast<char>('a' + node))) << line;
    seen.insert(line);
  }
  // No half line may follow the last CR LF, and 8 nodes times 200 lines must give 1600 different
  // lines.
  EXPECT_EQ(start, log.size());
  EXPECT_EQ(seen.size(), static_cast<size_t>(kNodes * kLines));
}

}  // namespace
