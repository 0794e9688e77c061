// The puzzle files: the hand-made 5 x 5 grid in .ipuz, .puz and .xd form
// (data/small.*), the .puz bytes and checksums to the byte, damaged and
// unsuitable files refused, every format into every other, and written run
// on puzzle files end to end.
//
// data/small.* hold one puzzle; its squares, with the files' numbers:
//
//     C1 A  T2 S  #       across  1 CATS   4 RADIO  5 SLY
//     A  #  O  #  B3      down    1 CARTS  2 TODAY  3 BOAT
//     R4 A  D  I  O
//     T  #  A  #  A       The one-letter words (A, S, O, I, ...) get numbers
//     S5 L  Y  #  T       on the page only.
#include <sys/wait.h>

#include <cstring>

#include "../support/fixture.h"
#include "core/page.h"
#include "core/screens.h"
#include "formats/crossword.h"
#include "formats/json.h"
#include "formats/session.h"

namespace written::test {
namespace {

using formats::Crossword;
using formats::Format;

// The std::string around the macro makes + a string join; two string literals cannot be added with
// +.
const std::string kData = std::string(WRITTEN_SOURCE_DIR) + "/tests/formats/data/";

// Returns the raw bytes of a data file. The tests edit such a copy in memory, so the files under
// data/ stay as they are.
std::string fixture(const std::string& name) { return read_file(kData + name); }

// Blocks are "#" whatever the source format calls them: .puz stores "." and .ipuz may store null,
// and the readers turn both into this form.
const std::vector<std::string> kSmallRows = {"CATS#", "A#O#B", "RADIO", "T#A#A", "SLY#T"};
// Keyed by direction and number. A and D keys can share a number, as 1 Across and 1 Down do here;
// there is no entry for a one-letter word.
const std::map<std::pair<char, int>, std::string> kSmallClues = {
    {{'A', 1}, "Feline pets"}, {{'A', 4}, "Wireless set"},           {{'A', 5}, "Cunning"},
    {{'D', 1}, "Hand wagons"}, {{'D', 2}, "Aujourd'hui, en anglais"}, {{'D', 3}, "Small vessel"}};

// Reads a file that must be accepted. EXPECT is used because gtest's ASSERT macros return without
// a value and so do not compile in a function that returns one; after a failure the caller goes on
// with whatever the reader left in c.
Crossword read_ok(Format format, const std::string& bytes) {
    Crossword c;
    std::string why;
    EXPECT_TRUE(formats::read_crossword(format, bytes, c, why)) << why;
    return c;
}

// Gives the reader's reason for refusing the bytes. An accepted file yields "(accepted)", which
// contains none of the messages looked for, so the caller's search fails and prints it.
std::string refusal(Format format, const std::string& bytes) {
    Crossword c;
    std::string why;
    if (formats::read_crossword(format, bytes, c, why)) return "(accepted)";
    return why;
}

// The one description of the small puzzle that each reader is held to. Strings are compared as
// UTF-8, so the accented letter in the title is the two bytes C3 A9 here even where the file
// stores a single byte.
void expect_small(const Crossword& c) {
    EXPECT_EQ(c.width, 5);
    EXPECT_EQ(c.height, 5);
    EXPECT_EQ(c.rows, kSmallRows);
    EXPECT_EQ(c.clues, kSmallClues);
    EXPECT_EQ(c.title, "Caf\xC3\xA9 grid");
    EXPECT_EQ(c.author, "Hand Maker");
}

// --- numbering ---

TEST(PuzzleNumbering, OnlyWordsOfTwoOrMoreLettersAreNumbered) {
    // Across entries come first, then down, each in number order, with rows and columns counted
    // from 0. BOAT gets 3 at 1,4 because the square above its B is a block; RADIO gets 4 at 2,0, a
    // square that lies inside CARTS but starts a word across.
    const Crossword c = read_ok(Format::Xd, fixture("small.xd"));
    std::vector<std::string> got;
    for (const formats::Entry& e : formats::entries_of(c))
        got.push_back(std::string(1, e.direction) + std::to_string(e.number) + " " + e.answer + " " +
                      std::to_string(e.row) + "," + std::to_string(e.column));
    EXPECT_EQ(got, (std::vector<std::string>{"A1 CATS 0,0", "A4 RADIO 2,0", "A5 SLY 4,0",
                                              "D1 CARTS 0,0", "D2 TODAY 0,2", "D3 BOAT 1,4"}));
}

// --- .puz ---

TEST(PuzFile, HandMadeFileReadsIntoItsGridCluesAndTitle) {
    expect_small(read_ok(Format::Puz, fixture("small.puz")));
}

// The puzzle is read from .ipuz, not from .puz, so the expected bytes cannot simply be carried
// through from the input: the writer has to build the header, both grids and the checksums itself.
TEST(PuzFile, WriterGivesTheHandMadeFileByteForByte) {
    const std::string want = fixture("small.puz");
    const std::string got = formats::write_puz(read_ok(Format::Ipuz, fixture("small.ipuz")));
    EXPECT_EQ(got, want);
    // The checksums, as worked out by hand for this puzzle.
    ASSERT_GE(got.size(), 0x34u);
    // Sums are stored low byte first, so these two bytes mean 0x15A6. The explicit lengths here
    // and below matter where a literal holds a NUL, since a string built from a bare char pointer
    // would stop there.
    EXPECT_EQ(got.substr(0x00, 2), std::string("\xA6\x15", 2));        // whole file
    EXPECT_EQ(got.substr(0x02, 12), std::string("ACROSS&DOWN\0", 12));
    EXPECT_EQ(got.substr(0x0E, 2), std::string("\x00\x6E", 2));        // header (CIB)
    // Four sums masked with "ICHEATED": the low bytes with ICHE, then the high bytes with ATED.
    // The header sum 0x6E00 shows how: 'I' (0x49) ^ 0x00 = 0x49 is the first byte, and 'A' (0x41)
    // ^ 0x6E = 0x2F is the fifth.
    EXPECT_EQ(got.substr(0x10, 8), std::string("\x49\xBB\x13\xE5\x2F\x08\xED\xB1", 8));
    EXPECT_EQ(got.substr(0x18, 4), std::string("1.3\0", 4));
    // Width 5, height 5, then the clue count 6 as two bytes, low byte first. These eight bytes are
    // the ones the header checksum covers; the last two, at 0x32, are zero for a puzzle that is
    // not locked.
    EXPECT_EQ(got.substr(0x2C, 8), std::string("\x05\x05\x06\x00\x01\x00\x00\x00", 8));
    // The solution grid starts at 0x34, one byte a square, with "." for a block. The solver's grid
    // follows 25 bytes later and has "-" in each square still to be filled.
    EXPECT_EQ(got.substr(0x34, 5), "CATS.");
    EXPECT_EQ(got.substr(0x34 + 25, 5), "----.");
}

TEST(PuzFile, ChecksumOfTheFormat) {
    const unsigned char abc[] = {'A', 'B', 'C'};
    // 0 -> 0x41; 0x41 odd: 0x8020 + 0x42 = 0x8062; even: 0x4031 + 0x43 = 0x4074.
    EXPECT_EQ(formats::puz_checksum(abc, 3, 0), 0x4074);
    // With no bytes to add, the seed comes back unchanged. Sums can therefore be chained from one
    // part of a file to the next, and an empty part leaves the running sum as it was.
    EXPECT_EQ(formats::puz_checksum(abc, 0, 0x1234), 0x1234);
}

// Recomputes every checksum of a .puz (for files changed on purpose in a
// way the checksums must not catch).
std::string reseal(std::string b) {
    // Goes through unsigned char because a plain char may be signed, and a size byte above 127
    // would then turn negative.
    const int w = static_cast<unsigned char>(b[0x2C]), h = static_cast<unsigned char>(b[0x2D]);
    const size_t cells = static_cast<size_t>(w * h);
    // The seed is the sum so far: pass 0 to sum a part alone, or the previous result to continue
    // over several parts.
    auto sum = [](const std::string& s, unsigned short seed) {
        return formats::puz_checksum(reinterpret_cast<const unsigned char*>(s.data()), s.size(), seed);
    };
    // For a 5 x 5 grid the solution fills 0x34 to 0x4C, the solver's grid 0x4D to 0x65, and the
    // strings begin at 0x66.
    const std::string cib = b.substr(0x2C, 8), sol = b.substr(0x34, cells), grid = b.substr(0x34 + cells, cells);
    std::vector<std::string> strings;
    size_t pos = 0x34 + 2 * cells;
    // Each string, the last one too, must end in a NUL: without one, find gives npos, npos + 1
    // wraps to 0 and the loop starts over from the header. Extra sections must not have been
    // appended yet either, as their bytes would be taken for strings.
    while (pos < b.size()) {
        const size_t nul = b.find('\0', pos);
        strings.push_back(b.substr(pos, nul - pos));
        pos = nul + 1;
    }
    auto text = [&](unsigned short c) {
        for (size_t i = 0; i < 3; ++i)
            if (!strings[i].empty()) c = sum(strings[i] + std::string(1, '\0'), c);
        for (size_t i = 3; i + 1 < strings.size(); ++i) c = sum(strings[i], c);
        return c;
    };
    const unsigned short c_cib = sum(cib, 0);
    // One running sum in file order: header, solution, solver's grid, texts. The four sums in the
    // next line use the same data but each starts from 0, so a change in one part can be told from
    // a change in another.
    const unsigned short whole = text(sum(grid, sum(sol, c_cib)));
    const unsigned short parts[4] = {c_cib, sum(sol, 0), sum(grid, 0), text(0)};
    b[0] = static_cast<char>(whole & 0xFF);
    b[1] = static_cast<char>(whole >> 8);
    b[0x0E] = static_cast<char>(c_cib & 0xFF);
    b[0x0F] = static_cast<char>(c_cib >> 8);
    for (int i = 0; i < 4; ++i) {
        // The low bytes go to 0x10 to 0x13 and the high bytes to 0x14 to 0x17, each under its own
        // letter of the mask.
        b[0x10 + static_cast<size_t>(i)] = static_cast<char>("ICHEATED"[i] ^ (parts[i] & 0xFF));
        b[0x14 + static_cast<size_t>(i)] = static_cast<char>("ICHEATED"[i + 4] ^ (parts[i] >> 8));
    }
    return b;
}

// Builds an extra section as it stands after the strings of a .puz: a four-letter name, the data's
// length and checksum as two bytes each, the data, and a NUL that the length does not count. With
// right_sum false the lowest bit of the checksum is flipped, so it is certain to be wrong.
std::string section(const std::string& name, const std::string& data, bool right_sum = true) {
    const unsigned short s = formats::puz_checksum(reinterpret_cast<const unsigned char*>(data.data()),
                                                   data.size(), 0) ^ (right_sum ? 0 : 1);
    std::string out = name;
    out.push_back(static_cast<char>(data.size() & 0xFF));
    out.push_back(static_cast<char>(data.size() >> 8));
    out.push_back(static_cast<char>(s & 0xFF));
    out.push_back(static_cast<char>(s >> 8));
    return out + data + std::string(1, '\0');
}

TEST(PuzFile, DamagedOrUnsuitableFilesAreRefused) {
    const std::string good = fixture("small.puz");
    // Changes one byte in a copy and leaves the checksums alone, so unless reseal is called on the
    // result, a checksum is what should catch it.
    auto with = [&](size_t at, char ch) {
        std::string b = good;
        b[at] = ch;
        return b;
    };
    // One byte a square, row by row. All zero means no square is marked, so the GEXT case below
    // can be refused for its checksum alone.
    const std::string gext_rebus(25, '\0');
    std::string grbs = gext_rebus;
    grbs[7] = 2;  // row 2, column 3
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The cuts end in the header, 12 squares into the solution, and among the strings. The
    // resealed cases have correct sums, so they get past the checksums to the check named in the
    // message. In the last case 9 bytes are kept: the section's 8-byte head and one of its three
    // data bytes.
    const Case cases[] = {
        {"no magic", "not a puzzle at all, just text", "not an Across Lite file"},
        {"cut in the header", good.substr(0, 0x30), "ends inside its header"},
        {"cut in the grid", good.substr(0, 0x40), "ends inside its grid"},
        {"cut in the clues", good.substr(0, 0xA0), "ends inside its clues"},
        {"width changed", with(0x2C, 6), "checksum of its header"},
        {"solution letter changed", with(0x34, 'D'), "checksum of the whole file"},
        {"clue letter changed", with(0x7C, 'f'), "checksum of the whole file"},
        {"masked sum changed", with(0x13, 0), "checksums of its grid and clues"},
        {"scrambled", reseal(with(0x32, 4)), "locked"},
        {"grid and solution disagree", reseal(with(0x34 + 25, '.')),
         "does not match its grid at row 1, column 1"},
        {"a digit for a letter", reseal(with(0x34 + 2, '7')), "holds \"7\""},
        {"rebus section", good + section("GRBS", grbs), "row 2, column 3 holds a rebus"},
        {"section checksum", good + section("GEXT", gext_rebus, false), "GEXT section does not match"},
        {"section cut short", good + section("LTIM", "0,0").substr(0, 9), "ends inside its LTIM"},
    };
    for (const Case& c : cases) {
        // Just a part of the message is compared, so the wording around it may change without
        // breaking the test; `what` names the case that failed.
        const std::string why = refusal(Format::Puz, c.bytes);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
    }
}

TEST(PuzFile, CirclesAndSolverMarksAreDroppedAndOtherSectionsSkipped) {
    std::string gext(25, '\0');
    gext[0] = static_cast<char>(0x80);  // circled
    gext[3] = 0x40;                     // revealed by the solver
    // The LTIM section comes first, so the reader has to step over its length and closing NUL
    // correctly to find GEXT behind it.
    const Crossword c = read_ok(Format::Puz, fixture("small.puz") + section("LTIM", "12,0") + section("GEXT", gext));
    expect_small(c);
    EXPECT_TRUE(c.marks_dropped);
    // A diagramless puzzle's solver grid shows its blocks as ":".
    std::string diagramless = fixture("small.puz");
    // Offset 4 in the solver's grid is row 1, column 5, a block. The solver's grid is part of the
    // checksums, hence the reseal before reading.
    diagramless[0x34 + 25 + 4] = ':';
    expect_small(read_ok(Format::Puz, reseal(diagramless)));
    // A line of some site's own before the header is skipped.
    expect_small(read_ok(Format::Puz, "saved from the web\r\n" + fixture("small.puz")));
}

TEST(PuzFile, TextOutsideLatin1BecomesAQuestionMark) {
    Crossword c = read_ok(Format::Ipuz, fixture("small.ipuz"));
    // The literal is split after \x9C because a hex escape takes in as many hex digits as follow,
    // and the C and a of Cats are hex digits.
    c.clues[{'A', 1}] = "\xE2\x80\x9C" "Cats\xE2\x80\x9D \xE2\x9C\x93";  // “Cats” ✓
    // The curly quotes survive the trip because they have single-byte codes in the file, 0x93 and
    // 0x94; the check mark has none.
    const Crossword back = read_ok(Format::Puz, formats::write_puz(c));
    EXPECT_EQ((back.clues.at({'A', 1})), "\xE2\x80\x9C" "Cats\xE2\x80\x9D ?");
}

// --- .ipuz ---

TEST(IpuzFile, HandMadeFileReadsIntoItsGridCluesAndTitle) {
    expect_small(read_ok(Format::Ipuz, fixture("small.ipuz")));
}

TEST(IpuzFile, CellObjectsStylesAndTheCallbackWrapperAreRead) {
    std::string text = fixture("small.ipuz");
    // The first row of the numbered grid as the file writes it. Its replacement says the same
    // thing in other ways: an object with a circle style for square 1, and null instead of "#" for
    // the block.
    const std::string plain = "[1, 0, 2, 0, \"#\"]";
    text.replace(text.find(plain), plain.size(),
                 "[{\"cell\": 1, \"style\": {\"shapebg\": \"circle\"}}, 0, 2, 0, null]");
    // The search text is the 5 characters that open the solution's first row. The lower-case "c"
    // in its place must come out as "C" for expect_small to hold.
    text.replace(text.find("[\"C\","), 5, "[{\"value\": \"c\"},");
    const Crossword c = read_ok(Format::Ipuz, "ipuz(" + text + ")");
    expect_small(c);
    EXPECT_TRUE(c.marks_dropped);
}

TEST(IpuzFile, DamagedOrUnsuitableFilesAreRefused) {
    const std::string good = fixture("small.ipuz");
    // Checks that the text to replace is there. Without that, a reworded data file would leave the
    // case testing the good puzzle, or make replace throw on npos.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Each edit breaks one thing and leaves the rest fit to read, so that the reader gets as far
    // as the check under test. A key is misspelt rather than removed, for instance, which keeps
    // the JSON valid and the line count unchanged.
    const Case cases[] = {
        {"cut short", good.substr(0, 200), "not valid JSON at line"},
        {"trailing comma", edit("[5, \"Cunning\"]]", "[5, \"Cunning\"],]"), "not valid JSON at line 22"},
        {"single quotes", edit("\"Hand Maker\"", "'Hand Maker'"), "line 5, column 13"},
        {"bad escape", edit("Small vessel", "Small\\x vessel"), "unknown escape"},
        {"text after the object", good + "}", "text follows"},
        {"not UTF-8", edit("Café", "Caf\xE9"), "not UTF-8"},
        {"not a crossword", edit("crossword#1", "sudoku#1"), "not a crossword"},
        {"no version", edit("\"version\"", "\"versio\""), "ipuz version"},
        {"no solution", edit("\"solution\"", "\"answers\""), "holds no solution"},
        {"short solution row", edit("[\"S\", \"L\", \"Y\", \"#\", \"T\"]", "[\"S\", \"L\", \"Y\", \"#\"]"),
         "does not match its dimensions"},
        {"block moved", edit("[\"A\", \"#\", \"O\"", "[\"A\", \"X\", \"O\""),
         "does not match its grid at row 2, column 2"},
        {"rebus", edit("[\"R\", \"A\"", "[\"RA\", \"A\""),
         "row 3, column 1 holds a rebus"},
        {"empty square", edit("[\"T\", \"#\", \"A\"", "[\"\", \"#\", \"A\""), "leaves row 4, column 1 empty"},
        {"wrong number", edit("[4, 0, 0, 0, 0]", "[6, 0, 0, 0, 0]"), "numbers row 3, column 1 as 6"},
        {"clue of no word", edit("[5, \"Cunning\"]", "[7, \"Cunning\"]"), "clue 7 Across belongs to no word"},
        {"bars", edit("[0, \"#\", 0, \"#\", 0]", "[{\"cell\": 0, \"style\": {\"barred\": \"R\"}}, \"#\", 0, \"#\", 0]"),
         "bars between squares"},
    };
    for (const Case& c : cases) {
        const std::string why = refusal(Format::Ipuz, c.text);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
    }
}

// --- .xd ---

TEST(XdFile, HandMadeFileReadsIntoItsGridCluesAndTitle) {
    expect_small(read_ok(Format::Xd, fixture("small.xd")));
}

TEST(XdFile, CrLfLinesMarkedSquaresAndAFileWithoutHeaders) {
    std::string text = fixture("small.xd");
    std::string crlf;
    for (const char ch : text) {
        // Puts a carriage return before each line feed, giving the line ends of a Windows text
        // file.
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    // A lower-case letter in an .xd grid marks its square as special. The first RADIO in the text
    // is the one in the grid, which stands before the clues, so the answer of clue A4 stays as it
    // was.
    crlf.replace(crlf.find("RADIO"), 5, "RAdIO");
    const Crossword c = read_ok(Format::Xd, crlf);
    expect_small(c);
    EXPECT_TRUE(c.marks_dropped);
    // A grid alone, with no headers and no clues, is still a puzzle. expect_small would not do
    // here, as there is no title, author or clue to compare.
    const Crossword bare = read_ok(Format::Xd, "CATS#\nA#O#B\nRADIO\nT#A#A\nSLY#T\n");
    EXPECT_EQ(bare.rows, kSmallRows);
    EXPECT_TRUE(bare.clues.empty());
}

TEST(XdFile, DamagedOrUnsuitableFilesAreRefused) {
    const std::string good = fixture("small.xd");
    // Replaces the first match only. If `from` is missing, replace throws out_of_range on npos and
    // the test fails, so a case cannot pass by testing the unchanged file.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        return t.replace(t.find(from), from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // The first case changes the answer beside the clue and not the grid; "RADI" and "SLY#."
    // change the grid. A clue's answer is thus a check on the grid, not a second source of
    // letters.
    const Case cases[] = {
        {"answer differs", edit("~ BOAT", "~ BOOT"), "answer of its clue D3 is BOOT, but its grid spells BOAT"},
        {"clue of no word", edit("A5.", "A6."), "clue A6 belongs to no word"},
        {"ragged row", edit("RADIO", "RADI"), "row 3 of its grid has 4 squares"},
        {"empty square", edit("SLY#T", "SLY#."), "leaves row 5, column 5 empty"},
        {"not UTF-8", edit("Café", "Caf\xE9"), "not UTF-8"},
        {"no grid", "Title: nothing\n\n\n", "holds no grid"},
    };
    for (const Case& c : cases) {
        const std::string why = refusal(Format::Xd, c.text);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
    }
    // The header makes the digit 1 stand for CAT. The first row becomes "1S#XX", still five
    // squares, so it is refused for the rebus and not for a ragged grid.
    const std::string rebus = edit("Author: Hand Maker", "Author: Hand Maker\nRebus: 1=CAT");
    EXPECT_NE(refusal(Format::Xd, std::string(rebus).replace(rebus.find("CATS#"), 5, "1S#XX")).find(
                  "row 1, column 1 holds a rebus"),
              std::string::npos);
}

// --- every format into every other ---

TEST(PuzzleRoundTrip, EveryFormatIntoEveryOtherKeepsSolutionCluesTitleAndAuthor) {
    // The two arrays run in parallel: files[i] is in the format all[i].
    const Format all[] = {Format::Ipuz, Format::Puz, Format::Xd};
    const char* files[] = {"small.ipuz", "small.puz", "small.xd"};
    for (int from = 0; from < 3; ++from) {
        // Each source is written into all three formats, its own included, which makes nine trips.
        const Crossword source = read_ok(all[from], fixture(files[from]));
        for (const Format to : all) {
            SCOPED_TRACE(std::string(files[from]) + " to " + formats::format_name(to));
            const Crossword once = read_ok(to, formats::write_crossword(to, source));
            expect_small(once);
            // Written again, the same bytes: nothing drifts on a second trip.
            EXPECT_EQ(formats::write_crossword(to, once), formats::write_crossword(to, source));
        }
    }
}

// --- JSON and text encodings ---

TEST(JsonReader, EscapesNumbersAndLimits) {
    formats::JsonValue v;
    std::string why;
    // Covers a byte order mark before the text, an escape for one accented letter, and a surrogate
    // pair: D83D and DE00 combine as 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, which is F0 9F 98
    // 80 in UTF-8.
    ASSERT_TRUE(formats::parse_json("\xEF\xBB\xBF {\"a\": [\"\\u00e9\\ud83d\\ude00\\n\", -1.5e2, true, null]}", v, why)) << why;
    ASSERT_TRUE(v.is_object());
    const formats::JsonValue* a = v.find("a");
    // Stops the test unless there are four items, because the lines below index into them.
    ASSERT_TRUE(a && a->is_array() && a->items.size() == 4);
    EXPECT_EQ(a->items[0].text, "\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(a->items[1].number, -150);
    long n = 0;
    // Either outcome is accepted for a negative number, a refusal or exactly -150; what fails is a
    // conversion to some other value.
    EXPECT_FALSE(a->items[1].whole_number(n) && n != -150);
    // In order: no value at all, a trailing comma, a missing colon, a leading zero, half a
    // surrogate pair, a raw tab inside a string, a literal cut short, and two values in one text.
    const char* bad[] = {"", "[1,]", "{\"a\" 1}", "[01]", "\"\\ud800\"", "[\"a\tb\"]", "nul", "[1] [2]"};
    for (const char* text : bad) EXPECT_FALSE(formats::parse_json(text, v, why)) << text;
    // A hundred nested arrays are well-formed JSON, so the depth limit is the sole ground for
    // refusing them.
    EXPECT_FALSE(formats::parse_json(std::string(100, '[') + std::string(100, ']'), v, why));
    EXPECT_NE(why.find("64 levels"), std::string::npos);
    EXPECT_EQ(formats::json_quote("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
}

TEST(TextEncodings, PageFilesAndBack) {
    EXPECT_EQ(formats::utf8_to_cp437("Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9C" "ok\xE2\x80\x9D\xE2\x80\xA6 \xE2\x9C\x93"),
              "Caf\x82 - \"ok\"... ?");
    EXPECT_EQ(formats::cp437_to_utf8("Caf\x82"), "Caf\xC3\xA9");
    EXPECT_EQ(formats::latin1_to_utf8("Caf\xE9 \x93" "ok\x94"), "Caf\xC3\xA9 \xE2\x80\x9C" "ok\xE2\x80\x9D");
    EXPECT_EQ(formats::utf8_to_latin1("Caf\xC3\xA9 \xE2\x80\x9C" "ok\xE2\x80\x9D \xE2\x9C\x93"), "Caf\xE9 \x93" "ok\x94 ?");
    // E9 announces a three-byte sequence in UTF-8, and here the text ends right after it.
    EXPECT_FALSE(formats::valid_utf8("Caf\xE9"));
    EXPECT_TRUE(formats::valid_utf8("Caf\xC3\xA9"));
}

// --- the grid file of the run ---

class PuzzleGridFile : public WrittenTest {
protected:
    // The puzzle session is shared by the whole process, so it is reset after the base set-up and
    // again in TearDown; neither an earlier test nor this one can then affect the next.
    void SetUp() override {
        WrittenTest::SetUp();
        reset_puzzle_session();
    }
    void TearDown() override { reset_puzzle_session(); }

    // load_puzzle on a file; the error's status and message, or 0.
    std::pair<int, std::string> load_file(const std::string& name, const std::string& bytes) {
        dir_.write(name, bytes);
        // In the tests a fatal error arrives as a ProgramExit exception instead of ending the
        // process, which lets one test go through several refusals.
        try {
            load_puzzle(dir_.file(name).c_str());
        } catch (const ProgramExit& e) {
            return {e.status, e.message};
        }
        return {0, ""};
    }
    // gtest builds a new fixture object for each test, so each starts with its own folder.
    TempDir dir_;
};

TEST_F(PuzzleGridFile, EachFormatGivesTheSameGridAsItsGridFileText) {
    // The same grid as a grid file holds it: lower-case letters, "*" for blocks, and a border of
    // "*" all round, which makes it 7 x 7 for a 5 x 5 puzzle.
    const std::string one_in = "*******\n*cats**\n*a*o*b*\n*radio*\n*t*a*a*\n*sly*t*\n*******\n";
    std::string why;
    ASSERT_TRUE(parse_puzzle(one_in, why)) << why;
    uint8_t want[kGridSide][kGridSide];
    // Kept as a copy because the loads below write to the same global grid. `want` is an array and
    // not a pointer, so sizeof covers all of it.
    std::memcpy(want, puzzle, sizeof want);
    for (const char* name : {"small.ipuz", "small.puz", "small.xd"}) {
        // Cleared before each load; otherwise a load that did nothing could pass on the grid left
        // by the one before.
        clear_var();
        const auto [status, message] = load_file(name, fixture(name));
        EXPECT_EQ(status, 0) << message;
        EXPECT_EQ(size_across, 5);
        EXPECT_EQ(size_down, 5);
        EXPECT_EQ(std::memcmp(want, puzzle, sizeof want), 0) << name;
    }
}

TEST_F(PuzzleGridFile, TheSameRefusalsAsTheGridFile) {
    // 16 columns: one too many for the page, refused as ONE.IN would be.
    const std::string row(16, 'A');
    std::string xd;
    for (int r = 0; r < 3; ++r) xd += row + "\n";
    auto [status, message] = load_file("wide.xd", xd);
    EXPECT_EQ(status, 4);
    EXPECT_NE(message.find("The grid in " + dir_.file("wide.xd") + " cannot be printed"), std::string::npos) << message;
    EXPECT_NE(message.find("The grid is 16 x 3; the page holds at most 15 x 16."), std::string::npos) << message;

    // The declared size has to be refused before the solution is looked at: the empty solution
    // does not fit 3 x 999 either, but the message must be the one about the page.
    std::tie(status, message) = load_file("tall.ipuz", "{\"version\": \"http://ipuz.org/v2\", \"kind\": "
                                          "[\"http://ipuz.org/crossword#1\"], \"dimensions\": "
                                          "{\"width\": 3, \"height\": 999}, \"solution\": []}");
    EXPECT_EQ(status, 4);
    EXPECT_NE(message.find("The grid is 3 x 999; the page holds at most 15 x 16."), std::string::npos) << message;

    // The magic word without the NUL after it, and nothing more: too little to count as an Across
    // Lite file.
    std::tie(status, message) = load_file("bad.puz", "ACROSS&DOWN");
    EXPECT_EQ(status, 4);
    EXPECT_NE(message.find("bad.puz: it is not an Across Lite file"), std::string::npos) << message;

    // load_file would create the file, so load_puzzle is called directly. ADD_FAILURE catches a
    // load that returns normally. A file that does not open ends with status 1, not the 4 of an
    // unusable grid.
    try {
        load_puzzle(dir_.file("missing.ipuz").c_str());
        ADD_FAILURE() << "a missing file was read";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_NE(e.message.find("missing.ipuz does not open: No such file"), std::string::npos) << e.message;
    }
}

// --- written run on puzzle files ---

struct Result {
    int status;
    std::string err;
};

// Runs the command in `dir`, so bare file names, the printer file's included, land there. Standard
// input is empty, so a question to the user meets end of file instead of hanging the test. The
// text goes to the shell as it is, so arguments with spaces need their own quotes.
Result run(const TempDir& dir, const std::string& command) {
    const std::string cmd = "cd " + dir.path() + " && " + command + " </dev/null 2>stderr.txt >stdout.txt";
    // system returns a wait status, not an exit code; WEXITSTATUS has a meaning only when
    // WIFEXITED holds. The -1 used otherwise matches no status expected here.
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir.file("stderr.txt"))};
}

// Begins with variable assignments for the shell, so a test can put more of them in front and
// arguments behind. The fixed seed keeps the output the same from run to run.
const std::string kWritten = std::string("WRITTEN_PRINTER=page.prn WRITTEN_SEED=2024 WRITTEN_DICT_DIR=") +
                             WRITTEN_SMALL_DICT + " " + WRITTEN_PROGRAM;

// Row `row` of the first printed page, from the Epson stream.
std::string page_row(const std::string& stream, int row) {
    size_t at = 7;  // after the printer set-up
    // Rows count from 0: row 1 is the text after the first line feed.
    for (int r = 0; r < row; ++r) at = stream.find('\n', at) + 1;
    std::string line = stream.substr(at, stream.find('\n', at) - at);
    // Drops the padding on the right. On a blank row find_last_not_of gives npos, and npos + 1 is
    // 0, so the result is an empty string.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(WrittenPuzzleFiles, TheSampleInEachFormatPrintsTheSamePageAsOneIn) {
    const std::string golden = read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn");
    for (const char* name : {"ONE.ipuz", "ONE.puz", "ONE.xd"}) {
        // A new folder for each format, so the page compared cannot be one left by the run before.
        TempDir dir;
        dir.write(name, read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/" + name));
        const Result r = run(dir, kWritten + " " + name);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(read_file(dir.file("page.prn")), golden) << name;
    }
}

TEST(WrittenPuzzleFiles, KeptCluesTitleAndAuthorReachThePageAndThePuzzleFile) {
    TempDir dir;
    dir.write("small.ipuz", fixture("small.ipuz"));
    Result r = run(dir, kWritten + " small.ipuz --keep-clues --puzzle out.xd");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the puzzle went to " + dir.file("out.xd")), std::string::npos) << r.err;
    const std::string page = read_file(dir.file("page.prn"));
    // The title and author stand from column 81, counted from 0. If a row ends before that, substr
    // throws and the test fails.
    EXPECT_EQ(page_row(page, 1).substr(81), "Caf\x82 grid");  // code page 437
    EXPECT_EQ(page_row(page, 2).substr(81), "Hand Maker");
    EXPECT_NE(page.find("Feline pets"), std::string::npos);
    // Only the start of the clue is searched for, which leaves the page free to break the line
    // after it.
    EXPECT_NE(page.find("Aujourd'hui, en"), std::string::npos);
    // The puzzle file holds what the page printed, numbered the files' way.
    const Crossword out = read_ok(Format::Xd, read_file(dir.file("out.xd")));
    EXPECT_EQ(out.rows, kSmallRows);
    EXPECT_EQ(out.clues, kSmallClues);
    EXPECT_EQ(out.title, "Caf\xC3\xA9 grid");

    // Without --keep-clues the file's clues are not used; --title and
    // --author replace the file's.
    r = run(dir, kWritten + " small.ipuz --title=Mine --author 'Someone Else' --puzzle out.puz");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("page.prn")).find("Feline pets"), std::string::npos);
    const Crossword plain = read_ok(Format::Puz, read_file(dir.file("out.puz")));
    EXPECT_EQ(plain.rows, kSmallRows);
    EXPECT_EQ(plain.title, "Mine");
    EXPECT_EQ(plain.author, "Someone Else");
    // at() throws if 1 Across has no clue, so this line asks for a clue to be there and to differ
    // from the one in the file.
    EXPECT_NE(plain.clues.at({'A', 1}), "Feline pets");
    EXPECT_EQ(page_row(read_file(dir.file("page.prn")), 1).substr(81), "Mine");

    // A title longer than the header's room is cut on the page only.
    const std::string long_title(60, 'T');
    r = run(dir, kWritten + " small.ipuz --title " + long_title + " --puzzle out.ipuz");
    ASSERT_EQ(r.status, 0) << r.err;
    // Of the 60 letters 51 fit, from column 81 up to 132; the puzzle file must still hold all 60.
    EXPECT_EQ(page_row(read_file(dir.file("page.prn")), 1).substr(81), long_title.substr(0, 51));
    EXPECT_EQ(read_ok(Format::Ipuz, read_file(dir.file("out.ipuz"))).title, long_title);
}

TEST(WrittenPuzzleFiles, CircledSquaresPrintPlainAndTheClosingLineSaysSo) {
    TempDir dir;
    std::string xd = fixture("small.xd");
    dir.write("circled.xd", xd.replace(xd.find("RADIO"), 5, "RAdIO"));
    const Result r = run(dir, kWritten + " circled.xd");
    ASSERT_EQ(r.status, 0) << r.err;
    // The run succeeds, so the note on standard error is the user's one sign that the marks were
    // lost.
    EXPECT_NE(r.err.find("the circled or shaded squares of circled.xd print as plain squares"), std::string::npos)
        << r.err;
    // Three characters a square, so five squares take 15. The square marked with a lower-case d
    // prints as an ordinary D.
    EXPECT_EQ(page_row(read_file(dir.file("page.prn")), 4 + 2 * 5 + 5 + 3).substr(0, 15), "  R  A  D  I  O");  // solution row 3
}

TEST(WrittenPuzzleFiles, PuzzleFileFromOneInViaTheEnvironment) {
    TempDir dir;
    dir.write("ONE.IN", "*******\n*cats**\n*a*o*b*\n*radio*\n*t*a*a*\n*sly*t*\n*******\n");
    // The output name comes from the environment and the grid from ONE.IN, with no argument on the
    // command line.
    const Result r = run(dir, "WRITTEN_PUZZLE=out.ipuz " + kWritten);
    ASSERT_EQ(r.status, 0) << r.err;
    const Crossword out = read_ok(Format::Ipuz, read_file(dir.file("out.ipuz")));
    EXPECT_EQ(out.rows, kSmallRows);
    EXPECT_EQ(out.clues.size(), 6u);  // the six words of two or more letters
    EXPECT_TRUE(out.title.empty());
    // The page's own header stays as it was.
    EXPECT_LE(page_row(read_file(dir.file("page.prn")), 1).size(), 60u);
    EXPECT_LE(page_row(read_file(dir.file("page.prn")), 2).size(), 60u);
}

TEST(WrittenPuzzleFiles, RefusalsPrintNothingAndEndWithTheirStatus) {
    std::string damaged = fixture("small.puz");
    // Offset 0x40 is 12 squares into the solution, row 3, column 3: the D of RADIO becomes Z, and
    // the stored checksums no longer fit.
    damaged[0x40] = 'Z';
    struct Case {
        const char* file;      // written into the folder under `name`
        std::string bytes;
        std::string args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"grid.puz", damaged, "grid.puz --puzzle out.xd", 4, "the file is damaged"},
        {"grid.ipuz", "{\"version\": ", "grid.ipuz --puzzle out.xd", 4, "not valid JSON at line 1"},
        {"grid.xd", "CAT\nA#A\n\n\nA1. Feline ~ DOG\n", "grid.xd --puzzle out.xd", 4, "its grid spells CAT"},
        {"", "", "nothere.xd --puzzle out.xd", 1, "nothere.xd does not open"},
        {"grid.xd", fixture("small.xd"), "grid.xd --puzzle /nonexistent/out.xd", 9,
         "cannot write /nonexistent/out.xd"},
        {"grid.xd", std::string(fixture("small.xd")).replace(fixture("small.xd").find("Cunning"), 7, std::string(91, 'c')),
         "grid.xd --keep-clues --puzzle out.xd", 2, "The clue of 5 Across in grid.xd has more than 90 characters"},
        {"grid.xd", fixture("small.xd"), "grid.xd --puzzle out.txt", 10, "must end in .ipuz, .puz or .xd"},
        {"grid.xd", fixture("small.xd"), "grid.xd --title", 10, "--title needs a value"},
        {"grid.xd", fixture("small.xd"), "grid.xd --tittle=x", 2, "unknown option --tittle=x"},
        {"grid.xd", fixture("small.xd"), "grid.xd other.ipuz", 10, "one grid file at a time"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // An empty name marks the case in which the grid file must not exist.
        if (*c.file) dir.write(c.file, c.bytes);
        const Result r = run(dir, kWritten + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // Even a puzzle file that cannot be written, or has a wrong ending, must be found out
        // before the page is printed, since no case may leave a page.sheet behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file("page.prn"))) << c.args << ": nothing printed";
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.xd"))) << c.args;
        // A refused run must not leave a half-written file under the temporary name either.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.xd.partial"))) << c.args;
    }
}

}  // namespace
}  // namespace written::test
