// The dictionary builder behind written-dict: gathers words of 2 to 8
// letters with their clues from plain word:clue:clue files, WordNet, GCIDE
// and a few smaller sources (abbreviations, chemical elements, country and
// state codes, short foreign words), chooses each word's clues (hand-written
// ones alone when there are any, else the best kinds of clue of its common
// senses; never one that holds the answer or one of its forms) and writes the
// seven scrambled, sorted dictionary files.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace written::dict {

constexpr size_t kMaxClue = 90;     // the clue field of the word table
constexpr size_t kMaxClues = 6;     // clues kept per word
// Clues kept per word from the sources: the page picks one of a line's clues
// at random, and a source's fourth sense is seldom one a solver knows.
constexpr size_t kMaxSourceClues = 3;
constexpr size_t kMaxLine = 998;    // decoded line without its line end

// Where a clue came from; lower sorts first among clues of one kind.
enum Source : int { Handmade = 0, WordNet = 1, Gcide = 2, Derived = 3, Foreign = 4, Codes = 5, Acronyms = 6 };

// How good a kind of clue is for a solver; a word's clues of a worse kind
// are printed only when it has fewer than two of a better one.
enum Kind : int {
    Best = 0,        // hand-written
    Synonym = 1,     // a synonym or a short definition of a common sense
    Definition = 2,  // a longer definition; a person's or a place's blank
    Blank = 3,       // the blank of a phrase ("Ad ___"); a derived clue
    Weak = 4,        // "Kind of", archaic and rare senses, foreign words
    LastResort = 5,  // computing acronyms
};

struct Candidate {
    std::string text;
    int source;
    int rank;   // the sense's place among the word's senses, commonest first
    int sense;  // which sense of which source it came from (0: none)
    int kind;   // a Kind
};

// How an inflected form relates to its base word.
enum class Form { Plural, Third, Past, Ing, Comparative, Superlative };

struct Inflection {
    std::string base;
    Form form;
    char pos;  // 'n', 'v' or 'a'
};

// What a base word brings for its inflected forms: its synonyms and its
// definitions, by part of speech.
struct BaseClues {
    std::vector<std::string> synonyms;     // display form, as written
    std::vector<std::string> definitions;  // lower-case start, unpunctuated end
    std::vector<std::string> kinds;        // nouns: the words it is a kind of
    int rank = 0;                          // the sense's place, commonest first
    bool weak = false;                     // an archaic or rare sense
    int source = WordNet;                  // where the base's clues came from
};

class Builder {
public:
    // The answer form of a word or phrase: its letters in lower case, or ""
    // when it has other characters or is not 2 to 8 letters long.
    static std::string answer_of(const std::string& phrase);
    static std::string answer_of_folded(const std::string& phrase);

    // Cleans a clue: ASCII only, one space between words, no colon, capital
    // first letter, at most 90 characters. "" when nothing usable is left.
    // A lone full stop at the end goes unless `as_written` (our own clues
    // keep the stop of "Toronto's prov.").
    static std::string clean_clue(const std::string& text, bool as_written = false);

    // UTF-8 accented letters and typographic marks to ASCII; "" when the
    // text holds a character without an ASCII form.
    static std::string fold_ascii(const std::string& text);

    // True when `clue` holds `answer` (without regard to case or spaces) or
    // a word of the same stem ("Some fig trees" holds figs, "One who writes"
    // holds writer).
    static bool holds_answer(const std::string& clue, const std::string& answer);
    static bool shares_phrase_word(const std::string& clue, const std::string& phrase);
    // The stems a word may have: itself and what is left without an
    // inflection or a common ending (writers: writer, write, writ).
    static std::vector<std::string> stems(const std::string& word);
    // What a word may be built on, and whether a derived ending ("-ate",
    // "-ic", "-er") was taken off to get there.
    struct Root {
        std::string base;
        bool derived;
    };
    static std::vector<Root> roots(const std::string& word);

    // Offers a clue for a word (the word as it stands in a source). The kind
    // defaults from the clue's length: a short one is a Synonym.
    void add(const std::string& word, const std::string& clue, int source, int rank = 0, int sense = 0,
             int kind = -1);
    // A new sense number for add().
    int new_sense() { return ++senses_; }

    // A source's definition the way a puzzle words it: no leading "A",
    // "An" or "The" ("A tall perennial woody plant": "Tall perennial woody
    // plant"); a blank or a phrase such as "A la carte" stays as it is.
    static std::string drop_asides(const std::string& text);
    static std::string puzzle_style(const std::string& definition);

    // Records whether WordNet's tagged texts hold `lemma` (one word, lower
    // case) in some sense: a one-word clue that is a word never seen there
    // ("Chicane", "Gelt") ranks with the weak clues.
    void note_use(const std::string& lemma, bool tagged);
    // True when `word` (one word) or its stem is known only untagged.
    bool rare_word(const std::string& word) const;

