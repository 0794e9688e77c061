// The PCBoard families: the binary records PCBOARD.SYS (128 bytes) and
// USERS.SYS (258 or 285 bytes), PCBoard's text file PCBOARD.DAT that names
// the user file, and the caller's 400-byte record in that user file. The
// records are kept whole in the caller record from the read to the
// write-back, so every byte the door does not change goes back as it was
// read. A record is only ever written inside itself: the user file gets the
// caller's record rewritten in place, the two drop files are replaced whole
// with everything after their record left as it was.
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/faults.h"
#include "base/session_output.h"
#include "display/error_report.h"
#include "dropfile/common_rules.h"
#include "dropfile/dropfile.h"
#include "dropfile/families.h"
#include "platform/files.h"
#include "platform/platform.h"

using namespace dropfile;

namespace {
constexpr size_t kPcbSysSize = 128;
constexpr size_t kUserRecordSize = 400;
constexpr size_t kUsersSysShort = 258;
constexpr size_t kUsersSysLong = 285;
constexpr int16_t kUsersSysAliasVersion = 1500;

// --- fields of a binary record (little-endian; a field the record does not
// wholly hold reads as empty or 0 and is never written) ---
bool Inside(const std::string& Rec, size_t Offset, size_t Size) { return Offset + Size <= Rec.size(); }

std::string Raw(const std::string& Rec, size_t Offset, size_t Size) {
  return Inside(Rec, Offset, Size) ? Rec.substr(Offset, Size) : std::string();
}

// A padded text field: NUL bytes count as spaces, spaces at the ends removed.
std::string Clean(const std::string& Rec, size_t Offset, size_t Size) {
  std::string text = Raw(Rec, Offset, Size);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return TrimSpaces(text);
}

uint8_t Byte(const std::string& Rec, size_t Offset) {
  return Inside(Rec, Offset, 1) ? static_cast<uint8_t>(Rec[Offset]) : 0;
}
uint16_t UWord(const std::string& Rec, size_t Offset) {
  return static_cast<uint16_t>(Byte(Rec, Offset) | (Byte(Rec, Offset + 1) << 8));
}
int16_t Word(const std::string& Rec, size_t Offset) {
  return Inside(Rec, Offset, 2) ? static_cast<int16_t>(UWord(Rec, Offset)) : 0;
}
int32_t Dword(const std::string& Rec, size_t Offset) {
  if (!Inside(Rec, Offset, 4)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(UWord(Rec, Offset)) |
                              (static_cast<uint32_t>(UWord(Rec, Offset + 2)) << 16));
}

// A text into a fixed field: padded with spaces, cut when longer.
void PutText(std::string& Rec, size_t Offset, size_t Size, std::string_view Text) {
  if (!Inside(Rec, Offset, Size)) return;
  std::string field(Text.substr(0, std::min(Size, Text.size())));
  field.resize(Size, ' ');
  Rec.replace(Offset, Size, field);
}
// A byte value; a number outside 0-255 gives the nearest of the two.
void PutByte(std::string& Rec, size_t Offset, int64_t Value) {
  if (Inside(Rec, Offset, 1)) Rec[Offset] = static_cast<char>(Value < 0 ? 0 : Value > 255 ? 255 : Value);
}
// The low 16 bits.
void PutWord(std::string& Rec, size_t Offset, int64_t Value) {
  if (!Inside(Rec, Offset, 2)) return;
  Rec[Offset] = static_cast<char>(Value & 0xFF);
  Rec[Offset + 1] = static_cast<char>((Value >> 8) & 0xFF);
}
void PutDword(std::string& Rec, size_t Offset, int64_t Value) {
  PutWord(Rec, Offset, Value & 0xFFFF);
  PutWord(Rec, Offset + 2, (Value >> 16) & 0xFFFF);
}
// A 32-bit message count the door holds in 16 bits: the count read goes back
// whole while its low 16 bits are still the door's value (a count above
// 32767 would otherwise come back cut down); a changed one goes back
// sign-extended.
void PutMessageCount(std::string& Rec, size_t Offset, int16_t Count) {
  if (static_cast<int16_t>(Dword(Rec, Offset)) != Count) PutDword(Rec, Offset, Count);
}
// A flag as PCBoard writes it: the number as text, a leading space when not negative.
std::string FlagText(int16_t Flag) { return Flag < 0 ? DecimalText(Flag) : " " + DecimalText(Flag); }

// --- files ---
// The PCBOARD.SYS of the family read: the drop file itself, or the one beside USERS.SYS.
std::string PcbSysPath() {
  const std::string& path = Caller.DropFilePath;
  if (Caller.DropFileType == 1) return path;
  return path.substr(0, path.size() >= 9 ? path.size() - 9 : 0) + "PCBOARD.SYS";
}

// PCBOARD.SYS shorter than its record: say so and end.
[[noreturn]] void PcbSysUnreadable() {
  SysopNotice("reva: Error reading PCBOARD.SYS: " + platform::FullPath(FileNameOf(Caller.DropFilePath)) +
              " is missing or shorter than its format");
  ShowLocalText("\a\r\nError reading PCBOARD.SYS\r\n");
  WaitSecondsUnlessKey(4);
  EndProgram(1);
}

// Reads record 1 of PCBOARD.SYS into PcbSysRecord and takes its fields.
void ReadPcbSysRecord(const std::string& Path, bool FamilyOne) {
  std::string bytes;
  int64_t size = 0;
  if (!platform::FileExists(FileNameOf(Path))) PcbSysUnreadable();
  if (int e = platform::CheckDropFileLink(FileNameOf(Path))) RaiseFileError(e, DropFileLocation::PcboardSys);
  if (int e = platform::ReadFileAt(FileNameOf(Path), 0, kPcbSysSize, bytes, size))
    RaiseFileError(e, DropFileLocation::PcboardSys);
  if (bytes.size() < kPcbSysSize) PcbSysUnreadable();
  Caller.PcbSysRecord = bytes;
  const std::string& r = Caller.PcbSysRecord;

  Caller.PortSpeed = Clean(r, 13, 5);
  Caller.BaudText = UpperCase(Clean(r, 18, 5));
  // PCBoard hands over no caller: leave at once, writing nothing back.
  if (Caller.BaudText.empty()) EndProgram(1);
  Caller.LocalScreenOn = Raw(r, 0, 2) == "-1" ? -1 : 0;
  Caller.PrinterToggle = Raw(r, 2, 2) == "-1" ? -1 : 0;
  Caller.PageToggle = Raw(r, 4, 2) == "-1" ? -1 : 0;
  Caller.AlarmToggle = Raw(r, 6, 2) == "-1" ? -1 : 0;
  Caller.SysopNextAction = Clean(r, 8, 1);
  Caller.ErrorCorrected = Raw(r, 9, 2) == "-1" ? 1 : 0;
  bool graphics = Raw(r, 11, 1) == "Y";
  Caller.GraphicsModeText = graphics ? "Y" : "N";
  Caller.ColourOn = graphics ? -1 : 0;
  Caller.NodeChatStatus = Raw(r, 12, 1);
  Caller.UserRecordNumber = Word(r, 23);
  Caller.FirstName = Clean(r, 25, 15);
  if (FamilyOne) Caller.Password = Clean(r, 40, 12);
  Caller.LogonMinute = Word(r, 52);
  if (FamilyOne) Caller.MinutesUsed = Word(r, 54);
  Caller.LogonTime = Raw(r, 56, 5);
  Caller.TimeLimit = Word(r, 61);
  Caller.DownloadBytesAllowed = int32_t{Word(r, 63)} * 1024;
  Caller.ConferenceExited = Raw(r, 65, 1);
  if (FamilyOne) Caller.LanguageExt = Raw(r, 80, 4);
  if (FamilyOne) Caller.UserName = Clean(r, 84, 25);
  Caller.TimeAllowed = Word(r, 109);
  Caller.NodeNumber = Byte(r, 111);
  char port = r[125];
  Caller.ComPort = static_cast<int16_t>(port >= '0' && port <= '9' ? port - '0' : 0);
}

// The caller's record position in the user file (record numbers count from 1;
// PCBoard's are unsigned, so a board may have more than 32767 callers).
int64_t UserRecordOffset() {
  return (static_cast<int64_t>(static_cast<uint16_t>(Caller.UserRecordNumber)) - 1) * int64_t{kUserRecordSize};
}

// Reads the caller's 400-byte record of the user file into PcbUserRecord.
void ReadUserRecord() {
  constexpr int16_t at = DropFileLocation::UserFile;
  if (static_cast<uint16_t>(Caller.UserRecordNumber) == 0) RaiseRuntimeError(ErrorNumber::BadRecordNumber, at);
  std::string path = FileNameOf(Caller.UsersFilePath);
  const FaultSubject subject("the PCBoard user file", path);
  if (!platform::FileExists(path)) RaiseRuntimeError(ErrorNumber::FileNotFound, at);
  std::string bytes;
  int64_t size = 0;
  if (int e = platform::ReadFileAt(path, UserRecordOffset(), kUserRecordSize, bytes, size)) RaiseFileError(e, at);
  // A record number beyond the file, or a record cut short: never guess one.
  if (bytes.size() < kUserRecordSize) RaiseRuntimeError(ErrorNumber::BadRecordNumber, at);
  Caller.PcbUserRecord = bytes;
}

// The user record's yymmdd last-date-on as mm-dd-yy.
std::string MmDdYyOf(const std::string& Yymmdd) {
  return Mid(Yymmdd, 3, 2) + "-" + Mid(Yymmdd, 5, 2) + "-" + Mid(Yymmdd, 1, 2);
}

// The dates both families take from the user record.
void TakeUserRecordDates() {
  const std::string& u = Caller.PcbUserRecord;
  Caller.LastDateOn = MmDdYyOf(Clean(u, 87, 6));
  Caller.LastNewFilesDate = Raw(u, 101, 6);
  Caller.ExpirationDate = Raw(u, 185, 6);
}

// The rest of the user record, read by the PCBOARD.SYS family only.
void TakeUserRecordFamilyOne() {
  const std::string& u = Caller.PcbUserRecord;
  Caller.City = Clean(u, 25, 24);
  Caller.DataPhone = Clean(u, 61, 13);
  Caller.HomePhone = Clean(u, 74, 13);
  Caller.ExpertMode = Raw(u, 98, 1);
  Caller.Protocol = Raw(u, 99, 1);
  Caller.SecurityLevel = Byte(u, 107);
  Caller.TimesOn = Word(u, 108);
  Caller.PageLength = Byte(u, 110);
  Caller.TotalUploads = UWord(u, 111);
  Caller.TotalDownloads = UWord(u, 113);
  Caller.UserComment = Raw(u, 123, 30);  // as it came, spaces and NULs included: it goes back the same
  Caller.ElapsedTimeOn = Word(u, 183);
}

// Reads USERS.SYS: its header and fixed record, as much of them as the file holds.
void ReadUsersSysRecord() {
  std::string bytes;
  int64_t size = 0;
  if (int e = platform::CheckDropFileLink(FileNameOf(Caller.DropFilePath)))
    RaiseFileError(e, DropFileLocation::UsersSys);
  if (int e = platform::ReadFileAt(FileNameOf(Caller.DropFilePath), 0, kUsersSysLong, bytes, size))
    RaiseFileError(e, DropFileLocation::UsersSys);
  Caller.UsersSysVersion = Word(bytes, 0);
  size_t layout = Caller.UsersSysVersion >= kUsersSysAliasVersion ? kUsersSysLong : kUsersSysShort;
  if (bytes.size() > layout) bytes.resize(layout);
  Caller.UsersSysRecord = bytes;
  const std::string& r = Caller.UsersSysRecord;

  Caller.UserName = Clean(r, 40, 26);
  Caller.City = Clean(r, 66, 25);
  Caller.Password = Clean(r, 91, 13);
  Caller.DataPhone = Clean(r, 104, 14);
  Caller.HomePhone = Clean(r, 118, 14);
  if (Inside(r, 140, 1)) Caller.ExpertMode = Byte(r, 140) == 1 ? "Y" : "N";
  Caller.Protocol = Raw(r, 141, 1);
  Caller.SecurityLevel = Word(r, 145);
  Caller.TimesOn = Word(r, 147);
  Caller.PageLength = Byte(r, 149);
  Caller.TotalUploads = UWord(r, 150);
  Caller.TotalDownloads = UWord(r, 152);
  Caller.DailyDownloadBytes = Dword(r, 154);
  Caller.UserComment = Clean(r, 158, 31);
  Caller.ElapsedTimeOn = Word(r, 220);
  Caller.LastConference = Word(r, 226);
  Caller.TotalDownloadBytes = Dword(r, 228);
  Caller.TotalUploadBytes = Dword(r, 232);
  Caller.UserDeleteFlag = Byte(r, 236);
  Caller.MessagesRead = static_cast<int16_t>(Dword(r, 250));
  Caller.MessagesLeft = static_cast<int16_t>(Dword(r, 254));
  if (Caller.UsersSysVersion >= kUsersSysAliasVersion && Inside(r, 258, 1))
    Caller.AliasName = Raw(r, 258, 1) == "0" ? "" : Clean(r, 259, 26);
}

// --- write-back ---
// Puts the caller's fields into the user record and rewrites it in place.
void WriteUserRecord() {
  if (Caller.PcbUserRecord.size() != kUserRecordSize) return;
  std::string& u = Caller.PcbUserRecord;
  PutText(u, 25, 24, Caller.City);
  PutText(u, 61, 13, Caller.DataPhone);
  PutText(u, 74, 13, Caller.HomePhone);
  const std::string& last = Caller.LastDateOn;
  // Only a date in the reader's own form goes back; anything else leaves the bytes read.
  if (last.size() == 8 && last[2] == '-' && last[5] == '-')
    PutText(u, 87, 6, Right(last, 2) + Mid(last, 1, 2) + Mid(last, 4, 2));
  PutText(u, 98, 1, Caller.ExpertMode);
  PutText(u, 99, 1, Caller.Protocol);
  PutText(u, 101, 6, Caller.LastNewFilesDate);
  PutByte(u, 107, Caller.SecurityLevel);
  PutWord(u, 108, Caller.TimesOn);
  PutByte(u, 110, Caller.PageLength);
  PutWord(u, 111, Caller.TotalUploads);
  PutWord(u, 113, Caller.TotalDownloads);
  PutText(u, 123, 30, Caller.UserComment);
  PutText(u, 185, 6, Caller.ExpirationDate);
  const FaultSubject subject("the PCBoard user file", FileNameOf(Caller.UsersFilePath));
  if (int e = platform::RewriteInPlace(FileNameOf(Caller.UsersFilePath), UserRecordOffset(), u))
    RaiseFileError(e, DropFileLocation::WriteUserFile);
}

// Replaces the start of the file Path with Head, keeping whatever follows it.
void ReplaceHead(const std::string& Path, const std::string& Head, int16_t Location) {
  std::string file;
  int e = platform::ReadWholeFile(FileNameOf(Path), file);
  if (e != 0 && e != ENOENT) RaiseFileError(e, Location);
  if (file.size() >= Head.size())
    file.replace(0, Head.size(), Head);
  else
    file = Head;
  if (int w = platform::ReplaceFile(FileNameOf(Path), file)) RaiseFileError(w, Location);
}

// Puts the caller's fields into PCBOARD.SYS and writes it back.
void WritePcbSysRecord(bool FamilyOne, int16_t Location) {
  if (Caller.PcbSysRecord.size() != kPcbSysSize) return;
  std::string& r = Caller.PcbSysRecord;
  PutText(r, 0, 2, FlagText(Caller.LocalScreenOn));
  PutText(r, 2, 2, FlagText(Caller.PrinterToggle));
  PutText(r, 4, 2, FlagText(Caller.PageToggle));
  PutText(r, 6, 2, FlagText(Caller.AlarmToggle));
  PutText(r, 8, 1, Caller.SysopNextAction);
  PutText(r, 11, 1, Caller.GraphicsModeText);
  PutText(r, 12, 1, Caller.NodeChatStatus);
  PutWord(r, 54, Caller.MinutesUsed);
  PutWord(r, 63, Caller.DownloadBytesAllowed / 1024);
  if (FamilyOne) PutText(r, 80, 4, TrimSpaces(Caller.LanguageExt));
  PutWord(r, 109, Caller.MinutesLeft);
  ReplaceHead(PcbSysPath(), r, Location);
}
void WriteUsersSysRecord();
}  // namespace

