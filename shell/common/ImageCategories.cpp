/*
 * Finds bundle pictures through the shared URL cache, by name or by a square edge worked out from
 * the wanted size, and carries a picture through archives as PNG bytes. The placeholder and
 * no-picture lookups share one path: round the size, try the sized file, then a fixed fallback. A
 * lookup can still end with a null picture, so callers have to test the result.
 */
#include "shell/common/ImageCategories.h"

#include "platform/foundation/Device.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "platform/ui/URLCache.h"

#include <cmath>
#include <cstdlib>

namespace zm {

namespace {

// Resource pictures are drawn at the screen's scale, and decoded once: the URL cache keeps a bundle picture,
// so every view showing a placeholder shares one (a list of picture cells decoded one each, 1-2 MB a cell).
gfx::ImageRef readResourceImage(const std::string& relativePath) {
    return ui::URLCache::shared()->imageForURL(std::string(ui::kBundleURLScheme) + relativePath);
}

gfx::ImageRef sizedResourceImage(const char* stem, gfx::Size size, const char* fallback) {
    const int n = sizedImageEdge(size);
    const std::string sized =
        std::string(kUtilityBundleFolder) + "/" + stem + "_" + std::to_string(n) + "x" + std::to_string(n) + ".png";
    if (auto image = readResourceImage(sized))
        return image;
    return readResourceImage(fallback);
}

// The dot has to come after the last slash with something behind it: "a.b/c" and "icon." have no
// extension, "a/b.png" has one.
bool hasExtension(const std::string& name) {
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size();
}

}  // namespace

int sizedImageEdge(gfx::Size size) {
    // Truncating comes first, so a fraction does not move the size up a step: 60.5 becomes 60 and
    // stays 60, while 61 gives ceil(3.05) x 20 = 80.
    const double longest = std::trunc(std::max(size.width, size.height));
    return static_cast<int>(std::ceil(longest / 20) * 20);
}

gfx::ImageRef placeHolderForSize(gfx::Size size) {
    return sizedResourceImage("picture_holder", size, "picture_holder_360x360.png");
}

gfx::ImageRef emptyImageForSize(gfx::Size size) {
    return sizedResourceImage("no_picture", size, "no_picture_310x310.png");
}

std::string resourceImageName(const std::string& name, double systemVersion) {
    if (systemVersion >= 4.0)
        return name;
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return png ? name : name + ".png";
}

gfx::ImageRef imageWithName(const std::string& name) {
    static const double systemVersion = std::atof(fnd::Device::current().systemVersion().c_str());
    std::string file = resourceImageName(name, systemVersion);
    // From version 4 on the name comes back unchanged, so a bare name still needs its extension
    // here.
    if (!hasExtension(file))
        file += ".png";
    return ui::URLCache::shared()->imageForURL(std::string(ui::kBundleURLScheme) + file);
}

gfx::ImageRef zmResizableImageWithCapInsets(const gfx::ImageRef& image, gfx::EdgeInsets capInsets) {
    return image ? image->resizableImage(capInsets) : nullptr;
}

fnd::Value ZMCodingImage::wrap(gfx::ImageRef image) {
    if (!image)
        return {};
    return fnd::Value(std::make_shared<ZMCodingImage>(std::move(image)));
}

gfx::ImageRef ZMCodingImage::unwrap(const fnd::Value& value) {
    auto object = std::dynamic_pointer_cast<ZMCodingImage>(value.objectValue());
    return object ? object->image() : nullptr;
}

void ZMCodingImage::encodeWithCoder(rt::KeyedArchiver& coder) const {
    fnd::Value data;
    // Without a picture or a PNG of it an empty value is still written, so an unkeyed archive
    // stays in step with initWithCoder, which reads one value.
    if (m_image) {
        if (auto png = m_image->pngRepresentation())
            data = fnd::Value(fnd::Bytes(png->begin(), png->end()));
    }
    if (coder.allowsKeyedCoding())
        coder.encodeValueForKey(data, "data");
    else
        coder.encodeValue(data);
}

void ZMCodingImage::initWithCoder(const rt::KeyedUnarchiver& coder) {
    const fnd::Value& data = coder.allowsKeyedCoding() ? coder.decodeValueForKey("data") : coder.decodeValue();
    // Cleared first, so a missing value or bytes that don't decode leave no picture rather than
    // the former one.
    m_image = nullptr;
    if (!data.isData())
        return;
    const auto& bytes = data.bytes();
    if (auto image = gfx::Image::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())))
        m_image = *image;
}

}  // namespace zm
