// Drop-file selection: the family table, the two families that need more than
// their own file (USERINFO.DAT reads the DOOR.SYS beside it first, GTUSER.BBS
// takes its port and node from the configuration file), the report of a
// missing drop file, and the write-back by family. The families' formats are
// in their own files; the shared reading and writing rules in common_rules.cpp.
#include "dropfile/dropfile.h"

#include <string_view>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/faults.h"
#include "base/run_state.h"
#include "base/session_output.h"
#include "display/error_report.h"
#include "dropfile/common_rules.h"
#include "dropfile/families.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

using namespace dropfile;

std::vector<std::string> ConfigLinesAfterFour;
int Door32LineType = -1;
int Door32Handle = -1;

namespace {
const RunStateReset resetDropFile([] {
  ConfigLinesAfterFour.clear();
  Door32LineType = -1;
  Door32Handle = -1;
});
}  // namespace

namespace {

// USERINFO.DAT: the DOOR.SYS of the same folder first, then USERINFO.DAT over it.
void ReadUserinfoFamily() {
  Caller.SavedDropFilePath = Caller.DropFilePath;
  std::string& path = Caller.DropFilePath;
  path = path.substr(0, path.size() >= 12 ? path.size() - 12 : 0) + "DOOR.SYS";
  ReadDoorSys();
  Caller.DropFilePath = Caller.SavedDropFilePath;
  ReadUserinfoDat();
}

// GTUSER.BBS: port (the line kept as the port's text) and node from
// configuration lines 5 and 6, then the file.
void ReadGtuserFamily() {
  if (ConfigLinesAfterFour.size() >= 1) {
    Caller.ComPortText = ConfigLinesAfterFour[0];
    Caller.ComPort = Number16(ConfigLinesAfterFour[0]);
  }
  if (ConfigLinesAfterFour.size() >= 2) Caller.NodeNumber = Number16(ConfigLinesAfterFour[1]);
  if (Caller.ComPort <= 0) Caller.ComPort = 1;
  if (Caller.NodeNumber <= 0) Caller.NodeNumber = 1;
  ReadGtuserBbs();
}

enum class PathTest { EndsWith, Last12Contain };

struct DropFileFamily {
  PathTest Test;
  std::string_view Name;
  int16_t Type;
  void (*Reader)();
  void (*Writer)();  // nullptr: the family is only read
  int16_t Location;  // the reader's location number
};

// The families in the order the selection tests them.
constexpr DropFileFamily kFamilies[] = {
    {PathTest::EndsWith, "PCBOARD.SYS", 1, ReadPcboardSys, WritePcboardSys, DropFileLocation::PcboardSys},
    {PathTest::EndsWith, "USERS.SYS", 2, ReadUsersSys, WriteUsersSys, DropFileLocation::UsersSys},
    {PathTest::EndsWith, "DOOR.SYS", 3, ReadDoorSys, WriteDoorSys, DropFileLocation::DoorSys},
    {PathTest::EndsWith, "CALLINFO.BBS", 4, ReadCallinfoBbs, WriteCallinfoBbs, DropFileLocation::CallinfoBbs},
    {PathTest::EndsWith, "CHAIN.TXT", 5, ReadChainTxt, nullptr, DropFileLocation::ChainTxt},
    {PathTest::Last12Contain, "DORINFO", 6, ReadDorinfoDef, WriteDorinfoDef, DropFileLocation::DorinfoDef},
    {PathTest::EndsWith, "SFDOORS.DAT", 7, ReadSfdoorsDat, WriteSfdoorsDat, DropFileLocation::SfdoorsDat},
    {PathTest::EndsWith, "USERINFO.DAT", 8, ReadUserinfoFamily, WriteUserinfoDat, DropFileLocation::UserinfoDat},
    {PathTest::EndsWith, "GTUSER.BBS", 9, ReadGtuserFamily, nullptr, DropFileLocation::GtuserBbs},
    {PathTest::EndsWith, "TRIBBS.SYS", 10, ReadTribbsSys, WriteTribbsSys, DropFileLocation::TribbsSys},
    {PathTest::EndsWith, "DOOR32.SYS", 11, ReadDoor32Sys, nullptr, DropFileLocation::Door32Sys},
};

// True when the family's test holds for Path (letter case ignored).
bool Matches(const DropFileFamily& family, const std::string& Path) {
  std::string upper = UpperCase(Path);
  if (family.Test == PathTest::EndsWith)
    return upper.size() >= family.Name.size() && upper.compare(upper.size() - family.Name.size(), family.Name.size(), family.Name) == 0;
  return Contains(Right(upper, 12), family.Name);
}

// The path names no family: say which names the door knows, and end.
[[noreturn]] void ConfigurationError() {
  SysopNotice("reva: Configuration error! The drop file " + platform::FullPath(FileNameOf(Caller.DropFilePath)) +
              " is none of USERS.SYS, PCBOARD.SYS, DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, USERINFO.DAT, DORINFOx.DEF, "
              "SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS, TRIBBS.SYS (line 1 of the configuration file " +
              platform::FullPath(Caller.ConfigPath) + ")");
  ShowLocalText(
      "\a\r\n"
      "Configuration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS, or TRIBBS.SYS.\r\n");
  WaitSeconds(3);
  EndProgram(1);
}

}  // namespace

// Chooses the family by the end of the configured path and reads it.
void ReadDropFile() {
  Door32LineType = -1;
  Door32Handle = -1;
  std::string path = FileNameOf(Caller.DropFilePath);
  for (const DropFileFamily& family : kFamilies) {
    if (Matches(family, path)) {
      Caller.DropFilePath = path;
      const FaultSubject subject("the drop file", path);
      family.Reader();
      return;
    }
  }
  ConfigurationError();
}

// Returns when Path exists; otherwise the "Error reading System File!!" report.
void RequireDropFile(const std::string& Path, int LocationNumber) {
  if (platform::FileExists(FileNameOf(Path))) return;
  platform::Screen().Reset();
  WriteSysopScreen("\a");
  WriteSysopScreen("Error reading System File!!", 19, 20, 12);
  platform::Screen().SetAttribute(7);
  platform::LocalScreenRefresh();
  WaitSecondsUnlessKey(3);
  ReportRuntimeError(ErrorNumber::FileNotFound, static_cast<int16_t>(LocationNumber),
                     FileSubject("the drop file", FileNameOf(Path)));
}

// Writes the family's drop file back.
void WriteBackDropFile() {
  const FaultSubject subject("the drop file", FileNameOf(Caller.DropFilePath));
  for (const DropFileFamily& family : kFamilies)
    if (family.Type == Caller.DropFileType) {
      if (family.Writer) family.Writer();
      return;
    }
}

// True for a type some reader sets.
bool IsDropFileType(int16_t Type) {
  for (const DropFileFamily& family : kFamilies)
    if (family.Type == Type) return true;
  return false;
}
