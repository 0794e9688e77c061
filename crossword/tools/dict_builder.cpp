// The builder's core: answers and clue cleaning, the choice of each word's
// clues, the plain word:clue file, the derived clues of inflected forms and
// the writing of the seven scrambled files.
#include "tools/dict_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>

#include "core/scramble.h"

namespace written::dict {

// UTF-8 letters with accents and typographic marks, and their ASCII forms.
struct Ascii {
    const char* utf8;
    const char* ascii;
};
static constexpr Ascii kAscii[] = {
    {"\xc3\xa0", "a"}, {"\xc3\xa1", "a"}, {"\xc3\xa2", "a"}, {"\xc3\xa4", "a"}, {"\xc3\xa5", "a"},
    {"\xc3\xa6", "ae"}, {"\xc3\xa7", "c"}, {"\xc3\xa8", "e"}, {"\xc3\xa9", "e"}, {"\xc3\xaa", "e"},
    {"\xc3\xab", "e"}, {"\xc3\xac", "i"}, {"\xc3\xad", "i"}, {"\xc3\xae", "i"}, {"\xc3\xaf", "i"},
    {"\xc3\xb1", "n"}, {"\xc3\xb2", "o"}, {"\xc3\xb3", "o"}, {"\xc3\xb4", "o"}, {"\xc3\xb6", "o"},
    {"\xc3\xb8", "o"}, {"\xc3\xb9", "u"}, {"\xc3\xba", "u"}, {"\xc3\xbb", "u"}, {"\xc3\xbc", "u"},
    {"\xc3\x89", "E"}, {"\xc3\x80", "A"}, {"\xc3\x87", "C"}, {"\xc3\x96", "O"}, {"\xc3\x9c", "U"},
    {"\xe2\x80\x94", "-"}, {"\xe2\x80\x93", "-"}, {"\xe2\x80\x98", "'"}, {"\xe2\x80\x99", "'"},
    {"\xe2\x80\x9c", "\""}, {"\xe2\x80\x9d", "\""}, {"\xc2\xa0", " "}};

std::string Builder::fold_ascii(const std::string& text) {
    std::string ascii;
    for (size_t i = 0; i < text.size();) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch < 128) {
            ascii.push_back(ch < 32 ? ' ' : static_cast<char>(ch));
            ++i;
            continue;
        }
        bool known = false;
        for (const Ascii& a : kAscii) {
            const size_t n = std::char_traits<char>::length(a.utf8);
            if (text.compare(i, n, a.utf8) == 0) {
                ascii += a.ascii;
                i += n;
                known = true;
                break;
            }
        }
        if (!known) return "";
    }
    return ascii;
}

std::string Builder::answer_of(const std::string& phrase) {
    std::string out;
    for (unsigned char ch : phrase) {
        if (ch >= 128) return answer_of_folded(phrase);
        if (std::isalpha(ch)) {
            out.push_back(static_cast<char>(std::tolower(ch)));
            if (out.size() > 8) return "";
        } else if (ch != ' ' && ch != '-' && ch != '_' && ch != '\'' && ch != '.') {
            return "";
        }
    }
    return out.size() >= 2 ? out : "";
}

std::string Builder::answer_of_folded(const std::string& phrase) {
    const std::string ascii = fold_ascii(phrase);
    if (ascii.empty()) return "";
    for (unsigned char ch : ascii)
        if (ch >= 128) return "";
    return answer_of(ascii);
}

std::string Builder::clean_clue(const std::string& text, bool as_written) {
    std::string ascii = fold_ascii(text);
    if (ascii.empty()) return "";
    // Cut at a colon (it separates clues) and squeeze the spaces.
    if (const size_t colon = ascii.find(':'); colon != std::string::npos) ascii.resize(colon);
    std::string out;
    for (char ch : ascii) {
        if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(ch);
    }
    auto trim_end = [&] {
        while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ';' || out.back() == '-'))
            out.pop_back();
    };
    trim_end();
    if (out.size() > kMaxClue) {
        // Too long: keep the part before the last comma that fits.
        const size_t comma = out.rfind(", ", kMaxClue);
        if (comma == std::string::npos || comma < 10) return "";
        out.resize(comma);
        trim_end();
    }
    if (!as_written && !out.empty() && out.back() == '.' && out.find('.') == out.size() - 1) out.pop_back();
    trim_end();
    // Parentheses that a cut left open are closed again.
    const auto open = std::count(out.begin(), out.end(), '(');
    const auto close = std::count(out.begin(), out.end(), ')');
    if (open > close) {
        if (out.size() + static_cast<size_t>(open - close) > kMaxClue) return "";
        out.append(static_cast<size_t>(open - close), ')');
    }
    if (out.empty()) return "";
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// True when two words start alike and one is the other with a letter added
// ("Odesa", "Aar") or two letters swapped ("Sabre"): another spelling of
// the same word. A letter changed ("yikes", "yipes") is another word.
static bool near_spelling(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty() || a[0] != b[0] || a == b) return false;
    const std::string& longer = a.size() >= b.size() ? a : b;
    const std::string& shorter = a.size() >= b.size() ? b : a;
    if (longer.size() == shorter.size() + 1) {
        for (size_t i = 0; i < longer.size(); ++i)
            if (longer.substr(0, i) + longer.substr(i + 1) == shorter) return true;
        return false;
    }
    if (a.size() != b.size()) return false;
    size_t first = 0;
    while (a[first] == b[first]) ++first;
    return first + 1 < a.size() && a[first] == b[first + 1] && a[first + 1] == b[first] &&
           a.compare(first + 2, std::string::npos, b, first + 2, std::string::npos) == 0;
}

