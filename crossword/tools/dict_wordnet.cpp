// Words and clues from WordNet as Debian's wordnet-base installs it: the
// data files of nouns, verbs, adjectives and adverbs (synsets with their
// words, pointers and glosses) and the exception lists of irregular forms.
// A word's clues are the other words of its synsets, the first part of each
// gloss and, for nouns, "Kind of" its hypernym; every base word also lends
// its clues to its plural, verb forms and comparisons.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/dict_builder.h"

namespace written::dict {

namespace {

struct Synset {
    std::vector<std::string> words;  // display form: spaces, markers removed
    std::string gloss;               // the first definition of the gloss
    std::string hypernym;            // offset of the first hypernym
};

// "true_cat" -> "true cat"; adjective markers "(a)", "(p)", "(ip)" dropped.
std::string display_word(std::string w) {
    if (const size_t paren = w.find('('); paren != std::string::npos) w.resize(paren);
    for (char& ch : w)
        if (ch == '_') ch = ' ';
    return w;
}

// The first definition of a gloss: up to the first ";" outside quotes,
// without the examples in quotes.
std::string first_definition(const std::string& gloss) {
    std::string out;
    bool quoted = false;
    for (char ch : gloss) {
        if (ch == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (ch == ';' || ch == ':') break;
        out.push_back(ch);
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
    size_t lead = 0;
    while (lead < out.size() && out[lead] == ' ') ++lead;
    return out.substr(lead);
}

// Reads one data file into `synsets` by offset.
bool read_data(const std::string& path, std::unordered_map<std::string, Synset>& synsets, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": does not open (is wordnet-base installed?)";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;  // the licence at the top
        const size_t bar = line.find(" | ");
        std::istringstream fields(line.substr(0, bar));
        std::string offset, lexfile, type, count_hex;
        fields >> offset >> lexfile >> type >> count_hex;
        Synset s;
        const int count = static_cast<int>(std::stoul(count_hex, nullptr, 16));
        for (int i = 0; i < count; ++i) {
            std::string word, lex_id;
            fields >> word >> lex_id;
            s.words.push_back(display_word(word));
        }
        int pointers = 0;
        fields >> pointers;
        for (int i = 0; i < pointers; ++i) {
            std::string symbol, target, pos, source_target;
            fields >> symbol >> target >> pos >> source_target;
            if ((symbol == "@" || symbol == "@i") && s.hypernym.empty()) s.hypernym = target;
        }
        if (bar != std::string::npos) s.gloss = first_definition(line.substr(bar + 3));
        synsets.emplace(offset, std::move(s));
    }
    return true;
}

// Reads an index file: for every lemma its synsets, commonest sense first.
std::unordered_map<std::string, std::vector<std::string>> read_index(const std::string& path) {
    std::unordered_map<std::string, std::vector<std::string>> senses;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;
        std::istringstream fields(line);
        std::string lemma, pos;
        int synsets = 0, pointers = 0;
        fields >> lemma >> pos >> synsets >> pointers;
        std::string skip;
        for (int i = 0; i < pointers; ++i) fields >> skip;
        fields >> skip >> skip;  // sense count, tagged sense count
        std::vector<std::string>& offsets = senses[lemma];
        for (int i = 0; i < synsets; ++i) {
            std::string offset;
            fields >> offset;
            offsets.push_back(offset);
        }
    }
    return senses;
}

// The place of synset `offset` among the senses of `word` (0 = commonest).
int sense_rank(const std::unordered_map<std::string, std::vector<std::string>>& index, const std::string& word,
               const std::string& offset) {
    std::string lemma;
    for (char ch : word) lemma.push_back(ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    const auto it = index.find(lemma);
    if (it == index.end()) return 9;
    for (size_t i = 0; i < it->second.size(); ++i)
        if (it->second[i] == offset) return static_cast<int>(i);
    return 9;
}

// Reads an exception list: "inflected base" lines.
void read_exceptions(const std::string& path, char pos, Builder& builder) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string form, base;
        fields >> form >> base;
        if (form.empty() || base.empty() || form == base) continue;
        for (char& ch : form) if (ch == '_') ch = ' ';
        for (char& ch : base) if (ch == '_') ch = ' ';
        Form kind;
        if (pos == 'n') {
            kind = Form::Plural;
        } else if (pos == 'v') {
            kind = form.size() > 3 && form.compare(form.size() - 3, 3, "ing") == 0 ? Form::Ing : Form::Past;
        } else if (form.size() > 3 && form.compare(form.size() - 3, 3, "est") == 0) {
            kind = Form::Superlative;
        } else if (form.size() > 2 && form.compare(form.size() - 2, 2, "er") == 0) {
            kind = Form::Comparative;
        } else {
            continue;
        }
        add_irregular(pos, base, form);
        builder.add_inflection(form, {base, kind, pos});
    }
}

// True when a display word is a capitalised name ("Erie", "Lake Erie").
bool is_name(const std::string& w) { return !w.empty() && std::isupper(static_cast<unsigned char>(w[0])); }

// True when an adjective takes -er and -est ("big", "tiny", "blue").
bool compares(const std::string& a) {
    if (a.size() > 6 || a.find(' ') != std::string::npos || a.find('-') != std::string::npos) return false;
    for (const char* tail : {"ed", "al", "ic", "ous", "ful", "ive", "ing", "ish", "less", "ar", "an"})
        if (a.size() > std::char_traits<char>::length(tail) &&
            a.compare(a.size() - std::char_traits<char>::length(tail), std::string::npos, tail) == 0)
            return false;
    return true;
}

}  // namespace

