// The printer: WRITTEN_PRINTER's three kinds of target, pages that cannot
// be written completely, and the virtual Epson printer's PDF and PNG pages.
#include <cairo.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "../support/fixture.h"
#include "core/page.h"
#include "core/screens.h"
#include "platform/printer.h"
#include "platform/virtual_epson.h"

namespace written::test {
namespace {

// Each test sends a stream of printer bytes to a target in a temporary folder, then checks the
// status, the file that results and whatever else the folder holds. Most tests go through print(),
// which names the target in an environment variable, runs open, write and close, and turns a
// raised error into its status. Tests about interrupted pages call the open, write and abandon
// steps themselves, and those that need a signal, a size limit or another user fork, so that the
// test process keeps its own state. sample_stream() runs the program's stages in order to get a
// realistic page. The drawn output is checked through the interpreter's glyph positions, the
// pixels of a PNG and the text of a PDF.
class PrinterTest : public WrittenTest {
protected:
    // The variable belongs to the whole process, so it is cleared here to keep one test's target
    // from reaching the next.
    void TearDown() override { unsetenv("WRITTEN_PRINTER"); }
    // Sends `bytes` through the printer named by `target`; the exit status
    // of the error it raised, or 0.
    int print(const std::string& target, const std::string& bytes) {
        // lpt_open() takes no argument, so the target has to be in the environment before it is
        // called.
        setenv("WRITTEN_PRINTER", target.c_str(), 1);
        try {
            lpt_open();
            lpt_write(bytes.data(), bytes.size());
            lpt_close();
            return 0;
        } catch (const ProgramExit& e) {
            // A failure can come from any of the three calls, with a page still open; abandoning
            // it here leaves the next print() to start afresh.
            lpt_abandon();
            return e.status;
        }
    }
    // The sample page's printer stream with the small dictionary.
    std::string sample_stream() {
        // The dictionary folder has to be set before the stages below run and is unset again after
        // them, so it does not outlast this helper. The stages work on shared program state and
        // take no arguments, so their order matters: page_stream() comes last and returns what
        // they prepared.
        setenv("WRITTEN_DICT_DIR", WRITTEN_SMALL_DICT, 1);
        load_puzzle((std::string(WRITTEN_SOURCE_DIR) + "/data/ONE.IN").c_str());
        do_page_one();
        set_counter();
        sort_word_table();
        set_list();
        find_a_clue();
        build_word_lists();
        unsetenv("WRITTEN_DICT_DIR");
        return page_stream();
    }
    TempDir dir;
};

TEST_F(PrinterTest, RawFilesAndCommandsGetTheBytesUnchanged) {
    // The length 7 is given explicitly and counts ESC @, ESC 0x0f and ESC U 1. The bytes above
    // 0x7f, the newline and the form feed would show up any translation on the way to the file.
    const std::string bytes = std::string("\x1b@\x1b\x0f\x1bU1", 7) + "\xda\xc4\xbf\n\f";
    EXPECT_EQ(print(dir.file("page.prn"), bytes), 0);
    EXPECT_EQ(read_file(dir.file("page.prn")), bytes);
    // The text after the bar is a shell command. The file is read as soon as print() returns, so
    // lpt_close() has to wait for the command to end.
    EXPECT_EQ(print("|cat > " + dir.file("piped.prn"), bytes), 0);
    EXPECT_EQ(read_file(dir.file("piped.prn")), bytes);
}

TEST_F(PrinterTest, PrinterFailuresAreErrorsNotSuccess) {
    // Not every system has /dev/full; without it, the cases that need it are skipped and the
    // others still run.
    const bool full = std::filesystem::exists("/dev/full");
    if (full) {
        // The links give the full device a .pdf and a .png name, so the drawn formats meet the
        // same write failure as raw output.
        std::filesystem::create_symlink("/dev/full", dir.file("full.pdf"));
        std::filesystem::create_symlink("/dev/full", dir.file("full.png"));
    }
    struct Case {
        std::string target;
        std::string bytes;
        bool needs_dev_full;
    };
    const std::string page = sample_stream();
    // The command that exits with 3 reads nothing, and 100000 bytes are more than the 64 KiB a
    // Linux pipe holds by default. The write therefore meets a closed pipe, which has to come back
    // as status 7 and not end the test process by SIGPIPE.
    const Case cases[] = {
        {dir.file("no/such/folder/page.prn"), "x", false},
        {dir.file("no/such/folder/page.pdf"), "x", false},
        {"|exit 3", std::string(100000, 'x'), false},
        {"|", "x", false},  // no command: the page would go nowhere
        {"|   ", "x", false},
        {"/dev/full", page, true},  // a device that takes no bytes
        {dir.file("full.pdf"), page, true},
        {dir.file("full.png"), page, true},
    };
    for (const Case& c : cases) {
        if (c.needs_dev_full && !full) continue;
        EXPECT_EQ(print(c.target, c.bytes), 7) << c.target;
    }
}

// The names in a folder.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory iterator gives its entries in no fixed order, so they are sorted to compare with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PrinterTest, PageCutShortOrTooLargeForTheDiskLeavesTheEarlierPageAndNoOtherFile) {
    const std::string page = sample_stream();
    // The three names cover raw output and both drawn formats, which must all protect the earlier
    // page in the same way.
    for (const char* name : {"page.prn", "page.pdf", "page.png"}) {
        const std::string target = dir.file(name);
        dir.write(name, "the earlier page");

        // ESC half-way through the page.
        setenv("WRITTEN_PRINTER", target.c_str(), 1);
        lpt_open();
        lpt_write(page.data(), page.size() / 2);
        lpt_abandon();
        EXPECT_TRUE(read_file(target) == "the earlier page") << name;
        // Comparing the whole folder also catches a temporary file that was left behind, which
        // reading the target alone would miss.
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name}) << "nothing else left behind";

