// Fuzz target: USERINFO.DAT over the DOOR.SYS beside it; the first byte says
// where the input divides into the two files.
#include "fuzz/dropfile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  size_t split = std::min<size_t>(Size - 1, static_cast<size_t>(Data[0]) * 8);
  dropfile_fuzz::Fresh();
  dropfile_fuzz::WriteFile("DOOR.SYS", std::string(reinterpret_cast<const char*>(Data + 1), split));
  return dropfile_fuzz::RunTextFamily("USERINFO.DAT", Data + 1 + split, Size - 1 - split);
}
