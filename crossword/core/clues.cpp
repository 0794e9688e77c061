// Clue lookup and line decoding. Each dictionary file is read once, forward
// only, in step with the sorted word table: a line whose word sorts before
// the wanted word is passed over, a line whose word sorts after it means the
// word is missing (its clue stays empty and the line waits for the next
// word), and a matching line serves every grid occurrence of its word.
#include "core/clues.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "core/scramble.h"
#include "core/screens.h"
#include "core/state.h"
#include "platform/console.h"

#ifndef WRITTEN_DATA_DIR
#define WRITTEN_DATA_DIR "/usr/local/share/written"
#endif
#ifndef WRITTEN_DATA_FROM_BIN
#define WRITTEN_DATA_FROM_BIN "../share/written"
#endif

namespace written {

static std::mt19937 generator;

void seed_random(uint32_t seed) { generator.seed(seed); }

void seed_random() {
    if (const char* fixed = std::getenv("WRITTEN_SEED"); fixed && *fixed) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(fixed, &end, 10);
        if (end && *end == 0) {
            seed_random(static_cast<uint32_t>(value));
            return;
        }
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed_random(static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 86400000000LL));
}

uint32_t draw_random() { return generator(); }

static constexpr const char* kDictionaryNames[9] = {
    nullptr, nullptr, "two.dat", "three.dat", "four.dat", "five.dat", "six.dat", "seven.dat",
    "eight.dat"};

const char* dictionary_name(int length) { return kDictionaryNames[length]; }

// True when `folder` holds at least one of the seven dictionary files.
static bool holds_dictionaries(const std::string& folder) {
    struct stat st;
    for (int n = 2; n <= 8; ++n)
        if (stat((folder + "/" + kDictionaryNames[n]).c_str(), &st) == 0) return true;
    return false;
}

// The data folder of the installation the running program belongs to,
// found from the program's own path, so that an installation under another
// prefix than the configured one finds its files; empty when unknown.
static std::string data_folder_beside_program() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    const std::string path(exe, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1) + WRITTEN_DATA_FROM_BIN;
}

std::string dictionary_folder() {
    if (const char* dir = std::getenv("WRITTEN_DICT_DIR"); dir && *dir) return dir;
    if (holds_dictionaries(".")) return ".";
    if (const std::string beside = data_folder_beside_program(); !beside.empty() && holds_dictionaries(beside))
        return beside;
    if (holds_dictionaries(WRITTEN_DATA_DIR)) return WRITTEN_DATA_DIR;
    return ".";
}

FILE* return_fd(int length) {
    const std::string path = dictionary_folder() + "/" + dictionary_name(length);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        con::cputs(" Out due to technical failure.");
        con::gotoxy(1, 1);
        throw ProgramExit{3, "Out due to technical failure: " + path + " does not open."};
    }
    return file;
}

void code_it_maybe_two(char* line, int pos) {
    const char* pair = digraph_letters(static_cast<unsigned char>(line[pos]));
    const size_t rest = std::strlen(line + pos + 1) + 1;  // terminator included
    std::memmove(line + pos + 2, line + pos + 1, rest);
    line[pos] = pair[0];
    line[pos + 1] = pair[1];
}

void switch_some_letters_2(char* line, int pos, int shift) {
    const int ch = static_cast<unsigned char>(line[pos]);
    if (ch >= 'a' && ch <= 'z') {
        int plain = ch - shift;
        if (plain < 'a') plain += 26;
        line[pos] = static_cast<char>(plain);
    } else if (ch >= kFirstPunct && ch <= kLastPunct) {
        line[pos] = punct_char(shift, ch);
    }
}

bool decode(char* line) {
    const int shift = static_cast<unsigned char>(line[0]) % 10;
    size_t end = 0;
    while (line[end] && line[end] != '\n') ++end;
    if (end < 2) {
        line[0] = '\n';
        line[1] = 0;
        return true;
    }
    std::memmove(line, line + 2, end - 2);
    size_t length = end - 2;
    line[length] = '\n';
    line[length + 1] = 0;
    for (size_t pos = 0; line[pos]; ++pos) {
        const int ch = static_cast<unsigned char>(line[pos]);
        if (ch >= kFirstDigraph && ch <= kLastDigraph) {
            if (length + 2 >= kLineBuffer) return false;
            code_it_maybe_two(line, static_cast<int>(pos));
            ++length;
            ++pos;
        } else {
            switch_some_letters_2(line, static_cast<int>(pos), shift);
        }
    }
    return true;
}

