// CALLINFO.BBS: 30 lines, or 36 with the optional tail; the connect speed is
// a one-digit code. Read at start-up, written back (always 36 lines) at the end.
#include <string>
#include <string_view>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"

using namespace dropfile;

namespace {
// ReadTextDropFile pads a 30-line file with empty strings up to this count, so line(31) to
// line(36) can always be indexed.
constexpr int kLines = 36;

struct SpeedCode {
  std::string_view Code, Speed;
};
// Searched by Code on reading and by Speed on writing. No value repeats within a column, so "3"
// becomes "9600" and goes back as "3".
constexpr SpeedCode kSpeedCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

// The speed of a line-2 code; a line outside the table is the speed itself.
std::string SpeedOfCode(const std::string& Code) {
  for (const SpeedCode& s : kSpeedCodes)
    if (s.Code == Code) return std::string(s.Speed);
  return Code;
}

// The line-2 code of a speed; a speed outside the table is written as it is,
// which gives the BBS back the line it wrote.
std::string CodeOfSpeed(const std::string& Speed) {
  for (const SpeedCode& s : kSpeedCodes)
    if (s.Speed == Speed) return std::string(s.Code);
  return Speed;
}
}  // namespace

// Fills the caller record from CALLINFO.BBS.
void ReadCallinfoBbs() {
  // The number must equal this family's Type in kFamilies: WriteBackDropFile finds the writer by
  // it.
  Caller.DropFileType = 4;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::CallinfoBbs);
  // Trimming matters to the exact comparisons below: "COLOR" or a speed code followed by a space
  // would not match otherwise.
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, true, DropFileLocation::CallinfoBbs);
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Caller.UserName = line(1);
  Caller.BaudText = SpeedOfCode(line(2));
  Caller.City = line(3);
  Caller.SecurityLevel = Number32(line(4));
  Caller.TimeAllowed = Number16(line(5));
  Caller.GraphicsModeText = line(6);
  // The match is case-sensitive, and -1 is the record's "on" value.
  Caller.ColourOn = line(6) == "COLOR" ? -1 : 0;
  Caller.Password = line(7);
  Caller.UserRecordNumber = Number16(line(8));
  Caller.MinutesUsed = Number16(line(9));
  Caller.CallInfoLine10 = line(10);
  Caller.CallInfoLine11 = line(11);
  Caller.LogonTime = TrimSpaces(Mid(line(11), 1, 5));
  Caller.LogonMinute = MinuteOfTimeText(Caller.LogonTime);
  Caller.ConferencesRegistered = line(12);
  Caller.DownloadsToday = Number32(line(13));
  Caller.MaxDailyDownloadK = Number32(line(14));
  Caller.DailyDownloadK = Number32(line(15));
  Caller.CallInfoValue16 = Number32(line(16));
  Caller.HomePhone = line(17);
  Caller.CallInfoLine18 = line(18);
  // Only this copy gets dashes, "12/31/95" becoming "12-31-95"; CallInfoLine18 keeps the slashes
  // for the file.
  Caller.LastDateOn = Mid(line(18), 1, 8);
  for (char& c : Caller.LastDateOn)
    if (c == '/') c = '-';
  Caller.ExpertMode = line(19);
  Caller.Protocol = line(20);
  Caller.LastNewFilesDate = line(21);
  Caller.TimesOn = Number16(line(22));
  Caller.PageLength = Number16(line(23));
  Caller.CallInfoLine24 = line(24);
  Caller.TotalUploads = Number32(line(25));
  Caller.TotalDownloads = Number32(line(26));
  Caller.CallInfoLine27 = line(27);
  Caller.CallInfoLine28 = line(28);
  // Has to follow the line-2 assignment, because it overrides the speed found there.
  if (UpperCase(line(28)) == "LOCAL") Caller.BaudText = "LOCAL";
  Caller.ComPortText = line(29);
  Caller.ComPort = PortFromText(line(29));
  // A port above 15 makes the session local: "COM16:" gives port 0 and "LOCAL". ComPortText still
  // holds the original text for the write-back.
  if (Caller.ComPort > 15) {
    Caller.ComPort = 0;
    Caller.BaudText = "LOCAL";
  } else if (Caller.ComPort < 0) {
    Caller.ComPort = 0;
  }
  Caller.BirthDate = line(30);
  Caller.NodeNumber = 1;
  // The tail lines are stored only when filled, so a 30-line file leaves these fields as they
  // were.
  if (!line(31).empty()) Caller.PortSpeed = line(31);
  if (!line(32).empty()) Caller.CallInfoLine32 = line(32);
  if (!line(33).empty()) {
    Caller.CallInfoLine33 = line(33);
    if (Contains(line(33), "MNP")) Caller.ErrorCorrected = -1;
  }
  if (!line(34).empty()) Caller.CallInfoLine34 = line(34);
  if (!line(35).empty()) Caller.NodeNumber = Number16(line(35));
  if (Caller.NodeNumber <= 0) Caller.NodeNumber = 1;
  if (!line(36).empty()) Caller.CallInfoLine36 = line(36);
  Caller.LocalScreenOn = -1;
  // A file without a log-on time: count the minutes used from now.
  if (Caller.LogonTime.empty()) ClockLogon();
}

// Writes CALLINFO.BBS back, always with all 36 lines.
void WriteCallinfoBbs() {
  std::vector<std::string> L = {
      Caller.UserName,
      CodeOfSpeed(Caller.BaudText),
      Caller.City,
      DecimalText(Caller.SecurityLevel),
      DecimalText(Caller.MinutesLeft),
      Caller.GraphicsModeText,
      Caller.Password,
      DecimalText(Caller.UserRecordNumber),
      DecimalText(Caller.MinutesUsed),
      Caller.CallInfoLine10,
      Caller.CallInfoLine11,
      Caller.ConferencesRegistered,
      DecimalText(Caller.DownloadsToday),
      DecimalText(Caller.MaxDailyDownloadK),
      DecimalText(Caller.DailyDownloadK),
      DecimalText(Caller.CallInfoValue16),
      Caller.HomePhone,
      Caller.CallInfoLine18,
      Caller.ExpertMode,
      Caller.Protocol,
      Caller.LastNewFilesDate,
      DecimalText(Caller.TimesOn),
      DecimalText(Caller.PageLength),
      Caller.CallInfoLine24,
      DecimalText(Caller.TotalUploads),
      DecimalText(Caller.TotalDownloads),
      Caller.CallInfoLine27,
      Caller.CallInfoLine28,
      Caller.ComPortText,
      Caller.BirthDate,
      Caller.PortSpeed,
      Caller.CallInfoLine32,
      Caller.CallInfoLine33,
      Caller.CallInfoLine34,
      DecimalText(Caller.NodeNumber),
      Caller.CallInfoLine36,
  };
  // Line ends and extra lines come from LastTextDropFile, so no other text drop file may be read
  // between ReadCallinfoBbs and this call.
  WriteTextDropFile(Caller.DropFilePath, L, DropFileLocation::WriteCallinfoBbs);
}
