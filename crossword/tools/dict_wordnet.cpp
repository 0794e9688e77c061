// Words and clues from WordNet as Debian's wordnet-base installs it: the
// data files of nouns, verbs, adjectives and adverbs (synsets with their
// words, pointers and glosses), their index files (the order of a lemma's
// senses and how many of them are in common use) and the exception lists of
// irregular forms.
//
// A word's clues are the other words of its synsets, the first part of each
// gloss and, for nouns of concrete kinds, "Kind of" its hypernym. The words
// of a phrase ("ad hoc", "Ella Fitzgerald", "Aral Sea") are clued by the
// phrase with a blank ("Ad ___", "___ Fitzgerald, jazz singer"). Senses that
// WordNet's usage pointers mark as disparaging, an ethnic slur or obscene
// give no clue at all; archaic and rarely used senses rank below common
// ones. Every base word also lends its clues to its plural, verb forms and
// comparisons.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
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
    std::string hypernym;            // key of the first hypernym
    bool instance = false;           // the hypernym is that of an instance (a person, a place, an event)
    std::vector<std::string> usage;  // keys of its usage domains
    int lexfile = 0;                 // WordNet's lexicographer file (18 people, 15 places, ...)
    char pos = 'n';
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
std::string first_definition(const std::string& gloss_in) {
    // A field label before a colon ("printing: cancel, as of a correction")
    // is no definition.
    std::string gloss = gloss_in;
    const size_t colon = gloss.find(':');
    const size_t first = gloss.find_first_not_of(' ');
    if (colon != std::string::npos && first != std::string::npos && colon > first &&
        gloss.substr(first, colon - first).find_first_not_of("abcdefghijklmnopqrstuvwxyz ") == std::string::npos &&
        std::count(gloss.begin() + static_cast<long>(first), gloss.begin() + static_cast<long>(colon), ' ') <= 1 &&
        gloss.find_first_not_of(' ', colon + 1) != std::string::npos && gloss[gloss.find_first_not_of(' ', colon + 1)] != '"')
        gloss.erase(0, colon + 1);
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
    out.erase(0, lead);
    // A leading field label: "(Roman mythology) god of love" becomes "god
    // of love (Roman myth)"; "(baseball) a hit" becomes "a hit".
    if (!out.empty() && out[0] == '(') {
        const size_t close = out.find(')');
        if (close != std::string::npos && close + 2 < out.size()) {
            std::string label = out.substr(1, close - 1);
            out.erase(0, close + 1);
            out.erase(0, out.find_first_not_of(' '));
            const size_t myth = label.find(" mythology");
            if (myth != std::string::npos && myth > 0) out += " (" + label.substr(0, myth) + " myth)";
        }
    }
    return out;
}

// The key of a synset: its offset and its part of speech (satellite
// adjectives count as adjectives).
std::string key_of(const std::string& offset, char pos) { return offset + (pos == 's' ? 'a' : pos); }

// Reads one data file into `synsets` by key.
bool read_data(const std::string& path, char pos, std::unordered_map<std::string, Synset>& synsets, std::string& error) {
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
        if (count_hex.empty()) continue;
        Synset s;
        s.pos = pos;
        s.lexfile = std::atoi(lexfile.c_str());
        const int count = static_cast<int>(std::stoul(count_hex, nullptr, 16));
        for (int i = 0; i < count; ++i) {
            std::string word, lex_id;
            fields >> word >> lex_id;
            s.words.push_back(display_word(word));
        }
        int pointers = 0;
        fields >> pointers;
        for (int i = 0; i < pointers; ++i) {
            std::string symbol, target, target_pos, source_target;
            fields >> symbol >> target >> target_pos >> source_target;
            if (target_pos.empty()) break;
            if ((symbol == "@" || symbol == "@i") && s.hypernym.empty()) {
                s.hypernym = key_of(target, target_pos[0]);
                s.instance = symbol == "@i";
            }
            if (symbol == ";u") s.usage.push_back(key_of(target, target_pos[0]));
        }
        if (bar != std::string::npos) s.gloss = first_definition(line.substr(bar + 3));
        synsets.emplace(key_of(offset, pos), std::move(s));
    }
    return true;
}

