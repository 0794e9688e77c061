// Grid loading, numbering, the word table and the word lists.
#include <sys/stat.h>

#include <cstring>

#include "../support/fixture.h"

namespace written::test {
namespace {

// Feeds small letter grids to the loader and checks the globals it fills: the sizes, the letters,
// the sorted word table and the across and down lists. Grid text goes in through load() or
// parse_puzzle(), files through load_puzzle(), whose refusals arrive here as a ProgramExit
// exception. The results live in shared globals, so the loops that parse several texts call
// clear_var() before each one. The tests call build_word_lists() before they read the linked
// lists.
const char kCat[] = "*****\n*cat*\n*a*a*\n*****\n";

class GridTest : public WrittenTest {};

// Row 1 holds "cat" and row 2 an "a", a block and an "a". Across this gives cat, a, a and down it
// gives ca, a, ta, so single letters count as words too. The counter is 6 although the highest
// number is 5, because cat and ca start in the same square and share number 1.
TEST_F(GridTest, CatGridGivesSixNumberedWordsAndSortedTable) {
    load(kCat);
    EXPECT_EQ(size_across, 3);
    EXPECT_EQ(size_down, 2);
    EXPECT_EQ(counter, 6);
    EXPECT_EQ(X2, 6);
    const char* sorted[] = {"a", "a", "a", "ca", "cat", "ta"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(array[i].word, sorted[i]) << i;
    build_word_lists();
    struct Expect {
        int number;
        const char* word;
    };
    const Expect down[] = {{1, "ca"}, {2, "a"}, {3, "ta"}};
    const Expect across[] = {{1, "cat"}, {4, "a"}, {5, "a"}};
    // The head node carries no word; the first entry is head->next. Entries follow the order of
    // their numbers, and a null pointer ends the list.
    WordNode* node = down_head->next;
    for (const Expect& e : down) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->number, e.number);
        EXPECT_STREQ(node->word, e.word);
        EXPECT_EQ(node->word_length, static_cast<int16_t>(std::strlen(e.word)));
        node = node->next;
    }
    EXPECT_EQ(node, nullptr);
    node = across_head->next;
    for (const Expect& e : across) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->number, e.number);
        EXPECT_STREQ(node->word, e.word);
        node = node->next;
    }
    EXPECT_EQ(node, nullptr);
    // The entry for a word length is a flag and not a count: three words of one letter and two of
    // two letters still give 1, and the unused length 4 gives 0.
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 1);
    EXPECT_EQ(list[3], 1);
    EXPECT_EQ(list[4], 0);
}

TEST_F(GridTest, LineEndsDoNotChangeTheGrid) {
    const char* forms[] = {
        "*****\n*cat*\n*a*a*\n*****\n",          // LF
        "*****\r\n*cat*\r\n*a*a*\r\n*****\r\n",  // CR LF
        "*****\r\n*cat*\r\n*a*a*\r\n*****",      // no line end after the last line
        "*****\n*cat*\n*a*a*\n*****",
        "*****\n*cat*\n*a*a*\n*****\n\n\n",      // blank lines after the grid
        "*****\r\n*cat*\r\n*a*a*\r\n*****\r\n\x1a",  // DOS end-of-file mark
    };
    for (const char* text : forms) {
        clear_var();
        std::string why;
        ASSERT_TRUE(parse_puzzle(text, why)) << why;
        EXPECT_EQ(size_across, 3) << text;
        EXPECT_EQ(size_down, 2) << text;
        // Indexes count the border as row 0 and column 0, so [2][3] is the last letter of the
        // second row and [1][4] the right border beside "cat". The same squares must come out
        // whatever the line ends are.
        EXPECT_EQ(puzzle[2][3], 'a');
        EXPECT_EQ(puzzle[1][4], '*');
    }
}

TEST_F(GridTest, GridsThePageCannotHoldAreRefusedWithAReason) {
    const std::string row16 = "*" + std::string(16, 'a') + "*\n";
    const std::string border16 = std::string(18, '*') + "\n";
    std::string rows17 = std::string(17, '*') + "\n";
    for (int i = 0; i < 17; ++i) rows17 += "*" + std::string(15, 'a') + "*\n";
    rows17 += std::string(17, '*') + "\n";
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {border16 + row16 + border16, "at most 15 x 16"},
        {rows17, "at most 15 x 16"},
        {"*****\n*cat*\n*a*a\n*****\n", "Line 3 has 4 characters"},
        {"*****\n*cat*\n*a*a*a\n*****\n", "Line 3 has 6 characters"},
        {"*****\n*cat*\n*a*ab\n*****\n", "border"},
        {"**a**\n*cat*\n*a*a*\n*****\n", "border"},
        {"*****\n*cAt*\n*a*a*\n*****\n", "only lower-case letters"},
        {"*****\n*c4t*\n*a*a*\n*****\n", "only lower-case letters"},
        {"*****\n*c t*\n*a*a*\n*****\n", "only lower-case letters"},
        {"", "border line"},
        {"*****\n*****\n", "border line"},
        {"**\n**\n**\n", "border column"},
    };
    for (const Case& c : cases) {
        clear_var();
        // Zeroed by hand so that the check at the end of the loop shows that a refused grid leaves
        // size_across unwritten.
        size_across = size_down = 0;
        std::string why;
        EXPECT_FALSE(parse_puzzle(c.text, why)) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(size_across, 0);
    }
}

