// Where the printer stream goes: a raw device or file, a command's standard
// input, or the virtual Epson printer. Failures to open, to write or to
// finish end the run with error 7 and say what failed. Files are written
// beside their target and renamed into place when the page is complete, so a
// failed or abandoned page leaves an earlier one as it was.
#include "platform/printer.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

#include "core/screens.h"
#include "platform/output_file.h"
#include "platform/virtual_epson.h"

namespace written {

enum class Kind { None, Raw, Pipe, Virtual };

static Kind kind = Kind::None;
static FILE* device = nullptr;  // the command's standard input
static OutputFile raw;          // a raw device or file
static std::string target;
static std::string received;  // what the virtual printer has been sent
static std::string* capture = nullptr;

// True when `path` ends in `ext` (".pdf", ".png"), without regard to case.
static bool ends_with(const std::string& path, const char* ext) {
    const size_t n = std::strlen(ext);
    if (path.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i]) return false;
    return true;
}

std::string printer_target() {
    const char* env = std::getenv("WRITTEN_PRINTER");
    return env && *env ? env : "ONE.pdf";
}

void lpt_open() {
    target = printer_target();
    received.clear();
    // A file size limit makes a write fail (and the page a printer failure)
    // instead of killing the program half-way through the page.
    std::signal(SIGXFSZ, SIG_IGN);
    if (target[0] == '|') {
        const std::string command = target.substr(1);
        if (command.find_first_not_of(" \t") == std::string::npos)
            errors(7, "WRITTEN_PRINTER names no command after \"|\".");
        std::signal(SIGPIPE, SIG_IGN);  // a command that stops early is reported, not fatal
        std::fflush(nullptr);
        device = popen(command.c_str(), "w");
        if (!device) errors(7, "The command \"" + command + "\" does not start: " + std::strerror(errno));
        kind = Kind::Pipe;
    } else if (ends_with(target, ".pdf") || ends_with(target, ".png")) {
        kind = Kind::Virtual;
    } else {
        std::string error;
        if (!raw.open(target, error)) errors(7, error + ".");
        kind = Kind::Raw;
    }
}

void lpt_write(const void* bytes, size_t size) {
    if (capture) {
        capture->append(static_cast<const char*>(bytes), size);
        return;
    }
    if (kind == Kind::Virtual) {
        received.append(static_cast<const char*>(bytes), size);
    } else if (kind == Kind::Raw) {
        std::string error;
        if (!raw.write(bytes, size, error)) {
            lpt_abandon();
            errors(7, error + ".");
        }
    } else if (device && std::fwrite(bytes, 1, size, device) != size) {
        const std::string why = std::strerror(errno);
        lpt_abandon();
        errors(7, "The command \"" + target.substr(1) + "\" takes no more bytes: " + why + ".");
    }
}

// Finishes the job; returns an empty text or what went wrong. `complete` is
// false for a job cut short: a file is then removed, not put in place.
static std::string finish(bool complete) {
    std::string problem;
    if (kind == Kind::Raw) {
        if (complete) {
            if (!raw.commit(problem)) problem += ".";
        } else {
            raw.abandon();
        }
    } else if (kind == Kind::Pipe && device) {
        const int status = pclose(device);
        if (status == -1)
            problem = "The command \"" + target.substr(1) + "\" could not be waited for.";
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            problem = "The command \"" + target.substr(1) + "\" ended with status " +
                      std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ".";
    } else if (kind == Kind::Virtual && complete) {
        const std::vector<epson::Sheet> sheets = epson::interpret(received);
        std::string error;
        const bool ok = ends_with(target, ".pdf") ? epson::render_pdf(sheets, target, error)
                                                  : epson::render_png(sheets, target, 150, error);
        if (!ok) problem = "The virtual printer " + error + ".";
    }
    device = nullptr;
    kind = Kind::None;
    received.clear();
    return problem;
}

void lpt_close() {
    const std::string problem = finish(true);
    if (!problem.empty()) errors(7, problem);
}

void lpt_abandon() {
    if (kind != Kind::None) finish(false);
}

void lpt_capture(std::string* sink) { capture = sink; }

}  // namespace written
