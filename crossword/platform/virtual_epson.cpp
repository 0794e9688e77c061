// Stream interpreter and cairo renderer of the virtual Epson printer. Only
// this file knows cairo. Characters are placed one by one on a fixed pitch,
// and the font is stretched to the line pitch so that box and block
// characters join up the way a dot-matrix printer joins them.
//
// cairo and FreeType are either linked into the program from their static
// archives (the build does so where they are installed) or loaded with
// dlopen the first time a page is drawn: loading the shared libraries (and
// the two dozen they pull in) costs more than a whole run that sends the
// page to a device or a file, and such a run never needs them. The font is
// opened from its file with FreeType, so that
// drawing a page never waits for fontconfig to read its configuration and
// scan the fonts of the system; fontconfig is asked only when the file is
// not where the DejaVu package puts it. The headers give the functions'
// types; only the shared libraries' stable sonames are named here.
#include "platform/virtual_epson.h"

#include <dlfcn.h>

#include <memory>

#include "platform/cairo_api.h"
#include "platform/cp437.h"
#include "platform/output_file.h"

namespace written::epson {

// Defined where written is linked with cairo's static archives (and only
// there): fills the table with the linked functions.
bool linked_cairo(CairoApi& api) __attribute__((weak));

namespace {

CairoApi api;
bool api_loaded = false;

// Loads cairo, FreeType and fontconfig once; false with `error` set when a
// library or one of its functions is missing. cairo needs the other two
// itself, so opening them again costs nothing; lazy binding leaves the
// hundreds of functions a page never calls unresolved.
bool load_cairo(std::string& error) {
    if (api_loaded) return true;
    if (linked_cairo && linked_cairo(api)) return api_loaded = true;
    void* cairo = dlopen("libcairo.so.2", RTLD_LAZY | RTLD_LOCAL);
    void* freetype = cairo ? dlopen("libfreetype.so.6", RTLD_LAZY | RTLD_LOCAL) : nullptr;
    void* fontconfig = freetype ? dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL) : nullptr;
    if (!cairo || !freetype || !fontconfig) {
        const char* why = dlerror();
        error = std::string("cannot load the cairo drawing library: ") + (why ? why : "unknown reason");
        return false;
    }
    CairoApi loaded;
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
#define WRITTEN_LOOKUP(name) loaded.name = reinterpret_cast<decltype(&::name)>(find(freetype, #name));
    WRITTEN_FREETYPE_FUNCTIONS(WRITTEN_LOOKUP)
#undef WRITTEN_LOOKUP
    loaded.FcFini = reinterpret_cast<decltype(&::FcFini)>(find(fontconfig, "FcFini"));
    if (!complete) return false;
    api = loaded;
    api_loaded = true;
    return true;
}

// Where the DejaVu packages of the common distributions put the font.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu-sans-mono-fonts/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/TTF/DejaVuSansMono.ttf",
    "/usr/local/share/fonts/DejaVuSansMono.ttf",
};

