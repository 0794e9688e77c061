// The six personas (menu key, name, script file, greeting, farewell) and the
// loader that reads a persona's script file into a PersonaScript. The file is
// looked up without regard to letter case; a missing file, a file that ends
// inside a group and a file beyond the tables' room end through the run-time
// error trap. Blank lines after the last group are left out.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/faults.h"
#include "chat/conversation.h"

// One fixed entry of the persona table.
struct PersonaEntry {
  char MenuKey;
  const char* Name;
  const char* ScriptFile;
  const char* GreetingHead;  // the greeting, or its part before the caller's name
  bool NameInGreeting;       // the caller's full name and GreetingTail follow GreetingHead
  const char* GreetingTail;
  const char* Farewell;
};

// The personas in menu order.
inline constexpr std::array<PersonaEntry, 6> PersonaTable{{
    {'B', "BETTY", "reva02.dat", "I'M BUSY, WHADA YA WANT NOW?", false, "", "HEY, NEXT TIME BOTHER SOME ONE ELSE!"},
    {'C', "CARLA", "reva03.dat", "LET'S PARTY", false, "", "I CAN'T WAIT TO SEE YOU AGAIN."},
    {'R', "REVA", "reva01.dat", "HELLO ", true, " WOULD YOU LIKE TO CHAT?",
     "THANKS FOR STOPPING BY.  PLEASE VISIT AGAIN SOON!"},
    {'I', "INEZ", "reva04.dat", "HAVE YOU SEEN MY MOMMY?", false, "",
     "GEE YOU'VE BEEN REAL NICE, I LIKE MAKING NEW FRIENDS."},
    {'O', "OTTO", "reva06.dat", "HEY ", true, " HOW'S TRICKS?", "STOP BACK ANY TIME"},
    {'S', "SELMA", "reva05.dat", "HELLO ", false, "", "THANK GOODNESS, ALONE AT LAST"},
}};

// Location numbers of the loader's failures in the run-time error report.
inline constexpr int16_t kLocScriptOpen = Location::ScriptOpen;
inline constexpr int16_t kLocScriptRead = Location::ScriptRead;
inline constexpr int16_t kLocScriptLimits = Location::ScriptLimits;

// The persona of a table entry, its greeting built from the caller's full name.
Persona MakePersona(const PersonaEntry& Entry, const std::string& UserName);
// The table entry whose menu key (either case) or name is Key; nullptr when none.
const PersonaEntry* FindPersona(const std::string& Key);
// The table entry whose script file is FileName (the last path component, any case); nullptr when none.
const PersonaEntry* PersonaForScriptFile(const std::string& FileName);

// A script file's lines as the loader reads them: a line ends at CR LF, LF or CR;
// a DOS end-of-file mark (Ctrl-Z) ends the file; a final line without a line end counts.
std::vector<std::string> SplitScriptLines(const std::string& Bytes);
// True for a line of nothing but spaces and tabs. Such lines after the last complete group
// end the file; anywhere else they are keyword or reply lines like any other.
bool IsBlankScriptLine(const std::string& Line);
// Reads ScriptFile (looked up without regard to case) into Script; failures are raised
// as run-time errors 53 (missing), 75 (unreadable), 62 (ends inside a group), 9 (too big).
void LoadPersonaScript(const std::string& ScriptFile, PersonaScript& Script);
// Fills Script from a script's bytes (same rules, no file).
void LoadPersonaScriptText(const std::string& Bytes, PersonaScript& Script);
