// Fuzz target: the CHAIN.TXT reader and writer on arbitrary bytes.
#include "fuzz/dropfile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return dropfile_fuzz::RunTextFamily("CHAIN.TXT", Data, Size);
}
