// The fallback report's counting. Each corpus line is one turn of the same
// engine the door runs, so rotation and the kept remainder behave as on line.
#include "chat/corpus_report.h"

#include <memory>
#include <set>

#include "chat/persona_script.h"

// Caller lines of a corpus file.
std::vector<std::string> ReadCorpusLines(const std::string& Bytes) {
  std::vector<std::string> out;
  for (const std::string& line : SplitScriptLines(Bytes)) {
    if (line.empty() || line[0] == '#') continue;
    out.push_back(line);
  }
  return out;
}

// The corpus as one chat with the persona.
CorpusFigures RunCorpus(const PersonaScript& Script, const std::vector<std::string>& Lines) {
  auto script = std::make_unique<PersonaScript>(Script);
  CorpusFigures figures;
  figures.ReplyLines = script->ReplyCount;
  std::set<int> used;
  std::string remainder;
  for (const std::string& raw : Lines) {
    std::string line = NormaliseLine(raw);
    if (line == " QUIT ") continue;
    KeywordMatch found = FindKeyword(*script, line);
    const KeywordEntry& entry = script->KeywordTable[found.Entry];
    int index = entry.FirstReply + entry.Rotation;
    int16_t answered = 0;
    AnswerLine(*script, line, remainder, answered);
    ++figures.Lines;
    if (answered == script->KeywordCount) ++figures.Fallback;
    if (index >= 1 && index <= script->ReplyCount) used.insert(index);
  }
  figures.DistinctReplies = static_cast<int>(used.size());
  return figures;
}