// The font of one drawing job: the font file opened with FreeType, or, when
// no file is found, fontconfig's choice for the family name.
class PageFont {
public:
    PageFont() {
        if (api.FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        for (const char* file : kFontFiles) {
            FT_Face face = nullptr;
            if (api.FT_New_Face(library_, file, 0, &face) != 0) continue;
            face_ = api.cairo_ft_font_face_create_for_ft_face(face, 0);
            static cairo_user_data_key_t owner;
            // cairo lets go of the face when its caches do; FreeType's face
            // goes with it.
            if (api.cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS ||
                api.cairo_font_face_set_user_data(face_, &owner, face, [](void* f) {
                    api.FT_Done_Face(static_cast<FT_Face>(f));
                }) != CAIRO_STATUS_SUCCESS) {
                api.cairo_font_face_destroy(face_);
                face_ = nullptr;
                api.FT_Done_Face(face);
                continue;
            }
            return;
        }
    }
    ~PageFont() {
        if (face_) api.cairo_font_face_destroy(face_);
        // With every surface gone, cairo's caches hold the last references to
        // the font: letting go of them lets leak checkers see a clean exit.
        api.cairo_debug_reset_static_data();
        if (used_fontconfig_) api.FcFini();
        if (library_) api.FT_Done_FreeType(library_);
    }
    PageFont(const PageFont&) = delete;
    PageFont& operator=(const PageFont&) = delete;

    void select(cairo_t* cr) {
        if (face_) {
            api.cairo_set_font_face(cr, face_);
        } else {
            used_fontconfig_ = true;
            api.cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        }
        // Unhinted outlines and unrounded advances: the image then shows the
        // same shapes as the PDF, and a box character's line reaches the edge
        // of its cell, where the next one's starts.
        cairo_font_options_t* options = api.cairo_font_options_create();
        api.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        api.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        api.cairo_set_font_options(cr, options);
        api.cairo_font_options_destroy(options);
    }

    // The font's glyph for a code page 437 character (looked up once a job).
    unsigned long index(cairo_t* cr, uint8_t ch) {
        if (!known_[ch]) {
            std::string text;
            cp437::append_utf8(ch, text);
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            if (api.cairo_scaled_font_text_to_glyphs(api.cairo_get_scaled_font(cr), 0, 0, text.data(),
                                                     static_cast<int>(text.size()), &glyphs, &count, nullptr,
                                                     nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                count > 0)
                glyph_[ch] = glyphs[0].index;
            api.cairo_glyph_free(glyphs);
            known_[ch] = true;
        }
        return glyph_[ch];
    }

private:
    unsigned long glyph_[256] = {};
    bool known_[256] = {};
    FT_Library library_ = nullptr;
    cairo_font_face_t* face_ = nullptr;
    bool used_fontconfig_ = false;
};

// cairo's output callback: the bytes go to an OutputFile; its first failure
// is kept and stops the job.
struct Sink {
    OutputFile* file;
    std::string error;
};

cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
    Sink* sink = static_cast<Sink*>(closure);
    if (!sink->error.empty()) return CAIRO_STATUS_WRITE_ERROR;
    if (!sink->file->write(data, length, sink->error)) return CAIRO_STATUS_WRITE_ERROR;
    return CAIRO_STATUS_SUCCESS;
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

// Draws one sheet on a cairo context whose unit is the point. Every glyph
// stands at its own position, so all glyphs of one pitch go out in one call
// (a page is a few thousand of them).
static void draw_sheet(cairo_t* cr, const Sheet& sheet, PageFont& font) {
    api.cairo_set_source_rgb(cr, 1, 1, 1);
    api.cairo_paint(cr);
    api.cairo_set_source_rgb(cr, 0, 0, 0);
    font.select(cr);
    // The font's advance is 0.602 em; its ascent plus descent fills the line.
    api.cairo_set_font_size(cr, 1);
    cairo_font_extents_t unit;
    api.cairo_font_extents(cr, &unit);
    const double yy = kLinePitch / (unit.ascent + unit.descent);
    const double ascent = unit.ascent * yy;
    std::vector<cairo_glyph_t> run;
    for (size_t i = 0; i < sheet.glyphs.size();) {
        const double width = sheet.glyphs[i].width;
        cairo_matrix_t m;
        api.cairo_matrix_init_scale(&m, width / 0.602, yy);
        api.cairo_set_font_matrix(cr, &m);
        run.clear();
        for (; i < sheet.glyphs.size() && sheet.glyphs[i].width == width; ++i) {
            const Glyph& g = sheet.glyphs[i];
            run.push_back(cairo_glyph_t{font.index(cr, g.ch), g.x, g.y + ascent});
        }
        api.cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
    }
}

bool render_pdf(const std::vector<Sheet>& sheets, const std::string& path, std::string& error) {
    if (!load_cairo(error)) return false;
    OutputFile file;
    if (!file.open(path, error)) return false;
    Sink sink{&file, {}};
    cairo_status_t status;
    {
        PageFont font;
        cairo_surface_t* surface =
            api.cairo_pdf_surface_create_for_stream(write_to_sink, &sink, kSheetWidth, kSheetHeight);
        cairo_t* cr = api.cairo_create(surface);
        for (const Sheet& sheet : sheets) {
            draw_sheet(cr, sheet, font);
            api.cairo_show_page(cr);
        }
        api.cairo_destroy(cr);
        api.cairo_surface_finish(surface);
        status = api.cairo_surface_status(surface);
        api.cairo_surface_destroy(surface);
    }
    if (!sink.error.empty() || status != CAIRO_STATUS_SUCCESS) {
        error = !sink.error.empty() ? sink.error
                                    : "cannot write " + file.path() + ": " + api.cairo_status_to_string(status);
        file.abandon();
        return false;
    }
    return file.commit(error);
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
    // Every sheet is drawn before any file is put in place: a job that fails
    // on its second sheet leaves the first page of an earlier job as well.
    std::vector<std::unique_ptr<OutputFile>> files;
    PageFont font;
    for (size_t i = 0; i < sheets.size(); ++i) {
        files.push_back(std::make_unique<OutputFile>());
        OutputFile& file = *files.back();
        if (!file.open(png_path(path, i), error)) return false;
        cairo_surface_t* surface = api.cairo_image_surface_create(
            CAIRO_FORMAT_RGB24, static_cast<int>(kSheetWidth * scale), static_cast<int>(kSheetHeight * scale));
        cairo_t* cr = api.cairo_create(surface);
        api.cairo_scale(cr, scale, scale);
        draw_sheet(cr, sheets[i], font);
        api.cairo_destroy(cr);
        Sink sink{&file, {}};
        const cairo_status_t status = api.cairo_surface_write_to_png_stream(surface, write_to_sink, &sink);
        api.cairo_surface_destroy(surface);
        if (!sink.error.empty() || status != CAIRO_STATUS_SUCCESS) {
            error = !sink.error.empty() ? sink.error
                                        : "cannot write " + file.path() + ": " + api.cairo_status_to_string(status);
            return false;
        }
    }
    for (auto& file : files)
        if (!file->commit(error)) return false;
    return true;
}

}  // namespace written::epson
