#pragma once
// A slider between a minimum and a maximum; a person's change sends "value changed".

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <map>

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
    gfx::ImageRef thumbImageForState(unsigned state) const;
    void setMinimumTrackImage(gfx::ImageRef image, unsigned state) { m_minimumTrack[state] = std::move(image); }
    void setMaximumTrackImage(gfx::ImageRef image, unsigned state) { m_maximumTrack[state] = std::move(image); }
    // A person moves the thumb to value.
    void slideToValue(double value);

protected:
    explicit Slider(gfx::Rect frame) : Control({frame.origin, {frame.width(), 23}}) {}

private:
    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1;
    bool m_continuous = true;
    std::map<unsigned, gfx::ImageRef> m_thumbImages;
    std::map<unsigned, gfx::ImageRef> m_minimumTrack;
    std::map<unsigned, gfx::ImageRef> m_maximumTrack;
};

}  // namespace ui