// A lemma's senses in an index file: its synsets, commonest first, and how
// many of them were seen in WordNet's tagged texts (the rest are rare).
struct Senses {
    std::vector<std::string> offsets;
    int tagged = 0;
};

std::unordered_map<std::string, Senses> read_index(const std::string& path) {
    std::unordered_map<std::string, Senses> senses;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;
        std::istringstream fields(line);
        std::string lemma, pos;
        int synsets = 0, pointers = 0, sense_count = 0;
        fields >> lemma >> pos >> synsets >> pointers;
        std::string skip;
        for (int i = 0; i < pointers; ++i) fields >> skip;
        Senses& s = senses[lemma];
        fields >> sense_count >> s.tagged;
        for (int i = 0; i < synsets; ++i) {
            std::string offset;
            fields >> offset;
            s.offsets.push_back(offset);
        }
    }
    return senses;
}

// The place of synset `offset` among the senses of `word` (0 = commonest)
// and whether that sense is rare (never seen in the tagged texts, and not
// the word's first).
int sense_rank(const std::unordered_map<std::string, Senses>& index, const std::string& word,
               const std::string& offset, bool& rare) {
    std::string lemma;
    for (char ch : word) lemma.push_back(ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    rare = false;
    const auto it = index.find(lemma);
    if (it == index.end()) return 9;
    for (size_t i = 0; i < it->second.offsets.size(); ++i)
        if (it->second.offsets[i] == offset) {
            rare = i > 0 && static_cast<int>(i) >= it->second.tagged;
            return static_cast<int>(i);
        }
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

// True for an abbreviation as WordNet writes one: capitals only ("NATO") or
// ending in a full stop ("Dr.").
bool is_abbreviation(const std::string& w) {
    if (w.size() < 2 || w.find(' ') != std::string::npos) return false;
    if (w.back() == '.') return true;
    // "NATO", and "BoP" (two capitals in a short word).
    int capitals = 0;
    for (char ch : w) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) return false;
        capitals += std::isupper(static_cast<unsigned char>(ch)) ? 1 : 0;
    }
    return capitals == static_cast<int>(w.size()) || (capitals >= 2 && w.size() <= 5);
}

// True when an adjective takes -er and -est ("big", "tiny", "blue").
bool compares(const std::string& a) {
    if (a.size() > 6 || a.find(' ') != std::string::npos || a.find('-') != std::string::npos) return false;
    for (const char* tail : {"ed", "al", "ic", "ous", "ful", "ive", "ing", "ish", "less", "ar", "an"})
        if (a.size() > std::char_traits<char>::length(tail) &&
            a.compare(a.size() - std::char_traits<char>::length(tail), std::string::npos, tail) == 0)
            return false;
    // "bats", "nuts": no "batser".
    if (a.back() == 's' && a.compare(a.size() - 2, 2, "ss") != 0) return false;
    // Adjectives that do not compare: no "oner", "samer".
    static const std::set<std::string> absolute = {"one", "two", "three", "four", "five", "six", "seven", "eight",
                                                   "nine", "ten", "own", "same", "main", "mere", "sole", "prime",
                                                   "chief", "next", "last", "only", "whole", "dead", "first", "due"};
    if (absolute.count(a)) return false;
    return takes_er(a);
}

// The lexicographer files whose nouns are kinds of a thing a solver can
// picture (animals, artifacts, foods, plants, substances): only there does
// "Kind of" a hypernym name the kind. Elsewhere ("Kind of death" for a
// grave) it misleads.
bool concrete_kinds(int lexfile) { return lexfile == 5 || lexfile == 6 || lexfile == 13 || lexfile == 20 || lexfile == 27; }

