// .xd: UTF-8 text in sections parted by two blank lines: "Key: value"
// headers, the grid (one line a row, A-Z for letters, "#" for a block, a
// lower-case letter for a marked square), the clues as "A1. text ~ ANSWER"
// and "D1. ...", and free notes. The answers repeat the grid, so a clue
// whose answer differs from its word shows a damaged file.
#include <cctype>
#include <cstdio>
#include <map>

#include "formats/crossword.h"

namespace written::formats {

namespace {

// Gives back false so that a reader can set the reason and leave in one return statement.
bool fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A clue line «A12. text ~ ANSWER»: direction, number, text, answer.
bool clue_line(const std::string& line, char& dir, int& number, std::string& text, std::string& answer) {
    if (line.size() < 3 || (line[0] != 'A' && line[0] != 'D')) return false;
    size_t i = 1;
    number = 0;
    // Stops after six digits, which keeps `number` well inside an int; a seventh digit then stands
    // where the full stop must be, and the line is not taken as a clue.
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && i < 7)
        number = number * 10 + (line[i++] - '0');
    if (i == 1 || i >= line.size() || line[i] != '.') return false;
    dir = line[0];
    const std::string rest = line.substr(i + 1);
    // The last separator counts, so a clue may hold one itself: "A1. Up ~ down ~ YOYO" gives the
    // text "Up ~ down" and the answer "YOYO".
    const size_t tilde = rest.rfind(" ~ ");
    if (tilde == std::string::npos) {
        text = trim(rest);
        answer.clear();
    } else {
        text = trim(rest.substr(0, tilde));
        answer = trim(rest.substr(tilde + 3));
    }
    return true;
}

}  // namespace