std::vector<std::string> Builder::stems(const std::string& word) {
    // Endings of inflection and of common derived words, with what a stem
    // may have lost to them ("cities": "city"; "writer": "write").
    struct Ending {
        const char* tail;
        const char* restore;
    };
    static constexpr Ending endings[] = {
        {"ies", "y"}, {"ied", "y"}, {"ier", "y"}, {"iest", "y"}, {"iers", "y"}, {"ily", "y"},
        {"es", ""},   {"s", ""},    {"ed", ""},   {"ed", "e"},    {"ing", ""},   {"ing", "e"},
        {"ers", ""},  {"er", ""},   {"er", "e"},  {"est", ""},    {"est", "e"},  {"ly", ""},
        {"en", ""},   {"i", ""},    {"ian", ""},  {"ans", ""},    {"an", ""},    {"ese", ""},
        {"ish", ""},  {"ness", ""}, {"ment", ""}, {"ism", ""},    {"ist", ""},   {"ists", ""},
        {"y", "e"}};  // "hazy": "haze"
    std::vector<std::string> out{word};
    for (size_t level = 0, from = 0; level < 2; ++level) {
        const size_t to = out.size();
        for (size_t k = from; k < to; ++k) {
            const std::string w = out[k];
            for (const Ending& e : endings) {
                const size_t n = std::char_traits<char>::length(e.tail);
                if (w.size() < n + 3 || w.compare(w.size() - n, n, e.tail) != 0) continue;
                std::string stem = w.substr(0, w.size() - n) + e.restore;
                auto push = [&](const std::string& s) {
                    if (s.size() >= 3 && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
                };
                push(stem);
                // "stopped", "bigger": the doubled consonant undone.
                if (!*e.restore && stem.size() >= 4 && stem[stem.size() - 1] == stem[stem.size() - 2] &&
                    !std::strchr("aeiouls", stem.back()))
                    push(stem.substr(0, stem.size() - 1));
            }
        }
        from = to;
    }
    return out;
}

// A dictionary's asides that a puzzle leaves out: life dates ("(1894-1946)"),
// pointers ("(see Cornet, 1, a.)") and examples ("(such as the -ing form)").
// Labels a solver needs stay: "(archaic)", "(Roman myth)", "(a baby)".
std::string Builder::drop_asides(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('(', at);
        const size_t close = open == std::string::npos ? open : text.find(')', open);
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        const std::string inside = text.substr(open + 1, close - open - 1);
        bool aside = false;
        size_t digits = 0;
        for (char ch : inside) {
            digits = std::isdigit(static_cast<unsigned char>(ch)) ? digits + 1 : 0;
            if (digits == 3) aside = true;
        }
        for (const char* lead : {"see ", "See ", "such as ", "especially ", "esp. ", "e.g.", "i.e.", "usually ",
                                 "often ", "sometimes ", "formerly ", "as in "})
            if (inside.rfind(lead, 0) == 0) aside = true;
        if (!aside) {
            out.append(text, at, close + 1 - at);
        } else {
            out.append(text, at, open - at);
            while (!out.empty() && out.back() == ' ') out.pop_back();
            // What follows keeps its own space or punctuation.
            if (close + 1 < text.size() && text[close + 1] != ' ' && text[close + 1] != ',' && !out.empty())
                out.push_back(' ');
        }
        at = close + 1;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
    return out.size() >= 3 ? out : text;
}

std::string Builder::puzzle_style(const std::string& raw) {
    if (raw.find('_') != std::string::npos) return raw;
    std::string definition = drop_asides(raw);
    // "United States golfer" reads as puzzles write it: "U.S. golfer".
    if (definition.rfind("United States ", 0) == 0 && definition.size() > 14 &&
        std::islower(static_cast<unsigned char>(definition[14])))
        definition.replace(0, 13, "U.S.");
    for (const char* lead : {"A ", "An ", "The ", "a ", "an ", "the "}) {
        const size_t n = std::char_traits<char>::length(lead);
        if (definition.compare(0, n, lead) != 0) continue;
        std::string rest = definition.substr(n);
        // Two words at least after it, the first an ordinary lower-case one
        // ("The Hague", "A la carte" keep theirs).
        const size_t space = rest.find(' ');
        if (space == std::string::npos || rest.empty() || !std::islower(static_cast<unsigned char>(rest[0])))
            return definition;
        const std::string first = rest.substr(0, space);
        if (first == "la" || first == "le" || first == "cappella" || first == "priori" || first == "posteriori")
            return definition;
        rest[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        return rest;
    }
    return definition;
}

void Builder::note_use(const std::string& lemma, bool tagged) {
    bool& used = used_[lemma];
    used = used || tagged;
}

bool Builder::rare_word(const std::string& word) const {
    std::string low;
    for (char ch : word) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) return false;
        low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    bool rare = false;
    for (const std::string& s : stems(low)) {
        const auto it = used_.find(s);
        if (it == used_.end()) continue;
        if (it->second) return false;
        rare = true;
    }
    return rare;
}

// The words of a text in lower case, letters only ("Ad-hoc basis": "ad",
// "hoc", "basis").
static std::vector<std::string> lower_words(const std::string& text) {
    std::vector<std::string> words(1);
    for (unsigned char ch : text) {
        if (std::isalpha(ch)) {
            words.back().push_back(static_cast<char>(std::tolower(ch)));
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

bool Builder::holds_answer(const std::string& clue, const std::string& answer) {
    const std::vector<std::string> words = lower_words(clue);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == answer) return true;
        // "Catnip lover" gives CAT away, "Undergrowth" GROWTH; "Toronto's
        // prov." does not give ONT away, nor "___ Beso" ESO.
        if (answer.size() >= 3 && w.compare(0, answer.size(), answer) == 0) return true;
        if (answer.size() >= 5 && w.find(answer) != std::string::npos) return true;
        // The answer spelled across words from a word's start: "Ad hoc basis".
        std::string joined = w;
        for (size_t j = i + 1; j < words.size() && joined.size() < answer.size(); ++j) {
            joined += words[j];
            if (joined.compare(0, answer.size(), answer) == 0) return true;
        }
    }
    if (answer.size() < 3) return false;
    // A one-word clue spelled nearly like the answer gives it away ("Odesa"
    // for ODESSA, "Sabre" for SABER, "Aar" for AARE).
    for (const std::string& w : words)
        if ((words.size() == 1 ? w.size() >= 3 && clue.find('_') == std::string::npos : w.size() >= 4) &&
            near_spelling(w, answer))
            return true;
    // The answer less a common prefix ("Set again" for RESET, "Do over" for
    // UNDO is fine: two letters): a clue word of three letters or more that
    // is what the prefix was put on, or a form of it.
    for (const char* prefix : {"re", "un", "de", "dis", "pre", "mis", "non", "over", "out", "under", "sub", "co"}) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (answer.size() < n + 3 || answer.compare(0, n, prefix) != 0) continue;
        const std::string rest = answer.substr(n);
        const std::vector<std::string> rest_stems = stems(rest);
        for (const std::string& w : words) {
            if (w.size() < 3) continue;
            if (w == rest) return true;
            for (const std::string& s : stems(w))
                if (std::find(rest_stems.begin(), rest_stems.end(), s) != rest_stems.end()) return true;
        }
    }
    // Same stem: a word of the clue that is a form of the answer or of the
    // answer's base ("fig" for figs, "writes" for writer, "Oman" for omani).
    const std::vector<std::string> mine = stems(answer);
    for (const std::string& w : words) {
        if (w.size() < 3) continue;
        // A word made from the answer less its ending: "Elmwoods" for ELMS.
        for (const char* ending : {"s", "es", "ed", "ing", "er", "ers"}) {
            const size_t n = std::char_traits<char>::length(ending);
            if (answer.size() < n + 3 || answer.compare(answer.size() - n, n, ending) != 0) continue;
            const std::string base = answer.substr(0, answer.size() - n);
            if (w.size() > base.size() && w.size() <= base.size() + 6 && w.compare(0, base.size(), base) == 0) return true;
        }
        bool near = false;
        for (const std::string& s : mine)
            if (w.compare(0, 3, s, 0, 3) == 0) near = true;
        if (!near) continue;
        for (const std::string& s : stems(w))
            if (std::find(mine.begin(), mine.end(), s) != mine.end()) return true;
        // The plural of a compound's first part: "trees" for TREEFARM.
        for (const char* plural : {"s", "es"}) {
            const size_t n = std::char_traits<char>::length(plural);
            if (w.size() < n + 3 || w.compare(w.size() - n, n, plural) != 0) continue;
            const std::string one = w.substr(0, w.size() - n);
            if (answer.size() >= one.size() + 3 && answer.compare(0, one.size(), one) == 0) return true;
        }
    }
    // The answer is a clue word and more letters: "who" for WHOM, "pea" for
    // PEAR; or letters put before one: "grain" for INGRAIN.
    // Words every sentence has ("the" of THEE or THESE) show nothing.
    static const std::set<std::string> everyday = {"the", "and", "for", "not", "you", "are", "but", "our", "her", "his"};
    for (const std::string& w : words) {
        // Also the first or last part of a compound: "pea" or "coat" for PEACOAT.
        if (w.size() >= 3 && answer.size() > w.size() && answer.compare(0, w.size(), w) == 0 && !everyday.count(w))
            return true;
        // A clue word that is five letters or more of the answer's start and
        // an ending shows the answer too: "aniseed" for ANISETTE (but
        // "procedure" for PROCESS only shares a root).
        if (w.size() >= 5 && answer.size() >= 5) {
            size_t same = 0;
            while (same < w.size() && same < answer.size() && w[same] == answer[same]) ++same;
            if (same >= 5 && w.size() - same <= 2) return true;
        }
        if (w.size() >= 4 && answer.size() > w.size() && answer.compare(answer.size() - w.size(), w.size(), w) == 0)
            return true;
    }
    // One root under two derived endings: "dye" for DYER, "oleic" for
    // OLEATE, "native" for NATION. A root of three letters counts only where
    // it is a whole word of the two or both lost a derived ending, since
    // inflection alone leaves many short false roots ("sug" of "suggest").
    // A shared root of three letters or more starts both words alike, so
    // only such words need their roots worked out.
    std::vector<Root> answer_roots;
    for (const std::string& w : words) {
        if (w.size() < 3 || w.compare(0, 3, answer, 0, 3) != 0) continue;
        if (answer_roots.empty()) answer_roots = roots(answer);
        for (const Root& r : roots(w))
            for (const Root& a : answer_roots)
                if (r.base == a.base && (r.derived || a.derived) &&
                    (r.base.size() >= 4 || (r.derived && a.derived) || r.base == w || a.base == answer))
                    return true;
    }
    return false;
}

bool Builder::shares_phrase_word(const std::string& clue, const std::string& phrase) {
    // The words of a phrase answer, "at" and "par" of AT PAR: any of them in
    // the clue shows a solver part of the fill ("At face value").
    const std::vector<std::string> parts = lower_words(phrase);
    if (parts.size() < 2) return false;
    const std::vector<std::string> words = lower_words(clue);
    for (const std::string& part : parts) {
        if (part.size() < 2) continue;
        for (const std::string& w : words)
            if (w == part) return true;
    }
    return false;
}

std::vector<Builder::Root> Builder::roots(const std::string& word) {
    static constexpr const char* endings[] = {"ate", "ates", "ic", "ics", "ical", "ous", "al", "ial", "ity",
                                              "ion", "ions", "ive", "ize", "ise", "ar", "ary", "or", "ors",
                                              "r", "rs", "ant", "ants", "ent", "ence", "ance", "ation", "ations",
                                              "ure", "ery", "ee", "ees", "ful", "less", "able", "ible", "ably",
                                              "ability", "ment", "ness"};
    std::vector<Root> out;
    for (const std::string& s : stems(word)) {
        out.push_back({s, false});
        for (const char* e : endings) {
            const size_t n = std::char_traits<char>::length(e);
            if (s.size() >= n + 3 && s.compare(s.size() - n, n, e) == 0) out.push_back({s.substr(0, s.size() - n), true});
        }
    }
    return out;
}

bool denied_word(const std::string& w) {
    static const std::set<std::string> words = {
        // Slurs: never a clue, whatever sense they come with.
        "nigger", "niggers", "nigga", "niggas", "kike", "kikes", "spic", "spics", "spick", "chink", "chinks",
        "wop", "wops", "dago", "dagos", "dagoes", "gook", "gooks", "ginzo", "ginzos", "chinaman", "chinamen",
        "chinamans", "wetback", "wetbacks", "jap", "japs", "nip", "nips", "coon", "coons", "darky", "darkie",
        "darkies", "pickaninny", "sambo", "coolie", "coolies", "kraut", "krauts", "hun", "huns", "hymie",
        "yid", "yids", "sheeny", "sheenie", "raghead", "towelhead", "wog", "wogs", "honky", "honkie",
        "redskin", "redskins", "squaw", "squaws", "half-breed", "halfbreed", "beaner", "beaners", "polack",
        "polacks", "greaser", "greasers", "paki", "pakis", "gyp", "gyps", "gypped", "gypping", "arse", "arses", "jigaboo", "hottentot", "faggot", "faggots", "fag",
        "fags", "dyke", "dykes", "tranny", "retard", "retards", "spaz", "mongoloid", "fatso", "fatsos",
        // Obscenities and what a newspaper puzzle would not print as a clue.
        "fuck", "fucks", "fucked", "fucking", "fucker", "fuckers", "motherfucking", "shit", "shits", "shitting",
        "shitty", "bullshit", "boob", "boobs", "titty", "titties", "knockers", "cunt", "cunts", "twat", "twats",
        "slut", "sluts", "whore", "whores", "wank",
        "wanker", "cocksucker", "motherfucker", "prick", "pricks", "asshole", "bitch", "bitches", "bastard",
        "sexual", "sexually", "copulation", "copulate", "copulating", "coitus", "intercourse", "genital",
        "genitals", "genitalia", "penis", "vagina", "vulva", "scrotum", "testicle", "testicles", "semen",
        "erection", "orgasm", "masturbate", "masturbation", "fellatio", "cunnilingus", "sodomy", "sodomize",
        "rape", "raped", "rapist", "erotic", "pornography", "pornographic", "porn", "prostitute",
        "prostitutes", "prostitution", "brothel", "lewd", "obscene", "disparaging", "offensive", "slur",
        "condom", "condoms"};
    return words.count(w) > 0;
}

// Slurs that are also ordinary words ("nip", "coon"): denied only as a
// clue's whole text or capitalised inside one, where they name people.
static const std::set<std::string>& ordinary_words() {
    static const std::set<std::string> ordinary = {"nip", "nips", "coon", "coons", "hun", "huns", "greaser",
                                                   "greasers", "prick", "pricks", "bastard", "bitch", "bitches",
                                                   "coolie", "coolies", "boob", "boobs"};
    return ordinary;
}

// Words kept out of clues because a definition uses them to mark a slur
// ("offensive term for ...") are ordinary answers: SLUR is "Speak thickly".
bool always_denied(const std::string& w) {
    static const std::set<std::string> markers = {"slur", "offensive", "disparaging", "obscene", "lewd"};
    return denied_word(w) && !ordinary_words().count(w) && !markers.count(w);
}

bool Builder::offensive(const std::string& clue) {
    const std::set<std::string>& ordinary = ordinary_words();
    std::string w;
    bool capital = false;
    int words = 0;
    bool denied_ordinary = false;
    for (size_t i = 0; i <= clue.size(); ++i) {
        const unsigned char ch = i < clue.size() ? static_cast<unsigned char>(clue[i]) : ' ';
        if (std::isalpha(ch) || (ch == '-' && !w.empty())) {
            if (w.empty()) capital = std::isupper(ch) != 0;
            w.push_back(static_cast<char>(std::tolower(ch)));
        } else {
            if (!w.empty()) {
                ++words;
                if (denied_word(w)) {
                    if (!ordinary.count(w) || (capital && i > w.size())) return true;
                    denied_ordinary = true;
                }
                // "fucked-up": each part of a hyphenated word too.
                for (size_t at = 0, dash; (dash = w.find('-', at)) != std::string::npos || at < w.size(); at = dash + 1) {
                    if (dash == std::string::npos) dash = w.size();
                    const std::string part = w.substr(at, dash - at);
                    if (part.size() < w.size() && denied_word(part) && !ordinary.count(part)) return true;
                    if (dash == w.size()) break;
                }
            }
            w.clear();
        }
    }
    return denied_ordinary && words == 1;
}

bool Builder::dictionary_fragment(const std::string& clue) {
    // What links a definition's senses ("Hence, a ..."), left alone.
    static const std::set<std::string> links = {"hence", "especially", "specifically", "formerly", "figuratively",
                                                "in a general sense", "in general", "hence also", "esp",
                                                "sometimes", "often", "usually", "anciently", "in a wider sense",
                                                "in a restricted sense", "in a bad sense", "in a good sense",
                                                "by extension", "hence, also", "now rare", "rarely"};
    std::string lower;
    for (char ch : clue) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    if (links.count(lower) || lower == "fig" || lower == "figs" || lower == "colloq" || lower == "obs") return true;
    // "Of Toe": what is left of "Plural of {Toe}".
    if (clue.rfind("Of ", 0) == 0 && clue.size() > 3 && std::isupper(static_cast<unsigned char>(clue[3])) &&
        clue.find(' ', 3) == std::string::npos)
        return true;
    // A piece that starts in the middle of a sentence: ", It".
    if (!clue.empty() && std::strchr(",;:.)!?-", clue[0])) return true;
    // A definition cut short: "A name given", "Used of".
    {
        static const std::set<std::string> dangling = {"esp", "etc", "given", "to", "of", "the", "a", "an", "and", "or", "for",
                                                       "with", "by", "from", "in", "on", "at", "as", "called",
                                                       "named", "applied", "used", "which", "that", "whose", "than"};
        const size_t space = lower.find_last_of(' ');
        if (space != std::string::npos && dangling.count(lower.substr(space + 1))) return true;
    }
    // Cross-references and grammar labels of a definition ("See Here, pron"), and pieces
    // of one that lost their opening parenthesis ("N), pron"), tell a solver nothing.
    if (clue.rfind("See ", 0) == 0) return true;
    int depth = 0;
    for (char ch : clue) {
        if (ch == '(') ++depth;
        if (ch == ')' && --depth < 0) return true;
    }
    if (depth != 0) return true;
    std::string w;
    for (size_t i = 0; i <= clue.size(); ++i) {
        const unsigned char ch = i < clue.size() ? static_cast<unsigned char>(clue[i]) : ' ';
        if (std::isalpha(ch)) {
            w.push_back(static_cast<char>(std::tolower(ch)));
        } else {
            if (w == "pron" || w == "pl" || w == "obs" || w == "cf") return true;
            w.clear();
        }
    }
    return false;
}

// The last word of a text, in lower case.
static std::string last_word(const std::string& text) {
    std::string last;
    size_t end = text.size();
    while (end > 0 && !std::isalpha(static_cast<unsigned char>(text[end - 1]))) --end;
    for (size_t i = end; i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1])); --i)
        last.insert(last.begin(), static_cast<char>(std::tolower(static_cast<unsigned char>(text[i - 1]))));
    return last;
}

