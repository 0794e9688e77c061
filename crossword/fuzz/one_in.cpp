// Fuzz target: a grid file (ONE.IN) through the checks, the numbering, the
// word table and the page layout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/grid.h"
#include "core/page.h"
#include "core/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace written;
    clear_var();
    std::string why;
    if (!parse_puzzle(std::string(reinterpret_cast<const char*>(data), size), why)) return 0;
    do_page_one();
    set_counter();
    sort_word_table();
    set_list();
    build_word_lists();
    try {
        (void)page_stream();
    } catch (const ProgramExit&) {
    }
    return 0;
}
