// Benchmark: a full run of written on a grid with a dictionary set, as a
// ratio to reading the same seven files once with cat, both started here
// directly (no shell in between) and timed as whole processes, in rounds
// that take turns so that a busy machine slows all of them alike. It reports
// the median wall time and the median CPU time (user + system) of each.
// Usage: written_bench_full_run DICTIONARY_FOLDER GRID_FILE [ROUNDS [PROGRAM]]
// (PROGRAM: another written to time, an older build say; default the one
// built beside this benchmark).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Timing {
    double wall;
    double cpu;
};

// Runs `argv` with `env` added to the environment, standard input, output
// and error on /dev/null; its wall and CPU seconds. Exits when it fails.
Timing run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& mine : env)
            if (std::strncmp(*e, mine.c_str(), mine.find('=') + 1) == 0) replaced = true;
        if (!replaced) environment.emplace_back(*e);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &files, nullptr, args.data(), envp.data()) != 0) {
        std::fprintf(stderr, "bench: %s does not start\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&files);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: %s failed (status %d)\n", args[0], WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        std::exit(1);
    }
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {wall, cpu};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DICTIONARY_FOLDER GRID_FILE [ROUNDS [PROGRAM]]\n", argv[0]);
        return 2;
    }
    const std::string dict = argv[1];
    const std::string grid = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 201;
    char dir[] = "/tmp/written-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string work = dir;
    if (std::system(("cp '" + grid + "' " + work + "/ONE.IN").c_str()) != 0 || chdir(work.c_str()) != 0) return 1;

    std::vector<std::string> cat = {"cat"};
    for (const char* f : {"two", "three", "four", "five", "six", "seven", "eight"}) cat.push_back(dict + "/" + f + ".dat");
    const std::vector<std::string> written = {argc > 4 ? argv[4] : WRITTEN_PROGRAM};
    const std::vector<std::string> common = {"WRITTEN_HEADLESS=1", "WRITTEN_DICT_DIR=" + dict, "WRITTEN_SEED=1"};
    std::vector<std::string> raw_env = common, pdf_env = common;
    raw_env.push_back("WRITTEN_PRINTER=page.prn");
    pdf_env.push_back("WRITTEN_PRINTER=page.pdf");

    struct Series {
        const char* name;
        double target;
        std::vector<double> wall, cpu;
    };
    Series c{"cat of the seven files", 0, {}, {}};
    Series r{"written, raw printer to a file", 1.2, {}, {}};
    Series p{"written, virtual printer PDF", 3, {}, {}};
    for (int warm = 0; warm < 3; ++warm) {  // page cache, the loader's files
        run(cat, {});
        run(written, raw_env);
        run(written, pdf_env);
    }
    for (int i = 0; i < rounds; ++i) {
        for (Series* s : {&c, &r, &p}) {
            const Timing t = s == &c ? run(cat, {}) : run(written, s == &r ? raw_env : pdf_env);
            s->wall.push_back(t.wall);
            s->cpu.push_back(t.cpu);
        }
    }
    const double cw = median(c.wall), cc = median(c.cpu);
    std::printf("%d rounds; medians; ratios to cat of the seven files (%ld bytes of dictionaries)\n", rounds,
                [&] {
                    long total = 0;
                    for (size_t i = 1; i < cat.size(); ++i)
                        if (FILE* f = std::fopen(cat[i].c_str(), "rb")) {
                            std::fseek(f, 0, SEEK_END);
                            total += std::ftell(f);
                            std::fclose(f);
                        }
                    return total;
                }());
    for (const Series* s : {&c, &r, &p}) {
        const double w = median(s->wall), u = median(s->cpu);
        std::printf("%-32s wall %6.2f ms  cpu %6.2f ms", s->name, w * 1000, u * 1000);
        if (s->target > 0)
            std::printf("   ratio wall %.2f  cpu %.2f  (target at most %.1f)", w / cw, cc > 0 ? u / cc : 0.0, s->target);
        std::printf("\n");
    }
    if (chdir("/") != 0) return 1;
    return std::system(("rm -rf " + work).c_str()) == 0 ? 0 : 1;
}