// The day number PCBoard stores for a yymmdd date: days from 1 January 1900
// (day 1), the formula PCBoard uses with its own lowering of January and
// February in a leap year; years 00-79 are 2000-2079; "000000" is no date (0).
int32_t PcboardDayNumber(std::string_view Yymmdd) {
  static constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int64_t yy = NumberFromText(Mid(Yymmdd, 1, 2));
  int64_t mm = NumberFromText(Mid(Yymmdd, 3, 2));
  int64_t dd = NumberFromText(Mid(Yymmdd, 5, 2));
  if (yy == 0 && mm == 0 && dd == 0) return 0;
  int64_t year = (yy >= 0 && yy < 80) ? 2000 + yy : 1900 + yy;
  int64_t n = (year * 36525 - 69397500) / 100 + dd + ((mm >= 1 && mm <= 12) ? kDaysBefore[mm] : 0);
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (leap && (mm == 1 || mm == 2)) --n;
  return Saturate32(n);
}

// PCBOARD.DAT: line 29 names the user file.
void ReadPcboardDat() {
  constexpr int16_t at = DropFileLocation::PcboardDat;
  std::string path = platform::GetEnv("PCBDAT");
  if (path.empty()) {
    if (Caller.DropFileType == 1) {
      std::string sys = TrimSpaces(Caller.DropFilePath);
      path = sys.substr(0, sys.size() >= 3 ? sys.size() - 3 : 0) + "DAT";
    } else {
      const std::string& users = Caller.DropFilePath;
      path = users.substr(0, users.size() >= 9 ? users.size() - 9 : 0) + "PCBOARD.DAT";
    }
  }
  const FaultSubject subject("the PCBoard data file", FileNameOf(path));
  if (!platform::FileExists(FileNameOf(path))) RaiseRuntimeError(ErrorNumber::FileNotFound, at);
  std::string bytes;
  if (int e = platform::ReadWholeFile(FileNameOf(path), bytes)) RaiseFileError(e, at);
  std::vector<std::string> lines = SplitTextLines(bytes);
  if (lines.size() < 29) RaiseRuntimeError(ErrorNumber::InputPastEnd, at);
  Caller.UsersFilePath = lines[28];
}