// The first part of a long definition that is a clue of its own, or "".
std::string Builder::first_piece(const std::string& text, size_t longest) const {
    static const std::set<std::string> starts = {"that", "which", "who", "whom", "whose", "where", "when",
                                                 "usually", "especially", "often", "typically", "used",
                                                 "having", "with", "by", "for", "from", "at", "containing",
                                                 "located", "situated", "consisting"};
    std::vector<size_t> cuts;  // where a piece would end
    std::string w;
    size_t word_start = 0, words = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char ch = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            if (w.empty()) word_start = i;
            w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
            continue;
        }
        if (!w.empty()) {
            ++words;
            // Not before a participle: "The adult male singing voice" is
            // no "The adult male".
            if (words >= 3 && word_start >= 2 && text[word_start - 1] == ' ' && starts.count(w))
                cuts.push_back(word_start - 1);
            w.clear();
        }
        if (ch == ',' && i + 1 < text.size() && text[i + 1] == ' ') cuts.push_back(i);
    }
    for (size_t cut : cuts) {
        if (cut < 8 || cut > longest) continue;
        const std::string piece = text.substr(0, cut);
        if (std::count(piece.begin(), piece.end(), '(') != std::count(piece.begin(), piece.end(), ')')) continue;
        if (piece.rfind("To ", 0) != 0 && !ends_in_noun(piece)) continue;
        // "Any feature" and "A symbol, especially a symbol" say nothing.
        if (piece.rfind("Any ", 0) == 0) continue;
        const std::string last = last_word(piece);
        std::string lower_piece;
        for (char ch : piece) lower_piece.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        if (lower_piece.find(" " + last + " ") != std::string::npos || lower_piece.rfind(last + " ", 0) == 0) continue;
        // A relative clause cut short: "The facility where wild animals are".
        bool relative = false;
        for (const char* r : {" where ", " which ", " that ", " who ", " whose ", " when "})
            relative = relative || piece.find(r) != std::string::npos;
        if (relative) continue;
        // "An island", "A man-made receptacle" say too little: three
        // words at least besides the article.
        const size_t spaces = static_cast<size_t>(std::count(piece.begin(), piece.end(), ' '));
        const bool article = piece.rfind("A ", 0) == 0 || piece.rfind("An ", 0) == 0 || piece.rfind("The ", 0) == 0;
        if (spaces < (article ? 3u : 2u)) continue;
        return piece;
    }
    return "";
}

