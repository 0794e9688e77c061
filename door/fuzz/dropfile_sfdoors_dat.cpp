// Fuzz target: the SFDOORS.DAT reader and writer on arbitrary bytes.
#include "fuzz/dropfile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return dropfile_fuzz::RunTextFamily("SFDOORS.DAT", Data, Size);
}
