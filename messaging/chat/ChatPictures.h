#pragma once
// The messaging bundle's pictures ("bundle://Quillo.bundle/<name>", through the toolkit's URL cache) and
// pictures stretched by cap insets (UIImage(ZMQXResizable)), which other features use too.

#include "platform/graphics/Image.h"

#include <string>

namespace zm::msg {

inline constexpr const char* kQuilloBundleURL = "bundle://Quillo.bundle/";

// None when the bundle lacks it.
gfx::ImageRef quilloPicture(const std::string& name);

// zmqxResizableImageWithCapInsets: the picture stretched between the caps; none for none.
gfx::ImageRef zmqxResizableImageWithCapInsets(const gfx::ImageRef& image, double top, double left, double bottom,
                                              double right);

}  // namespace zm::msg
