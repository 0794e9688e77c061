// Page layout and the printer stream. Geometry: the grid's top-left corner
// is row 4, column 2; a cell is 5 columns by 2 rows; ACROSS numbers end in
// column 83 with texts from 86, DOWN numbers end in column 108 with texts
// from 111. DOWN lines are broken at 21 characters so that none reaches the
// unprinted column 132.
#include "core/page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/grid.h"
#include "core/screens.h"
#include "core/state.h"
#include "formats/session.h"
#include "platform/printer.h"

namespace written {

const char kCreditLine[] = "  A crossword from written, the puzzle printer    ";
static_assert(sizeof kCreditLine == 51, "the credit line fills columns 10 to 59");

// Copies `text` into the page buffer from (row, col).
static void put_text(int row, int col, const char* text, size_t n) {
    for (size_t i = 0; i < n && col + static_cast<int>(i) < kPageColumns; ++i)
        buffer[row][col + i] = static_cast<uint8_t>(text[i]);
}

void first_four_lines() {
    put_text(1, 10, kCreditLine, 50);
    char id[51];
    std::snprintf(id, sizeof id, "%-50s", "Puzzle identification number is");
    put_text(2, 10, id, 50);
    put_text(2, 48, "unnumbered", 10);
    // The title and the author, when given, above the clue lists.
    const std::string title = page_title(), author = page_author();
    put_text(1, 81, title.data(), std::min<size_t>(title.size(), kPrintedColumns - 81));
    put_text(2, 81, author.data(), std::min<size_t>(author.size(), kPrintedColumns - 81));
    put_text(3, 86, "ACROSS", 6);
    put_text(3, 111, "DOWN", 4);
}

// True when the grid cell is a block (the border counts as blocks).
static bool block(int r, int k) { return puzzle[r][k] == '*'; }

void do_page_one() {
    first_four_lines();
    // Top edge.
    buffer[4][2] = 218;
    for (int k = 1; k <= size_across; ++k) {
        for (int i = 5 * k - 2; i <= 5 * k + 1; ++i) buffer[4][i] = block(1, k) ? 220 : 196;
        buffer[4][5 * k + 2] = k == size_across ? 191 : 194;
    }
    int number = 1;
    for (int r = 1; r <= size_down; ++r) {
        const int content = 3 + 2 * r;
        const int line = 4 + 2 * r;
        const bool last_row = r == size_down;
        buffer[content][2] = 179;
        for (int k = 1; k <= size_across; ++k) {
            if (starts_down(r, k) || starts_across(r, k)) {
                char digits[8];
                const int n = std::snprintf(digits, sizeof digits, "%d", number++);
                put_text(content, 5 * k - 2, digits, static_cast<size_t>(n));
            }
            if (block(r, k))
                for (int i = 5 * k - 2; i <= 5 * k + 1; ++i) buffer[content][i] = 177;
            buffer[content][5 * k + 2] = 179;
        }
        buffer[line][2] = last_row ? 192 : 195;
        for (int k = 1; k <= size_across; ++k) {
            uint8_t edge;
            if (last_row)
                edge = block(r, k) ? 223 : 196;
            else if (block(r, k))
                edge = block(r + 1, k) ? 177 : 223;
            else
                edge = block(r + 1, k) ? 220 : 196;
            for (int i = 5 * k - 2; i <= 5 * k + 1; ++i) buffer[line][i] = edge;
            const bool last_col = k == size_across;
            buffer[line][5 * k + 2] = last_row ? (last_col ? 217 : 193) : (last_col ? 180 : 197);
        }
    }
    // Solution grid.
    const int bottom = 4 + 2 * size_down;
    for (int r = 1; r <= size_down; ++r)
        for (int k = 1; k <= size_across; ++k)
            buffer[bottom + 5 + r][3 * k - 1] =
                block(r, k) ? 223 : static_cast<uint8_t>(puzzle[r][k] - 32);
}

void put_number(int row, int last, int number) {
    buffer[row][last] = static_cast<uint8_t>('0' + number % 10);
    if (number >= 10) buffer[row][last - 1] = static_cast<uint8_t>('0' + number / 10 % 10);
    if (number >= 100) buffer[row][last - 2] = static_cast<uint8_t>('0' + number / 100 % 10);
}

std::vector<ClueLine> break_clue(const char* clue, int w, int longest) {
    const int length = static_cast<int>(std::strlen(clue));
    if (length <= 20) return {{0, length}};
    std::vector<ClueLine> lines;
    int p = 0;           // the break position
    bool skip = false;   // the line after a break at a space starts behind it
    bool first = true;
    while (first || p < length) {
        const int start = first ? p : p + (skip ? 1 : 0);
        int brk;
        if (p + w <= length) {
            const int limit = std::min(p + w, start + longest);
            brk = -1;
            for (int q = limit; q > p; --q)
                if (clue[q] == ' ') {
                    brk = q;
                    break;
                }
            if (brk < 0) {
                brk = start + longest;  // no space to break at: break inside the word
                skip = false;
            } else {
                skip = true;
            }
        } else {
            brk = length;
        }
        lines.push_back({start, brk});
        p = brk;
        first = false;
    }
    return lines;
}

// Where one list is laid out: number column, text column, break widths.
struct ListLayout {
    WordNode* head;
    int number_last;
    int text_col;
    int w;
    int longest;
};

static ListLayout across_layout() { return {across_head, 83, 86, 20, 20}; }
static ListLayout down_layout() { return {down_head, 108, 111, 22, 21}; }

// Visits the nodes of a list with the page and first row each one gets.
template <typename Visit>
static int walk_list(const ListLayout& layout, Visit visit) {
    int page = 1;
    int row = 4;
    for (WordNode* node = layout.head->next; node; node = node->next) {
        if (node->clue_length > 180) errors(2);
        const std::vector<ClueLine> lines = break_clue(node->clue, layout.w, layout.longest);
        const int rows = static_cast<int>(lines.size());
        if (row + rows > kPrintedRows - 1) {
            ++page;
            row = 4;
        }
        visit(node, page, row + 1, lines);
        row += rows;
    }
    return page;
}

int count_pages() {
    auto none = [](WordNode*, int, int, const std::vector<ClueLine>&) {};
    const int a = walk_list(across_layout(), none);
    const int d = walk_list(down_layout(), none);
    return a > d ? a : d;
}

void lay_out_clues(int page) {
    for (const ListLayout& layout : {across_layout(), down_layout()}) {
        walk_list(layout, [&](WordNode* node, int on_page, int row, const std::vector<ClueLine>& lines) {
            if (on_page != page) return;
            stats();
            put_number(row, layout.number_last, node->number);
            for (const ClueLine& line : lines)
                put_text(row++, layout.text_col, node->clue + line.start,
                         static_cast<size_t>(line.end - line.start));
        });
    }
}

// Sends the page buffer's 60 rows of 132 columns and a form feed.
static void print_buffer() {
    X1 = 0;
    for (int row = 0; row < kPrintedRows; ++row) {
        ++X1;
        do_print_page(4);
        lpt_write(buffer[row], kPrintedColumns);
        lpt_write("\n", 1);
        stats();
    }
    lpt_write("\f", 1);
}

// Makes the buffer ready for a further page: blank with the header.
static void start_further_page() {
    std::memset(buffer, ' ', sizeof buffer);
    first_four_lines();
}

void print_pages() {
    const int pages = count_pages();  // also refuses a clue that cannot be laid out
    lay_out_clues(1);
    lpt_write("\x1b@\x1b\x0f\x1bU1", 7);
    print_buffer();
    for (int page = 2; page <= pages; ++page) {
        start_further_page();
        lay_out_clues(page);
        print_buffer();
    }
}

std::string page_stream() {
    std::string out;
    lpt_capture(&out);
    print_pages();
    lpt_capture(nullptr);
    return out;
}

}  // namespace written