// True when a piece of a definition ends where a clue may end: in a noun
// that is no function word ("Point formed by two" and "Cook beforehand so"
// do not, though WordNet has nouns "two" and "so").
bool Builder::ends_in_noun(const std::string& piece) const {
    static const std::set<std::string> function_words = {
        "so", "as", "than", "that", "this", "the", "a", "an", "of", "by", "to", "in", "on", "at", "or", "and", "for",
        "one", "two", "three", "four", "five", "six", "ten", "some", "any", "many", "each", "all", "no", "it", "us",
        "esp", "etc", "who", "which", "given", "used", "called", "is", "are", "was", "were", "be", "been",
        "several", "various", "certain", "other", "such"};
    const std::string last = last_word(piece);
    if (last.empty() || function_words.count(last)) return false;
    if (nouns_.empty() || nouns_.count(last)) return true;
    // A plural: "snakes", "boxes", "cities".
    auto known = [&](const std::string& one) { return one.size() >= 2 && nouns_.count(one) > 0; };
    const size_t n = last.size();
    return n > 3 && last[n - 1] == 's' &&
           (known(last.substr(0, n - 1)) || known(last.substr(0, n - 2)) ||
            (last.compare(n - 3, 3, "ies") == 0 && known(last.substr(0, n - 3) + "y")));
}

