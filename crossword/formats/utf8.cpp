// UTF-8 decoding that never reads past the text and refuses overlong forms,
// surrogates and code points past U+10FFFF; and the encoder.
#include "formats/utf8.h"

namespace written::formats {

// The caller must pass a `pos` below the text's size. Each path moves `pos` on by at least one, so
// a loop that runs until the end of the text finishes even on damaged input.
char32_t next_utf8(const std::string& s, size_t& pos) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // C0 and C1 could only begin overlong forms of characters below 0x80, so they fall through to
    // the U+FFFD branch.
    if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // `pos + extra` is the index of the last byte the sequence needs; checking it here lets the
    // loop below read without its own bounds test.
    if (pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char d = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
        if ((d & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point allowed for each count of extra bytes: E0 80 80 decodes to 0, which is
    // below 0x800, and is refused.
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

// Does no checking of its own, so surrogates and values past U+10FFFF must be kept out by the
// caller. U+00E9 becomes C3 A9.
void put_utf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace written::formats
