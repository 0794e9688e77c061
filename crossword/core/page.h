// The printed page: the 66 x 160 page buffer with its header, the grid
// drawn in code page 437 box characters with its cell numbers, the small
// solution grid, the ACROSS and DOWN clue lists, and the Epson byte stream.
// Clue lists that do not fit by row 59 carry on onto further pages.
#pragma once
#include <string>
#include <vector>

namespace written {

// The credit line of the header: exactly 50 characters.
extern const char kCreditLine[];

// Writes header rows 1 to 3.
void first_four_lines();

// Header, grid and solution grid (after clear_var and load_puzzle).
void do_page_one();

// Writes a number right-aligned in the three columns ending at `last`.
void put_number(int row, int last, int number);

// One printed line of a clue: where its text starts and ends in the clue,
// end not included.
struct ClueLine {
    int start;
    int end;
};

// Breaks a clue into lines: one line when it has at most 20 characters,
// else at spaces by the break width `w`, no line longer than `longest`.
std::vector<ClueLine> break_clue(const char* clue, int w, int longest);

// The number of pages the clue lists need.
int count_pages();

// Lays out the clue lists of page `page` (1 = the page with the grid).
void lay_out_clues(int page);

// Prints every page: the Epson stream to the printer.
void print_pages();

// The whole stream for the current lists (for tests): what print_pages sends.
std::string page_stream();

}  // namespace written
