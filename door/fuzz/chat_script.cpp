// Fuzz target: a persona script from arbitrary bytes through the loader, the
// sysop's check and a few turns of the engine. The loader may refuse a script
// (a run-time fault); nothing may read or write outside the tables.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "chat/conversation.h"
#include "chat/persona_script.h"
#include "chat/script_check.h"
#include "display/error_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckScriptText(bytes);
  auto script = std::make_unique<PersonaScript>();
  try {
    LoadPersonaScriptText(bytes, *script);
  } catch (const RuntimeFault&) {
    return 0;
  }
  // The script's own lines make handy caller lines: every keyword gets a turn.
  std::string remainder;
  int turns = 0;
  for (const std::string& line : SplitScriptLines(bytes)) {
    if (++turns > 64) break;
    std::string normalised = NormaliseLine(line + " you are my friend");
    int16_t entry = 0;
    AnswerLine(*script, normalised, remainder, entry);
    if (entry < 0 || entry > script->KeywordCount) __builtin_trap();
  }
  return 0;
}
