// The functions of cairo, FreeType and fontconfig that the virtual printer
// calls, as one table of pointers: filled by dlopen and dlsym, or with the
// functions themselves where the program is linked with the libraries.
#pragma once
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace written::epson {

// The cairo functions the renderer calls, each with its own name.
#define WRITTEN_CAIRO_FUNCTIONS(X)                                                                 \
    X(cairo_pdf_surface_create_for_stream) X(cairo_image_surface_create)                          \
    X(cairo_surface_write_to_png_stream) X(cairo_surface_finish) X(cairo_surface_status)          \
    X(cairo_surface_destroy) X(cairo_create) X(cairo_destroy) X(cairo_show_page) X(cairo_scale)   \
    X(cairo_set_source_rgb) X(cairo_paint) X(cairo_select_font_face) X(cairo_set_font_face)       \
    X(cairo_set_font_size) X(cairo_font_extents) X(cairo_matrix_init_scale)                       \
    X(cairo_set_font_matrix) X(cairo_status_to_string)                                            \
    X(cairo_debug_reset_static_data) X(cairo_ft_font_face_create_for_ft_face)                     \
    X(cairo_font_face_set_user_data) X(cairo_font_face_destroy) X(cairo_font_face_status)         \
    X(cairo_font_options_create) X(cairo_font_options_destroy) X(cairo_font_options_set_hint_style) \
    X(cairo_font_options_set_hint_metrics) X(cairo_set_font_options) X(cairo_show_glyphs)           \
    X(cairo_get_scaled_font) X(cairo_scaled_font_text_to_glyphs) X(cairo_glyph_free)

// The FreeType functions that open the font file.
#define WRITTEN_FREETYPE_FUNCTIONS(X) X(FT_Init_FreeType) X(FT_Done_FreeType) X(FT_New_Face) X(FT_Done_Face)

struct CairoApi {
#define WRITTEN_DECLARE(name) decltype(&::name) name = nullptr;
    WRITTEN_CAIRO_FUNCTIONS(WRITTEN_DECLARE)
    WRITTEN_FREETYPE_FUNCTIONS(WRITTEN_DECLARE)
#undef WRITTEN_DECLARE
    decltype(&::FcFini) FcFini = nullptr;
};

}  // namespace written::epson
