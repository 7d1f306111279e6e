/*
 * Picks the picture an image view shows from its plain image, its highlighted image and a list of
 * animation frames. The frame is not stored or advanced: it is worked out from the time since the
 * start whenever the displayed image is asked for. A start with a positive repeat count also sets
 * a timer that ends the run, while a count of 0 runs until stopped.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/MainLoop.h"

#include <cmath>

namespace ui {

ImageView::ImageView(gfx::Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::~ImageView() {
    if (m_stopTimer)
        m_stopTimer->invalidate();
}

Ref<ImageView> ImageView::createWithImage(gfx::ImageRef image) {
    const gfx::Size size = image ? image->size() : gfx::Size{};
    auto view = makeRef<ImageView>(gfx::Rect({0, 0}, size));
    view->m_image = std::move(image);
    return view;
}

void ImageView::setImage(gfx::ImageRef image) {
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(gfx::ImageRef image) {
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}

double ImageView::cycleDuration() const {
    // Without a set duration, 15 images take 15 / 30 = 0.5 s.
    return m_animationDuration > 0 ? m_animationDuration : m_animationImages.size() / 30.0;
}

std::string ImageView::accessibilityLabel() const {
    if (std::string label = View::accessibilityLabel(); !label.empty())
        return label;
    return m_image ? m_image->name() : std::string();
}

gfx::ImageRef ImageView::displayedImage() const {
    if (m_animating && !m_animationImages.empty()) {
        const double cycle = cycleDuration();
        const double elapsed = fnd::now() - m_animationStart;
        const double phase = cycle > 0 ? std::fmod(elapsed, cycle) / cycle : 0;
        // With 4 images over 2 s, 2.5 s elapsed gives phase 0.25 and index 1. The minimum keeps
        // rounding from reaching past the last image.
        const auto index = std::min(m_animationImages.size() - 1,
                                    static_cast<std::size_t>(phase * static_cast<double>(m_animationImages.size())));
        return m_animationImages[index];
    }
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

void ImageView::startAnimating() {
    if (m_animationImages.empty())
        return;
    // Cancels the earlier run's timer, which would otherwise cut the new run short.
    stopAnimating();
    m_animating = true;
    m_animationStart = fnd::now();
    if (m_repeatCount > 0) {
        // The weak reference keeps a pending timer from prolonging the view's life.
        Weak<View> weak = weak_from_this();
        m_stopTimer = fnd::MainLoop::main().postAfter(cycleDuration() * m_repeatCount, [weak] {
            if (auto self = std::static_pointer_cast<ImageView>(weak.lock()))
                self->stopAnimating();
        });
    }
}

void ImageView::stopAnimating() {
    m_animating = false;
    if (m_stopTimer) {
        m_stopTimer->invalidate();
        m_stopTimer.reset();
    }
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const { return m_image ? m_image->size() : gfx::Size{}; }

}  // namespace ui
