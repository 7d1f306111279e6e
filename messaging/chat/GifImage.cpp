/*
 * Loads a GIF by bundle name, URL or raw bytes and keeps its frames with their total duration. The
 * name and URL setters meet in decodeGif(), where a stored URL wins over the name, and both it and
 * the raw bytes end in decodeGifWithDataResourceRef(), which replaces frames and duration
 * together. getAnimationImagView() builds a playing view from whatever was decoded last.
 */
#include "messaging/chat/GifImage.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/ImageView.h"

namespace zm::msg {

namespace {

constexpr std::string_view kFileScheme = "file://";

std::vector<std::uint8_t> bytesAtUrl(const std::string& url) {
    const std::string path = url.starts_with(kFileScheme) ? url.substr(kFileScheme.size()) : url;
    auto bytes = fnd::readFile(path);
    return bytes.ok() ? std::vector<std::uint8_t>(bytes.value().begin(), bytes.value().end()) : std::vector<std::uint8_t>{};
}

// "name@2x" gives 2 points per pixel, like the bundle's named pictures.
double scaleOfName(const std::string& name) {
    // The whole URL is searched, folders included. At 2, a picture 80 pixels wide measures 40
    // points.
    return name.find("@2x") != std::string::npos ? 2 : 1;
}

}  // namespace

void GifImage::setName(const std::string& name) {
    m_localImagName = name;
    decodeGif();
}

void GifImage::setUrl(const std::string& url) {
    m_imageUrl = url;
    decodeGif();
}

void GifImage::setImageData(const std::vector<std::uint8_t>& bytes) {
    decodeGifWithData(bytes);
}

void GifImage::decodeGif() {
    if (m_imageUrl.empty() && !m_localImagName.empty()) {
        std::string name = m_localImagName;
        // "x.gif" and "x" name the same file.
        const auto at = name.find("gif");
        if (at != std::string::npos && at != 0)
            name.resize(at - 1);
        // Names stay inside the bundle folder.
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            return;
        const std::string folder = fnd::Paths::join(fnd::Paths::bundleFolder(), kMessagingBundleFolder);
        m_imageUrl = std::string(kFileScheme) + fnd::Paths::join(folder, name + ".gif");
    }
    if (m_imageUrl.empty())
        return;
    const std::vector<std::uint8_t> bytes = bytesAtUrl(m_imageUrl);
    auto picture = gfx::Image::decode(bytes, scaleOfName(m_imageUrl));
    decodeGifWithDataResourceRef(picture.ok() ? picture.value() : nullptr);
}

void GifImage::decodeGifWithData(const std::vector<std::uint8_t>& bytes) {
    // Empty data leaves the earlier frames in place, whereas data that fails to decode clears them
    // through the null picture below.
    if (bytes.empty())
        return;
    auto picture = gfx::Image::decode(bytes);
    decodeGifWithDataResourceRef(picture.ok() ? picture.value() : nullptr);
}

void GifImage::decodeGifWithDataResourceRef(const gfx::ImageRef& source) {
    std::vector<gfx::ImageRef> frames;
    double total = 0;
    if (source) {
        for (std::size_t i = 0; i < source->frames().size(); ++i) {
            frames.push_back(source->frameImage(i));
            // The delays add up to one full pass: three frames of 0.1 give 0.3. A null source
            // leaves no frames and a duration of 0.
            total += source->frames()[i].delay;
        }
    }
    m_aryImageFrames = std::move(frames);
    m_animateDuration = total;
}

rt::Ref<ui::ImageView> GifImage::getAnimationImagView() const {
    if (m_aryImageFrames.empty())
        return nullptr;
    auto view = ui::ImageView::createWithImage(m_aryImageFrames.front());
    view->setAnimationImages(m_aryImageFrames);
    view->setAnimationDuration(m_animateDuration);
    view->setAnimationRepeatCount(0);
    view->startAnimating();
    return view;
}

}  // namespace zm::msg
