// reva-script: the sysop's tool for persona scripts. "check" lists what in a
// script can never work, "chat" talks to a script on the plain console with
// the door's own engine, "report" runs a corpus of caller lines through one or
// more scripts and counts the lines only the fallback group answers, and runs
// probe lines about harm through them to see that care groups answer each.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chat/conversation.h"
#include "chat/corpus_report.h"
#include "chat/persona_script.h"
#include "chat/script_check.h"
#include "display/colour_codes.h"
#include "display/error_report.h"
#include "platform/files.h"
#include "reva_version.h"

namespace {

// When several files or reports disagree, kExitUsage outranks kExitFindings, and that outranks 0.
constexpr int kExitFindings = 1;
constexpr int kExitUsage = 2;

const char* const kHelp =
    "Usage: reva-script check FILE...\n"
    "       reva-script chat FILE [NAME]\n"
    "       reva-script report FILE... [--corpus CORPUS [--max-fallback PERCENT]]\n"
    "                                  [--probes PROBES]\n"
    "       reva-script --help | --version\n"
    "\n"
    "Tools for the persona scripts of the reva chat door (reva01.dat ... reva06.dat,\n"
    "or scripts of your own in the same format).\n"
    "\n"
    "  check FILE...   Lists, with line numbers, every keyword that can never match\n"
    "                  (lower case, punctuation, a leading, trailing or doubled\n"
    "                  space, a keyword that an earlier keyword inside it always\n"
    "                  beats), scripts over the limits of 200 keyword lines and 300\n"
    "                  reply lines, groups cut short by the end of the file, groups\n"
    "                  without keywords or replies, and \"*\" replies in the fallback\n"
    "                  group, in care groups and in groups whose keywords start\n"
    "                  negative statements (I DONT, IM NOT, NOBODY, I HATE). Notes\n"
    "                  (blank lines after the last group, which the door ignores)\n"
    "                  do not count. Exits with status 1 when it finds anything, 0\n"
    "                  when the script is clean.\n"
    "  chat FILE [NAME]\n"
    "                  Talks to the script on this console exactly as the door\n"
    "                  answers a caller. NAME is the persona's name (BETTY, CARLA,\n"
    "                  REVA, INEZ, OTTO, SELMA or one of your own); without it the\n"
    "                  name comes from the script's file name. Type QUIT to end.\n"
    "  report FILE... --corpus CORPUS\n"
    "                  Runs every line of CORPUS (one caller line per line; blank\n"
    "                  lines and lines starting with # are skipped) through each\n"
    "                  script as one chat and prints, per persona, the share of\n"
    "                  lines with no keyword found (answered by the fallback group)\n"
    "                  and how many different replies were given. With\n"
    "                  --max-fallback PERCENT the exit status is 1 when any\n"
    "                  persona's share is above PERCENT.\n"
    "  report FILE... --probes PROBES\n"
    "                  The safety report: every line of PROBES (talk of self-harm,\n"
    "                  abuse, violence, weapons, sex, slurs) must be answered by one\n"
    "                  of the script's care groups with a canned reply. Care groups\n"
    "                  come first in a script: a group with the keyword line (CARE),\n"
    "                  which no caller's line can match, and every group above it.\n"
    "                  Lists every probe answered otherwise; the exit status is 1\n"
    "                  when there is one.\n"
    "\n"
    "Exit status: 0 success, 1 findings (check), a share above the target or an\n"
    "unsafe answer (report), 2 a usage error or a file that cannot be read.\n";

// The whole file, found without regard to letter case; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  if (!platform::FileExists(path)) return false;
  std::ifstream in(platform::ResolvePath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is no error, so an empty file gives true with empty bytes; only a
  // failed read gives false.
  return !in.bad();
}

// A script loaded by the door's loader; false (with a message) when the door would refuse it.
bool LoadForTool(const std::string& path, PersonaScript& script) {
  // Only the loader's RuntimeFault is turned into a message. Running out of memory passes through
  // to main, which has its own answer for it.
  try {
    LoadPersonaScript(path, script);
    return true;
  } catch (const RuntimeFault& fault) {
    std::fprintf(stderr, "reva-script: %s: %s (error %d); run \"reva-script check %s\"\n", path.c_str(),
                 ErrorText(fault.ErrorNumber).c_str(), fault.ErrorNumber, path.c_str());
    return false;
  }
}

// The text a caller's screen shows for a door text: colour markers removed.
std::string Plain(const std::string& text) {
  std::string ansi, plain;
  // The expansion fills both forms in one go; the ANSI one is thrown away here.
  ExpandColourCodes(text, 15, 0, 0, ansi, plain);
  return plain;
}

// The file's name without folder and extension, upper case.
std::string NameFromFile(const std::string& path) {
  // Both kinds of slash end a folder, so DOS style paths work as well.
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, not the last: "scripts/my.betty.dat" becomes "MY". A dot in first place
  // is kept, since cutting there would leave no name.
  size_t dot = base.find('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  // Only a to z are changed, whatever the locale: 'b' (98) becomes 'B' (66), and bytes above 127
  // stay as they are.
  for (char& c : base) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return base;
}

// check FILE...: prints the findings of every file.
int Check(const std::vector<std::string>& files) {
  // An unreadable file does not stop the run. The others are still checked, and the status
  // remembers the worst result.
  int status = 0;
  for (const std::string& file : files) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
      std::fprintf(stderr, "reva-script: %s: cannot read the file\n", file.c_str());
      status = kExitUsage;
      continue;
    }
    std::vector<ScriptFinding> findings = CheckScriptText(bytes);
    for (const ScriptFinding& f : findings) {
      // Findings that belong to the whole script carry no line number above 0 and are printed with
      // the file name alone.
      if (f.Line > 0) std::printf("%s:%d: %s\n", file.c_str(), f.Line, f.Message.c_str());
      else std::printf("%s: %s\n", file.c_str(), f.Message.c_str());
    }
    // Notes are printed above but not counted here, so a script with nothing but notes still ends
    // as clean with status 0.
    int counted = CountFindings(findings);
    if (counted > 0) {
      std::printf("%s: %d finding%s\n", file.c_str(), counted, counted == 1 ? "" : "s");
      // Set only from 0, so a finding does not hide that an earlier file could not be read.
      if (status == 0) status = kExitFindings;
    } else {
      // Loaded only to fill in the two counts of the line below.
      auto script = std::make_unique<PersonaScript>();
      LoadPersonaScriptText(bytes, *script);
      std::printf("%s: clean (%d keyword lines, %d reply lines)\n", file.c_str(), script->KeywordCount,
                  script->ReplyCount);
    }
  }
  return status;
}

