// Across Lite .puz: a 52-byte header, the solution and the solver's grid
// (one byte a square, "." for a block, "-" for an empty square), then
// NUL-terminated strings (title, author, copyright, the clues in the order
// of their start squares with across before down, notes) and optional
// extra sections. Every part is guarded by 16-bit checksums; a reader that
// finds one wrong treats the file as damaged, and so do we.
#include <cstdio>
#include <cstring>

#include "formats/crossword.h"

namespace written::formats {

namespace {

constexpr size_t kHeader = 0x34;
constexpr char kMagic[] = "ACROSS&DOWN";  // with its NUL, 12 bytes at 0x02

unsigned le16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8);
}

void put16(std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

unsigned short sum(const std::string& s, unsigned short seed) {
    return puz_checksum(reinterpret_cast<const unsigned char*>(s.data()), s.size(), seed);
}

// The strings' share of the checksums: title, author, copyright and notes
// with their NUL when they are not empty, the clues without it.
unsigned short text_sum(const std::string& title, const std::string& author,
                        const std::string& copyright, const std::vector<std::string>& clues,
                        const std::string& notes, unsigned short seed) {
    unsigned short c = seed;
    for (const std::string* s : {&title, &author, &copyright})
        if (!s->empty()) c = sum(*s + std::string(1, '\0'), c);
    for (const std::string& clue : clues) c = sum(clue, c);
    if (!notes.empty()) c = sum(notes + std::string(1, '\0'), c);
    return c;
}

struct Sums {
    unsigned short cib, whole;
    unsigned char masked[8];
};

Sums sums_of(const std::string& cib, const std::string& solution, const std::string& grid,
             unsigned short text_from_zero, unsigned short whole) {
    Sums s{};
    s.cib = sum(cib, 0);
    s.whole = whole;
    const unsigned short parts[4] = {s.cib, sum(solution, 0), sum(grid, 0), text_from_zero};
    const char mask[] = "ICHEATED";
    for (int i = 0; i < 4; ++i) {
        s.masked[i] = static_cast<unsigned char>(mask[i] ^ (parts[i] & 0xFF));
        s.masked[i + 4] = static_cast<unsigned char>(mask[i + 4] ^ (parts[i] >> 8));
    }
    return s;
}

// The word starts in .puz clue order: square by square, across first.
std::vector<Entry> puz_order(const Crossword& crossword) {
    std::vector<Entry> entries = entries_of(crossword);
    std::vector<Entry> ordered;
    for (int r = 0; r < crossword.height; ++r)
        for (int k = 0; k < crossword.width; ++k)
            for (const char dir : {'A', 'D'})
                for (const Entry& e : entries)
                    if (e.row == r && e.column == k && e.direction == dir) ordered.push_back(e);
    return ordered;
}

bool fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

}  // namespace

unsigned short puz_checksum(const unsigned char* data, size_t size, unsigned short seed) {
    unsigned c = seed;
    for (size_t i = 0; i < size; ++i) {
        c = (c & 1) ? (c >> 1) + 0x8000 : c >> 1;
        c = (c + data[i]) & 0xFFFF;
    }
    return static_cast<unsigned short>(c);
}

