// The conversation engine: one persona's script in memory, the steps of a
// turn (normalise the caller's line, find the first keyword, swap first and
// second person in the rest of the line, give the group's next reply and
// complete a "*" reply) and the turn loop that runs a whole chat through
// DISPLAY, CLREOL, CallerInput and WaitSeconds. Loading a script from its file
// and the persona table are in chat/persona_script.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Room of the script tables (numbered from 1; slot 0 stays empty).
inline constexpr int kMaxKeywords = 200;
inline constexpr int kMaxReplies = 300;

// One keyword line of a script with its group's reply range and rotation.
struct KeywordEntry {
  std::string Text;        // the line as read, with one space added in front and one at the end
  int16_t FirstReply = 0;  // inclusive range of the group's replies in ReplyTable
  int16_t LastReply = 0;
  int16_t Rotation = 0;    // offset from FirstReply of the reply to give next
};

// The current persona's script: keywords in file order, replies in file order.
struct PersonaScript {
  std::array<KeywordEntry, kMaxKeywords + 1> KeywordTable{};
  int16_t KeywordCount = 0;
  std::array<std::string, kMaxReplies + 1> ReplyTable{};
  int16_t ReplyCount = 0;
};

// The persona being talked to.
struct Persona {
  std::string Name;      // upper case, shown in every chat line
  std::string Greeting;  // the persona's first line
  std::string Farewell;  // the persona's last line
};

// What FindKeyword found: the entry number and the 1-based position of its text.
struct KeywordMatch {
  int16_t Entry = 0;
  int16_t Position = 0;  // 0 for the fallback entry
};

// One pattern of the pronoun swap and what replaces its first occurrence.
struct SwapPair {
  const char* Pattern;
  const char* Replacement;
};

// The fourteen swaps, applied in this order; "+" keeps a later pair from swapping a word back.
inline constexpr std::array<SwapPair, 14> SwapTable{{
    {" ARE ", " AM+ "},     {" AM ", " ARE+ "},   {" WERE ", " WAS+ "}, {" WAS ", " WERE+ "},
    {" YOU ", " I+ "},      {" I ", " YOU+ "},    {" YOUR ", " MY+ "},  {" MY ", " YOUR+ "},
    {" IVE ", " YOUVE+ "},  {" YOUVE ", " IVE+ "}, {" IM ", " YOURE+ "}, {" ME ", " YOU+ "},
    {" US ", " YOU+ "},     {" WE ", " YOU+ "},
}};

// The script of this run's chat (one chat per run).
extern PersonaScript CurrentScript;

// The caller's line in canonical form: upper-case letters, digits and spaces, one space added at each end.
std::string NormaliseLine(const std::string& Line);
// The first script entry (in file order, the fallback entry excluded) whose text occurs in Line.
KeywordMatch FindKeyword(const PersonaScript& Script, const std::string& Line);
// The remainder with first and second person swapped.
std::string SwapPronouns(const std::string& Remainder);
// The next reply of entry K's group; the whole group's rotation moves on.
std::string PickReply(PersonaScript& Script, int16_t K);
// The line to show: a final "*" of Reply is replaced by the swapped remainder.
std::string ComposeReply(const std::string& Reply, const std::string& Remainder);
// One turn on a normalised line other than " QUIT ": the composed reply. Remainder carries over
// between turns (a fallback turn keeps the previous one); Entry receives the entry found.
std::string AnswerLine(PersonaScript& Script, const std::string& Normalised, std::string& Remainder,
                       int16_t& Entry);
// Runs the chat from the greeting to the farewell, then the closing screen; never returns.
[[noreturn]] void RunConversation(const Persona& Who, PersonaScript& Script);