void Builder::add(const std::string& word, const std::string& clue, int source, int rank, int sense, int kind) {
    const std::string answer = answer_of(word);
    // A slur in the grid gets no clue that explains it.
    if (answer.empty() || always_denied(answer)) return;
    const std::string text = clean_clue(clue);
    // Too long for a clue: its first part may be one.
    if (text.empty() && clue.size() > kMaxClue) {
        const std::string piece = first_piece(fold_ascii(clue), 70);
        if (!piece.empty() && piece.size() < clue.size()) add(word, piece, source, rank, sense, kind);
        return;
    }
    if (text.size() < 2 || holds_answer(text, answer) || offensive(text) || dictionary_fragment(text)) return;
    if (shares_phrase_word(text, word)) return;
    // A definition too long for a clue was cut at a comma: keep the piece
    // only where it ends in a noun ("The soft and curled, or crisped" no).
    if (text.size() + 8 < clue.size() && !ends_in_noun(text)) return;
    if (text.size() < 4 && text.find_first_of("0123456789") == std::string::npos &&
        text.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
        return;  // a bare abbreviation such as "CT" tells a solver nothing
    const int given = kind;
    if (kind < 0) kind = text.size() <= 30 ? Synonym : Definition;
    // "A kind of ape", "One of the ...": a class named, not the thing.
    for (const char* vague : {"A kind of ", "Kind of ", "Kinds of ", "A species of ", "A genus of ", "Any of ",
                              "Any one of ", "One of ", "A sort of ", "Some kind of "})
        if (text.rfind(vague, 0) == 0) kind = std::max(kind, static_cast<int>(Weak));
    candidates_[answer].push_back({text, source, rank, sense, kind});
    // A long definition's first part is often a clue of its own: up to a
    // comma ("To spring down, get down, or descend, ...": "To spring down")
    // or to where a clause or a participle starts ("A fixed number of lines
    // of verse forming a unit of a poem": "A fixed number of lines of
    // verse"), where the piece ends in a noun or is a verb's phrase ("A
    // spongy, morbid ..." leaves no clue).
    if (text.size() > 40) {
        const std::string piece = first_piece(text);
        if (!piece.empty()) add(word, piece, source, rank, sense, given);
    }
}

void Builder::add_base(const std::string& word, char pos, const BaseClues& clues) {
    std::string key;
    for (char ch : word) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch == '_' ? ' ' : ch))));
    bases_[key][pos].push_back(clues);
}

