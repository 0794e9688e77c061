// Words and clues from GCIDE in the dictd form Debian's dict-gcide installs
// (gcide.index: headword, offset and length in base 64; gcide.dict.dz: the
// entries, gzip-compressed). From an entry the builder takes its headword,
// part of speech, the inflected forms its header names (plurals, verb forms,
// comparisons), the first clause of each sense and its "Syn:" words.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/dict_builder.h"

namespace written::dict {

namespace {

// A dictd base-64 number.
size_t b64(const std::string& s) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t v = 0;
    for (char ch : s) {
        const size_t d = digits.find(ch);
        if (d == std::string::npos) return 0;
        v = v * 64 + d;
    }
    return v;
}

// The whole text of a gzip (or plain) file.
bool read_gz(const std::string& path, std::string& text) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[1 << 16];
    int got;
    while ((got = gzread(f, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
    gzclose(f);
    return got == 0;
}

// GCIDE's accent codes ("caf['e]", "[ae]") to plain letters, then every
// other bracketed remark ("[Obs.]", "[1913 Webster]") and the braces of
// cross references removed.
std::string plain_text(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '[') {
            const size_t end = s.find(']', i);
            if (end == std::string::npos) break;
            const std::string inner = s.substr(i + 1, end - i - 1);
            // "[frac1x1000]": 1/1000.
            if (inner.rfind("frac", 0) == 0 && inner.find('x') != std::string::npos) {
                out += inner.substr(4, inner.find('x') - 4) + "/" + inner.substr(inner.find('x') + 1);
                i = end;
                continue;
            }
            std::string letters;
            // An accent code ("'e", "=a", "ae"), not a language label ("L.").
            bool accent = inner.size() <= 3 && (inner.empty() || inner.back() != '.');
            for (char ch : inner)
                if (std::isalpha(static_cast<unsigned char>(ch))) letters.push_back(ch);
                else if (!std::strchr("'`\"^=~.,", ch)) accent = false;
            if (accent && !letters.empty() && letters.size() <= 2) out += letters;
            i = end;
        } else if (s[i] == '{' || s[i] == '}') {
            continue;
        } else if (s[i] == '\n' || s[i] == '\t') {
            out.push_back(' ');
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Drops a leading field label such as "(Zool.)" or "(Naut. & Mil.)".
std::string drop_labels(std::string s) {
    for (;;) {
        size_t lead = s.find_first_not_of(' ');
        if (lead == std::string::npos) return "";
        s.erase(0, lead);
        if (s[0] != '(') return s;
        const size_t close = s.find(')');
        if (close == std::string::npos || close > 30) return s;
        s.erase(0, close + 1);
    }
}

// The first clause of a sense: up to ";", " -- ", ":" or the end of the
// first sentence.
std::string first_clause(const std::string& s) {
    size_t end = s.size();
    for (const char* stop : {";", " --", ":", ". "}) {
        size_t at = s.find(stop);
        // "in the C. G. S. system": initials end no sentence.
        while (stop[0] == '.' && at != std::string::npos && at > 0 && std::isupper(static_cast<unsigned char>(s[at - 1])) &&
               (at == 1 || s[at - 2] == ' ' || s[at - 2] == '.'))
            at = s.find(stop, at + 1);
        if (at != std::string::npos && at < end) end = at;
    }
    std::string out = s.substr(0, end);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.' || out.back() == ',')) out.pop_back();
    // A reference to another sense: "The bonito, 2".
    size_t digits = out.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(out[digits - 1]))) --digits;
    if (digits < out.size() && digits >= 2 && out.compare(digits - 2, 2, ", ") == 0) out.resize(digits - 2);
    return out;
}

struct FormLabel {
    const char* label;
    Form form;
    char pos;
};
constexpr FormLabel kLabels[] = {{"pl.", Form::Plural, 'n'},        {"imp.", Form::Past, 'v'},
                                 {"p. p.", Form::Past, 'v'},        {"p. pr.", Form::Ing, 'v'},
                                 {"vb. n.", Form::Ing, 'v'},        {"compar.", Form::Comparative, 'a'},
                                 {"superl.", Form::Superlative, 'a'}};

// The inflected forms an entry's header names: "pl. {Eras}",
// "[imp. & p. p. {Catted}; p. pr. & vb. n. {Catting}.]".
std::vector<std::pair<std::string, FormLabel>> header_forms(const std::string& header) {
    std::vector<std::pair<std::string, FormLabel>> out;
    std::string lower;
    for (char ch : header) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    size_t open = 0;
    FormLabel last = kLabels[0];
    while ((open = header.find('{', open)) != std::string::npos) {
        const size_t close = header.find('}', open);
        if (close == std::string::npos) break;
        // The label nearest before the brace, after the previous brace.
        const size_t prev = header.rfind('}', open);
        const size_t from = prev == std::string::npos ? 0 : prev;
        const FormLabel* best = nullptr;
        size_t best_at = 0;
        for (const FormLabel& l : kLabels) {
            const size_t at = lower.find(l.label, from);
            if (at != std::string::npos && at < open && (!best || at < best_at)) {
                best = &l;
                best_at = at;
            }
        }
        // A form after "sometimes" or "or" has the label of the form before
        // it ("{Alighted} sometimes {Alit}").
        if (!best && !out.empty() && prev != std::string::npos && open - prev < 24 &&
            header.substr(prev, open - prev).find_first_of(";.[") == std::string::npos)
            best = &last;
        // An obsolete form ("(Obs. {Tare})") is no answer's form today.
        const bool old_form = prev != std::string::npos
                                  ? header.substr(prev, open - prev).find("Obs") != std::string::npos
                                  : open >= 6 && header.substr(open - 6, 6).find("Obs") != std::string::npos;
        if (best && !old_form) {
            out.push_back({header.substr(open + 1, close - open - 1), *best});
            last = *best;
        }
        open = close + 1;
    }
    return out;
}

// The part of speech of an entry from its header (", n.", ", v. t.", ...).
char header_pos(const std::string& header) {
    struct Label {
        const char* text;
        char pos;
    };
    static constexpr Label labels[] = {{", n.", 'n'},      {", n ", 'n'},    {", v.", 'v'},
                                       {", a.", 'a'},      {", adj.", 'a'},  {", interj.", 'i'},
                                       {", adv.", 'r'}};
    size_t best = std::string::npos;
    char pos = 'x';
    for (const Label& l : labels) {
        const size_t at = header.find(l.text);
        if (at != std::string::npos && at < best) {
            best = at;
            pos = l.pos;
        }
    }
    return best < 120 ? pos : 'x';
}

// A dictd dictionary's index sits beside it: WORDS.dict(.dz) -> WORDS.index.
std::string index_path_of(const std::string& path) {
    for (const char* tail : {".dict.dz", ".dict"}) {
        const size_t n = std::strlen(tail);
        if (path.size() > n && path.compare(path.size() - n, n, tail) == 0) return path.substr(0, path.size() - n) + ".index";
    }
    return path;
}

}  // namespace

bool read_dictd(const std::string& path, size_t max_letters, std::vector<DictdEntry>& out, std::string& error) {
    const std::string index_path = index_path_of(path);
    std::ifstream index(index_path);
    if (!index) {
        error = index_path + ": does not open";
        return false;
    }
    std::string text;
    if (!read_gz(path, text)) {
        error = path + ": does not read";
        return false;
    }
    std::set<size_t> done;
    std::string line;
    while (std::getline(index, line)) {
        const size_t t1 = line.find('\t');
        const size_t t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos) continue;
        std::string headword = line.substr(0, t1);
        if (headword.rfind("00-database", 0) == 0 || headword.rfind("00database", 0) == 0) continue;
        if (max_letters && headword.size() > 3 * max_letters) continue;  // UTF-8: at most 3 bytes a letter here
        const size_t offset = b64(line.substr(t1 + 1, t2 - t1 - 1));
        const size_t length = b64(line.substr(t2 + 1));
        if (offset >= text.size() || !done.insert(offset).second) continue;
        out.push_back({std::move(headword), text.substr(offset, std::min(length, text.size() - offset))});
    }
    return true;
}

