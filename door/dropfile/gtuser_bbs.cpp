// GTUSER.BBS: one line of fields separated by single spaces, found by the
// positions of its spaces; read only. The port and node come from the door's
// configuration file (dropfile.cpp).
#include <algorithm>
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "base/clock.h"
#include "display/error_report.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"

using namespace dropfile;

namespace {
// The security level the line's first character stands for.
int32_t SecurityOfLetter(unsigned char c) {
  if (c >= '0' && c <= '9') return 110 - c;
  if (c >= 'A' && c <= 'Z') return 117 - c;
  if (c >= 'a' && c <= 'z') return 123 - c;
  return 63;
}
}  // namespace

// Fills the caller record from GTUSER.BBS.
void ReadGtuserBbs() {
  Caller.DropFileType = 9;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::GtuserBbs);
  const std::string s = ReadTextDropFile(Caller.DropFilePath, 1, true, DropFileLocation::GtuserBbs)[0];
  if (s.empty()) RaiseRuntimeError(ErrorNumber::IllegalFunctionCall, DropFileLocation::GtuserBbs);
  Caller.SecurityLevel = SecurityOfLetter(static_cast<unsigned char>(s[0]));

  // The 1-based position of the next space from From on; 0 when there is none.
  auto nextSpace = [&](size_t From) -> size_t {
    if (From < 1 || From > s.size()) return 0;
    size_t at = s.find(' ', From - 1);
    return at == std::string::npos ? 0 : at + 1;
  };
  size_t S[10] = {};
  S[1] = nextSpace(1);
  for (int k = 2; k <= 9; ++k) {
    if (S[k - 1] == 0) break;
    S[k] = nextSpace(S[k - 1] + (k == 7 ? 2 : 1));
  }
  // Too few spaces leaves a field whose end lies before its start.
  for (int k = 1; k <= 9; ++k)
    if (S[k] == 0) RaiseRuntimeError(ErrorNumber::IllegalFunctionCall, DropFileLocation::GtuserBbs);
  auto field = [&](int k) { return TrimSpaces(s.substr(S[k] - 1, S[k + 1] - S[k])); };

  Caller.FirstName = field(1);
  Caller.LastName = field(2) == ";" ? " " : field(2);
  Caller.UserName = Caller.FirstName + " " + Caller.LastName;
  std::string speed = field(4);
  size_t comma = speed.find(',');
  if (comma != std::string::npos) {
    Caller.PortSpeed = TrimLeft(speed.substr(0, comma));
    Caller.BaudText = TrimRight(speed.substr(comma + 1));
  } else {
    Caller.BaudText = speed;
  }
  if (Contains(speed, "LOCAL")) Caller.BaudText = "LOCAL";
  if (field(5) == "ANSI") Caller.ColourOn = -1;
  Caller.LastDateOn = field(6);
  int64_t limitA = NumberFromText(field(7)), limitB = NumberFromText(field(8));
  Caller.LogonTime = Right(s, 5);
  Caller.LogonMinute = MinuteOfTimeText(Caller.LogonTime);
  // A call that began before midnight has been on since the previous day.
  int elapsed = MinuteOfDay() - Caller.LogonMinute;
  if (elapsed < 0) elapsed += 1440;
  Caller.TimeAllowed = Saturate16(std::min(limitA, limitB) - elapsed);
  Caller.LocalScreenOn = -1;
}
