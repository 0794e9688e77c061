// DOOR.SYS: up to 52 lines, one value each, read into the caller record at
// start-up and written back at the end with the time left and the sysop's
// toggles brought up to date. Also read before a USERINFO.DAT.
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"

using namespace dropfile;

namespace {
constexpr int kLines = 52;

// A "Y"/"N" line as a flag: only "Y" is on.
int16_t FlagOf(const std::string& Line) { return Line == "Y" ? -1 : 0; }
// A flag as "Y"/"N".
std::string YesNo(int16_t Flag) { return Flag == -1 ? "Y" : "N"; }
}  // namespace

// Fills the caller record from DOOR.SYS.
void ReadDoorSys() {
  Caller.DropFileType = 3;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::DoorSys);
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, true, DropFileLocation::DoorSys);
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Caller.ComPortText = line(1);
  Caller.ComPort = PortFromText(line(1));
  bool portMadeLocal = false;
  if (Caller.ComPort > 15) {
    Caller.ComPort = 0;
    Caller.BaudText = "LOCAL";
    portMadeLocal = true;
  } else if (Caller.ComPort < 0) {
    Caller.ComPort = 0;  // names no port, like COM0:
  }
  Caller.DoorSysBaudLine = line(2);
  if (!portMadeLocal) Caller.BaudText = line(2);
  Caller.DataBits = Number16(line(3));
  Caller.NodeNumber = Number16(line(4));
  Caller.PortSpeed = line(5);
  Caller.LocalScreenOn = FlagOf(line(6));
  Caller.PrinterToggle = FlagOf(line(7));
  Caller.PageToggle = FlagOf(line(8));
  Caller.AlarmToggle = FlagOf(line(9));
  Caller.UserName = line(10);
  Caller.City = line(11);
  Caller.HomePhone = line(12);
  Caller.DataPhone = line(13);
  Caller.Password = line(14);
  Caller.SecurityLevel = Number32(line(15));
  Caller.TimesOn = Number16(line(16));
  Caller.LastDateOn = Mid(line(17), 1, 2) + "-" + Mid(line(17), 4, 2) + "-" + Right(line(17), 2);
  Caller.SecondsLeftText = line(18);
  Caller.TimeAllowed = Number16(line(19));
  Caller.GraphicsModeText = UpperCase(line(20));
  Caller.ColourOn = (Caller.GraphicsModeText == "GR" || Caller.GraphicsModeText == "RIP") ? -1 : 0;
  Caller.PageLength = Number16(line(21));
  Caller.ExpertMode = line(22);
  Caller.ConferencesRegistered = line(23);
  Caller.ConferenceExited = line(24);
  Caller.ExpirationDate = line(25);
  Caller.UserRecordNumber = Number16(line(26));
  Caller.Protocol = line(27);
  Caller.TotalUploads = Number32(line(28));
  Caller.TotalDownloads = Number32(line(29));
  Caller.DailyDownloadK = Number32(line(30));
  Caller.MaxDailyDownloadK = Number32(line(31));
  Caller.BirthDate = line(32);
  Caller.MainDirPath = line(33);
  Caller.GenDirPath = line(34);
  Caller.DoorSysSysopName = line(35);
  Caller.AliasName = line(36);
  Caller.EventTime = line(37);
  Caller.ErrorCorrected = line(38) == "Y" ? 1 : 0;
  Caller.DoorSysLine39 = line(39);
  Caller.DoorSysLine40 = line(40);
  Caller.DefaultColor = Number16(line(41));
  Caller.TimeCredits = Number16(line(42));
  Caller.LastNewFilesDate = line(43);
  Caller.LogonTime = line(44);
  Caller.LogonMinute = MinuteOfTimeText(line(44));
  Caller.LastCallTime = line(45);
  Caller.MaxDailyFiles = Number16(line(46));
  Caller.DownloadsToday = Number32(line(47));
  Caller.UploadK = Number32(line(48));
  Caller.DownloadK = Number32(line(49));
  Caller.UserComment = line(50);
  Caller.DoorsOpened = Number16(line(51));
  Caller.MessagesLeft = Number16(line(52));
  if (Caller.LogonTime.empty()) ClockLogon();
}

// Writes DOOR.SYS back: 32 lines, 33 with a main folder, 52 with both folders
// (all 52 when the file had lines beyond them, which follow unchanged).
void WriteDoorSys() {
  std::vector<std::string> L = {
      Caller.ComPortText,
      Caller.DoorSysBaudLine,
      DecimalText(Caller.DataBits),
      DecimalText(Caller.NodeNumber),
      Caller.PortSpeed,
      YesNo(Caller.LocalScreenOn),
      YesNo(Caller.PrinterToggle),
      YesNo(Caller.PageToggle),
      YesNo(Caller.AlarmToggle),
      Caller.UserName,
      Caller.City,
      Caller.HomePhone,
      Caller.DataPhone,
      Caller.Password,
      DecimalText(Caller.SecurityLevel),
      DecimalText(Caller.TimesOn),
      Caller.LastDateOn,
      // Seconds left go back in step with the minutes left: the BBS may read
      // either, and after the sysop gave time the old figure would be wrong.
      DecimalText(int32_t{Caller.MinutesLeft} * 60),
      DecimalText(Caller.MinutesLeft),
      Caller.GraphicsModeText,
      DecimalText(Caller.PageLength),
      Caller.ExpertMode,
      Caller.ConferencesRegistered,
      TrimLeft(Caller.ConferenceExited),
      Caller.ExpirationDate,
      DecimalText(Caller.UserRecordNumber),
      Caller.Protocol,
      DecimalText(Caller.TotalUploads),
      DecimalText(Caller.TotalDownloads),
      DecimalText(Caller.DailyDownloadK),
      DecimalText(Caller.MaxDailyDownloadK),
      Caller.BirthDate,
  };
  bool all = KeepAllLines();
  if (!Caller.MainDirPath.empty() || all) {
    L.push_back(Caller.MainDirPath);
    if (!Caller.GenDirPath.empty() || all) {
      std::vector<std::string> rest = {
          Caller.GenDirPath,
          Caller.DoorSysSysopName,
          Caller.AliasName,
          Caller.EventTime,
          Caller.ErrorCorrected == 1 ? "Y" : "N",
          Caller.DoorSysLine39,
          Caller.DoorSysLine40,
          DecimalText(Caller.DefaultColor),
          DecimalText(Caller.TimeCredits),
          Caller.LastNewFilesDate,
          Caller.LogonTime,
          Caller.LastCallTime,
          DecimalText(Caller.MaxDailyFiles),
          DecimalText(Caller.DownloadsToday),
          DecimalText(Caller.UploadK),
          DecimalText(Caller.DownloadK),
          Caller.UserComment,
          DecimalText(Caller.DoorsOpened),
          DecimalText(Caller.MessagesLeft),
      };
      L.insert(L.end(), rest.begin(), rest.end());
    }
  }
  WriteTextDropFile(Caller.DropFilePath, L, DropFileLocation::WriteDoorSys);
}
