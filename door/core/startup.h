// Start-up: DOS version, command line, configuration file, drop file, line.
#pragma once

#include <cstdint>
#include <string>

// The command line as the door sees it: blanks before it removed, cut at CR or NUL, upper case.
extern std::string CommandLine;

// Sets CommandLine from the program's arguments.
void SetCommandLine(int argc, char** argv);
// The door's start-up; returns only when the door can run.
void StartSession();
// The operating system's version; a major version 0 is reported as 1.
void DosVersion(int16_t& Major, int16_t& Minor);
