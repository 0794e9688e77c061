// Files as a door written for DOS expects them on Linux: paths whose letter
// case need not match (resolved component by component), backslashes as
// separators, a DOS drive letter ignored. Also the few file operations the
// drop-file module needs to hand a BBS its files back whole: a replacement
// that never leaves a half-written file, and an in-place rewrite of one
// record. Errors come back as errno values; mapping them onto the door's
// error numbers is the caller's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The real path of DosPath: each existing component matched without regard
// to (ASCII) letter case, an exact match first; from the first missing
// component on, the rest is kept as written (so a new file is created under
// the given name).
std::string ResolvePath(const std::string& DosPath);
// ResolvePath made absolute (against the current folder): how a message names a file.
std::string FullPath(const std::string& DosPath);
// The folder that holds the running program ("" when unknown).
std::string ProgramFolder();
// The door's error log in the current folder.
inline constexpr const char* kErrorLogName = "LINTEL.ERR";
// True when DosPath names an existing regular file (any letter case).
bool FileExists(const std::string& DosPath);

// Reads the whole regular file named by DosPath into Bytes; 0 or an errno value.
int ReadWholeFile(const std::string& DosPath, std::string& Bytes);
// A regular file read from its start a piece at a time, for files too big to
// be worth holding whole. Closed when the reader goes.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();
  // 0 or an errno value (the errors of ReadWholeFile).
  int Open(const std::string& DosPath);
  // Appends the next bytes of the file to Bytes, at most Max of them; the
  // number appended (0 at the end of the file) or minus an errno value.
  long Append(std::string& Bytes, size_t Max);

 private:
  int fd_ = -1;
};
// Appends Bytes to the file named by DosPath (created when missing) with one
// write to a descriptor opened for appending, so that records of processes
// appending at the same moment never mix; 0 or an errno value.
int AppendToFile(const std::string& DosPath, std::string_view Bytes);
// Reads up to Length bytes at Offset into Bytes (fewer at the end of the
// file) and the file's size into Size; 0 or an errno value.
int ReadFileAt(const std::string& DosPath, int64_t Offset, size_t Length, std::string& Bytes, int64_t& Size);

// The rule for a BBS's file that is a symbolic link: followed only to a file
// owned by the owner of the folder the link is in, and never by root (a link
// planted in a node folder must not let the door read or rewrite a file of
// the system's). 0 when DosPath is no link or the link may be followed,
// else EACCES (or the errno of a link that leads nowhere).
int CheckDropFileLink(const std::string& DosPath);

// Replaces the file named by DosPath with Bytes: written to a new file in the
// same folder, flushed to disk and renamed over the old one, which keeps its
// own name (a symbolic link keeps pointing at it), permissions and, where the
// system allows, owner. Only a regular file is replaced, a link only under
// the link rule above, and a file the door's user may not write (for root: a
// file without any write permission, 0444) is left alone with EACCES, as a
// write in place would be refused. 0 or an errno value; on failure the old
// file is as it was.
int ReplaceFile(const std::string& DosPath, std::string_view Bytes);
// Rewrites Bytes at Offset of an existing file in place and flushes it; 0 or
// an errno value (ERANGE when the range is not wholly inside the file, which
// is then left untouched). The link rule and the write permission are as for
// ReplaceFile.
int RewriteInPlace(const std::string& DosPath, int64_t Offset, std::string_view Bytes);

// True when Fd is an open descriptor of this process that can carry a
// caller's connection (a socket, a terminal or other character device, a pipe).
bool DescriptorIsLine(int Fd);

}  // namespace platform
