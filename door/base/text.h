// The door's few text rules, one of each: trimming, upper-casing (DOS's: the
// letters a-z only, so code page 437 bytes above 127 stay as they are), the
// leading number of a text, and splitting a DOS text file into lines. Also
// reading a whole file through the platform with its failure mapped onto the
// door's error numbers the same way for every file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text without the characters of Blanks (by default the space) at either end.
std::string Trim(std::string_view Text, std::string_view Blanks = " ");
std::string TrimLeft(std::string_view Text);   // spaces removed at the start
std::string TrimRight(std::string_view Text);  // spaces removed at the end
inline std::string TrimSpaces(std::string_view Text) { return Trim(Text); }
// a-z to A-Z; every other byte as it is.
std::string UpperCase(std::string_view Text);

// The leading number of Text: blanks (spaces, tabs) skipped, an optional sign,
// digits and an optional fraction, rounded half to even; 0 when there is none.
// Saturates far beyond any field's range.
int64_t NumberFromText(std::string_view Text);
// The same, held to the range of a 16-bit or 32-bit field ("-40000" is -32768).
int16_t Number16(std::string_view Text);
int32_t Number32(std::string_view Text);
int16_t Saturate16(int64_t Value);
int32_t Saturate32(int64_t Value);

// The lines of a DOS text file: CR LF, a lone LF or a lone CR end a line, a
// Ctrl-Z (byte 26) ends the file; a last line without its end still counts.
// LineEnd (when given) receives the first line end found ("" for none).
std::vector<std::string> SplitTextLines(std::string_view Bytes, std::string* LineEnd = nullptr);

// The whole file named by DosPath (any letter case); a file that cannot be
// read raises the run-time error its errno means (53 when it is missing, 70
// when access is denied, 57 on an I/O error, ...) at Location.
std::string ReadFileOrFault(const std::string& DosPath, int16_t Location);
