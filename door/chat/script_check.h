// The sysop's check of a persona script: every keyword that can never match,
// the tables' limits, groups cut short or left empty, each with its line
// number. The rules are the loader's and the engine's own.
#pragma once

#include <string>
#include <vector>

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
