#pragma once
// An animated picture (an animated emoticon, or any GIF) decoded into its frames and total duration,
// handing out image views that play it. A name resolves to "Quillo.bundle/<name>.gif" of the bundle.

#include "platform/graphics/Image.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}

namespace zm::msg {

inline constexpr const char* kMessagingBundleFolder = "Quillo.bundle";

class GifImage {
public:
    GifImage() = default;

    // Keeps the name, then decodes the bundle's file of that name ("x" and "x.gif" are the same file).
    void setName(const std::string& name);
    // Keeps the URL ("file://" or a plain path), then decodes it.
    void setUrl(const std::string& url);
    void setImageData(const std::vector<std::uint8_t>& bytes);

    // From the URL, else the name: the bundle file becomes the URL.
    void decodeGif();
    void decodeGifWithData(const std::vector<std::uint8_t>& bytes);
    // Takes the frames of a decoded picture (none: no frames) and adds up their delays.
    void decodeGifWithDataResourceRef(const gfx::ImageRef& source);

    // A new view playing the frames for ever, sized to them and already animating; none without frames.
    rt::Ref<ui::ImageView> getAnimationImagView() const;

    const std::vector<gfx::ImageRef>& aryImageFrames() const { return m_aryImageFrames; }
    void setAryImageFrames(std::vector<gfx::ImageRef> frames) { m_aryImageFrames = std::move(frames); }
    double animateDuration() const { return m_animateDuration; }
    int repeatNumber() const { return m_repeatNumber; }
    const std::string& imageUrl() const { return m_imageUrl; }
    const std::string& localImagName() const { return m_localImagName; }

private:
    int m_repeatNumber = 0;
    double m_animateDuration = 0;
    std::string m_imageUrl;
    std::string m_localImagName;
    std::vector<gfx::ImageRef> m_aryImageFrames;
};

}  // namespace zm::msg
