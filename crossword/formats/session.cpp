// The puzzle files in the run. The grid file's puzzle is kept from its
// reading to the end of the run: its clues (with --keep-clues), title,
// author and copyright go into the page and the puzzle file written.
#include "formats/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "core/grid.h"
#include "core/screens.h"
#include "core/state.h"
#include "formats/crossword.h"
#include "platform/output_file.h"

namespace written {

using formats::Crossword;
using formats::Format;

namespace {

PuzzleOptions options;
bool have_file = false;  // a puzzle file was read as the grid
Crossword from_file;
// The clues kept from the grid file, by direction and file number, as the
// file had them (the page got their code page 437 form).
std::map<std::pair<char, int>, std::string> kept;
std::string written_to;  // the puzzle file written, absolute

// One line without blanks around it: a clue or title as the page shows it.
std::string one_line(const std::string& text) {
    const std::string out = formats::one_line(text);
    const size_t a = out.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return out.substr(a, out.find_last_not_of(' ') - a + 1);
}

// The grid in puzzle as the files see it.
Crossword grid_crossword() {
    Crossword c;
    c.width = size_across;
    c.height = size_down;
    for (int r = 1; r <= size_down; ++r) {
        std::string row;
        for (int k = 1; k <= size_across; ++k)
            row.push_back(puzzle[r][k] == '*' ? '#' : static_cast<char>(puzzle[r][k] - 32));
        c.rows.push_back(row);
    }
    return c;
}

// Visits every node of both word lists with its start square (row and
// column from 1) and direction, in the order the lists were built.
void each_node(const std::function<void(WordNode*, int, int, char)>& visit) {
    WordNode* across = across_head ? across_head->next : nullptr;
    WordNode* down = down_head ? down_head->next : nullptr;
    for (int r = 1; r <= size_down; ++r) {
        for (int k = 1; k <= size_across; ++k) {
            if (starts_down(r, k) && down) {
                visit(down, r, k, 'D');
                down = down->next;
            }
            if (starts_across(r, k) && across) {
                visit(across, r, k, 'A');
                across = across->next;
            }
        }
    }
}

bool value_of(int argc, char** argv, int& i, const char* name, std::string& value, std::string& why) {
    const size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') {
        value = argv[i] + n + 1;
        return true;
    }
    if (i + 1 >= argc) {
        why = std::string(name) + " needs a value after it (see written --help).";
        return false;
    }
    value = argv[++i];
    return true;
}

bool is_option(const char* arg, const char* name) {
    const size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 && (arg[n] == 0 || arg[n] == '=');
}

}  // namespace

PuzzleOptions& puzzle_options() { return options; }

void reset_puzzle_session() {
    options = PuzzleOptions();
    have_file = false;
    from_file = Crossword();
    kept.clear();
    written_to.clear();
}

bool take_puzzle_arguments(int argc, char** argv, std::string& why) {
    bool grid_named = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--keep-clues") == 0) {
            options.keep_clues = true;
        } else if (is_option(arg, "--title")) {
            if (!value_of(argc, argv, i, "--title", options.title, why)) return false;
            options.has_title = true;
        } else if (is_option(arg, "--author")) {
            if (!value_of(argc, argv, i, "--author", options.author, why)) return false;
            options.has_author = true;
        } else if (is_option(arg, "--puzzle")) {
            if (!value_of(argc, argv, i, "--puzzle", options.puzzle, why)) return false;
        } else if (std::strncmp(arg, "--", 2) == 0) {
            why = std::string("unknown option ") + arg + " (see written --help).";
            return false;
        } else if (formats::format_of(arg) != Format::None) {
            if (grid_named) {
                why = std::string("one grid file at a time: ") + options.grid + " and " + arg + ".";
                return false;
            }
            options.grid = arg;
            grid_named = true;
        }
        // Any other word is ignored, as it always was.
    }
    if (options.puzzle.empty()) {
        const char* env = std::getenv("WRITTEN_PUZZLE");
        if (env) options.puzzle = env;
    }
    if (!options.puzzle.empty() && formats::format_of(options.puzzle) == Format::None) {
        why = "the puzzle file " + options.puzzle + " must end in .ipuz, .puz or .xd.";
        return false;
    }
    for (const std::string* text : {&options.title, &options.author}) {
        if (!formats::valid_utf8(*text)) {
            why = "the title and the author must be UTF-8 text.";
            return false;
        }
    }
    options.title = one_line(options.title);
    options.author = one_line(options.author);
    return true;
}

