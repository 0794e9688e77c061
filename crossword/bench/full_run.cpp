// Benchmark: a full run of written on a 15 x 15 grid with a dictionary set,
// as a ratio to reading the same seven files once with cat; both timed as
// whole processes in this one run (median of several rounds).
// Usage: written_bench_full_run DICTIONARY_FOLDER GRID_FILE [ROUNDS]
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Seconds one shell command takes.
double time_of(const std::string& command) {
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 0) {
        std::fprintf(stderr, "bench: \"%s\" failed\n", command.c_str());
        std::exit(1);
    }
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DICTIONARY_FOLDER GRID_FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string dict = argv[1];
    const std::string grid = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 21;
    char dir[] = "/tmp/written-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string work = dir;
    time_of("cp '" + grid + "' " + work + "/ONE.IN");
    std::string files;
    for (const char* f : {"two", "three", "four", "five", "six", "seven", "eight"}) files += " '" + dict + "/" + f + ".dat'";
    const std::string cat = "cat" + files + " > /dev/null";
    const std::string raw = "cd " + work + " && WRITTEN_HEADLESS=1 WRITTEN_DICT_DIR='" + dict +
                            "' WRITTEN_PRINTER=page.prn " WRITTEN_PROGRAM " </dev/null 2>/dev/null";
    const std::string pdf = "cd " + work + " && WRITTEN_HEADLESS=1 WRITTEN_DICT_DIR='" + dict +
                            "' WRITTEN_PRINTER=page.pdf " WRITTEN_PROGRAM " </dev/null 2>/dev/null";
    std::vector<double> c, r, p;
    time_of(cat);  // warm the page cache
    time_of(raw);
    for (int i = 0; i < rounds; ++i) {
        c.push_back(time_of(cat));
        r.push_back(time_of(raw));
        p.push_back(time_of(pdf));
    }
    const double mc = median(c), mr = median(r), mp = median(p);
    std::printf("cat of the seven files: %.2f ms\n", mc * 1000);
    std::printf("written, printer to a file: %.2f ms  ratio %.2f (target at most 3)\n", mr * 1000, mr / mc);
    std::printf("written, virtual printer PDF: %.2f ms  ratio %.2f\n", mp * 1000, mp / mc);
    time_of("rm -rf " + work);
    return 0;
}