        // A disk that takes no more than 1 KiB of the new page: a child
        // process under a file size limit prints it.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The soft and the hard limit are both 1024 bytes. A write beyond them raises SIGXFSZ,
            // which by default kills the process, so the printer has to survive that signal to
            // report status 7.
            const struct rlimit limit = {1024, 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            // _exit() hands the status of print() to the parent without running the test
            // framework's own exit work a second time in the child.
            _exit(print(target, page));
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << name << ": the size limit killed the printer";
        EXPECT_EQ(WEXITSTATUS(status), 7) << name;
        EXPECT_TRUE(read_file(target) == "the earlier page") << name;
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name}) << "nothing else left behind";

        // A page that is written completely takes the place of the old one.
        EXPECT_EQ(print(target, page), 0) << name;
        EXPECT_TRUE(read_file(target) != "the earlier page") << name;
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
        // The next name needs an empty folder, because the checks above expect exactly one file in
        // it.
        std::filesystem::remove(target);
    }
}

TEST_F(PrinterTest, SignalInTheMiddleOfAPageLeavesNoPartOfIt) {
    dir.write("page.prn", "the earlier page");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("WRITTEN_PRINTER", dir.file("page.prn").c_str(), 1);
        lpt_open();
        const std::string half(20000, 'x');  // more than the file's buffer holds
        lpt_write(half.data(), half.size());
        raise(SIGTERM);
        // Reached only if SIGTERM did not end the child; the parent then sees a normal exit and
        // the check on WIFSIGNALED fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the signal still ends the program";
    EXPECT_TRUE(read_file(dir.file("page.prn")) == "the earlier page");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.prn"});
}

TEST_F(PrinterTest, PageInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    dir.write("page.prn", "old");
    // The file is writable by everyone while the folder, at 0555, takes no new entry. A
    // replacement file cannot be created beside the old one, so the page can only go into the
    // existing file.
    chmod(dir.file("page.prn").c_str(), 0666);
    chmod(dir.path().c_str(), 0555);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The folder's mode binds root too only as another user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        _exit(print(dir.file("page.prn"), "new page"));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Write permission on the folder comes back before the skip below can leave the test, because
    // removing the folder's files needs it.
    chmod(dir.path().c_str(), 0700);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot take another user's id";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_file(dir.file("page.prn")), "new page");
}

