// The virtual Epson printer: interprets the part of the Epson command
// language that written sends (reset, condensed print, one-direction
// printing, CR, LF, FF, code page 437 text) and draws the pages with cairo
// in DejaVu Sans Mono, into a PDF or into PNG images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace written::epson {

// One character put on paper: its position in points from the top-left
// corner of the sheet, its width, and its code page 437 byte.
struct Glyph {
    double x;
    double y;       // top of the line it stands on
    double width;
    uint8_t ch;
};

struct Sheet {
    std::vector<Glyph> glyphs;
};

constexpr double kSheetWidth = 612;    // US letter, points
constexpr double kSheetHeight = 792;
constexpr double kLinePitch = 12;      // 6 lines per inch
constexpr double kLeftMargin = 29;
constexpr double kTopMargin = 18;
constexpr double kPica = 72.0 / 10;    // 10 characters per inch
constexpr double kCondensed = 72.0 / 17.16;

// Interprets a printer stream into sheets; text after the last form feed
// makes a last sheet of its own.
std::vector<Sheet> interpret(const std::string& stream);

// Draws the sheets into a PDF file; false with `error` set on failure (a
// phrase such as "cannot write page.pdf: ...", also when cairo does not load).
bool render_pdf(const std::vector<Sheet>& sheets, const std::string& path, std::string& error);

// Draws each sheet into a PNG at `dpi`: the first into `path`, later ones
// into path with "-2", "-3"... before ".png". False with `error` set.
bool render_png(const std::vector<Sheet>& sheets, const std::string& path, double dpi,
                std::string& error);

// The file the PNG of sheet `index` (from 0) goes to.
std::string png_path(const std::string& path, size_t index);

}  // namespace written::epson