bool Builder::read_wordnet(const std::string& folder, std::string& error) {
    struct Part {
        const char* data;
        const char* exc;
        const char* index;
        char pos;
    };
    static constexpr Part parts[] = {{"data.noun", "noun.exc", "index.noun", 'n'},
                                     {"data.verb", "verb.exc", "index.verb", 'v'},
                                     {"data.adj", "adj.exc", "index.adj", 'a'},
                                     {"data.adv", "adv.exc", "index.adv", 'r'}};
    for (const Part& part : parts) {
        // Exceptions first: the regular forms below must see them.
        read_exceptions(folder + "/" + part.exc, part.pos, *this);
    }
    for (const Part& part : parts) {
        std::unordered_map<std::string, Synset> synsets;
        if (!read_data(folder + "/" + part.data, synsets, error)) return false;
        const auto index = read_index(folder + "/" + part.index);
        for (const auto& [offset, s] : synsets) {
            std::string kind;
            if (part.pos == 'n' && !s.hypernym.empty()) {
                const auto up = synsets.find(s.hypernym);
                if (up != synsets.end() && !up->second.words.empty()) kind = up->second.words[0];
            }
            for (const std::string& word : s.words) {
                if (answer_of(word).empty() && answer_of(inflect_noun_plural(word)).empty() &&
                    answer_of(word + "ed").empty())
                    continue;
                BaseClues base;
                const int rank = sense_rank(index, word, offset);
                const int sense = new_sense();
                base.rank = rank;
                for (const std::string& other : s.words)
                    if (other != word) {
                        add(word, other, WordNet, rank, sense);
                        base.synonyms.push_back(other);
                    }
                if (!s.gloss.empty()) {
                    add(word, s.gloss, WordNet, rank, sense);
                    base.definitions.push_back(s.gloss);
                }
                if (!kind.empty()) {
                    add(word, "Kind of " + kind, WordNet, rank, sense);
                    base.kinds.push_back(kind);
                }
                const char pos = part.pos == 's' ? 'a' : part.pos;
                if (pos == 'r' || is_name(word)) continue;
                add_base(word, pos, base);
                if (pos == 'n') {
                    add_inflection(inflect_noun_plural(word), {word, Form::Plural, 'n'});
                } else if (pos == 'v') {
                    for (Form f : {Form::Third, Form::Past, Form::Ing})
                        add_inflection(inflect_phrase(word, 'v', f), {word, f, 'v'});
                } else if (pos == 'a' && compares(word)) {
                    for (Form f : {Form::Comparative, Form::Superlative})
                        add_inflection(inflect_adjective(word, f), {word, f, 'a'});
                }
            }
        }
    }
    return true;
}

}  // namespace written::dict
