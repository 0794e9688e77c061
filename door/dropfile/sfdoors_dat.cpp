// SFDOORS.DAT: 33 lines, the log-on time in seconds after midnight; read at
// start-up and written back at the end with the time left.
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"
#include "platform/platform.h"

using namespace dropfile;

namespace {
// The reader's line(n) indexes without a bounds check, so this count must not be smaller than the
// highest line number it asks for.
constexpr int kLines = 33;
}  // namespace

// Fills the caller record from SFDOORS.DAT.
void ReadSfdoorsDat() {
  Caller.DropFileType = 7;
  Caller.LocalScreenOn = -1;
  std::string today = platform::DateText();
  // Keeps the first six characters and the last two, so a ten-character date such as 03-15-2024
  // becomes 03-15-24.
  Caller.LastDateOn = today.substr(0, 6) + Right(today, 2);
  ClockLogon();
  Caller.TimesOn = 1;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::SfdoorsDat);
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, true, DropFileLocation::SfdoorsDat);
  // Takes the 1-based line numbers of the format and returns a reference into L, so L must not be
  // changed while one is in use.
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Caller.UserRecordNumber = Number16(line(1));
  Caller.UserName = line(2);
  Caller.Password = line(3);
  Caller.FirstName = line(4);
  // A speed that counts as 0 becomes LOCAL, and the writer turns LOCAL back into 0.
  Caller.BaudText = NumberFromText(line(5)) != 0 ? line(5) : "LOCAL";
  Caller.ComPort = Number16(line(6));
  Caller.TimeAllowed = Number16(line(7));
  // Held so that the writer can put it back at the same position, like the other fields named
  // after a line number.
  Caller.SfdoorsValue8 = Number32(line(8));
  Caller.SfdoorsLine9 = line(9);
  Caller.SfdoorsLine10 = line(10);
  if (UpperCase(line(10)) == "TRUE") {
    Caller.AnsiOn = -1;
    Caller.ColourOn = -1;
  }
  Caller.SecurityLevel = Number32(line(11));
  Caller.TotalUploads = Number32(line(12));
  Caller.TotalDownloads = Number32(line(13));
  Caller.TimeLimit = Number16(line(14));
  Caller.LogonSeconds = Number32(line(15));
  // For example, 45296 seconds give 12:34 here and a LogonMinute of 754 below.
  Caller.LogonTime = DecimalText(Caller.LogonSeconds / 3600) + ":" + DecimalText(Caller.LogonSeconds % 3600 / 60);
  // The minutes used count from that log-on when it is a time of day.
  if (!line(15).empty() && Caller.LogonSeconds >= 0 && Caller.LogonSeconds < 86400)
    Caller.LogonMinute = static_cast<int16_t>(Caller.LogonSeconds / 60);
  Caller.SfdoorsValue16 = Number32(line(16));
  Caller.SfdoorsLine17 = line(17);
  Caller.SfdoorsLine18 = line(18);
  Caller.SfdoorsLine19 = line(19);
  Caller.SfdoorsLine20 = line(20);
  if (UpperCase(line(21)) == "TRUE") Caller.ErrorCorrected = 1;
  Caller.SfdoorsLine22 = line(22);
  Caller.SfdoorsLine23 = line(23);
  Caller.NodeNumber = Number16(line(24));
  Caller.SfdoorsValue25 = Number32(line(25));
  Caller.DownloadsToday = Number32(line(26));
  Caller.MaxDailyDownloadK = Number32(line(27));
  Caller.DailyDownloadK = Number32(line(28));
  Caller.UploadK = Number32(line(29));
  Caller.DownloadK = Number32(line(30));
  Caller.HomePhone = line(31);
  Caller.City = line(32);
  if (!line(33).empty()) Caller.ExtraLine = line(33);
}

// Writes SFDOORS.DAT back; line 33 only when it holds something.
void WriteSfdoorsDat() {
  std::vector<std::string> L = {
      DecimalText(Caller.UserRecordNumber),
      Caller.UserName,
      Caller.Password,
      Caller.FirstName,
      Caller.BaudText == "LOCAL" ? "0" : Caller.BaudText,
      DecimalText(Caller.ComPort),
      DecimalText(Caller.MinutesLeft),
      DecimalText(Caller.SfdoorsValue8),
      Caller.SfdoorsLine9,
      Caller.SfdoorsLine10,
      DecimalText(Caller.SecurityLevel),
      DecimalText(Caller.TotalUploads),
      DecimalText(Caller.TotalDownloads),
      DecimalText(Caller.TimeLimit),
      DecimalText(Caller.LogonSeconds),
      DecimalText(Caller.SfdoorsValue16),
      Caller.SfdoorsLine17,
      Caller.SfdoorsLine18,
      Caller.SfdoorsLine19,
      Caller.SfdoorsLine20,
      Caller.ErrorCorrected == 1 ? "TRUE" : "FALSE",
      Caller.SfdoorsLine22,
      Caller.SfdoorsLine23,
      DecimalText(Caller.NodeNumber),
      DecimalText(Caller.SfdoorsValue25),
      DecimalText(Caller.DownloadsToday),
      DecimalText(Caller.MaxDailyDownloadK),
      DecimalText(Caller.DailyDownloadK),
      DecimalText(Caller.UploadK),
      DecimalText(Caller.DownloadK),
      Caller.HomePhone,
      Caller.City,
  };
  if (!Caller.ExtraLine.empty() || KeepAllLines()) L.push_back(Caller.ExtraLine);
  WriteTextDropFile(Caller.DropFilePath, L, DropFileLocation::WriteSfdoorsDat);
}
