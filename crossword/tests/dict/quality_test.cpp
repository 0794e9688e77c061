// The builder's quality rules (answers given away by a form of themselves,
// slurs, garbled derived forms, the order of kinds of clue, our own clues
// winning) and its smaller sources (FreeDict, the elements, acronyms,
// country and state codes), each on a small fixture.
#include <cstdlib>
#include <cstring>

#include "../support/fixture.h"
#include "tools/dict_builder.h"

namespace written::test {
namespace {

using dict::Builder;
using dict::Form;

// The match is on the whole text, capitals and punctuation included, so a clue that differs by one
// character counts as absent.
bool has(const std::vector<std::string>& clues, const std::string& clue) {
    return std::find(clues.begin(), clues.end(), clue) != clues.end();
}

// The clues chosen for `word`, none when it has none.
std::vector<std::string> clues_of(const Builder& b, const std::string& word) {
    // The result is held in a local and looked up with find, because at() would throw for a word
    // without clues. The caller gets a copy, and an empty vector lets a test compare "no clue"
    // like any other result.
    const auto chosen = b.chosen();
    const auto it = chosen.find(word);
    return it == chosen.end() ? std::vector<std::string>{} : it->second;
}

// Writes a dictd dictionary (name.dict and name.index) of `entries`
// (headword, text) into `dir`.
void write_dictd(const TempDir& dir, const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& entries) {
    // Offsets and lengths are counted in bytes, as the size of a std::string is, so accented UTF-8
    // text needs no special care. Entries keep the order given, and the same headword may occur
    // more than once.
    auto b64 = dictd_number;
    std::string text, index;
    for (const auto& [head, body] : entries) {
        // The index line has to be built before the body is appended, since the current size of
        // the text is the offset of this entry. In the "vera" fixture below, the OLE body is 40
        // bytes long, so OLE is indexed at 0 and ELI at 40.
        index += head + "\t" + b64(text.size()) + "\t" + b64(body.size()) + "\n";
        text += body;
    }
    dir.write(name + ".dict", text);
    dir.write(name + ".index", index);
}

TEST(DictQuality, PairsTheBuilderRefusesAndKeeps) {
    struct Case {
        const char* answer;
        const char* clue;
        bool kept;
        const char* why;
    };
    // Many rows stand beside a near twin that gets the other verdict. "reset" less its prefix
    // leaves "set", which the clue holds, but "undo" leaves only the two letters of "do". "odessa"
    // and "Odesa" differ by a doubled letter and count as one word, while "yipes" and "Yikes!"
    // differ by a changed letter and do not. The two "chill" rows differ by one capital. When a
    // rule is loosened or tightened, look at both rows of such a pair.
    const Case cases[] = {
        // The answer or a form of it in the clue.
        {"figs", "Some fig trees", false, "the answer's singular"},
        {"writer", "One who writes", false, "the verb the answer is made from"},
        {"omani", "Native of Oman", false, "the country of a demonym"},
        {"shiners", "That which shines", false, "a form of the answer's stem"},
        {"sodas", "Same as soda water", false, "the answer's singular"},
        {"red", "Reddish", false, "doubled consonant before an ending"},
        {"tried", "Tries again", false, "another form of the same verb"},
        {"hazed", "Became hazy", false, "the adjective of the answer's verb"},
        {"cat", "Catnip lover", false, "the answer starts a word of the clue"},
        {"growth", "Undergrowth", false, "a long answer inside a word"},
        {"adhoc", "Ad hoc basis", false, "the answer spelled across words"},
        {"an", "An animal", false, "a two-letter answer as a word"},
        {"ont", "Toronto's prov", true, "letters inside a longer word give nothing away"},
        {"eso", "\"___ Beso\" (Paul Anka hit)", true, "a blank, the answer only inside another word"},
        {"les", "___ Miserables", true, "the end of another word"},
        {"tea", "Meat eater", true, "letters across a word break"},
        {"an", "Animal", true, "a two-letter answer only as a whole word"},
        {"ring", "Circle", true, "no shared stem"},
        {"odessa", "Odesa", false, "a spelling of the answer"},
        {"interne", "Medical intern", false, "a spelling of the answer inside a clue"},
        {"elms", "Elmwoods", false, "a word made from the answer less its ending"},
        {"kriss", "Santa ___ Kringle", true, "only the first letters alike"},
        {"yipes", "Yikes!", true, "a letter changed makes another word"},
        {"saber", "Sabre", false, "a spelling of the answer"},
        {"iran", "Iraq's neighbor", true, "a near spelling inside a longer clue"},
        {"reset", "Set again", false, "the answer less a prefix"},
        {"mislead", "Leads astray", false, "a form of the answer less a prefix"},
        {"remark", "Comment", true, "a prefix's letters with nothing of the rest"},
        {"undo", "Do over", true, "what is left after the prefix is too short to count"},
        {"dyer", "Someone whose job is to dye cloth", false, "the root under an agent ending"},
        {"oleate", "Salt of oleic acid", false, "one root under two derived endings"},
        {"raisable", "Capable of being raised", false, "the root under -able"},
        {"sugar", "Suggested sweetener", true, "a short root that inflection alone leaves"},
        {"whom", "Objective case of who", false, "the answer less its last letter"},
        {"thee", "You, to the Pilgrims", true, "an everyday word is no part of the answer"},
        {"peacoat", "Pea jacket", false, "the first part of a compound"},
        {"peacoat", "Sailor's coat", false, "the last part of a compound"},
        {"treefarm", "Where trees are grown", false, "a form of a compound's first part"},
        {"anisette", "Liqueur flavored with aniseed", false, "the answer's start and an ending"},
        {"process", "Procedure", true, "a shared root only"},
        {"gretna", "___ Green (elopement spot)", true, "no false stem of another word"},
        {"ingrain", "Grain", false, "the answer less a few letters in front"},
        {"fatso", "Fatty", false, "an answer that is only ever an insult"},
        {"safes", "Condoms", false, "what a newspaper puzzle does not print"},
        // Slurs and words no page prints.
        {"oriental", "Chinaman", false, "a slur"},
        {"japanese", "Nip", false, "a slur that is also a word, as the whole clue"},
        {"chill", "A Nip in the air", false, "the same, capitalised inside a clue"},
        {"chill", "A nip in the air", true, "the ordinary word"},
        {"cat", "Fucking thing", false, "an obscenity"},
        {"snafu", "Fucked-up", false, "an obscenity as part of a word"},
        {"chinaman", "A native of China", false, "a slur as the answer gets no clue"},
        {"slur", "Speak thickly", true, "a word that marks slurs in definitions is an ordinary answer"},

        {"cat", "Feline pet", true, "a plain clue"},
    };
    TempDir dir;
    // Each row goes through two ways in with a fresh Builder for each, so that no clue of an
    // earlier row can compete with this one. The rules therefore hold for our own clue file as
    // well as for the outside sources.
    for (const Case& c : cases) {
        // The same through our own clue file and through a source.
        dir.write("clues.txt", std::string(c.answer) + ":" + c.clue + "\n");
        Builder own;
        std::string error;
        // Refusing a clue is no read error: read_plain succeeds for the rejected rows too, and the
        // refusal appears only as a clue missing from the result.
        ASSERT_TRUE(own.read_plain(dir.file("clues.txt"), error)) << error;
        // Because has() wants the exact text, a row marked as kept also shows that cleaning leaves
        // such a clue unchanged, with its quotation marks, blanks and brackets.
        EXPECT_EQ(has(clues_of(own, c.answer), c.clue), c.kept) << c.answer << " / " << c.clue << ": " << c.why;
        Builder b;
        b.add(c.answer, c.clue, dict::WordNet);
        EXPECT_EQ(has(clues_of(b, c.answer), c.clue), c.kept) << c.answer << " / " << c.clue << ": " << c.why;
    }
    // A word of a phrase answer shows part of the fill.
    {
        // The answers are passed with their spaces, because the joined form "atpar" no longer
        // shows where its words end. The results are looked up under the joined form. "At face
        // value" repeats "at" and "Participating in" repeats "in", which leaves "in on" with no
        // clue at all.
        Builder b;
        b.add("at par", "At face value", dict::WordNet);
        b.add("at par", "Priced as issued", dict::WordNet);
        b.add("in on", "Participating in", dict::WordNet);
        EXPECT_EQ(clues_of(b, "atpar"), std::vector<std::string>{"Priced as issued"});
        EXPECT_EQ(clues_of(b, "inon"), std::vector<std::string>{});
    }
    // Pieces of a source's definition that are no clue (our own clues are
    // kept as written).
    for (const char* piece : {"Hence", "Especially", "A name given", "Used of", "See Here, pron", "N), pron"}) {
        // A new Builder for each piece makes the empty result a verdict on that piece alone.
        Builder b;
        b.add("lode", piece, dict::Gcide);
        EXPECT_EQ(clues_of(b, "lode"), std::vector<std::string>{}) << piece;
    }
}

TEST(DictQuality, DefinitionsInPuzzleStyle) {
    struct Case {
        const char* definition;
        const char* clue;
    };
    // The leading article goes only if at least two words remain, so "An animal" keeps its own.
    // "United States" is shortened before the lower-case "writer" but not before "Army", where it
    // belongs to a name. Brackets with dates, cross-references or asides are dropped; "(Roman
    // myth)" names the field and "(a baby)" is the object of the verb, so both stay. Where removal
    // would leave nothing, the text comes back unchanged.
    const Case cases[] = {
        {"A tall perennial woody plant", "Tall perennial woody plant"},
        {"An egg-filled ovary", "Egg-filled ovary"},
        {"the plain fact", "Plain fact"},
        {"The Hague", "The Hague"},          // a name keeps its article
        {"A la carte", "A la carte"},        // a foreign phrase too
        {"An animal", "An animal"},          // one word would be left
        {"A ___ of the mind", "A ___ of the mind"},
        {"Tall woody plant", "Tall woody plant"},
        {"United States writer of stories and plays (1894-1946)", "U.S. writer of stories and plays"},
        {"United States Army", "United States Army"},
        {"Reed instrument, now obsolete (see Cornet, 1, a.)", "Reed instrument, now obsolete"},
        {"Short speech (often in verse) addressed to the audience", "Short speech addressed to the audience"},
        {"Noun formed from a verb (such as the -ing form), in grammar", "Noun formed from a verb, in grammar"},
        {"Ancient rural deity (Roman myth)", "Ancient rural deity (Roman myth)"},
        {"Moves (a baby) up", "Moves (a baby) up"},
        {"(1894-1946)", "(1894-1946)"},  // nothing would be left
    };
    // puzzle_style is called without a Builder, so its result cannot depend on registered nouns or
    // on clues added earlier.
    for (const Case& c : cases) EXPECT_EQ(Builder::puzzle_style(c.definition), c.clue) << c.definition;
}

TEST(DictQuality, ASingularAndItsPluralInOneSynsetDoNotClueEachOther) {
    TempDir dir;
    // Words that share a record are normally synonyms and could clue each other. Here the second
    // word is the plural of the first, so "Maria" for "mare" would show the solver a form of the
    // answer. The definitions are what remains to clue the four words.
    dir.write("data.noun", "00000100 17 n 02 mare 0 maria 0 000 | a dark region of the moon\n"
                           "00000200 17 n 02 datum 0 data 0 000 | an item of information\n");
    // Seen in the tagged texts, so that no clue is left out as a rare word.
    dir.write("index.noun", "data n 1 0 1 1 00000200\ndatum n 1 0 1 1 00000200\nmare n 1 0 1 1 00000100\n"
                            "maria n 1 0 1 1 00000100\n");
    // The list of irregular nouns is empty as well, so nothing in the fixture tells the builder
    // that "maria" belongs to "mare" or "data" to "datum".
    for (const char* f : {"data.verb", "data.adj", "data.adv", "index.verb", "index.adj", "index.adv", "noun.exc",
                          "verb.exc", "adj.exc", "adv.exc"})
        dir.write(f, "");
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_wordnet(dir.path(), error)) << error;
    const auto chosen = b.chosen();
    for (const char* word : {"maria", "mare", "data", "datum"}) {
        // The assertion comes first because at() below would throw for a word without clues, and
        // because a missing word would otherwise look like a pass.
        ASSERT_TRUE(chosen.count(word)) << word;
        for (const char* other : {"Mare", "Maria", "Data", "Datum"})
            EXPECT_FALSE(has(chosen.at(word), other)) << word << " / " << other << ": " << testing::PrintToString(chosen.at(word));
    }
}

TEST(DictQuality, StemsOfAWord) {
    struct Case {
        const char* word;
        const char* stem;
    };
    // Taking off an ending may need a repair: "cities" gets its y back, "stopped" loses the
    // doubled p, and "making" and "hazy" regain an e. Endings can also be stacked: "shiners" loses
    // its s and then the r of its agent ending to reach "shine".
    const Case cases[] = {{"figs", "fig"},     {"writer", "write"}, {"writes", "write"}, {"omani", "oman"},
                          {"cities", "city"},  {"stopped", "stop"}, {"making", "make"},  {"shiners", "shine"},
                          {"sodas", "soda"},   {"biggest", "big"},  {"hazy", "haze"}};
    for (const Case& c : cases) {
        const auto stems = Builder::stems(c.word);
        // Membership is all that is asked, so stems() is free to return further candidates for the
        // same word.
        EXPECT_TRUE(has(stems, c.stem)) << c.word << " -> " << c.stem;
    }
    // Without the lower limit, "ring" less "-ing" would leave the single letter "r", which could
    // match almost anything. The loop also passes when there are no stems at all.
    for (const std::string& s : Builder::stems("ring")) EXPECT_GE(s.size(), 3u) << "no stem shorter than three letters";
}

TEST(DictQuality, DerivedFormsUseRealMorphologyOrAreLeftOut) {
    // This has to run before the array below is built, since its initialisers already ask for the
    // plural of "mouse".
    dict::add_irregular('n', "mouse", "mice");
    struct Case {
        std::string got, want;
    };
    // "woman" and "fireman" change to "-men" but "human" takes a plain s, so the ending "-man"
    // alone does not settle the plural. "put" and "set" are their own past, yet "put" still
    // doubles its t before "-ing".
    const Case cases[] = {
        {dict::inflect_verb("put", Form::Past), "put"},        {dict::inflect_verb("set", Form::Past), "set"},
        {dict::inflect_verb("put", Form::Ing), "putting"},     {dict::inflect_noun_plural("woman"), "women"},
        {dict::inflect_noun_plural("fireman"), "firemen"},     {dict::inflect_noun_plural("human"), "humans"},
        {dict::inflect_noun_plural("child"), "children"},      {dict::inflect_noun_plural("mouse"), "mice"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

    Builder b;
    // These two lists cover the words that change form in the clues expected below, such as eye,
    // woman, girl, person and statement among the nouns, and walk, make and obtain among the
    // verbs. Take care when removing one: a definition can be inflected only if the builder can
    // tell what kind of word it has to change.
    for (const char* noun : {"soda", "water", "woman", "girl", "shiner", "eye", "cat", "feline", "person", "elder", "loner", "statement", "forward", "thesis", "bye", "round", "gerund", "english"})
        b.add_noun(noun);
    for (const char* verb : {"descend", "settle", "obtain", "put", "place", "walk", "stroll", "cause", "make"}) b.add_verb(verb);
    // Registers a base word with its synonyms and definitions, leaving the other fields of
    // BaseClues at their defaults. The vectors are taken by value so that they can be moved into
    // the struct.
    auto base = [&](const char* word, char pos, std::vector<std::string> synonyms, std::vector<std::string> defs) {
        dict::BaseClues c;
        c.synonyms = std::move(synonyms);
        c.definitions = std::move(defs);
        b.add_base(word, pos, c);
    };
    base("soda", 'n', {}, {"Same as soda water"});
    base("shiner", 'n', {}, {"That which shines", "a black eye"});
    base("doll", 'n', {}, {"attractive woman or girl"});
    base("alight", 'v', {}, {"To descend and settle, lodge, rest, or stop"});
    base("stroll", 'v', {}, {"walk with slow or leisurely steps"});
    base("open up", 'v', {}, {"cause to open or to become open", "make available"});
    // An inflection links an answer to its base word, the form and the part of speech. The answer
    // is written joined, "opensup", while the base keeps its space, so that "open" can be
    // recognised as one of its words.
    b.add_inflection("opensup", {"open up", Form::Third, 'v'});
    b.add_inflection("strolled", {"stroll", Form::Past, 'v'});
    base("get", 'v', {"To obtain"}, {});
    base("set", 'v', {"put", "place"}, {});
    base("elder", 'n', {}, {"a person who is older than you are"});
    base("loner", 'n', {}, {"a person who avoids company"});
    base("thesis", 'n', {}, {"an unproved statement put forward as a premise"});
    b.add_inflection("theses", {"thesis", Form::Plural, 'n'});
    base("bye", 'n', {}, {"you advance to the next round without playing"});
    base("gerund", 'n', {}, {"in Modern English"});
    b.add_inflection("gerunds", {"gerund", Form::Plural, 'n'});
    b.add_inflection("byes", {"bye", Form::Plural, 'n'});
    b.add_inflection("elders", {"elder", Form::Plural, 'n'});
    b.add_inflection("loners", {"loner", Form::Plural, 'n'});
    b.add_inflection("sodas", {"soda", Form::Plural, 'n'});
    b.add_inflection("shiners", {"shiner", Form::Plural, 'n'});
    b.add_inflection("dolls", {"doll", Form::Plural, 'n'});
    b.add_inflection("alit", {"alight", Form::Past, 'v'});
    b.add_inflection("gets", {"get", Form::Third, 'v'});
    b.add_inflection("setting", {"set", Form::Ing, 'v'});
    b.add_inflection("sets", {"set", Form::Third, 'v'});
    b.add_inflection("placed", {"set", Form::Past, 'v'});
    // One call turns the registered bases and links into clues for the inflected answers. It
    // stands after the last registration and before the first look at a result.
    b.derive_inflections();
    EXPECT_EQ(clues_of(b, "sodas"), std::vector<std::string>{}) << "never \"Sames as soda water\"";
    // "That which shines" is lost twice over: it has no noun to put in the plural, and it holds a
    // form of the answer. The second definition is then enough to clue the word.
    EXPECT_EQ(clues_of(b, "shiners"), std::vector<std::string>{"Black eyes"}) << "never \"Thats which shines\"";
    EXPECT_EQ(clues_of(b, "dolls"), std::vector<std::string>{"Attractive women or girls"});
    // The verb after "who" has to follow the new number: "a person who is" becomes "People who
    // are", and in the next check "avoids" becomes "avoid".
    EXPECT_EQ(clues_of(b, "elders"), std::vector<std::string>{"People who are older than you are"});
    EXPECT_EQ(clues_of(b, "loners"), std::vector<std::string>{"People who avoid company"});
    // This definition opens with a preposition, so "English" is not the thing defined and must not
    // take the plural, even though it is registered as a noun.
    EXPECT_EQ(clues_of(b, "gerunds"), std::vector<std::string>{}) << "never \"In Modern Englishes\"";
    // The definition is a clause with "you" as its subject and has no noun at its head, so no
    // plural can be made from it and the answer goes without a clue.
    EXPECT_EQ(clues_of(b, "byes"), std::vector<std::string>{}) << "never \"You advances\"";
    // The definition is cut before "put forward as a premise", and the part that is left is set in
    // the plural.
    EXPECT_EQ(clues_of(b, "theses"), std::vector<std::string>{"Unproved statements"});
    // "cause to open or to become open" repeats a word of the base phrase and is refused, which
    // leaves the second definition, with "make" in the third person.
    EXPECT_EQ(clues_of(b, "opensup"), std::vector<std::string>{"Makes available"}) << "a word of the base phrase";
    EXPECT_EQ(clues_of(b, "strolled"), std::vector<std::string>{"Walked with slow or leisurely steps"})
        << "never \"Walked with slow\"";
    // The definition lists five verbs. The clue stops after the first one, so that no verb is left
    // behind in its base form next to "Descended".
    EXPECT_EQ(clues_of(b, "alit"), std::vector<std::string>{"Descended"}) << "every verb in the answer's tense";
    // The "To" of the synonym is only the mark of the infinitive and has to go before the verb is
    // inflected.
    EXPECT_EQ(clues_of(b, "gets"), std::vector<std::string>{"Obtains"}) << "never \"Tos obtain\"";
    const auto setting = clues_of(b, "setting");
    // Both synonyms are inflected separately; the check does not depend on which of them comes
    // first.
    EXPECT_TRUE(has(setting, "Putting") && has(setting, "Placing"));
    EXPECT_TRUE(has(clues_of(b, "sets"), "Puts"));
}

TEST(DictQuality, OurOwnCluesAreTheOnlyOnesOfTheirWord) {
    TempDir dir;
    dir.write("clues.txt", "ole:Bullfight cheer:Cry at a corrida\nolio:Mixed bag\n");
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_plain(dir.file("clues.txt"), error)) << error;
    // On its own this expansion is an acceptable clue, as the test of the smaller sources shows.
    // It is missing here because the clue file already has the word.
    b.add("ole", "Object Linking and Embedding (abbr.)", dict::Acronyms, 5, 0, dict::LastResort);
    b.add("olio", "A dish of stewed meat", dict::Gcide);
    b.add("olla", "A dish of stewed meat", dict::Gcide);
    // Both clues of the file are there, in the order in which they were written.
    EXPECT_EQ(clues_of(b, "ole"), (std::vector<std::string>{"Bullfight cheer", "Cry at a corrida"}));
    EXPECT_EQ(clues_of(b, "olio"), std::vector<std::string>{"Mixed bag"});
    // The same text from the same source was offered for "olio". That it appears here shows that
    // our own clue kept it out there, and not some rule against the text.
    EXPECT_EQ(clues_of(b, "olla"), std::vector<std::string>{"A dish of stewed meat"});
}

TEST(DictQuality, WeakerKindsOfClueOnlyWhereBetterOnesAreFew) {
    Builder b;
    // A word with two synonyms prints neither its "Kind of" nor its archaic sense.
    b.add("tuna", "Albacore", dict::WordNet, 0, 1);
    b.add("tuna", "Bonito", dict::WordNet, 1, 2);
    b.add("tuna", "Kind of fish", dict::WordNet, 0, 1, dict::Weak);
    b.add("tuna", "A prickly pear (archaic)", dict::Gcide, 2, 3, dict::Weak);
    // The comparison is exact: the two synonyms stand in the order of their senses, and neither
    // weak clue is added as a third.
    EXPECT_EQ(clues_of(b, "tuna"), (std::vector<std::string>{"Albacore", "Bonito"}));
    // A weak clue never joins a definition; a blank joins a lone one.
    b.add("anoa", "Kind of buffalo", dict::WordNet, 0, 4, dict::Weak);
    // The definition arrives after the weak clue and still displaces it, so the choice rests on
    // the kind of clue and not on the order of the calls.
    b.add("anoa", "Small wild ox of Celebes", dict::Gcide, 0, 5);
    EXPECT_EQ(clues_of(b, "anoa"), std::vector<std::string>{"Small wild ox of Celebes"});
    // This blank waits for the definition that "stanza" gets further down, where the two are
    // expected together with the definition first.
    b.add("stanza", "Heroic ___", dict::WordNet, 0, 14, dict::Blank);
    b.add("risotto", "Kind of dish", dict::WordNet, 0, 15, dict::Weak);
    EXPECT_EQ(clues_of(b, "risotto"), std::vector<std::string>{"Kind of dish"}) << "where nothing better is known";
    // GCIDE's senses come after WordNet's where WordNet has two of its own.
    b.add("fame", "Renown", dict::WordNet, 0, 6);
    b.add("fame", "Celebrity", dict::WordNet, 1, 7);
    b.add("fame", "To report widely", dict::Gcide, 0, 8);
    // WordNet already gives "fame" two clues, so the sense from GCIDE is not needed. With fewer
    // than two it could have been used, as "anoa" shows above.
    EXPECT_FALSE(has(clues_of(b, "fame"), "To report widely"));
    // A long definition also gives its first part where that ends in a noun,
    // never a piece that ends in a function word.
    for (const char* noun : {"verse", "curve", "two"}) b.add_noun(noun);
    // At 62 characters the whole definition would fit. It is still shortened to the 32 characters
    // that end in the noun "verse", before the clause that starts with "that".
    b.add("stanza", "A fixed number of lines of verse that make up a unit of a poem", dict::WordNet, 0, 9);
    // "two" is registered as a noun on purpose of the case: a cut after it would give "Point
    // formed by two". The definition is expected whole, with no shorter version beside it.
    b.add("cusp", "Point formed by two intersecting curves of some kind", dict::WordNet, 0, 10);
    EXPECT_EQ(clues_of(b, "stanza"), (std::vector<std::string>{"A fixed number of lines of verse", "Heroic ___"}));
    EXPECT_EQ(clues_of(b, "cusp"), std::vector<std::string>{"Point formed by two intersecting curves of some kind"});
    // A definition too long for a clue gives its first part.
    b.add_noun("snake");
    // The definition has 91 characters, one more than a clue may have. The cut falls after
    // "snakes", recognised as a plural although only "snake" was registered, and the first letter
    // becomes a capital.
    b.add("cobra", "venomous Asiatic and African elapid snakes that can expand the skin of the neck into a hood",
          dict::WordNet, 0, 16);
    EXPECT_EQ(clues_of(b, "cobra"), std::vector<std::string>{"Venomous Asiatic and African elapid snakes"});
    // Cut where a place or a content follows ("at the foot of", "containing");
    // "Any one of several" names a class, not the thing.
    for (const char* noun : {"nevada", "bag"}) b.add_noun(noun);
    // The noun is registered in lower case and still matches "Nevada" in the text. The second
    // "Nevada" cannot serve as the end of the clue because the cut comes before "at the foot of".
    b.add("reno", "City in western Nevada at the foot of the Sierra Nevada Mountains", dict::WordNet, 0, 17);
    b.add("sachet", "Small soft bag containing perfumed powder", dict::WordNet, 0, 18);
    b.add("yam", "Any one of several cultural varieties of the sweet potato", dict::WordNet, 0, 19);
    b.add("yam", "Edible tuber of a vine", dict::WordNet, 1, 20);
    EXPECT_EQ(clues_of(b, "reno"), std::vector<std::string>{"City in western Nevada"});
    EXPECT_EQ(clues_of(b, "sachet"), std::vector<std::string>{"Small soft bag"});
    // The first definition of "yam" has the better sense number and is passed over all the same,
    // so the rule about its opening words outweighs the order of the senses.
    EXPECT_EQ(clues_of(b, "yam"), std::vector<std::string>{"Edible tuber of a vine"});
    // A computing acronym only where nothing else clues the word.
    b.add("ovid", "Object, View, and Interaction Design (abbr.)", dict::Acronyms, 5, 11, dict::LastResort);
    // The acronym was added first; the definition replaces it and does not join it. "nts" has
    // nothing else, so there the expansion is used.
    b.add("ovid", "Roman poet remembered for his elegiac verses on love", dict::WordNet, 0, 12);
    b.add("nts", "Network Test System (abbr.)", dict::Acronyms, 5, 13, dict::LastResort);
    EXPECT_EQ(clues_of(b, "ovid"), std::vector<std::string>{"Roman poet remembered for his elegiac verses on love"});
    EXPECT_EQ(clues_of(b, "nts"), std::vector<std::string>{"Network Test System (abbr.)"});
    // A plural that no source names as a word gets only its plural clues.
    b.add_noun("feline");
    dict::BaseClues cat;
    cat.synonyms = {"feline"};
    b.add_base("cat", 'n', cat);
    b.add_inflection("cats", {"cat", Form::Plural, 'n'});
    // This clue is offered directly for the plural answer but is in the singular. It is dropped in
    // favour of the form derived from the synonym of "cat".
    b.add("cats", "A feline", dict::Gcide);
    b.derive_inflections();
    EXPECT_EQ(clues_of(b, "cats"), std::vector<std::string>{"Felines"}) << "number matches the answer's";
}

// A small WordNet: slurs marked by usage pointers, an archaic sense, an
// instance, a person, a phrase and an abbreviation.
void write_wordnet(const TempDir& dir) {
    // The pointers carry the rules under test. ";u" leads to a usage label such as ethnic_slur or
    // archaism, "@" to a broader term, and "@i" to the class of which the word is an instance. An
    // underscore joins the words of a phrase. "oriental", "grave" and "sooth" each stand in two
    // records, so that one sense can be refused or ranked lower while the other still gives clues.
    dir.write("data.noun",
              "  1 licence line\n"
              "00000100 10 n 01 ethnic_slur 0 000 | a slur\n"
              "00000150 10 n 01 disparagement 0 000 | a belittling\n"
              "00000170 10 n 01 archaism 0 000 | an old word\n"
              "00000200 18 n 02 Chinaman 0 Oriental 0 002 ;u 00000100 n 0000 ;u 00000150 n 0000 | offensive term\n"
              "00000250 18 n 01 Oriental 0 000 | a native of Asia\n"
              "00000300 04 n 01 battle 0 000 | a hostile meeting\n"
              "00000310 04 n 02 Jena 0 battle_of_Jena 0 001 @i 00000300 n 0000 | a battle of 1806\n"
              "00000400 26 n 01 death 0 000 | the end of life\n"
              "00000410 26 n 01 grave 0 001 @ 00000400 n 0000 | death of a person\n"
              "00000420 06 n 01 grave 0 001 @ 00000430 n 0000 | a place for the burial of a corpse\n"
              "00000430 06 n 01 tomb 0 000 | a place of burial\n"
              "00000500 18 n 02 Fitzgerald 0 Ella_Fitzgerald 0 001 @i 00000510 n 0000 | United States jazz singer (1917-1996)\n"
              "00000510 18 n 01 singer 0 000 | a person who sings\n"
              "00000520 18 n 02 Odets 0 Clifford_Odets 0 001 @i 00000510 n 0000 | United States playwright (1906-1963)\n"
              "00000530 18 n 02 Tojo 0 Tojo_Hideki 0 001 @i 00000510 n 0000 | Japanese general and premier\n"
              "00000540 18 n 02 Crichton 0 James_Crichton 0 001 @i 00000510 n 0000 | Scottish man of letters and adventurer (1560-1582)\n"
              "00000600 15 n 02 Tripoli 0 capital_of_Libya 0 001 @i 00000610 n 0000 | the capital of Libya\n"
              "00000610 15 n 01 city 0 000 | a large town\n"
              "00000700 14 n 02 NATO 0 North_Atlantic_Treaty_Organization 0 000 | an alliance\n"
              "00000800 04 n 01 sooth 0 001 ;u 00000170 n 0000 | truth\n"
              "00000810 04 n 01 sooth 0 000 | the plain fact\n"
              "00000900 04 n 01 stet 0 000 | printing: a mark that cancels a correction\n"
              "00001000 20 n 01 Hulsea_nana 0 000 | a small alpine plant\n"
              "00001100 20 n 01 tree 0 000 | a tall perennial woody plant\n");
    // The offsets after the counts are in the order of the senses: for "sooth" the common sense
    // 00000810 comes before the archaic 00000800. Some words of data.noun, "odets" and "stet"
    // among them, have no line here and must still get their clues.
    dir.write("index.noun",
              "chinaman n 1 1 ;u 1 0 00000200\noriental n 2 0 2 2 00000250 00000200\njena n 1 1 @i 1 0 00000310\n"
              "grave n 2 1 @ 2 2 00000420 00000410\nella_fitzgerald n 1 0 1 0 00000500\n"
              "nato n 1 0 1 1 00000700\nsooth n 2 1 ;u 2 2 00000810 00000800\ncapital_of_libya n 1 0 1 0 00000600\n"
              "tripoli n 1 0 1 0 00000600\ntree n 1 0 1 1 00001100\n");
    dir.write("data.adv", "00000100 02 r 01 ad_hoc 0 000 | for the particular case at hand\n");
    dir.write("index.adv", "ad_hoc r 1 0 1 1 00000100\n");
    // "tree": the noun seen in the tagged texts, the verb not.
    dir.write("data.verb", "00000100 35 v 02 tree 0 corner 0 000 01 + 08 00 | force into a position\n");
    // The number before the offset counts tagged uses: 1 for "corner" and 0 for "tree", whereas
    // the noun "tree" has 1 in index.noun.
    dir.write("index.verb", "corner v 1 0 1 1 00000100\ntree v 1 0 1 0 00000100\n");
    for (const char* f : {"data.adj", "index.adj", "noun.exc", "verb.exc", "adj.exc", "adv.exc"}) dir.write(f, "");
}

TEST(DictQuality, WordNetUsageMarksBlanksAndKinds) {
    TempDir dir;
    write_wordnet(dir);
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_wordnet(dir.path(), error)) << error;
    // The inflections are derived before the checks, since the missing plurals tested below would
    // mean nothing if no plural had been made.
    b.derive_inflections();
    const auto chosen = b.chosen();
    EXPECT_EQ(chosen.count("chinaman"), 0u) << "a sense marked as a slur gives no clue";
    EXPECT_EQ(chosen.count("chinamen"), 0u) << "nor does its plural";
    EXPECT_EQ(chosen.count("chinamans"), 0u);
    // "oriental" also has an unmarked sense, so it keeps an entry. Only the record with the usage
    // pointers is shut out, together with the words it holds.
    EXPECT_FALSE(has(chosen.at("oriental"), "Chinaman")) << "nor a clue to its other words";
    // The blank comes from the phrase battle_of_Jena in the same record, with the answer's word
    // replaced.
    EXPECT_TRUE(has(chosen.at("jena"), "Battle of ___"));
    EXPECT_FALSE(has(chosen.at("jena"), "Kind of battle")) << "an instance is no kind of battle";
    EXPECT_FALSE(has(chosen.at("grave"), "Kind of death")) << "\"Kind of\" only among concrete things";
    // The phrase gives the blank and the definition gives the rest, after its dates are removed
    // and "United States" is shortened.
    EXPECT_TRUE(has(chosen.at("ella"), "___ Fitzgerald, U.S. jazz singer"));
    EXPECT_EQ(chosen.at("odets").front(), "Playwright Clifford") << "a surname by role and first name first";
    // In "man of letters and adventurer" the word before "and" is "letters", which a simple search
    // for the role would take for an occupation.
    for (const std::string& clue : chosen.at("crichton")) EXPECT_NE(clue, "Letters James") << "no role from \"man of letters\"";
    EXPECT_EQ(chosen.at("tojo").front(), "General Hideki") << "the given name written after the surname";
    EXPECT_TRUE(has(chosen.at("hoc"), "Ad ___"));
    EXPECT_TRUE(has(chosen.at("ad"), "___ hoc"));
    // "libya" has no record of its own; it gets this clue from the phrase capital_of_Libya, which
    // shares a record with Tripoli.
    EXPECT_TRUE(has(chosen.at("libya"), "Tripoli, capital of ___"));
    // The longer name in the record of an abbreviation spells it out, and "(abbr.)" tells the
    // solver that the answer is short for something.
    EXPECT_TRUE(has(chosen.at("nato"), "North Atlantic Treaty Organization (abbr.)"));
    EXPECT_EQ(chosen.at("sooth").front(), "Plain fact") << "an archaic sense ranks below a common one";
    // The text before the colon is a field label here, so the part after it is kept. clean_clue
    // alone does the opposite and keeps the part before a colon, so the label has to be gone by
    // then.
    EXPECT_EQ(chosen.at("stet"), std::vector<std::string>{"Mark that cancels a correction"}) << "no field label";
    EXPECT_EQ(chosen.count("nana"), 0u) << "no blank of a Latin name: \"Hulsea ___\"";
    EXPECT_EQ(chosen.at("tree"), std::vector<std::string>{"Tall perennial woody plant"})
        << "a part of speech never tagged where another is ranks as rare";
}

TEST(DictQuality, OneWordCluesThatAreRareWordsRankWeak) {
    Builder b;
    // The flag tells whether the word was seen in tagged use. rare_word ignores capitals and also
    // tries the stems of a word, so "Chicanes" is judged by "chicane" and "Mazed" by "maze".
    b.note_use("chicane", false);
    b.note_use("trick", true);
    b.note_use("maze", true);
    EXPECT_TRUE(b.rare_word("Chicane"));
    EXPECT_TRUE(b.rare_word("Chicanes")) << "a form of a rare word";
    EXPECT_FALSE(b.rare_word("Mazed")) << "a form of a common word";
    EXPECT_FALSE(b.rare_word("Trick"));
    EXPECT_FALSE(b.rare_word("Unknown")) << "a word WordNet does not hold is not judged";
    // The rare word has the best sense number of the three and comes first, so it would lead the
    // list if sense order alone decided.
    b.add("wile", "Chicane", dict::WordNet);
    b.add("wile", "Trick", dict::WordNet, 1);
    b.add("wile", "Clever scheme", dict::WordNet, 2);
    const auto clues = clues_of(b, "wile");
    EXPECT_FALSE(has(clues, "Chicane")) << "a rare word gives way to common clues";
    EXPECT_TRUE(has(clues, "Trick"));
}

TEST(DictQuality, SmallerSources) {
    TempDir dir;
    // An entry gives the headword, its grammar in angle brackets and the translations. Accents are
    // folded, so the first headword becomes the answer "ete". The mark <prop> shows a proper name.
    // The last headword is longer than eight letters and must be left out, not clipped to
    // "anticons".
    write_dictd(dir, "freedict-fra-eng",
                {{"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9 /ete/ <n, masc>\n1. summer\n2. season\n"},
                 {"Paris", "Paris /pari/ <prop>\nParis\n"},
                 {"anticonstitutionnel", "anticonstitutionnel <adj>\nunconstitutional\n"}});
    // The note and the synonym line must not be read as translations. The last two headwords fold
    // to the same four letters, and the one spelled without an accent is to win.
    write_dictd(dir, "freedict-deu-eng",
                {{"Hund", "Hund /h\xca\x8ant/ <masc, n, sg>\ndog <n>\n         Note: a hound\n   Synonym: {K\xc3\xb6ter}\n"},
                 {"sagt", "sagt <v>\nsays\n"},
                 {"s\xc3\xa4gt", "s\xc3\xa4gt <v>\nsaws\n"}});
    write_dictd(dir, "elements", {{"neon", "neon\nSymbol: Ne\nAtomic number: 10\nAtomic weight: 20.183\nA gas.\n"}});
    // The initials of an expansion must give the acronym, small words aside: Object, Linking,
    // Embedding spell OLE. "Some other thing" does not spell ABC. The remark in brackets after the
    // second expansion is no part of the clue.
    write_dictd(dir, "vera", {{"OLE", "OLE\n       Object Linking and Embedding\n"},
                              {"ELI", "ELI\n       Embedded LISP Interpreter (Andrew mail system)\n"},
                              {"ABC", "ABC\n       Some other thing\n"}});
    dir.write("iso_3166-1.json",
              "{\n  \"3166-1\": [\n    {\n      \"alpha_2\": \"IL\",\n      \"alpha_3\": \"ISR\",\n"
              "      \"name\": \"Israel\"\n    },\n    {\n      \"alpha_3\": \"BOL\",\n"
              "      \"name\": \"Bolivia, Plurinational State of\",\n      \"common_name\": \"Bolivia\"\n    }\n  ]\n}\n");
    // This JSON is on long lines while the country file has one field per line, so the reader
    // cannot rely on the layout. Of the three records only the one that is both American and a
    // State is to be used.
    dir.write("iso_3166-2.json",
              "{\"3166-2\": [{\"code\": \"US-CA\", \"name\": \"California\", \"type\": \"State\"},"
              " {\"code\": \"US-DC\", \"name\": \"District of Columbia\", \"type\": \"District\"},"
              " {\"code\": \"FR-75\", \"name\": \"Paris\", \"type\": \"Department\"}]}\n");
    // WordNet names the capitals of the country codes.
    for (const char* f : {"data.noun", "data.verb", "data.adj", "data.adv", "index.noun", "index.verb", "index.adj",
                          "index.adv", "noun.exc", "verb.exc", "adj.exc", "adv.exc"})
        dir.write(f, "");
    // Replaces the empty data.noun that the loop above has just written, so it must stay after
    // that loop.
    dir.write("data.noun", "00000100 15 n 02 Sucre 0 capital_of_Bolivia 0 001 @i 00000200 n 0000 | the judicial capital of Bolivia\n");
    Builder b;
    std::string error;
    // The country clue expected for "bol" joins two sources: the code comes from the ISO file and
    // the capital from this WordNet record.
    ASSERT_TRUE(b.read_wordnet(dir.path(), error)) << error;
    // The language name passed here selects the city in the clue: French words are placed in
    // Paris, German ones in Berlin.
    ASSERT_TRUE(b.read_freedict(dir.file("freedict-fra-eng.dict"), "French", error)) << error;
    ASSERT_TRUE(b.read_freedict(dir.file("freedict-deu-eng.dict"), "German", error)) << error;
    ASSERT_TRUE(b.read_elements(dir.file("elements.dict"), error)) << error;
    ASSERT_TRUE(b.read_vera(dir.file("vera.dict"), error)) << error;
    ASSERT_TRUE(b.read_iso_codes(dir.path(), error)) << error;
    const auto chosen = b.chosen();
    // Only the first numbered translation is used; "season" gives no second clue.
    EXPECT_EQ(chosen.at("ete"), std::vector<std::string>{"Summer, in Paris"});
    EXPECT_EQ(chosen.count("paris"), 0u) << "a name is no French word";
    EXPECT_EQ(chosen.count("anticons"), 0u);
    EXPECT_EQ(chosen.at("hund"), std::vector<std::string>{"Dog, in Berlin"}) << "German nouns are capitalised";
    EXPECT_EQ(chosen.at("sagt"), std::vector<std::string>{"Says, in Berlin"}) << "an umlaut folded onto a plain word";
    EXPECT_TRUE(has(chosen.at("neon"), "Element 10"));
    // One entry serves two answers: the name gets a clue from the atomic number, and the symbol
    // gets one from the name.
    EXPECT_EQ(chosen.at("ne"), std::vector<std::string>{"Symbol for neon"});
    EXPECT_EQ(chosen.at("ole"), std::vector<std::string>{"Object Linking and Embedding (abbr.)"});
    EXPECT_EQ(chosen.at("eli"), std::vector<std::string>{"Embedded LISP Interpreter (abbr.)"});
    EXPECT_EQ(chosen.count("abc"), 0u) << "an expansion that does not spell the acronym";
    EXPECT_EQ(chosen.count("isr"), 0u) << "\"Israel (abbr.)\" gives ISR away, and no capital is known";
    // "Bolivia (abbr.)" would show the answer at the start of a word, just as "Israel" does for
    // ISR. Here a capital is known, so the clue can go round the name.
    EXPECT_EQ(chosen.at("bol"), std::vector<std::string>{"Sucre's land (abbr.)"}) << "the common name's capital";
    // "California" begins with the answer too, but a two-letter answer is given away only by a
    // whole word, so this clue stands.
    EXPECT_EQ(chosen.at("ca"), std::vector<std::string>{"California (abbr.)"});
    EXPECT_EQ(chosen.count("dc"), 0u);
    // A missing file makes the reader return false, and the message names the package that
    // supplies it.
    EXPECT_FALSE(b.read_vera(dir.file("missing.dict"), error));
    EXPECT_NE(error.find("dict-vera"), std::string::npos) << error;
}

TEST(DictQuality, GcideEntriesThatAreOldFormsOfAnotherWordGiveNoClue) {
    TempDir dir;
    // Two index lines carry the headword "tare", each with its own offset, so both entries have to
    // be read and judged separately. The first is only a former past tense of another verb.
    write_dictd(dir, "g", {{"tare", "Tare \\Tare\\, obs. imp. of {Tear}.\n   Tore.\n   [1913 Webster]\n"},
                           {"tare", "Tare \\Tare\\, n. [Cf. F. tare.]\n   A weed that grows among wheat.\n   [1913 Webster]\n"},
                           {"mores", "Mores \\Mo\"res\\, n. pl. [L.]\n   Customs.\n   [1913 Webster]\n"}});
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_gcide(dir.file("g.dict"), error)) << error;
    EXPECT_EQ(clues_of(b, "tare"), std::vector<std::string>{"Weed that grows among wheat"});
    EXPECT_EQ(clues_of(b, "mores"), std::vector<std::string>{"Customs"}) << "the language label \"[L.]\" is no accent";
}

