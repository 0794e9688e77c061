// DORINFOx.DEF: 13 short lines (the x in the name is the node number), read
// at start-up and written back with the level and the time left.
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"

using namespace dropfile;

namespace {
constexpr int kLines = 13;

// The node the file name gives: the x of DORINFOx.DEF, the 8th of the
// path's last 12 characters; 1 when that is no number above 0.
int16_t NodeFromFileName(const std::string& Path) {
  int16_t node = Number16(Mid(Right(Path, 12), 8, 1));
  return node < 1 ? 1 : node;
}

// A number with the leading space BASIC gives a non-negative one.
std::string SpacedNumber(int64_t Value) { return Value < 0 ? DecimalText(Value) : " " + DecimalText(Value); }
}  // namespace

// Fills the caller record from DORINFOx.DEF.
void ReadDorinfoDef() {
  Caller.DropFileType = 6;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::DorinfoDef);
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, true, DropFileLocation::DorinfoDef);
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Caller.SystemName = line(1);
  Caller.DorinfoSysopFirstName = line(2);
  Caller.DorinfoSysopLastName = line(3);
  Caller.ComPortText = line(4);
  Caller.BaudRateLine = line(5);
  size_t space = line(5).find(' ');
  if (space != std::string::npos) Caller.BaudText = line(5).substr(0, space);
  Caller.ComPort = PortFromText(line(4));
  if (Caller.ComPort < 1 || Caller.ComPort > 15) {
    Caller.ComPort = 0;
    Caller.BaudText = "LOCAL";
  }
  Caller.DoorSysLine40 = line(6);
  Caller.FirstName = line(7);
  Caller.LastName = line(8);
  Caller.City = line(9);
  Caller.GraphicsModeText = line(10);
  Caller.ColourOn = TrimLeft(line(10)) == "0" ? 0 : -1;
  Caller.SecurityLevel = Number32(line(11));
  Caller.TimeAllowed = Number16(line(12));
  Caller.ExtraLine = line(13);
  Caller.UserName = Caller.FirstName + " " + Caller.LastName;
  Caller.NodeNumber = NodeFromFileName(Caller.DropFilePath);
  Caller.LocalScreenOn = -1;
  Caller.PortSpeed = Caller.BaudText;
  ClockLogon();
  Caller.TimesOn = 1;
  Caller.LastDateOn = "01-01-80";
}

// Writes DORINFOx.DEF back; line 13 only when it holds something.
void WriteDorinfoDef() {
  std::vector<std::string> L = {
      TrimSpaces(Caller.SystemName),
      Caller.DorinfoSysopFirstName,
      Caller.DorinfoSysopLastName,
      Caller.LocalOnly == 1 ? "COM0" : Caller.ComPortText,
      Caller.BaudRateLine,
      Caller.DoorSysLine40,
      Caller.FirstName,
      Caller.LastName,
      Caller.City,
      Caller.GraphicsModeText,
      SpacedNumber(Caller.SecurityLevel),
      SpacedNumber(Caller.MinutesLeft),
  };
  if (!Caller.ExtraLine.empty() || KeepAllLines()) L.push_back(Caller.ExtraLine);
  WriteTextDropFile(Caller.DropFilePath, L, DropFileLocation::WriteDorinfoDef);
}
