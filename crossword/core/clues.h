// Clue lookup: the seven dictionary files, the search of the sorted files
// that fills the word table's clue fields, the decoding of a stored line and the
// pseudo-random choice among a line's clues.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace written {

constexpr int kLineBuffer = 1000;  // a line, line end included, is shorter than this

// Seeds the clue choice: from WRITTEN_SEED when it holds a number, else from
// the time of day.
void seed_random();
// Seeds the clue choice with a fixed value.
void seed_random(uint32_t seed);
// Draws the next pseudo-random number.
uint32_t draw_random();

// The folder the dictionary files are read from.
std::string dictionary_folder();

// The file name of the dictionary for words of `length` letters (2-8).
const char* dictionary_name(int length);

// Opens the dictionary for words of `length` letters and sets `path` to its
// absolute path; ends the program with " Out due to technical failure."
// (exit status 3) when it does not open or is not a plain file (a folder, a
// named pipe, a device).
int return_fd(int length, std::string& path);

// Rewrites a stored line (as read, ended by a newline and a zero byte) in
// place into its decoded form. False when the decoded form would not fit
// the line buffer of kLineBuffer bytes.
bool decode(char* line);

// Replaces the digraph code at `pos` by its two letters, moving the rest of
// the line one byte to the back.
void code_it_maybe_two(char* line, int pos);

// Rewrites the letter or punctuation code at `pos` under `shift`.
void switch_some_letters_2(char* line, int pos, int shift);

// Decodes the first `n` characters of a stored line's text (the word, and
// what follows it when the line is short: '\n' past the line's end).
void decode_word(const char* stored, size_t length, char* out, int n);

// Compares the word that a stored line decodes to (its first n decoded
// characters) with `word`: <0, 0 or >0 like strcmp.
int compare_stored_word(const char* stored, size_t length, const char* word, int n);

// Picks one clue of a decoded line at random; false when the line has no
// clue. `clue` receives at most `room` - 1 characters; `too_long` is set
// when the chosen clue is longer than that.
bool choose_clue(const char* decoded, char* clue, size_t room, bool& too_long);

// Fills the clue field of every word-table entry of 2 to 8 letters.
void find_a_clue();

}  // namespace written
