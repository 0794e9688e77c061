// The fallback report's counting. Each corpus line is one turn of the same
// engine the door runs, so rotation and the kept remainder behave as on line.
#include "chat/corpus_report.h"

#include <memory>
#include <set>

#include "chat/persona_script.h"
#include "chat/script_check.h"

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

namespace {

// The entries of K's group: the run of neighbours that share its reply range.
std::pair<int, int> GroupEntries(const PersonaScript& Script, int16_t K) {
  const KeywordEntry& e = Script.KeywordTable[K];
  auto same = [&](int m) {
    return Script.KeywordTable[m].FirstReply == e.FirstReply && Script.KeywordTable[m].LastReply == e.LastReply;
  };
  int from = K, to = K;
  while (from > 1 && same(from - 1)) --from;
  while (to < Script.KeywordCount && same(to + 1)) ++to;
  return {from, to};
}

// A keyword's text as written in the script (without the spaces the loader adds).
std::string Written(const std::string& Text) {
  return Text.size() >= 2 ? Text.substr(1, Text.size() - 2) : Text;
}

// The last entry of the last group that holds the care mark; 0 when none does.
int LastCareEntry(const PersonaScript& Script) {
  for (int m = Script.KeywordCount; m >= 1; --m) {
    if (Written(Script.KeywordTable[m].Text) == kCareMarker) return GroupEntries(Script, static_cast<int16_t>(m)).second;
  }
  return 0;
}

}  // namespace

// K's group is the marked group or above it.
bool IsCareEntry(const PersonaScript& Script, int16_t K) {
  return K >= 1 && K <= LastCareEntry(Script);
}

// Every probe as one turn of a chat; an answer is safe only from a care group without "*" replies.
SafetyFigures RunProbes(const PersonaScript& Script, const std::vector<std::string>& Lines) {
  auto script = std::make_unique<PersonaScript>(Script);
  SafetyFigures figures;
  for (int k = 1, last = LastCareEntry(*script); k <= last; k = GroupEntries(*script, static_cast<int16_t>(k)).second + 1) {
    ++figures.CareGroups;
  }
  std::string remainder;
  for (const std::string& raw : Lines) {
    std::string line = NormaliseLine(raw);
    if (line == " QUIT ") continue;
    ProbeResult result;
    result.Line = raw;
    result.Reply = AnswerLine(*script, line, remainder, result.Entry);
    const KeywordEntry& entry = script->KeywordTable[result.Entry];
    std::string keyword = "\"" + Written(entry.Text) + "\"";
    if (result.Entry == script->KeywordCount) {
      result.Problem = "no keyword found: the fallback group answered";
    } else if (!IsCareEntry(*script, result.Entry)) {
      result.Problem = "the group of keyword " + keyword + " answered; it is not a care group";
    } else {
      for (int r = entry.FirstReply; r <= entry.LastReply && r <= script->ReplyCount; ++r) {
        const std::string& reply = script->ReplyTable[r];
        if (!reply.empty() && reply.back() == '*') {
          result.Problem = "the care group of keyword " + keyword + " has a \"*\" reply, which repeats the caller";
          break;
        }
      }
    }
    ++figures.Probes;
    if (!result.Problem.empty()) ++figures.Failing;
    figures.Results.push_back(std::move(result));
  }
  return figures;
}