void Builder::add_inflection(const std::string& form, const Inflection& how) {
    std::string key;
    for (char ch : form) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch == '_' ? ' ' : ch))));
    Inflection lowered = how;
    for (char& ch : lowered.base) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch == '_' ? ' ' : ch)));
    if (lowered.base == key) return;  // "elk", "sheep": the plural is the word itself
    inflections_.emplace(key, lowered);
}

// Words that end the head of a noun definition ("mammal" in "feline mammal
// usually having ...").
static bool ends_head(const std::string& w) {
    static const std::set<std::string> stops = {
        "of", "in", "for", "that", "which", "who", "whom", "whose", "with", "without", "usually",
        "having", "used", "from", "by", "on", "to", "or", "and", "as", "at", "especially", "esp",
        "typically", "often", "made", "found", "native", "resembling", "consisting", "containing",
        "characterized", "belonging", "bearing", "producing", "living", "being", "between", "into",
        "under", "over", "like", "than", "where", "when", "is", "are", "was", "left", "made", "done",
        "known", "seen", "given", "taken", "held", "kept", "worn", "born", "built", "sold", "told",
        "put", "set", "cut", "led", "sent", "spent", "meant", "felt", "paid", "laid", "brought", "caught",
        "thought", "drawn", "thrown", "grown", "shown", "spoken", "written", "chosen", "driven", "broken"};
    return stops.count(w) > 0;
}

// Words that head a definition without naming a thing ("Same as ...",
// "That which ..."): such a definition has no plural.
static bool pronoun_head(const std::string& w) {
    static const std::set<std::string> heads = {"same", "that", "this", "those", "these", "such", "what",
                                                "which", "who", "one", "ones", "any", "some", "each", "all",
                                                "either", "neither", "anything", "something", "someone",
                                                "somebody", "whatever", "alt", "also", "see", "pertaining", "you", "we",
                                                "they", "it", "he", "she"};
    return heads.count(w) > 0 || w == "as" || w == "so" || w == "many" || w == "much" || w == "more" || w == "most";
}

// The plural form of a noun definition: "a small cat" -> "small cats"; ""
// when its head is not a known noun.
std::string Builder::plural_definition(const std::string& def) const {
    if (def.find('(') != std::string::npos) return "";  // "a (usually) large book": no head to find
    std::vector<std::string> words;
    std::string w;
    for (char ch : def) {
        if (ch == ' ') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w.push_back(ch);
        }
    }
    if (!w.empty()) words.push_back(w);
    if (words.empty()) return "";
    size_t first = 0;
    const std::string lead = words[0];
    if (lead == "a" || lead == "an" || lead == "A" || lead == "An" || lead == "the" || lead == "The") first = 1;
    if (lead == "any" || lead == "Any" || lead == "one" || lead == "One") return "";
    // "In Modern English": a phrase that names no thing has no plural.
    {
        std::string low;
        for (char ch : lead) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        static const std::set<std::string> prepositions = {"in", "on", "at", "of", "for", "with", "by", "from", "to",
                                                           "as", "into", "under", "over", "without", "within"};
        if (prepositions.count(low)) return "";
    }
    size_t head = first;
    while (head + 1 < words.size()) {
        std::string next = words[head + 1];
        while (!next.empty() && !std::isalpha(static_cast<unsigned char>(next.back()))) next.pop_back();
        const bool participle = next.size() >= 5 && next.compare(next.size() - 2, 2, "ed") == 0;
        if (ends_head(next) || participle || words[head].back() == ',' || words[head].back() == ';') break;
        ++head;
    }
    if (head >= words.size()) return "";
    std::string& noun = words[head];
    std::string tail;
    while (!noun.empty() && !std::isalpha(static_cast<unsigned char>(noun.back()))) {
        tail.insert(tail.begin(), noun.back());
        noun.pop_back();
    }
    if (noun.empty()) return "";
    for (const char* t : {"ed", "ing", "ly", "ous", "ive", "ful", "ness", "ity", "ism"})
        if (noun.size() > 4 && noun.compare(noun.size() - std::strlen(t), std::string::npos, t) == 0)
            return "";  // not a countable head noun
    std::string low;
    for (char ch : noun) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    for (size_t i = first; i <= head; ++i) {
        std::string w;
        for (char ch : words[i])
            if (std::isalpha(static_cast<unsigned char>(ch))) w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        if (pronoun_head(w)) return "";
    }
    if (!nouns_.empty() && !nouns_.count(low)) return "";
    // "writings" is plural already: no "writingses".
    if (low.size() > 3 && low.back() == 's' && !nouns_.empty() && nouns_.count(low.substr(0, low.size() - 1))) return "";
    noun = inflect_noun_plural(noun) + tail;
    // "woman or girl": "women or girls".
    if (tail.empty() && head + 2 < words.size() + 1 && head + 2 <= words.size() - 1 &&
        (words[head + 1] == "or" || words[head + 1] == "and")) {
        std::string& other = words[head + 2];
        std::string bare = other, rest;
        while (!bare.empty() && !std::isalpha(static_cast<unsigned char>(bare.back()))) {
            rest.insert(rest.begin(), bare.back());
            bare.pop_back();
        }
        const bool last = head + 3 == words.size() || ends_head(words[head + 3]) || !rest.empty();
        if (!bare.empty() && last && (nouns_.empty() || nouns_.count(bare))) other = inflect_noun_plural(bare) + rest;
    }
    // The verb of "who", "that" or "which" after the head agrees with it:
    // "a person who is older" -> "people who are older", "who lives" -> "who live".
    if (head + 2 < words.size() && (words[head + 1] == "who" || words[head + 1] == "that" || words[head + 1] == "which")) {
        std::string& verb = words[head + 2];
        static const std::map<std::string, std::string> irregular = {
            {"is", "are"}, {"was", "were"}, {"has", "have"}, {"does", "do"}, {"goes", "go"}};
        const size_t n = verb.size();
        auto ends = [&](const char* t) {
            const size_t k = std::strlen(t);
            return n > k && verb.compare(n - k, k, t) == 0;
        };
        if (const auto it = irregular.find(verb); it != irregular.end()) {
            verb = it->second;
        } else if (n > 4 && ends("ies")) {
            verb = verb.substr(0, n - 3) + "y";
        } else if (ends("sses") || ends("shes") || ends("ches") || ends("xes") || ends("zes")) {
            verb.resize(n - 2);
        } else if (n > 3 && verb.back() == 's' && !ends("ss") && !ends("us") && !ends("is")) {
            verb.pop_back();
        }
    }
    std::string out;
    for (size_t i = first; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
    // A long one is cut after its head: "feline mammals usually having
    // thick soft fur ..." -> "feline mammals".
    if (out.size() > 40 && head + 1 < words.size() && tail.empty()) {
        out.clear();
        for (size_t i = first; i <= head; ++i) out += (out.empty() ? "" : " ") + words[i];
        if (out.find(' ') == std::string::npos) return "";  // a bare "mammals" says too little
    }
    return out;
}

