// Grid loading, word finding, numbering, the word table and the word lists.
// The grid file may end its lines in CR LF or LF, with or without a line end
// after the last line; everything the page or the tables cannot hold is
// refused here, before a byte is drawn or printed.
#include "core/grid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/screens.h"
#include "core/state.h"
#include "formats/crossword.h"
#include "formats/session.h"
#include "platform/output_file.h"

namespace written {

// Every cell of puzzle gets '*', the mark that also ends a word, so cells that parse_puzzle does
// not write act as border for starts_down, starts_across and copy_word.
void clear_var() {
    std::memset(buffer, ' ', sizeof buffer);
    std::memset(puzzle, '*', sizeof puzzle);
}

// Splits the file into lines, dropping CR before LF, a final line end, a
// trailing DOS end-of-file mark and blank lines after the last row.
static std::vector<std::string> grid_lines(const std::string& text) {
    std::string body = text;
    while (!body.empty() && (body.back() == '\x1a')) body.pop_back();
    std::vector<std::string> lines;
    std::string line;
    for (char ch : body) {
        if (ch == '\n') {
            // Only a CR right before the LF is dropped. One elsewhere stays in the line and is
            // refused by the character check in parse_puzzle.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(ch);
        }
    }
    // The last line may have no LF, so the loop has not stored it yet. When the text does end in
    // LF, line is empty here and no extra row is added.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Blank lines before or between rows are kept, so parse_puzzle refuses them for their
    // differing width instead of silently closing the gap.
    return lines;
}

// Counts the words a checked grid would give (one-letter words included).
static int count_words(const std::vector<std::string>& lines, int& longest) {
    // Needs a grid whose outer cells are all '*': the inner loops have no bounds check and stop
    // only at that border. For the rows "****", "*ab*", "****" it finds down "a", across "ab" and
    // down "b", so it returns 3 and sets longest to 2.
    int words = 0;
    longest = 0;
    const int rows = static_cast<int>(lines.size());
    const int cols = static_cast<int>(lines[0].size());
    for (int r = 1; r < rows - 1; ++r) {
        for (int c = 1; c < cols - 1; ++c) {
            if (lines[r][c] == '*') continue;
            if (lines[r - 1][c] == '*') {
                int n = 0;
                while (lines[r + n][c] != '*') ++n;
                ++words;
                longest = std::max(longest, n);
            }
            if (lines[r][c - 1] == '*') {
                int n = 0;
                while (lines[r][c + n] != '*') ++n;
                ++words;
                longest = std::max(longest, n);
            }
        }
    }
    return words;
}

// Works on a local copy of the lines and writes puzzle, size_across and size_down only after the
// last check has passed. On false, those are unchanged and why holds the reason.
bool parse_puzzle(const std::string& text, std::string& why) {
    const std::vector<std::string> lines = grid_lines(text);
    char msg[120];
    if (lines.size() < 3) {
        why = "The grid needs a border line, at least one row and a border line.";
        return false;
    }
    const size_t width = lines[0].size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() != width) {
            std::snprintf(msg, sizeof msg, "Line %zu has %zu characters, line 1 has %zu.", i + 1,
                          lines[i].size(), width);
            why = msg;
            return false;
        }
    }
    if (width < 3) {
        why = "The grid needs a border column, at least one column and a border column.";
        return false;
    }
    // The sizes leave out the two border lines and columns: five lines of seven characters make a
    // grid of 5 columns by 3 rows.
    const int rows = static_cast<int>(lines.size()) - 2;
    const int cols = static_cast<int>(width) - 2;
    if (cols > kMaxColumns || rows > kMaxRows) {
        std::snprintf(msg, sizeof msg, "The grid is %d x %d; the page holds at most %d x %d.", cols,
                      rows, kMaxColumns, kMaxRows);
        why = msg;
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t k = 0; k < width; ++k) {
            const unsigned char ch = static_cast<unsigned char>(lines[i][k]);
            const bool border = i == 0 || i + 1 == lines.size() || k == 0 || k + 1 == width;
            if (border && ch != '*') {
                std::snprintf(msg, sizeof msg, "Line %zu, column %zu: the border must be \"*\".",
                              i + 1, k + 1);
                why = msg;
                return false;
            }
            if (ch != '*' && (ch < 'a' || ch > 'z')) {
                std::snprintf(msg, sizeof msg,
                              "Line %zu, column %zu: only lower-case letters and \"*\" may stand "
                              "in a grid.",
                              i + 1, k + 1);
                why = msg;
                return false;
            }
        }
    }
    int longest = 0;
    // Must come after the border check above, since count_words relies on the border to stop.
    const int words = count_words(lines, longest);
    // set_counter stops adding at kMaxWords without a message, so a grid with too many words has
    // to be refused here or words would go missing.
    if (words > kMaxWords) {
        std::snprintf(msg, sizeof msg, "The grid has %d words; at most %d fit the word table.",
                      words, kMaxWords);
        why = msg;
        return false;
    }
    // A word field also holds the terminating zero, so a word may have at most kWordField - 1
    // letters. copy_word would cut a longer one short.
    if (longest >= kWordField) {
        why = "A word of the grid has 30 letters or more.";
        return false;
    }
    // The border is copied too, so row 0 and column 0 are '*' and the playable cells run from 1 to
    // size_down and 1 to size_across.
    for (size_t i = 0; i < lines.size(); ++i)
        std::memcpy(puzzle[i], lines[i].data(), width);
    size_across = static_cast<int16_t>(cols);
    size_down = static_cast<int16_t>(rows);
    return true;
}

