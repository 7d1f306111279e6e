// zumaro-gl-helper: draws one OpenGL ES context for the program that started it, over the socket it was given
// as descriptor 3 (gfx::GLContext::drawInHelperProcess), and ends when that socket closes.

#include "platform/graphics/GLContext.h"

#include <cstdlib>

int main() {
    // Nothing is torn down: the GL stack's memory goes with the process, which is what the helper is for.
    std::_Exit(gfx::GLContext::serveHelper(3));
}
