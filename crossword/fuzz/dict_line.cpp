// Fuzz target: one dictionary line as read from a file, through the word
// comparison, the decoding and the clue choice.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/clues.h"
#include "core/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace written;
    if (size + 1 >= static_cast<size_t>(kLineBuffer)) return 0;  // refused before decoding
    const char* text = reinterpret_cast<const char*>(data);
    (void)compare_stored_word(text, size, "abcdefgh", static_cast<int>(size % 8) + 1);
    char line[kLineBuffer];
    std::memcpy(line, data, size);
    line[size] = '\n';
    line[size + 1] = 0;
    if (!decode(line)) return 0;
    char clue[kClueField];
    bool too_long = false;
    seed_random(static_cast<uint32_t>(size));
    choose_clue(line, clue, sizeof clue, too_long);
    return 0;
}
