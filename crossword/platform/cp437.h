// Code page 437 to Unicode, for the edges that draw on a Unicode terminal or
// into a PDF. Inside written every text is bytes of code page 437.
#pragma once
#include <cstdint>
#include <string>

namespace written::cp437 {

// The Unicode code point of byte `b`.
char32_t to_unicode(uint8_t b);

// Appends the UTF-8 form of byte `b` to `out`.
void append_utf8(uint8_t b, std::string& out);

}  // namespace written::cp437
