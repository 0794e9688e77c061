// ipuz: a JSON object whose "kind" names a crossword, with "dimensions",
// "puzzle" (the numbered grid a solver sees: numbers, 0 for a plain square,
// "#" for a block, null for a square left out of the shape) and "solution"
// (letters, "#" for a block); clues under "Across" and "Down", each a
// [number, text] pair or an object with "number" and "clue". A cell may be
// an object with "cell"/"value" and a "style"; a circle or a colour in the
// style is only decoration, which the page drops.
#include <cstdio>

#include "formats/crossword.h"
#include "formats/json.h"

namespace written::formats {

namespace {

// Reads an ipuz file into a Crossword and writes one back as JSON text. Reading goes from the
// outside in: unwrap and parse, check version, kind and dimensions, check that the grids are full
// rectangles, then walk the squares, and last take texts and clues. The order matters, since the
// square loop indexes the grids without checks and the numbering needs all the squares in place.
// Each refusal puts its reason in `why` and ends the reading at once. Writing derives the numbers
// from the blocks, so they match those the reader expects.
bool fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

// The text of a cell of "puzzle" or "solution": strings as they are,
// numbers as digits, null as "", an object by its "cell" or "value".
bool cell_text(const JsonValue& cell, const char* inner, std::string& out, bool& styled,
               bool& barred) {
    // Returns false for a value that has no text form here, such as true, an array or a fraction.
    // `styled` and `barred` are only ever set, never cleared, so the caller can pass the same two
    // flags for both grids and learn whether either one used them.
    const JsonValue* v = &cell;
    if (cell.is_object()) {
        if (const JsonValue* style = cell.find("style")) {
            if (style->is_object()) {
                // Bars are kept apart from the other styles because they change where words end;
                // the reader refuses them, while decoration is just noted.
                if (style->find("barred")) barred = true;
                if (style->find("shapebg") || style->find("color") || style->find("colour") ||
                    style->find("highlight") || style->find("mark") || style->find("imagebg"))
                    styled = true;
            } else if (style->is_string()) {
                styled = true;
            }
        }
        v = cell.find(inner);
        // An object with only a style is still a valid cell: it counts as an empty one.
        if (!v) {
            out.clear();
            return true;
        }
    }
    if (v->is_string()) {
        out = v->text;
        return true;
    }
    if (v->is_number()) {
        long n = 0;
        // A fraction cannot be a square's number, so the cell is refused instead of rounded.
        if (!v->whole_number(n)) return false;
        out = std::to_string(n);
        return true;
    }
    if (v->is_null()) {
        out.clear();
        return true;
    }
    return false;
}

// A clue's number: a whole number or a string of digits; false for the
// other forms (labels of linked clues, which the page cannot number).
bool clue_number(const JsonValue& v, int& out) {
    // The caller must look at the result before using `out`: the string "0" stores 0 and still
    // returns false.
    long n = 0;
    if (v.whole_number(n) && n > 0 && n < 100000) {
        out = static_cast<int>(n);
        return true;
    }
    // At most five digits keeps the value under 100000, the same limit as for numbers, and within
    // what std::stoi can take. Leading zeros are accepted: "012" gives 12.
    if (v.is_string() && !v.text.empty() && v.text.size() < 6 &&
        v.text.find_first_not_of("0123456789") == std::string::npos) {
        out = std::stoi(v.text);
        return out > 0;
    }
    return false;
}

}  // namespace

bool read_ipuz(const std::string& bytes, Crossword& out, std::string& why) {
    // Some sites serve ipuz wrapped as ipuz({...}); the JSON is inside.
    std::string text = bytes;
    const size_t first = text.find_first_not_of(" \t\r\n");
    // In " ipuz({});" first is 1 and the last ")" is at 8, so two characters from position 6 are
    // kept: "{}". Anything after that bracket is dropped.
    if (first != std::string::npos && text.compare(first, 5, "ipuz(") == 0) {
        const size_t close = text.find_last_of(')');
        if (close != std::string::npos && close > first + 5)
            text = text.substr(first + 5, close - first - 5);
    }
    // Checked before parsing so that titles and clues, which are copied on unchanged, are UTF-8 as
    // the model requires.
    if (!valid_utf8(text)) return fail(why, "it is not UTF-8 text, as JSON must be.");
    JsonValue root;
    if (!parse_json(text, root, why)) return false;
    if (!root.is_object()) return fail(why, "it is not an ipuz object.");
    const JsonValue* version = root.find("version");
    // Only the start is compared, so any version number after the "v" is accepted.
    if (!version || !version->is_string() || version->text.rfind("http://ipuz.org/v", 0) != 0)
        return fail(why, "it does not name its ipuz version (\"version\": \"http://ipuz.org/v2\").");
    const JsonValue* kind = root.find("kind");
    bool crossword = false;
    // One matching entry is enough, and whatever follows "crossword" in it is ignored.
    if (kind && kind->is_array())
        for (const JsonValue& k : kind->items)
            if (k.is_string() && k.text.rfind("http://ipuz.org/crossword", 0) == 0) crossword = true;
    if (!crossword) return fail(why, "it is not a crossword (its \"kind\" names another puzzle).");

    const JsonValue* dims = root.find("dimensions");
    long width = 0, height = 0;
    // The tests run left to right, so both members are known to exist before their values are
    // read.
    if (!dims || !dims->is_object() || !dims->find("width") || !dims->find("height") ||
        !dims->find("width")->whole_number(width) || !dims->find("height")->whole_number(height) ||
        width < 1 || height < 1)
        return fail(why, "its \"dimensions\" give no width and height.");
    // This bound is wider than the page: a 21 x 21 grid passes here. It limits what is allocated
    // below and keeps the sizes well within int.
    if (width > 255 || height > 255) {
        char msg[120];
        std::snprintf(msg, sizeof msg, "The grid is %ld x %ld; the page holds at most 15 x 16.", width, height);
        return fail(why, msg);
    }
    std::string block = "#";
    // A file may name its own block mark. Both grids are compared with it, but the model stores
    // "#" whatever the mark was.
    if (const JsonValue* b = root.find("block"); b && b->is_string()) block = b->text;
    const JsonValue* puzzle = root.find("puzzle");
    const JsonValue* solution = root.find("solution");
    if (!solution) return fail(why, "it holds no solution; written needs the filled grid.");
    // Requires exactly height rows of exactly width cells; the square loop relies on this when it
    // indexes items.
    auto rows_ok = [&](const JsonValue* grid) {
        if (!grid || !grid->is_array() || grid->items.size() != static_cast<size_t>(height)) return false;
        for (const JsonValue& row : grid->items)
            if (!row.is_array() || row.items.size() != static_cast<size_t>(width)) return false;
        return true;
    };
    if (!rows_ok(solution))
        return fail(why, "its solution does not match its dimensions (rows or columns missing).");
    // The puzzle grid is optional. Without it the solution alone gives the shape, and there are no
    // given numbers to compare.
    if (puzzle && !rows_ok(puzzle))
        return fail(why, "its puzzle grid does not match its dimensions (rows or columns missing).");

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // All squares start as blocks, and the loop overwrites only those that hold a letter.
    out.rows.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '#'));
    // Numbers printed in the file's puzzle grid; 0 means that the square gave none.
    std::vector<std::vector<int>> given(static_cast<size_t>(height), std::vector<int>(static_cast<size_t>(width), 0));
    char msg[200];
    for (long r = 0; r < height; ++r) {
        for (long k = 0; k < width; ++k) {
            const size_t ri = static_cast<size_t>(r), ki = static_cast<size_t>(k);
            bool styled = false, barred = false;
            std::string sol, cell;
            const bool sol_ok = cell_text(solution->items[ri].items[ki], "value", sol, styled, barred);
            bool puzzle_block = false, omitted = false;
            if (puzzle) {
                const JsonValue& pc = puzzle->items[ri].items[ki];
                // Noted from the cell itself, because cell_text gives "" both for null and for an
                // open square without a number.
                omitted = pc.is_null();
                if (!cell_text(pc, "cell", cell, styled, barred)) {
                    std::snprintf(msg, sizeof msg, "its puzzle grid holds something else than a number "
                                  "or a block at row %ld, column %ld.", r + 1, k + 1);
                    return fail(why, msg);
                }
                puzzle_block = cell == block;
                // Other labels, and numbers of six digits or more, are passed over without an
                // error and leave the square as not numbered.
                if (!puzzle_block && !omitted && !cell.empty() &&
                    cell.find_first_not_of("0123456789") == std::string::npos && cell.size() < 6)
                    given[ri][ki] = std::stoi(cell);
            }
            // Waits until both grids' cells have been read, as the bars may be given in either.
            if (barred) {
                std::snprintf(msg, sizeof msg, "row %ld, column %ld has bars between squares; the page "
                              "draws only blocks.", r + 1, k + 1);
                return fail(why, msg);
            }
            if (styled) out.marks_dropped = true;
            // A null in the solution counts as a block, like one in the puzzle grid. A cell whose
            // text could not be read counts as a square, so it is reported further down.
            const bool sol_block = !sol_ok ? false : (sol == block || solution->items[ri].items[ki].is_null());
            // A square left out of one grid and a block in the other agree, since both end a word.
            // A "#" over a solution "A" does not.
            if (puzzle && (puzzle_block || omitted) != sol_block) {
                std::snprintf(msg, sizeof msg,
                              "its solution does not match its grid at row %ld, column %ld: one has a "
                              "block where the other has a square.", r + 1, k + 1);
                return fail(why, msg);
            }
            if (sol_block) continue;
            // "0" is the usual mark of an empty square, so a solution holding it has not been
            // filled in.
            if (!sol_ok || sol.empty() || sol == "0") {
                std::snprintf(msg, sizeof msg, "its solution leaves row %ld, column %ld empty; written "
                              "needs the filled grid.", r + 1, k + 1);
                return fail(why, msg);
            }
            char ch = sol.size() == 1 ? sol[0] : '\0';
            // Brings lower case to the capitals that the model holds: "q" is 113, less 32 is 81,
            // "Q".
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
            // Comes before the letter test, which would otherwise refuse the NUL put in `ch` for
            // longer text with a less helpful message.
            if (sol.size() > 1) {
                std::snprintf(msg, sizeof msg, "row %ld, column %ld holds a rebus (several letters in "
                              "one square); a square of the page holds one letter.", r + 1, k + 1);
                return fail(why, msg);
            }
            if (ch < 'A' || ch > 'Z') {
                std::snprintf(msg, sizeof msg, "row %ld, column %ld holds \"%s\"; a square of the page "
                              "holds one letter A to Z.", r + 1, k + 1, sol.c_str());
                return fail(why, msg);
            }
            out.rows[ri][ki] = ch;
        }
    }
    // Numbers in the puzzle grid must be the ones the grid's shape gives, or
    // the clues would land on the wrong words.
    const std::vector<std::vector<int>> numbers = numbers_of(out);
    for (size_t r = 0; r < given.size(); ++r) {
        for (size_t k = 0; k < given[r].size(); ++k) {
            // Squares without a given number pass, so a partly numbered grid is accepted. A number
            // on a square that starts no word is refused, since its computed number is 0.
            if (given[r][k] != 0 && given[r][k] != numbers[r][k]) {
                std::snprintf(msg, sizeof msg, "its puzzle grid numbers row %zu, column %zu as %d; the "
                              "grid's words give it %d.", r + 1, k + 1, given[r][k], numbers[r][k]);
                return fail(why, msg);
            }
        }
    }

    for (const char* key : {"title", "author", "copyright"}) {
        const JsonValue* v = root.find(key);
        if (!v || !v->is_string()) continue;
        // The three keys begin with different letters, so the first one is enough to choose the
        // field.
        std::string& field = key[0] == 't' ? out.title : key[0] == 'a' ? out.author : out.copyright;
        field = v->text;
    }
    // Clues are optional; a file without them gives a crossword with an empty clue map.
    if (const JsonValue* clues = root.find("clues"); clues && clues->is_object()) {
        for (const auto& group : clues->members) {
            // "Across", "Down", or "Across:label" with a heading of its own.
            const std::string dir = group.name.substr(0, group.name.find(':'));
            const char d = dir == "Across" ? 'A' : dir == "Down" ? 'D' : 0;
            // Groups under other names are skipped, as the model has only the two directions.
            if (!d || !group.value.is_array()) continue;
            for (const JsonValue& clue : group.value.items) {
                int number = 0;
                const JsonValue* text = nullptr;
                if (clue.is_array() && clue.items.size() >= 2) {
                    // A clue without a usable number is left out, and the rest of the list is
                    // still read.
                    if (!clue_number(clue.items[0], number)) continue;
                    text = &clue.items[1];
                } else if (clue.is_object()) {
                    const JsonValue* n = clue.find("number");
                    if (!n || !clue_number(*n, number)) continue;
                    text = clue.find("clue");
                }
                // A number that comes twice in one direction keeps its last text, even when the
                // two stood in separate groups such as "Across" and "Across:label".
                if (text && text->is_string()) out.clues[{d, number}] = text->text;
            }
        }
    }
    // Needs the finished grid and all clues. A clue for a word that does not exist fails the whole
    // file.
    return clues_fit_grid(out, why);
}

