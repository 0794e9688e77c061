// Fuzz target: the USERS.SYS family on an arbitrary USERS.SYS (any length,
// any version), beside a PCBOARD.SYS, PCBOARD.DAT and user file of our own.
// The write-back may change only the named fields of USERS.SYS's record as
// far as the file holds it; the length and every other byte stay.
#include "fuzz/dropfile_fuzz.h"

namespace {
std::set<size_t> UsersSysOwned() {
  std::set<size_t> s;
  for (auto [from, to] : {std::pair<size_t, size_t>{39, 40}, {134, 140}, {141, 142}, {145, 146}, {146, 147},
                          {149, 158}, {220, 224}, {226, 237}, {250, 258}, {259, 285}})
    dropfile_fuzz::Own(s, from, to);
  return s;
}

std::string Field(std::string text, size_t size) {
  text.resize(size, ' ');
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string usersSys(reinterpret_cast<const char*>(Data), Size);
  dropfile_fuzz::Fresh();
  std::string sys(128, ' ');
  sys.replace(0, 12, "-1 0-1 0 -1Y");
  sys.replace(18, 5, " 2400");
  sys[23] = 1;
  sys[24] = 0;
  dropfile_fuzz::WriteFile("PCBOARD.SYS", sys);
  std::string dat;
  for (int line = 1; line <= 119; ++line) dat += (line == 29 ? dropfile_fuzz::PathOf("USERS") : "0") + "\r\n";
  dropfile_fuzz::WriteFile("PCBOARD.DAT", dat);
  std::string user(400, '\0');
  user.replace(87, 6, "931221");
  user.replace(185, 6, Field("991231", 6));
  dropfile_fuzz::WriteFile("users", user);
  dropfile_fuzz::WriteFile("USERS.SYS", usersSys);
  if (!dropfile_fuzz::Session("USERS.SYS")) return 0;
  dropfile_fuzz::ExpectOnlyOwnedBytesChanged(usersSys, dropfile_fuzz::ReadFile("USERS.SYS"), 0, UsersSysOwned());
  // Only the layout's own length may change: never anything past it.
  size_t layout = Caller.UsersSysVersion >= 1500 ? 285 : 258;
  const std::string after = dropfile_fuzz::ReadFile("USERS.SYS");
  if (after.size() > layout && after.substr(layout) != usersSys.substr(layout)) __builtin_trap();
  return 0;
}
