// The two scrambling tables of the dictionary files (digraph codes 128-228,
// punctuation codes 230-234 per shift value) and the encoder the dictionary
// builder uses. The reader's side, decode(), lives in clues.cpp.
#pragma once
#include <cstdint>
#include <string>

namespace written {

constexpr int kFirstDigraph = 128;
constexpr int kLastDigraph = 228;
constexpr int kFirstPunct = 230;
constexpr int kLastPunct = 234;

// The two letters that digraph code `code` (128-228) stands for.
const char* digraph_letters(int code);

// The punctuation character that code 230-234 stands for under `shift` (0-9).
char punct_char(int shift, int code);

// The code 230-234 that stands for `ch` under `shift`, or 0 when `ch` is not
// one of the five scrambled punctuation characters.
int punct_code(int shift, char ch);

// Scrambles one decoded line («word:clue:clue», no line end) with the given
// shift byte and filler byte; the result has no line end either. The text
// must be printable ASCII.
std::string encode_line(const std::string& plain, uint8_t shift_byte, uint8_t filler);

}  // namespace written
