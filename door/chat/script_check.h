// The sysop's check of a persona script: every keyword that can never match,
// the tables' limits, groups cut short or left empty, "*" replies where the
// caller's words must not be repeated, each with its line number. The rules
// are the loader's and the engine's own.
#pragma once

#include <string>
#include <vector>

// A keyword line that marks care groups: the groups that answer crisis, abuse,
// violence, sexual talk or slurs with canned replies. Care groups come first in a
// script so that they win over every other group; the marked group and every
// group above it are care groups (marking each of them is allowed, marking the
// last is enough). The line holds characters that no caller's line keeps, so
// the door never matches it and reads the script as it always has; the check
// and the safety report look for it.
inline constexpr const char* kCareMarker = "(CARE)";

// True when Keyword (a keyword line as written) would make a group whose keywords start
// negative statements ("I DONT", "IM NOT", "NOBODY", "I HATE"): a "*" reply there turns
// the caller's "I don't want to live" into a question about living.
bool IsNegativeKeyword(const std::string& Keyword);

// One thing the check found at a line of the script (line 0: the file as a whole).
struct ScriptFinding {
  int Line = 0;
  std::string Message;
  bool NoteOnly = false;  // advice that does not count as a finding
};

// Everything wrong with a script's bytes, in line order.
std::vector<ScriptFinding> CheckScriptText(const std::string& Bytes);
// The number of findings that count (notes excluded).
int CountFindings(const std::vector<ScriptFinding>& Findings);