// `out` must come in fresh, because rows are appended to it. It is filled along the way, so after
// a false return it may hold part of a puzzle and should be dropped.
bool read_xd(const std::string& bytes, Crossword& out, std::string& why) {
    std::string body = bytes;
    // A byte order mark left in place would become part of the first header's key, or of the first
    // grid row.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
    if (!valid_utf8(body)) return fail(why, "it is not UTF-8 text.");
    std::vector<std::string> lines;
    size_t start = 0;
    // The `<=` lets an empty text still give one empty line; once the last line is taken, `start`
    // is size + 1 and the loop ends.
    while (start <= body.size()) {
        size_t nl = body.find('\n', start);
        if (nl == std::string::npos) nl = body.size();
        std::string line = body.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = nl + 1;
    }

    size_t i = 0;
    auto skip_blank = [&] {
        while (i < lines.size() && trim(lines[i]).empty()) ++i;
    };
    skip_blank();
    // Headers: «Key: value» lines up to the first blank line.
    std::map<std::string, std::string> headers;
    while (i < lines.size() && !trim(lines[i]).empty()) {
        const std::string line = trim(lines[i]);
        const size_t colon = line.find(':');
        // A space before the colon also ends the headers, so keys are single words. `i` stays on
        // this line, which then becomes the first grid row.
        if (colon == std::string::npos || line.find(' ') < colon) break;  // a grid with no headers
        // A key given twice keeps its last value.
        headers[line.substr(0, colon)] = trim(line.substr(colon + 1));
        ++i;
    }
    skip_blank();
    std::vector<std::string> grid;
    while (i < lines.size() && !trim(lines[i]).empty()) grid.push_back(trim(lines[i++]));
    if (grid.empty()) return fail(why, "it holds no grid.");

    char msg[200];
    out.height = static_cast<int>(grid.size());
    // The first row sets the width, counted in bytes; every later row must match it.
    out.width = static_cast<int>(grid[0].size());
    if (out.width > 255 || out.height > 255) {
        std::snprintf(msg, sizeof msg, "The grid is %d x %d; the page holds at most 15 x 16.",
                      out.width, out.height);
        return fail(why, msg);
    }
    // Only the presence of the header matters, not its value. It changes which reason is given for
    // an odd character: with it, any such byte is reported as a rebus; without it, only printable
    // ASCII such as "1" is.
    const bool rebus = headers.count("Rebus") > 0;
    for (size_t r = 0; r < grid.size(); ++r) {
        if (static_cast<int>(grid[r].size()) != out.width) {
            std::snprintf(msg, sizeof msg, "row %zu of its grid has %zu squares, row 1 has %d.", r + 1,
                          grid[r].size(), out.width);
            return fail(why, msg);
        }
        std::string row;
        for (size_t k = 0; k < grid[r].size(); ++k) {
            const char ch = grid[r][k];
            if (ch >= 'A' && ch <= 'Z') {
                row.push_back(ch);
            } else if (ch >= 'a' && ch <= 'z') {
                row.push_back(static_cast<char>(ch - 32));  // a circled or shaded square
                out.marks_dropped = true;
            } else if (ch == '#' || ch == '_') {
                // Both signs end up as "#", so the rows in `out` hold nothing but A to Z and "#".
                row.push_back('#');
            } else if (ch == '.') {
                std::snprintf(msg, sizeof msg, "its grid leaves row %zu, column %zu empty; written needs "
                              "the filled grid.", r + 1, k + 1);
                return fail(why, msg);
            } else if (rebus || (static_cast<unsigned char>(ch) >= 0x21 && static_cast<unsigned char>(ch) < 0x7F)) {
                std::snprintf(msg, sizeof msg, "row %zu, column %zu holds a rebus (several letters in "
                              "one square); a square of the page holds one letter.", r + 1, k + 1);
                return fail(why, msg);
            } else {
                std::snprintf(msg, sizeof msg, "row %zu, column %zu holds something else than a letter "
                              "A to Z or a block \"#\".", r + 1, k + 1);
                return fail(why, msg);
            }
        }
        out.rows.push_back(row);
    }

    // Must come after the last row is stored, since the words and their numbers are worked out
    // from the grid. The pointers taken below stay good because this list does not change.
    const std::vector<Entry> entries = entries_of(out);
    for (; i < lines.size(); ++i) {
        char dir = 0;
        int number = 0;
        std::string text, answer;
        // Blank lines and free notes are passed over here, but a note shaped like "A1. text" is
        // taken as a clue and checked like one.
        if (!clue_line(trim(lines[i]), dir, number, text, answer)) continue;
        const Entry* entry = nullptr;
        for (const Entry& e : entries)
            if (e.direction == dir && e.number == number) entry = &e;
        if (!entry) {
            std::snprintf(msg, sizeof msg, "its clue %c%d belongs to no word of its grid.", dir, number);
            return fail(why, msg);
        }
        std::string upper = answer;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Case does not matter, and a clue without an answer skips the comparison; its number must
        // still belong to a word.
        if (!answer.empty() && upper != entry->answer) {
            // The answer comes from the file and can be of any length, so at most 40 bytes of it
            // are quoted.
            std::snprintf(msg, sizeof msg, "the answer of its clue %c%d is %.40s, but its grid spells %s.",
                          dir, number, answer.c_str(), entry->answer.c_str());
            return fail(why, msg);
        }
        // A later clue for the same word replaces the earlier one.
        out.clues[{dir, number}] = text;
    }
    // A header that is absent leaves its field in `out` as it was.
    if (headers.count("Title")) out.title = headers["Title"];
    if (headers.count("Author")) out.author = headers["Author"];
    if (headers.count("Copyright")) out.copyright = headers["Copyright"];
    return true;
}

std::string write_xd(const Crossword& crossword) {
    // Header values are one line each.
    auto header = [](const char* key, const std::string& value) {
        std::string v = value;
        // A line break inside a value would end the header early, and `read_xd` would take the
        // rest as another header or as a grid row.
        for (char& c : v)
            if (c == '\n' || c == '\r') c = ' ';
        return std::string(key) + (v.empty() ? ":" : ": ") + v + "\n";
    };
    std::string x;
    // The title line is written even when empty, as "Title:", which `read_xd` accepts as a header
    // with an empty value.
    x += header("Title", crossword.title);
    if (!crossword.author.empty()) x += header("Author", crossword.author);
    if (!crossword.copyright.empty()) x += header("Copyright", crossword.copyright);
    x += "\n\n";
    for (const std::string& row : crossword.rows) x += row + "\n";
    x += "\n";
    // Zero equals no direction, so the first word always adds a blank line. Together with the one
    // just written, that makes the two that part the grid from the clues; a later change of
    // direction adds only one.
    char last = 0;
    for (const Entry& e : entries_of(crossword)) {
        if (e.direction != last) x += "\n";
        last = e.direction;
        const auto it = crossword.clues.find({e.direction, e.number});
        // A word with no clue is still written, as "A1.  ~ ANSWER", and reads back with an empty
        // text and its answer intact.
        x += std::string(1, e.direction) + std::to_string(e.number) + ". " +
             (it == crossword.clues.end() ? "" : it->second) + " ~ " + e.answer + "\n";
    }
    return x;
}

}  // namespace written::formats
