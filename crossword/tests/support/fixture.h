// Helpers shared by written's tests: a fresh state for every test, grid
// text to puzzle, temporary folders and dictionary files written with the
// program's own tables.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/clues.h"
#include "core/grid.h"
#include "core/scramble.h"
#include "core/state.h"
#include "platform/console.h"

namespace written::test {

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/written-test-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }

private:
    std::string path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fresh tables and console for each test.
class WrittenTest : public ::testing::Test {
protected:
    void SetUp() override {
        con::reset_for_tests();
        clear_var();
        counter = 0;
        X1 = X2 = 0;
        unsetenv("WRITTEN_DICT_DIR");
        unsetenv("WRITTEN_SEED");
        seed_random(1);
    }
    // Loads grid text into puzzle and builds the word table (not the lists).
    void load(const std::string& text) {
        std::string why;
        ASSERT_TRUE(parse_puzzle(text, why)) << why;
        set_counter();
        sort_word_table();
        set_list();
    }
};

// A dictionary file's text from plain «word:clue» lines, scrambled with
// varying shift bytes.
inline std::string scrambled(const std::vector<std::string>& plain_lines) {
    std::string out;
    uint8_t shift = '0';
    for (const std::string& line : plain_lines) {
        out += encode_line(line, shift, '#') + "\r\n";
        shift = static_cast<uint8_t>(shift == '~' ? '0' : shift + 7);
    }
    return out;
}

// A number as a dictd index writes it: base 64, most significant digit first.
inline std::string dictd_number(size_t v) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    do {
        s.insert(s.begin(), digits[v % 64]);
        v /= 64;
    } while (v);
    return s;
}

}  // namespace written::test
