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

// Everything wrong with a script, in line order.
std::vector<ScriptFinding> CheckScriptText(const std::string& Bytes) {
  std::vector<ScriptFinding> out;
  std::vector<std::string> lines = SplitScriptLines(Bytes);
  if (lines.empty()) {
    out.push_back({0, "the file is empty: it has no groups, so the persona has nothing to say", false});
    return out;
  }

  // Walk the groups as the loader does.
  std::vector<Group> groups;
  size_t next = 0;
  while (next < lines.size()) {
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
      bool strayBlank = gi > 0 && g.Keywords.size() == 1 && g.Keywords[0].Text.empty() && !g.SawBang;
      if (strayBlank) {
        out.push_back({g.StartLine,
                       "a blank line after the last group's \".\" starts a new group that never ends "
                       "(the door stops with \"Input Past End\")",
                       false});
      } else {
        out.push_back({g.StartLine,
                       std::string("the group starting here is cut short: the file ends before its ") +
                           (g.SawBang ? "\".\"" : "\"!\"") + " line (the door stops with \"Input Past End\")",
                       false});
      }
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

  // A "*" reply in the fallback group has no rest of the line of its own.
  if (!keywords.empty()) {
    int fallbackLine = keywords.back().Line;
    for (const Group& g : groups) {
      if (g.Keywords.empty() || g.Keywords.back().Line != fallbackLine) continue;
      for (const auto& r : g.Replies) {
        if (!r.second.empty() && r.second.back() == '*') {
          out.push_back({r.first,
                         "note: a \"*\" reply in the fallback group repeats the rest of an earlier line, "
                         "swapped back again",
                         true});
        }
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
