// The dictionary builder: clue cleaning, the answer rule, inflection, the
// plain source, small WordNet and GCIDE sources, and the files it writes.
#include <cstring>

#include "../support/fixture.h"
#include "tools/dict_builder.h"

namespace written::test {
namespace {

using dict::Builder;
using dict::Form;

// An answer is two to eight letters, held in lower case with spaces and apostrophes dropped. Text
// that cannot be one comes back as an empty string and not as an error: "a" has one letter,
// "abcdefghi" has nine, while "o'clock" shrinks to the six letters of "oclock".
TEST(DictBuilder, AnswersAndClueCleaning) {
    EXPECT_EQ(Builder::answer_of("Erie"), "erie");
    EXPECT_EQ(Builder::answer_of("ad hoc"), "adhoc");
    EXPECT_EQ(Builder::answer_of("o'clock"), "oclock");
    EXPECT_EQ(Builder::answer_of("a"), "");
    EXPECT_EQ(Builder::answer_of("abcdefghi"), "");
    EXPECT_EQ(Builder::answer_of("3-D"), "");
    struct Case {
        std::string in, out;
    };
    // A clue stops at a colon because the colon separates clues in a dictionary line. The limit is
    // 90 characters: the long definition has 94 and is cut at its last comma that fits, leaving
    // 84, whereas 95 letters without a break leave nothing to keep. One character that cannot be
    // folded to a plain letter empties the whole clue.
    const Case cases[] = {
        {"feline mammal", "Feline mammal"},
        {"  two   spaces  ;", "Two spaces"},
        {"a caf\xc3\xa9 owner", "A cafe owner"},
        {"before colon: after", "Before colon"},
        {"ends in a stop.", "Ends in a stop"},
        {"U.S.", "U.S."},
        {"unknown \xe4\xb8\xad char", ""},
        {std::string(95, 'x'), ""},
        {"a long definition that runs on and on past the limit of ninety characters, and so on, and more", "A long definition that runs on and on past the limit of ninety characters, and so on"},
        {"open (paren and more text", "Open (paren and more text)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Builder::clean_clue(c.in), c.out) << c.in;
}

TEST(DictBuilder, NoClueHoldsItsAnswer) {
    struct Case {
        const char* clue;
        const char* answer;
        bool holds;
    };
    // "Ad hoc basis" counts because the answer may run over a space from the start of a word.
    // "Meat eater" does not, since its t-e-a starts in the middle of "meat". A two-letter answer
    // counts as a whole word only, which separates "An animal" from "Animal".
    const Case cases[] = {{"Lake Erie", "erie", true},     {"ERIE canal", "erie", true},
                          {"Ad hoc basis", "adhoc", true}, {"Catnip lover", "cat", true},
                          {"Feline pet", "cat", false},    {"An animal", "an", true},
                          {"Animal", "an", false},         {"Meat eater", "tea", false}};
    for (const Case& c : cases) EXPECT_EQ(Builder::holds_answer(c.clue, c.answer), c.holds) << c.clue;
    // add() returns nothing to check, so refusals show up only in chosen(). Of the eight clues
    // offered here one survives: the others hold the answer, use words no page prints, or are
    // scraps of a dictionary entry.
    Builder b;
    b.add("cat", "Catnip lover", dict::WordNet);
    b.add("cat", "Fucking thing", dict::WordNet);
    b.add("cat", "Feline pet", dict::WordNet);
    b.add("cat", "Excited by sexual desire", dict::WordNet);
    b.add("cat", "To cover in copulation", dict::Gcide);
    b.add("cat", "See Here, pron", dict::Gcide);
    b.add("cat", "N), pron", dict::Gcide);
    b.add("cat", "As a demonstrative pronoun (pl)", dict::Gcide);
    EXPECT_EQ(b.chosen().at("cat"), (std::vector<std::string>{"Feline pet"}));
}

TEST(DictBuilder, Inflection) {
    // The irregular forms go into a table outside any Builder, which the free inflect functions
    // consult. They must be registered before the case array below, because its initialisers
    // already call those functions.
    dict::add_irregular('n', "man", "men");
    dict::add_irregular('v', "run", "ran");
    // Participles share the table with simple pasts.
    dict::add_irregular('v', "saw", "sawn");
    // With the participle entered first, a lookup that returned the first entry for "take" would
    // give "taken" where the table below wants "took".
    dict::add_irregular('v', "take", "taken");
    dict::add_irregular('v', "take", "took");
    struct Case {
        std::string got, want;
    };
    // Pairs that look alike pull the spelling rules apart: "stop" doubles its consonant and "open"
    // does not, "make" drops its e and "see" keeps both, "city" changes its y and "day" does not.
    // In a phrase one word changes: the first of a verb phrase, and the noun before "of" in "piece
    // of cake".
    const Case cases[] = {
        {dict::inflect_noun_plural("cat"), "cats"},      {dict::inflect_noun_plural("box"), "boxes"},
        {dict::inflect_noun_plural("city"), "cities"},   {dict::inflect_noun_plural("day"), "days"},
        {dict::inflect_noun_plural("man"), "men"},       {dict::inflect_verb("try", Form::Past), "tried"},
        {dict::inflect_verb("stop", Form::Past), "stopped"}, {dict::inflect_verb("open", Form::Past), "opened"},
        {dict::inflect_verb("make", Form::Ing), "making"},   {dict::inflect_verb("tie", Form::Ing), "tying"},
        {dict::inflect_verb("see", Form::Ing), "seeing"},    {dict::inflect_verb("go", Form::Third), "goes"},
        {dict::inflect_verb("run", Form::Past), "ran"},
        {dict::inflect_verb("saw", Form::Past), "sawed"},   {dict::inflect_verb("take", Form::Past), "took"},
        {dict::inflect_phrase("saw wood", 'v', Form::Past), "sawed wood"},      {dict::inflect_adjective("big", Form::Comparative), "bigger"},
        {dict::inflect_adjective("tiny", Form::Superlative), "tiniest"},
        {dict::inflect_phrase("run away", 'v', Form::Past), "ran away"},
        {dict::inflect_phrase("piece of cake", 'n', Form::Plural), "pieces of cake"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(DictBuilder, PlainFileToScrambledSortedFiles) {
    TempDir dir;
    // The fixture mixes CR LF and LF ends, puts "tot" before "cat" and splits the clues of "cat"
    // over two lines. The twelve-letter answer is skipped without failing the read, unlike the
    // malformed lines of the next test.
    dir.write("words.txt",
              "# comment\r\n"
              "tot:Little one:Small child\r\n"
              "cat:Feline pet:Mouser\n"
              "cat:Tom, perhaps\n"
              "antelope:Gazelle's kin\n"
              "encyclopedia:Too long a word\n");
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_plain(dir.file("words.txt"), error)) << error;
    ASSERT_TRUE(b.write(dir.file("out"), 5, error)) << error;
    const std::string three = read_file(dir.file("out/three.dat"));
    // Two lines, CR LF ended, "cat" before "tot", all three clues of cat on one line.
    ASSERT_EQ(std::count(three.begin(), three.end(), '\n'), 2);
    std::vector<std::string> plain;
    // Walks the raw bytes one stored line at a time; adding 2 to the end steps over the CR LF.
    size_t at = 0;
    while (at < three.size()) {
        const size_t end = three.find("\r\n", at);
        char line[kLineBuffer];
        const std::string stored = three.substr(at, end - at);
        // The length is checked before the copy because the fixed buffer must also take a line end
        // and a closing zero. decode() works in place and gets its line in that form.
        ASSERT_LT(stored.size(), 998u);
        std::memcpy(line, stored.data(), stored.size());
        line[stored.size()] = '\n';
        line[stored.size() + 1] = 0;
        ASSERT_TRUE(decode(line));
        plain.emplace_back(line);
        at = end + 2;
    }
    // Decoding has removed the two leading bytes and kept the line end. Clues follow the order in
    // which the source gave them, while the lines are sorted by answer.
    EXPECT_EQ(plain, (std::vector<std::string>{"cat:Feline pet:Mouser:Tom, perhaps\n", "tot:Little one:Small child\n"}));
    // "antelope" has eight letters, the longest answer length, so its line belongs in this file.
    EXPECT_NE(read_file(dir.file("out/eight.dat")).size(), 0u);
    EXPECT_EQ(read_file(dir.file("out/two.dat")), "") << "every file is written, empty or not";
}

TEST(DictBuilder, BadPlainFilesAreRefusedWithTheirLine) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* message;
    };
    // An unusable line makes read_plain return false, and the message carries the file name and
    // the line number counted from 1. An overlong clue in our own file is refused in the same way,
    // although clean_clue by itself would just return an empty string.
    const Case cases[] = {{"cat:Pet\nno colon here\n", "words.txt:2"},
                          {"c4t:Pet\n", "letters only"},
                          {"cat:Pet\ncat:Pet:" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n", "words.txt:2"}};
    for (const Case& c : cases) {
        dir.write("words.txt", c.text);
        Builder b;
        std::string error;
        EXPECT_FALSE(b.read_plain(dir.file("words.txt"), error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(DictBuilder, WordNetSourceGivesSynonymsDefinitionsKindsAndPlurals) {
    TempDir dir;
    // Each record holds an offset, its words, its pointers and, after the bar, the definition. The
    // offsets serve as keys here: record 00000100 really starts at byte 17, after the licence
    // line. The "@" pointer leads to the broader term, so "cat" points to "feline".
    dir.write("data.noun",
              "  1 licence line\n"
              "00000100 05 n 02 cat 0 true_cat 0 001 @ 00000200 n 0000 | feline mammal with soft fur; \"cats purr\"\n"
              "00000200 05 n 02 feline 0 felid 0 000 | any of various lithe-bodied roundheaded fissiped mammals\n"
              "00000300 05 n 01 Erie 0 001 @ 00000200 n 0000 | the shallowest of the Great Lakes\n");
    // The number before the offsets counts tagged uses, 0 for "erie" and 1 for the others.
    // "mammal" is listed although data.noun has no record at its offset.
    dir.write("index.noun", "cat n 1 1 @ 1 1 00000100\nfeline n 1 0 1 1 00000200\nerie n 1 1 @ 1 0 00000300\n"
                            "mammal n 1 0 1 1 00000400\n");
    for (const char* f : {"data.verb", "data.adj", "data.adv", "index.verb", "index.adj", "index.adv",
                          "noun.exc", "verb.exc", "adj.exc", "adv.exc"})
        dir.write(f, "");
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_wordnet(dir.path(), error)) << error;
    // Plurals come into being here, so this call has to stand between reading the source and
    // taking the chosen clues.
    b.derive_inflections();
    const auto chosen = b.chosen();
    // "Kind of feline" ranks below the definition and the phrase's blank,
    // and a word with two better clues prints none of a worse kind.
    EXPECT_EQ(chosen.at("cat"), (std::vector<std::string>{"Feline mammal with soft fur", "True ___"}));
    EXPECT_NE(chosen.count("erie"), 0u) << "names become lower-case answers";
    const auto& cats = chosen.at("cats");
    // The broader term gives "Some felines" for the plural, where the singular would read "Kind of
    // feline".
    EXPECT_NE(std::find(cats.begin(), cats.end(), "Some felines"), cats.end());
    EXPECT_NE(std::find(cats.begin(), cats.end(), "Feline mammals with soft fur"), cats.end());
    EXPECT_NE(chosen.count("felines"), 0u);
    EXPECT_EQ(chosen.count("eries"), 0u) << "names get no plural";
}

TEST(DictBuilder, GcideSourceGivesHeadwordsSensesAndInflectedForms) {
    TempDir dir;
    const std::string entries =
        "Era \\E\"ra\\, n.; pl. {Eras}. [LL. aera an era.]\n"
        "   1. A fixed point of time, usually an epoch.\n"
        "      [1913 Webster]\n\n"
        "   2. A period of time reckoned from some date.\n"
        "      [1913 Webster]\n\n"
        "Ort \\Ort\\ ([^o]rt), n.; pl. {Orts} ([^o]rts). [Akin to LG.\n"
        "   ort.]\n"
        "   A morsel left at a meal; a fragment.\n"
        "   [1913 Webster]\n\n"
        "         Let him have time a beggar's orts to crave. --Shak.\n";
    dir.write("g.dict", entries);
    // The second entry starts where the first one ends, so this one number is both the length of
    // the first entry and the offset of the second.
    const size_t second = entries.find("Ort \\");
    auto b64 = dictd_number;
    // An index line is headword, offset and length, separated by tabs, with the numbers in dictd's
    // base-64 digits. "era" and "eras" point to the same entry.
    dir.write("g.index", "era\t" + b64(0) + "\t" + b64(second) + "\neras\t" + b64(0) + "\t" + b64(second) +
                             "\nort\t" + b64(second) + "\t" + b64(entries.size() - second) + "\n");
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_gcide(dir.file("g.dict"), error)) << error;
    b.derive_inflections();
    const auto chosen = b.chosen();
    // The sense is cut at its semicolon and loses its article; the source tag and the quotation
    // below it give no clue of their own.
    EXPECT_EQ(chosen.at("ort"), (std::vector<std::string>{"Morsel left at a meal"}));
    const auto& era = chosen.at("era");
    EXPECT_NE(std::find(era.begin(), era.end(), "Fixed point of time, usually an epoch"), era.end());
    const auto& eras = chosen.at("eras");
    // The second sense of "era" returns in the plural: "A period" has become "Periods", and the
    // rest of the phrase is unchanged.
    EXPECT_NE(std::find(eras.begin(), eras.end(), "Periods of time reckoned from some date"), eras.end());
    EXPECT_NE(chosen.count("orts"), 0u);
}

}  // namespace
}  // namespace written::test
