// written-dict: builds written's seven dictionary files from a plain
// word:clue file, from WordNet and from GCIDE.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/clues.h"
#include "tools/dict_builder.h"
#include "written_version.h"

namespace {

const char kHelp[] =
    "Usage: written-dict [OPTION]... SOURCE...\n"
    "Builds the dictionaries of written (two.dat ... eight.dat): words of 2 to 8\n"
    "letters, each with up to six clues, sorted and scrambled.\n"
    "\n"
    "Sources (at least one; clues of several sources are merged):\n"
    "  --plain FILE        lines of word:clue:clue (# starts a comment line)\n"
    "  --wordnet[=DIR]     WordNet's data files (default /usr/share/wordnet)\n"
    "  --gcide[=FILE]      GCIDE's dictd file (default /usr/share/dictd/gcide.dict.dz)\n"
    "Options:\n"
    "  -o, --output DIR    where the seven files go (default: current folder)\n"
    "  --seed N            scramble the same way every time\n"
    "  --quiet             no progress messages\n"
    "  --decode FILE       print the decoded lines of a dictionary file and stop\n"
    "  --help              this text\n"
    "  --version           the version of written-dict\n"
    "\n"
    "Hand-written clues come first; among the others short clues are preferred, and\n"
    "no clue holds its own answer. Exit status: 0 done, 1 a source or the output\n"
    "failed, 2 a wrong command line. See written-dict(1).\n";

// Prints the decoded lines of one dictionary file.
int decode_file(const char* path) {
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "written-dict: %s does not open\n", path);
        return 1;
    }
    char line[written::kLineBuffer + 1];
    while (std::fgets(line, sizeof line, in)) {
        size_t n = std::strlen(line);
        while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
        if (n + 1 >= static_cast<size_t>(written::kLineBuffer) || !written::decode((line[n] = '\n', line[n + 1] = 0, line))) {
            std::fprintf(stderr, "written-dict: %s: a line is too long\n", path);
            std::fclose(in);
            return 1;
        }
        std::fputs(line, stdout);
    }
    std::fclose(in);
    return 0;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    using written::dict::Builder;
    std::vector<std::string> plain;
    std::string wordnet, gcide, output = ".";
    uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "written-dict: %s needs %s\n", arg.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("written-dict %s\n", WRITTEN_VERSION);
            return 0;
        } else if (arg == "--decode") {
            return decode_file(value("a file").c_str());
        } else if (arg == "--plain") {
            plain.push_back(value("a file"));
        } else if (arg == "--wordnet") {
            wordnet = "/usr/share/wordnet";
        } else if (arg.rfind("--wordnet=", 0) == 0) {
            wordnet = arg.substr(10);
        } else if (arg == "--gcide") {
            gcide = "/usr/share/dictd/gcide.dict.dz";
        } else if (arg.rfind("--gcide=", 0) == 0) {
            gcide = arg.substr(8);
        } else if (arg == "-o" || arg == "--output") {
            output = value("a folder");
        } else if (arg == "--seed") {
            char* end = nullptr;
            const std::string v = value("a number");
            seed = static_cast<uint32_t>(std::strtoul(v.c_str(), &end, 10));
            if (!end || *end) {
                std::fprintf(stderr, "written-dict: --seed needs a number, not \"%s\"\n", v.c_str());
                return 2;
            }
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "written-dict: unknown argument \"%s\" (try --help)\n", arg.c_str());
            return 2;
        }
    }
    if (plain.empty() && wordnet.empty() && gcide.empty()) {
        std::fprintf(stderr, "written-dict: name at least one source (try --help)\n");
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    Builder builder;
    std::string error;
    auto step = [&](const char* what, bool ok) {
        if (!ok) {
            std::fprintf(stderr, "written-dict: %s\n", error.c_str());
            std::exit(1);
        }
        if (!quiet) std::fprintf(stderr, "written-dict: %-28s %8zu words so far (%.1f s)\n", what, builder.words(), seconds_since(t0));
    };
    for (const std::string& file : plain) step(("read " + file.substr(file.rfind('/') + 1)).c_str(), builder.read_plain(file, error));
    if (!wordnet.empty()) step("read WordNet", builder.read_wordnet(wordnet, error));
    if (!gcide.empty()) step("read GCIDE", builder.read_gcide(gcide, error));
    builder.derive_inflections();
    step("derived inflected forms", true);
    const auto chosen = builder.chosen();
    step(("wrote " + output).c_str(), builder.write(output, seed, error));
    if (!quiet) {
        size_t per[9] = {};
        for (const auto& [word, clues] : chosen) ++per[word.size()];
        std::fprintf(stderr, "written-dict: %zu words with clues:", chosen.size());
        for (int n = 2; n <= 8; ++n) std::fprintf(stderr, " %d letters %zu%s", n, per[n], n < 8 ? "," : "");
        std::fprintf(stderr, "; %.1f s\n", seconds_since(t0));
    }
    return 0;
}
