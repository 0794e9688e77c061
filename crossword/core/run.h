// The run of written from start to end, and its command line (--help,
// --version, the grid and puzzle files); any other option is refused with
// the usage and status 2; other words are ignored.
#pragma once

namespace written {

// The program: returns the exit status (0 when the page was printed, the
// error's number otherwise).
int written_main(int argc, char** argv);

// The run itself, without the command line and the console start-up (for
// tests). Throws ProgramExit on every error.
void run_written();

}  // namespace written
