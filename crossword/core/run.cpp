// The run in its order: progress panel, seed, grid, word table, clue
// lookup, word lists, page layout and printing, final message. Errors reach
// main as ProgramExit, after their message has been shown.
#include "core/run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/clues.h"
#include "core/grid.h"
#include "core/page.h"
#include "core/screens.h"
#include "core/state.h"
#include "platform/console.h"
#include "platform/printer.h"
#include "written_version.h"

namespace written {

static const char kHelp[] =
    "Usage: written [--help] [--version]\n"
    "\n"
    "Prints a crossword puzzle page from the finished grid in ONE.IN (current\n"
    "folder): the empty grid with its numbers, the ACROSS and DOWN clues, and the\n"
    "solution in small print. Clues come from the dictionaries two.dat ... eight.dat.\n"
    "\n"
    "ONE.IN    one line per grid row between border lines of \"*\"; lower-case letters\n"
    "          for white squares, \"*\" for black ones; at most 15 columns, 16 rows.\n"
    "\n"
    "Environment:\n"
    "  WRITTEN_PRINTER   where the Epson printer stream goes: a device or file path\n"
    "                    (raw bytes, e.g. /dev/usb/lp0), |command (e.g.\n"
    "                    \"|lp -d epson -o raw\"), or a .pdf or .png file drawn by the\n"
    "                    built-in virtual printer. Unset: ONE.pdf in this folder.\n"
    "  WRITTEN_DICT_DIR  the folder of the dictionaries (default: this folder if it\n"
    "                    holds them, else the installed ones).\n"
    "  WRITTEN_SEED      a number: the same clues on every run.\n"
    "\n"
    "Keys while it runs: ESC stops, SPACE opens the information pages.\n"
    "Exit status: 0 when the page was printed; 1 ONE.IN does not open; 2 a clue\n"
    "too long; 3 a dictionary does not open; 4 the grid cannot be printed; 5 ESC\n"
    "pressed; 6 a dictionary line too long; 7 the printer failed.\n"
    "Build full dictionaries with written-dict(1). See written(1).\n";

void run_written() {
    do_print_page(0);
    do_print_page(1);
    seed_random();
    do_print_page(2);
    clear_var();
    load_puzzle();
    do_page_one();
    set_counter();
    sort_word_table();
    set_list();
    X1 = 0;
    do_print_page(3);
    find_a_clue();
    X1 = 0;
    do_print_page(4);
    build_word_lists();
    count_pages();  // refuses a clue that cannot be laid out before the printer opens
    lpt_open();
    print_pages();
    lpt_close();
    con::textcolor(15);
    con::textbackground(0);
    con::clrscr();
    con::gotoxy(15, 15);
    con::cputs(" End of algorithm ");
}

int written_main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("written %s\n", WRITTEN_VERSION);
            return 0;
        }
    }
    const char* headless = std::getenv("WRITTEN_HEADLESS");
    con::start(!(headless && *headless && std::strcmp(headless, "0") != 0));
    try {
        run_written();
        con::stop();
        std::fprintf(stderr, "written: End of algorithm. %d words; the page went to %s.\n", X2,
                     printer_target().c_str());
        return 0;
    } catch (const ProgramExit& e) {
        lpt_abandon();
        con::stop();
        std::fprintf(stderr, "written: %s\n", e.message.c_str());
        return e.status;
    } catch (const std::exception& e) {
        lpt_abandon();
        con::stop();
        std::fprintf(stderr, "written: the run stopped: %s\n", e.what());
        return 8;
    }
}

}  // namespace written
