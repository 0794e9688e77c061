// The real written on a terminal, as a user sees it: a private tmux server
// runs it in an 80 x 25 window; the test types keys and reads the window.
// Two dictionary files are named pipes that the test fills when it chooses,
// so the run waits at known points (as on a slow disk) without any timing.
// Skipped where tmux is not installed.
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
    std::string window() { return output_of(tmux_ + "capture-pane -p -t w"); }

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

// Writes `bytes` into the named pipe at `path` once the program has opened
// it for reading, then closes it (the program sees the end of the file).
bool feed_pipe(const std::string& path, const std::string& bytes) {
    const auto deadline = Clock::now() + kPatience;
    int fd = -1;
    while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
        if (errno != ENXIO || Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fcntl(fd, F_SETFL, 0);
    bool ok = true;
    for (size_t done = 0; done < bytes.size() && ok;) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    close(fd);
    return ok;
}

TEST(Terminal, ProgressPanelAndInformationBrowserAsAUserSeesThem) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux not installed";
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    std::filesystem::create_directories(dir.file("d"));
    for (int n : {2, 3, 4, 6, 8})
        dir.write(std::string("d/") + dictionary_name(n),
                  read_file(std::string(WRITTEN_SMALL_DICT) + "/" + dictionary_name(n)));
    ASSERT_EQ(mkfifo(dir.file("d/five.dat").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("d/seven.dat").c_str(), 0600), 0);

    Tmux tmux(dir);
    ASSERT_TRUE(tmux.start("cd " + dir.path() + " && TERM=screen LC_ALL=C.UTF-8 WRITTEN_SEED=2024 WRITTEN_DICT_DIR=" +
                           dir.file("d") + " WRITTEN_PRINTER=page.prn " WRITTEN_PROGRAM +
                           "; echo EXIT=$?; sleep 120"));

    // The panel while the run waits for five.dat: 48 words of 2-4 letters done.
    ASSERT_TRUE(tmux.wait_for("Am gathering clue  48 for word  48 of  82 words")) << tmux.window();
    const std::string panel = tmux.window();
    EXPECT_NE(panel.find("Have started the write to printer section"), std::string::npos) << panel;
    EXPECT_NE(panel.find("ESC quits, SPACE for ads"), std::string::npos) << panel;
    EXPECT_NE(panel.find("╔═══"), std::string::npos) << panel;

    // An arrow key during the run is ignored; SPACE opens the browser.
    ASSERT_TRUE(tmux.type_ahead("Down Space", 4));
    ASSERT_TRUE(feed_pipe(dir.file("d/five.dat"), read_file(std::string(WRITTEN_SMALL_DICT) + "/five.dat")));
    ASSERT_TRUE(tmux.wait_for("What written")) << tmux.window();
    EXPECT_EQ(tmux.window().find("Am gathering clue"), std::string::npos) << "the browser covers the panel";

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
    // the run waits for seven.dat.
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Am gathering clue  78 for word  78 of  82 words")) << tmux.window();
    EXPECT_EQ(tmux.window().find("What written"), std::string::npos) << tmux.window();

    ASSERT_TRUE(feed_pipe(dir.file("d/seven.dat"), read_file(std::string(WRITTEN_SMALL_DICT) + "/seven.dat")));
    ASSERT_TRUE(tmux.wait_for("EXIT=0")) << tmux.window();
    EXPECT_NE(tmux.window().find("End of algorithm. 82 words"), std::string::npos) << tmux.window();
    EXPECT_EQ(read_file(dir.file("page.prn")), read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn"))
        << "the browser changed nothing on the page";
}

TEST(Terminal, EscDuringTheRunEndsItWithStatusFive) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux not installed";
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    std::filesystem::create_directories(dir.file("d"));
    for (int n : {2, 3, 4, 6, 7, 8})
        dir.write(std::string("d/") + dictionary_name(n),
                  read_file(std::string(WRITTEN_SMALL_DICT) + "/" + dictionary_name(n)));
    ASSERT_EQ(mkfifo(dir.file("d/five.dat").c_str(), 0600), 0);
    Tmux tmux(dir);
    ASSERT_TRUE(tmux.start("cd " + dir.path() + " && TERM=screen LC_ALL=C.UTF-8 WRITTEN_DICT_DIR=" + dir.file("d") +
                           " WRITTEN_PRINTER=page.prn " WRITTEN_PROGRAM "; echo EXIT=$?; sleep 120"));
    ASSERT_TRUE(tmux.wait_for("Am gathering clue  48 for word  48 of  82 words")) << tmux.window();
    ASSERT_TRUE(tmux.type_ahead("Escape", 1));
    ASSERT_TRUE(feed_pipe(dir.file("d/five.dat"), read_file(std::string(WRITTEN_SMALL_DICT) + "/five.dat")));
    ASSERT_TRUE(tmux.wait_for("EXIT=5")) << tmux.window();
    EXPECT_NE(tmux.window().find("User Break, so long.."), std::string::npos) << tmux.window();
    EXPECT_FALSE(std::filesystem::exists(dir.file("page.prn"))) << "stopped before printing";
}

}  // namespace
}  // namespace written::test
