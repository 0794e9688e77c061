// The shared model of the puzzle files: numbering, the grid-file text, and
// the text encodings (UTF-8 in .ipuz and .xd, Windows-1252 in .puz, code
// page 437 on the page).
#include "formats/crossword.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "formats/utf8.h"
#include "platform/cp437.h"

namespace written::formats {

// Puts puzzle files of three formats through one Crossword: a path's ending picks the format,
// read_crossword hands the bytes to that format's reader and flattens the texts of a good result,
// and write_crossword flattens a copy before the writer runs. Words and numbers are not stored in
// the model; they are worked out from its blocks on each call, so numbering, word list and clue
// check agree because they share the same two start tests. The encoding functions work character
// by character, and those leading to a one-byte code page fall back to "?" for what it cannot
// hold.
Format format_of(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "my.puz/readme" has no ending of its own
    // and gives None.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Format::None;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "ipuz") return Format::Ipuz;
    if (ext == "puz") return Format::Puz;
    if (ext == "xd") return Format::Xd;
    return Format::None;
}

const char* format_name(Format format) {
    switch (format) {
        case Format::Ipuz: return "ipuz";
        case Format::Puz: return "puz";
        case Format::Xd: return "xd";
        default: return "none";
    }
}

// A word starts where the left neighbour is a block and the right one is not; a lone letter
// between two blocks fails the second test. block() counts squares outside the grid as blocks, so
// k - 1 and k + 1 need no edge check.
static bool starts_across(const Crossword& c, int r, int k) {
    return !c.block(r, k) && c.block(r, k - 1) && !c.block(r, k + 1);
}

static bool starts_down(const Crossword& c, int r, int k) {
    return !c.block(r, k) && c.block(r - 1, k) && !c.block(r + 1, k);
}

// A square that starts both an across and a down word takes one number. The rows ABC, D#E, FGH
// give 1 at A, 2 at C (down only) and 3 at F (across only).
std::vector<std::vector<int>> numbers_of(const Crossword& crossword) {
    std::vector<std::vector<int>> numbers(static_cast<size_t>(crossword.height),
                                          std::vector<int>(static_cast<size_t>(crossword.width), 0));
    int next = 1;
    for (int r = 0; r < crossword.height; ++r)
        for (int k = 0; k < crossword.width; ++k)
            if (starts_across(crossword, r, k) || starts_down(crossword, r, k))
                numbers[static_cast<size_t>(r)][static_cast<size_t>(k)] = next++;
    return numbers;
}

// Uses the same start tests as numbers_of, so n is never 0 for a word added here. For the rows
// ABC, D#E, FGH the result is 1A ABC, 3A FGH, 1D ADF, 2D CEH.
std::vector<Entry> entries_of(const Crossword& crossword) {
    const std::vector<std::vector<int>> numbers = numbers_of(crossword);
    std::vector<Entry> across, down;
    for (int r = 0; r < crossword.height; ++r) {
        for (int k = 0; k < crossword.width; ++k) {
            const int n = numbers[static_cast<size_t>(r)][static_cast<size_t>(k)];
            if (starts_across(crossword, r, k)) {
                Entry e{'A', n, r, k, ""};
                // The right edge ends the word too, since block() is true at i == width, before
                // rows is indexed there.
                for (int i = k; !crossword.block(r, i); ++i)
                    e.answer.push_back(crossword.rows[static_cast<size_t>(r)][static_cast<size_t>(i)]);
                across.push_back(e);
            }
            if (starts_down(crossword, r, k)) {
                Entry e{'D', n, r, k, ""};
                for (int i = r; !crossword.block(i, k); ++i)
                    e.answer.push_back(crossword.rows[static_cast<size_t>(i)][static_cast<size_t>(k)]);
                down.push_back(e);
            }
        }
    }
    // The scan met the squares in number order, so each list is already sorted and joining them
    // needs no sort.
    across.insert(across.end(), down.begin(), down.end());
    return across;
}

// The check goes one way only: a word without a clue passes. `why` is written only on failure and
// names the first stray clue in map order, across before down.
bool clues_fit_grid(const Crossword& crossword, std::string& why) {
    const std::vector<Entry> entries = entries_of(crossword);
    for (const auto& clue : crossword.clues) {
        const bool found = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.direction == clue.first.first && e.number == clue.first.second;
        });
        if (!found) {
            char msg[120];
            std::snprintf(msg, sizeof msg, "its clue %d %s belongs to no word of its grid.",
                          clue.first.second, clue.first.first == 'A' ? "Across" : "Down");
            why = msg;
            return false;
        }
    }
    return true;
}

