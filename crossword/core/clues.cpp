// Clue lookup and line decoding. Each dictionary file is searched for every
// word of its length, in the order of the sorted word table: a word the file
// lacks keeps an empty clue, and the first line of a word serves every grid
// occurrence of it. Only the lines a search needs are read.
#include "core/clues.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/scramble.h"
#include "core/screens.h"
#include "core/state.h"
#include "platform/console.h"
#include "platform/output_file.h"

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

int return_fd(int length, std::string& path) {
    path = absolute_path(dictionary_folder() + "/" + dictionary_name(length));
    // Not blocking on a named pipe: anything but a plain file is refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string why;
    struct stat st;
    if (fd < 0)
        why = path + " does not open: " + std::strerror(errno) + ".";
    else if (fstat(fd, &st) != 0)
        why = path + " does not open: " + std::strerror(errno) + ".";
    else if (S_ISDIR(st.st_mode))
        why = path + " is a folder, not a dictionary file.";
    else if (!S_ISREG(st.st_mode))
        why = path + " is not a plain file.";
    if (why.empty()) return fd;
    if (fd >= 0) close(fd);
    con::cputs(" Out due to technical failure.");
    con::gotoxy(1, 1);
    throw ProgramExit{3, "Out due to technical failure. " + why};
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

void decode_word(const char* stored, size_t length, char* out, int n) {
    const int shift = length ? static_cast<unsigned char>(stored[0]) % 10 : 0;
    char pending = 0;  // second letter of a digraph
    size_t pos = 2;
    for (int have = 0; have < n; ++have) {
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
        out[have] = static_cast<char>(ch);
    }
}

int compare_stored_word(const char* stored, size_t length, const char* word, int n) {
    char decoded[kLineBuffer];
    const int count = n < kLineBuffer ? n : kLineBuffer;
    decode_word(stored, length, decoded, count);
    for (int i = 0; i < count; ++i) {
        const int ch = static_cast<unsigned char>(decoded[i]);
        const int want = static_cast<unsigned char>(word[i]);
        if (ch != want) return ch - want;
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

// One dictionary file, mapped into memory and searched by halving: the
// lines are sorted by their words, so a word is found after reading a few
// dozen lines of the file, whatever its size. Each line a search reads is
// checked against the lines that bound the search so far; a line whose word
// falls outside them is out of order and is reported with its number, rather
// than sending the search astray. Blank lines are passed over wherever they
// stand.
class Dictionary {
public:
    Dictionary(int length) : length_(length) {
        fd_ = return_fd(length, path_);
        struct stat st;
        fstat(fd_, &st);
        size_ = static_cast<size_t>(st.st_size);
        if (size_ > 0) {
            void* map = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
            if (map == MAP_FAILED) {
                const std::string why = std::strerror(errno);
                close(fd_);
                errors(3, path_ + " cannot be read: " + why + ".");
            }
            data_ = static_cast<const char*>(map);
        }
    }
    ~Dictionary() {
        if (data_) munmap(const_cast<char*>(data_), size_);
        close(fd_);
    }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    static constexpr size_t kNone = static_cast<size_t>(-1);

    // The offset of the first line holding `word`, or kNone.
    size_t find(const char* word) {
        size_t lo = 0, hi = size_;
        Bound low, high;  // the nearest lines known to sort before / not before the word
        while (lo < hi) {
            size_t s = nonblank_from(start_from(lo + (hi - lo) / 2));
            if (s >= hi) {
                s = nonblank_from(lo);
                if (s >= hi) break;  // only blank lines between the two
            }
            const Key key = key_of(s);
            check_order(low, s, key, high);
            if (compare(key, word) < 0) {
                low = Bound{s, key, true};
                lo = end_of(s) + 1;
            } else {
                high = Bound{s, key, true};
                hi = s;
            }
        }
        const size_t s = nonblank_from(lo);
        if (s >= size_ || compare(key_of(s), word) != 0) return kNone;
        return s;
    }

    // The line at `offset`, without its line end.
    const char* line(size_t offset, size_t& size) const {
        size = trimmed_length(offset);
        return data_ + offset;
    }

    [[noreturn]] void too_long(size_t offset) const {
        char detail[80];
        std::snprintf(detail, sizeof detail, "Line %zu of ", line_number(offset));
        errors(6, detail + path_ + " is longer than " + std::to_string(kLineBuffer - 2) + " bytes.");
    }

private:
    // The first `length_` characters of a line's word as decoded, padded
    // with the line end the way compare_stored_word sees a short line.
    struct Key {
        char ch[kWordField];
    };
    struct Bound {
        size_t offset = 0;
        Key key{};
        bool set = false;
    };

    // The start of the first line that starts at or after `pos`.
    size_t start_from(size_t pos) const {
        if (pos == 0) return 0;
        const void* nl = std::memchr(data_ + pos - 1, '\n', size_ - (pos - 1));
        return nl ? static_cast<size_t>(static_cast<const char*>(nl) - data_) + 1 : size_;
    }
    // The offset of the line end of the line at `s` (size_ when it has none).
    size_t end_of(size_t s) const {
        const size_t room = std::min(size_ - s, static_cast<size_t>(kLineBuffer));
        const void* nl = std::memchr(data_ + s, '\n', room);
        if (!nl) {
            if (room == size_ - s) return size_;  // the last line, without a line end
            too_long(s);
        }
        return static_cast<size_t>(static_cast<const char*>(nl) - data_);
    }
    // The length of the line at `s` without its line end and a CR before it.
    size_t trimmed_length(size_t s) const {
        size_t n = end_of(s) - s;
        if (n > 0 && data_[s + n - 1] == '\r') --n;
        if (n + 1 >= static_cast<size_t>(kLineBuffer)) too_long(s);
        return n;
    }
    // A line that holds no word at all: empty, only its two leading bytes,
    // or a DOS end-of-file mark.
    bool blank(size_t s) const { return trimmed_length(s) <= 2; }
    size_t nonblank_from(size_t s) const {
        while (s < size_ && blank(s)) s = end_of(s) + 1;
        return std::min(s, size_);
    }

    Key key_of(size_t s) const {
        Key key;
        const size_t n = trimmed_length(s);
        // compare_stored_word gives the decoded characters one by one; asking
        // it for each letter against a word of that letter alone would be
        // slow, so the key is decoded here the same way.
        decode_word(data_ + s, n, key.ch, length_);
        return key;
    }
    int compare(const Key& key, const char* word) const {
        for (int i = 0; i < length_; ++i) {
            const int a = static_cast<unsigned char>(key.ch[i]);
            const int b = static_cast<unsigned char>(word[i]);
            if (a != b) return a - b;
        }
        return 0;
    }
    int compare(const Key& a, const Key& b) const { return std::memcmp(a.ch, b.ch, static_cast<size_t>(length_)); }

    // A line read between the two bounds must sort between them.
    void check_order(const Bound& low, size_t s, const Key& key, const Bound& high) const {
        if (low.set && compare(key, low.key) < 0) out_of_order(low.offset, low.key, s, key);
        if (high.set && compare(key, high.key) > 0) out_of_order(s, key, high.offset, high.key);
    }
    [[noreturn]] void out_of_order(size_t first, const Key& first_key, size_t second, const Key& second_key) const {
        char detail[160];
        std::snprintf(detail, sizeof detail, "Line %zu (\"%.*s\") sorts after line %zu (\"%.*s\") of ",
                      line_number(first), length_, printable(first_key).c_str(), line_number(second), length_,
                      printable(second_key).c_str());
        errors(6, detail + path_ + ": the file is out of order; written-dict writes it sorted.");
    }
    static std::string printable(const Key& key) {
        std::string out;
        for (char ch : key.ch) out.push_back(ch >= 32 && ch < 127 ? ch : '?');
        return out;
    }
    // The number (from 1) of the line at `offset`.
    size_t line_number(size_t offset) const {
        size_t n = 1;
        for (const char* p = data_; p < data_ + offset;) {
            const void* nl = std::memchr(p, '\n', static_cast<size_t>(data_ + offset - p));
            if (!nl) break;
            ++n;
            p = static_cast<const char*>(nl) + 1;
        }
        return n;
    }

    int length_;
    int fd_ = -1;
    std::string path_;
    const char* data_ = nullptr;
    size_t size_ = 0;
};

// Looks up every table entry of `n` letters in the file for that length, in
// table order (the order the random choices are drawn in).
static void find_clues_of_length(int n) {
    Dictionary dictionary(n);
    for (int i = 0; i < counter; ++i) {
        WordEntry& entry = array[i];
        if (static_cast<int>(std::strlen(entry.word)) != n) continue;
        entry.clue[0] = 0;
        const size_t at = dictionary.find(entry.word);
        if (at != Dictionary::kNone) {
            size_t size = 0;
            const char* line = dictionary.line(at, size);
            char decoded[kLineBuffer];
            std::memcpy(decoded, line, size);
            decoded[size] = '\n';
            decoded[size + 1] = 0;
            if (!decode(decoded)) dictionary.too_long(at);
            bool too_long = false;
            choose_clue(decoded, entry.clue, sizeof entry.clue, too_long);
            if (too_long) {
                errors(2, std::string("A clue of \"") + entry.word + "\" in " +
                              absolute_path(dictionary_folder() + "/" + dictionary_name(n)) +
                              " has more than 90 characters.");
            }
        }
        stats();
        ++X1;
        do_print_page(3);
    }
}

void find_a_clue() {
    for (int n = 2; n <= 8; ++n)
        if (list[n] == 1) find_clues_of_length(n);
}

}  // namespace written
