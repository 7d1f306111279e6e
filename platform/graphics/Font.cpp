/*
 * Makes fonts by name; the test for "Bold" is case-sensitive.
 */
#include "platform/graphics/Font.h"

namespace gfx {

Font Font::fontWithName(const std::string& name, double pointSize) {
    return Font(name, pointSize, name.find("Bold") != std::string::npos);
}

}  // namespace gfx