int compare_stored_word(const char* stored, size_t length, const char* word, int n) {
    const int shift = length ? static_cast<unsigned char>(stored[0]) % 10 : 0;
    int have = 0;
    char pending = 0;  // second letter of a digraph not compared yet
    size_t pos = 2;
    while (have < n) {
        int ch;
        if (pending) {
            ch = static_cast<unsigned char>(pending);
            pending = 0;
        } else if (pos < length && stored[pos] != '\n' && stored[pos] != 0) {
            ch = static_cast<unsigned char>(stored[pos++]);
            if (ch >= kFirstDigraph && ch <= kLastDigraph) {
                const char* pair = digraph_letters(ch);
                ch = static_cast<unsigned char>(pair[0]);
                pending = pair[1];
            } else if (ch >= 'a' && ch <= 'z') {
                ch -= shift;
                if (ch < 'a') ch += 26;
            } else if (ch >= kFirstPunct && ch <= kLastPunct) {
                ch = static_cast<unsigned char>(punct_char(shift, ch));
            }
        } else {
            ch = '\n';  // the decoded line ends here
        }
        const int want = static_cast<unsigned char>(word[have]);
        if (ch != want) return ch - want;
        ++have;
    }
    return 0;
}

bool choose_clue(const char* decoded, char* clue, size_t room, bool& too_long) {
    too_long = false;
    clue[0] = 0;
    int colons = 0;
    for (const char* p = decoded; *p && *p != '\n'; ++p)
        if (*p == ':') ++colons;
    if (colons == 0) return false;
    const int pick = static_cast<int>(draw_random() % static_cast<uint32_t>(colons)) + 1;
    const char* p = decoded;
    for (int seen = 0; seen < pick; ++p)
        if (*p == ':') ++seen;
    size_t n = 0;
    while (p[n] && p[n] != ':' && p[n] != '\n') ++n;
    while (n > 0 && p[n - 1] == '\r') --n;
    if (n >= room) {
        too_long = true;
        n = room - 1;
    }
    std::memcpy(clue, p, n);
    clue[n] = 0;
    return true;
}

// One dictionary file read forward in large blocks and handed out line by
// line. The block buffer is reused, so a file costs no more memory than one
// block however large it is; a line handed out stays in place until the next
// call.
class DictionaryLines {
public:
    DictionaryLines(FILE* file, int length) : file_(file), length_(length), buffer_(kBlock + kLineBuffer) {}
    ~DictionaryLines() { std::fclose(file_); }
    DictionaryLines(const DictionaryLines&) = delete;
    DictionaryLines& operator=(const DictionaryLines&) = delete;

    // The next line without its line end; false at the end of the file.
    bool next(const char*& line, size_t& size) {
        const void* nl = nullptr;
        for (;;) {
            nl = std::memchr(buffer_.data() + pos_, '\n', end_ - pos_);
            if (nl || at_end_) break;
            if (end_ - pos_ >= static_cast<size_t>(kLineBuffer)) {
                ++number_;
                too_long();
            }
            refill();
        }
        if (pos_ >= end_) return false;
        const char* start = buffer_.data() + pos_;
        size_t n = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : end_ - pos_;
        pos_ += n + (nl ? 1 : 0);
        ++number_;
        if (n > 0 && start[n - 1] == '\r') --n;
        if (n + 1 >= static_cast<size_t>(kLineBuffer)) too_long();
        line = start;
        size = n;
        return true;
    }
    [[noreturn]] void too_long() const {
        char detail[120];
        std::snprintf(detail, sizeof detail, "Line %ld of %s is longer than %d bytes.", number_,
                      dictionary_name(length_), kLineBuffer - 2);
        errors(6, detail);
    }

private:
    static constexpr size_t kBlock = 1 << 17;

    // Moves the unfinished line to the front of the buffer and reads the next
    // block behind it; a read error ends the file like its end does.
    void refill() {
        const size_t rest = end_ - pos_;
        std::memmove(buffer_.data(), buffer_.data() + pos_, rest);
        pos_ = 0;
        end_ = rest;
        const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        if (got == 0) at_end_ = true;
        end_ += got;
    }

    FILE* file_;
    int length_;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool at_end_ = false;
    long number_ = 0;
};

// Looks up every table entry of `n` letters in the file for that length.
static void find_clues_of_length(int n) {
    DictionaryLines lines(return_fd(n), n);
    const char* line = nullptr;
    size_t size = 0;
    bool have = false;  // `line` is read and not yet passed over
    bool at_end = false;
    for (int i = 0; i < counter; ++i) {
        WordEntry& entry = array[i];
        if (static_cast<int>(std::strlen(entry.word)) != n) continue;
        entry.clue[0] = 0;
        int order = 1;
        while (!at_end) {
            if (!have) {
                if (!lines.next(line, size)) {
                    at_end = true;
                    break;
                }
                stats();
                have = true;
            }
            order = compare_stored_word(line, size, entry.word, n);
            if (order >= 0) break;
            have = false;
        }
        if (!at_end && order == 0) {
            char decoded[kLineBuffer];
            std::memcpy(decoded, line, size);
            decoded[size] = '\n';
            decoded[size + 1] = 0;
            if (!decode(decoded)) lines.too_long();
            bool too_long = false;
            choose_clue(decoded, entry.clue, sizeof entry.clue, too_long);
            if (too_long) {
                errors(2, std::string("A clue of \"") + entry.word + "\" in " + dictionary_name(n) +
                              " has more than 90 characters.");
            }
        }
        ++X1;
        do_print_page(3);
    }
}

void find_a_clue() {
    for (int n = 2; n <= 8; ++n)
        if (list[n] == 1) find_clues_of_length(n);
}

}  // namespace written
