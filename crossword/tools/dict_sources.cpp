// The builder's smaller sources, each from a Debian package: short foreign
// words from the FreeDict dictionaries (clued "Summer, in Paris"), the
// chemical elements of dict-elements, the computing acronyms of dict-vera
// (a last resort: a solver rarely knows them) and the country, state and
// province codes of iso-codes.
#include <cctype>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/dict_builder.h"

namespace written::dict {

namespace {

std::string trim(std::string s) {
    const size_t lead = s.find_first_not_of(" \t\r");
    if (lead == std::string::npos) return "";
    s.erase(0, lead);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

// Text without its "<n, masc>" tags and "(...)" remarks.
std::string without_remarks(const std::string& s) {
    std::string out;
    int angle = 0, paren = 0;
    for (char ch : s) {
        if (ch == '<') ++angle;
        if (ch == '(') ++paren;
        if (!angle && !paren) out.push_back(ch);
        if (ch == '>' && angle) --angle;
        if (ch == ')' && paren) --paren;
    }
    return trim(out);
}

// Where a language is spoken, the way puzzles put it.
std::string in_place(const std::string& language) {
    if (language == "French") return "in Paris";
    if (language == "Spanish") return "in Madrid";
    if (language == "German") return "in Berlin";
    if (language == "Italian") return "in Rome";
    return "in " + language;
}

// True when every letter of `words`' capitalised words, in order, spells
// `acronym` (small words such as "and" may be left out).
bool spells(const std::string& acronym, const std::string& words) {
    std::string initials;
    std::istringstream in(words);
    std::string w;
    while (in >> w)
        if (std::isupper(static_cast<unsigned char>(w[0]))) initials.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(w[0]))));
    return initials == acronym;
}

// The string values of the objects of an iso-codes JSON file, as one map a
// record ({"alpha_3": "ISR", "name": "Israel"}). The files are flat: one
// array of objects whose values are strings.
std::vector<std::map<std::string, std::string>> json_records(const std::string& text) {
    std::vector<std::map<std::string, std::string>> out;
    int depth = 0;
    std::map<std::string, std::string> record;
    std::string key;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '{') {
            if (++depth == 2) record.clear();
        } else if (ch == '}') {
            if (depth-- == 2) out.push_back(record);
        } else if (ch == '"') {
            std::string s;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                s.push_back(text[i]);
            }
            const size_t next = text.find_first_not_of(" \t\r\n", i + 1);
            if (next != std::string::npos && text[next] == ':') {
                key = s;
            } else if (depth == 2 && !key.empty()) {
                record[key] = s;
                key.clear();
            }
        }
    }
    return out;
}

}  // namespace

bool Builder::read_freedict(const std::string& path, const std::string& language, std::string& error) {
    std::vector<DictdEntry> entries;
    if (!read_dictd(path, 6, entries, error)) {
        error += " (is the FreeDict " + language + " dictionary installed?)";
        return false;
    }
    std::map<std::string, int> per_word;  // the first two entries of a word only
    // A headword with accents or umlauts folds onto another word's letters
    // ("sägt", saws, onto "sagt", says): where one written plainly exists,
    // the plain word owns the answer.
    auto plain = [](const std::string& w) {
        return std::all_of(w.begin(), w.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    };
    std::set<std::string> plain_answers;
    for (const DictdEntry& e : entries)
        if (plain(e.headword)) plain_answers.insert(answer_of(e.headword));
    for (const DictdEntry& e : entries) {
        const std::string answer = answer_of(e.headword);
        if (!plain(e.headword) && plain_answers.count(answer)) continue;
        // Foreign fill is short; names (capitalised outside German) are not
        // foreign words.
        if (answer.empty() || answer.size() > 6) continue;
        if (language != "German" && std::isupper(static_cast<unsigned char>(e.headword[0]))) continue;
        if (++per_word[answer] > 2) continue;
        std::istringstream lines(e.body);
        std::string line;
        std::getline(lines, line);  // headword, pronunciation, part of speech
        std::string translation;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;  // notes, synonyms, references
            std::string t = line;
            size_t digits = 0;
            while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
            if (digits && t.compare(digits, 2, ". ") == 0) t.erase(0, digits + 2);
            t = without_remarks(t);
            if (const size_t stop = t.find_first_of(",;/"); stop != std::string::npos) t.resize(stop);
            t = trim(t);
            if (!t.empty()) {
                translation = t;
                break;
            }
        }
        if (translation.empty() || translation.size() > 20) continue;
        // "Summer, in Paris": the translation capitalised the way a clue starts.
        translation[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(translation[0])));
        add(e.headword, translation + ", " + in_place(language), Foreign, 3, new_sense(), Weak);
    }
    return true;
}

