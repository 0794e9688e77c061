// The real programs end to end: written on sample grids with the printer set
// to a file, its exit statuses and messages, and both programs' --help.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "../support/fixture.h"

namespace written::test {
namespace {

// These tests start the built programs as separate processes in a temporary folder and judge them
// by exit status, messages and the files they leave. Most go through run(), which takes a shell
// command with its environment settings in front and returns the status with the error text;
// standard output stays in a file for the tests that want it. Inputs are written into the folder
// before the run, and a fixed seed makes the printed page comparable with a stored one. The memory
// test spawns the program directly, because it needs the resource usage of that one process.
struct Result {
    int status;
    std::string err;
};

// Runs a shell command in `dir` with standard input from /dev/null.
Result run(const TempDir& dir, const std::string& command) {
    // In a chain of commands joined by &&, the redirections bind to the last one, which is the
    // program under test.
    const std::string cmd = "cd " + dir.path() + " && " + command + " </dev/null 2>stderr.txt >stdout.txt";
    const int raw = std::system(cmd.c_str());
    // A shell that did not exit normally gives -1, which matches none of the expected statuses.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir.file("stderr.txt"))};
}

// These are a variable setting and the program's path, so more settings or env -u can go in front
// and arguments behind.
const std::string kWritten = std::string("WRITTEN_DICT_DIR=") + WRITTEN_SMALL_DICT + " " + WRITTEN_PROGRAM;

TEST(RunWritten, SampleGridPrintsItsPageAndEndsWithStatusZero) {
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    // The fixed seed makes the page repeatable byte for byte. The two extra words have no leading
    // dash, so they must not stop the run.
    const Result r = run(dir, "WRITTEN_PRINTER=page.prn WRITTEN_SEED=2024 " + kWritten + " ignored args");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("End of algorithm"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("page.prn")), read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn"));
}

TEST(RunWritten, DefaultPrinterIsTheVirtualPrinterWritingOnePdf) {
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    // env -u drops a printer setting inherited from the caller, which would otherwise hide the
    // default.
    const Result r = run(dir, "env -u WRITTEN_PRINTER " + kWritten);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("ONE.pdf")).substr(0, 5), "%PDF-");
}