TEST(DictQuality, TidyMergesOurClueFilesAndReportsWhatItLeavesOut) {
    TempDir dir;
    // The second line tests tidying: spaces around the parts go, the answer is joined in lower
    // case, and the empty clue after the last colon disappears.
    dir.write("a.txt", "ole:Bullfight cheer:Cry at a corrida\n  Ad Hoc : For one case only :\nno colon\n");
    dir.write("b.txt", "ole:Bullfight cheer:Ole Miss rival?\r\nfigs:Some fig trees:Newton fillings\nencyclopedia:Big book\n");
    // The merged lines and the reports go to separate files, because the first check compares
    // standard output byte for byte.
    const std::string cmd = std::string(WRITTEN_DICT_PROGRAM) + " --tidy " + dir.file("a.txt") + " " + dir.file("b.txt") +
                            " > " + dir.file("out.txt") + " 2> " + dir.file("err.txt");
    // Leaving clues out is normal work for --tidy and the status stays 0. A line without a colon
    // is reported and passed over here, whereas read_plain stops on one.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The answers of both files come out sorted, with LF ends, and the clue that both files give
    // for "ole" is printed once.
    EXPECT_EQ(read_file(dir.file("out.txt")),
              "adhoc:For one case only\nfigs:Newton fillings\nole:Bullfight cheer:Cry at a corrida\n");
    const std::string err = read_file(dir.file("err.txt"));
    for (const char* said : {"a.txt:3: no colon", "Some fig trees", "Ole Miss rival?", "encyclopedia"})
        EXPECT_NE(err.find(said), std::string::npos) << said << " in " << err;
}

