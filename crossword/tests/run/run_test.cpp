// The real programs end to end: written on sample grids with the printer set
// to a file, its exit statuses and messages, and both programs' --help.
#include <sys/wait.h>

#include <cstring>

#include "../support/fixture.h"

namespace written::test {
namespace {

struct Result {
    int status;
    std::string err;
};

// Runs a shell command in `dir` with standard input from /dev/null.
Result run(const TempDir& dir, const std::string& command) {
    const std::string cmd = "cd " + dir.path() + " && " + command + " </dev/null 2>stderr.txt >stdout.txt";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir.file("stderr.txt"))};
}

const std::string kWritten = std::string("WRITTEN_DICT_DIR=") + WRITTEN_SMALL_DICT + " " + WRITTEN_PROGRAM;

TEST(RunWritten, SampleGridPrintsItsPageAndEndsWithStatusZero) {
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    const Result r = run(dir, "WRITTEN_PRINTER=page.prn WRITTEN_SEED=2024 " + kWritten + " ignored args");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("End of algorithm"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("page.prn")), read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn"));
}

TEST(RunWritten, DefaultPrinterIsTheVirtualPrinterWritingOnePdf) {
    TempDir dir;
    dir.write("ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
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
    const fs::path data = fs::path(dir.file("prefix/bin")) / WRITTEN_DATA_FROM_BIN;
    fs::create_directories(data);
    fs::copy_file(WRITTEN_PROGRAM, dir.file("prefix/bin/written"));
    for (int n = 2; n <= 8; ++n)
        fs::copy_file(fs::path(WRITTEN_SMALL_DICT) / dictionary_name(n), data / dictionary_name(n));
    fs::create_directories(dir.file("work"));
    dir.write("work/ONE.IN", read_file(std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN"));
    const Result r = run(dir, "cd work && env -u WRITTEN_DICT_DIR WRITTEN_PRINTER=page.prn WRITTEN_SEED=2024 ../prefix/bin/written");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("work/page.prn")), read_file(std::string(WRITTEN_SOURCE_DIR) + "/tests/golden/sample.prn"));
}

TEST(RunWritten, ErrorsEndWithTheirNumberAfterTheirMessage) {
    struct Case {
        const char* grid;  // nullptr: no ONE.IN
        const char* env;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "", 1, "The file does not open in dir."},
        {"*****\n*cAt*\n*****\n", "", 4, "only lower-case letters"},
        {"****\n*ab*\n****\n", "WRITTEN_DICT_DIR=/nonexistent ", 3, "Out due to technical failure"},
        {"*****\n*cat*\n*****\n", "WRITTEN_PRINTER=/nonexistent/dir/x.prn ", 7, "does not open"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.grid) dir.write("ONE.IN", c.grid);
        const Result r = run(dir, std::string("WRITTEN_PRINTER=page.prn ") + std::string(c.env) + (std::strstr(c.env, "WRITTEN_DICT_DIR") ? std::string(WRITTEN_PROGRAM) : kWritten));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.status != 7) {
            EXPECT_FALSE(std::filesystem::exists(dir.file("page.prn"))) << "nothing printed";
        }
    }
}

TEST(RunWritten, HelpOfBothPrograms) {
    TempDir dir;
    Result r = run(dir, std::string(WRITTEN_PROGRAM) + " --help");
    EXPECT_EQ(r.status, 0);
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
