// TRIBBS.SYS: 18 lines read exactly as the file holds them (not trimmed), and
// written back at the end. Lines beyond the 18th (Synchronet adds the alias)
// go back unchanged after them.
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"

using namespace dropfile;

namespace {
// The reader's line(n) calls and the writer's list both run to this count, so a change to the
// layout touches all three.
constexpr int kLines = 18;
}  // namespace

// Fills the caller record from TRIBBS.SYS.
void ReadTribbsSys() {
  Caller.DropFileType = 10;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::TribbsSys);
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, false, DropFileLocation::TribbsSys);
  // Takes the file's 1-based line number, so line(1) is L[0]. The index is unchecked: n must stay
  // within 1 to 18.
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Caller.UserRecordNumber = Number16(line(1));
  Caller.UserName = line(2);
  size_t space = line(2).find(' ');
  // "Ada Lovelace" gives "Ada"; a name without a space leaves FirstName as it was.
  if (space != std::string::npos) Caller.FirstName = line(2).substr(0, space);
  Caller.Password = line(3);
  Caller.SecurityLevel = Number32(line(4));
  Caller.ExpertMode = TrimSpaces(line(5));
  // On is -1, the value WriteTribbsSys tests for; any text but a capital Y counts as off.
  Caller.AnsiOn = TrimSpaces(line(6)) == "Y" ? -1 : 0;
  Caller.TimeAllowed = Number16(line(7));
  Caller.HomePhone = line(8);
  Caller.City = line(9);
  Caller.BirthDate = line(10);
  Caller.NodeNumber = Number16(line(11));
  Caller.ComPort = Number16(line(12));
  Caller.BaudText = line(13) == "0" ? "LOCAL" : line(13);
  Caller.PortSpeed = line(14) == "0" ? Caller.BaudText : line(14);
  Caller.TribbsLine15 = line(15);
  Caller.ErrorCorrected = TrimSpaces(line(16)) == "Y" ? -1 : 0;
  Caller.SystemName = line(17);
  Caller.SysopName = TrimSpaces(line(18));
  // Nothing from here on comes from the file's lines, and WriteTribbsSys writes none of these
  // values.
  Caller.LocalScreenOn = -1;
  ClockLogon();
  Caller.TimesOn = 1;
  Caller.LastDateOn = "01-01-80";
}

// Writes TRIBBS.SYS back.
void WriteTribbsSys() {
  std::vector<std::string> L = {
      DecimalText(Caller.UserRecordNumber),
      Caller.UserName,
      Caller.Password,
      DecimalText(Caller.SecurityLevel),
      Caller.ExpertMode,
      Caller.AnsiOn == -1 ? "Y" : "N",
      DecimalText(Caller.MinutesLeft),
      Caller.HomePhone,
      Caller.City,
      Caller.BirthDate,
      DecimalText(Caller.NodeNumber),
      DecimalText(Caller.ComPort),
      Caller.BaudText == "LOCAL" ? "0" : Caller.BaudText,
      Caller.PortSpeed == "LOCAL" ? "0" : Caller.PortSpeed,
      Caller.TribbsLine15,
      Caller.ErrorCorrected == -1 ? "Y" : "N",
      Caller.SystemName,
      Caller.SysopName,
  };
  WriteTextDropFile(Caller.DropFilePath, L, DropFileLocation::WriteTribbsSys);
}
