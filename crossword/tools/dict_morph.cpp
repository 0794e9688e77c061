// English inflection for the builder's derived clues: plurals, verb forms
// and comparisons by the regular rules, with the irregular forms that
// WordNet's exception lists give taking their place.
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tools/dict_builder.h"

namespace written::dict {

// Irregular forms by part of speech and base: noun plurals; verb past forms
// and -ing forms; adjective comparisons.
static std::map<std::string, std::vector<std::string>>& irregular(char pos) {
    static std::map<char, std::map<std::string, std::vector<std::string>>> all;
    return all[pos];
}

void add_irregular(char pos, const std::string& base, const std::string& form) {
    irregular(pos)[base].push_back(form);
}

static bool vowel(char ch) { return ch == 'a' || ch == 'e' || ch == 'i' || ch == 'o' || ch == 'u'; }

static bool ends_with(const std::string& w, const char* tail) {
    const std::string t = tail;
    return w.size() >= t.size() && w.compare(w.size() - t.size(), t.size(), t) == 0;
}

// The irregular form of `base` that ends (or not) with `tail`, or "".
static std::string irregular_form(char pos, const std::string& base, const char* tail, bool want_tail) {
    const auto& table = irregular(pos);
    const auto it = table.find(base);
    if (it == table.end()) return "";
    for (const std::string& f : it->second)
        if (!*tail || ends_with(f, tail) == want_tail) return f;
    return "";
}

// True for a one-syllable word ending consonant-vowel-consonant, whose last
// letter doubles before -ed, -ing, -er ("stop", "plan", "big").
static bool doubles(const std::string& w) {
    if (w.size() < 3) return false;
    const char a = w[w.size() - 3], b = w[w.size() - 2], c = w[w.size() - 1];
    if (vowel(a) || !vowel(b) || vowel(c) || c == 'w' || c == 'x' || c == 'y') return false;
    int groups = 0;
    for (size_t i = 0; i < w.size(); ++i)
        if (vowel(w[i]) && (i == 0 || !vowel(w[i - 1]))) ++groups;
    return groups == 1;
}

std::string inflect_noun_plural(const std::string& word) {
    if (word.empty()) return word;
    std::string low;
    for (char ch : word) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    if (std::string irr = irregular_form('n', low, "", false); !irr.empty()) {
        if (std::isupper(static_cast<unsigned char>(word[0]))) irr[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(irr[0])));
        return irr;
    }
    // Irregular plurals that WordNet's list leaves to its own rules.
    static const std::map<std::string, std::string> irregulars = {
        {"child", "children"}, {"foot", "feet"}, {"tooth", "teeth"}, {"goose", "geese"}, {"mouse", "mice"},
        {"louse", "lice"},     {"ox", "oxen"},   {"person", "people"}, {"die", "dice"}, {"leaf", "leaves"},
        {"wife", "wives"},     {"knife", "knives"}, {"life", "lives"}, {"half", "halves"}, {"wolf", "wolves"},
        {"calf", "calves"},    {"shelf", "shelves"}, {"thief", "thieves"}, {"loaf", "loaves"}, {"elf", "elves"},
        {"sheep", "sheep"},    {"deer", "deer"}, {"fish", "fish"}, {"species", "species"}, {"series", "series"},
        {"moose", "moose"},    {"bison", "bison"}, {"salmon", "salmon"}, {"trout", "trout"}, {"swine", "swine"},
        {"elk", "elk"},        {"aircraft", "aircraft"}, {"offspring", "offspring"}};
    for (const auto& [one, many] : irregulars)
        if (low == one || (low.size() > one.size() + 1 && ends_with(low, one.c_str()) && one.size() >= 4))
            return word.substr(0, word.size() - one.size()) + many;
    // woman, fireman: -men; but human, German, shaman, talisman.
    if (ends_with(low, "man") && low != "human" && low != "german" && low != "shaman" && low != "talisman" &&
        low != "caiman" && low != "ottoman" && low != "roman" && low != "cayman" && low != "dolman" &&
        low != "hetman" && low != "walkman")
        return word.substr(0, word.size() - 3) + "men";
    if (ends_with(low, "s") || ends_with(low, "x") || ends_with(low, "z") || ends_with(low, "ch") || ends_with(low, "sh"))
        return word + "es";
    if (ends_with(low, "y") && low.size() > 1 && !vowel(low[low.size() - 2]))
        return word.substr(0, word.size() - 1) + "ies";
    return word + "s";
}

// Verbs whose past and past participle are the base itself ("put", never
// "putted"); WordNet's exception lists leave them out.
static bool unchanged_past(const std::string& verb) {
    static const char* const verbs[] = {"bet", "bid", "broadcast", "burst", "cast", "cost", "cut", "fit", "forecast",
                                        "hit", "hurt", "let", "offset", "put", "quit", "read", "reset", "rid",
                                        "set", "shed", "shut", "slit", "split", "spread", "thrust", "upset", "wed",
                                        "beat", "outbid", "recast", "typeset", "undercut", "inset", "input", "output"};
    for (const char* v : verbs)
        if (verb == v) return true;
    return false;
}

