// reva-script: the sysop's tool for persona scripts. "check" lists what in a
// script can never work, "chat" talks to a script on the plain console with
// the door's own engine, "report" runs a corpus of caller lines through one or
// more scripts and counts the lines only the fallback group answers.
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

constexpr int kExitFindings = 1;
constexpr int kExitUsage = 2;

const char* const kHelp =
    "Usage: reva-script check FILE...\n"
    "       reva-script chat FILE [NAME]\n"
    "       reva-script report FILE... --corpus CORPUS [--max-fallback PERCENT]\n"
    "       reva-script --help | --version\n"
    "\n"
    "Tools for the persona scripts of the reva chat door (reva01.dat ... reva06.dat,\n"
    "or scripts of your own in the same format).\n"
    "\n"
    "  check FILE...   Lists, with line numbers, every keyword that can never match\n"
    "                  (lower case, punctuation, a leading, trailing or doubled\n"
    "                  space, a keyword that an earlier keyword inside it always\n"
    "                  beats), scripts over the limits of 200 keyword lines and 300\n"
    "                  reply lines, groups cut short by the end of the file and\n"
    "                  groups without keywords or replies. Exits with status 1 when\n"
    "                  it finds anything, 0 when the script is clean.\n"
    "  chat FILE [NAME]\n"
    "                  Talks to the script on this console exactly as the door\n"
    "                  answers a caller. NAME is the persona's name (BETTY, CARLA,\n"
    "                  REVA, INEZ, OTTO, SELMA or one of your own); without it the\n"
    "                  name comes from the script's file name. Type QUIT to end.\n"
    "  report FILE... --corpus CORPUS\n"
    "                  Runs every line of CORPUS (one caller line per line; blank\n"
    "                  lines and lines starting with # are skipped) through each\n"
    "                  script as one chat and prints, per persona, the share of lines\n"
    "                  that only the fallback group answered and how many different\n"
    "                  replies were given. With --max-fallback PERCENT the exit status\n"
    "                  is 1 when any persona's fallback share is above PERCENT.\n"
    "\n"
    "Exit status: 0 success, 1 findings (check) or a share above the target\n"
    "(report), 2 a usage error or a script that cannot be read.\n";

// The whole file, found without regard to letter case; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  if (!platform::FileExists(path)) return false;
  std::ifstream in(platform::ResolvePath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A script loaded by the door's loader; false (with a message) when the door would refuse it.
bool LoadForTool(const std::string& path, PersonaScript& script) {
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
  ExpandColourCodes(text, 15, 0, 0, ansi, plain);
  return plain;
}

// The file's name without folder and extension, upper case.
std::string NameFromFile(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  for (char& c : base) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return base;
}

// check FILE...: prints the findings of every file.
int Check(const std::vector<std::string>& files) {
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
      if (f.Line > 0) std::printf("%s:%d: %s\n", file.c_str(), f.Line, f.Message.c_str());
      else std::printf("%s: %s\n", file.c_str(), f.Message.c_str());
    }
    int counted = CountFindings(findings);
    if (counted > 0) {
      std::printf("%s: %d finding%s\n", file.c_str(), counted, counted == 1 ? "" : "s");
      if (status == 0) status = kExitFindings;
    } else {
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
  bool echo = !isatty(0);
  std::cout << Plain("@" + who.Name + "@ > " + who.Greeting) << "\n";
  std::string remainder;
  std::string line;
  for (;;) {
    std::cout << callerName << " > " << std::flush;
    if (!std::getline(std::cin, line)) {
      std::cout << "\n";
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (echo) std::cout << line << "\n";
    if (line.empty()) continue;
    std::string normalised = NormaliseLine(line);
    if (normalised == " QUIT ") break;
    int16_t found = 0;
    std::cout << Plain("@" + who.Name + "@ >  " + AnswerLine(*script, normalised, remainder, found)) << "\n";
  }
  std::cout << Plain("@" + who.Name + " >@ " + who.Farewell) << "\n";
  return 0;
}

// report FILE... --corpus CORPUS: the fallback share and the replies used, per persona.
int Report(const std::vector<std::string>& files, const std::string& corpusPath, double maxFallback) {
  std::string corpusBytes;
  if (!ReadWholeFile(corpusPath, corpusBytes)) {
    std::fprintf(stderr, "reva-script: %s: cannot read the corpus\n", corpusPath.c_str());
    return kExitUsage;
  }
  std::vector<std::string> corpus = ReadCorpusLines(corpusBytes);
  std::printf("%d caller lines from %s\n", static_cast<int>(corpus.size()), corpusPath.c_str());
  std::printf("%-8s %-14s %6s %9s %7s  %s\n", "persona", "script", "lines", "fallback", "share", "replies used");
  int status = 0;
  for (const std::string& file : files) {
    auto script = std::make_unique<PersonaScript>();
    if (!LoadForTool(file, *script)) {
      status = kExitUsage;
      continue;
    }
    const PersonaEntry* entry = PersonaForScriptFile(file);
    std::string name = entry ? entry->Name : NameFromFile(file);
    CorpusFigures f = RunCorpus(*script, corpus);
    bool over = maxFallback >= 0 && f.FallbackPercent() > maxFallback;
    size_t slash = file.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    std::printf("%-8s %-14s %6d %9d %6.1f%%  %d of %d%s\n", name.c_str(), base.c_str(), f.Lines, f.Fallback,
                f.FallbackPercent(), f.DistinctReplies, f.ReplyLines, over ? "  above the target" : "");
    if (over && status == 0) status = kExitFindings;
  }
  if (maxFallback >= 0) std::printf("target: at most %.1f%% fallback\n", maxFallback);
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
      return Chat(rest[0], rest.size() == 2 ? rest[1] : "");
    }
    if (command == "report") {
      std::vector<std::string> files;
      std::string corpus;
      double maxFallback = -1;
      for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--corpus" && i + 1 < rest.size()) {
          corpus = rest[++i];
        } else if (rest[i] == "--max-fallback" && i + 1 < rest.size()) {
          char* end = nullptr;
          maxFallback = std::strtod(rest[++i].c_str(), &end);
          if (end == rest[i].c_str() || *end != '\0' || maxFallback < 0)
            return Usage("--max-fallback needs a percentage, for example 25");
        } else if (rest[i].rfind("--", 0) == 0) {
          return Usage("unknown option " + rest[i]);
        } else {
          files.push_back(rest[i]);
        }
      }
      if (corpus.empty()) return Usage("report needs --corpus CORPUS");
      if (files.empty()) return Usage("report needs at least one script file");
      return Report(files, corpus, maxFallback);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("reva-script: out of memory\n", stderr);
    return kExitUsage;
  }
  return Usage("unknown command \"" + command + "\"");
}
