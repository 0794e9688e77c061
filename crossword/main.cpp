// written, the crossword printer: the program's entry.
#include "core/run.h"

int main(int argc, char** argv) { return written::written_main(argc, argv); }
