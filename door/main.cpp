// reva: the chat door's entry (first cut: start-up only, until the program flow lands).
#include <cstdio>

#include "core/exit.h"
#include "core/startup.h"

int main(int argc, char** argv) {
  try {
    SetCommandLine(argc, argv);
    StartSession();
    std::puts("reva: the program flow is not built yet.");
    EndProgram(0);
  } catch (const ProgramEnd& end) {
    return end.ExitCode;
  }
}
