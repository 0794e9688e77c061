// written-coverage: the share of a list of grid words (2 to 8 letters) that
// get a clue from a set of dictionary files, looked up and decoded the way
// written does. Two kinds of list are read:
//   - one word per line; "#" lines are comments and "# grid" lines start the
//     next grid (each grid is reported too);
//   - "word occurrences grids" lines (a tally of many published grids): each
//     word then counts as often as it occurred.
// Both the share of occurrences and the share of distinct words are printed;
// --at-least OCC DISTINCT makes the exit status 1 when either falls short.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/clues.h"
#include "written_version.h"

namespace {

// Every word that holds at least one clue in the files of `folder`; false
// when none of the seven files opens.
bool clued_words(const std::string& folder, std::set<std::string>& out) {
    int opened = 0;
    for (int n = 2; n <= 8; ++n) {
        std::ifstream in(folder + "/" + written::dictionary_name(n), std::ios::binary);
        if (!in) continue;
        ++opened;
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
    return opened > 0;
}

bool percent(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end && end != text && !*end && value >= 0 && value <= 100;
}

const char kUsage[] =
    "Usage: written-coverage [--misses] [--at-least OCC DISTINCT] DICTIONARY_FOLDER\n"
    "                        WORDLIST\n"
    "Prints the share of the 2-8 letter words of WORDLIST that get a clue, counted\n"
    "by occurrence and by distinct word. WORDLIST holds one word a line (\"# grid\"\n"
    "lines start a grid) or \"word occurrences grids\" lines.\n"
    "  --misses               list the words without a clue, most frequent first\n"
    "  --at-least OCC DISTINCT exit 1 unless both shares (in percent) are reached\n"
    "  --version              the version of written-coverage\n";

}  // namespace

int main(int argc, char** argv) {
    bool misses = false;
    double need_occ = -1, need_distinct = -1;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("written-coverage %s\n", WRITTEN_VERSION);
            return 0;
        } else if (arg == "--misses") {
            misses = true;
        } else if (arg == "--at-least") {
            if (i + 2 >= argc || !percent(argv[i + 1], need_occ) || !percent(argv[i + 2], need_distinct)) {
                std::fprintf(stderr, "written-coverage: --at-least needs two percentages\n");
                return 2;
            }
            i += 2;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "written-coverage: unknown option \"%s\"\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            names.push_back(arg);
        }
    }
    if (names.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::set<std::string> clued;
    if (!clued_words(names[0], clued)) {
        std::fprintf(stderr, "written-coverage: no dictionary file opens in %s\n", names[0].c_str());
        return 1;
    }
    std::ifstream list(names[1]);
    if (!list) {
        std::fprintf(stderr, "written-coverage: %s does not open\n", names[1].c_str());
        return 1;
    }
    std::string line;
    long total = 0, hit = 0;
    int grids = 0, grid_total = 0, grid_hit = 0;
    double worst = 1.0;
    std::map<std::string, long> seen;  // distinct words and their occurrences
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
        std::istringstream fields(line);
        std::string first;
        long count = 1;
        fields >> first;
        if (long n = 0; fields >> n && n > 0) count = n;
        std::string word;
        for (char ch : first)
            if (std::isalpha(static_cast<unsigned char>(ch))) word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        if (word.size() < 2 || word.size() > 8) continue;
        total += count;
        grid_total += static_cast<int>(count);
        seen[word] += count;
        if (clued.count(word)) {
            hit += count;
            grid_hit += static_cast<int>(count);
        }
    }
    end_grid();
    long distinct_hit = 0;
    std::vector<std::pair<long, std::string>> missed;
    for (const auto& [word, count] : seen) {
        if (clued.count(word))
            ++distinct_hit;
        else
            missed.push_back({count, word});
    }
    const double occ = total ? 100.0 * static_cast<double>(hit) / static_cast<double>(total) : 0.0;
    const double distinct = seen.empty() ? 0.0 : 100.0 * static_cast<double>(distinct_hit) / static_cast<double>(seen.size());
    std::printf("coverage: %ld of %ld grid words of 2-8 letters get a clue: %.1f%% (%d grids, worst grid %.1f%%)\n",
                hit, total, occ, grids, 100.0 * worst);
    std::printf("distinct: %ld of %zu distinct words get a clue: %.1f%%\n", distinct_hit, seen.size(), distinct);
    if (misses) {
        std::stable_sort(missed.begin(), missed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [count, word] : missed) std::printf("  no clue: %s %ld\n", word.c_str(), count);
    }
    if (need_occ >= 0 && (occ + 1e-9 < need_occ || distinct + 1e-9 < need_distinct)) {
        std::fprintf(stderr, "written-coverage: below the limits: %.1f%% of occurrences (at least %.1f%%), %.1f%% of distinct words (at least %.1f%%)\n",
                     occ, need_occ, distinct, need_distinct);
        return 1;
    }
    return 0;
}
