// USERINFO.DAT: 19 lines read over the DOOR.SYS of the same folder (which
// dropfile.cpp reads first); only USERINFO.DAT is written back.
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"

using namespace dropfile;

namespace {
constexpr int kLines = 19;
}  // namespace

// Fills the caller record from USERINFO.DAT; what it does not give keeps the DOOR.SYS value.
void ReadUserinfoDat() {
  Caller.DropFileType = 8;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::UserinfoDat);
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, true, DropFileLocation::UserinfoDat);
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Caller.UserName = line(1);
  Caller.BaudText = line(2);
  Caller.CallInfoLine27 = line(3);
  Caller.DoorSysLine39 = line(4);
  Caller.ErrorCorrected = line(5) == "Y" ? 1 : 0;
  Caller.CallInfoLine11 = line(6);
  // Without a log-on time here, the one DOOR.SYS gave stands.
  if (!TrimSpaces(Mid(line(6), 1, 5)).empty()) {
    Caller.LogonTime = TrimSpaces(Mid(line(6), 1, 5));
    Caller.LogonMinute = MinuteOfTimeText(Caller.LogonTime);
  }
  Caller.CallInfoLine10 = line(7);
  Caller.TimeAllowed = Number16(line(8));
  Caller.UserInfoLine9 = line(9);
  Caller.LastConference = Number16(line(10));
  Caller.UserInfoValue11 = Number16(line(11));
  Caller.UserInfoLine12 = line(12);
  Caller.UserInfoValue13 = Number16(line(13));
  Caller.CallInfoLine36 = line(14);
  Caller.AliasName = line(15);
  Caller.UserInfoLine16 = line(16);
  Caller.UserInfoValue17 = Number32(line(17));
  Caller.UserInfoValue18 = Number32(line(18));
  Caller.LastNewFilesDate = line(19);
}

// Writes USERINFO.DAT back.
void WriteUserinfoDat() {
  std::vector<std::string> L = {
      Caller.UserName,
      Caller.BaudText,
      Caller.CallInfoLine27,
      Caller.DoorSysLine39,
      Caller.ErrorCorrected == 1 ? "Y" : "N",
      Caller.CallInfoLine11,
      Caller.CallInfoLine10,
      DecimalText(Caller.MinutesLeft),
      Caller.UserInfoLine9,
      DecimalText(Caller.LastConference),
      DecimalText(Caller.UserInfoValue11),
      Caller.UserInfoLine12,
      DecimalText(Caller.UserInfoValue13),
      Caller.CallInfoLine36,
      Caller.AliasName,
      Caller.UserInfoLine16,
      DecimalText(Caller.UserInfoValue17),
      DecimalText(Caller.UserInfoValue18),
      TrimSpaces(Caller.LastNewFilesDate),
  };
  WriteTextDropFile(Caller.DropFilePath, L, DropFileLocation::WriteUserinfoDat);
}
