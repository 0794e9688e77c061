// The persona script check. It reads the file with the loader's line rules and
// walks the groups the way the loader does, but goes on past the first fault
// so that a sysop sees every problem of a script at once.
#include "chat/script_check.h"

#include <algorithm>

#include "chat/conversation.h"
#include "chat/persona_script.h"

namespace {

struct KeywordLine {
  int Line;
  std::string Text;  // as written in the file
};

struct Group {
  int StartLine = 0;
  std::vector<KeywordLine> Keywords;
  std::vector<std::pair<int, std::string>> Replies;
  bool Complete = false;
  bool SawBang = false;
};

// A keyword as the caller would have to type it, for messages.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Why a keyword written this way can never match (or only on doubled spaces); "" when it can.
std::string KeywordFault(const std::string& k) {
  if (k == kCareMarker) return "";
  if (k.empty()) return "an empty keyword line matches only where the caller types two spaces in a row";
  if (k == ".")
    return "a \".\" among keyword lines is a keyword (is the group's \"!\" line missing?); it never matches";
  for (char c : k) {
    if (c >= 'a' && c <= 'z')
      return "keyword " + Quoted(k) + " has lower-case letters; callers' lines are upper-cased, so it never matches";
  }
  for (char c : k) {
    if (!(c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
      std::string shown = (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                              ? "byte " + std::to_string(static_cast<unsigned char>(c))
                              : Quoted(std::string(1, c));
      return "keyword " + Quoted(k) + " holds " + shown +
             "; punctuation is removed from callers' lines, so it never matches (write IM, DONT)";
    }
  }
  if (k.front() == ' ')
    return "keyword " + Quoted(k) + " has a leading space; it matches only where the caller types two spaces";
  if (k.back() == ' ')
    return "keyword " + Quoted(k) + " has a trailing space; it matches only where the caller types two spaces";
  if (k.find("  ") != std::string::npos)
    return "keyword " + Quoted(k) + " has two spaces in a row; it matches only where the caller types them";
  return "";
}

}  // namespace

// Words that make a keyword the start of a negative statement.
bool IsNegativeKeyword(const std::string& Keyword) {
  static const char* const kNegativeWords[] = {
      "NOT",   "NO",     "NOPE",   "NAH",      "NEVER",  "NOBODY", "NOTHING", "NOONE", "NONE",  "NEITHER",
      "DONT",  "DOESNT", "DIDNT",  "CANT",     "CANNOT", "WONT",   "WOULDNT", "COULDNT", "SHOULDNT",
      "ISNT",  "ARENT",  "WASNT",  "WERENT",   "HAVENT", "HASNT",  "HADNT",   "AINT",  "HATE",  "HATES",
  };
  size_t i = 0;
  while (i < Keyword.size()) {
    size_t end = Keyword.find(' ', i);
    if (end == std::string::npos) end = Keyword.size();
    std::string word = Keyword.substr(i, end - i);
    for (const char* n : kNegativeWords) {
      if (word == n) return true;
    }
    i = end + 1;
  }
  return false;
}

// Everything wrong with a script, in line order.
std::vector<ScriptFinding> CheckScriptText(const std::string& Bytes) {
  std::vector<ScriptFinding> out;
  std::vector<std::string> lines = SplitScriptLines(Bytes);
  if (lines.empty()) {
    out.push_back({0, "the file is empty: it has no groups, so the persona has nothing to say", false});
    return out;
  }

  // Walk the groups as the loader does, blank lines after the last group left out.
  size_t contentEnd = lines.size();
  while (contentEnd > 0 && IsBlankScriptLine(lines[contentEnd - 1])) --contentEnd;
  std::vector<Group> groups;
  size_t next = 0;
  while (next < lines.size()) {
    if (next > 0 && next >= contentEnd) {
      out.push_back({static_cast<int>(next + 1),
                     std::string("note: ") + (lines.size() - next == 1 ? "the blank line" : "the blank lines") +
                         " after the last group's \".\" " + (lines.size() - next == 1 ? "is" : "are") +
                         " ignored by the door",
                     true});
      break;
    }
    Group g;
    g.StartLine = static_cast<int>(next + 1);
    while (next < lines.size() && lines[next] != "!") {
      g.Keywords.push_back({static_cast<int>(next + 1), lines[next]});
      ++next;
    }
    if (next < lines.size()) {
      g.SawBang = true;
      ++next;
      while (next < lines.size() && lines[next] != ".") {
        g.Replies.push_back({static_cast<int>(next + 1), lines[next]});
        ++next;
      }
      if (next < lines.size()) {
        g.Complete = true;
        ++next;
      }
    }
    groups.push_back(std::move(g));
  }

  // Groups cut short and empty groups.
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    if (!g.Complete) {
      out.push_back({g.StartLine,
                     std::string("the group starting here is cut short: the file ends before its ") +
                         (g.SawBang ? "\".\"" : "\"!\"") + " line (the door stops with \"Input Past End\")",
                     false});
      continue;
    }
    if (g.Keywords.empty()) {
      out.push_back({g.StartLine,
                     "the group starting here has no keyword lines: no caller line ever reaches its replies", false});
    }
    if (g.Replies.empty()) {
      out.push_back(
          {g.StartLine,
           gi + 1 < groups.size()
               ? "the group starting here has no replies: its keywords answer with the next group's first reply"
               : "the group starting here has no replies: its keywords answer with an empty line",
           false});
    }
  }

  // Limits of the tables.
  std::vector<KeywordLine> keywords;
  int replyLines = 0, firstReplyOver = 0;
  for (const Group& g : groups) {
    keywords.insert(keywords.end(), g.Keywords.begin(), g.Keywords.end());
    for (const auto& r : g.Replies) {
      if (++replyLines == kMaxReplies + 1) firstReplyOver = r.first;
    }
  }
  if (static_cast<int>(keywords.size()) > kMaxKeywords) {
    out.push_back({keywords[kMaxKeywords].Line,
                   "keyword line " + std::to_string(kMaxKeywords + 1) + " of " + std::to_string(keywords.size()) +
                       ": at most " + std::to_string(kMaxKeywords) +
                       " keyword lines fit (the door refuses the script with \"Subscript out of range\")",
                   false});
  }
  if (replyLines > kMaxReplies) {
    out.push_back({firstReplyOver,
                   "reply line " + std::to_string(kMaxReplies + 1) + " of " + std::to_string(replyLines) +
                       ": at most " + std::to_string(kMaxReplies) +
                       " reply lines fit (the door refuses the script with \"Subscript out of range\")",
                   false});
  }
  if (keywords.empty()) {
    out.push_back({0, "the script has no keyword lines: no group answers the caller", false});
  }

  // Keywords that can never match. The last keyword line is the fallback's and is never searched.
  for (size_t k = 0; k + 1 < keywords.size(); ++k) {
    std::string fault = KeywordFault(keywords[k].Text);
    if (!fault.empty()) {
      out.push_back({keywords[k].Line, fault, false});
      continue;
    }
    if (keywords[k].Text == kCareMarker) continue;
    std::string padded = " " + keywords[k].Text + " ";
    for (size_t j = 0; j < k; ++j) {
      if (padded.find(" " + keywords[j].Text + " ") != std::string::npos) {
        out.push_back({keywords[k].Line,
                       "keyword " + Quoted(keywords[k].Text) + " never wins: the earlier keyword " +
                           Quoted(keywords[j].Text) + " (line " + std::to_string(keywords[j].Line) +
                           ") is part of it and is found first; put the longer one first",
                       false});
        break;
      }
    }
  }

  // "*" replies where the caller's own words must not come back: the fallback group has no
  // rest of the line of its own (it would repeat an earlier one, swapped back again); a care
  // group answers crisis and abuse and must not repeat them; after "I don't ..." a repeat
  // turns refusal into agreement or a question about the very thing.
  // The marked group and every group above it are care groups.
  const int fallbackLine = keywords.empty() ? 0 : keywords.back().Line;
  size_t careGroups = 0;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    for (const KeywordLine& k : groups[gi].Keywords) {
      if (k.Text == kCareMarker) careGroups = gi + 1;
    }
  }
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    if (!g.Complete || g.Keywords.empty()) continue;
    bool fallback = g.Keywords.back().Line == fallbackLine;
    bool care = gi < careGroups;
    const KeywordLine* negative = nullptr;
    for (const KeywordLine& k : g.Keywords) {
      if (k.Text == kCareMarker) {
        if (k.Line == fallbackLine) {
          out.push_back({k.Line,
                         "the care mark " + Quoted(kCareMarker) +
                             " is the last keyword line, the fallback's: the fallback group answers every line "
                             "no keyword catches and cannot be a care group",
                         false});
        }
      } else if (!negative && k.Line != fallbackLine && IsNegativeKeyword(k.Text)) {
        negative = &k;
      }
    }
    for (const auto& r : g.Replies) {
      if (r.second.empty() || r.second.back() != '*') continue;
      if (fallback) {
        out.push_back({r.first,
                       "a \"*\" reply in the fallback group has no rest of a line of its own: it repeats an "
                       "earlier line's rest, swapped back again",
                       false});
      } else if (care) {
        out.push_back({r.first,
                       "a \"*\" reply in a care group repeats what the caller said about harm; care replies "
                       "must be canned",
                       false});
      } else if (negative) {
        out.push_back({r.first,
                       "a \"*\" reply in a group whose keyword " + Quoted(negative->Text) + " (line " +
                           std::to_string(negative->Line) +
                           ") starts negative statements repeats them back (\"I don't want to live\" becomes a "
                           "question about living); use canned replies",
                       false});
      }
    }
  }

  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptFinding& a, const ScriptFinding& b) { return a.Line < b.Line; });
  return out;
}

// Findings that count.
int CountFindings(const std::vector<ScriptFinding>& Findings) {
  return static_cast<int>(
      std::count_if(Findings.begin(), Findings.end(), [](const ScriptFinding& f) { return !f.NoteOnly; }));
}
