#pragma once
// Shows an image (or its highlighted image), or plays a list of images as frames.

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <memory>

namespace fnd {
class Timer;
}

namespace ui {

class ImageView : public View {
public:
    friend struct ui::Access;
    static Ref<ImageView> create(gfx::Rect frame = {}) { return makeRef<ImageView>(frame); }
    // Sized to the image.
    static Ref<ImageView> createWithImage(gfx::ImageRef image);
    ~ImageView() override;
    std::string className() const override { return "ImageView"; }
    static void describeClass(rt::ClassDescription<ImageView>& d);
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    // The label set, else the name of the bundle picture it shows.
    std::string accessibilityLabel() const override;

    const gfx::ImageRef& image() const { return m_image; }
    void setImage(gfx::ImageRef image);
    const gfx::ImageRef& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(gfx::ImageRef image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The image on screen now: the current animation frame, the highlighted image or the image.
    gfx::ImageRef displayedImage() const;

    const std::vector<gfx::ImageRef>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<gfx::ImageRef> images) { m_animationImages = std::move(images); }
    // Seconds for one cycle; 0 means 1/30 s per image.
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    // 0 repeats forever.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int count) { m_repeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit ImageView(gfx::Rect frame);

private:
    double cycleDuration() const;

    gfx::ImageRef m_image;
    gfx::ImageRef m_highlightedImage;
    bool m_highlighted = false;
    std::vector<gfx::ImageRef> m_animationImages;
    double m_animationDuration = 0;
    int m_repeatCount = 0;
    bool m_animating = false;
    double m_animationStart = 0;
    std::shared_ptr<fnd::Timer> m_stopTimer;
};

}  // namespace ui
