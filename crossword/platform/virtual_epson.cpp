// Stream interpreter and cairo renderer of the virtual Epson printer. Only
// this file knows cairo. Characters are placed one by one on a fixed pitch,
// and the font is stretched to the line pitch so that box and block
// characters join up the way a dot-matrix printer joins them.
//
// cairo and fontconfig are loaded with dlopen the first time a page is
// drawn: loading them (and the dozen libraries they pull in) costs more than
// a whole run that sends the page to a device or a file, and such a run
// never needs them. The headers give the functions' types; only the shared
// libraries' stable sonames are named here.
#include "platform/virtual_epson.h"

#include <dlfcn.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "platform/cp437.h"

namespace written::epson {

// The cairo functions the renderer calls, each with its own name.
#define WRITTEN_CAIRO_FUNCTIONS(X)                                                              \
    X(cairo_pdf_surface_create) X(cairo_image_surface_create) X(cairo_surface_write_to_png)    \
    X(cairo_surface_finish) X(cairo_surface_status) X(cairo_surface_destroy) X(cairo_create)   \
    X(cairo_destroy) X(cairo_show_page) X(cairo_scale) X(cairo_set_source_rgb) X(cairo_paint) \
    X(cairo_select_font_face) X(cairo_set_font_size) X(cairo_font_extents)                     \
    X(cairo_matrix_init_scale) X(cairo_set_font_matrix) X(cairo_move_to) X(cairo_show_text)    \
    X(cairo_status_to_string) X(cairo_debug_reset_static_data)

namespace {

// Pointers to the functions of the loaded libraries, under the functions' names.
struct Cairo {
#define WRITTEN_DECLARE(name) decltype(&::name) name = nullptr;
    WRITTEN_CAIRO_FUNCTIONS(WRITTEN_DECLARE)
#undef WRITTEN_DECLARE
    decltype(&::FcFini) FcFini = nullptr;
};

Cairo api;
bool api_loaded = false;

// Loads cairo and fontconfig once; false with `error` set when a library or
// one of its functions is missing.
bool load_cairo(std::string& error) {
    if (api_loaded) return true;
    void* cairo = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    void* fontconfig = cairo ? dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!cairo || !fontconfig) {
        const char* why = dlerror();
        error = std::string("cannot load the cairo drawing library: ") + (why ? why : "unknown reason");
        return false;
    }
    Cairo loaded;
    bool complete = true;
    auto find = [&](void* library, const char* name) {
        void* symbol = dlsym(library, name);
        if (!symbol) {
            error = std::string("cannot load the cairo drawing library: ") + name + " is missing";
            complete = false;
        }
        return symbol;
    };
#define WRITTEN_LOOKUP(name) loaded.name = reinterpret_cast<decltype(&::name)>(find(cairo, #name));
    WRITTEN_CAIRO_FUNCTIONS(WRITTEN_LOOKUP)
#undef WRITTEN_LOOKUP
    loaded.FcFini = reinterpret_cast<decltype(&::FcFini)>(find(fontconfig, "FcFini"));
    if (!complete) return false;
    api = loaded;
    api_loaded = true;
    return true;
}

}  // namespace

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
    api.cairo_set_source_rgb(cr, 1, 1, 1);
    api.cairo_paint(cr);
    api.cairo_set_source_rgb(cr, 0, 0, 0);
    api.cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // The font's advance is 0.602 em; its ascent plus descent fills the line.
    api.cairo_set_font_size(cr, 1);
    cairo_font_extents_t unit;
    api.cairo_font_extents(cr, &unit);
    double last_width = -1;
    double ascent = 0;
    for (const Glyph& g : sheet.glyphs) {
        if (g.width != last_width) {
            cairo_matrix_t m;
            const double yy = kLinePitch / (unit.ascent + unit.descent);
            api.cairo_matrix_init_scale(&m, g.width / 0.602, yy);
            api.cairo_set_font_matrix(cr, &m);
            ascent = unit.ascent * yy;
            last_width = g.width;
        }
        std::string text;
        cp437::append_utf8(g.ch, text);
        api.cairo_move_to(cr, g.x, g.y + ascent);
        api.cairo_show_text(cr, text.c_str());
    }
}

// Lets go of the font caches cairo and fontconfig keep (so that leak checkers
// see a clean exit); the next page loads them again.
static void release_font_caches() {
    api.cairo_debug_reset_static_data();
    api.FcFini();
}

bool render_pdf(const std::vector<Sheet>& sheets, const std::string& path, std::string& error) {
    if (!load_cairo(error)) return false;
    cairo_surface_t* surface = api.cairo_pdf_surface_create(path.c_str(), kSheetWidth, kSheetHeight);
    cairo_t* cr = api.cairo_create(surface);
    for (const Sheet& sheet : sheets) {
        draw_sheet(cr, sheet);
        api.cairo_show_page(cr);
    }
    api.cairo_destroy(cr);
    api.cairo_surface_finish(surface);
    const cairo_status_t status = api.cairo_surface_status(surface);
    api.cairo_surface_destroy(surface);
    release_font_caches();
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + api.cairo_status_to_string(status);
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
    if (!load_cairo(error)) return false;
    const double scale = dpi / 72;
    for (size_t i = 0; i < sheets.size(); ++i) {
        cairo_surface_t* surface = api.cairo_image_surface_create(
            CAIRO_FORMAT_RGB24, static_cast<int>(kSheetWidth * scale), static_cast<int>(kSheetHeight * scale));
        cairo_t* cr = api.cairo_create(surface);
        api.cairo_scale(cr, scale, scale);
        draw_sheet(cr, sheets[i]);
        api.cairo_destroy(cr);
        const std::string file = png_path(path, i);
        const cairo_status_t status = api.cairo_surface_write_to_png(surface, file.c_str());
        api.cairo_surface_destroy(surface);
        release_font_caches();
        if (status != CAIRO_STATUS_SUCCESS) {
            error = "cannot write " + file + ": " + api.cairo_status_to_string(status);
            return false;
        }
    }
    return true;
}

}  // namespace written::epson