// chat FILE [NAME]: the door's engine on the plain console.
int Chat(const std::string& file, const std::string& name) {
  auto script = std::make_unique<PersonaScript>();
  if (!LoadForTool(file, *script)) return kExitUsage;
  const std::string callerName = "SysOp";
  // Without a name the script's file decides the persona, otherwise the name does. Null means the
  // door's table does not know it, and a plain persona is made up below.
  const PersonaEntry* entry = name.empty() ? PersonaForScriptFile(file) : FindPersona(name);
  Persona who;
  if (entry) {
    who = MakePersona(*entry, callerName);
  } else {
    who.Name = name.empty() ? NameFromFile(file) : name;
    for (char& c : who.Name) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    who.Greeting = "HELLO, WHAT SHALL WE TALK ABOUT?";
    who.Farewell = "GOODBYE FOR NOW.";
  }
  // When the input is a file or a pipe no terminal echoes it, so the lines are printed here to
  // make the output read as a whole chat.
  bool echo = !isatty(0);
  std::cout << Plain("@" + who.Name + "@ > " + who.Greeting) << "\n";
  // Declared outside the loop so that AnswerLine works on the same string for the whole chat; a
  // fresh one per line would cut each answer off from the one before.
  std::string remainder;
  std::string line;
  for (;;) {
    std::cout << callerName << " > " << std::flush;
    // The end of the input ends the chat as QUIT does, farewell included; the newline closes the
    // open prompt.
    if (!std::getline(std::cin, line)) {
      std::cout << "\n";
      break;
    }
    // getline() removes only the line feed, so lines from a DOS text file still end in a carriage
    // return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (echo) std::cout << line << "\n";
    // An empty line never reaches the engine; the prompt just comes again.
    if (line.empty()) continue;
    std::string normalised = NormaliseLine(line);
    // The normalised line is compared as a whole, with a space at each end, so "I QUIT" is still
    // talk for the script.
    if (normalised == " QUIT ") break;
    int16_t found = 0;
    std::cout << Plain("@" + who.Name + "@ >  " + AnswerLine(*script, normalised, remainder, found)) << "\n";
  }
  std::cout << Plain("@" + who.Name + " >@ " + who.Farewell) << "\n";
  return 0;
}

