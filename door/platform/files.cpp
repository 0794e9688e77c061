// Case-insensitive path resolution for DOS-style paths.
#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace platform {

namespace {
// The entry of `dir` whose name equals `name` without regard to case ("" when none).
std::string FindNoCase(const std::string& dir, const std::string& name) {
  std::string exact = (dir.empty() ? std::string(".") : dir) + "/" + name;
  struct stat st;
  if (::stat(exact.c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) { found = e->d_name; break; }
  }
  ::closedir(d);
  return found;
}
}  // namespace

std::string ResolvePath(const std::string& DosPath) {
  std::string p = DosPath;
  for (char& c : p) if (c == '\\') c = '/';
  // A DOS drive letter means nothing here.
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) p.erase(0, 2);
  std::vector<std::string> parts;
  size_t start = 0;
  bool absolute = !p.empty() && p[0] == '/';
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    if (slash > start) parts.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  std::string dir = absolute ? "/" : "";
  std::string out = dir;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string real = (parts[i] == "." || parts[i] == "..") ? parts[i] : FindNoCase(out.empty() ? "" : out, parts[i]);
    if (real.empty()) real = parts[i];
    if (!out.empty() && out.back() != '/') out += '/';
    out += real;
  }
  return out.empty() ? DosPath : out;
}

bool FileExists(const std::string& DosPath) {
  struct stat st;
  return ::stat(ResolvePath(DosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace platform
