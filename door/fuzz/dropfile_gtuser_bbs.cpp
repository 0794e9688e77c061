// Fuzz target: GTUSER.BBS, with configuration lines 5 and 6 taken from the
// input's first line.
#include "fuzz/dropfile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string bytes(reinterpret_cast<const char*>(Data), Size);
  size_t cut = bytes.find('\n');
  std::string config = cut == std::string::npos ? "" : bytes.substr(0, cut);
  std::string file = cut == std::string::npos ? bytes : bytes.substr(cut + 1);
  dropfile_fuzz::Fresh();
  dropfile_fuzz::WriteFile("GTUSER.BBS", file);
  size_t space = config.find(' ');
  ConfigLinesAfterFour = {config.substr(0, space), space == std::string::npos ? "" : config.substr(space + 1)};
  Caller.DropFilePath = dropfile_fuzz::PathOf("GTUSER.BBS");
  try {
    ReadDropFile();
  } catch (const ProgramEnd&) {
  } catch (const RuntimeFault& fault) {
    if (fault.ErrorNumber != 5) __builtin_trap();  // only its "too few spaces" error
  }
  return 0;
}
