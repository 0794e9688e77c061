// The grid and the words in it: reading ONE.IN into puzzle (and refusing a
// grid the tables or the page cannot hold), finding and numbering the across
// and down words, the sorted word table and the two word lists.
#pragma once
#include <cstddef>
#include <string>

namespace written {

// Fills the page buffer with spaces and the grid with blocks.
void clear_var();

// Checks a grid file's text and, when it is sound, copies it into puzzle
// and sets size_across and size_down; otherwise says why in `why`.
bool parse_puzzle(const std::string& text, std::string& why);

// The most of a grid file that is read: the largest grid the page holds
// (16 rows and 15 columns in their border) takes 342 bytes with CR LF line
// ends, so a longer ONE.IN cannot hold a printable grid. A puzzle file
// carries clues and notes besides its grid and may be longer.
constexpr size_t kGridFileLimit = 1024;
constexpr size_t kPuzzleFileLimit = 1 << 20;

// Reads the grid file (ONE.IN by default, or a puzzle file: .ipuz, .puz,
// .xd) into puzzle; error 1 when it does not open or is not a plain file (a
// folder, a named pipe), error 4 when the grid cannot be printed, the
// puzzle file is damaged, or the file is longer than its limit above.
void load_puzzle(const char* path = "ONE.IN");

// The grid file last given to load_puzzle.
const std::string& grid_source();

// True when the letter cell at (row, column) starts a down / an across word.
bool starts_down(int row, int column);
bool starts_across(int row, int column);

// Fills the word table from the grid (down word before across word at each
// start cell) and sets counter and X2.
void set_counter();

// Word-table order: byte-wise comparison of the word fields.
int sort_function(const void* a, const void* b);

// Sorts the word table; equal words keep their grid order.
void sort_word_table();

// Sets list[n] to 1 for every word length n present in the word table.
void set_list();

// Builds the across and down lists with the numbers and the clues.
void build_word_lists();

}  // namespace written
