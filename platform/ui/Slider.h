#pragma once
// A slider between a minimum and a maximum; a person's change sends "value changed". A finger that lands on
// the thumb drags it; the track pictures, when set, are drawn instead of the plain track (the minimum one
// from the left end to the thumb, the maximum one from the thumb to the right end).

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <map>
#include <optional>

namespace ui {

class Slider : public Control {
public:
    friend struct ui::Access;
    static Ref<Slider> create(gfx::Rect frame = {}) { return makeRef<Slider>(frame); }
    std::string className() const override { return "Slider"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    double value() const { return m_value; }
    // Clamped to the limits.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    void setThumbImage(gfx::ImageRef image, unsigned state) { m_thumbImages[state] = std::move(image); }
    gfx::ImageRef thumbImageForState(unsigned state) const { return imageFor(m_thumbImages, state); }
    void setMinimumTrackImage(gfx::ImageRef image, unsigned state) { m_minimumTrack[state] = std::move(image); }
    gfx::ImageRef minimumTrackImageForState(unsigned state) const { return imageFor(m_minimumTrack, state); }
    void setMaximumTrackImage(gfx::ImageRef image, unsigned state) { m_maximumTrack[state] = std::move(image); }
    gfx::ImageRef maximumTrackImageForState(unsigned state) const { return imageFor(m_maximumTrack, state); }
    // A person moves the thumb to value.
    void slideToValue(double value);
    // Where the thumb is drawn in bounds.
    gfx::Rect thumbRectForBounds(const gfx::Rect& bounds) const;

    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit Slider(gfx::Rect frame) : Control({frame.origin, {frame.width(), 23}}) {}

private:
    // The state's picture, else the normal one.
    static gfx::ImageRef imageFor(const std::map<unsigned, gfx::ImageRef>& images, unsigned state);
    // The finger at x of the view: the thumb follows it, keeping where it was grabbed.
    void dragTo(double x);

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1;
    bool m_continuous = true;
    std::map<unsigned, gfx::ImageRef> m_thumbImages;
    std::map<unsigned, gfx::ImageRef> m_minimumTrack;
    std::map<unsigned, gfx::ImageRef> m_maximumTrack;
    // While a finger drags the thumb: how far right of the thumb's centre it grabbed, and the value then.
    std::optional<double> m_grab;
    double m_valueAtGrab = 0;
};

}  // namespace ui