    // True when a clue holds a word no puzzle page should print.
    static bool offensive(const std::string& clue);
    // True for a cross-reference or a broken piece of a definition rather than a clue.
    static bool dictionary_fragment(const std::string& clue);

    // Records what a base word offers its inflected forms.
    void add_base(const std::string& word, char pos, const BaseClues& clues);
    // Records an inflected form of a base word.
    void add_inflection(const std::string& form, const Inflection& how);

    // Reads word:clue:clue lines; false with `error` set on a bad file.
    bool read_plain(const std::string& path, std::string& error);
    // Reads WordNet's data files from `folder`.
    bool read_wordnet(const std::string& folder, std::string& error);
    // Reads GCIDE's dictd files (`path` is the .dict or .dict.dz file; the
    // .index beside it).
    bool read_gcide(const std::string& path, std::string& error);
    // Reads a FreeDict foreign-to-English dictd file (`language` as clues
    // name it: "French"); short words only, clued "Summer, in Paris".
    bool read_freedict(const std::string& path, const std::string& language, std::string& error);
    // Reads dict-elements' file: the chemical elements' names and symbols.
    bool read_elements(const std::string& path, std::string& error);
    // Reads dict-vera's computing acronyms (the last resort for a word).
    bool read_vera(const std::string& path, std::string& error);
    // Reads the iso-codes JSON files in `folder`: country codes (clued by
    // the capital when WordNet, read before, names it) and the codes of the
    // U.S. states and Canada's provinces.
    bool read_iso_codes(const std::string& folder, std::string& error);

    // Turns the recorded inflections into clues (after all sources).
    void derive_inflections();

    // The chosen clues of every word, sorted by word.
    std::map<std::string, std::vector<std::string>> chosen() const;

    // Writes two.dat ... eight.dat into `folder`; false with `error` set.
    bool write(const std::string& folder, uint32_t seed, std::string& error) const;

    size_t words() const { return candidates_.size(); }

    // A noun that a definition's head may be: the plural of a definition is
    // made only when its head is one (read_wordnet adds WordNet's nouns).
    void add_noun(const std::string& noun) { nouns_.insert(noun); }
    // A verb that a definition may start with, for its inflected forms.
    void add_verb(const std::string& verb) { verbs_.insert(verb); }

private:
    std::map<std::string, std::vector<Candidate>> candidates_;
    std::map<std::string, bool> used_;  // lemma: seen in the tagged texts
    std::set<std::string> nouns_;
    std::set<std::string> verbs_;
    std::map<std::string, std::string> capitals_;  // country: its capital, from WordNet's places
    void note_capital(const std::vector<std::string>& words, const std::string& gloss);
    std::string plural_definition(const std::string& def) const;
    bool ends_in_noun(const std::string& piece) const;
    std::string first_piece(const std::string& text, size_t longest = 40) const;
    // True when WordNet knows `word` as an adjective.
    bool adjective_base(const std::string& word) const;
    // True when a phrase starts with a verb ("move fast", "to bring").
    bool verb_phrase(const std::string& phrase) const;
    std::map<std::string, std::map<char, std::vector<BaseClues>>> bases_;
    int senses_ = 0;
    std::multimap<std::string, Inflection> inflections_;
};

// Regular and irregular English inflection, for the derived clues.
std::string inflect_noun_plural(const std::string& word);
std::string inflect_verb(const std::string& verb, Form form);
std::string inflect_adjective(const std::string& adj, Form form);
// True when an adjective compares with -er and -est ("big", "tiny", "narrow").
bool takes_er(const std::string& adj);
// Inflects a phrase: the head word of a noun phrase (its last word, or the
// one before "of"), the first word of a verb phrase.
std::string inflect_phrase(const std::string& phrase, char pos, Form form);
// Registers an irregular form (from WordNet's exception lists).
void add_irregular(char pos, const std::string& base, const std::string& form);

// One entry of a dictd dictionary: the headword its index names and the
// entry's text.
struct DictdEntry {
    std::string headword;
    std::string body;
};
// Reads every entry of a dictd file (`path` the .dict or .dict.dz file, the
// .index beside it), skipping headwords longer than `max_letters` (0: none).
bool read_dictd(const std::string& path, size_t max_letters, std::vector<DictdEntry>& out, std::string& error);

// True when a clue holds a slur or a word no puzzle page should print.
bool denied_word(const std::string& lower_word);
// The same, less the slurs that are also ordinary words ("nip", "coon").
bool always_denied(const std::string& lower_word);

// The decoded line written for a word and its clues.
std::string plain_line(const std::string& word, const std::vector<std::string>& clues);

}  // namespace written::dict
