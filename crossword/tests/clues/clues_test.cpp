// Line decoding, clue choice and the search of the sorted dictionaries.
#include <algorithm>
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

    // A line too long that the search reads (the line of "pig") is refused
    // with its own number; one that no search needs costs nothing.
    const size_t pig = (('p' - 'a') * 676 + ('i' - 'a') * 26 + ('g' - 'a'));
    for (const size_t broken_line : {pig, pig - 300}) {
        std::vector<std::string> broken = lines;
        broken[broken_line] = broken[broken_line].substr(0, 4) + std::string(1100, 'x');
        dir.write("three.dat", scrambled(broken));
        try {
            find_a_clue();
            EXPECT_NE(broken_line, pig) << "no exit";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(broken_line, pig) << e.message;
            EXPECT_EQ(e.status, 6);
            EXPECT_NE(e.message.find("Line " + std::to_string(pig + 1) + " of " + dir.file("three.dat")),
                      std::string::npos)
                << e.message;
        }
    }
}

// The reference the search must agree with: the first line of each word
// in a plain reading of the file, and the same random draws in table order.
std::vector<std::string> reference_clues(const std::vector<std::string>& plain, const std::vector<std::string>& words,
                                         uint32_t seed) {
    seed_random(seed);
    std::vector<std::string> out;
    for (const std::string& word : words) {
        std::string clue;
        for (const std::string& line : plain) {
            if (line.compare(0, word.size() + 1, word + ":") != 0 && line != word) continue;
            char chosen[kClueField];
            bool too_long = false;
            choose_clue((line + "\n").c_str(), chosen, sizeof chosen, too_long);
            clue = chosen;
            break;
        }
        out.push_back(clue);
    }
    return out;
}

TEST_F(LookupTest, SearchFindsWhatAPlainReadingFindsWithTheSameChoices) {
    // Files of several shapes: duplicate lines, a word without clues, blank
    // lines, LF or CR LF line ends, no line end at the end, a DOS end mark,
    // words before the first and after the last line, lines of other
    // lengths' words.
    std::vector<std::string> plain;
    for (char a = 'b'; a <= 'y'; a += 3)
        for (char b = 'a'; b <= 'z'; b += 5) {
            const std::string word{a, b, 'x'};
            plain.push_back(word + ":First " + word + ":Second " + word + ":Third");
        }
    plain.insert(plain.begin() + 10, plain[10]);  // a word listed twice
    plain[20] = plain[20].substr(0, 3);           // a word without clues
    plain.insert(plain.begin() + 1, "bb:Too short");  // sorts between "bax" and "bfx"
    std::vector<std::string> words;
    for (const std::string& line : plain) words.push_back(line.substr(0, 3));
    words.erase(std::remove(words.begin(), words.end(), "bb:"), words.end());
    for (const char* missing : {"aaa", "zzz", "bax", "mmx"}) words.push_back(missing);
    words.push_back(words[5]);  // a word the grid holds twice
    std::sort(words.begin(), words.end());

    struct Shape {
        const char* what;
        std::string (*text)(const std::vector<std::string>&);
    };
    const Shape shapes[] = {
        {"CR LF", [](const std::vector<std::string>& p) { return scrambled(p); }},
        {"LF, no end at the end",
         [](const std::vector<std::string>& p) {
             std::string t = scrambled(p);
             t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
             t.pop_back();
             return t;
         }},
        {"blank lines and a DOS end mark",
         [](const std::vector<std::string>& p) {
             std::string t;
             for (size_t i = 0; i < p.size(); ++i) t += (i % 7 == 0 ? "\r\n" : "") + scrambled({p[i]});
             return t + "\r\n\r\n\x1a";
         }},
    };
    for (const Shape& shape : shapes) {
        dir.write("three.dat", shape.text(plain));
        // Grids of up to 24 words: three a row, rows between block rows.
        for (size_t first = 0; first < words.size(); first += 24) {
            const std::vector<std::string> some(words.begin() + static_cast<long>(first),
                                                words.begin() + static_cast<long>(std::min(words.size(), first + 24)));
            std::string grid = std::string(13, '*') + "\n";
            for (size_t i = 0; i < some.size(); i += 3) {
                std::string row = "*";
                for (size_t k = i; k < i + 3; ++k) row += (k < some.size() ? some[k] : "***") + "*";
                grid += row + "\n" + std::string(13, '*') + "\n";
            }
            for (uint32_t seed : {1u, 2u, 99u}) {
                load(grid);
                seed_random(seed);
                find_a_clue();
                const std::vector<std::string> want = reference_clues(plain, some, seed);
                int k = 0;
                for (int i = 0; i < counter; ++i) {
                    if (std::strlen(array[i].word) != 3) continue;
                    EXPECT_EQ(array[i].word, some[static_cast<size_t>(k)]);
                    EXPECT_EQ(array[i].clue, want[static_cast<size_t>(k)]) << shape.what << " " << array[i].word;
                    ++k;
                }
                EXPECT_EQ(k, static_cast<int>(some.size()));
            }
        }
    }
}

TEST_F(LookupTest, LineOutOfOrderIsReportedWithItsFileAndLine) {
    // "zzz" stands among the d words: the searches for the words around it
    // read it and stop with its line number, instead of missing words.
    std::vector<std::string> plain;
    for (char a = 'a'; a <= 'h'; ++a)
        for (char b = 'a'; b <= 'z'; ++b) plain.push_back(std::string{a, b, 'x'} + ":Clue");
    plain.insert(plain.begin() + 90, "zzz:Out of place");  // line 91
    dir.write("three.dat", scrambled(plain));
    std::string grid = "*****\n";
    for (const char* word : {"aax", "dkx", "dlx", "dmx", "dnx", "hzx"}) grid += std::string("*") + word + "*\n*****\n";
    load(grid);
    try {
        find_a_clue();
        FAIL() << "no exit";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 6);
        EXPECT_NE(e.message.find("Line 91 (\"zzz\")"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(dir.file("three.dat")), std::string::npos) << e.message;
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
