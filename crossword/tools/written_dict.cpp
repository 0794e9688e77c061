// written-dict: builds written's seven dictionary files from plain
// word:clue files, WordNet, GCIDE and the smaller sources of dict_sources.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <algorithm>
#include <string>
#include <vector>

#include "core/clues.h"
#include "tools/dict_builder.h"
#include "written_version.h"

namespace {

// The default paths named here are repeated as literals in main's option parsing, and the exit
// statuses 0, 1 and 2 are the values main and its helpers return, so a change on either side has
// to be made on both.
const char kHelp[] =
    "Usage: written-dict [OPTION]... SOURCE...\n"
    "Builds the dictionaries of written (two.dat ... eight.dat): words of 2 to 8\n"
    "letters, each with up to six clues, sorted and scrambled.\n"
    "\n"
    "Sources (at least one; clues of several sources are merged):\n"
    "  --plain FILE        lines of word:clue:clue (# starts a comment line)\n"
    "  --wordnet[=DIR]     WordNet's data files (default /usr/share/wordnet)\n"
    "  --gcide[=FILE]      GCIDE's dictd file\n"
    "                      (default /usr/share/dictd/gcide.dict.dz)\n"
    "  --freedict[=DIR]    short French, Spanish, German, Italian and Latin words\n"
    "                      from FreeDict's dictd files (default /usr/share/dictd)\n"
    "  --elements[=FILE]   the chemical elements\n"
    "                      (default /usr/share/dictd/elements.dict.dz)\n"
    "  --vera[=FILE]       computing acronyms\n"
    "                      (default /usr/share/dictd/vera.dict.dz)\n"
    "  --iso-codes[=DIR]   country, state and province codes (default\n"
    "                      /usr/share/iso-codes/json)\n"
    "Options:\n"
    "  -o, --output DIR    where the seven files go (default: current folder)\n"
    "  --seed N            scramble the same way every time\n"
    "  --quiet             no progress messages\n"
    "  --decode FILE       print the decoded lines of a dictionary file and stop\n"
    "  --tidy FILE...      merge word:clue files into one, a line a word in word\n"
    "                      order, on standard output; slips are mended and clues\n"
    "                      that break a rule are left out, each reported, and stop\n"
    "  --help              this text\n"
    "  --version           the version of written-dict\n"
    "\n"
    "A word with hand-written clues gets only those. Among the others synonyms and\n"
    "short definitions of common senses come first; no clue holds its answer or a\n"
    "form of it, and none comes from a sense marked offensive. Exit status: 0 done,\n"
    "1 a source or the output failed, 2 a wrong command line. See written-dict(1).\n";

// Prints the decoded lines of one dictionary file.
int decode_file(const char* path) {
    // Binary mode hands the scrambled bytes over untouched; the line endings are dealt with by
    // hand below.
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "written-dict: %s does not open\n", path);
        return 1;
    }
    // One byte more than the program's own line buffer, so that a line too long for that buffer
    // still shows up as too long here instead of being split to a length that seems to fit.
    char line[written::kLineBuffer + 1];
    while (std::fgets(line, sizeof line, in)) {
        // Line ends are cut off first, so that LF, CR LF and a last line without an ending are all
        // measured and decoded alike.
        size_t n = std::strlen(line);
        while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
        // The longest text let through is kLineBuffer - 2 bytes, which fills kLineBuffer exactly
        // once the newline and the terminating zero are added. The length test must stay first:
        // the comma expression puts the newline back and then decodes in place, and it runs only
        // when there is room for both bytes.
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

// Merges word:clue files into one on standard output: words in the form the
// builder reads (letters in lower case), clues cleaned and deduplicated, and
// every clue the builder would refuse left out with the reason on stderr.
int tidy_files(const std::vector<std::string>& paths) {
    using written::dict::Builder;
    // The map's sorted keys give the output its word order, and one entry per answer merges clues
    // for the same word from different lines and files.
    std::map<std::string, std::vector<std::string>> clues;
    int dropped = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "written-dict: %s does not open\n", path.c_str());
            // Printing starts only after the last file is read, so a file that does not open
            // leaves standard output empty.
            return 1;
        }
        std::string line;
        // The count advances in the loop header, so blank lines and comments skipped by continue
        // still count and the reported numbers match the file.
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t lead = line.find_first_not_of(" \t");
            if (lead == std::string::npos || line[lead] == '#') continue;
            const std::string where = path + ":" + std::to_string(number) + ": ";
            // Every refusal goes through here, whether it costs a whole line or a single clue, so
            // the total in the closing message adds up both kinds.
            auto drop = [&](const std::string& what) {
                std::fprintf(stderr, "%s%s\n", where.c_str(), what.c_str());
                ++dropped;
            };
            const size_t colon = line.find(':');
            if (colon == std::string::npos) {
                drop("no colon: \"" + line + "\" left out");
                continue;
            }
            // The normalised answer, not the text as typed, is used from here on, so different
            // spellings that answer_of maps to one form share one list.
            const std::string answer = Builder::answer_of(line.substr(0, colon));
            if (answer.empty()) {
                drop("\"" + line.substr(0, colon) + "\" is no answer of 2 to 8 letters: line left out");
                continue;
            }
            if (written::dict::always_denied(answer)) {
                drop("\"" + answer + "\" is a slur and gets no clue: line left out");
                continue;
            }
            // This creates the entry even if every clue of the line is refused afterwards, which
            // is why the output loop skips empty lists.
            std::vector<std::string>& mine = clues[answer];
            // For "cat:pet:feline" the first pass takes positions 4 to 6, "pet", and moves start
            // to 8; the second finds no colon, takes "feline" up to the size of 14 and sets start
            // to 15, which ends the loop.
            for (size_t start = colon + 1; start <= line.size();) {
                size_t end = line.find(':', start);
                if (end == std::string::npos) end = line.size();
                const std::string raw = line.substr(start, end - start);
                start = end + 1;
                // Empty fields, as in "cat::pet" or after a trailing colon, are passed over
                // without a report and are not counted as dropped.
                if (raw.find_first_not_of(" \t") == std::string::npos) continue;
                const std::string clue = Builder::clean_clue(raw, true);
                // The first failing test decides the reason reported. The length is taken from the
                // raw field, blanks included, with four bytes of slack, while the later tests and
                // the duplicate search use the cleaned clue. An exact duplicate falls through the
                // whole chain and vanishes without a message.
                if (clue.empty() || raw.size() > written::dict::kMaxClue + 4)
                    drop(answer + ": \"" + raw + "\" is over 90 characters or not plain text");
                else if (Builder::holds_answer(clue, answer))
                    drop(answer + ": \"" + clue + "\" holds the answer or a form of it");
                else if (Builder::offensive(clue))
                    drop(answer + ": \"" + clue + "\" holds a word no page should print");
                else if (std::find(mine.begin(), mine.end(), clue) == mine.end())
                    mine.push_back(clue);
            }
        }
    }
    for (const auto& [word, list] : clues) {
        if (list.empty()) continue;
        // The colon right after the word stands at index word.size(), and the trimming below cuts
        // only at colons beyond it. The first clue therefore always stays, even if the line is
        // still over the limit.
        std::string out = written::dict::plain_line(word, list);
        // A line the program's buffer cannot hold loses its last clues.
        while (out.size() > written::dict::kMaxLine - 2 && out.rfind(':') > word.size())
            out.resize(out.rfind(':'));
        std::printf("%s\n", out.c_str());
    }
    // The summary goes to stderr so that standard output can be redirected straight into a
    // word:clue file.
    std::fprintf(stderr, "written-dict: %zu words; %d clues or lines left out\n", clues.size(), dropped);
    return 0;
}

