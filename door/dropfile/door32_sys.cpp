// DOOR32.SYS: the 11-line drop file today's BBSes write for every door. Read
// only. Line 2 is the handle of the caller's connection; on Linux that is a
// descriptor the door inherited, or standard input/output when the BBS gives
// 0, 1 or 2 (Mystic) or a handle that is no open line here (Synchronet and
// ENiGMA for their standard-input/output doors, with line type 2 or even 0).
// The core's line driver reads Door32LineType and Door32Handle (dropfile.h).
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"
#include "platform/files.h"

using namespace dropfile;

namespace {
constexpr int kLines = 11;

// True when Text is a whole number and nothing else (a handle must be one).
bool IsWholeNumber(const std::string& Text) {
  size_t i = (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) ? 1 : 0;
  if (i >= Text.size() || Text.size() - i > 9) return false;
  for (; i < Text.size(); ++i)
    if (Text[i] < '0' || Text[i] > '9') return false;
  return true;
}
}  // namespace

// Fills the caller record from DOOR32.SYS.
void ReadDoor32Sys() {
  Caller.DropFileType = 11;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::Door32Sys);
  std::vector<std::string> L = ReadTextDropFile(Caller.DropFilePath, kLines, true, DropFileLocation::Door32Sys);
  auto line = [&](int n) -> const std::string& { return L[static_cast<size_t>(n - 1)]; };

  Door32LineType = Number16(line(1));
  Door32Handle = -1;
  if (IsWholeNumber(line(2))) {
    int handle = static_cast<int>(NumberFromText(line(2)));
    if (handle > 2 && platform::DescriptorIsLine(handle)) Door32Handle = handle;
  }
  // Even line type 0 has a caller on the line: BBSes write it for their
  // standard-input/output doors, so a DOOR32.SYS session is never local.
  Caller.BaudText = line(3);
  Caller.PortSpeed = Caller.BaudText;
  Caller.ComPort = 0;  // the line is the handle, not a numbered port
  Caller.SystemName = line(4);
  Caller.UserRecordNumber = Number16(line(5));
  Caller.UserName = line(6);
  Caller.AliasName = line(7);
  Caller.SecurityLevel = Number32(line(8));
  Caller.TimeAllowed = Number16(line(9));
  int16_t emulation = Number16(line(10));
  Caller.ColourOn = emulation >= 1 && emulation <= 3 ? -1 : 0;
  if (emulation == 1 || emulation == 3) Caller.AnsiOn = -1;  // ANSI, and RIP terminals speak ANSI too
  Caller.NodeNumber = Number16(line(11));
  if (Caller.NodeNumber <= 0) Caller.NodeNumber = 1;
  Caller.LocalScreenOn = -1;
  ClockLogon();
  Caller.TimesOn = 1;
  Caller.LastDateOn = "01-01-80";
}