std::string inflect_verb(const std::string& verb, Form form) {
    if (verb.empty()) return verb;
    if (form == Form::Past && unchanged_past(verb)) return verb;
    if (verb == "be") return form == Form::Third ? "is" : form == Form::Past ? "was" : "being";
    if (verb == "have") return form == Form::Third ? "has" : form == Form::Past ? "had" : "having";
    const size_t n = verb.size();
    switch (form) {
        case Form::Third:
            if (verb == "do" || verb == "go") return verb + "es";
            if (ends_with(verb, "s") || ends_with(verb, "x") || ends_with(verb, "z") || ends_with(verb, "ch") ||
                ends_with(verb, "sh"))
                return verb + "es";
            if (ends_with(verb, "y") && n > 1 && !vowel(verb[n - 2])) return verb.substr(0, n - 1) + "ies";
            return verb + "s";
        case Form::Past: {
            // The table mixes simple pasts with participles ("sawn", "shown",
            // "taken"): "Sawn wood" is no past tense, so a form that looks
            // like a participle is taken only where there is no other.
            if (const auto it = irregular('v').find(verb); it != irregular('v').end()) {
                auto participle = [](const std::string& f) {
                    return ends_with(f, "en") || ends_with(f, "wn") || ends_with(f, "ne") || ends_with(f, "rn");
                };
                for (const std::string& f : it->second)
                    if (!ends_with(f, "ing") && !participle(f)) return f;
            }
            if (ends_with(verb, "e")) return verb + "d";
            if (ends_with(verb, "y") && n > 1 && !vowel(verb[n - 2])) return verb.substr(0, n - 1) + "ied";
            if (doubles(verb)) return verb + verb.back() + "ed";
            return verb + "ed";
        }
        case Form::Ing: {
            if (std::string irr = irregular_form('v', verb, "ing", true); !irr.empty()) return irr;
            if (ends_with(verb, "ie")) return verb.substr(0, n - 2) + "ying";
            if (ends_with(verb, "e") && !ends_with(verb, "ee") && !ends_with(verb, "ye") && !ends_with(verb, "oe") && n > 2)
                return verb.substr(0, n - 1) + "ing";
            if (doubles(verb)) return verb + verb.back() + "ing";
            return verb + "ing";
        }
        default:
            return verb;
    }
}

// True when an adjective compares with -er and -est: one syllable ("big"),
// or two ending in -y, -le, -ow or -er ("tiny", "simple", "narrow"); never
// "loco" or "afraid".
bool takes_er(const std::string& adj) {
    if (adj.size() > 7) return false;
    int groups = 0;
    for (size_t i = 0; i < adj.size(); ++i)
        if ((vowel(adj[i]) || (adj[i] == 'y' && i > 0)) && (i == 0 || !(vowel(adj[i - 1]) || adj[i - 1] == 'y'))) ++groups;
    if (ends_with(adj, "e") && !ends_with(adj, "le") && groups > 1) --groups;  // silent e: "large"
    if (groups <= 1) return !vowel(adj.back()) || adj.back() == 'e';
    return groups == 2 && (ends_with(adj, "y") || ends_with(adj, "le") || ends_with(adj, "ow") || ends_with(adj, "er"));
}

std::string inflect_adjective(const std::string& adj, Form form) {
    const char* tail = form == Form::Comparative ? "er" : "est";
    if (std::string irr = irregular_form('a', adj, tail, true); !irr.empty()) return irr;
    const size_t n = adj.size();
    if (adj.find(' ') != std::string::npos || !takes_er(adj)) return (form == Form::Comparative ? "more " : "most ") + adj;
    if (ends_with(adj, "e")) return adj + std::string(tail).substr(1);
    if (ends_with(adj, "y") && n > 1 && !vowel(adj[n - 2])) return adj.substr(0, n - 1) + "i" + tail;
    if (doubles(adj)) return adj + adj.back() + tail;
    return adj + tail;
}

std::string inflect_phrase(const std::string& phrase, char pos, Form form) {
    std::vector<std::string> words;
    std::string w;
    for (char ch : phrase) {
        if (ch == ' ' || ch == '_') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w.push_back(ch);
        }
    }
    if (!w.empty()) words.push_back(w);
    if (words.empty()) return "";
    for (const std::string& word : words)
        for (char ch : word)
            if (!std::isalpha(static_cast<unsigned char>(ch)) && ch != '-' && ch != '\'') return "";
    if (pos == 'n') {
        size_t head = words.size() - 1;
        for (size_t i = 1; i < words.size(); ++i)
            if (words[i] == "of" || words[i] == "in" || words[i] == "on") {
                head = i - 1;
                break;
            }
        words[head] = inflect_noun_plural(words[head]);
    } else if (pos == 'v') {
        words[0] = inflect_verb(words[0], form);
    } else {
        if (words.size() > 1) return (form == Form::Comparative ? "more " : "most ") + phrase;
        words[0] = inflect_adjective(words[0], form);
    }
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

}  // namespace written::dict
