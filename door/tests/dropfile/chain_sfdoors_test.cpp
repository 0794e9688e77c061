// CHAIN.TXT (read only) and SFDOORS.DAT: the fields each reader gives, their
// times in seconds, and the bytes SFDOORS.DAT goes back with.
#include "test_support.h"

namespace dropfile_test {
namespace {

// Reads two sample drop files, checks the fields filled in Caller and compares what is on disk
// after a write-back. Chain and Sfdoors build the samples line by line, so index n holds line n +
// 1. A test writes a sample, often altered, then calls Configure and ReadDropFile;
// WriteBackDropFile comes after these because it works from what the read left in Caller. The
// first format must stay untouched on disk, while the second gets new values in a few lines.
std::vector<std::string> Chain() {
  return {"17", "COUNTESS", "ADA LOVELACE", "", "36", "F", "0", "12/05/92", "80", "24", "110", "0", "0", "1",
          "1", "3599", "C:\\WWIV\\GFILES\\", "C:\\WWIV\\DATA\\", "920512.LOG", "2400", "2",
          "Analytical Engine BBS", "Grace Hopper", "35220", "600", "300", "5", "900", "9", "8N1"};
}

// Of the 33 lines the last, EXTRA, may be missing. Entries such as L17 carry their own line
// number, so a field filled from the wrong line is easy to see.
std::vector<std::string> Sfdoors() {
  return {"17", "ADA LOVELACE", "ENGINE", "ADA", "2400", "2", "60", "12345", "L9", "true", "110", "5", "9",
          "90", "30300", "1800", "L17", "L18", "L19", "L20", "TRUE", "L22", "L23", "3", "25", "1", "2048",
          "120", "300", "900", "555-0100", "London", "EXTRA"};
}

class ChainTxt : public DropFileTest {};

TEST_F(ChainTxt, ReadsItsLinesAndIsNeverWrittenBack) {
  const std::string file = Join(Chain(), "\n");
  // Lower case on disk and upper case in the configuration: the file has to be found regardless of
  // case.
  Write("chain.txt", file);
  Configure("CHAIN.TXT");
  ReadDropFile();
  ExpectFields({{"DropFileType", "5"}, {"DropFilePath", Caller.DropFilePath}, {"UserRecordNumber", "17"},
                {"AliasName", "COUNTESS"}, {"UserName", "ADA LOVELACE"}, {"LastDateOn", "12/05/92"},
                {"PageLength", "24"}, {"SecurityLevel", "110"}, {"ColourOn", "-1"},
                {"TimeAllowed", "59"},  // 3599 seconds
                {"BaudText", "2400"}, {"ComPort", "2"}, {"SystemName", "Analytical Engine BBS"},
                {"LogonTime", "09:47"}, {"LogonMinute", "587"},  // line 24: 35220 seconds after midnight
                {"MinutesUsed", "10"}, {"UploadK", "300"}, {"TotalUploads", "5"}, {"DownloadK", "900"},
                {"TotalDownloads", "9"}, {"LocalScreenOn", "-1"}, {"NodeNumber", "1"}});
  // Changes the time and level, which would show in the file if this family were written back.
  SysopSession(10, 5, 200);
  WriteBackDropFile();
  EXPECT_EQ(Read("chain.txt"), file);
}

TEST_F(ChainTxt, LocalSpeedColourAndAMissingLogonTime) {
  std::vector<std::string> lines = Chain();
  lines[19] = "KB";
  lines[13] = "0";
  lines[23] = "";
  Write("CHAIN.TXT", Join(lines));
  Configure("CHAIN.TXT");
  ReadDropFile();
  EXPECT_EQ(Caller.BaudText, "LOCAL");
  EXPECT_EQ(Caller.ColourOn, 0);  // "0" leaves it as it was
  EXPECT_EQ(Caller.LogonTime, "10:11");
  EXPECT_EQ(Caller.LogonMinute, 611);
}

class SfdoorsDat : public DropFileTest {};

TEST_F(SfdoorsDat, ReadsItsLinesWithTodayAndTheLogonSeconds) {
  Write("SFDOORS.DAT", Join(Sfdoors()));
  Configure("SFDOORS.DAT");
  ReadDropFile();
  // 30300 seconds are 505 minutes, shown as 8:25 without a leading zero. The last date is not in
  // the sample; it is today's.
  ExpectFields({{"DropFileType", "7"}, {"DropFilePath", Caller.DropFilePath}, {"LocalScreenOn", "-1"},
                {"LastDateOn", "12-21-92"}, {"TimesOn", "1"}, {"UserRecordNumber", "17"},
                {"UserName", "ADA LOVELACE"}, {"Password", "ENGINE"}, {"FirstName", "ADA"}, {"BaudText", "2400"},
                {"ComPort", "2"}, {"TimeAllowed", "60"}, {"SfdoorsValue8", "12345"}, {"SfdoorsLine9", "L9"},
                {"SfdoorsLine10", "true"}, {"AnsiOn", "-1"}, {"ColourOn", "-1"}, {"SecurityLevel", "110"},
                {"TotalUploads", "5"}, {"TotalDownloads", "9"}, {"TimeLimit", "90"}, {"LogonSeconds", "30300"},
                {"LogonTime", "8:25"}, {"LogonMinute", "505"}, {"SfdoorsValue16", "1800"},
                {"SfdoorsLine17", "L17"}, {"SfdoorsLine18", "L18"}, {"SfdoorsLine19", "L19"},
                {"SfdoorsLine20", "L20"}, {"ErrorCorrected", "1"}, {"SfdoorsLine22", "L22"},
                {"SfdoorsLine23", "L23"}, {"NodeNumber", "3"}, {"SfdoorsValue25", "25"}, {"DownloadsToday", "1"},
                {"MaxDailyDownloadK", "2048"}, {"DailyDownloadK", "120"}, {"UploadK", "300"},
                {"DownloadK", "900"}, {"HomePhone", "555-0100"}, {"City", "London"}, {"ExtraLine", "EXTRA"}});
}

TEST_F(SfdoorsDat, WritesBackLevelAndMinutesLeftInEitherLineEnd) {
  for (std::string end : {"\r\n", "\n"}) {
    Fresh();
    Write("SFDOORS.DAT", Join(Sfdoors(), end));
    Configure("SFDOORS.DAT");
    ReadDropFile();
    SysopSession(10, 5, 200);
    EXPECT_EQ(Caller.MinutesUsed, 621 - 505);  // counted from the BBS log-on at 8:25
    WriteBackDropFile();
    // Starting from the sample means that lines other than 7 and 11 have to come back unchanged.
    std::vector<std::string> want = Sfdoors();
    want[6] = "55";
    want[10] = "200";
    EXPECT_EQ(Read("SFDOORS.DAT"), Join(want, end));
  }
}

TEST_F(SfdoorsDat, LocalSpeedErrorCorrectionAndNoLastLine) {
  struct Case {
    const char* line5;
    const char* line21;
    const char* baud;
    const char* line5Back;
    const char* line21Back;
  } cases[] = {{"0", "TRUE", "LOCAL", "0", "TRUE"},
               {"LOCAL", "false", "LOCAL", "0", "FALSE"},  // a word's number is 0 too
               {"14400", "x", "14400", "14400", "FALSE"}};
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = Sfdoors();
    lines[4] = c.line5;
    lines[20] = c.line21;
    lines.pop_back();
    Write("SFDOORS.DAT", Join(lines));
    Configure("SFDOORS.DAT");
    ReadDropFile();
    EXPECT_EQ(Caller.BaudText, c.baud);
    WriteBackDropFile();
    std::vector<std::string> back = SplitTextLines(Read("SFDOORS.DAT"));
    ASSERT_EQ(back.size(), 32u);  // no line 33 when it holds nothing
    EXPECT_EQ(back[4], c.line5Back);
    EXPECT_EQ(back[20], c.line21Back);
  }
}

}  // namespace
}  // namespace dropfile_test
