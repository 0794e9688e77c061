// Fuzz target: a persona script's replies as the chat shows them, and the
// sysop's script check against the loader. (The loader and the engine on
// arbitrary bytes have their own target, chat_script.) A script the loader
// takes answers some turns of chat and every reply goes through DISPLAY with
// its colour codes expanded, as the chat shows it on row 5. Checked besides
// "no crash": a script the loader refuses is never one the check passes, and
// every reply the engine gives is one of the script's reply lines (completed).
#include <cstddef>
#include <cstdint>
#include <string>

#include "chat/conversation.h"
#include "chat/persona_script.h"
#include "chat/script_check.h"
#include "display/display.h"
#include "display/error_report.h"
#include "fake_door.h"

namespace {

// True when `reply` is reply line `r` of the script, or that line with its "*"
// completed, or empty (a group without replies at the end of the script).
bool IsScriptReply(const PersonaScript& script, const std::string& reply) {
  if (reply.empty()) return true;
  for (int r = 1; r <= script.ReplyCount; ++r) {
    const std::string& line = script.ReplyTable[r];
    if (line == reply) return true;
    if (!line.empty() && line.back() == '*' && reply.compare(0, line.size() - 1, line, 0, line.size() - 1) == 0)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int findings = CountFindings(CheckScriptText(bytes));

  static PersonaScript script;  // large tables: kept out of the stack
  try {
    LoadPersonaScriptText(bytes, script);
  } catch (const RuntimeFault&) {
    if (findings == 0) __builtin_trap();  // the check passed a script the door refuses
    return 0;
  }

  fuzz_door::FreshDoor();
  fuzz_door::OpenLine();
  // The caller's lines: each keyword with something after it, then some of the file's own text.
  std::string remainder;
  const int turns = script.KeywordCount < 24 ? script.KeywordCount : 24;
  for (int t = 0; t <= turns; ++t) {
    std::string typed = t < turns ? script.KeywordTable[t + 1].Text + "you are my friend and I like your hat"
                                  : bytes.substr(0, 120);
    std::string line = NormaliseLine(typed);
    if (line == " QUIT ") continue;
    int16_t entry = 0;
    std::string reply = AnswerLine(script, line, remainder, entry);
    if (entry < 0 || entry > script.KeywordCount) __builtin_trap();
    if (!IsScriptReply(script, reply)) __builtin_trap();
    std::string shown = "@REVA@ >  " + reply;
    DISPLAY(shown, 15, 0, 0, 0, 5, 1, 1, 0, 0, 1);
    fuzz_door::CheckScreenCursor();
  }
  return 0;
}