// Family 1: PCBOARD.SYS, PCBOARD.DAT and the caller's user record.
void ReadPcboardSys() {
  Caller.DropFileType = 1;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::PcboardSys);
  ReadPcbSysRecord(Caller.DropFilePath, true);
  ReadPcboardDat();
  ReadUserRecord();
  TakeUserRecordDates();
  TakeUserRecordFamilyOne();
}

// Family 2: USERS.SYS with the PCBOARD.SYS beside it, PCBOARD.DAT and the user record.
void ReadUsersSys() {
  Caller.DropFileType = 2;
  RequireDropFile(Caller.DropFilePath, DropFileLocation::UsersSys);
  ReadPcbSysRecord(PcbSysPath(), false);
  ReadPcboardDat();
  ReadUserRecord();
  TakeUserRecordDates();
  ReadUsersSysRecord();
}

// Family 1 write-back: PCBOARD.SYS, then the user record. The user record is
// the BBS's lasting copy of the caller, so it is written last: a write that
// fails before it leaves the user file as the caller's visit began, never
// ahead of a PCBOARD.SYS that still says otherwise.
void WritePcboardSys() {
  WritePcbSysRecord(true, DropFileLocation::WritePcboardSys);
  WriteUserRecord();
}

// Family 2 write-back: PCBOARD.SYS, USERS.SYS, then the user record (last, as above).
void WriteUsersSys() {
  WritePcbSysRecord(false, DropFileLocation::WritePcboardSys);
  WriteUsersSysRecord();
  WriteUserRecord();
}