TEST_F(PrinterTest, PageWrittenThroughALinkReplacesTheFileAndKeepsTheLink) {
    dir.write("real.prn", "old");
    // The link's target is relative and resolves from the link's own folder. Renaming a new file
    // over the link would turn it into a plain file and leave real.prn old, so both are checked.
    std::filesystem::create_symlink("real.prn", dir.file("link.prn"));
    ASSERT_EQ(print(dir.file("link.prn"), "new page"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.prn")));
    EXPECT_EQ(read_file(dir.file("real.prn")), "new page");
}

TEST_F(PrinterTest, InterpreterPlacesCondensedTextOnTheLineGrid) {
    // The text puts a and b in columns 0 and 1 of row 0, and c in column 2 of row 1, as a newline
    // also returns to the left margin and spaces yield no glyph. The form feed starts the second
    // sheet, where another newline puts X in row 1.
    const auto sheets = epson::interpret(std::string("\x1b@\x1b\x0f\x1bU1", 7) + "ab\n  c\f\nX");
    ASSERT_EQ(sheets.size(), 2u);
    ASSERT_EQ(sheets[0].glyphs.size(), 3u);
    EXPECT_EQ(sheets[0].glyphs[0].ch, 'a');
    EXPECT_DOUBLE_EQ(sheets[0].glyphs[0].x, epson::kLeftMargin);
    EXPECT_DOUBLE_EQ(sheets[0].glyphs[1].x, epson::kLeftMargin + epson::kCondensed);
    EXPECT_DOUBLE_EQ(sheets[0].glyphs[2].x, epson::kLeftMargin + 2 * epson::kCondensed);
    EXPECT_DOUBLE_EQ(sheets[0].glyphs[2].y, epson::kTopMargin + epson::kLinePitch);
    ASSERT_EQ(sheets[1].glyphs.size(), 1u);
    EXPECT_DOUBLE_EQ(sheets[1].glyphs[0].y, epson::kTopMargin + epson::kLinePitch);
    const auto pica = epson::interpret("ab");
    EXPECT_DOUBLE_EQ(pica[0].glyphs[1].x - pica[0].glyphs[0].x, epson::kPica) << "pica until ESC SI";
}

// The darkest pixel of a rectangle of a PNG (0 black .. 255 white).
int darkest(cairo_surface_t* png, double x_pt, double y_pt, double w_pt, double h_pt, double dpi) {
    // Points are 1/72 inch, so at 150 dpi a length of 72 points covers 150 pixels. The rectangle
    // has to lie within the image, as the indexes are not checked against its size.
    const double s = dpi / 72;
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    // Starting from white means that a rectangle too small to cover a pixel counts as blank.
    int dark = 255;
    for (int y = static_cast<int>(y_pt * s); y < static_cast<int>((y_pt + h_pt) * s); ++y)
        for (int x = static_cast<int>(x_pt * s); x < static_cast<int>((x_pt + w_pt) * s); ++x)
            dark = std::min<int>(dark, data[y * stride + x * 4 + 1]);
    return dark;
}

TEST_F(PrinterTest, SamplePageAsPngHasTheGridsBoxCharactersWhereTheyBelong) {
    const std::string stream = sample_stream();
    ASSERT_EQ(print(dir.file("page.png"), stream), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png(dir.file("page.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // A sheet of 612 by 792 points at 150 dpi gives 612 * 150 / 72 = 1275 and 792 * 150 / 72 =
    // 1650 pixels.
    EXPECT_EQ(cairo_image_surface_get_width(png), 1275);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1650);
    // Columns and rows count from 0, and the results are the left and top edges of a cell in
    // points.
    auto cell_x = [](int col) { return epson::kLeftMargin + col * epson::kCondensed; };
    auto cell_y = [](int row) { return epson::kTopMargin + row * epson::kLinePitch; };
    const double w = epson::kCondensed, h = epson::kLinePitch;
    // The top-left corner: a line from the middle of its cell to the right
    // and one down, none in its upper left quarter.
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.7, cell_y(4) + h * 0.35, w * 0.3, h * 0.3, 150), 100);
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.35, cell_y(4) + h * 0.75, w * 0.3, h * 0.25, 150), 100);
    // The limits of 100 for ink and 200 for blank paper leave room for grey pixels at the edges of
    // a stroke.
    EXPECT_GT(darkest(png, cell_x(2), cell_y(4), w * 0.3, h * 0.3, 150), 200);
    // The left edge of the grid is a vertical line through its whole cell.
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.3, cell_y(5), w * 0.4, h * 0.15, 150), 100);
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.3, cell_y(5) + h * 0.7, w * 0.4, h * 0.15, 150), 100);
    // Row 0 and the margin stay blank.
    EXPECT_EQ(darkest(png, 0, 0, epson::kSheetWidth, cell_y(1), 150), 255);
    cairo_surface_destroy(png);
}

