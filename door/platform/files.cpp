// Case-insensitive resolution of DOS-style paths, and the whole-file
// replacement and in-place record rewrite the drop-file write-back relies on.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// ASCII letter case only: the door upper-cases with the DOS rule (a-z), so
// bytes above 127 must match exactly.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The entry of `dir` that `name` means ("" when none): the exact name when it
// exists, else the case-insensitive matches, a folder first when one is
// wanted, then the smallest name, so that the choice never depends on the
// order in which the folder lists its entries.
std::string MatchEntry(const std::string& dir, const std::string& name, bool wantDirectory) {
  struct stat st;
  std::string exact = Join(dir.empty() ? "." : dir, name);
  if (::lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string best;
  bool bestIsDirectory = false;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (!SameNoCase(entry, name)) continue;
    bool isDirectory = wantDirectory && IsDirectory(Join(dir.empty() ? "." : dir, entry));
    bool better = best.empty() || (isDirectory && !bestIsDirectory) ||
                  (isDirectory == bestIsDirectory && entry < best);
    if (better) {
      best = entry;
      bestIsDirectory = isDirectory;
    }
  }
  ::closedir(d);
  return best;
}

// Writes all of Bytes to fd; 0 or errno.
int WriteAll(int fd, std::string_view bytes, int64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                           : ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// 0 when fd is a regular file, else the errno value that says why not.
int RegularFileCheck(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISREG(st.st_mode)) return 0;
  return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// 0 when the door may write the existing file at `path` in place, else the
// errno value a write would meet. Root passes every permission check, but a
// file that nobody may write (0444) is the BBS's way of saying "leave it", so
// root leaves it too.
int WritableCheck(const std::string& path, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & 0222) == 0 ? EACCES : 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The link rule of CheckDropFileLink for a resolved path.
int LinkRuleCheck(const std::string& Path) {
  struct stat link;
  if (::lstat(Path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return 0;
  if (::geteuid() == 0) return EACCES;
  struct stat target, folder;
  if (::stat(Path.c_str(), &target) != 0) return errno;
  if (::stat(FolderOf(Path).c_str(), &folder) != 0) return errno;
  return target.st_uid == folder.st_uid ? 0 : EACCES;
}

}  // namespace

int CheckDropFileLink(const std::string& DosPath) { return LinkRuleCheck(ResolvePath(DosPath)); }

std::string ResolvePath(const std::string& DosPath) {
  std::string p = DosPath;
  for (char& c : p)
    if (c == '\\') c = '/';
  // A DOS drive letter means nothing here.
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) p.erase(0, 2);
  bool absolute = !p.empty() && p[0] == '/';
  std::vector<std::string> parts;
  for (size_t start = 0; start <= p.size();) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    if (slash > start) parts.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty()) return absolute ? "/" : p;
  std::string out = absolute ? "/" : "";
  bool resolving = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string real = parts[i];
    if (resolving && real != "." && real != "..") {
      std::string found = MatchEntry(out, real, i + 1 < parts.size());
      if (found.empty())
        resolving = false;  // nothing below a missing folder can exist
      else
        real = found;
    }
    out = Join(out, real);
  }
  return out;
}