bool Builder::read_gcide(const std::string& path, std::string& error) {
    const std::string index_path = index_path_of(path);
    std::ifstream index(index_path);
    if (!index) {
        error = index_path + ": does not open (is dict-gcide installed?)";
        return false;
    }
    std::string text;
    if (!read_gz(path, text)) {
        error = path + ": does not read (is dict-gcide installed?)";
        return false;
    }
    std::set<size_t> done;
    std::vector<std::pair<std::string, std::string>> references;        // word, the word it points at
    std::unordered_map<std::string, std::vector<std::string>> first_senses;  // lower-case headword
    std::string line;
    while (std::getline(index, line)) {
        const size_t t1 = line.find('\t');
        const size_t t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos) continue;
        const size_t offset = b64(line.substr(t1 + 1, t2 - t1 - 1));
        const size_t length = b64(line.substr(t2 + 1));
        if (offset >= text.size() || !done.insert(offset).second) continue;
        const std::string entry = text.substr(offset, std::min(length, text.size() - offset));
        const size_t pron = entry.find(" \\");
        if (pron == std::string::npos || pron > 40) continue;
        const std::string headword = entry.substr(0, pron);
        // Further headwords of the same entry: "Amidst \A*midst"\, Amid \A*mid"\, prep."
        std::vector<std::string> headwords{headword};
        for (size_t at = entry.find('\\', pron + 2); at != std::string::npos && at < 200;) {
            if (entry.compare(at + 1, 2, ", ") != 0) break;
            const size_t next = entry.find(" \\", at + 3);
            if (next == std::string::npos || next - at > 30) break;
            const std::string more = entry.substr(at + 3, next - at - 3);
            if (more.find_first_of(",.;[(") != std::string::npos) break;
            headwords.push_back(more);
            at = entry.find('\\', next + 2);
        }
        bool usable = false;
        for (const std::string& h : headwords) usable = usable || !answer_of(h).empty();
        // The first paragraph holds the header (headword, pronunciation, part
        // of speech, forms, etymology) and, in an entry without numbered
        // senses, the definition after it.
        size_t first_par = entry.find("\n\n");
        if (first_par == std::string::npos) first_par = entry.size();
        const size_t sense = entry.find("\n   1.");
        const bool numbered = sense != std::string::npos && sense < first_par;
        size_t header_end = numbered ? sense : first_par;
        size_t def_start = header_end;
        if (!numbered) {
            // The etymology "[...]" starts on the first or second line.
            const size_t second_nl = entry.find('\n', entry.find('\n', pron) + 1);
            const size_t limit = std::min(first_par, second_nl == std::string::npos ? first_par : second_nl);
            size_t etym_end = std::string::npos;
            int depth = 0;
            for (size_t i = pron + 2; i < first_par; ++i) {
                if (entry[i] == '[') {
                    const size_t close = entry.find(']', i);
                    if (depth == 0 && close != std::string::npos && close - i <= 4) {
                        i = close;  // an accent code
                        continue;
                    }
                    if (depth == 0 && (i >= limit || entry.compare(i, 5, "[1913") == 0)) break;
                    ++depth;
                } else if (entry[i] == ']' && depth > 0 && --depth == 0) {
                    etym_end = i + 1;
                    // The forms "[imp. & p. p. ...]" may be followed by the
                    // etymology "[AS. ...]": skip that too.
                    size_t next = entry.find_first_not_of(" \n", i + 1);
                    if (next == std::string::npos || next >= first_par || entry[next] != '[' ||
                        entry.compare(next, 5, "[1913") == 0)
                        break;
                    i = next - 1;
                }
            }
            const size_t first_nl = entry.find('\n');
            def_start = etym_end != std::string::npos ? etym_end : (first_nl == std::string::npos ? first_par : first_nl);
            if (def_start > first_par) def_start = first_par;
            header_end = def_start;
        }
        const std::string header = entry.substr(0, header_end);
        const char pos = header_pos(header);
        // "Tare, obs. imp. of {Tear}. Tore.": an old form of another word,
        // whose text is that word's form, no clue for this one.
        bool form_of = false;
        for (const char* label : {" imp. of", " p. p. of", " pl. of", " p. pr. of", "obs. imp", "3d pers", "obs. p. p"})
            form_of = form_of || header.find(label) != std::string::npos;
        if (form_of) continue;
        const bool name = headword.size() > 1 && std::isupper(static_cast<unsigned char>(headword[1]));
        for (const auto& [form, label] : header_forms(header)) {
            if (answer_of(form).empty() || name) continue;
            add_inflection(form, {headword, label.form, label.pos});
        }
        BaseClues base;
        std::vector<std::string> senses;
        std::vector<bool> obsolete_sense;
        std::vector<std::string> synonyms;
        // Paragraphs of senses; the unnumbered definition is the first one.
        std::vector<std::string> paragraphs;
        if (!numbered) paragraphs.push_back(entry.substr(def_start, first_par - def_start));
        for (size_t at = numbered ? sense : first_par; at < entry.size();) {
            size_t next = entry.find("\n\n", at + 1);
            if (next == std::string::npos) next = entry.size();
            paragraphs.push_back(entry.substr(at, next - at));
            at = next;
        }
        for (size_t k = 0; k < paragraphs.size(); ++k) {
            const std::string& para = paragraphs[k];
            // Keep the lines of the sense itself, not quotations or sources.
            std::string kept;
            size_t p = 0;
            while (p < para.size()) {
                size_t e = para.find('\n', p);
                if (e == std::string::npos) e = para.size();
                const std::string l = para.substr(p, e - p);
                p = e + 1;
                const size_t indent = l.find_first_not_of(' ');
                if (indent == std::string::npos || indent > 7) continue;
                if (l.compare(indent, 2, "--") == 0) continue;
                kept += l.substr(indent) + " ";
            }
            // A synonym list goes on over lines indented further.
            if (kept.rfind("Syn:", 0) == 0 || kept.find("\n   Syn:") != std::string::npos) {
                const size_t syn = para.find("Syn:");
                kept.clear();
                for (char ch : para.substr(syn)) kept.push_back(ch == '\n' ? ' ' : ch);
            }
            kept.erase(0, kept.find_first_not_of(' ') == std::string::npos ? kept.size() : kept.find_first_not_of(' '));
            if (kept.rfind("Syn:", 0) == 0) {
                const std::string list = plain_text(kept.substr(4));
                size_t s = 0;
                while (s < list.size()) {
                    size_t e = list.find_first_of(",;", s);
                    if (e == std::string::npos) e = list.size();
                    std::string syn = list.substr(s, e - s);
                    s = e + 1;
                    while (!syn.empty() && (syn.back() == ' ' || syn.back() == '.')) syn.pop_back();
                    const size_t lead = syn.find_first_not_of(' ');
                    syn.erase(0, lead == std::string::npos ? syn.size() : lead);
                    if (!syn.empty() && syn.size() <= 30) synonyms.push_back(syn);
                }
                continue;
            }
            const bool unnumbered_definition = !numbered && k == 0;
            size_t digits = 0;
            while (digits < kept.size() && std::isdigit(static_cast<unsigned char>(kept[digits]))) ++digits;
            if (digits && kept.compare(digits, 1, ".") == 0)
                kept.erase(0, digits + 1);
            else if (!unnumbered_definition)
                continue;
            // Obsolete senses are kept for the old words crosswords use, below
            // the others and said to be old.
            const bool obsolete = kept.find("[Obs") != std::string::npos || kept.find("Archaic]") != std::string::npos;
            const bool rare = kept.find("[R.]") != std::string::npos || kept.find("[Rare]") != std::string::npos ||
                              kept.find("[Prov.") != std::string::npos || kept.find("[Scot") != std::string::npos ||
                              kept.find("[Local") != std::string::npos || kept.find("[Colloq") != std::string::npos;
            std::string text = drop_labels(plain_text(kept));
            for (const char* label : {"pl. ", "sing. ", "Also ", "fig. ", "Hence, "})
                if (text.rfind(label, 0) == 0) text = drop_labels(text.substr(std::strlen(label)));
            const std::string clause = first_clause(text);
            if (clause.size() < 3) continue;
            // A sense that only names the base of an inflected form is no clue.
            bool pointer = false;
            std::string lower;
            for (char ch : text.substr(0, 24)) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
            for (const FormLabel& l : kLabels)
                if (lower.rfind(l.label, 0) == 0) pointer = true;
            for (const char* label : {"3d pers", "2d pers", "1st pers", "a form of", "an obsolete form", "obs. form",
                                      "old form", "variant of", "plural of", "past tense"})
                if (lower.rfind(label, 0) == 0) pointer = true;
            if (pointer) continue;
            // "See {Attar}.", "Same as {Amidst}": the senses of the word named.
            if (clause.rfind("See ", 0) == 0 || clause.rfind("Same as ", 0) == 0) {
                if (senses.empty() && references.size() < 1000000) {
                    std::string target = clause.substr(clause[1] == 'e' ? 4 : 8);
                    if (const size_t stop = target.find_first_of(",;("); stop != std::string::npos) target.resize(stop);
                    while (!target.empty() && (target.back() == ' ' || target.back() == '.')) target.pop_back();
                    for (char& ch : target) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    if (!target.empty() && target.size() <= 30)
                        for (const std::string& h : headwords) references.push_back({h, target});
                }
                continue;
            }
            // A verb's clue is the verb itself: "Increase", not "To increase".
            std::string clue = clause;
            // "Same as torus", inside an entry of its own: "Torus".
            if (clue.rfind("Same as ", 0) == 0 && std::count(clue.begin(), clue.end(), ' ') <= 4) {
                clue.erase(0, 8);
                clue[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(clue[0])));
            }
            if (pos == 'v' && clue.rfind("To ", 0) == 0 && clue.size() > 5) {
                clue.erase(0, 3);
                clue[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(clue[0])));
            }
            senses.push_back(obsolete ? clue + " (archaic)" : clue);
            obsolete_sense.push_back(obsolete || rare);
        }
        if (!usable) continue;
        for (const std::string& h : headwords) {
            std::string low;
            for (char ch : h) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
            auto& firsts = first_senses[low];
            for (size_t k = 0; k < senses.size() && firsts.size() < 2; ++k)
                if (!obsolete_sense[k]) firsts.push_back(senses[k]);
        }
        for (const std::string& h : headwords) {
            if (answer_of(h).empty() && h != headword) continue;
            const bool lends = pos == 'n' || pos == 'v' || pos == 'a';
            // Each sense lends its clue to the word's forms with its own
            // place, after WordNet's commonest senses.
            for (size_t k = 0; k < senses.size(); ++k) {
                const std::string& sense = senses[k];
                add(h, puzzle_style(sense), Gcide, static_cast<int>(k), new_sense(), obsolete_sense[k] ? Weak : -1);
                if (obsolete_sense[k] || !lends) continue;
                BaseClues one;
                one.definitions.push_back(sense);
                one.rank = static_cast<int>(k) + 1;
                one.source = Gcide;
                add_base(h, pos, one);
            }
            const int syn_sense = new_sense();
            for (const std::string& syn : synonyms) {
                add(h, syn, Gcide, 1, syn_sense);
                base.synonyms.push_back(syn);
            }
            base.rank = 1;
            base.source = Gcide;
            if (lends && !base.synonyms.empty()) add_base(h, pos, base);
            base = BaseClues{};
        }
    }
    // Entries that only point at another: the first senses of the one named.
    for (const auto& [word, target] : references) {
        const auto it = first_senses.find(target);
        if (it == first_senses.end()) continue;
        const int sense = new_sense();
        for (const std::string& text : it->second) add(word, puzzle_style(text), Gcide, 1, sense, Definition);
    }
    return true;
}

}  // namespace written::dict