bool Builder::read_elements(const std::string& path, std::string& error) {
    std::vector<DictdEntry> entries;
    if (!read_dictd(path, 0, entries, error)) {
        error += " (is dict-elements installed?)";
        return false;
    }
    for (const DictdEntry& e : entries) {
        std::istringstream lines(e.body);
        std::string name, line, symbol, number;
        std::getline(lines, name);
        name = trim(name);
        while (std::getline(lines, line)) {
            if (line.rfind("Symbol:", 0) == 0) symbol = trim(line.substr(7));
            if (line.rfind("Atomic number:", 0) == 0) number = trim(line.substr(14));
        }
        if (name.empty() || symbol.empty() || number.empty()) continue;
        std::string lower = name;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const int sense = new_sense();
        add(name, "Element " + number, Codes, 0, sense, Synonym);
        add(name, "Element with the symbol " + symbol, Codes, 0, sense, Definition);
        add(symbol, "Symbol for " + lower, Codes, 0, new_sense(), Synonym);
    }
    return true;
}

bool Builder::read_vera(const std::string& path, std::string& error) {
    std::vector<DictdEntry> entries;
    if (!read_dictd(path, 8, entries, error)) {
        error += " (is dict-vera installed?)";
        return false;
    }
    for (const DictdEntry& e : entries) {
        const std::string answer = answer_of(e.headword);
        if (answer.empty() || answer.size() > 5) continue;
        std::istringstream lines(e.body);
        std::string line, expansion;
        std::getline(lines, line);  // the acronym
        while (std::getline(lines, line) && expansion.empty()) expansion = without_remarks(line);
        // Only an expansion whose capitals spell the acronym, short enough
        // to read.
        if (expansion.empty() || expansion.size() > 40 || !spells(answer, expansion)) continue;
        add(e.headword, expansion + " (abbr.)", Acronyms, 5, new_sense(), LastResort);
    }
    return true;
}

bool Builder::read_iso_codes(const std::string& folder, std::string& error) {
    auto load = [&](const char* name, std::string& text) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (!in) {
            error = folder + "/" + name + ": does not open (is iso-codes installed?)";
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        return true;
    };
    std::string countries, subdivisions;
    if (!load("iso_3166-1.json", countries) || !load("iso_3166-2.json", subdivisions)) return false;
    for (const auto& r : json_records(countries)) {
        const auto code = r.find("alpha_3");
        const auto common = r.find("common_name");
        const auto name = common != r.end() ? common : r.find("name");
        if (code == r.end() || name == r.end() || name->second.find(',') != std::string::npos) continue;
        // "Stockholm's land (abbr.)" for SWE, where "Sweden (abbr.)" would
        // give the code away.
        const auto capital = capitals_.find(name->second);
        const int sense = new_sense();
        if (capital != capitals_.end()) add(code->second, capital->second + "'s land (abbr.)", Codes, 2, sense, Definition);
        add(code->second, name->second + " (abbr.)", Codes, 2, sense, Definition);
    }
    for (const auto& r : json_records(subdivisions)) {
        const auto code = r.find("code");
        const auto name = r.find("name");
        const auto type = r.find("type");
        if (code == r.end() || name == r.end() || type == r.end()) continue;
        const std::string& c = code->second;
        const bool state = c.rfind("US-", 0) == 0 && type->second == "State";
        const bool province = c.rfind("CA-", 0) == 0 && type->second == "Province";
        if (!state && !province) continue;
        add(c.substr(3), name->second + " (abbr.)", Codes, 2, new_sense(), Definition);
    }
    return true;
}

}  // namespace written::dict
