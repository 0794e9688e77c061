// A crossword as the puzzle files hold it: the solution grid, the title,
// author and copyright, and the clues under the files' numbering, which
// counts only squares that begin a word of two or more letters (unlike the
// printed page, which numbers one-letter words too). The readers and
// writers of .ipuz, .puz and .xd meet in this one model.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace written::formats {

enum class Format { None, Ipuz, Puz, Xd };

// The format a file name's ending names (case does not matter).
Format format_of(const std::string& path);
const char* format_name(Format format);

struct Crossword {
    int width = 0;
    int height = 0;
    // One string per row: 'A'-'Z' for a letter square, '#' for a block.
    std::vector<std::string> rows;
    std::string title, author, copyright;  // UTF-8
    // Clue texts (UTF-8) by direction ('A' across, 'D' down) and number.
    std::map<std::pair<char, int>, std::string> clues;
    // The file marked squares (circles, shading) that the page cannot show.
    bool marks_dropped = false;

    bool block(int row, int column) const {
        return row < 0 || column < 0 || row >= height || column >= width ||
               rows[static_cast<size_t>(row)][static_cast<size_t>(column)] == '#';
    }
};

// One word under the files' numbering; row and column count from 0.
struct Entry {
    char direction;  // 'A' or 'D'
    int number;
    int row;
    int column;
    std::string answer;
};

// Every word of two or more letters: the across words by number, then the
// down words by number (the order the clue lists take).
std::vector<Entry> entries_of(const Crossword& crossword);

// The number each square gets (0 for none), row by row.
std::vector<std::vector<int>> numbers_of(const Crossword& crossword);

// Checks that every clue belongs to a word of the grid; false with the
// reason in `why`.
bool clues_fit_grid(const Crossword& crossword, std::string& why);

// The grid as the text of a grid file: border of "*", lower-case letters.
std::string one_in_text(const Crossword& crossword);

// Text conversions between the files' encodings and the page's code page
// 437. Characters a target cannot hold become "?".
std::string utf8_to_cp437(const std::string& text);
std::string cp437_to_utf8(const std::string& text);
std::string latin1_to_utf8(const std::string& text);
std::string utf8_to_latin1(const std::string& text);
// `text` with its control characters (line ends, tabs, NUL) as spaces: the
// formats hold each text on one line or up to a NUL.
std::string one_line(const std::string& text);
// True when `text` is well-formed UTF-8.
bool valid_utf8(const std::string& text);

// Reads a file's bytes into a crossword; false with the reason in `why`
// (a damaged or unsuitable file).
bool read_ipuz(const std::string& bytes, Crossword& out, std::string& why);
bool read_puz(const std::string& bytes, Crossword& out, std::string& why);
bool read_xd(const std::string& bytes, Crossword& out, std::string& why);
bool read_crossword(Format format, const std::string& bytes, Crossword& out, std::string& why);

// The bytes of a file holding `crossword`.
std::string write_ipuz(const Crossword& crossword);
std::string write_puz(const Crossword& crossword);
std::string write_xd(const Crossword& crossword);
std::string write_crossword(Format format, const Crossword& crossword);

// The .puz checksum of `size` bytes from `data`, starting from `seed`.
unsigned short puz_checksum(const unsigned char* data, size_t size, unsigned short seed);

}  // namespace written::formats
