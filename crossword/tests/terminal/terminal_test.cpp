// The real written on a terminal, as a user sees it: a private tmux server
// runs it in an 80 x 25 window; the test types keys and reads the window.
// The printer is a named pipe that the test opens and reads when it chooses,
// so the run waits at known points (as on a slow printer) without any
// timing. Skipped where tmux is not installed.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "../support/fixture.h"

namespace written::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);  // only for a failing run

// Output of a shell command.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
        pclose(p);
    }
    return out;
}

// A tmux server of its own (socket in the test's folder), one window.
class Tmux {
public:
    explicit Tmux(const TempDir& dir) : tmux_("tmux -f /dev/null -S " + dir.file("tmux.sock") + " ") {}
    ~Tmux() {
        if (std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str()) != 0) {
        }
    }
    static bool available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

    bool start(const std::string& command) {
        return std::system((tmux_ + "new-session -d -s w -x 80 -y 25 '" + command + "'").c_str()) == 0;
    }
    void keys(const std::string& names) {
        EXPECT_EQ(std::system((tmux_ + "send-keys -t w " + names).c_str()), 0) << names;
    }
    // Types keys while the program is held up (not reading), and waits until
    // their `bytes` bytes wait in the terminal's input for it to read.
    bool type_ahead(const std::string& names, int bytes) {
        std::string tty = output_of(tmux_ + "display-message -p -t w \"#{pane_tty}\"");
        while (!tty.empty() && tty.back() == '\n') tty.pop_back();
        const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        keys(names);
        const auto deadline = Clock::now() + kPatience;
        int waiting = 0;
        while (ioctl(fd, FIONREAD, &waiting) == 0 && waiting < bytes && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        close(fd);
        // The console reads the keyboard at most every 30 ms: once that much
        // has passed since its last look, its first look after the wait
        // takes these keys.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return waiting >= bytes;
    }
    // The window's lines, a line that wrapped at the edge joined again.
    std::string window() { return output_of(tmux_ + "capture-pane -p -J -t w"); }

    // Waits until the window shows `text` (or, with `present` false, no
    // longer shows it); false when it never does.
    bool wait_for(const std::string& text, bool present = true) {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            if ((window().find(text) != std::string::npos) == present) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    std::string tmux_;
};

// The reading end of a named pipe that stands for the printer: opened once
// the program waits to write into it, holding at most one page of memory
// (4 KiB), so that a program writing more waits until the test reads.
class SlowPrinter {
public:
    explicit SlowPrinter(const std::string& path) {
        // Blocks until the program opens its end, which it is waiting to do.
        fd_ = open(path.c_str(), O_RDONLY);
        if (fd_ >= 0) sized_ = fcntl(fd_, F_SETPIPE_SZ, 4096) >= 0;
    }
    ~SlowPrinter() {
        if (fd_ >= 0) close(fd_);
    }
    bool ready() const { return fd_ >= 0 && sized_; }
    // Everything the program sends until it closes its end.
    std::string read_all() {
        std::string out;
        char chunk[4096];
        ssize_t n;
        while ((n = read(fd_, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
        return out;
    }

private:
    int fd_ = -1;
    bool sized_ = false;
};

// The folder of a terminal test: the sample grid and a named pipe as printer.
std::string command_in(const TempDir& dir, const std::string& env) {
    return "cd " + dir.path() + " && TERM=screen LC_ALL=C.UTF-8 WRITTEN_DICT_DIR=" WRITTEN_SMALL_DICT
           " WRITTEN_PRINTER=" + dir.file("printer") + " " + env + " " WRITTEN_PROGRAM "; echo EXIT=$?; sleep 120";
}

TEST(Terminal, ProgressPanelAndInformationBrowserAsAUserSeesThem) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux not installed";
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    ASSERT_EQ(mkfifo(dir.file("printer").c_str(), 0600), 0);
    Tmux tmux(dir);
    ASSERT_TRUE(tmux.start(command_in(dir, "WRITTEN_SEED=2024")));

    // The panel while the run waits for the printer: every clue looked up.
    ASSERT_TRUE(tmux.wait_for("Am writing printer line   0 of 60 lines total")) << tmux.window();
    const std::string panel = tmux.window();
    EXPECT_NE(panel.find("Have started the write to printer section"), std::string::npos) << panel;
    EXPECT_NE(panel.find("Am gathering clue  82 for word  82 of  82 words"), std::string::npos) << panel;
    EXPECT_NE(panel.find("ESC quits, SPACE for ads"), std::string::npos) << panel;
    EXPECT_NE(panel.find("╔═══"), std::string::npos) << panel;

    // An arrow key during the run is ignored; SPACE opens the browser.
    ASSERT_TRUE(tmux.type_ahead("Down Space", 4));
    SlowPrinter printer(dir.file("printer"));
    ASSERT_TRUE(printer.ready());
    ASSERT_TRUE(tmux.wait_for("What written")) << tmux.window();
    EXPECT_EQ(tmux.window().find("Am writing printer line"), std::string::npos) << "the browser covers the panel";

    // Topic 1, both its screens; topic 5 (down four times); topic 4 closed
    // with ESC on its first screen, which goes back to the topics.
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("written turns a finished crossword grid")) << tmux.window();
    tmux.keys("x");
    ASSERT_TRUE(tmux.wait_for("Each run picks its clues afresh")) << tmux.window();
    tmux.keys("x");
    ASSERT_TRUE(tmux.wait_for("Each run picks its clues afresh", false)) << tmux.window();
    tmux.keys("Down Down Down Down Enter");
    ASSERT_TRUE(tmux.wait_for("Press a key to go back to the topics.")) << tmux.window();
    tmux.keys("x");
    ASSERT_TRUE(tmux.wait_for("Press a key to go back to the topics.", false)) << tmux.window();
    tmux.keys("Up Enter");
    ASSERT_TRUE(tmux.wait_for("The page goes out as condensed text")) << tmux.window();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("The page goes out as condensed text", false)) << tmux.window();
    EXPECT_NE(tmux.window().find("What written"), std::string::npos) << "still in the browser";

    // ESC on the topics closes the browser: the panel is back, current, while
    // the printer takes no more of the page.
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Am writing printer line  60 of 60 lines total")) << tmux.window();
    EXPECT_EQ(tmux.window().find("What written"), std::string::npos) << tmux.window();
    EXPECT_NE(tmux.window().find("Am gathering clue  82 for word  82 of  82 words"), std::string::npos);

    EXPECT_EQ(printer.read_all(), read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn"))
        << "the browser changed nothing on the page";
    // The end screen stays until a key.
    ASSERT_TRUE(tmux.wait_for(" End of algorithm ")) << tmux.window();  // the screen's line, not stderr's
    EXPECT_EQ(tmux.window().find("EXIT="), std::string::npos) << tmux.window();
    tmux.keys("x");
    ASSERT_TRUE(tmux.wait_for("EXIT=0")) << tmux.window();
    EXPECT_NE(tmux.window().find("End of algorithm. 82 words; the page went to " + dir.file("printer")), std::string::npos)
        << tmux.window();
}

TEST(Terminal, EscDuringTheRunEndsItWithStatusFive) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux not installed";
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    ASSERT_EQ(mkfifo(dir.file("printer").c_str(), 0600), 0);
    Tmux tmux(dir);
    ASSERT_TRUE(tmux.start(command_in(dir, "")));
    ASSERT_TRUE(tmux.wait_for("Am writing printer line   0 of 60 lines total")) << tmux.window();
    ASSERT_TRUE(tmux.type_ahead("Escape", 1));
    SlowPrinter printer(dir.file("printer"));
    ASSERT_TRUE(printer.ready());
    ASSERT_TRUE(tmux.wait_for("User Break, so long..")) << tmux.window();
    const std::string sent = printer.read_all();
    EXPECT_LT(sent.size(), read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn").size())
        << "no whole page";
    tmux.keys("x");
    ASSERT_TRUE(tmux.wait_for("EXIT=5")) << tmux.window();
}

TEST(Terminal, ErrorScreenStaysOnTheTerminalUntilAKey) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux not installed";
    TempDir dir;  // no ONE.IN
    Tmux tmux(dir);
    ASSERT_TRUE(tmux.start(command_in(dir, "")));
    ASSERT_TRUE(tmux.wait_for("The file does not open in dir.")) << tmux.window();
    const std::string screen = tmux.window();
    EXPECT_NE(screen.find(dir.file("ONE.IN") + " does not open"), std::string::npos)
        << "the second line names the file: " << screen;
    EXPECT_EQ(screen.find("EXIT="), std::string::npos) << screen;
    tmux.keys("x");
    ASSERT_TRUE(tmux.wait_for("EXIT=1")) << tmux.window();
    EXPECT_NE(tmux.window().find("written: The file does not open in dir. " + dir.file("ONE.IN")), std::string::npos)
        << "the copy on standard error: " << tmux.window();
}

}  // namespace
}  // namespace written::test