bool read_puz(const std::string& bytes, Crossword& out, std::string& why) {
    // Some sites put a line of their own before the header; the magic shows
    // where the header really starts.
    const size_t magic = bytes.find(std::string(kMagic, sizeof kMagic));
    if (magic == std::string::npos || magic < 2)
        return fail(why, "it is not an Across Lite file (no \"ACROSS&DOWN\" mark).");
    const std::string b = bytes.substr(magic - 2);
    if (b.size() < kHeader) return fail(why, "it ends inside its header: the file is cut short.");
    const int width = static_cast<unsigned char>(b[0x2C]);
    const int height = static_cast<unsigned char>(b[0x2D]);
    const unsigned clue_count = le16(b, 0x2E);
    if (width == 0 || height == 0) return fail(why, "its header gives a grid without squares.");
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (b.size() < kHeader + 2 * cells) return fail(why, "it ends inside its grid: the file is cut short.");
    const std::string solution = b.substr(kHeader, cells);
    const std::string grid = b.substr(kHeader + cells, cells);

    size_t pos = kHeader + 2 * cells;
    auto next_string = [&](std::string& s) {
        const size_t nul = b.find('\0', pos);
        if (nul == std::string::npos) return false;
        s = b.substr(pos, nul - pos);
        pos = nul + 1;
        return true;
    };
    std::string title, author, copyright, notes;
    std::vector<std::string> clues(clue_count);
    if (!next_string(title) || !next_string(author) || !next_string(copyright))
        return fail(why, "it ends inside its title, author or copyright: the file is cut short.");
    for (std::string& clue : clues)
        if (!next_string(clue)) return fail(why, "it ends inside its clues: the file is cut short.");
    if (pos < b.size() && !next_string(notes))
        return fail(why, "it ends inside its notes: the file is cut short.");

    const int major = b[0x18] >= '0' && b[0x18] <= '9' ? b[0x18] - '0' : 1;
    const int minor = b[0x1A] >= '0' && b[0x1A] <= '9' ? b[0x1A] - '0' : 0;
    const bool notes_summed = major > 1 || minor >= 3;
    const std::string summed_notes = notes_summed ? notes : std::string();
    const std::string cib = b.substr(0x2C, 8);
    const unsigned short whole = text_sum(title, author, copyright, clues, summed_notes,
                                          sum(grid, sum(solution, sum(cib, 0))));
    const Sums want = sums_of(cib, solution, grid,
                              text_sum(title, author, copyright, clues, summed_notes, 0), whole);
    if (le16(b, 0x0E) != want.cib)
        return fail(why, "the checksum of its header does not match: the file is damaged.");
    if (le16(b, 0x00) != want.whole)
        return fail(why, "the checksum of the whole file does not match: the file is damaged.");
    if (std::memcmp(b.data() + 0x10, want.masked, 8) != 0)
        return fail(why, "the checksums of its grid and clues do not match: the file is damaged.");
    if (le16(b, 0x32) != 0)
        return fail(why, "its solution is locked (scrambled); unlock it in the program that made it.");

    out.width = width;
    out.height = height;
    out.rows.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '#'));
    char msg[160];
    for (size_t i = 0; i < cells; ++i) {
        const int r = static_cast<int>(i) / width + 1, k = static_cast<int>(i) % width + 1;
        char ch = solution[i];
        // A diagramless puzzle hides its blocks from the solver as ":".
        const bool grid_block = grid[i] == '.' || grid[i] == ':';
        if ((ch == '.') != grid_block) {
            std::snprintf(msg, sizeof msg,
                          "its solution does not match its grid at row %d, column %d: one has a "
                          "block where the other has a square.", r, k);
            return fail(why, msg);
        }
        if (ch == '.') continue;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
        if (ch < 'A' || ch > 'Z') {
            std::snprintf(msg, sizeof msg,
                          "row %d, column %d holds \"%c\"; a square of the page holds one letter A to Z.",
                          r, k, ch >= 0x20 && ch < 0x7F ? ch : '?');
            return fail(why, msg);
        }
        out.rows[i / static_cast<size_t>(width)][i % static_cast<size_t>(width)] = ch;
    }

    // Extra sections: name, length, checksum, data, NUL.
    while (pos < b.size()) {
        if (b.size() - pos < 8) {
            if (b.find_first_not_of(std::string("\0\r\n", 3), pos) == std::string::npos) break;
            return fail(why, "it ends inside an extra section: the file is cut short.");
        }
        const std::string name = b.substr(pos, 4);
        const size_t length = le16(b, pos + 4);
        const unsigned check = le16(b, pos + 6);
        if (b.size() - pos - 8 < length + 1)
            return fail(why, "it ends inside its " + name + " section: the file is cut short.");
        const std::string data = b.substr(pos + 8, length);
        if (sum(data, 0) != check)
            return fail(why, "the checksum of its " + name + " section does not match: the file is damaged.");
        pos += 8 + length + 1;
        if (name == "GRBS" || name == "RTBL") {
            for (size_t i = 0; i < data.size(); ++i) {
                if (name == "GRBS" && data[i] != 0 && i < cells) {
                    std::snprintf(msg, sizeof msg,
                                  "row %d, column %d holds a rebus (several letters in one square); "
                                  "a square of the page holds one letter.",
                                  static_cast<int>(i) / width + 1, static_cast<int>(i) % width + 1);
                    return fail(why, msg);
                }
            }
        } else if (name == "GEXT") {
            for (const char flag : data)
                if (static_cast<unsigned char>(flag) & 0x80) out.marks_dropped = true;
        }
    }

    auto text = [&](const std::string& s) {
        return major >= 2 && valid_utf8(s) ? s : latin1_to_utf8(s);
    };
    out.title = text(title);
    out.author = text(author);
    out.copyright = text(copyright);
    const std::vector<Entry> order = puz_order(out);
    if (order.size() != clues.size()) {
        std::snprintf(msg, sizeof msg, "it has %u clues, but its grid has %zu words.", clue_count,
                      order.size());
        return fail(why, msg);
    }
    for (size_t i = 0; i < order.size(); ++i)
        out.clues[{order[i].direction, order[i].number}] = text(clues[i]);
    return true;
}

std::string write_puz(const Crossword& crossword) {
    std::string solution, grid;
    for (const std::string& row : crossword.rows) {
        for (const char ch : row) {
            solution.push_back(ch == '#' ? '.' : ch);
            grid.push_back(ch == '#' ? '.' : '-');
        }
    }
    const std::vector<Entry> order = puz_order(crossword);
    std::vector<std::string> clues;
    for (const Entry& e : order) {
        const auto it = crossword.clues.find({e.direction, e.number});
        clues.push_back(it == crossword.clues.end() ? "" : utf8_to_latin1(it->second));
    }
    const std::string title = utf8_to_latin1(crossword.title);
    const std::string author = utf8_to_latin1(crossword.author);
    const std::string copyright = utf8_to_latin1(crossword.copyright);

    std::string b(kHeader, '\0');
    std::memcpy(&b[0x02], kMagic, sizeof kMagic);
    std::memcpy(&b[0x18], "1.3", 4);
    b[0x2C] = static_cast<char>(crossword.width);
    b[0x2D] = static_cast<char>(crossword.height);
    put16(b, 0x2E, static_cast<unsigned>(clues.size()));
    put16(b, 0x30, 0x0001);  // an ordinary puzzle
    put16(b, 0x32, 0);       // not scrambled
    b += solution + grid;
    for (const std::string* s : {&title, &author, &copyright}) b += *s + std::string(1, '\0');
    for (const std::string& clue : clues) b += clue + std::string(1, '\0');
    b += std::string(1, '\0');  // no notes

    const std::string cib = b.substr(0x2C, 8);
    const unsigned short whole =
        text_sum(title, author, copyright, clues, "", sum(grid, sum(solution, sum(cib, 0))));
    const Sums s = sums_of(cib, solution, grid, text_sum(title, author, copyright, clues, "", 0), whole);
    put16(b, 0x00, s.whole);
    put16(b, 0x0E, s.cib);
    std::memcpy(&b[0x10], s.masked, 8);
    return b;
}

}  // namespace written::formats
