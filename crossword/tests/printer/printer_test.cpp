// The printer: WRITTEN_PRINTER's three kinds of target and the virtual
// Epson printer's PDF and PNG pages.
#include <cairo.h>

#include <cstdio>

#include "../support/fixture.h"
#include "core/page.h"
#include "core/screens.h"
#include "platform/printer.h"
#include "platform/virtual_epson.h"

namespace written::test {
namespace {

class PrinterTest : public WrittenTest {
protected:
    void TearDown() override { unsetenv("WRITTEN_PRINTER"); }
    // Sends `bytes` through the printer named by `target`; the exit status
    // of the error it raised, or 0.
    int print(const std::string& target, const std::string& bytes) {
        setenv("WRITTEN_PRINTER", target.c_str(), 1);
        try {
            lpt_open();
            lpt_write(bytes.data(), bytes.size());
            lpt_close();
            return 0;
        } catch (const ProgramExit& e) {
            lpt_abandon();
            return e.status;
        }
    }
    // The sample page's printer stream with the small dictionary.
    std::string sample_stream() {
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
    const std::string bytes = std::string("\x1b@\x1b\x0f\x1bU1", 7) + "\xda\xc4\xbf\n\f";
    EXPECT_EQ(print(dir.file("page.prn"), bytes), 0);
    EXPECT_EQ(read_file(dir.file("page.prn")), bytes);
    EXPECT_EQ(print("|cat > " + dir.file("piped.prn"), bytes), 0);
    EXPECT_EQ(read_file(dir.file("piped.prn")), bytes);
}

TEST_F(PrinterTest, PrinterFailuresAreErrorsNotSuccess) {
    EXPECT_EQ(print(dir.file("no/such/folder/page.prn"), "x"), 7);
    EXPECT_EQ(print("|exit 3", std::string(100000, 'x')), 7);
    EXPECT_EQ(print(dir.file("no/such/folder/page.pdf"), "x"), 7);
}

TEST_F(PrinterTest, InterpreterPlacesCondensedTextOnTheLineGrid) {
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
    const double s = dpi / 72;
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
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
    EXPECT_EQ(cairo_image_surface_get_width(png), 1275);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1650);
    auto cell_x = [](int col) { return epson::kLeftMargin + col * epson::kCondensed; };
    auto cell_y = [](int row) { return epson::kTopMargin + row * epson::kLinePitch; };
    const double w = epson::kCondensed, h = epson::kLinePitch;
    // The top-left corner: a line from the middle of its cell to the right
    // and one down, none in its upper left quarter.
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.7, cell_y(4) + h * 0.35, w * 0.3, h * 0.3, 150), 100);
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.35, cell_y(4) + h * 0.75, w * 0.3, h * 0.25, 150), 100);
    EXPECT_GT(darkest(png, cell_x(2), cell_y(4), w * 0.3, h * 0.3, 150), 200);
    // The left edge of the grid is a vertical line through its whole cell.
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.3, cell_y(5), w * 0.4, h * 0.15, 150), 100);
    EXPECT_LT(darkest(png, cell_x(2) + w * 0.3, cell_y(5) + h * 0.7, w * 0.4, h * 0.15, 150), 100);
    // Row 0 and the margin stay blank.
    EXPECT_EQ(darkest(png, 0, 0, epson::kSheetWidth, cell_y(1), 150), 255);
    cairo_surface_destroy(png);
}

TEST_F(PrinterTest, SamplePageAsPdfOpensInAPdfReader) {
    const std::string stream = sample_stream();
    ASSERT_EQ(print(dir.file("page.pdf"), stream), 0);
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
    EXPECT_NE(text.find("\u250c"), std::string::npos) << "the grid's corner character";
    EXPECT_NE(text.find("\u2592"), std::string::npos) << "the block character";
}

TEST_F(PrinterTest, FurtherPagesBecomeFurtherPdfPagesAndPngFiles) {
    const std::string page = std::string(132, 'x') + "\n";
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
