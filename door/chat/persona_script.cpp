// The persona table's lookups and the persona script loader. A script is a
// sequence of groups: keyword lines up to a line "!", reply lines up to a line
// "."; the end of the file may come only between groups. Nothing is trimmed or
// upper-cased: the file's lines are the script.
#include "chat/persona_script.h"

#include <fstream>
#include <iterator>

#include "display/error_report.h"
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

namespace {
// Key in upper case.
std::string Upper(std::string s) {
  for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
}  // namespace

// The entry picked by a menu key or a name, in either case.
const PersonaEntry* FindPersona(const std::string& Key) {
  std::string k = Upper(Key);
  for (const PersonaEntry& p : PersonaTable) {
    if ((k.size() == 1 && k[0] == p.MenuKey) || k == p.Name) return &p;
  }
  return nullptr;
}

// The entry that owns a script file name, whatever folder and case it comes with.
const PersonaEntry* PersonaForScriptFile(const std::string& FileName) {
  size_t slash = FileName.find_last_of("/\\");
  std::string base = Upper(slash == std::string::npos ? FileName : FileName.substr(slash + 1));
  for (const PersonaEntry& p : PersonaTable) {
    if (base == Upper(p.ScriptFile)) return &p;
  }
  return nullptr;
}

// The file's lines; CR LF, LF or CR end a line, Ctrl-Z ends the file.
std::vector<std::string> SplitScriptLines(const std::string& Bytes) {
  std::vector<std::string> lines;
  size_t end = Bytes.find('\x1a');
  if (end == std::string::npos) end = Bytes.size();
  size_t i = 0;
  while (i < end) {
    size_t stop = i;
    while (stop < end && Bytes[stop] != '\r' && Bytes[stop] != '\n') ++stop;
    lines.push_back(Bytes.substr(i, stop - i));
    if (stop < end && Bytes[stop] == '\r') {
      ++stop;
      if (stop < end && Bytes[stop] == '\n') ++stop;
    } else if (stop < end) {
      ++stop;
    }
    i = stop;
  }
  return lines;
}

// Fills Script from a script's bytes: groups of keyword lines, "!", reply lines, ".".
void LoadPersonaScriptText(const std::string& Bytes, PersonaScript& Script) {
  Script = PersonaScript{};
  std::vector<std::string> lines = SplitScriptLines(Bytes);
  size_t next = 0;
  auto readLine = [&]() -> const std::string& {
    if (next >= lines.size()) RaiseRuntimeError(62, kLocScriptRead);
    return lines[next++];
  };
  int16_t groupFirst = 1;
  while (next < lines.size()) {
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
  if (!platform::FileExists(ScriptFile)) RaiseRuntimeError(53, kLocScriptOpen);
  std::ifstream in(platform::ResolvePath(ScriptFile), std::ios::binary);
  if (!in) RaiseRuntimeError(75, kLocScriptOpen);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) RaiseRuntimeError(57, kLocScriptRead);
  LoadPersonaScriptText(bytes, Script);
}
