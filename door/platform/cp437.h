// Code page 437, the door's character set, as Unicode: the glyph the PC
// screen shows for every byte, the control range (smileys, arrows 24-27,
// the house at 127) included. Used only at the edge that draws on a Unicode
// terminal; everything inside the door stays in code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode code point of the glyph shown for byte `ch` (byte 0 shows as a space).
char32_t Cp437ToUnicode(uint8_t ch);

// The UTF-8 form of the glyph shown for byte `ch`.
std::string Cp437ToUtf8(uint8_t ch);

// A whole code page 437 text as UTF-8, glyph by glyph.
std::string Cp437TextToUtf8(const std::string& text);

}  // namespace platform
