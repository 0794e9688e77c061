// Line decoding, clue choice and the forward-only dictionary scan.
#include <cstring>
#include <set>

#include "../support/fixture.h"

namespace written::test {
namespace {

class CluesTest : public WrittenTest {};

// Decodes a stored line given as bytes (without its line end).
std::string decoded(const std::string& stored) {
    char line[kLineBuffer];
    std::memcpy(line, stored.data(), stored.size());
    line[stored.size()] = '\n';
    line[stored.size() + 1] = 0;
    EXPECT_TRUE(decode(line));
    return line;
}

TEST_F(CluesTest, DecodeCases) {
    const std::string th = std::string(1, static_cast<char>(128));  // "th"
    struct Case {
        std::string stored;
        std::string plain;
    };
    const Case cases[] = {
        {"7xhfy", "cat\n"},                  // '7' is 55: shift 5; letters wrap below "a"
        {"\x03xfdw", "cat\n"},              // shift byte 3
        {"F?cat", "cat\n"},                  // 'F' is 70: shift 0, letters as stored
        {"7x" + th + "j", "the\n"},          // a digraph's letters are not shifted
        {"1xABC 019", "ABC 019\n"},          // upper case and digits unchanged (space is a code)
        {"2x\xe5\xeb\xff", "\xe5\xeb\xff\n"},  // 229, 235 and 255 unchanged
        {"0x", "\n"},                        // nothing after the two leading bytes
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.stored), c.plain) << c.stored;
}

TEST_F(CluesTest, EveryDigraphCodeAndPunctuationCodeDecodes) {
    std::set<std::string> pairs;
    for (int code = kFirstDigraph; code <= kLastDigraph; ++code) {
        const std::string plain = digraph_letters(code);
        EXPECT_EQ(plain.size(), 2u);
        pairs.insert(plain);
        EXPECT_EQ(decoded(std::string("3x") + static_cast<char>(code)), plain + "\n");
    }
    EXPECT_EQ(pairs.size(), 101u) << "every code stands for its own pair";
    for (int shift = 0; shift < 10; ++shift) {
        std::set<char> seen;
        for (int code = kFirstPunct; code <= kLastPunct; ++code) {
            const char ch = punct_char(shift, code);
            seen.insert(ch);
            EXPECT_EQ(punct_code(shift, ch), code);
            EXPECT_EQ(decoded(std::string(1, static_cast<char>(70 + shift)) + "x" + static_cast<char>(code)),
                      std::string(1, ch) + "\n");
        }
        EXPECT_EQ(seen, (std::set<char>{':', '.', ' ', ',', '('}));
    }
}

TEST_F(CluesTest, EncodeThenDecodeGivesTheLineBackForEveryShift) {
    const std::string plain = "theatre:A play (on stage), at the Globe.:Drama, 1 act";
    for (int b = 33; b < 127; ++b) {
        const std::string stored = encode_line(plain, static_cast<uint8_t>(b), '!');
        EXPECT_EQ(decoded(stored), plain + "\n") << b;
        EXPECT_EQ(compare_stored_word(stored.data(), stored.size(), "theatre", 7), 0);
        EXPECT_LT(compare_stored_word(stored.data(), stored.size(), "theatrf", 7), 0);
        EXPECT_GT(compare_stored_word(stored.data(), stored.size(), "theatra", 7), 0);
    }
}

TEST_F(CluesTest, DecodedLineThatWouldOverflowTheBufferIsRefused) {
    char line[kLineBuffer];
    std::memset(line, 128, 900);  // 898 digraphs would need 1796 bytes
    line[0] = '0';
    line[900] = '\n';
    line[901] = 0;
    EXPECT_FALSE(decode(line));
}

TEST_F(CluesTest, ClueChoiceOverOneAndTwoClues) {
    char clue[kClueField];
    bool too_long = false;
    std::set<std::string> seen;
    for (uint32_t seed = 0; seed < 50; ++seed) {
        seed_random(seed);
        ASSERT_TRUE(choose_clue("abc:one\n", clue, sizeof clue, too_long));
        EXPECT_STREQ(clue, "one");
        ASSERT_TRUE(choose_clue("abc:one:two\n", clue, sizeof clue, too_long));
        seen.insert(clue);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two"}));
    EXPECT_FALSE(choose_clue("abc\n", clue, sizeof clue, too_long)) << "no colon: no clue, no division by zero";
    EXPECT_STREQ(clue, "");
    ASSERT_TRUE(choose_clue(("abc:" + std::string(95, 'x') + "\n").c_str(), clue, sizeof clue, too_long));
    EXPECT_TRUE(too_long);
    EXPECT_EQ(std::strlen(clue), 90u);
}

// A fixture with a dictionary folder the lookup reads.
class LookupTest : public WrittenTest {
protected:
    void SetUp() override {
        WrittenTest::SetUp();
        setenv("WRITTEN_DICT_DIR", dir.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("WRITTEN_DICT_DIR"); }
    const char* clue_of(const char* word, int nth = 0) {
        for (int i = 0; i < counter; ++i)
            if (std::strcmp(array[i].word, word) == 0 && nth-- == 0) return array[i].clue;
        return "(not in the table)";
    }
    TempDir dir;
};

TEST_F(LookupTest, MissingWordGetsNoClueAndTheWordsAfterItStillDo) {
    // Across: "cab", "dog", "eel"; the file lacks "dog".
    dir.write("three.dat", scrambled({"ant:Picnic pest", "cab:Taxi", "eel:Slippery fish", "fig:Fruit"}));
    load("*****\n*cab*\n*****\n*dog*\n*****\n*eel*\n*****\n");
    find_a_clue();
    EXPECT_STREQ(clue_of("cab"), "Taxi");
    EXPECT_STREQ(clue_of("dog"), "");
    EXPECT_STREQ(clue_of("eel"), "Slippery fish");
    EXPECT_EQ(X1, 3);
}

TEST_F(LookupTest, WordTheGridHoldsTwiceGetsAClueEachTimeFromOneLine) {
    dir.write("three.dat", scrambled({"cab:Taxi", "eel:Slippery fish"}));
    load("*****\n*cab*\n*****\n*cab*\n*****\n*eel*\n*****\n");
    find_a_clue();
    EXPECT_STREQ(clue_of("cab", 0), "Taxi");
    EXPECT_STREQ(clue_of("cab", 1), "Taxi");
    EXPECT_STREQ(clue_of("eel"), "Slippery fish");
}

TEST_F(LookupTest, CarAndCartKeepTheirOwnClues) {
    dir.write("three.dat", scrambled({"car:Auto"}));
    dir.write("four.dat", scrambled({"cart:Wagon"}));
    load("******\n*car**\n******\n*cart*\n******\n");
    find_a_clue();
    build_word_lists();
    EXPECT_STREQ(across_head->next->clue, "Auto");
    EXPECT_STREQ(across_head->next->next->clue, "Wagon");
}

TEST_F(LookupTest, FilesOfUnusedLengthsAreNeverOpenedAndMissingUsedOnesStopTheRun) {
    dir.write("three.dat", scrambled({"cab:Taxi"}));
    load("*****\n*cab*\n*****\n");  // no five.dat anywhere: not needed
    find_a_clue();
    EXPECT_STREQ(clue_of("cab"), "Taxi");
    load("******\n*cabs*\n******\n");
    try {
        find_a_clue();
        FAIL() << "no exit";
    } catch (const ProgramExit& e) {
        EXPECT_NE(e.status, 0);
        EXPECT_NE(e.message.find("four.dat"), std::string::npos);
        EXPECT_NE(con::dump().find(" Out due to technical failure."), std::string::npos);
    }
}

TEST_F(LookupTest, WordsOfOneOrNineLettersKeepAnEmptyClue) {
    dir.write("two.dat", scrambled({"ab:Before"}));
    load("*************\n*abcdefghi*a*\n*b***********\n*************\n");
    find_a_clue();
    EXPECT_STREQ(clue_of("abcdefghi"), "");
    EXPECT_STREQ(clue_of("a"), "");
    EXPECT_STREQ(clue_of("ab"), "Before");
}

TEST_F(LookupTest, TooLongLinesAndCluesStopTheRunWithTheirErrors) {
    struct Case {
        std::string file;
        int status;
    };
    const Case cases[] = {
        {"0#" + std::string(1200, 'a') + "\r\n", 6},
        {scrambled({"cab:" + std::string(91, 'x')}), 2},
    };
    for (const Case& c : cases) {
        dir.write("three.dat", c.file);
        load("*****\n*cab*\n*****\n");
        try {
            find_a_clue();
            FAIL() << "no exit";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.status, c.status) << e.message;
        }
    }
}

// A three.dat of every word "aaa" to "zzz" (about half a megabyte, so lines
// straddle the reader's block boundaries) with clues of varying length.
static std::vector<std::string> every_three_letter_word() {
    std::vector<std::string> lines;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            for (char c = 'a'; c <= 'z'; ++c) {
                const std::string word{a, b, c};
                lines.push_back(word + ":Clue " + word + std::string(lines.size() % 37, '.'));
            }
    return lines;
}

TEST_F(LookupTest, LargeFileIsReadAcrossItsBlocks) {
    const std::vector<std::string> lines = every_three_letter_word();
    dir.write("three.dat", scrambled(lines));
    // 21 words spread over the file, the last one its last line.
    const char* words[] = {"aab", "bqx", "cat", "dog", "ewe", "fox", "gnu", "hen", "ibx", "jay", "kit",
                           "lob", "mix", "nut", "owl", "pig", "ram", "sow", "tux", "yak", "zzz"};
    std::string grid = "*************\n";
    for (int row = 0; row < 7; ++row) {
        grid += "*";
        for (int k = 0; k < 3; ++k) grid += std::string(words[row * 3 + k]) + "*";
        grid += "\n*************\n";
    }
    load(grid);
    find_a_clue();
    for (const char* word : words) {
        const size_t index = static_cast<size_t>((word[0] - 'a') * 676 + (word[1] - 'a') * 26 + (word[2] - 'a'));
        EXPECT_EQ(clue_of(word), lines[index].substr(4)) << word;
    }

    // A line too long deep into the file is refused with its own number.
    std::vector<std::string> broken = lines;
    broken[12000] = broken[12000].substr(0, 4) + std::string(1100, 'x');
    dir.write("three.dat", scrambled(broken));
    try {
        find_a_clue();
        FAIL() << "no exit";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 6);
        EXPECT_NE(e.message.find("Line 12001 of three.dat"), std::string::npos) << e.message;
    }
}

TEST_F(LookupTest, FixedSeedReproducesTheChoice) {
    dir.write("three.dat", scrambled({"cab:One:Two:Three:Four:Five"}));
    load("*****\n*cab*\n*****\n");
    setenv("WRITTEN_SEED", "42", 1);
    seed_random();
    find_a_clue();
    const std::string first = clue_of("cab");
    for (int i = 0; i < 5; ++i) {
        seed_random();
        find_a_clue();
        EXPECT_EQ(clue_of("cab"), first);
    }
    unsetenv("WRITTEN_SEED");
}

}  // namespace
}  // namespace written::test
