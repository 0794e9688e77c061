// A file the printer writes: a regular file (or a name not yet taken) is
// written under a temporary name in the same folder and put in place by a
// rename only when every byte has gone out, so that a full disk, a size limit,
// ESC or a signal never leaves half a page and never replaces an earlier
// good one. A device, a named pipe or a socket is written in place, and so
// is a page in a folder that takes no new file.
#pragma once
#include <cstddef>
#include <string>

namespace written {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // abandons an unfinished file
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` for writing; false with `error` set ("cannot write PATH:
    // reason", the path made absolute).
    bool open(const std::string& path, std::string& error);
    // Writes all of `bytes` (through a small buffer); false with `error` set.
    bool write(const void* bytes, size_t size, std::string& error);
    // Writes what is buffered, closes and puts the file in place; false with
    // `error` set, the temporary file removed.
    bool commit(std::string& error);
    // Closes and removes the temporary file; the target stays as it was.
    void abandon();

    bool is_open() const { return fd_ >= 0; }
    // The target, absolute.
    const std::string& path() const { return path_; }

private:
    bool flush(std::string& error);
    std::string failure(int err) const;

    int fd_ = -1;
    bool in_place_ = false;  // a device or pipe: no temporary file
    std::string path_;       // where the bytes belong
    std::string temp_;       // where they go until commit
    std::string buffer_;
};

// The absolute form of `path` (relative to the current folder), without
// resolving links; `path` itself when the current folder is unknown.
std::string absolute_path(const std::string& path);

}  // namespace written
