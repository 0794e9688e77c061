// The persona table's lookups and the persona script loader. A script is a
// sequence of groups: keyword lines up to a line "!", reply lines up to a line
// "."; the end of the file may come only between groups. Nothing is trimmed or
// upper-cased: the file's lines are the script.
#include "chat/persona_script.h"

#include "base/faults.h"
#include "base/text.h"
#include "platform/files.h"

// The persona of a table entry, its greeting built from the caller's full name.
Persona MakePersona(const PersonaEntry& Entry, const std::string& UserName) {
  Persona who;
  who.Name = Entry.Name;
  who.Greeting = Entry.GreetingHead;
  if (Entry.NameInGreeting) who.Greeting += UserName + Entry.GreetingTail;
  who.Farewell = Entry.Farewell;
  return who;
}

// The entry picked by a menu key or a name, in either case.
const PersonaEntry* FindPersona(const std::string& Key) {
  std::string k = UpperCase(Key);
  for (const PersonaEntry& p : PersonaTable) {
    if ((k.size() == 1 && k[0] == p.MenuKey) || k == p.Name) return &p;
  }
  return nullptr;
}

// The entry that owns a script file name, whatever folder and case it comes with.
const PersonaEntry* PersonaForScriptFile(const std::string& FileName) {
  size_t slash = FileName.find_last_of("/\\");
  std::string base = UpperCase(slash == std::string::npos ? FileName : FileName.substr(slash + 1));
  for (const PersonaEntry& p : PersonaTable) {
    if (base == UpperCase(p.ScriptFile)) return &p;
  }
  return nullptr;
}

// The file's lines, by the door's one rule for DOS text files.
std::vector<std::string> SplitScriptLines(const std::string& Bytes) {
  return SplitTextLines(Bytes);
}

// True when Line holds nothing but spaces and tabs (or nothing at all).
bool IsBlankScriptLine(const std::string& Line) {
  return Line.find_first_not_of(" \t") == std::string::npos;
}

// Fills Script from a script's bytes: groups of keyword lines, "!", reply lines, ".".
void LoadPersonaScriptText(const std::string& Bytes, PersonaScript& Script) {
  Script = PersonaScript{};
  std::vector<std::string> lines = SplitScriptLines(Bytes);
  // Editors like to leave a blank line or two after the last "."; read as the start of a
  // group that never ends they would stop the door, so blank lines that only follow a
  // complete group are the end of the file.
  size_t contentEnd = lines.size();
  while (contentEnd > 0 && IsBlankScriptLine(lines[contentEnd - 1])) --contentEnd;
  size_t next = 0;
  auto readLine = [&]() -> const std::string& {
    if (next >= lines.size()) RaiseRuntimeError(62, kLocScriptRead);
    return lines[next++];
  };
  int16_t groupFirst = 1;
  while (next < lines.size()) {
    if (next > 0 && next >= contentEnd) break;
    int groupKeywords = 0;
    for (;;) {
      const std::string& line = readLine();
      if (line == "!") break;
      // Refused before anything is stored beyond the table's room.
      if (Script.KeywordCount >= kMaxKeywords) RaiseRuntimeError(9, kLocScriptLimits);
      ++Script.KeywordCount;
      ++groupKeywords;
      Script.KeywordTable[Script.KeywordCount].Text = " " + line + " ";
    }
    for (;;) {
      const std::string& line = readLine();
      if (line == ".") break;
      if (Script.ReplyCount >= kMaxReplies) RaiseRuntimeError(9, kLocScriptLimits);
      ++Script.ReplyCount;
      Script.ReplyTable[Script.ReplyCount] = line;
    }
    for (int k = Script.KeywordCount - groupKeywords + 1; k <= Script.KeywordCount; ++k) {
      Script.KeywordTable[k].FirstReply = groupFirst;
      Script.KeywordTable[k].LastReply = Script.ReplyCount;
    }
    groupFirst = static_cast<int16_t>(Script.ReplyCount + 1);
  }
}

// Reads the persona's script file, found without regard to letter case.
void LoadPersonaScript(const std::string& ScriptFile, PersonaScript& Script) {
  const FaultSubject subject("the persona script", ScriptFile);
  if (!platform::FileExists(ScriptFile)) RaiseRuntimeError(ErrorNumber::FileNotFound, kLocScriptOpen);
  LoadPersonaScriptText(ReadFileOrFault(ScriptFile, kLocScriptOpen), Script);
}