std::string write_ipuz(const Crossword& crossword) {
    const std::vector<std::vector<int>> numbers = numbers_of(crossword);
    std::string j = "{\n";
    j += "  \"version\": \"http://ipuz.org/v2\",\n";
    j += "  \"kind\": [\"http://ipuz.org/crossword#1\"],\n";
    j += "  \"origin\": \"written\",\n";
    // Empty texts are left out altogether; the reader then leaves the field empty, so nothing is
    // lost.
    if (!crossword.title.empty()) j += "  \"title\": " + json_quote(crossword.title) + ",\n";
    if (!crossword.author.empty()) j += "  \"author\": " + json_quote(crossword.author) + ",\n";
    if (!crossword.copyright.empty()) j += "  \"copyright\": " + json_quote(crossword.copyright) + ",\n";
    j += "  \"block\": \"#\",\n  \"empty\": 0,\n";
    j += "  \"dimensions\": {\"width\": " + std::to_string(crossword.width) +
         ", \"height\": " + std::to_string(crossword.height) + "},\n";
    j += "  \"puzzle\": [\n";
    for (int r = 0; r < crossword.height; ++r) {
        j += "    [";
        for (int k = 0; k < crossword.width; ++k) {
            if (k) j += ", ";
            // Numbers are written bare and blocks as strings. A square that starts no word gets 0,
            // the value declared under "empty".
            j += crossword.block(r, k) ? "\"#\"" : std::to_string(numbers[static_cast<size_t>(r)][static_cast<size_t>(k)]);
        }
        j += r + 1 < crossword.height ? "],\n" : "]\n";
    }
    j += "  ],\n  \"solution\": [\n";
    for (int r = 0; r < crossword.height; ++r) {
        j += "    [";
        for (int k = 0; k < crossword.width; ++k) {
            if (k) j += ", ";
            // The model's own character serves as it is: a letter, or "#", which is also the
            // declared block mark.
            j += "\"" + std::string(1, crossword.rows[static_cast<size_t>(r)][static_cast<size_t>(k)]) + "\"";
        }
        j += r + 1 < crossword.height ? "],\n" : "]\n";
    }
    j += "  ],\n  \"clues\": {\n";
    const std::vector<Entry> entries = entries_of(crossword);
    for (const char dir : {'A', 'D'}) {
        j += dir == 'A' ? "    \"Across\": [" : "    \"Down\": [";
        bool first = true;
        // Goes through the words and not the clue map, so each word gets a line; one without a
        // clue is written with an empty text.
        for (const Entry& e : entries) {
            if (e.direction != dir) continue;
            const auto it = crossword.clues.find({e.direction, e.number});
            // The separator is put before an item, which avoids a comma after the last one, an
            // error in JSON.
            j += first ? "\n" : ",\n";
            j += "      [" + std::to_string(e.number) + ", " +
                 json_quote(it == crossword.clues.end() ? "" : it->second) + "]";
            first = false;
        }
        // With no words in this direction the list closes on the same line as "[]".
        j += first ? "]" : "\n    ]";
        j += dir == 'A' ? ",\n" : "\n";
    }
    j += "  }\n}\n";
    return j;
}

}  // namespace written::formats