// Hypernyms too general to tell a solver anything.
bool vague_kind(const std::string& kind) {
    static const std::set<std::string> vague = {
        "object", "whole", "thing", "entity", "artifact", "artefact", "instrumentality", "device", "container",
        "structure", "covering", "commodity", "material", "substance", "matter", "compound", "organism",
        "being", "animal", "plant", "vascular plant", "herb", "food", "foodstuff", "nutriment", "implement",
        "equipment", "article", "part", "unit", "system", "product", "chemical compound", "mixture",
        "chemical element", "element", "shrub", "tree", "woody plant", "solid", "fluid", "liquid"};
    return vague.count(kind) > 0;
}

// A short description of a person or a place from its gloss, for a blank
// clue: "United States jazz singer (1917-1996)" -> "U.S. jazz singer".
std::string short_description(const std::string& gloss) {
    std::string g;
    int depth = 0;
    for (char ch : gloss) {
        if (ch == '(') ++depth;
        if (depth == 0) g.push_back(ch);
        if (ch == ')' && depth > 0) --depth;
    }
    for (const char* lead : {"a ", "an ", "the "})
        if (g.rfind(lead, 0) == 0) g.erase(0, std::char_traits<char>::length(lead));
    if (g.rfind("United States ", 0) == 0) g.replace(0, 13, "U.S.");
    size_t cut = g.size();
    for (const char* stop : {" who ", " whose ", " that ", " which ", ",", ";", " and ", " known ", " noted ",
                             " remembered ", " best ", " famous ", " considered "}) {
        const size_t at = g.find(stop);
        if (at != std::string::npos && at < cut) cut = at;
    }
    g.resize(cut);
    while (!g.empty() && g.back() == ' ') g.pop_back();
    // "one of the Fathers of the Church" says nothing once cut short.
    if (g.size() > 36 || g == "one" || g.rfind("one of", 0) == 0) return "";
    // "capital" alone says too little: at least two words.
    return g.find(' ') != std::string::npos ? g : "";
}

// True when `word` as part of speech `pos` has no sense seen in WordNet's
// tagged texts while it has one as another part of speech.
bool untagged_part(const std::unordered_map<char, std::unordered_map<std::string, Senses>>& index, char pos,
                   const std::string& word) {
    std::string lemma;
    for (char ch : word) lemma.push_back(ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    const auto mine = index.find(pos);
    if (mine == index.end()) return false;
    const auto it = mine->second.find(lemma);
    if (it == mine->second.end() || it->second.tagged > 0) return false;
    for (const auto& [other, senses] : index) {
        if (other == pos) continue;
        const auto o = senses.find(lemma);
        if (o != senses.end() && o->second.tagged > 0) return true;
    }
    return false;
}

// True when `many` is a Latin plural of `one`: "maria" of "mare", "data"
// of "datum", "loci" of "locus", "bases" of "basis", "foramina" of
// "foramen", "larvae" of "larva", "indices" of "index".
bool latin_plural(const std::string& one, const std::string& many) {
    struct Rule {
        const char* one;
        const char* many;
    };
    static constexpr Rule rules[] = {{"e", "ia"},  {"um", "a"},  {"on", "a"},   {"us", "i"},
                                     {"is", "es"}, {"en", "ina"}, {"a", "ae"}, {"ex", "ices"}, {"ix", "ices"}};
    for (const Rule& r : rules) {
        const size_t a = std::char_traits<char>::length(r.one), b = std::char_traits<char>::length(r.many);
        if (one.size() <= a + 1 || many.size() <= b + 1) continue;
        if (one.compare(one.size() - a, a, r.one) != 0 || many.compare(many.size() - b, b, r.many) != 0) continue;
        if (one.compare(0, one.size() - a, many, 0, many.size() - b) == 0 && one.size() - a == many.size() - b)
            return true;
    }
    return false;
}

// The role a person's short description names, without the nationality:
// "U.S. playwright" -> "Playwright", "Japanese army officer" -> "Officer";
// "" when the description names no role one word can carry.
std::string person_role(const std::string& about) {
    const size_t space = about.rfind(' ');
    std::string role = about.substr(space == std::string::npos ? 0 : space + 1);
    if (role.size() < 4 || !std::islower(static_cast<unsigned char>(role[0]))) return "";
    // "man of letters", "doctor of the church": the last word is no role.
    for (const char* of : {" of ", " in ", " for ", " to "})
        if (about.find(of) != std::string::npos) return "";
    for (char ch : role)
        if (!std::isalpha(static_cast<unsigned char>(ch))) return "";
    static const std::set<std::string> vague = {"leader", "person", "figure", "man", "woman", "family", "member"};
    if (vague.count(role)) return "";
    role[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(role[0])));
    return role;
}

