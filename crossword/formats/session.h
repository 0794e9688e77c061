// Where the puzzle files meet the run: the command-line words that name a
// grid file and a puzzle file to write, the grid read from .ipuz, .puz or
// .xd, its own clues kept on request, the title and author for the page's
// header, and the puzzle file written with the clues the page prints.
#pragma once
#include <string>

namespace written {

struct PuzzleOptions {
    std::string grid = "ONE.IN";  // the grid file read
    bool keep_clues = false;      // a word's clue from the grid file beats the dictionaries
    bool has_title = false, has_author = false;
    std::string title, author;    // UTF-8, as typed
    std::string puzzle;           // the puzzle file to write ("" for none)
};

PuzzleOptions& puzzle_options();

// Back to the defaults, forgetting any grid file read (for tests).
void reset_puzzle_session();

// Takes the puzzle words of the command line (a grid file ending in .ipuz,
// .puz or .xd; --keep-clues; --title, --author and --puzzle with their
// values) and WRITTEN_PUZZLE; other words stay ignored. False with the
// reason in `why` for a word it cannot use.
bool take_puzzle_arguments(int argc, char** argv, std::string& why);

// When `path` names a puzzle file, turns its `bytes` into grid-file text in
// `text` and keeps the puzzle for later; false with the reason when the
// file is damaged or holds a grid the page cannot print. Other paths give
// their bytes unchanged.
bool grid_text_of(const std::string& path, const std::string& bytes, std::string& text,
                  std::string& why);

// With --keep-clues: replaces the clues of the word lists by the grid file's
// own where it has one.
void apply_kept_clues();

// Writes the puzzle file, when one was asked for, with the clues of the
// word lists; error 9 when it cannot be written.
void write_puzzle_file();

// For the closing line: where the puzzle file went and what of the grid
// file the page could not show ("" when nothing), starting with "; ".
std::string puzzle_note();

// The title and the author for the page's header, in code page 437 ("" for
// none).
std::string page_title();
std::string page_author();

}  // namespace written