// The border adds one column on each side and a row above and below: the rows AB, #C become
// "****", "*ab*", "**c*", "****".
std::string one_in_text(const Crossword& crossword) {
    const std::string border(static_cast<size_t>(crossword.width) + 2, '*');
    std::string text = border + "\n";
    for (const std::string& row : crossword.rows) {
        text += "*";
        for (const char ch : row)
            text.push_back(ch == '#' ? '*' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        text += "*\n";
    }
    return text + border + "\n";
}

// --- encodings ---

bool valid_utf8(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t before = pos;
        const char32_t cp = next_utf8(text, pos);
        // next_utf8 gives U+FFFD for malformed bytes, but a text may also hold that character
        // itself. Its own three-byte form tells the two apart.
        if (cp == 0xFFFD && !(pos - before == 3 && text.compare(before, 3, "\xEF\xBF\xBD") == 0))
            return false;
    }
    return true;
}

// Typographic marks that neither code page 437 nor the page needs exactly.
static const char* plain_form(char32_t cp) {
    switch (cp) {
        case 0x2018: case 0x2019: case 0x201A: case 0x2032: return "'";
        case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return "-";
        case 0x2026: return "...";
        default: return nullptr;
    }
}

std::string utf8_to_cp437(const std::string& text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = next_utf8(text, pos);
        if (cp >= 0x20 && cp < 0x7F) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        // Must come before the table search, which would turn these control characters into "?".
        if (cp == '\t' || cp == '\n' || cp == '\r') {
            out.push_back(' ');
            continue;
        }
        // One character may become three here (an ellipsis gives "..."), so the result can hold
        // more characters than the text did.
        if (const char* plain = plain_form(cp)) {
            out += plain;
            continue;
        }
        char byte = '?';
        // Only the upper half of the code page is searched, as printable ASCII was copied above.
        // With no match the "?" stays.
        for (int b = 128; b < 256; ++b)
            if (cp437::to_unicode(static_cast<uint8_t>(b)) == cp) byte = static_cast<char>(b);
        out.push_back(byte);
    }
    return out;
}

std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    for (const char ch : text) cp437::append_utf8(static_cast<uint8_t>(ch), out);
    return out;
}

// Windows-1252 bytes 0x80-0x9F (the rest of the range is ISO-8859-1).
static constexpr char16_t kCp1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string latin1_to_utf8(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Byte 0x93 takes entry 19, U+201C, an opening double quote. Bytes outside 0x80-0x9F have
        // the same value as their Unicode character.
        put_utf8(c >= 0x80 && c < 0xA0 ? kCp1252[c - 0x80] : c, out);
    }
    return out;
}

std::string utf8_to_latin1(const std::string& text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = next_utf8(text, pos);
        // U+0080 to U+009F are not copied, because those byte values stand for other characters in
        // Windows-1252.
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char byte = '?';
        // Reverse of the table: U+2019 is entry 18 and gives byte 0x92. U+FFFD fills the
        // unassigned entries, so it is excluded and stays "?".
        for (int i = 0; i < 32; ++i)
            if (kCp1252[i] == cp && cp != 0xFFFD) byte = static_cast<char>(0x80 + i);
        out.push_back(byte);
    }
    return out;
}

// Works on bytes, yet leaves UTF-8 intact: every byte of a multi-byte character is 0x80 or above.
// The length does not change.
std::string one_line(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

static void clean_texts(Crossword& c) {
    // The list holds pointers so that the assignment reaches the crossword's own fields.
    for (std::string* s : {&c.title, &c.author, &c.copyright}) *s = one_line(*s);
    for (auto& clue : c.clues) clue.second = one_line(clue.second);
}

// `out` is emptied first, so nothing of an earlier puzzle remains. After a false result it may be
// partly filled and must not be used.
bool read_crossword(Format format, const std::string& bytes, Crossword& out, std::string& why) {
    out = Crossword();
    bool ok = false;
    switch (format) {
        case Format::Ipuz: ok = read_ipuz(bytes, out, why); break;
        case Format::Puz: ok = read_puz(bytes, out, why); break;
        case Format::Xd: ok = read_xd(bytes, out, why); break;
        default: why = "it is not a puzzle file (.ipuz, .puz or .xd)."; return false;
    }
    if (ok) clean_texts(out);
    return ok;
}

std::string write_crossword(Format format, const Crossword& crossword) {
    Crossword c = crossword;
    clean_texts(c);
    switch (format) {
        case Format::Ipuz: return write_ipuz(c);
        case Format::Puz: return write_puz(c);
        case Format::Xd: return write_xd(c);
        default: return "";
    }
}

}  // namespace written::formats