// The words of a phrase and what separates them ("bye-bye": "bye", "-",
// "bye").
void split_phrase(const std::string& phrase, std::vector<std::string>& words, std::vector<std::string>& gaps) {
    words.assign(1, "");
    gaps.clear();
    for (char ch : phrase) {
        if (ch == ' ' || ch == '-') {
            if (words.back().empty()) continue;
            gaps.push_back(std::string(1, ch));
            words.emplace_back();
        } else {
            words.back().push_back(ch);
        }
    }
    if (words.back().empty() && words.size() > 1) {
        words.pop_back();
        gaps.pop_back();
    }
}

}  // namespace

void Builder::note_capital(const std::vector<std::string>& words, const std::string& gloss) {
    std::string city;
    for (const std::string& w : words)
        if (is_name(w) && w.find(' ') == std::string::npos) {
            city = w;
            break;
        }
    if (city.empty()) return;
    // "capital of Sweden" among the words, or a gloss "the capital and
    // largest city of Ecuador".
    std::string country;
    for (const std::string& w : words)
        if (w.rfind("capital of ", 0) == 0) country = w.substr(11);
    if (country.empty()) {
        std::string g = gloss;
        for (const char* lead : {"the ", "a ", "national "})
            if (g.rfind(lead, 0) == 0) g.erase(0, std::char_traits<char>::length(lead));
        for (const char* lead : {"capital and largest city of ", "capital of "})
            if (g.rfind(lead, 0) == 0) {
                std::istringstream rest(g.substr(std::char_traits<char>::length(lead)));
                std::string w;
                while (rest >> w && is_name(w)) {
                    while (!w.empty() && !std::isalpha(static_cast<unsigned char>(w.back()))) w.pop_back();
                    country += (country.empty() ? "" : " ") + w;
                }
                break;
            }
    }
    if (!country.empty() && is_name(country)) capitals_.emplace(country, city);
}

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
    // Every synset of every part first: usage pointers lead from a verb or
    // an adjective to a noun.
    std::unordered_map<std::string, Synset> synsets;
    for (const Part& part : parts)
        if (!read_data(folder + "/" + part.data, part.pos, synsets, error)) return false;
    std::unordered_map<char, std::unordered_map<std::string, Senses>> index;
    for (const Part& part : parts) {
        index[part.pos] = read_index(folder + "/" + part.index);
        for (const auto& [lemma, senses] : index[part.pos]) {
            std::string w = lemma;
            for (char& ch : w)
                if (ch == '_') ch = ' ';
            if (w.find(' ') == std::string::npos) note_use(lemma, senses.tagged > 0);
            if (part.pos == 'n') add_noun(w);
            if (part.pos == 'v') add_verb(w);
        }
    }
    // The usage domains a sense may be marked with.
    enum Usage { Plain = 0, Offensive = 1, Archaic = 2 };
    std::unordered_map<std::string, int> usage_of;
    for (const auto& [key, s] : synsets) {
        for (const std::string& domain : s.usage) {
            if (usage_of.count(domain)) continue;
            int u = Plain;
            const auto d = synsets.find(domain);
            if (d != synsets.end())
                for (const std::string& w : d->second.words) {
                    if (w == "disparagement" || w == "ethnic slur" || w == "obscenity" || w == "vulgarism" ||
                        w == "dirty word" || w == "smut" || w == "profanity")
                        u = Offensive;
                    else if ((w == "archaism" || w == "archaicism") && u == Plain)
                        u = Archaic;
                }
            usage_of[domain] = u;
        }
    }
    for (const auto& [key, s] : synsets) {
        const char pos = s.pos;
        bool offensive_sense = false, archaic = false;
        for (const std::string& domain : s.usage) {
            offensive_sense = offensive_sense || usage_of[domain] == Offensive;
            archaic = archaic || usage_of[domain] == Archaic;
        }
        // A slur's synset gives no clue to any of its words, nor to its
        // words' plurals; nor does a sense one of whose words is a slur or
        // an obscenity ("tit" as "boob").
        for (const std::string& w : s.words) {
            std::string low;
            for (char ch : w) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
            offensive_sense = offensive_sense || always_denied(low);
        }
        if (offensive_sense) continue;
        const std::string offset = key.substr(0, key.size() - 1);
        std::string kind;
        const Synset* up = nullptr;
        if (pos == 'n' && !s.hypernym.empty()) {
            const auto it = synsets.find(s.hypernym);
            if (it != synsets.end() && !it->second.words.empty()) {
                up = &it->second;
                if (!s.instance && concrete_kinds(s.lexfile) && !vague_kind(up->words[0])) kind = up->words[0];
            }
        }
        const bool person = s.instance && s.lexfile == 18;
        const bool place = s.instance && s.lexfile == 15;
        if (place) note_capital(s.words, s.gloss);
        for (const std::string& word : s.words) {
            bool rare = false;
            const int rank = sense_rank(index[pos], word, offset, rare);
            // A part of speech never seen in the tagged texts where another
            // is ("tree" the verb, "Corner", beside the noun): all its
            // senses are rare.
            if (!rare && untagged_part(index, pos, word)) rare = true;
            const bool weak = archaic || rare;
            // The words of a phrase, each clued by the phrase with a blank.
            if (word.find_first_of(" -") != std::string::npos) {
                std::vector<std::string> parts_of, gaps;
                split_phrase(word, parts_of, gaps);
                std::string about = person || place ? short_description(s.gloss) : "";
                // "capital of Libya" is a description itself: "Tripoli,
                // capital of ___" names what it describes.
                std::string named;
                if ((person || place) && std::islower(static_cast<unsigned char>(word[0]))) {
                    for (const std::string& other : s.words)
                        if (is_name(other) && other.find(' ') == std::string::npos) {
                            named = other;
                            break;
                        }
                    if (named.empty()) continue;
                    about.clear();
                }
                // "Hulsea nana", "genus Emilia": a Latin name's blank is no clue.
                const bool latin = (s.lexfile == 5 || s.lexfile == 20 || word.rfind("genus ", 0) == 0) &&
                                   (is_name(word) || word.rfind("genus ", 0) == 0);
                if (!latin && parts_of.size() >= 2 && parts_of.size() <= 4 && word.size() <= 28) {
                    const int sense = new_sense();
                    for (size_t i = 0; i < parts_of.size(); ++i) {
                        // "cat's-ear" has no blank for CATS.
                        if (parts_of[i].find('\'') != std::string::npos) continue;
                        const std::string answer = answer_of(parts_of[i]);
                        if (answer.empty()) continue;
                        std::string blank;
                        for (size_t k = 0; k < parts_of.size(); ++k) {
                            blank += k == i ? "___" : parts_of[k];
                            if (k < gaps.size()) blank += gaps[k];
                        }
                        if (!about.empty()) blank += ", " + about;
                        if (!named.empty()) blank = named + ", " + blank;
                        const int how = weak ? Weak : Blank;
                        add(parts_of[i], blank, WordNet, rank, sense, how);
                    }
                }
            }
            if (answer_of(word).empty() && answer_of(inflect_noun_plural(word)).empty() &&
                answer_of(word + "ed").empty())
                continue;
            BaseClues base;
            const int sense = new_sense();
            base.rank = rank;
            base.weak = weak;
            const bool short_form = is_abbreviation(word);
            // A number's Roman numeral is written in capitals: "XII", not "Xii".
            const bool number = std::any_of(s.words.begin(), s.words.end(), [](const std::string& w) {
                return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
            });
            for (std::string other : s.words)
                if (other != word) {
                    // "mare" and its plural "maria" share a synset: neither
                    // clues the other, the number would be wrong.
                    if (pos == 'n' && (inflect_noun_plural(other) == word || inflect_noun_plural(word) == other ||
                                       latin_plural(other, word) || latin_plural(word, other)))
                        continue;
                    if (number && other.find_first_not_of("ivxlcdm") == std::string::npos)
                        for (char& ch : other) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                    // A plant's or an animal's Latin name ("Trapa bicornis")
                    // tells few solvers anything.
                    const bool binomial = (s.lexfile == 5 || s.lexfile == 20) && is_name(other) &&
                                          other.find(' ') != std::string::npos &&
                                          std::islower(static_cast<unsigned char>(other[other.find(' ') + 1]));
                    if (binomial) {
                        add(word, other, WordNet, rank, sense, Weak);
                        base.synonyms.push_back(other);
                        continue;
                    }
                    // An abbreviation's clue says it is one.
                    const bool expands = short_form && other.size() > word.size() + 2 && !is_abbreviation(other);
                    add(word, expands ? other + " (abbr.)" : other, WordNet, rank, sense,
                        weak ? Weak : expands ? Synonym : -1);
                    base.synonyms.push_back(other);
                }
            if (!s.gloss.empty()) {
                // A person's gloss, however short, says less than a role and a
                // given name ("U.S. playwright" below "Playwright Clifford").
                add(word, puzzle_style(s.gloss), WordNet, rank, sense, weak ? Weak : person ? Definition : -1);
                base.definitions.push_back(s.gloss);
            }
            // A person's or a place's name alone: what it is, in short
            // ("Roman poet" for Ovid).
            if ((person || place) && word.find(' ') == std::string::npos) {
                const std::string about = short_description(s.gloss);
                if (!about.empty() && about != s.gloss) add(word, about, WordNet, rank, sense, weak ? Weak : Definition);
                // A surname the synset also holds with a first name ("Odets",
                // "Clifford Odets"): "Playwright Clifford", the role without
                // the nationality, which alone is too vague.
                if (person && !about.empty()) {
                    const std::string role = person_role(about);
                    for (const std::string& other : s.words) {
                        const size_t space = other.find(' ');
                        if (role.empty() || space == std::string::npos || other.find(' ', space + 1) != std::string::npos ||
                            !is_name(other))
                            continue;
                        // The given name before the surname, or after it
                        // where the synset writes it so ("Tojo Hideki").
                        std::string given;
                        if (other.compare(space + 1, std::string::npos, word) == 0) given = other.substr(0, space);
                        if (other.compare(0, space, word) == 0) given = other.substr(space + 1);
                        if (given.empty() || !is_name(given)) continue;
                        add(word, role + " " + given, WordNet, rank, sense, weak ? Weak : Synonym);
                        break;
                    }
                }
            }
            if (!kind.empty()) {
                add(word, "Kind of " + kind, WordNet, rank, sense, Weak);
                base.kinds.push_back(kind);
            }
            const char base_pos = pos == 's' ? 'a' : pos;
            if (base_pos == 'r' || is_name(word)) continue;
            add_base(word, base_pos, base);
            if (base_pos == 'n') {
                add_inflection(inflect_noun_plural(word), {word, Form::Plural, 'n'});
            } else if (base_pos == 'v') {
                for (Form f : {Form::Third, Form::Past, Form::Ing})
                    add_inflection(inflect_phrase(word, 'v', f), {word, f, 'v'});
            } else if (base_pos == 'a' && compares(word)) {
                for (Form f : {Form::Comparative, Form::Superlative})
                    add_inflection(inflect_adjective(word, f), {word, f, 'a'});
            }
        }
    }
    return true;
}

}  // namespace written::dict
