// Files as a door written for DOS expects them on Linux: paths whose letter
// case need not match (resolved component by component), backslashes as
// separators.
#pragma once

#include <string>

namespace platform {

// The real path of DosPath: each existing component matched without regard
// to case; a missing last component is kept as written (so a new file is
// created under the given name).
std::string ResolvePath(const std::string& DosPath);
// True when DosPath names an existing regular file (any letter case).
bool FileExists(const std::string& DosPath);

}  // namespace platform
