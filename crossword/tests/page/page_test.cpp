// Page layout: grid geometry and box characters, numbers, clue breaking,
// further pages, and the golden printer streams.
#include <cstring>

#include "../support/fixture.h"
#include "core/page.h"
#include "platform/printer.h"

namespace written::test {
namespace {

// Lays out puzzles in the character buffer and checks single cells, clue line breaks and the byte
// stream for the printer. Page tests load a grid, call do_page_one() and read the buffer by row
// and column. Stream tests go on to put clues into the word table, build the lists and take the
// result of page_stream(). The golden tests run the whole sequence from grid file and dictionary
// with a fixed seed and compare the stream with a stored file.
class PageTest : public WrittenTest {
protected:
    // Both columns are inclusive, hence the + 1: row(3, 86, 91) gives the six letters of "ACROSS".
    std::string row(int r, int from, int to) {
        return std::string(reinterpret_cast<const char*>(&buffer[r][from]), static_cast<size_t>(to - from + 1));
    }
};

// The largest square used here, without blocks: 15 across and 15 down words. Each row repeats its
// own letter, from a to o, so a cell of the printed solution shows which grid row it came from.
std::string full_grid() {
    std::string text = std::string(17, '*') + "\n";
    for (int i = 0; i < 15; ++i) text += "*" + std::string(15, 'a' + i) + "*\n";
    return text + std::string(17, '*') + "\n";
}

// A square takes five columns and two rows, borders shared with its neighbours. From the corner at
// row 4, column 2, fifteen squares therefore reach column 2 + 15 * 5 = 77 and row 4 + 15 * 2 = 34.
TEST_F(PageTest, FifteenByFifteenGridSpansColumnsTwoToSeventySevenAndRowsFourToThirtyFour) {
    load(full_grid());
    do_page_one();
    EXPECT_EQ(buffer[4][2], 218);
    EXPECT_EQ(buffer[4][77], 191);
    EXPECT_EQ(buffer[4][78], ' ');
    EXPECT_EQ(buffer[34][2], 192);
    EXPECT_EQ(buffer[34][77], 217);
    EXPECT_EQ(buffer[35][2], ' ');
    // B is the bottom row of the grid, here 34. Column 3k - 1 puts the first letter in column 2
    // and the fifteenth in column 44; the fifteenth row is 40 + 14 = 54.
    EXPECT_EQ(buffer[40][2], 'A');   // solution: row B + 5 + 1 = 40, column 3k - 1
    EXPECT_EQ(buffer[40][44], 'A');
    EXPECT_EQ(buffer[54][2], 'O');
    EXPECT_EQ(buffer[54][44], 'O');
    EXPECT_EQ(buffer[39][2], ' ');
    EXPECT_EQ(buffer[55][2], ' ');
    EXPECT_EQ(row(0, 0, 131), std::string(132, ' ')) << "row 0 stays blank";
    EXPECT_EQ(row(1, 10, 59), kCreditLine);
    EXPECT_EQ(row(2, 10, 59), "Puzzle identification number is       unnumbered  ");
    EXPECT_EQ(row(3, 86, 91), "ACROSS");
    EXPECT_EQ(row(3, 111, 114), "DOWN");
}

TEST_F(PageTest, BoxCharactersOfTheGridTable) {
    // Row 1: letter, block, letter; row 2: block, block, letter.
    load("*****\n*a*b*\n***c*\n*****\n");
    do_page_one();
    struct Case {
        int r, c;
        uint8_t ch;
        const char* what;
    };
    // Rows 4, 6 and 8 are the lines between squares, rows 5 and 7 the insides. Vertical lines
    // stand in columns 2, 7, 12 and 17, so the squares begin at columns 3, 8 and 13. A line cell
    // depends on the squares above and below it: 220 fills its lower half for a block below, 223
    // its upper half for a block above, 177 joins two blocks and 196 is a plain line between
    // letters.
    const Case cases[] = {
        {4, 3, 196, "top edge over a letter"},   {4, 8, 220, "top edge over a block"},
        {4, 7, 194, "top edge joint"},           {4, 17, 191, "top-right corner"},
        {5, 2, 179, "left edge"},                {5, 8, 177, "block inside"},
        {5, 3, '1', "number of the first word"}, {5, 13, '2', "second number"},
        {6, 2, 195, "line row left edge"},       {6, 3, 220, "letter over block"},
        {6, 8, 177, "block over block"},         {6, 13, 196, "letter over letter"},
        {6, 7, 197, "inner joint"},              {6, 17, 180, "right edge joint"},
        {8, 2, 192, "bottom-left corner"},       {8, 3, 223, "last row block"},
        {8, 13, 196, "last row letter"},         {8, 7, 193, "bottom joint"},
        {8, 17, 217, "bottom-right corner"},
    };
    for (const Case& c : cases) EXPECT_EQ(buffer[c.r][c.c], c.ch) << c.what;
    // Block over letter: a grid whose top-left block sits over a letter.
    clear_var();
    load("****\n*ab*\n**c*\n**d*\n****\n");
    // (no block over letter above); make one: block row 1 col 1 over letter row 2 col 1.
    clear_var();
    // The block in row 1 stands over the letter b, so line row 6 at column 3 must carry the upper
    // half block.
    load("****\n**a*\n*bc*\n****\n");
    do_page_one();
    EXPECT_EQ(buffer[6][3], 223) << "block over letter";
}

// The column passed in is that of the last digit. Longer numbers grow to the left, so 7, 42 and
// 105 all end in column 83.
TEST_F(PageTest, NumbersOfOneTwoAndThreeDigits) {
    put_number(5, 83, 7);
    put_number(6, 83, 42);
    put_number(7, 83, 105);
    EXPECT_EQ(row(5, 81, 83), "  7");
    EXPECT_EQ(row(6, 81, 83), " 42");
    EXPECT_EQ(row(7, 81, 83), "105");
}

// The lines of a broken clue as texts.
std::vector<std::string> lines_of(const char* clue, int w, int longest) {
    std::vector<std::string> out;
    // A ClueLine holds offsets into the clue, with end one past the last character, so the pair
    // serves directly as a string range.
    for (const ClueLine& l : break_clue(clue, w, longest)) out.emplace_back(clue + l.start, clue + l.end);
    return out;
}

TEST_F(PageTest, ClueBreakingAtTwentyAndTwentyTwo) {
    struct Case {
        const char* clue;
        // The first number is the width at which a break is looked for, the second the greatest
        // length a line may have. They differ for the DOWN column, where a 22-character clue must
        // still be broken.
        int w, longest;
        std::vector<std::string> lines;
    };
    // A line breaks at a space, which is dropped. A word longer than the line has no space to
    // break at and is cut at the limit: 20 letters, then the rest. An empty clue still yields one
    // empty line.
    const Case cases[] = {
        {"Twenty chars exactly", 20, 20, {"Twenty chars exactly"}},
        {"Twenty-one chars here", 20, 20, {"Twenty-one chars", "here"}},
        {"A clue of 21 letters!", 22, 21, {"A clue of 21 letters!"}},
        {"Twenty-two chars here!", 22, 21, {"Twenty-two chars", "here!"}},
        // A space at position 22 would give a 22-character line ending in
        // column 132, which is never printed: DOWN lines stop at 21.
        {"Twenty-two chars here! and more", 22, 21, {"Twenty-two chars", "here! and more"}},
        {"Fits in one line 20c", 22, 21, {"Fits in one line 20c"}},
        {"", 20, 20, {""}},
        {"Supercalifragilisticexpialidocious word", 20, 20, {"Supercalifragilistic", "expialidocious word"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.clue, c.w, c.longest), c.lines) << c.clue;
    }
}

TEST_F(PageTest, NoCharacterOfAClueIsLostAndNoLineIsTooLong) {
    const char* clues[] = {
        "A long clue that needs three lines on the page, sometimes four of them",
        "Tested and proved to be reliable in the long run by many",
        "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "x  y  z  double  spaces   and  a   b   c  d  e  f  g  h  i  j  k  l  m  n  o  p",
    };
    for (const char* clue : clues) {
        for (const auto& [w, longest] : {std::pair{20, 20}, std::pair{22, 21}}) {
            std::string joined;
            // End of the line before. The text between it and the next start is put back, so
            // equality with the clue shows that the lines run in order and the last one reaches
            // the clue's end.
            int last = 0;
            for (const ClueLine& l : break_clue(clue, w, longest)) {
                EXPECT_LE(l.end - l.start, longest) << clue;
                joined += std::string(clue + last, clue + l.start);  // the space skipped at a break
                joined += std::string(clue + l.start, clue + l.end);
                last = l.end;
            }
            EXPECT_EQ(joined, clue);
        }
    }
}

// Fills the lists of a loaded grid with clues and lays out the pages.
class StreamTest : public PageTest {
protected:
    // The clue function gets the index in the sorted word table, not the printed number. Clues
    // must be in the table before build_word_lists(), and the lists must stand before
    // page_stream() sets them on the page.
    std::string stream_for(const std::string& grid, const char* (*clue)(int)) {
        load(grid);
        do_page_one();
        for (int i = 0; i < counter; ++i) std::snprintf(array[i].clue, sizeof array[i].clue, "%s", clue(i));
        build_word_lists();
        return page_stream();
    }
};

TEST_F(StreamTest, StreamIsResetCondensedOneDirectionThenSixtyLinesAndAFormFeed) {
    const std::string s = stream_for("*****\n*cat*\n*a*a*\n*****\n", [](int) { return "Short clue"; });
    // Seven bytes of printer commands, then 60 rows of 132 columns plus a line feed, then one form
    // feed: 7988 bytes in all.
    ASSERT_EQ(s.size(), 7u + 60u * 133u + 1u);
    EXPECT_EQ(s.substr(0, 7), "\x1b@\x1b\x0f\x1bU1");
    for (int r = 0; r < 60; ++r) EXPECT_EQ(s[7 + r * 133 + 132], '\n') << r;
    EXPECT_EQ(s.back(), '\f');
    EXPECT_EQ(s.find('\r'), std::string::npos) << "line feeds alone";
}

TEST_F(StreamTest, ListsThatRunPastRowFiftyNineContinueOnAFurtherPage) {
    const std::string s = stream_for(full_grid(), [](int) {
        return "A clue long enough to take four lines of the across list, for the test";
    });
    // 15 across and 15 down words of four lines: 60 rows, more than 55.
    ASSERT_EQ(s.size(), 7u + 2u * (60u * 133u + 1u));
    EXPECT_EQ(s[7 + 60 * 133], '\f');
    const std::string page2 = s.substr(7 + 60 * 133 + 1);
    EXPECT_EQ(page2.back(), '\f');
    // The second page has the header and the clues from row 5, no grid.
    EXPECT_EQ(page2.substr(1 * 133 + 10, 50), kCreditLine);
    // On the first page this cell is the top-left corner of the grid; a blank here shows that the
    // grid was not drawn again.
    EXPECT_EQ(page2.substr(4 * 133 + 2, 1), " ");
    EXPECT_NE(page2.substr(5 * 133 + 81, 3), "   ");
    // Nothing is lost: every clue line is on one of the pages.
    int texts = 0;
    // The searched text is 18 characters long and fits whole on the first line of a clue in either
    // column, so each clue is found once: 15 + 15 = 30.
    for (size_t at = 0; (at = s.find("A clue long enough", at)) != std::string::npos; ++at) ++texts;
    EXPECT_EQ(texts, 30);
}

// The golden pages: byte for byte what the printer receives.
class GoldenTest : public WrittenTest {
protected:
    // Runs the program's steps in order with the dictionary folder and the seed taken from the
    // environment. Both variables must be set before seed_random() and find_a_clue() run, or the
    // choice of clues would not be repeatable. They are removed once the stream is complete, so
    // that later tests do not pick them up.
    void check(const std::string& grid_file, const std::string& dict_dir, const std::string& golden) {
        setenv("WRITTEN_DICT_DIR", dict_dir.c_str(), 1);
        setenv("WRITTEN_SEED", "2024", 1);
        seed_random();
        load_puzzle(grid_file.c_str());
        do_page_one();
        set_counter();
        sort_word_table();
        set_list();
        // Clues are looked up for the counted and sorted table, and before the lists are built
        // from it.
        find_a_clue();
        build_word_lists();
        const std::string stream = page_stream();
        unsetenv("WRITTEN_DICT_DIR");
        unsetenv("WRITTEN_SEED");
        const std::string path = std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/" + golden;
        // With this variable set the golden file is overwritten first, so the comparison below
        // then reads back what was just written. Such a run records new output and proves nothing
        // about it.
        if (std::getenv("WRITTEN_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << stream;
        EXPECT_EQ(stream, read_file(path)) << "differs from " << path;
    }
};

TEST_F(GoldenTest, SampleGridWithFixedSeed) {
    check(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN", WRITTEN_SMALL_DICT, "sample.prn");
}

TEST_F(GoldenTest, GridWhoseCluesNeedASecondPage) {
    // The sample grid with a dictionary of long clues.
    TempDir dir;
    // Indexed by word length; slots 2 to 8 are used.
    std::vector<std::string> lines[9];
    // Loaded here only to learn which words the grid contains. check() reads the same file again
    // for the actual run.
    load(read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    std::vector<std::string> words;
    for (int i = 0; i < counter; ++i) words.emplace_back(array[i].word);
    // std::unique drops only neighbouring duplicates, hence the sort. It also fixes the order in
    // which clue numbers are given out, which keeps the clue texts the same from run to run.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    int n = 0;
    for (const std::string& w : words)
        if (w.size() >= 2 && w.size() <= 8)
            lines[w.size()].push_back(w + ":Clue number " + std::to_string(++n) +
                                      ", long on purpose, so that the lists need a second page to hold it");
    // A file is written for each length from 2 to 8, even if the grid has no word of that length.
    for (int len = 2; len <= 8; ++len) dir.write(dictionary_name(len), scrambled(lines[len]));
    check(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN", dir.path(), "two_pages.prn");
}

}  // namespace
}  // namespace written::test
