// UTF-8, the text of .ipuz and .xd files (and of version 2 .puz files):
// one character decoded or encoded at a time.
#pragma once
#include <cstddef>
#include <string>

namespace written::formats {

// Decodes the character at `pos` and moves past it; an ill-formed byte gives
// U+FFFD and moves one byte on.
char32_t next_utf8(const std::string& text, size_t& pos);

// Appends the UTF-8 form of `cp` to `out`.
void put_utf8(char32_t cp, std::string& out);

}  // namespace written::formats