TEST_F(GridTest, LargestGridFitsAndIsTaken) {
    std::string text = std::string(17, '*') + "\n";
    for (int i = 0; i < 16; ++i) text += "*" + std::string(15, i % 2 ? 'b' : 'a') + "*\n";
    text += std::string(17, '*') + "\n";
    load(text);
    EXPECT_EQ(size_across, 15);
    EXPECT_EQ(size_down, 16);
    // With no blocks, each row and each column is one word: 16 across and 15 down make 31.
    EXPECT_EQ(counter, 31);
}

TEST_F(GridTest, GridFileThatIsNoPlainFileOrTooLargeIsRefusedWithItsPath) {
    TempDir dir;
    const std::string grid = dir.file("ONE.IN");
    struct Case {
        const char* what;
        // Puts the case's object at the given path. The lambdas capture nothing, which is what
        // lets them convert to this plain function pointer.
        void (*make)(const std::string& path);
        int status;
        const char* reason;
    };
    // Status 1 goes with a path that cannot be read as a plain file, status 4 with one that is too
    // large. The large file starts with the valid cat grid, so its size has to be the ground for
    // refusal.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, 1, " does not open: No such file or directory"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, 1, " is a folder"},
        // Nobody writes into the pipe: reading it would wait for ever.
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, 1, " is not a plain file"},
        {"a grid followed by a megabyte",
         [](const std::string& p) { std::ofstream(p) << kCat << std::string(1 << 20, '*'); }, 4,
         " is larger than any grid the page can hold"},
    };
    for (const Case& c : cases) {
        // The cases reuse one path for a folder, a pipe and a file, so the object of the case
        // before must go first. remove_all also accepts a path where nothing exists.
        std::filesystem::remove_all(grid);
        c.make(grid);
        con::reset_for_tests();
        try {
            load_puzzle(grid.c_str());
            ADD_FAILURE() << c.what << ": no exit";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.status, c.status) << c.what;
            // The path and the reason are searched as one string, so the reason must follow the
            // path directly.
            EXPECT_NE(e.message.find(grid + c.reason), std::string::npos) << c.what << ": " << e.message;
            if (c.status == 1) {
                EXPECT_EQ(con::row_text(5).substr(4, 30), "The file does not open in dir.") << c.what;
                EXPECT_NE(con::row_text(7).find(grid), std::string::npos) << "the second line names the file";
            }
        }
    }
}

// Two blank lines and the end mark bring this file to 347 bytes: 17 lines of 19, then 17 stars,
// three line ends and one mark. A size limit in load_puzzle() has to leave room for that, not just
// for the bare grid.
TEST_F(GridTest, LargestGridFileWithDosLineEndsAndBlankLinesIsRead) {
    TempDir dir;
    std::string text = std::string(17, '*') + "\r\n";
    for (int i = 0; i < 16; ++i) text += "*" + std::string(15, i % 2 ? 'b' : 'a') + "*\r\n";
    text += std::string(17, '*') + "\r\n\r\n\r\n\x1a";
    dir.write("ONE.IN", text);
    load_puzzle(dir.file("ONE.IN").c_str());
    EXPECT_EQ(size_across, 15);
    EXPECT_EQ(size_down, 16);
}

TEST_F(GridTest, RepeatedWordKeepsBothEntriesInGridOrder) {
    // "ab" across twice and "aa", "bb" down twice.
    load("****\n*ab*\n*ab*\n****\n");
    ASSERT_EQ(counter, 4);
    EXPECT_STREQ(array[0].word, "aa");
    EXPECT_STREQ(array[1].word, "ab");
    EXPECT_STREQ(array[2].word, "ab");
    EXPECT_STREQ(array[3].word, "bb");
    // Equal words can be told apart only by their place in the table. The clues go in before
    // build_word_lists(), and the checks below show that array[1] belongs to number 1 and array[2]
    // to number 3.
    std::strcpy(array[1].clue, "first");
    std::strcpy(array[2].clue, "second");
    build_word_lists();
    const WordNode* first = across_head->next;
    const WordNode* second = first->next;
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(second->number, 3);
    EXPECT_STREQ(first->clue, "first");
    EXPECT_STREQ(second->clue, "second");
}

}  // namespace
}  // namespace written::test