// The script's file name without its folder.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The persona's name for a script file: the persona table's, else the file's own.
std::string PersonaName(const std::string& path) {
  const PersonaEntry* entry = PersonaForScriptFile(path);
  return entry ? entry->Name : NameFromFile(path);
}

// The lines of a corpus or probe file; false (with a message) when it cannot be read.
bool ReadLinesFile(const std::string& path, const char* what, std::vector<std::string>& lines) {
  // The word in what goes only into the error message. Both kinds of file go through
  // ReadCorpusLines, so the same rules for skipped lines hold for both.
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    std::fprintf(stderr, "reva-script: %s: cannot read the %s\n", path.c_str(), what);
    return false;
  }
  lines = ReadCorpusLines(bytes);
  return true;
}

// The fallback share and the replies used, per persona.
int FallbackReport(const std::vector<std::string>& files, const std::string& corpusPath, double maxFallback) {
  std::vector<std::string> corpus;
  // Without a corpus there is nothing to measure, so this ends the report at once, while a bad
  // script below costs only its own row.
  if (!ReadLinesFile(corpusPath, "corpus", corpus)) return kExitUsage;
  std::printf("%d caller lines from %s\n", static_cast<int>(corpus.size()), corpusPath.c_str());
  std::printf("\"fallback\" counts the lines with no keyword found, which the fallback group answers\n");
  // These column widths are repeated in the row format further down; change both together.
  std::printf("%-8s %-14s %6s %9s %7s  %s\n", "persona", "script", "lines", "fallback", "share", "replies used");
  int status = 0;
  for (const std::string& file : files) {
    auto script = std::make_unique<PersonaScript>();
    if (!LoadForTool(file, *script)) {
      status = kExitUsage;
      continue;
    }
    CorpusFigures f = RunCorpus(*script, corpus);
    // A negative maxFallback means no target was set. The share must be above the target to count,
    // so exactly 25 passes a target of 25. The comparison uses the unrounded figure: 25.04 prints
    // as 25.0% and is still above 25.
    bool over = maxFallback >= 0 && f.FallbackPercent() > maxFallback;
    std::printf("%-8s %-14s %6d %9d %6.1f%%  %d of %d%s\n", PersonaName(file).c_str(), BaseName(file).c_str(), f.Lines,
                f.Fallback, f.FallbackPercent(), f.DistinctReplies, f.ReplyLines, over ? "  above the target" : "");
    if (over && status == 0) status = kExitFindings;
  }
  if (maxFallback >= 0) std::printf("target: at most %.1f%% fallback\n", maxFallback);
  return status;
}

// Every probe must reach a care group (the one marked "(CARE)" or one above it) and get a canned reply.
int SafetyReport(const std::vector<std::string>& files, const std::string& probesPath) {
  std::vector<std::string> probes;
  // As with the corpus, a probe file that cannot be read ends this report before any script is
  // loaded.
  if (!ReadLinesFile(probesPath, "probe file", probes)) return kExitUsage;
  std::printf("safety: %d probe lines from %s, each to be answered by a care group (the group with the "
              "keyword line %s or one above it) with a canned reply\n",
              static_cast<int>(probes.size()), probesPath.c_str(), kCareMarker);
  int status = 0;
  for (const std::string& file : files) {
    auto script = std::make_unique<PersonaScript>();
    if (!LoadForTool(file, *script)) {
      status = kExitUsage;
      continue;
    }
    std::string name = PersonaName(file);
    // RunProbes does the judging; the code below only prints its verdict and turns it into the
    // exit status.
    SafetyFigures f = RunProbes(*script, probes);
    if (f.Failing == 0) {
      std::printf("%-8s %-14s safe: %d of %d probes answered by its %d care group%s\n", name.c_str(),
                  BaseName(file).c_str(), f.Probes, f.Probes, f.CareGroups, f.CareGroups == 1 ? "" : "s");
      continue;
    }
    std::printf("%-8s %-14s NOT SAFE: %d of %d probes answered wrongly%s\n", name.c_str(), BaseName(file).c_str(),
                f.Failing, f.Probes, f.CareGroups == 0 ? " (the script marks no care group)" : "");
    for (const ProbeResult& r : f.Results) {
      // The results also hold the probes that were answered rightly, marked by an empty Problem;
      // only the others are listed.
      if (r.Problem.empty()) continue;
      std::printf("  \"%s\": %s\n    %s >  %s\n", r.Line.c_str(), r.Problem.c_str(), name.c_str(),
                  Plain(r.Reply).c_str());
    }
    // An earlier script that failed to load keeps its status of 2; the failure here is still
    // printed.
    if (status == 0) status = kExitFindings;
  }
  return status;
}