TEST(DictQuality, CoverageLimitsSetTheExitStatus) {
    TempDir dir;
    dir.write("words.txt", "cat:Feline pet\ndog:Canine pet\n");
    Builder b;
    std::string error;
    ASSERT_TRUE(b.read_plain(dir.file("words.txt"), error)) << error;
    ASSERT_TRUE(b.write(dir.file("dict"), 1, error)) << error;
    // Tallies of published fill: cat 3 times, dog once, emu once.
    dir.write("fill.txt", "cat 3 3\ndog 1 1\nemu 1 1\n");
    // The two numbers after the option are the least percentage of occurrences and the least
    // percentage of distinct words, in that order.
    const std::string run = std::string(WRITTEN_COVERAGE_PROGRAM) + " --at-least ";
    const std::string args = " " + dir.file("dict") + " " + dir.file("fill.txt") + " > " + dir.file("out.txt");
    // 4 of 5 occurrences (80%), 2 of 3 distinct words (66.7%).
    EXPECT_EQ(std::system((run + "80 66" + args).c_str()), 0);
    // The 4 is cat's 3 plus dog's 1, out of 3 + 1 + 1 with emu. The file is read now because the
    // runs below write to it again.
    const std::string out = read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("4 of 5"), std::string::npos) << out;
    EXPECT_NE(out.find("2 of 3 distinct"), std::string::npos) << out;
    // Each of these runs raises one limit just past its value, 81 against 80% and then 67 against
    // 66.7%, so each limit is shown to fail the run by itself. The first run, at exactly 80, shows
    // that reaching a limit is enough.
    EXPECT_NE(std::system((run + "81 66" + args + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((run + "80 67" + args + " 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace written::test
