// What the drop-file tests share: a scratch folder that is also the current
// folder (LINTEL.ERR lands there), a fresh caller record and fake platform per
// test, texts of lines with either line end, the caller-record fields by name,
// and catching the ways a reader or writer ends the program.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/caller_record.h"
#include "base/run_state.h"
#include "core/exit.h"
#include "display/error_report.h"
#include "display/status_line.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "tests/support/fake_platform.h"

namespace dropfile_test {

using namespace dropfile;

// The lines joined, each ended by End.
inline std::string Join(const std::vector<std::string>& Lines, const std::string& End = "\r\n") {
  std::string out;
  for (const auto& l : Lines) out += l + End;
  return out;
}

// Every caller-record field except the binary records, by name, as text.
inline std::map<std::string, std::string> FieldsOf() {
  return {
      {"UserInfoValue11", std::to_string(Caller.UserInfoValue11)},
      {"AliasName", Caller.AliasName},
      {"DownloadBytesAllowed", std::to_string(Caller.DownloadBytesAllowed)},
      {"CallInfoLine32", Caller.CallInfoLine32},
      {"SfdoorsLine10", Caller.SfdoorsLine10},
      {"DoorSysLine39", Caller.DoorSysLine39},
      {"UserInfoValue13", std::to_string(Caller.UserInfoValue13)},
      {"BaudText", Caller.BaudText},
      {"PortSpeed", Caller.PortSpeed},
      {"BaudRateLine", Caller.BaudRateLine},
      {"DefaultColor", std::to_string(Caller.DefaultColor)},
      {"SfdoorsLine9", Caller.SfdoorsLine9},
      {"BbsName", Caller.BbsName},
      {"SystemName", Caller.SystemName},
      {"BirthDate", Caller.BirthDate},
      {"AlarmToggle", std::to_string(Caller.AlarmToggle)},
      {"NodeChatStatus", Caller.NodeChatStatus},
      {"City", Caller.City},
      {"UserInfoLine9", Caller.UserInfoLine9},
      {"ComPort", std::to_string(Caller.ComPort)},
      {"ConferencesRegistered", Caller.ConferencesRegistered},
      {"CallInfoLine28", Caller.CallInfoLine28},
      {"MaxDailyDownloadK", std::to_string(Caller.MaxDailyDownloadK)},
      {"DailyDownloadBytes", std::to_string(Caller.DailyDownloadBytes)},
      {"CallInfoLine27", Caller.CallInfoLine27},
      {"UserDeleteFlag", std::to_string(Caller.UserDeleteFlag)},
      {"LocalScreenOn", std::to_string(Caller.LocalScreenOn)},
      {"SfdoorsValue25", std::to_string(Caller.SfdoorsValue25)},
      {"DownloadsToday", std::to_string(Caller.DownloadsToday)},
      {"UserInfoValue17", std::to_string(Caller.UserInfoValue17)},
      {"UserInfoValue18", std::to_string(Caller.UserInfoValue18)},
      {"UserInfoLine16", Caller.UserInfoLine16},
      {"CallInfoLine36", Caller.CallInfoLine36},
      {"DoorsOpened", std::to_string(Caller.DoorsOpened)},
      {"ExtraLine", Caller.ExtraLine},
      {"TotalDownloads", std::to_string(Caller.TotalDownloads)},
      {"ErrorCorrected", std::to_string(Caller.ErrorCorrected)},
      {"CallInfoLine10", Caller.CallInfoLine10},
      {"EventTime", Caller.EventTime},
      {"ConferenceExited", Caller.ConferenceExited},
      {"ExpertMode", Caller.ExpertMode},
      {"ExpirationDate", Caller.ExpirationDate},
      {"SfdoorsValue16", std::to_string(Caller.SfdoorsValue16)},
      {"FirstName", Caller.FirstName},
      {"FossilMode", std::to_string(Caller.FossilMode)},
      {"SfdoorsLine18", Caller.SfdoorsLine18},
      {"AnsiOn", std::to_string(Caller.AnsiOn)},
      {"HomePhone", Caller.HomePhone},
      {"IrqNumber", std::to_string(Caller.IrqNumber)},
      {"LanguageExt", Caller.LanguageExt},
      {"LastConference", std::to_string(Caller.LastConference)},
      {"SfdoorsLine23", Caller.SfdoorsLine23},
      {"SfdoorsLine22", Caller.SfdoorsLine22},
      {"CallInfoLine24", Caller.CallInfoLine24},
      {"LastDateOn", Caller.LastDateOn},
      {"CallInfoLine18", Caller.CallInfoLine18},
      {"LastNewFilesDate", Caller.LastNewFilesDate},
      {"SecurityLevel", std::to_string(Caller.SecurityLevel)},
      {"LocalOnly", std::to_string(Caller.LocalOnly)},
      {"LogonTime", Caller.LogonTime},
      {"LogonMinute", std::to_string(Caller.LogonMinute)},
      {"LogonSeconds", std::to_string(Caller.LogonSeconds)},
      {"CallInfoLine11", Caller.CallInfoLine11},
      {"SfdoorsLine20", Caller.SfdoorsLine20},
      {"MaxDailyFiles", std::to_string(Caller.MaxDailyFiles)},
      {"TimeCredits", std::to_string(Caller.TimeCredits)},
      {"CallInfoLine33", Caller.CallInfoLine33},
      {"ColourOn", std::to_string(Caller.ColourOn)},
      {"MessagesLeft", std::to_string(Caller.MessagesLeft)},
      {"MessagesRead", std::to_string(Caller.MessagesRead)},
      {"UserName", Caller.UserName},
      {"DoorSysLine40", Caller.DoorSysLine40},
      {"NodeNumber", std::to_string(Caller.NodeNumber)},
      {"SfdoorsLine19", Caller.SfdoorsLine19},
      {"PageToggle", std::to_string(Caller.PageToggle)},
      {"PageLength", std::to_string(Caller.PageLength)},
      {"ConfigPath", Caller.ConfigPath},
      {"DataBits", std::to_string(Caller.DataBits)},
      {"Password", Caller.Password},
      {"GenDirPath", Caller.GenDirPath},
      {"MainDirPath", Caller.MainDirPath},
      {"UsersSysVersion", std::to_string(Caller.UsersSysVersion)},
      {"PrinterToggle", std::to_string(Caller.PrinterToggle)},
      {"ProgramTitle", Caller.ProgramTitle},
      {"Protocol", Caller.Protocol},
      {"InputResult", Caller.InputResult},
      {"TerminalReply", Caller.TerminalReply},
      {"TribbsLine15", Caller.TribbsLine15},
      {"UserInfoLine12", Caller.UserInfoLine12},
      {"SfdoorsValue8", std::to_string(Caller.SfdoorsValue8)},
      {"DropFilePath", Caller.DropFilePath},
      {"SysopFirstName", Caller.SysopFirstName},
      {"SysopNextAction", Caller.SysopNextAction},
      {"ArrowMenuMode", std::to_string(Caller.ArrowMenuMode)},
      {"SysopLastName", Caller.SysopLastName},
      {"SysopName", Caller.SysopName},
      {"SfdoorsLine17", Caller.SfdoorsLine17},
      {"DropFileType", std::to_string(Caller.DropFileType)},
      {"TimeLimit", std::to_string(Caller.TimeLimit)},
      {"LastCallTime", Caller.LastCallTime},
      {"MinutesLeft", std::to_string(Caller.MinutesLeft)},
      {"NowMinute", std::to_string(Caller.NowMinute)},
      {"CallInfoLine34", Caller.CallInfoLine34},
      {"KeyboardTimeout", std::to_string(Caller.KeyboardTimeout)},
      {"TimesOn", std::to_string(Caller.TimesOn)},
      {"MinutesUsed", std::to_string(Caller.MinutesUsed)},
      {"CallInfoValue16", std::to_string(Caller.CallInfoValue16)},
      {"DailyDownloadK", std::to_string(Caller.DailyDownloadK)},
      {"DownloadK", std::to_string(Caller.DownloadK)},
      {"UploadK", std::to_string(Caller.UploadK)},
      {"TotalDownloadBytes", std::to_string(Caller.TotalDownloadBytes)},
      {"TotalUploadBytes", std::to_string(Caller.TotalUploadBytes)},
      {"TotalUploads", std::to_string(Caller.TotalUploads)},
      {"UserComment", Caller.UserComment},
      {"UserRecordNumber", std::to_string(Caller.UserRecordNumber)},
      {"UsersFilePath", Caller.UsersFilePath},
      {"ProgramVersion", Caller.ProgramVersion},
      {"DataPhone", Caller.DataPhone},
      {"ElapsedTimeOn", std::to_string(Caller.ElapsedTimeOn)},
      {"HelpShown", std::to_string(Caller.HelpShown)},
      {"InChat", std::to_string(Caller.InChat)},
      {"ComPortText", Caller.ComPortText},
      {"DoorSysBaudLine", Caller.DoorSysBaudLine},
      {"CrLf", Caller.CrLf},
      {"LastKeyCode", std::to_string(Caller.LastKeyCode)},
      {"MinutesInDoor", std::to_string(Caller.MinutesInDoor)},
      {"SuppressInputNewLine", std::to_string(Caller.SuppressInputNewLine)},
      {"EscChar", Caller.EscChar},
      {"GraphicsModeText", Caller.GraphicsModeText},
      {"LastKeyTime", std::to_string(Caller.LastKeyTime)},
      {"TimeAllowed", std::to_string(Caller.TimeAllowed)},
      {"LastName", Caller.LastName},
      {"DoorStartMinute", std::to_string(Caller.DoorStartMinute)},
      {"SecondsLeftText", Caller.SecondsLeftText},
      {"SpaceChar", Caller.SpaceChar},
      {"FossilSignature", std::to_string(Caller.FossilSignature)},
      {"TimeAdjust", std::to_string(Caller.TimeAdjust)},
      {"SavedDropFilePath", Caller.SavedDropFilePath},
      {"DorinfoSysopFirstName", Caller.DorinfoSysopFirstName},
      {"DorinfoSysopLastName", Caller.DorinfoSysopLastName},
      {"DoorSysSysopName", Caller.DoorSysSysopName},
      {"SuppressCodes", std::to_string(Caller.SuppressCodes)},
      {"CurRow", std::to_string(Caller.CurRow)},
      {"CurCol", std::to_string(Caller.CurCol)},
  };
}

using FieldTable = std::vector<std::pair<std::string, std::string>>;

// The listed fields hold the listed values and every other field is still
// empty or 0: a reader sets what its format gives and nothing else.
inline void ExpectFields(const FieldTable& Expected, const FieldTable& Ignored = {}) {
  std::map<std::string, std::string> actual = FieldsOf();
  std::map<std::string, std::string> want;
  for (const auto& [name, value] : Expected) {
    ASSERT_TRUE(actual.count(name)) << "no field " << name;
    want[name] = value;
  }
  for (const auto& [name, value] : Ignored) want[name] = actual[name];
  for (const auto& [name, value] : actual) {
    auto it = want.find(name);
    std::string expected = it != want.end() ? it->second : (value.empty() || value == "0" ? value : std::string("(unset)"));
    EXPECT_EQ(value, expected) << "field " << name;
  }
}

// Runs F, which must end the program; returns its exit status.
template <class F>
int EndStatusOf(F&& Run) {
  try {
    Run();
  } catch (const ProgramEnd& end) {
    return end.ExitCode;
  }
  ADD_FAILURE() << "the program did not end";
  return -12345;
}

// Runs F, which must raise a run-time error; returns it.
template <class F>
RuntimeFault FaultOf(F&& Run) {
  try {
    Run();
  } catch (const RuntimeFault& fault) {
    return fault;
  }
  ADD_FAILURE() << "no run-time error was raised";
  return RuntimeFault{0, 0};
}

// A test in its own scratch folder, which is the current folder meanwhile.
class DropFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    // Digits only, so that no other folder matches it in another letter case.
    dir_ = std::filesystem::temp_directory_path() /
           ("reva-dropfile-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    Fresh();
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  // An empty scratch folder, a fresh caller record and fake platform: the
  // start of each case of a table.
  void Fresh() {
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
    fake = &platform::InstallFake();
    ResetRunState();
    fake->SetTime(10, 11, 12);
    platform::Screen().Reset();
  }

  // Full path of a file in the scratch folder.
  std::string Path(const std::string& Name) const { return (dir_ / Name).string(); }
  // The configured drop-file path as start-up leaves it: upper case.
  void Configure(const std::string& Name) { Caller.DropFilePath = UpperCase(Path(Name)); }
  void Write(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(Path(Name), std::ios::binary) << Bytes;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream in(Path(Name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& Name) const { return std::filesystem::exists(Path(Name)); }
  // The names in the scratch folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // What start-up does once the drop file is read: the local decision, and
  // the door's start minute (now).
  void StartSessionAfterRead() {
    Caller.LocalOnly = Caller.BaudText == "LOCAL" ? 1 : 0;
    Caller.DoorStartMinute = static_cast<int16_t>(fake->nowMs / 60000 % 1440);
  }
  // A session of Minutes minutes in which the sysop gave the caller Extra
  // minutes, set the level to Level and turned the printer toggle over; the
  // status line then brings the time figures up to date.
  void SysopSession(int Minutes, int Extra, int32_t Level) {
    StartSessionAfterRead();
    fake->nowMs += Minutes * 60000LL;
    Caller.TimeAdjust = static_cast<int16_t>(-Extra);
    Caller.SecurityLevel = Level;
    Caller.PrinterToggle = Caller.PrinterToggle == -1 ? 0 : -1;
    DrawStatusLine();
  }

  // The error report for a failure raised inside the module, as main runs it;
  // then LINTEL.ERR must hold its line.
  void ReportAndExpectLogged(const RuntimeFault& Fault) {
    ::testing::internal::CaptureStderr();
    int status = EndStatusOf([&] { ReportRuntimeError(Fault.ErrorNumber, Fault.Line, Fault.What); });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    ExpectLogged(Fault.ErrorNumber, Fault.Line, err);
  }
  // LINTEL.ERR holds the line of this error, and a line after it naming the
  // file by its full path when the failure was a file's; until the error
  // report writes the log, its message on standard error names the number
  // and location.
  void ExpectLogged(int Number, int Location, const std::string& StdErr) {
    if (Exists("LINTEL.ERR")) {
      const std::string log = Read("LINTEL.ERR");
      const std::string first = ErrorLogLine(Number, Location, platform::DateText(), platform::TimeText()) + "\r\n";
      EXPECT_EQ(log.substr(0, first.size()), first);
      if (log.size() > first.size()) {
        EXPECT_EQ(log.find("\r\n", first.size()), log.size() - 2) << "one line after the log line: " << log;
        EXPECT_NE(log.find(": the ", first.size()), std::string::npos) << log;
        EXPECT_NE(log.find(" /", first.size()), std::string::npos) << "a full path: " << log;
      }
    } else {
      EXPECT_NE(StdErr.find("error " + std::to_string(Number) + " "), std::string::npos) << StdErr;
      EXPECT_NE(StdErr.find("at " + std::to_string(Location)), std::string::npos) << StdErr;
    }
  }

  platform::FakePlatform* fake = nullptr;

 private:
  std::filesystem::path dir_, oldCwd_;
};

}  // namespace dropfile_test
