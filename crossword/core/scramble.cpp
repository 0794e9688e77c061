// Scrambling tables and the encoder. The tables are part of the file format:
// changing a value makes every dictionary file written before unreadable.
#include "core/scramble.h"

#include <cstring>

namespace written {

// Letter pairs for the codes 128 to 228, the commonest pairs of English first.
static constexpr const char* kDigraphs[kLastDigraph - kFirstDigraph + 1] = {
    "th", "he", "in", "er", "an", "re", "on", "at", "en", "nd", "ti", "es", "or", "te", "of",
    "ed", "is", "it", "al", "ar", "st", "to", "nt", "ng", "se", "ha", "as", "ou", "io", "le",
    "ve", "co", "me", "de", "hi", "ri", "ro", "ic", "ne", "ea", "ra", "ce", "li", "ch", "ll",
    "be", "ma", "si", "om", "ur", "ca", "el", "ta", "la", "ns", "di", "fo", "ho", "pe", "ec",
    "pr", "no", "ct", "us", "ac", "ot", "il", "tr", "ly", "nc", "et", "ut", "ss", "so", "rs",
    "un", "lo", "wa", "ge", "ie", "wh", "ee", "wi", "em", "ad", "ol", "rt", "po", "we", "na",
    "ul", "ni", "ts", "mo", "ow", "pa", "im", "mi", "ai", "sh", "ir"};

// The five punctuation characters that clues use, in table order.
static constexpr char kPunct[5] = {':', '.', ' ', ',', '('};

const char* digraph_letters(int code) { return kDigraphs[code - kFirstDigraph]; }

// Shift values 0-4 rotate the five characters over the codes; 5-9 rotate
// them in reverse order.
char punct_char(int shift, int code) {
    const int i = code - kFirstPunct;
    const int k = shift < 5 ? (i + shift) % 5 : (4 - i + shift) % 5;
    return kPunct[k];
}

int punct_code(int shift, char ch) {
    for (int code = kFirstPunct; code <= kLastPunct; ++code)
        if (punct_char(shift, code) == ch) return code;
    return 0;
}

// The digraph code of the pair (a, b), or 0.
static int digraph_code(char a, char b) {
    static int table[26][26];
    static bool ready = false;
    if (!ready) {
        std::memset(table, 0, sizeof table);
        for (int code = kFirstDigraph; code <= kLastDigraph; ++code) {
            const char* p = digraph_letters(code);
            table[p[0] - 'a'][p[1] - 'a'] = code;
        }
        ready = true;
    }
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return 0;
    return table[a - 'a'][b - 'a'];
}

std::string encode_line(const std::string& plain, uint8_t shift_byte, uint8_t filler) {
    const int shift = shift_byte % 10;
    std::string out;
    out.reserve(plain.size() + 2);
    out.push_back(static_cast<char>(shift_byte));
    out.push_back(static_cast<char>(filler));
    for (size_t i = 0; i < plain.size(); ++i) {
        const char ch = plain[i];
        const int pair = i + 1 < plain.size() ? digraph_code(ch, plain[i + 1]) : 0;
        if (pair) {
            out.push_back(static_cast<char>(pair));
            ++i;
        } else if (ch >= 'a' && ch <= 'z') {
            out.push_back(static_cast<char>('a' + (ch - 'a' + shift) % 26));
        } else if (const int code = punct_code(shift, ch)) {
            out.push_back(static_cast<char>(code));
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace written