namespace {
// USERS.SYS's record with the caller's fields, written back.
void WriteUsersSysRecord() {
  if (Caller.UsersSysRecord.empty()) return;
  std::string& r = Caller.UsersSysRecord;
  PutByte(r, 39, 1);
  PutText(r, 134, 6, platform::TimeText().substr(0, 5));
  PutText(r, 141, 1, Caller.Protocol);
  PutWord(r, 145, Caller.SecurityLevel);
  PutByte(r, 149, Caller.PageLength);
  PutWord(r, 150, Caller.TotalUploads);
  PutWord(r, 152, Caller.TotalDownloads);
  PutDword(r, 154, Caller.DailyDownloadBytes);
  PutWord(r, 220, int64_t{Caller.ElapsedTimeOn} + Caller.TimeAdjust);
  PutWord(r, 222, PcboardDayNumber(Caller.ExpirationDate));
  PutWord(r, 226, Caller.LastConference);
  PutDword(r, 228, Caller.TotalDownloadBytes);
  PutDword(r, 232, Caller.TotalUploadBytes);
  PutByte(r, 236, Caller.UserDeleteFlag);
  PutMessageCount(r, 250, Caller.MessagesRead);
  PutMessageCount(r, 254, Caller.MessagesLeft);
  if (Caller.UsersSysVersion >= kUsersSysAliasVersion) PutText(r, 259, 26, Caller.AliasName);
  ReplaceHead(Caller.DropFilePath, r, DropFileLocation::WriteUsersSys);
}
}  // namespace
