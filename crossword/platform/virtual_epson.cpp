// Stream interpreter and cairo renderer of the virtual Epson printer. Only
// this file knows cairo. Characters are placed one by one on a fixed pitch,
// and the font is stretched to the line pitch so that box and block
// characters join up the way a dot-matrix printer joins them.
#include "platform/virtual_epson.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "platform/cp437.h"

namespace written::epson {

std::vector<Sheet> interpret(const std::string& stream) {
    std::vector<Sheet> sheets;
    Sheet sheet;
    bool inked = false;  // the current sheet has received anything printable
    bool condensed = false;
    double x = 0;
    double y = kTopMargin;
    auto feed = [&] {
        sheets.push_back(std::move(sheet));
        sheet = Sheet{};
        inked = false;
        x = 0;
        y = kTopMargin;
    };
    for (size_t i = 0; i < stream.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(stream[i]);
        const double pitch = condensed ? kCondensed : kPica;
        switch (b) {
            case 27: {  // ESC and its command
                if (i + 1 >= stream.size()) break;
                const uint8_t cmd = static_cast<uint8_t>(stream[++i]);
                if (cmd == '@') {
                    condensed = false;
                    x = 0;
                } else if (cmd == 15) {
                    condensed = true;
                } else if (cmd == 'U' || cmd == 'W' || cmd == 'x' || cmd == 'l' || cmd == 'Q' ||
                           cmd == '-' || cmd == 'S' || cmd == 'J' || cmd == '3' || cmd == 'A') {
                    ++i;  // one parameter byte
                }
                break;
            }
            case 15: condensed = true; break;
            case 18: condensed = false; break;
            case 13: x = 0; break;
            case 10:
                x = 0;
                y += kLinePitch;
                if (y + kLinePitch > kSheetHeight) feed();
                break;
            case 12: feed(); break;
            case 8: x = x > pitch ? x - pitch : 0; break;
            default:
                if (b < 32) break;
                inked = true;
                if (b != ' ' && kLeftMargin + x + pitch <= kSheetWidth)
                    sheet.glyphs.push_back({kLeftMargin + x, y, pitch, b});
                x += pitch;
                break;
        }
    }
    if (inked || !sheet.glyphs.empty() || sheets.empty()) sheets.push_back(std::move(sheet));
    return sheets;
}

// Draws one sheet on a cairo context whose unit is the point.
static void draw_sheet(cairo_t* cr, const Sheet& sheet) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // The font's advance is 0.602 em; its ascent plus descent fills the line.
    cairo_set_font_size(cr, 1);
    cairo_font_extents_t unit;
    cairo_font_extents(cr, &unit);
    double last_width = -1;
    double ascent = 0;
    for (const Glyph& g : sheet.glyphs) {
        if (g.width != last_width) {
            cairo_matrix_t m;
            const double yy = kLinePitch / (unit.ascent + unit.descent);
            cairo_matrix_init_scale(&m, g.width / 0.602, yy);
            cairo_set_font_matrix(cr, &m);
            ascent = unit.ascent * yy;
            last_width = g.width;
        }
        std::string text;
        cp437::append_utf8(g.ch, text);
        cairo_move_to(cr, g.x, g.y + ascent);
        cairo_show_text(cr, text.c_str());
    }
}

// Lets go of the font caches cairo and fontconfig keep (so that leak checkers
// see a clean exit); the next page loads them again.
static void release_font_caches() {
    cairo_debug_reset_static_data();
    FcFini();
}

bool render_pdf(const std::vector<Sheet>& sheets, const std::string& path, std::string& error) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kSheetWidth, kSheetHeight);
    cairo_t* cr = cairo_create(surface);
    for (const Sheet& sheet : sheets) {
        draw_sheet(cr, sheet);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    release_font_caches();
    if (status != CAIRO_STATUS_SUCCESS) {
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

std::string png_path(const std::string& path, size_t index) {
    if (index == 0) return path;
    const size_t dot = path.size() - 4;  // the path ends in ".png"
    return path.substr(0, dot) + "-" + std::to_string(index + 1) + path.substr(dot);
}

bool render_png(const std::vector<Sheet>& sheets, const std::string& path, double dpi,
                std::string& error) {
    const double scale = dpi / 72;
    for (size_t i = 0; i < sheets.size(); ++i) {
        cairo_surface_t* surface = cairo_image_surface_create(
            CAIRO_FORMAT_RGB24, static_cast<int>(kSheetWidth * scale), static_cast<int>(kSheetHeight * scale));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        draw_sheet(cr, sheets[i]);
        cairo_destroy(cr);
        const std::string file = png_path(path, i);
        const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
        cairo_surface_destroy(surface);
        release_font_caches();
        if (status != CAIRO_STATUS_SUCCESS) {
            error = file + ": " + cairo_status_to_string(status);
            return false;
        }
    }
    return true;
}

}  // namespace written::epson
