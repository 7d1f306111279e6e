/*
 * Prints a length-bounded view, so the text needs no terminating zero.
 */
#include "ar/render/RenderLog.h"

#include <cstdio>

namespace zm::ar {

void renderLog(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace zm::ar