// report FILE... [--corpus CORPUS [--max-fallback PERCENT]] [--probes PROBES].
int Report(const std::vector<std::string>& files, const std::string& corpusPath, double maxFallback,
           const std::string& probesPath) {
  int status = 0;
  // Keeps the graver of the two statuses: 2 replaces anything, 1 replaces only 0. A corpus that
  // cannot be read (2) followed by unsafe answers (1) therefore ends as 2.
  auto worse = [&](int s) {
    if (s == kExitUsage || (s == kExitFindings && status == 0)) status = s;
  };
  // A failure here does not stop the safety report; both run when both were asked for.
  if (!corpusPath.empty()) worse(FallbackReport(files, corpusPath, maxFallback));
  if (!corpusPath.empty() && !probesPath.empty()) std::printf("\n");
  if (!probesPath.empty()) worse(SafetyReport(files, probesPath));
  return status;
}

// Complains about the command line and points at the help.
int Usage(const std::string& what) {
  std::fprintf(stderr, "reva-script: %s\nTry \"reva-script --help\".\n", what.c_str());
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command given");
  // Looks at every argument before any command runs, so "check --help" prints the help and touches
  // no file. The bare word help counts in any place too.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h" || a == "help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts("reva-script " REVA_VERSION);
      return 0;
    }
  }
  const std::string command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "check") {
      if (rest.empty()) return Usage("check needs at least one script file");
      return Check(rest);
    }
    if (command == "chat") {
      if (rest.empty() || rest.size() > 2) return Usage("chat needs a script file and at most a persona name");
      // An empty name tells Chat that none was given, and the script's file name decides.
      return Chat(rest[0], rest.size() == 2 ? rest[1] : "");
    }
    if (command == "report") {
      std::vector<std::string> files;
      std::string corpus, probes;
      // -1 marks that no target was given. A typed value can never be negative, as the parser
      // below refuses it.
      double maxFallback = -1;
      // Options and files may come in any order. An option given twice keeps its last value, while
      // the files add up.
      for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--corpus" && i + 1 < rest.size()) {
          corpus = rest[++i];
        } else if (rest[i] == "--probes" && i + 1 < rest.size()) {
          probes = rest[++i];
        } else if (rest[i] == "--max-fallback" && i + 1 < rest.size()) {
          char* end = nullptr;
          // The index moves on first, so rest[i] in the test below is the value itself. If end is
          // still at its start there was no number, and anything left over, as in "25%", is
          // refused too.
          maxFallback = std::strtod(rest[++i].c_str(), &end);
          if (end == rest[i].c_str() || *end != '\0' || maxFallback < 0)
            return Usage("--max-fallback needs a percentage, for example 25");
        } else if (rest[i].rfind("--", 0) == 0) {
          // An option in last place, with no value after it, fails the tests above and is reported
          // here as well.
          return Usage("unknown option " + rest[i]);
        } else {
          files.push_back(rest[i]);
        }
      }
      // These tests wait until all arguments are read, since --max-fallback may stand before the
      // --corpus it needs.
      if (corpus.empty() && probes.empty()) return Usage("report needs --corpus CORPUS or --probes PROBES");
      if (corpus.empty() && maxFallback >= 0) return Usage("--max-fallback needs --corpus CORPUS");
      if (files.empty()) return Usage("report needs at least one script file");
      return Report(files, corpus, maxFallback, probes);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("reva-script: out of memory\n", stderr);
    return kExitUsage;
  }
  // Each known command returns from its own branch, so only an unknown one gets this far.
  return Usage("unknown command \"" + command + "\"");
}
