// written-coverage: the share of a list of grid words (2 to 8 letters) that
// get a clue from a set of dictionary files, looked up and decoded the way
// written does. Word lists: one word per line; "#" lines are comments and
// "# grid" lines start the next grid (each grid is reported too).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/clues.h"

namespace {

// Every word that holds at least one clue in the files of `folder`.
std::set<std::string> clued_words(const std::string& folder) {
    std::set<std::string> out;
    for (int n = 2; n <= 8; ++n) {
        std::ifstream in(folder + "/" + written::dictionary_name(n), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() + 1 >= static_cast<size_t>(written::kLineBuffer)) continue;
            char buf[written::kLineBuffer];
            std::memcpy(buf, line.data(), line.size());
            buf[line.size()] = '\n';
            buf[line.size() + 1] = 0;
            if (!written::decode(buf)) continue;
            char clue[91];
            bool too_long = false;
            if (written::choose_clue(buf, clue, sizeof clue, too_long) && clue[0])
                out.insert(std::string(buf, static_cast<size_t>(n)));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc < 3 ? stderr : stdout,
                     "Usage: written-coverage DICTIONARY_FOLDER WORDLIST [--misses]\n"
                     "Prints the share of the 2-8 letter words of WORDLIST that get a clue.\n");
        return argc < 3 ? 2 : 0;
    }
    const bool misses = argc > 3 && std::strcmp(argv[3], "--misses") == 0;
    const std::set<std::string> clued = clued_words(argv[1]);
    std::ifstream list(argv[2]);
    if (!list) {
        std::fprintf(stderr, "written-coverage: %s does not open\n", argv[2]);
        return 1;
    }
    std::string line;
    int total = 0, hit = 0, grids = 0, grid_total = 0, grid_hit = 0;
    double worst = 1.0;
    std::vector<std::string> missed;
    auto end_grid = [&] {
        if (grid_total) {
            ++grids;
            worst = std::min(worst, static_cast<double>(grid_hit) / grid_total);
        }
        grid_total = grid_hit = 0;
    };
    while (std::getline(list, line)) {
        if (line.rfind("# grid", 0) == 0) end_grid();
        if (line.empty() || line[0] == '#') continue;
        std::string word;
        for (char ch : line)
            if (std::isalpha(static_cast<unsigned char>(ch))) word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        if (word.size() < 2 || word.size() > 8) continue;
        ++total;
        ++grid_total;
        if (clued.count(word)) {
            ++hit;
            ++grid_hit;
        } else {
            missed.push_back(word);
        }
    }
    end_grid();
    std::printf("coverage: %d of %d grid words of 2-8 letters get a clue: %.1f%% (%d grids, worst grid %.1f%%)\n",
                hit, total, total ? 100.0 * hit / total : 0.0, grids, 100.0 * worst);
    if (misses)
        for (const std::string& w : missed) std::printf("  no clue: %s\n", w.c_str());
    return 0;
}
