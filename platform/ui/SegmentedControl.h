/*
 * Models a row of segments as a vector plus an int that points into it, with a separate constant
 * for no selection. Segments have no identity beyond their position, so an index a caller keeps
 * goes stale when segments are inserted or removed in front of it. Objects are made through create
 * and need shared ownership, because touch handling takes a reference to the control itself.
 */
#pragma once
// Segments with titles or images; a tap selects the segment under the finger and sends "value changed"
// (a momentary control springs back to no selection).

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace ui {

enum class SegmentedControlStyle { Plain, Bordered, Bar, Bezeled };

class SegmentedControl : public Control {
public:
    friend struct ui::Access;
    // Lies below every valid index, so the index shifts on insert and remove leave it alone.
    static constexpr int kNoSegment = -1;
    static Ref<SegmentedControl> create(std::vector<std::string> titles, gfx::Rect frame = {});
    std::string className() const override { return "SegmentedControl"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    std::size_t numberOfSegments() const { return m_segments.size(); }
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    // Leaves the present selection as it is; the flag matters at the next tap.
    void setMomentary(bool momentary) { m_momentary = momentary; }
    SegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(SegmentedControlStyle style) { m_style = style; }
    const std::optional<gfx::Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<gfx::Color> color) { m_tintColor = std::move(color); }

    void insertSegmentWithTitle(std::string title, std::size_t index, bool animated = false);
    void insertSegmentWithImage(gfx::ImageRef image, std::size_t index, bool animated = false);
    void removeSegmentAtIndex(std::size_t index, bool animated = false);
    void removeAllSegments();
    void setTitleForSegmentAtIndex(std::string title, std::size_t index);
    // Empty both for a segment without a title and for an index out of range; numberOfSegments
    // tells them apart.
    std::string titleForSegmentAtIndex(std::size_t index) const;
    void setImageForSegmentAtIndex(gfx::ImageRef image, std::size_t index);
    gfx::ImageRef imageForSegmentAtIndex(std::size_t index) const;
    void setEnabledForSegmentAtIndex(bool enabled, std::size_t index);
    bool isEnabledForSegmentAtIndex(std::size_t index) const;
    // Segments share the width equally.
    gfx::Rect frameForSegmentAtIndex(std::size_t index) const;

    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit SegmentedControl(gfx::Rect frame) : Control(frame) {}

private:
    // Title and image are independent, and setting one does not clear the other. Segments are
    // built from brace lists, so the order of the members matters.
    struct Segment {
        std::string title;
        gfx::ImageRef image;
        bool enabled = true;
    };
    std::vector<Segment> m_segments;
    // Either kNoSegment or a valid index into m_segments; any new method that changes the list
    // must keep this true.
    int m_selected = kNoSegment;
    bool m_momentary = false;
    SegmentedControlStyle m_style = SegmentedControlStyle::Plain;
    std::optional<gfx::Color> m_tintColor;
};

}  // namespace ui
