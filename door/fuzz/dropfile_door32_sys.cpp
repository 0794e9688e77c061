// Fuzz target: the DOOR32.SYS reader and writer on arbitrary bytes.
#include "fuzz/dropfile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return dropfile_fuzz::RunTextFamily("DOOR32.SYS", Data, Size);
}
