// The conversation engine: the steps of a turn and the chat's turn loop.
// Everything a persona says goes through DISPLAY at row 5; the caller types at
// row 6. The engine writes no field of the caller record.
#include "chat/conversation.h"

#include "base/caller_record.h"
#include "base/run_state.h"
#include "chat/program_flow.h"
#include "core/caller_input.h"
#include "core/timekeeping.h"
#include "display/clreol.h"
#include "display/display.h"

PersonaScript CurrentScript;

namespace {
const RunStateReset resetScript([] { CurrentScript = PersonaScript{}; });
}  // namespace

// The caller's line in canonical form.
std::string NormaliseLine(const std::string& Line) {
  std::string out;
  out.reserve(Line.size() + 2);
  out += ' ';
  for (char c : Line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // Lower case first, then upper case again: letters of either case end up upper case.
    if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) out += c;
  }
  out += ' ';
  return out;
}

// The first searched entry whose text occurs in the line; the fallback entry otherwise.
KeywordMatch FindKeyword(const PersonaScript& Script, const std::string& Line) {
  for (int k = 1; k <= Script.KeywordCount - 1; ++k) {
    size_t at = Line.find(Script.KeywordTable[k].Text);
    if (at != std::string::npos) return {static_cast<int16_t>(k), static_cast<int16_t>(at + 1)};
  }
  return {Script.KeywordCount, 0};
}

// Swaps the first occurrence of each pattern in table order, then removes the marks.
std::string SwapPronouns(const std::string& Remainder) {
  std::string r = Remainder;
  for (const SwapPair& pair : SwapTable) {
    std::string pattern = pair.Pattern;
    size_t at = r.find(pattern);
    if (at != std::string::npos) r.replace(at, pattern.size(), pair.Replacement);
  }
  std::string out;
  out.reserve(r.size());
  for (char c : r) if (c != '+') out += c;
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, " I ") == 0) out.replace(out.size() - 2, 2, "ME ");
  return out;
}

// The group's next reply; every entry of the group rotates with it.
std::string PickReply(PersonaScript& Script, int16_t K) {
  KeywordEntry& entry = Script.KeywordTable[K];
  int index = entry.FirstReply + entry.Rotation;
  // A group without replies points one past its range: the next group's first reply,
  // or nothing at all after the last one (never a slot beyond the table).
  std::string reply = (index >= 0 && index <= Script.ReplyCount) ? Script.ReplyTable[index] : std::string();
  entry.Rotation = static_cast<int16_t>(entry.Rotation + 1);
  if (entry.FirstReply + entry.Rotation > entry.LastReply) entry.Rotation = 0;
  for (int m = 1; m <= Script.KeywordCount; ++m) {
    if (Script.KeywordTable[m].FirstReply == entry.FirstReply) Script.KeywordTable[m].Rotation = entry.Rotation;
  }
  return reply;
}

// A reply ending in "*" gets the swapped remainder in place of the "*".
std::string ComposeReply(const std::string& Reply, const std::string& Remainder) {
  if (!Reply.empty() && Reply.back() == '*') return Reply.substr(0, Reply.size() - 1) + Remainder;
  return Reply;
}

// One turn: keyword, remainder (kept from the last turn on a fallback), swap, reply.
std::string AnswerLine(PersonaScript& Script, const std::string& Normalised, std::string& Remainder,
                       int16_t& Entry) {
  KeywordMatch found = FindKeyword(Script, Normalised);
  Entry = found.Entry;
  if (found.Entry != Script.KeywordCount) {
    size_t from = static_cast<size_t>(found.Position) + Script.KeywordTable[found.Entry].Text.size() - 2;
    Remainder = Normalised.substr(from);
  }
  Remainder = SwapPronouns(Remainder);
  return ComposeReply(PickReply(Script, found.Entry), Remainder);
}

namespace {
// Clears row 5 and shows one persona line there in bright white on black.
void ShowPersonaLine(const std::string& Text) {
  CLREOL(5, 1, 0);
  DISPLAY(Text, 15, 0, 0, 0, 5, 1, 1, 0, 0, 1);
}
}  // namespace

// The chat: greeting, then one reply per line until the caller types QUIT.
void RunConversation(const Persona& Who, PersonaScript& Script) {
  ShowPersonaLine("@" + Who.Name + "@ > " + Who.Greeting);
  std::string remainder;
  for (;;) {
    do {
      CLREOL(6, 1, 0);
      CallerInput(0, 0, 14, 0, 1, Caller.UserName + " > ", 12, 0, 6, 1, 1);
    } while (Caller.InputResult.empty());
    std::string line = NormaliseLine(Caller.InputResult);
    if (line == " QUIT ") break;
    int16_t entry = 0;
    std::string reply = AnswerLine(Script, line, remainder, entry);
    ShowPersonaLine("@" + Who.Name + "@ >  " + reply);
  }
  ShowPersonaLine("@" + Who.Name + " >@ " + Who.Farewell);
  WaitSeconds(2);
  ShowClosingScreen();
}
