// The run in its order: progress panel, seed, grid, word table, clue
// lookup, word lists, page layout and printing, final message. Errors reach
// main as ProgramExit, after their message has been drawn; main shows the
// last screen, whichever it is, before the terminal is given back.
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
#include "formats/session.h"
#include "platform/console.h"
#include "platform/output_file.h"
#include "platform/printer.h"
#include "written_version.h"

namespace written {

static const char kHelp[] =
    "Usage: written [GRID.ipuz|GRID.puz|GRID.xd] [--keep-clues] [--title TEXT]\n"
    "               [--author TEXT] [--puzzle OUT.ipuz|OUT.puz|OUT.xd]\n"
    "       written --help | --version\n"
    "\n"
    "Prints a crossword puzzle page from a finished grid: the empty grid with its\n"
    "numbers, the ACROSS and DOWN clues, and the solution in small print. Clues come\n"
    "from the dictionaries two.dat ... eight.dat.\n"
    "\n"
    "ONE.IN    the grid read when no grid file is named (current folder): one line\n"
    "          per grid row between border lines of \"*\"; lower-case letters for\n"
    "          white squares, \"*\" for black ones; at most 15 columns, 16 rows.\n"
    "GRID      a filled grid in ipuz, Across Lite (.puz) or .xd form; its clues are\n"
    "          ignored unless --keep-clues is given.\n"
    "\n"
    "Options:\n"
    "  --keep-clues      a word's own clue from GRID is printed; the dictionaries\n"
    "                    clue the rest.\n"
    "  --title TEXT      the puzzle's title, in the page's header and puzzle file\n"
    "  --author TEXT     its author, likewise (default: those of GRID, if any).\n"
    "  --puzzle FILE     also write the puzzle with the printed clues to FILE; its\n"
    "                    ending (.ipuz, .puz, .xd) chooses the format. The files\n"
    "                    number only words of two or more letters.\n"
    "\n"
    "Environment:\n"
    "  WRITTEN_PRINTER   where the Epson printer stream goes: a device or file path\n"
    "                    (raw bytes, e.g. /dev/usb/lp0), |command (e.g.\n"
    "                    \"|lp -d epson -o raw\"), or a .pdf or .png file drawn by the\n"
    "                    built-in virtual printer. Unset: ONE.pdf in this folder.\n"
    "  WRITTEN_PUZZLE    the puzzle file to write, when --puzzle is not given.\n"
    "  WRITTEN_DICT_DIR  the folder of the dictionaries (default: this folder if it\n"
    "                    holds them, else the installed ones).\n"
    "  WRITTEN_SEED      a number: the same clues on every run.\n"
    "\n"
    "Keys while it runs: ESC stops, SPACE opens the information pages.\n"
    "Exit status: 0 when the page was printed; 1 the grid file does not open; 2 a\n"
    "clue too long, or an unknown option; 3 a dictionary does not open; 4 the grid\n"
    "cannot be printed or its file is damaged; 5 ESC pressed; 6 a dictionary line\n"
    "too long or out of order; 7 the printer failed; 9 the puzzle file cannot be\n"
    "written; 10 a wrong command line.\n"
    "Build full dictionaries with written-dict(1). See written(1).\n";

void run_written() {
    do_print_page(0);
    do_print_page(1);
    seed_random();
    do_print_page(2);
    clear_var();
    load_puzzle(puzzle_options().grid.c_str());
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
    apply_kept_clues();
    count_pages();  // refuses a clue that cannot be laid out before the printer opens
    write_puzzle_file();
    lpt_open();
    print_pages();
    lpt_close();
    con::textcolor(15);
    con::textbackground(0);
    con::clrscr();
    con::gotoxy(15, 15);
    con::cputs(" End of algorithm ");
}

// How long the end screen and an error screen stay when no key is pressed.
constexpr int kLastScreenSeconds = 3;

// Where the page went, for the closing line: a file by its full path.
static std::string page_destination() {
    const std::string target = printer_target();
    return target[0] == '|' ? "the command \"" + target.substr(1) + "\"" : absolute_path(target);
}

// The first word of the command line that looks like an option and is none
// of written's (the values of --title, --author and --puzzle are passed by).
static const char* unknown_option(int argc, char** argv) {
    static const char* const plain[] = {"--help", "-h", "--version", "--keep-clues"};
    static const char* const with_value[] = {"--title", "--author", "--puzzle"};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-' || arg[1] == 0) continue;
        bool known = false;
        for (const char* name : plain) known = known || std::strcmp(arg, name) == 0;
        for (const char* name : with_value) {
            const size_t n = std::strlen(name);
            if (std::strncmp(arg, name, n) != 0 || (arg[n] != 0 && arg[n] != '=')) continue;
            known = true;
            if (arg[n] == 0) ++i;  // its value is the next word
        }
        if (!known) return arg;
    }
    return nullptr;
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
    if (const char* unknown = unknown_option(argc, argv)) {
        std::fprintf(stderr, "written: unknown option %s\n\n%s", unknown, kHelp);
        return 2;
    }
    std::string why;
    if (!take_puzzle_arguments(argc, argv, why)) {
        std::fprintf(stderr, "written: %s\n", why.c_str());
        return 10;
    }
    const char* headless = std::getenv("WRITTEN_HEADLESS");
    con::start(!(headless && *headless && std::strcmp(headless, "0") != 0));
    int status = 0;
    std::string message;
    try {
        run_written();
        message = "End of algorithm. " + std::to_string(X2) + " words; the page went to " + page_destination() +
                  puzzle_note() + ".";
    } catch (const ProgramExit& e) {
        lpt_abandon();
        status = e.status;
        message = e.message;
    } catch (const std::exception& e) {
        lpt_abandon();
        status = 8;
        message = show_error(status, std::string("the run stopped: ") + e.what());
    }
    con::linger(kLastScreenSeconds);
    con::stop();
    std::fprintf(stderr, "written: %s\n", message.c_str());
    return status;
}

}  // namespace written
