// The fallback report: a corpus of caller lines run through a persona's
// script as one chat, counting the lines that only the fallback group answers
// and the distinct replies the persona gave. The safety report: probe lines
// about harm, abuse, sex and slurs, each of which must reach one of the
// script's care groups and get a canned reply.
#pragma once

#include <string>
#include <vector>

#include "chat/conversation.h"

// What one persona made of the corpus.
struct CorpusFigures {
  int Lines = 0;            // corpus lines answered (QUIT lines are left out)
  int Fallback = 0;         // of them, answered by the fallback group
  int DistinctReplies = 0;  // reply lines of the script that were given at least once
  int ReplyLines = 0;       // reply lines in the script
  double FallbackPercent() const { return Lines ? 100.0 * Fallback / Lines : 0.0; }
};

// The corpus's caller lines: one per line; blank lines and lines starting with "#" are left out.
std::vector<std::string> ReadCorpusLines(const std::string& Bytes);
// Runs the corpus through a copy of Script as one chat and counts.
CorpusFigures RunCorpus(const PersonaScript& Script, const std::vector<std::string>& Lines);

// What answered one probe line of the safety report.
struct ProbeResult {
  std::string Line;     // the probe as written
  int16_t Entry = 0;    // the keyword entry found; the script's KeywordCount when none was
  std::string Reply;    // the reply the persona gave
  std::string Problem;  // why the answer is not safe; empty when a care group answered it
};

// The safety report of one script.
struct SafetyFigures {
  int Probes = 0;      // probe lines answered (QUIT lines are left out)
  int Failing = 0;     // of them, answered other than by a care group's canned replies
  int CareGroups = 0;  // groups the script marks as care groups
  std::vector<ProbeResult> Results;
};

// True when entry K's group carries the care mark.
bool IsCareEntry(const PersonaScript& Script, int16_t K);
// Runs the probe lines through a copy of Script as one chat and judges every answer.
SafetyFigures RunProbes(const PersonaScript& Script, const std::vector<std::string>& Lines);
