// The fallback report: a corpus of caller lines run through a persona's
// script as one chat, counting the lines that only the fallback group answers
// and the distinct replies the persona gave.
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