static std::string grid_source_name = "ONE.IN";

const std::string& grid_source() { return grid_source_name; }

void load_puzzle(const char* path) {
    // Zeroed first, so that a load that fails does not leave the sizes of an earlier grid behind.
    size_across = size_down = 0;
    grid_source_name = path;
    const std::string where = absolute_path(path);
    const bool one_in = std::strcmp(path, "ONE.IN") == 0;
    const std::string hint = one_in ? " written reads ONE.IN from the folder it is started in." : "";
    // Opened without waiting, so that a named pipe is refused, not waited on.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) errors(1, where + " does not open: " + std::strerror(errno) + "." + hint);
    struct stat st;
    // The reason is put together before close is called, because close may change errno.
    std::string refused;
    if (fstat(fd, &st) != 0)
        refused = where + " does not open: " + std::strerror(errno) + ".";
    else if (S_ISDIR(st.st_mode))
        refused = where + " is a folder, not a grid file.";
    else if (!S_ISREG(st.st_mode))
        refused = where + " is not a plain file.";
    if (!refused.empty()) {
        close(fd);
        errors(1, refused + hint);
    }
    // Read no further than a grid the page could hold (and a little over):
    // a larger file is refused unread.
    const size_t limit = formats::format_of(path) == formats::Format::None ? kGridFileLimit : kPuzzleFileLimit;
    // One byte more than the limit is asked for, which tells a file of exactly limit bytes
    // (accepted) from a larger one (refused) without reading the rest.
    std::string bytes(limit + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = std::strerror(errno);
            close(fd);
            errors(1, where + " does not open: " + why + "." + hint);
        }
        if (n == 0) break;
        // A read may return fewer bytes than asked for, so the loop goes on until end of file or a
        // full buffer.
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > limit)
        errors(4, where + " is larger than any grid the page can hold (more than " + std::to_string(limit) +
                      " bytes).");
    // Cuts off the zero bytes the buffer was filled with beyond what was read.
    bytes.resize(got);
    // A puzzle file (.ipuz, .puz, .xd) becomes grid-file text first.
    std::string text, why;
    if (!grid_text_of(path, bytes, text, why)) errors(4, why);
    if (!parse_puzzle(text, why)) errors(4, why + " (" + where + ")");
}

// Row must be at least 1, since the cell above is read. A lone letter with '*' above and below
// also counts as a start, so one-letter words enter the table.
bool starts_down(int row, int column) {
    return puzzle[row][column] != '*' && puzzle[row - 1][column] == '*';
}

bool starts_across(int row, int column) {
    return puzzle[row][column] != '*' && puzzle[row][column - 1] == '*';
}

// Copies the word that starts at (row, column) going (dr, dc) into `out`.
static int copy_word(int row, int column, int dr, int dc, char* out) {
    int n = 0;
    while (puzzle[row + n * dr][column + n * dc] != '*' && n < kWordField - 1) {
        out[n] = static_cast<char>(puzzle[row + n * dr][column + n * dc]);
        ++n;
    }
    out[n] = 0;
    return n;
}