bool Builder::adjective_base(const std::string& word) const {
    const auto it = bases_.find(word);
    if (it == bases_.end() || word.find(' ') != std::string::npos) return false;
    const auto a = it->second.find('a');
    return a != it->second.end() && std::any_of(a->second.begin(), a->second.end(),
                                                 [](const BaseClues& c) { return c.source == WordNet; });
}

bool Builder::verb_phrase(const std::string& phrase) const {
    std::string body = phrase;
    if (body.rfind("to ", 0) == 0 || body.rfind("To ", 0) == 0) body = body.substr(3);
    std::string first;
    for (char ch : body) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        first.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return !first.empty() && (verbs_.empty() || verbs_.count(first) > 0);
}

// An inflected verb definition: "move fast" -> "moved fast"; "To bring" too.
// Only the first of several verbs ("descend and settle, lodge") is kept, so
// that every verb of the clue has the answer's tense.
static std::string verb_definition(const std::string& def, Form form, const std::set<std::string>& verbs) {
    std::string body = def;
    if (body.rfind("to ", 0) == 0 || body.rfind("To ", 0) == 0) body = body.substr(3);
    // An aside goes: "cause, as a horse, to go at a canter".
    for (size_t as; (as = body.find(", as ")) != std::string::npos;) {
        const size_t end = body.find(',', as + 5);
        if (end == std::string::npos) break;
        body.erase(as, end + 1 - as);
    }
    size_t cut = body.size();
    for (const char* stop : {",", ";", " and ", " or "}) {
        const size_t at = body.find(stop);
        if (at == std::string::npos || at >= cut) continue;
        // "and" or "or" parts two verbs ("descend and settle"), not two
        // words of one phrase ("walk with slow or fast paces").
        if (stop[0] == ' ') {
            const size_t from = at + std::strlen(stop);
            std::string next;
            for (size_t i = from; i < body.size() && std::isalpha(static_cast<unsigned char>(body[i])); ++i)
                next.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(body[i]))));
            if (body.find(' ') < at && !verbs.empty() && !verbs.count(next)) continue;
        }
        cut = at;
    }
    body.resize(cut);
    const size_t space = body.find(' ');
    const std::string verb = body.substr(0, space);
    for (char ch : verb)
        if (!std::isalpha(static_cast<unsigned char>(ch))) return "";
    std::string low;
    for (char ch : verb) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    return inflect_verb(low, form) + (space == std::string::npos ? "" : body.substr(space));
}

void Builder::derive_inflections() {
    for (const auto& entry : inflections_) {
        // Named, not bound, so that the lambda below may capture them.
        const std::string& form = entry.first;
        const auto& how = entry.second;
        const auto base = bases_.find(how.base);
        if (base == bases_.end()) continue;
        const auto pos = base->second.find(how.pos);
        if (pos == base->second.end()) continue;
        // GCIDE's senses of a base that WordNet knows come after WordNet's.
        const bool wordnet_base = std::any_of(pos->second.begin(), pos->second.end(),
                                              [](const BaseClues& c) { return c.source == WordNet; });
        // The words of a phrase's base count too: "open" shows OPENS UP.
        auto put = [&](const std::string& text, int rank, int sense, int kind) {
            if (!shares_phrase_word(text, how.base)) add(form, text, Derived, rank, sense, kind);
        };
        for (const BaseClues& clues : pos->second) {
            const int sense = new_sense();
            const int weak = clues.weak || (wordnet_base && clues.source != WordNet) ? Weak : Blank;
            for (const std::string& syn : clues.synonyms) {
                if (how.pos == 'n' && std::isupper(static_cast<unsigned char>(syn[0]))) continue;
                if (how.pos == 'v') {
                    // "To obtain" is inflected as "obtain".
                    if (verb_phrase(syn)) put(verb_definition(syn, how.form, verbs_), clues.rank, sense, weak);
                    continue;
                }
                const std::string made = inflect_phrase(syn, how.pos, how.form);
                // A comparison only where the form is a known word ("crazier",
                // never "batser") or "most" and an adjective ("most mature",
                // never "more nuts").
                if (how.pos == 'a') {
                    const size_t space = made.find(' ');
                    if (space == std::string::npos ? !inflections_.count(made) : !adjective_base(made.substr(space + 1)))
                        continue;
                }
                put(made, clues.rank, sense, weak);
            }
            for (const std::string& def : clues.definitions) {
                if (how.pos == 'v' && verb_phrase(def))
                    put(verb_definition(def, how.form, verbs_), clues.rank, sense, weak);
                if (how.pos == 'n' && how.form == Form::Plural)
                    put(plural_definition(def), clues.rank, sense, weak);
            }
            if (how.pos == 'n' && how.form == Form::Plural)
                for (const std::string& kind : clues.kinds)
                    put("Some " + inflect_phrase(kind, 'n', Form::Plural), clues.rank, sense, Weak);
        }
    }
}

std::string plain_line(const std::string& word, const std::vector<std::string>& clues) {
    std::string line = word;
    for (const std::string& clue : clues) line += ":" + clue;
    return line;
}