TEST(RunWritten, InstallationMovedToAnotherPrefixFindsItsOwnDictionaries) {
    // PREFIX/bin/written and PREFIX/share/written/*.dat, as cmake --install
    // --prefix lays them out; no WRITTEN_DICT_DIR, none in the current folder.
    TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("prefix/bin"));
    // The data folder is given relative to bin, so the moved program can find it from its own
    // location.
    const fs::path data = fs::path(dir.file("prefix/bin")) / WRITTEN_DATA_FROM_BIN;
    fs::create_directories(data);
    fs::copy_file(WRITTEN_PROGRAM, dir.file("prefix/bin/written"));
    // All seven dictionaries, for 2 to 8, are copied, so the run has the same words as one that
    // uses the small dictionary folder directly.
    for (int n = 2; n <= 8; ++n)
        fs::copy_file(fs::path(WRITTEN_SMALL_DICT) / dictionary_name(n), data / dictionary_name(n));
    // The program runs in a folder of its own without dictionaries, so finding them by way of the
    // current folder is ruled out.
    fs::create_directories(dir.file("work"));
    dir.write("work/ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    const Result r = run(dir, "cd work && env -u WRITTEN_DICT_DIR WRITTEN_PRINTER=page.prn WRITTEN_SEED=2024 ../prefix/bin/written");
    EXPECT_EQ(r.status, 0) << r.err;
    // Matching the same stored page as the ordinary run shows that the moved installation worked
    // from the same words.
    EXPECT_EQ(read_file(dir.file("work/page.prn")), read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn"));
}

TEST(RunWritten, ErrorsEndWithTheirNumberAfterTheirMessageAndThePath) {
    struct Case {
        const char* what;
        const char* grid;  // nullptr: no ONE.IN
        // Either empty or a setting that ends in a space, because it is pasted straight into the
        // command line.
        const char* env;
        // A plain function pointer, so the lambdas in the table must not capture anything; the
        // folder comes in as the argument.
        void (*prepare)(const TempDir& dir);
        int status;
        const char* message;
        const char* path;  // the file the message names, in the test's folder
    };
    // A step that does nothing lets the loop call prepare without testing for null.
    auto none = [](const TempDir&) {};
    const Case cases[] = {
        {"no ONE.IN", nullptr, "", none, 1, "The file does not open in dir.", "ONE.IN"},
        {"ONE.IN a folder", nullptr, "", [](const TempDir& dir) { std::filesystem::create_directory(dir.file("ONE.IN")); },
         1, "The file does not open in dir.", "ONE.IN is a folder"},
        {"ONE.IN a pipe", nullptr, "", [](const TempDir& dir) { ASSERT_EQ(mkfifo(dir.file("ONE.IN").c_str(), 0600), 0); },
         1, "The file does not open in dir.", "ONE.IN is not a plain file"},
        {"grid refused", "*****\n*cAt*\n*****\n", "", none, 4, "only lower-case letters", "ONE.IN"},
        {"no dictionaries", "****\n*ab*\n****\n", "WRITTEN_DICT_DIR=/nonexistent ", none, 3,
         "Out due to technical failure. /nonexistent/two.dat does not open", nullptr},
        {"dictionary a folder", "*****\n*cat*\n*****\n", "WRITTEN_DICT_DIR=d ",
         [](const TempDir& dir) {
             std::filesystem::create_directory(dir.file("d"));
             // The folder d has no two.dat either, yet the error has to name three.dat, the one
             // made unusable here.
             std::filesystem::create_directory(dir.file("d/three.dat"));
         },
         3, "Out due to technical failure.", "d/three.dat is a folder"},
        {"dictionary a pipe", "*****\n*cat*\n*****\n", "WRITTEN_DICT_DIR=d ",
         [](const TempDir& dir) {
             std::filesystem::create_directory(dir.file("d"));
             ASSERT_EQ(mkfifo(dir.file("d/three.dat").c_str(), 0600), 0);
         },
         3, "Out due to technical failure.", "d/three.dat is not a plain file"},
        {"printer folder missing", "*****\n*cat*\n*****\n", "WRITTEN_PRINTER=/nonexistent/dir/x.prn ", none, 7,
         "The page could not be printed. cannot write /nonexistent/dir/x.prn", nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.grid) dir.write("ONE.IN", c.grid);
        c.prepare(dir);
        // Of two settings of the same variable, the later one wins. The small dictionary comes
        // after the case's own settings and would override its folder, so it is left out when the
        // case names one.
        const bool own_dict = std::strstr(c.env, "WRITTEN_DICT_DIR") != nullptr;
        // `timeout`: a run that waits on a pipe fails here instead of hanging.
        const Result r = run(dir, std::string("WRITTEN_PRINTER=page.prn ") + c.env +
                                      (own_dict ? "" : std::string("WRITTEN_DICT_DIR=") + WRITTEN_SMALL_DICT + " ") +
                                      "timeout 20 " + WRITTEN_PROGRAM);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        if (c.path) {
            // The program was started with a relative file name, so finding the folder's path in
            // the message shows that it was made absolute.
            EXPECT_NE(r.err.find(dir.file(c.path)), std::string::npos) << c.what << ": the full path: " << r.err;
        }
        // The case with status 7 prints to another target, so page.prn says nothing about it.
        if (c.status != 7) {
            EXPECT_FALSE(std::filesystem::exists(dir.file("page.prn"))) << c.what << ": nothing printed";
        }
    }
}

TEST(RunWritten, UnknownOptionGivesTheUsageAndStatusTwoWithoutARun) {
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    // One folder serves all three options, since none of them may leave a page behind for the next
    // to find.
    for (const char* option : {"--bogus", "-x", "--seed=3"}) {
        const Result r = run(dir, "WRITTEN_PRINTER=page.prn " + kWritten + " " + option);
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.err.find(std::string("unknown option ") + option), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Usage: written"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("page.prn"))) << option << ": no run";
    }
}

TEST(RunWritten, PageTooLargeForTheDiskIsAPrinterFailureAndKeepsTheEarlierPage) {
    // The default printer: ONE.pdf, drawn by the virtual printer; a file size
    // limit of 1 KiB stands for a disk that fills up during the page.
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    dir.write("ONE.pdf", "the earlier page");
    // POSIX counts ulimit -f in blocks of 512 bytes, so 2 gives 1024 bytes. The limit also holds
    // for the redirected output, so the messages have to fit into it too.
    const Result r = run(dir, "ulimit -f 2 && env -u WRITTEN_PRINTER " + kWritten);
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_NE(r.err.find("The page could not be printed."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.file("ONE.pdf")), std::string::npos) << r.err;
    // The message that reports a finished page must not appear along with the failure.
    EXPECT_EQ(r.err.find("the page went to"), std::string::npos) << r.err;
    EXPECT_TRUE(read_file(dir.file("ONE.pdf")) == "the earlier page");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // The two text files come from the redirections in run(); a leftover part of the new page
    // would be a fifth name. Capitals sort before small letters, which puts ONE.IN ahead of
    // ONE.pdf.
    EXPECT_EQ(names, (std::vector<std::string>{"ONE.IN", "ONE.pdf", "stderr.txt", "stdout.txt"}));
}

TEST(RunWritten, HugeGridFileIsRefusedWithoutBeingReadWhole) {
    // 200 MiB (a sparse file): refused with error 4 while the program's
    // memory stays a small fraction of the file's size.
    TempDir dir;
    {
        // The temporary stream is closed at the end of the statement, so the grid is on disk
        // before the file is resized.
        std::ofstream(dir.file("ONE.IN")) << "*****\n*cat*\n*****\n";
    }
    // 200u << 20 is 209715200 bytes. The file starts with a well-formed grid and the added part
    // reads as zeros, so its start alone gives no reason to refuse it.
    std::filesystem::resize_file(dir.file("ONE.IN"), 200u << 20);
    const std::string program = WRITTEN_PROGRAM;
    const std::string dict = std::string("WRITTEN_DICT_DIR=") + WRITTEN_SMALL_DICT;
    // argv and envp only point into the strings above, which therefore have to outlive the spawn
    // call.
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // This is the child's whole environment; nothing is inherited from the test process.
    char* envp[] = {const_cast<char*>(dict.c_str()), const_cast<char*>("WRITTEN_PRINTER=page.prn"), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&files, 2, dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string here = std::filesystem::current_path();
    // The child inherits the current folder, so it is changed just for the spawn and then put back
    // for later tests. The program's path has to be absolute for this to work.
    std::filesystem::current_path(dir.path());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv, envp), 0);
    std::filesystem::current_path(here);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    struct rusage usage {};
    // wait4() returns the usage of this child along with its status, which system() could not
    // give.
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = read_file(dir.file("stderr.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 4) << err;
    EXPECT_NE(err.find(dir.file("ONE.IN") + " is larger than any grid the page can hold"), std::string::npos) << err;
    // On Linux ru_maxrss is in KiB, so the limit is 100 MiB, half the size of the file; reading
    // the file whole into memory would exceed it.
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "peak memory in KiB";
}

TEST(RunWritten, HelpOfBothPrograms) {
    TempDir dir;
    Result r = run(dir, std::string(WRITTEN_PROGRAM) + " --help");
    EXPECT_EQ(r.status, 0);
    // The help text goes to standard output, and each run() overwrites stdout.txt, so it is read
    // before the next call.
    const std::string out = read_file(dir.file("stdout.txt"));
    EXPECT_NE(out.find("WRITTEN_PRINTER"), std::string::npos);
    EXPECT_NE(out.find("Exit status"), std::string::npos);
    r = run(dir, std::string(WRITTEN_DICT_PROGRAM) + " --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(read_file(dir.file("stdout.txt")).find("--wordnet"), std::string::npos);
    r = run(dir, std::string(WRITTEN_DICT_PROGRAM) + " --bogus");
    EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace written::test