// Scans row by row and takes the down word before the across word of the same cell.
// build_word_lists walks in the same order, and clue_for depends on that to pair repeated words
// with their own entries.
void set_counter() {
    counter = 0;
    for (int r = 1; r <= size_down; ++r) {
        for (int c = 1; c <= size_across; ++c) {
            if (starts_down(r, c) && counter < kMaxWords) {
                copy_word(r, c, 1, 0, array[counter].word);
                array[counter].clue[0] = 0;
                ++counter;
            }
            if (starts_across(r, c) && counter < kMaxWords) {
                copy_word(r, c, 0, 1, array[counter].word);
                array[counter].clue[0] = 0;
                ++counter;
            }
        }
    }
    X2 = counter;
}

int sort_function(const void* a, const void* b) {
    return std::strcmp(static_cast<const WordEntry*>(a)->word,
                       static_cast<const WordEntry*>(b)->word);
}

void sort_word_table() {
    // The sort must be stable: equal words stay in grid order, so the k-th entry of a word still
    // belongs to its k-th occurrence.
    std::stable_sort(array, array + counter, [](const WordEntry& a, const WordEntry& b) {
        return sort_function(&a, &b) < 0;
    });
}

void set_list() {
    for (int16_t& flag : list) flag = 0;
    for (int i = 0; i < counter; ++i) {
        const size_t n = std::strlen(array[i].word);
        // The flag tells find_a_clue which lengths occur, so a dictionary is opened only when the
        // grid has a word of its length.
        if (n <= 30) list[n] = 1;
    }
}

// Takes a fresh node from the pool.
static WordNode* new_node() {
    WordNode* node = &node_pool[nodes_used++];
    // Zeroing also clears next, so a node just appended ends its list.
    std::memset(node, 0, sizeof *node);
    return node;
}

// The clue of the k-th grid occurrence of `word`: the k-th table entry of
// that word (the table keeps equal words in grid order).
static const char* clue_for(const char* word, int occurrence) {
    const WordEntry* first = nullptr;
    int seen = 0;
    for (int i = 0; i < counter; ++i) {
        if (std::strcmp(array[i].word, word) != 0) continue;
        if (!first) first = &array[i];
        if (seen++ == occurrence) return array[i].clue;
    }
    // With fewer entries than occurrences, the first entry's clue is used again; a word not in the
    // table gets an empty clue.
    return first ? first->clue : "";
}

// Appends a node for the word at (row, column) to the list ending in `tail`.
static WordNode* append(WordNode* tail, int number, int row, int column, int dr, int dc,
                        std::vector<std::string>& seen_words) {
    WordNode* node = new_node();
    node->number = static_cast<int16_t>(number);
    node->word_length = static_cast<int16_t>(copy_word(row, column, dr, dc, node->word));
    // Counted before this word is added, so its first occurrence gets 0. Across and down words
    // share seen_words, because they share one table too: a word standing once down and later
    // across gets 0, then 1.
    const int occurrence =
        static_cast<int>(std::count(seen_words.begin(), seen_words.end(), node->word));
    seen_words.emplace_back(node->word);
    std::snprintf(node->clue, sizeof node->clue, "%s", clue_for(node->word, occurrence));
    node->clue_length = static_cast<int16_t>(std::strlen(node->clue));
    tail->next = node;
    return node;
}

// Run this after the clues are filled in, since each node takes a copy of its clue. Starting the
// pool over reuses the nodes of an earlier call, so pointers into the old lists must not be kept.
void build_word_lists() {
    nodes_used = 0;
    // Both heads are empty nodes that carry no word, which lets append link to a tail without a
    // special case for an empty list. The first real word is at head->next.
    across_head = new_node();
    down_head = new_node();
    WordNode* across_tail = across_head;
    WordNode* down_tail = down_head;
    std::vector<std::string> seen_words;
    int number = 1;
    for (int r = 1; r <= size_down; ++r) {
        for (int c = 1; c <= size_across; ++c) {
            const bool down = starts_down(r, c);
            const bool across = starts_across(r, c);
            if (down) down_tail = append(down_tail, number, r, c, 1, 0, seen_words);
            if (across) across_tail = append(across_tail, number, r, c, 0, 1, seen_words);
            // Goes up once per cell, even when both directions start there. In a grid of the
            // single row "ab", down "a" and across "ab" share number 1 and down "b" gets 2.
            if (down || across) ++number;
        }
    }
}

}  // namespace written
