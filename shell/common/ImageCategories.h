#pragma once
// Pictures of the application's resources: the sized placeholder and no-picture images, named images,
// resizable copies, and an archivable picture object so memory caches can write pictures to files.

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Object.h"

#include <string>

namespace zm {

// The resource folder's sub-folder holding the sized images.
inline constexpr const char* kUtilityBundleFolder = "ZMUtilityBundle.bundle";

// The edge n of the sized image for a size: ceil(truncated max(width, height) / 20) x 20.
int sizedImageEdge(gfx::Size size);
// "ZMUtilityBundle.bundle/picture_holder_<n>x<n>.png", else "picture_holder_360x360.png"; read from file
// each time. None only when neither file can be read.
gfx::ImageRef placeHolderForSize(gfx::Size size);
// "ZMUtilityBundle.bundle/no_picture_<n>x<n>.png", else "no_picture_310x310.png".
gfx::ImageRef emptyImageForSize(gfx::Size size);

// The name a named-image lookup is given on a system of that major version: from 4 on the name as it
// stands; before, a name longer than 4 characters ending in ".png" as it stands, any other with ".png".
std::string resourceImageName(const std::string& name, double systemVersion);
// The named image of the resources (a name without an extension means ".png"), kept in memory by the
// toolkit's URL cache; none when missing.
gfx::ImageRef imageWithName(const std::string& name);
// The URL cache's address of that named image ("bundle://..."), for loads that may come a frame late.
std::string imageURLWithName(const std::string& name);

// A resizable copy: the caps keep their size.
gfx::ImageRef zmResizableImageWithCapInsets(const gfx::ImageRef& image, gfx::EdgeInsets capInsets);

// A picture that archives itself as PNG data (key "data", or the next value unkeyed).
class ZMCodingImage : public rt::Object {
public:
    ZMCodingImage() = default;
    explicit ZMCodingImage(gfx::ImageRef image) : m_image(std::move(image)) {}
    static fnd::Value wrap(gfx::ImageRef image);
    // The picture a cache value holds; none for anything else.
    static gfx::ImageRef unwrap(const fnd::Value& value);

    const gfx::ImageRef& image() const { return m_image; }
    void encodeWithCoder(rt::KeyedArchiver& coder) const override;
    void initWithCoder(const rt::KeyedUnarchiver& coder) override;

private:
    gfx::ImageRef m_image;
};

}  // namespace zm
