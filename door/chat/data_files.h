// The door's data files: the six persona scripts and the About page. They
// are read from the door's folder (the current folder, where the BBS starts
// the door); an installed door takes any that folder lacks from the share
// folder of its installation, found beside the program (so an installation
// under another prefix finds its own) or at the configured prefix.
#pragma once

#include <string>
#include <vector>

// The data files the door needs, by name.
const std::vector<std::string>& DataFileNames();
// The folders a data file is looked for in, in order.
std::vector<std::string> DataFolders();
// The path to open for a data file: in the first of Folders that holds it;
// Name itself (in the current folder) when none does.
std::string FindDataFile(const std::string& Name, const std::vector<std::string>& Folders);
// FindDataFile in DataFolders().
std::string DataFilePath(const std::string& Name);
// The data files that none of Folders holds.
std::vector<std::string> MissingDataFiles(const std::vector<std::string>& Folders);
// Names the data files missing from every folder to the sysop (standard
// error, or LINTEL.ERR when that is the caller's line) with the folders
// looked in; true when none is missing.
bool ReportMissingDataFiles(const std::vector<std::string>& Folders);
