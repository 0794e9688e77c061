// Fuzz target: the PCBOARD.SYS family (PCBOARD.SYS, PCBOARD.DAT, the user
// file) on arbitrary bytes. The first byte says how long PCBOARD.SYS is (a
// little shorter or longer than its record); the rest is the user file. The
// write-back may change only the bytes the writer owns: the named fields of
// PCBOARD.SYS's record and of the caller's user record, nothing else.
#include "fuzz/dropfile_fuzz.h"

namespace {
std::set<size_t> PcbSysOwned() {
  std::set<size_t> s;
  for (auto [from, to] : {std::pair<size_t, size_t>{0, 9}, {11, 13}, {54, 56}, {63, 65}, {80, 84}, {109, 111}})
    dropfile_fuzz::Own(s, from, to);
  return s;
}
std::set<size_t> UserRecordOwned() {
  std::set<size_t> s;
  for (auto [from, to] : {std::pair<size_t, size_t>{25, 49}, {61, 93}, {98, 100}, {101, 115}, {123, 153}, {185, 191}})
    dropfile_fuzz::Own(s, from, to);
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  size_t sysLength = std::min(bytes.size(), static_cast<size_t>(120 + Data[0] % 16));
  const std::string sys = bytes.substr(0, sysLength), users = bytes.substr(sysLength);
  dropfile_fuzz::Fresh();
  dropfile_fuzz::WriteFile("PCBOARD.SYS", sys);
  dropfile_fuzz::WriteFile("users", users);
  std::string dat;
  for (int line = 1; line <= 119; ++line) dat += (line == 29 ? dropfile_fuzz::PathOf("USERS") : "0") + "\r\n";
  dropfile_fuzz::WriteFile("PCBOARD.DAT", dat);
  bool ended = !dropfile_fuzz::Session("PCBOARD.SYS");
  if (ended && Caller.PcbUserRecord.size() != 400) {
    // Ended before the write-back could start: nothing may have changed.
    if (dropfile_fuzz::ReadFile("PCBOARD.SYS") != sys || dropfile_fuzz::ReadFile("users") != users) __builtin_trap();
    return 0;
  }
  size_t record = (static_cast<size_t>(static_cast<uint16_t>(Caller.UserRecordNumber)) - 1) * 400;
  dropfile_fuzz::ExpectOnlyOwnedBytesChanged(users, dropfile_fuzz::ReadFile("users"), record, UserRecordOwned());
  dropfile_fuzz::ExpectOnlyOwnedBytesChanged(sys, dropfile_fuzz::ReadFile("PCBOARD.SYS"), 0, PcbSysOwned());
  return 0;
}
