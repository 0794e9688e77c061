// The dictionary builder behind written-dict: gathers words of 2 to 8
// letters with their clues from a plain word:clue:clue file, from WordNet and
// from GCIDE, chooses each word's clues (short ones first, never one holding
// the answer) and writes the seven scrambled, sorted dictionary files.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace written::dict {

constexpr size_t kMaxClue = 90;     // the clue field of the word table
constexpr size_t kMaxClues = 6;     // clues kept per word
constexpr size_t kMaxLine = 998;    // decoded line without its line end

// Where a clue came from; lower sorts first.
enum Source : int { Handmade = 0, WordNet = 1, Gcide = 2, Derived = 3 };

struct Candidate {
    std::string text;
    int source;
    int rank;   // the sense's place among the word's senses, commonest first
    int sense;  // which sense of which source it came from (0: none)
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
};

class Builder {
public:
    // The answer form of a word or phrase: its letters in lower case, or ""
    // when it has other characters or is not 2 to 8 letters long.
    static std::string answer_of(const std::string& phrase);

    // Cleans a clue: ASCII only, one space between words, no colon, capital
    // first letter, at most 90 characters. "" when nothing usable is left.
    static std::string clean_clue(const std::string& text);

    // True when `clue` holds `answer` (without regard to case or spaces).
    static bool holds_answer(const std::string& clue, const std::string& answer);

    // Offers a clue for a word (the word as it stands in a source).
    void add(const std::string& word, const std::string& clue, int source, int rank = 0, int sense = 0);
    // A new sense number for add().
    int new_sense() { return ++senses_; }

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

    // Turns the recorded inflections into clues (after all sources).
    void derive_inflections();

    // The chosen clues of every word, sorted by word.
    std::map<std::string, std::vector<std::string>> chosen() const;

    // Writes two.dat ... eight.dat into `folder`; false with `error` set.
    bool write(const std::string& folder, uint32_t seed, std::string& error) const;

    size_t words() const { return candidates_.size(); }

private:
    std::map<std::string, std::vector<Candidate>> candidates_;
    std::map<std::string, std::map<char, std::vector<BaseClues>>> bases_;
    int senses_ = 0;
    std::multimap<std::string, Inflection> inflections_;
};

// Regular and irregular English inflection, for the derived clues.
std::string inflect_noun_plural(const std::string& word);
std::string inflect_verb(const std::string& verb, Form form);
std::string inflect_adjective(const std::string& adj, Form form);
// Inflects a phrase: the head word of a noun phrase (its last word, or the
// one before "of"), the first word of a verb phrase.
std::string inflect_phrase(const std::string& phrase, char pos, Form form);
// Registers an irregular form (from WordNet's exception lists).
void add_irregular(char pos, const std::string& base, const std::string& form);

// The decoded line written for a word and its clues.
std::string plain_line(const std::string& word, const std::vector<std::string>& clues);

}  // namespace written::dict
