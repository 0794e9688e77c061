// Fuzz target: a puzzle file (.ipuz, .puz or .xd, chosen by the first byte)
// through its reader; a puzzle it accepts must survive being written in
// each format and read back with the same solution, and its grid-file text
// must pass the grid checks' reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/grid.h"
#include "core/state.h"
#include "formats/crossword.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace written;
    using formats::Format;
    if (size == 0) return 0;
    const Format formats[] = {Format::Ipuz, Format::Puz, Format::Xd};
    const Format format = formats[data[0] % 3];
    formats::Crossword c;
    std::string why;
    if (!formats::read_crossword(format, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), c, why))
        return 0;
    for (const Format to : formats) {
        formats::Crossword back;
        if (!formats::read_crossword(to, formats::write_crossword(to, c), back, why)) std::abort();
        if (back.rows != c.rows) std::abort();
    }
    clear_var();
    (void)parse_puzzle(formats::one_in_text(c), why);
    return 0;
}
