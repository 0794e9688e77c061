// Linked into written (not into its library) where the build finds cairo's
// static archives: the virtual printer then calls the linked functions and
// loads nothing when it draws a page.
#include "platform/cairo_api.h"

namespace written::epson {

bool linked_cairo(CairoApi& api) {
#define WRITTEN_TAKE(name) api.name = &::name;
    WRITTEN_CAIRO_FUNCTIONS(WRITTEN_TAKE)
    WRITTEN_FREETYPE_FUNCTIONS(WRITTEN_TAKE)
#undef WRITTEN_TAKE
    api.FcFini = &::FcFini;
    return true;
}

}  // namespace written::epson
