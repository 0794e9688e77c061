// Printer files written beside their target and renamed into place. The
// temporary names of open files are kept where a signal handler can reach
// them, so that an interrupt or a hang-up in the middle of a page removes
// them before the program goes.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace written {

namespace {

constexpr size_t kBufferSize = 1 << 14;

// Temporary files a signal must not leave behind (one per open OutputFile;
// a PNG job keeps one per sheet open until all are drawn).
constexpr int kSlots = 16;
char pending[kSlots][PATH_MAX];
volatile sig_atomic_t pending_used[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];
bool handlers_installed = false;

void remove_pending(int sig) {
    for (int i = 0; i < kSlots; ++i)
        if (pending_used[i]) unlink(pending[i]);
    // Hand the signal on to whoever had it before (the terminal library puts
    // the screen back there), or take the default action.
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (kSignals[i] != sig) continue;
        sigaction(sig, &previous[i], nullptr);
        if (previous[i].sa_handler != SIG_DFL && previous[i].sa_handler != SIG_IGN &&
            !(previous[i].sa_flags & SA_SIGINFO)) {
            previous[i].sa_handler(sig);
            return;
        }
        if (previous[i].sa_handler == SIG_IGN) return;
        raise(sig);
    }
}

void install_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        struct sigaction now {};
        sigaction(kSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) continue;  // nohup and the like stay as they are
        now.sa_handler = remove_pending;
        sigemptyset(&now.sa_mask);
        sigaction(kSignals[i], &now, nullptr);
    }
}

int remember(const std::string& temp) {
    if (temp.size() >= PATH_MAX) return -1;
    install_handlers();
    for (int i = 0; i < kSlots; ++i) {
        if (pending_used[i]) continue;
        std::memcpy(pending[i], temp.c_str(), temp.size() + 1);
        pending_used[i] = 1;
        return i;
    }
    return -1;
}

void forget(const std::string& temp) {
    for (int i = 0; i < kSlots; ++i)
        if (pending_used[i] && temp == pending[i]) pending_used[i] = 0;
}

}  // namespace

std::string absolute_path(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return path;
    std::string out = here;
    if (out.back() != '/') out += '/';
    return out + (path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
}

OutputFile::~OutputFile() { abandon(); }

std::string OutputFile::failure(int err) const {
    return "cannot write " + path_ + ": " + std::strerror(err);
}

bool OutputFile::open(const std::string& path, std::string& error) {
    abandon();
    path_ = absolute_path(path);
    buffer_.clear();
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "cannot write " + path_ + ": it is a folder";
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A printer device, a named pipe: the bytes go straight to it.
        fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            error = failure(errno);
            return false;
        }
        in_place_ = true;
        return true;
    }
    if (exists && access(path.c_str(), W_OK) != 0) {
        error = failure(errno);  // a read-only page stays as it is, as a write in place would leave it
        return false;
    }
    // Through a link to a page, the page is replaced and the link kept.
    std::string target = path_;
    if (exists) {
        char real[PATH_MAX];
        if (realpath(path.c_str(), real)) target = real;
    }
    const size_t slash = target.rfind('/');  // none only when the current folder is unknown
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + (folder == "/" ? "." : "/.") + name + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0 && exists && (errno == EACCES || errno == EPERM)) {
        // A page we may write in a folder we may not add to: written in
        // place, as it always was there.
        fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            error = failure(errno);
            return false;
        }
        in_place_ = true;
        return true;
    }
    if (fd < 0) {
        error = failure(errno);
        return false;
    }
    if (exists) {
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not the owner: the new page is ours, as a new file would be.
        }
        fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    remember(temp);
    fd_ = fd;
    in_place_ = false;
    temp_ = temp;
    path_ = target;
    return true;
}

bool OutputFile::flush(std::string& error) {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = failure(n < 0 ? errno : ENOSPC);
            buffer_.clear();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool OutputFile::write(const void* bytes, size_t size, std::string& error) {
    if (fd_ < 0) {
        error = "cannot write " + path_ + ": it is not open";
        return false;
    }
    buffer_.append(static_cast<const char*>(bytes), size);
    if (buffer_.size() < kBufferSize) return true;
    if (flush(error)) return true;
    abandon();
    return false;
}

bool OutputFile::commit(std::string& error) {
    if (fd_ < 0) {
        error = "cannot write " + path_ + ": it is not open";
        return false;
    }
    if (!flush(error)) {
        abandon();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        error = failure(errno);
        if (!in_place_) {
            unlink(temp_.c_str());
            forget(temp_);
        }
        return false;
    }
    if (in_place_) return true;
    if (rename(temp_.c_str(), path_.c_str()) != 0) {
        error = failure(errno);
        unlink(temp_.c_str());
        forget(temp_);
        return false;
    }
    forget(temp_);
    temp_.clear();
    return true;
}

void OutputFile::abandon() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!in_place_ && !temp_.empty()) {
        unlink(temp_.c_str());
        forget(temp_);
        temp_.clear();
    }
    buffer_.clear();
}

}  // namespace written