bool grid_text_of(const std::string& path, const std::string& bytes, std::string& text,
                  std::string& why) {
    const Format format = formats::format_of(path);
    if (format == Format::None) {
        have_file = false;
        text = bytes;
        return true;
    }
    Crossword c;
    if (!formats::read_crossword(format, bytes, c, why)) {
        // The size refusal reads as the grid file's own; the rest names the file.
        if (why.rfind("The grid is", 0) != 0) why = path + ": " + why;
        return false;
    }
    for (auto& clue : c.clues) clue.second = one_line(clue.second);
    c.title = one_line(c.title);
    c.author = one_line(c.author);
    c.copyright = one_line(c.copyright);
    text = formats::one_in_text(c);
    from_file = c;
    have_file = true;
    return true;
}

void apply_kept_clues() {
    kept.clear();
    if (!options.keep_clues || !have_file) return;
    const std::vector<std::vector<int>> numbers = formats::numbers_of(grid_crossword());
    each_node([&](WordNode* node, int r, int k, char dir) {
        if (node->word_length < 2) return;  // the files have no one-letter words
        const int number = numbers[static_cast<size_t>(r - 1)][static_cast<size_t>(k - 1)];
        const auto it = from_file.clues.find({dir, number});
        if (it == from_file.clues.end() || it->second.empty()) return;
        const std::string page = formats::utf8_to_cp437(it->second);
        if (page.size() >= sizeof node->clue) {
            char detail[160];
            std::snprintf(detail, sizeof detail, "The clue of %d %s in %s has more than %zu characters.",
                          number, dir == 'A' ? "Across" : "Down", options.grid.c_str(),
                          sizeof node->clue - 1);
            errors(2, detail);
        }
        std::memcpy(node->clue, page.c_str(), page.size() + 1);
        node->clue_length = static_cast<int16_t>(page.size());
        kept[{dir, number}] = it->second;
    });
}

std::string page_title() {
    if (options.has_title) return formats::utf8_to_cp437(options.title);
    return have_file ? formats::utf8_to_cp437(from_file.title) : "";
}

std::string page_author() {
    if (options.has_author) return formats::utf8_to_cp437(options.author);
    return have_file ? formats::utf8_to_cp437(from_file.author) : "";
}

void write_puzzle_file() {
    if (options.puzzle.empty()) return;
    Crossword c = grid_crossword();
    c.title = options.has_title ? options.title : (have_file ? from_file.title : "");
    c.author = options.has_author ? options.author : (have_file ? from_file.author : "");
    if (have_file) c.copyright = from_file.copyright;
    const std::vector<std::vector<int>> numbers = formats::numbers_of(c);
    each_node([&](WordNode* node, int r, int k, char dir) {
        if (node->word_length < 2) return;
        const int number = numbers[static_cast<size_t>(r - 1)][static_cast<size_t>(k - 1)];
        const auto it = kept.find({dir, number});
        c.clues[{dir, number}] = it != kept.end() ? it->second : formats::cp437_to_utf8(node->clue);
    });
    const std::string bytes = formats::write_crossword(formats::format_of(options.puzzle), c);

    // Put in place only when whole, so a failed run never leaves half a puzzle.
    OutputFile out;
    std::string error;
    if (!out.open(options.puzzle, error) || !out.write(bytes.data(), bytes.size(), error) ||
        !out.commit(error)) {
        out.abandon();
        errors(9, error + ".");
    }
    written_to = out.path();
}

std::string puzzle_note() {
    std::string note;
    if (!written_to.empty()) note += "; the puzzle went to " + written_to;
    if (have_file && from_file.marks_dropped)
        note += "; the circled or shaded squares of " + options.grid + " print as plain squares";
    return note;
}

}  // namespace written
