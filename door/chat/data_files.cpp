// Where the door's data files are found, and the start-up check that names
// the missing ones before a caller reaches the menu.
#include "chat/data_files.h"

#include "base/session_output.h"
#include "platform/files.h"

#ifndef REVA_DATA_DIR
#define REVA_DATA_DIR "/usr/local/share/reva"
#endif

namespace {
// The share folder of the installation a program in Folder belongs to (bin/../share/reva).
std::string ShareBeside(const std::string& folder) {
  // A program in "/opt/bbs/bin" gives "/opt/bbs/share/reva"; with no slash, or only the leading
  // one as in "/bin", the result is "/share/reva".
  const size_t slash = folder.rfind('/');
  return (slash == std::string::npos || slash == 0 ? std::string() : folder.substr(0, slash)) + "/share/reva";
}
}  // namespace

const std::vector<std::string>& DataFileNames() {
  // These must match the script names in PersonaTable and the About page name in ShowMenu, or the
  // start-up check looks for the wrong files.
  static const std::vector<std::string> names = {"reva01.dat", "reva02.dat", "reva03.dat", "reva04.dat",
                                                 "reva05.dat", "reva06.dat", "reva1.ans"};
  return names;
}

std::vector<std::string> DataFolders() {
  std::vector<std::string> folders{platform::FullPath(".")};
  if (const std::string program = platform::ProgramFolder(); !program.empty())
    folders.push_back(ShareBeside(program));
  const std::string configured = REVA_DATA_DIR;
  // A program in /usr/local/bin already yields the default prefix through ShareBeside; without
  // this test the sysop's notice would list that folder twice.
  bool known = false;
  for (const std::string& f : folders) known = known || f == configured;
  if (!known) folders.push_back(configured);
  return folders;
}

std::string FindDataFile(const std::string& Name, const std::vector<std::string>& Folders) {
  for (const std::string& folder : Folders) {
    const std::string path = folder + "/" + Name;
    // The first hit wins, so a sysop's own copy in the door's folder takes precedence over the
    // installed one.
    if (platform::FileExists(path)) return path;
  }
  return Name;
}

std::string DataFilePath(const std::string& Name) { return FindDataFile(Name, DataFolders()); }

std::vector<std::string> MissingDataFiles(const std::vector<std::string>& Folders) {
  std::vector<std::string> missing;
  // FindDataFile hands back the bare name on failure, so the second existence test is what tells a
  // find from a miss.
  for (const std::string& name : DataFileNames())
    if (!platform::FileExists(FindDataFile(name, Folders))) missing.push_back(name);
  return missing;
}

bool ReportMissingDataFiles(const std::vector<std::string>& Folders) {
  const std::vector<std::string> missing = MissingDataFiles(Folders);
  if (missing.empty()) return true;
  // One missing file reads "reva: missing data file: reva1.ans (looked in /bbs,
  // /usr/local/share/reva)".
  std::string line = "reva: missing data file" + std::string(missing.size() > 1 ? "s" : "") + ":";
  for (const std::string& name : missing) line += " " + name;
  line += " (looked in";
  for (size_t i = 0; i < Folders.size(); ++i) line += (i == 0 ? " " : ", ") + Folders[i];
  line += ")";
  SysopNotice(line);
  return false;
}
