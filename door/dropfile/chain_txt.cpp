// CHAIN.TXT: read only (nothing is written back); its times are in seconds.
#include <cstdio>
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"

using namespace dropfile;

namespace {
constexpr int kLines = 29;
}  // namespace

// Fills the caller record from CHAIN.TXT.
void ReadChainTxt() {
  Caller.DropFileType = 5;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::ChainTxt);
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, true, DropFileLocation::ChainTxt);
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Caller.UserRecordNumber = Number16(line(1));
  Caller.AliasName = line(2);
  Caller.UserName = line(3);
  Caller.LastDateOn = line(8);
  Caller.PageLength = Number16(line(10));
  Caller.SecurityLevel = Number32(line(11));
  if (Contains(line(14), "1")) Caller.ColourOn = -1;
  Caller.TimeAllowed = Saturate16(NumberFromText(line(16)) / 60);
  Caller.BaudText = Contains(line(20), "KB") ? "LOCAL" : line(20);
  Caller.ComPort = Number16(line(21));
  Caller.SystemName = line(22);
  // Line 24 is the log-on time in seconds after midnight: the status line
  // then counts the minutes used from the real log-on, not from the door.
  int64_t logonSeconds = NumberFromText(line(24));
  if (!line(24).empty() && logonSeconds >= 0 && logonSeconds < 86400) {
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", static_cast<int>(logonSeconds / 3600),
                  static_cast<int>(logonSeconds / 60 % 60));
    Caller.LogonTime = hhmm;
    Caller.LogonMinute = static_cast<int16_t>(logonSeconds / 60);
  } else {
    ClockLogon();
  }
  Caller.MinutesUsed = Saturate16(NumberFromText(line(25)) / 60);
  Caller.UploadK = Number32(line(26));
  Caller.TotalUploads = Number32(line(27));
  Caller.DownloadK = Number32(line(28));
  Caller.TotalDownloads = Number32(line(29));
  Caller.LocalScreenOn = -1;
  Caller.NodeNumber = 1;
}