// Uses the steady clock, so a change of the system time during a long build cannot distort the
// figures.
double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// Arguments are handled from left to right, and --help, --version, --decode and --tidy act at once
// and end the run, so anything after them is not parsed as an option. Sources are only noted
// during parsing and are read afterwards in a fixed order; just the --plain files keep their
// command-line order.
int main(int argc, char** argv) {
    using written::dict::Builder;
    std::vector<std::string> plain;
    // An empty string means that the source was not asked for; the check for at least one source
    // and the reading steps below both rely on this.
    std::string wordnet, gcide, freedict, elements, vera, iso_codes, output = ".";
    // Without --seed the clock supplies the seed, so two runs normally scramble differently.
    uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own index through the capture, so the value is not parsed again as
        // an option. arg is a copy and still names the option in the message. A missing value ends
        // the program with status 2.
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
        } else if (arg == "--tidy") {
            // Takes the whole rest of the command line as file names, even words that look like
            // options.
            const std::vector<std::string> files(argv + i + 1, argv + argc);
            if (files.empty()) {
                std::fprintf(stderr, "written-dict: --tidy needs a file\n");
                return 2;
            }
            return tidy_files(files);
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
        } else if (arg == "--freedict" || arg.rfind("--freedict=", 0) == 0) {
            // "--freedict=" is 11 characters long, so both the bare option and one with nothing
            // after the equals sign get the default folder. The next three options work the same
            // way with their own lengths.
            freedict = arg.size() > 11 ? arg.substr(11) : "/usr/share/dictd";
        } else if (arg == "--elements" || arg.rfind("--elements=", 0) == 0) {
            elements = arg.size() > 11 ? arg.substr(11) : "/usr/share/dictd/elements.dict.dz";
        } else if (arg == "--vera" || arg.rfind("--vera=", 0) == 0) {
            vera = arg.size() > 7 ? arg.substr(7) : "/usr/share/dictd/vera.dict.dz";
        } else if (arg == "--iso-codes" || arg.rfind("--iso-codes=", 0) == 0) {
            iso_codes = arg.size() > 12 ? arg.substr(12) : "/usr/share/iso-codes/json";
        } else if (arg == "-o" || arg == "--output") {
            output = value("a folder");
        } else if (arg == "--seed") {
            char* end = nullptr;
            const std::string v = value("a number");
            // end stops at the first character that is not part of the number: "12x" leaves it on
            // the x and is refused below.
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
    if (plain.empty() && wordnet.empty() && gcide.empty() && freedict.empty() && elements.empty() && vera.empty() &&
        iso_codes.empty()) {
        std::fprintf(stderr, "written-dict: name at least one source (try --help)\n");
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    Builder builder;
    std::string error;
    // The reader passed as the second argument has already run when the body starts, so words()
    // includes what it added and error holds its message. The first failure exits with status 1,
    // so later sources and the writing step are never reached.
    auto step = [&](const char* what, bool ok) {
        if (!ok) {
            std::fprintf(stderr, "written-dict: %s\n", error.c_str());
            std::exit(1);
        }
        if (!quiet) std::fprintf(stderr, "written-dict: %-28s %8zu words so far (%.1f s)\n", what, builder.words(), seconds_since(t0));
    };
    // When the path has no slash, rfind gives npos and adding 1 wraps to 0, so the whole name is
    // shown.
    for (const std::string& file : plain) step(("read " + file.substr(file.rfind('/') + 1)).c_str(), builder.read_plain(file, error));
    if (!wordnet.empty()) step("read WordNet", builder.read_wordnet(wordnet, error));
    if (!gcide.empty()) step("read GCIDE", builder.read_gcide(gcide, error));
    if (!freedict.empty()) {
        static const char* const languages[][2] = {
            {"fra", "French"}, {"spa", "Spanish"}, {"deu", "German"}, {"ita", "Italian"}, {"lat", "Latin"}};
        // With the default folder the first path is /usr/share/dictd/freedict-fra-eng.dict.dz. All
        // five files are required, since step ends the run at the first one that fails.
        for (const auto& [code, language] : languages)
            step((std::string("read ") + language + " words").c_str(),
                 builder.read_freedict(freedict + "/freedict-" + code + "-eng.dict.dz", language, error));
    }
    if (!elements.empty()) step("read the chemical elements", builder.read_elements(elements, error));
    if (!iso_codes.empty()) step("read country and state codes", builder.read_iso_codes(iso_codes, error));
    if (!vera.empty()) step("read computing acronyms", builder.read_vera(vera, error));
    // Has to follow the last source, so that words from all of them are there to work from.
    builder.derive_inflections();
    step("derived inflected forms", true);
    // Serves only the closing statistics; write is given just the folder and the seed.
    const auto chosen = builder.chosen();
    step(("wrote " + output).c_str(), builder.write(output, seed, error));
    if (!quiet) {
        // Indexed directly by word length, with slots 0 and 1 left unprinted. This depends on the
        // builder never choosing a word longer than 8 letters, as such a word would count past the
        // end of the array.
        size_t per[9] = {};
        for (const auto& [word, clues] : chosen) ++per[word.size()];
        std::fprintf(stderr, "written-dict: %zu words with clues:", chosen.size());
        for (int n = 2; n <= 8; ++n) std::fprintf(stderr, " %d letters %zu%s", n, per[n], n < 8 ? "," : "");
        std::fprintf(stderr, "; %.1f s\n", seconds_since(t0));
    }
    return 0;
}