std::map<std::string, std::vector<std::string>> Builder::chosen() const {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [word, all] : candidates_) {
        std::vector<std::string> keep;
        std::set<std::string> seen;
        size_t length = word.size();
        auto take = [&](const std::string& text) {
            std::string low;
            for (char ch : text) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
            if (!seen.insert(low).second) return true;
            if (length + 1 + text.size() > kMaxLine - 2) return false;
            length += 1 + text.size();
            keep.push_back(text);
            return true;
        };
        // Our own clues, when a word has any, are the only ones printed.
        for (const Candidate& c : all)
            if (c.source == Handmade && !take(c.text)) break;
        if (!keep.empty()) {
            out[word] = keep;
            continue;
        }
        // A plural or verb form that no source names as a word of its own
        // takes only the clues made for it from its base, which match its
        // number and tense.
        const bool inflected_only = inflections_.count(word) && !bases_.count(word);
        std::vector<Candidate> sorted;
        // Blanks of phrases ("___-paw") do not count against derived clues.
        const auto own = std::count_if(all.begin(), all.end(),
                                       [](const Candidate& c) { return c.source != Derived && c.kind <= Definition; });
        // Where WordNet, which orders a word's senses by use, has two clues
        // of its own (or one, for GCIDE's second and further senses),
        // GCIDE's senses (often a century old) come after them.
        const auto wordnet = std::count_if(all.begin(), all.end(),
                                           [](const Candidate& c) { return c.source == WordNet && c.kind <= Definition; });
        const bool other = std::any_of(all.begin(), all.end(), [](const Candidate& c) { return c.kind < LastResort; });
        for (Candidate c : all) {
            if (c.source == Derived ? own > 0 && !inflected_only : inflected_only && c.kind <= Definition) continue;
            if (c.kind == LastResort && other) continue;
            if (c.source == Gcide && (wordnet >= 2 || (wordnet >= 1 && c.rank >= 1)))
                c.kind = std::min(c.kind + 2, static_cast<int>(Weak));
            if (c.source != Handmade && c.kind < Weak && rare_word(c.text)) c.kind = Weak;
            sorted.push_back(c);
        }
        // The best kinds of clue first, then the common senses, short before long.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Candidate& a, const Candidate& b) {
            auto key = [](const Candidate& c) {
                return std::make_tuple(c.kind, c.text.size() <= 40 ? 0 : 1, std::min(c.rank, 6), c.source, c.text.size());
            };
            return key(a) < key(b);
        });
        std::map<int, int> per_sense;  // at most two clues from one sense
        // A long clue gives way to a short one of its kind or a better one.
        int short_kind = Weak + 2;
        for (const Candidate& c : sorted)
            if (c.text.size() <= 40) short_kind = std::min(short_kind, c.kind);
        int best = -1;
        for (const Candidate& c : sorted) {
            if (keep.size() >= kMaxSourceClues) break;
            // A worse kind of clue only while the word has fewer than two,
            // and never a weak one beside a synonym or a definition.
            if (keep.size() >= 2 && c.kind > best) break;
            if (best >= 0 && best <= Definition && c.kind >= Weak) break;
            // Long definitions only where nothing short is known; what an
            // abbreviation stands for is its best clue, however long.
            if (c.text.size() > 40 && c.kind >= short_kind && c.kind != Synonym) continue;
            if (c.sense && per_sense[c.sense] >= 2) continue;
            const size_t before = keep.size();
            if (!take(c.text)) break;
            if (keep.size() > before) {
                ++per_sense[c.sense];
                if (best < 0) best = c.kind;
            }
        }
        if (!keep.empty()) out[word] = keep;
    }
    return out;
}

bool Builder::read_plain(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": does not open";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t lead = line.find_first_not_of(" \t");
        if (lead == std::string::npos || line[lead] == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            error = where + "a line is word:clue:clue...";
            return false;
        }
        std::string word = line.substr(0, colon);
        while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
        word.erase(0, word.find_first_not_of(" \t"));
        for (char ch : word) {
            if (!std::isalpha(static_cast<unsigned char>(ch))) {
                error = where + "the word \"" + word + "\" may hold letters only";
                return false;
            }
        }
        const std::string answer = answer_of(word);
        if (answer.empty()) {
            std::fprintf(stderr, "%sskipped \"%s\": only words of 2 to 8 letters get clues\n", where.c_str(), word.c_str());
            continue;
        }
        if (always_denied(answer)) {
            std::fprintf(stderr, "%sskipped \"%s\": a slur gets no clue\n", where.c_str(), word.c_str());
            continue;
        }
        size_t start = colon + 1;
        while (start <= line.size()) {
            size_t end = line.find(':', start);
            if (end == std::string::npos) end = line.size();
            const std::string raw = line.substr(start, end - start);
            const std::string clue = clean_clue(raw, true);
            if (raw.find_first_not_of(" \t") != std::string::npos) {
                if (clue.empty() || raw.size() > kMaxClue + 4) {
                    error = where + "a clue of \"" + word + "\" is longer than 90 characters or not plain text";
                    return false;
                }
                if (holds_answer(clue, answer))
                    std::fprintf(stderr, "%sskipped the clue \"%s\": it holds the answer\n", where.c_str(), clue.c_str());
                else if (offensive(clue))
                    std::fprintf(stderr, "%sskipped the clue \"%s\": a word no page should print\n", where.c_str(), clue.c_str());
                else
                    candidates_[answer].push_back({clue, Handmade, 0, 0, Best});
            }
            start = end + 1;
        }
    }
    return true;
}

// Creates `folder` and its parents.
static bool make_folder(const std::string& folder) {
    std::string path;
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            if (!path.empty()) mkdir(path.c_str(), 0755);
        }
        if (i < folder.size()) path.push_back(folder[i]);
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Builder::write(const std::string& folder, uint32_t seed, std::string& error) const {
    if (!make_folder(folder)) {
        error = folder + ": cannot be made";
        return false;
    }
    static constexpr const char* names[9] = {nullptr, nullptr, "two.dat", "three.dat", "four.dat",
                                             "five.dat", "six.dat", "seven.dat", "eight.dat"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> printable(33, 126);
    std::string text[9];
    for (const auto& [word, clues] : chosen()) {
        const std::string stored = encode_line(plain_line(word, clues), static_cast<uint8_t>(printable(random)),
                                               static_cast<uint8_t>(printable(random)));
        text[word.size()] += stored + "\r\n";
    }
    for (int n = 2; n <= 8; ++n) {
        const std::string path = folder + "/" + names[n];
        const std::string part = path + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << text[n];
            if (!out.flush()) {
                error = part + ": cannot be written";
                return false;
            }
        }
        if (std::rename(part.c_str(), path.c_str()) != 0) {
            error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}

}  // namespace written::dict