std::string ProgramFolder() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  const std::string path(exe, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string FullPath(const std::string& DosPath) {
  std::string path = ResolvePath(DosPath);
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  std::string full = cwd;
  if (path.empty() || path == ".") return full;
  if (path.rfind("./", 0) == 0) path.erase(0, 2);
  return full == "/" ? "/" + path : full + "/" + path;
}

bool FileExists(const std::string& DosPath) {
  struct stat st;
  return ::stat(ResolvePath(DosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ReadWholeFile(const std::string& DosPath, std::string& Bytes) {
  Bytes.clear();
  int fd = ::open(ResolvePath(DosPath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  if (int e = RegularFileCheck(fd)) {
    ::close(fd);
    return e;
  }
  // Sized by the file, so that one read takes it all; a file that grows
  // meanwhile is read on to its end.
  struct stat st{};
  size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  Bytes.resize(size + 1);
  size_t have = 0;
  for (;;) {
    if (have == Bytes.size()) Bytes.resize(Bytes.size() * 2);
    ssize_t n = ::read(fd, Bytes.data() + have, Bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      Bytes.clear();
      return e;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  Bytes.resize(have);
  ::close(fd);
  return 0;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

int FileReader::Open(const std::string& DosPath) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(ResolvePath(DosPath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return errno;
  if (int e = RegularFileCheck(fd_)) {
    ::close(fd_);
    fd_ = -1;
    return e;
  }
  return 0;
}

long FileReader::Append(std::string& Bytes, size_t Max) {
  if (fd_ < 0) return -EBADF;
  const size_t had = Bytes.size();
  Bytes.resize(had + Max);
  ssize_t n;
  do n = ::read(fd_, Bytes.data() + had, Max);
  while (n < 0 && errno == EINTR);
  const int e = errno;
  Bytes.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
  return n < 0 ? -e : static_cast<long>(n);
}

int AppendToFile(const std::string& DosPath, std::string_view Bytes) {
  int fd = ::open(ResolvePath(DosPath).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  ssize_t n;
  do {
    n = ::write(fd, Bytes.data(), Bytes.size());
  } while (n < 0 && errno == EINTR);
  int e = n < 0 ? errno : (n == static_cast<ssize_t>(Bytes.size()) ? 0 : EIO);
  if (::close(fd) != 0 && e == 0) e = errno;
  return e;
}

int ReadFileAt(const std::string& DosPath, int64_t Offset, size_t Length, std::string& Bytes, int64_t& Size) {
  Bytes.clear();
  Size = 0;
  int fd = ::open(ResolvePath(DosPath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  if (int e = RegularFileCheck(fd)) {
    ::close(fd);
    return e;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return e;
  }
  Size = st.st_size;
  if (Offset < 0 || Offset >= Size) {
    ::close(fd);
    return 0;
  }
  size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(Length), Size - Offset));
  Bytes.resize(want);
  size_t done = 0;
  while (done < want) {
    ssize_t n = ::pread(fd, &Bytes[done], want - done, Offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      Bytes.clear();
      return e;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  Bytes.resize(done);
  ::close(fd);
  return 0;
}

int ReplaceFile(const std::string& DosPath, std::string_view Bytes) {
  std::string path = ResolvePath(DosPath);
  if (int e = LinkRuleCheck(path)) return e;
  struct stat old;
  bool existed = ::stat(path.c_str(), &old) == 0;
  if (existed) {
    if (!S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    if (int e = WritableCheck(path, old)) return e;
    // Replace the file a symbolic link names, not the link.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  size_t slash = path.rfind('/');
  std::string dir = FolderOf(path);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = Join(dir, "." + base + ".XXXXXX");
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  auto fail = [&](int e) {
    ::close(fd);
    ::unlink(name.data());
    return e;
  };
  mode_t mode;
  if (existed) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (int e = WriteAll(fd, Bytes, -1)) return fail(e);
  if (::fchmod(fd, mode) != 0) return fail(errno);
  // Keep the BBS's owner where the system lets us (root, or the same owner).
  if (existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* not permitted: the door's owner then */ }
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(name.data());
    return e;
  }
  if (::rename(name.data(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(name.data());
    return e;
  }
  // The rename itself must reach the disk too.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

int RewriteInPlace(const std::string& DosPath, int64_t Offset, std::string_view Bytes) {
  const std::string path = ResolvePath(DosPath);
  if (int e = LinkRuleCheck(path)) return e;
  struct stat before;
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) return EINVAL;  // not even opened
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EINVAL;
  }
  if (int e = WritableCheck(path, st)) {
    ::close(fd);
    return e;
  }
  if (Offset < 0 || Offset + static_cast<int64_t>(Bytes.size()) > st.st_size) {
    ::close(fd);
    return ERANGE;
  }
  if (int e = WriteAll(fd, Bytes, Offset)) {
    ::close(fd);
    return e;
  }
  if (::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    return e;
  }
  return ::close(fd) == 0 ? 0 : errno;
}

bool DescriptorIsLine(int Fd) {
  struct stat st;
  if (Fd < 0 || ::fcntl(Fd, F_GETFD) < 0 || ::fstat(Fd, &st) != 0) return false;
  return S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
}

}  // namespace platform
