// Choosing the drop-file family, the readers' common rules, and the write-back.
// The families themselves are in dropfile/families.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Chooses the family by the end of Caller.DropFilePath and runs its reader.
// Does not return when the path names no known family or a file is missing.
void ReadDropFile();
// Returns when Path exists; otherwise reports and ends the program.
void RequireDropFile(const std::string& Path, int LocationNumber);
// Writes the drop file of the family that was read back to the BBS (nothing
// for the families that are only read). A write that fails raises a run-time
// error (61 disk full, 70 permission denied, 75 path/file access error) and
// leaves the BBS's file as it was.
void WriteBackDropFile();
// True for a Caller.DropFileType that a reader sets (1-10, and 11 for
// DOOR32.SYS); the session end treats any other value as a failed write-back.
bool IsDropFileType(int16_t Type);

// Lines 5 and on of the door's configuration file, which start-up reads and
// leaves here for the families that take more than four lines (GTUSER.BBS).
extern std::vector<std::string> ConfigLinesAfterFour;

// What a DOOR32.SYS (Caller.DropFileType 11) says about the caller's line,
// for the core's line driver. Door32LineType: -1 when the drop file was not a
// DOOR32.SYS, else its line 1 (0 local, 1 serial, 2 telnet). Door32Handle:
// the inherited descriptor of the caller's connection, or -1 when the caller
// is on standard input/output (handle 0, 1 or 2, or a handle that is not an
// open line in this process) or the drop file was not a DOOR32.SYS. A
// DOOR32.SYS session is never local (Caller.BaudText is its line 3): even
// line type 0 comes with a caller on standard input/output.
extern int Door32LineType;
extern int Door32Handle;