TEST_F(PrinterTest, PngGridLinesRunWithoutGaps) {
    const std::string stream = sample_stream();
    ASSERT_EQ(print(dir.file("page.png"), stream), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png(dir.file("page.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const double dpi = 150, s = dpi / 72, w = epson::kCondensed;
    // The corner characters' lines begin or end in the middle of their cells, hence the half rows;
    // the stretch measured is 30 line pitches long.
    const double top = epson::kTopMargin + 4.5 * epson::kLinePitch;      // from the middle of row 4
    const double bottom = epson::kTopMargin + 34.5 * epson::kLinePitch;  // to the middle of row 34
    // The grid's left edge and its first inner line (columns 2 and 7): every
    // pixel row between the top and bottom edges is inked on the line.
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    for (int col : {2, 7}) {
        const double x = epson::kLeftMargin + col * w;
        int gaps = 0;
        for (int y = static_cast<int>(top * s); y < static_cast<int>(bottom * s); ++y) {
            int dark = 255;
            // The search covers the middle half of the cell, so the line may sit a little off
            // centre without counting as a gap.
            for (int px = static_cast<int>((x + w * 0.25) * s); px < static_cast<int>((x + w * 0.75) * s); ++px)
                dark = std::min<int>(dark, data[y * stride + px * 4 + 1]);
            if (dark > 128) ++gaps;
        }
        EXPECT_EQ(gaps, 0) << "column " << col;
    }
    cairo_surface_destroy(png);
}

TEST_F(PrinterTest, SamplePageAsPdfOpensInAPdfReader) {
    const std::string stream = sample_stream();
    ASSERT_EQ(print(dir.file("page.pdf"), stream), 0);
    // This check needs no outside tool, so it still runs where the poppler programs are absent and
    // the rest is skipped.
    EXPECT_EQ(read_file(dir.file("page.pdf")).substr(0, 5), "%PDF-");
    if (std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "poppler-utils not installed";
    ASSERT_EQ(std::system(("pdfinfo " + dir.file("page.pdf") + " > " + dir.file("info.txt")).c_str()), 0);
    const std::string info = read_file(dir.file("info.txt"));
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792"), std::string::npos) << info;
    ASSERT_EQ(std::system(("pdftotext -layout " + dir.file("page.pdf") + " " + dir.file("text.txt")).c_str()), 0);
    const std::string text = read_file(dir.file("text.txt"));
    EXPECT_NE(text.find("ACROSS"), std::string::npos);
    EXPECT_NE(text.find("DOWN"), std::string::npos);
    // Finding these characters in the extracted text shows that the PDF carries them as text and
    // not merely as drawn shapes.
    EXPECT_NE(text.find("\u250c"), std::string::npos) << "the grid's corner character";
    EXPECT_NE(text.find("\u2592"), std::string::npos) << "the block character";
}

TEST_F(PrinterTest, FurtherPagesBecomeFurtherPdfPagesAndPngFiles) {
    const std::string page = std::string(132, 'x') + "\n";
    // Both pages end in a form feed, and the last one must not open a third sheet. The first PNG
    // keeps the given name and the second gets -2 before its extension.
    const std::string two = std::string("\x1b@\x1b\x0f\x1bU1", 7) + page + "\f" + page + "\f";
    ASSERT_EQ(print(dir.file("two.png"), two), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("two.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("two-2.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("two-3.png")));
    ASSERT_EQ(print(dir.file("two.pdf"), two), 0);
    EXPECT_EQ(epson::interpret(two).size(), 2u);
}

}  // namespace
}  // namespace written::test
