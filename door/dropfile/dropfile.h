// Choosing the drop-file family, the readers' common rules, and the write-back.
#pragma once

#include <string>

// Chooses the family by the end of Caller.DropFilePath and runs its reader.
void ReadDropFile();
// Returns when Path exists; otherwise reports and ends the program.
void RequireDropFile(const std::string& Path, int LocationNumber);
// Writes the drop file of the family that was read back to the BBS.
void WriteBackDropFile();

#include <vector>
// Lines 5 and on of the door's configuration file, which start-up reads and
// leaves here for the families that take more than four lines (GTUSER.BBS).
extern std::vector<std::string> ConfigLinesAfterFour;
