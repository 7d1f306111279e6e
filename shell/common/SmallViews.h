#pragma once
// Small shared views: a view that casts soft shadows behind chosen subviews, a grouped cell with a
// two-tone bottom line, a transparent toolbar carrying several bar buttons, a row of labels at their
// text widths, and capturing a view as a picture.

#include "platform/foundation/Result.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

#include <optional>
#include <vector>

namespace zm {

// Draws, under each registered subview that is not hidden, a white rounded shape (the subview's frame
// inset by 1, its layer's corner radius) with a shadow, so only the shadow shows around its edges.
class ZMView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMView> create(gfx::Rect frame = {}) { return ui::makeRef<ZMView>(frame); }
    std::string className() const override { return "ZMView"; }

    // A size above 0 stores the shadow (a missing colour is black at alpha 0.43); 0 or less removes it.
    // Nothing is redrawn by this call: the next drawing uses the table.
    void setShadowForSubview(const ui::View& subview, std::optional<gfx::Color> color, double size, gfx::Size offset);
    bool hasShadowForSubview(const ui::View& subview) const;

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    void willRemoveSubview(ui::View* subview) override;

protected:
    explicit ZMView(gfx::Rect frame);

private:
    struct ShadowEntry {
        const ui::View* identity = nullptr;
        ui::Weak<ui::View> subview;
        gfx::Color color;
        double size = 0;
        gfx::Size offset;
    };
    std::vector<ShadowEntry> m_shadows;  // in the order they were first set
};

// Asks the view's superview, when it is a ZMView, to draw that shadow behind the view (size 0 or less
// removes it); otherwise nothing happens.
void setShadowColor(ui::View& view, std::optional<gfx::Color> color, double size, gfx::Size offset);
// Black at alpha 0.43, size 3, offset (0, 2).
void setLightGrayShadow(ui::View& view);

// A grouped-style cell with the plain title font and a two-tone line along its bottom edge.
class ZMGroupTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMGroupTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMGroupTableViewCell"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    ZMGroupTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
};

// A toolbar that draws no background, to carry several bar buttons in one navigation-bar slot.
class ZMMutableBarButtonItems : public ui::Toolbar {
public:
    friend struct ui::Access;
    static ui::Ref<ZMMutableBarButtonItems> create(gfx::Rect frame = {0, 0, 320, 44});
    std::string className() const override { return "ZMMutableBarButtonItems"; }
    void drawRect(gfx::GraphicsContext&, const gfx::Rect&) override {}

protected:
    explicit ZMMutableBarButtonItems(gfx::Rect frame);
};

// Lines its labels up side by side at the widths of their texts, all as tall as the tallest; it takes
// their total width and that height. Elements that are not labels only get the height.
class ZMSegmentLabelsLayout : public ui::View {
public:
    friend struct ui::Access;
    // Keeps the views and lays out at once.
    static ui::Ref<ZMSegmentLabelsLayout> create(std::vector<ui::Ref<ui::View>> subLabels);
    std::string className() const override { return "ZMSegmentLabelsLayout"; }

    const std::vector<ui::Ref<ui::View>>& subLabels() const { return m_subLabels; }
    void setSubLabels(std::vector<ui::Ref<ui::View>> subLabels);
    void layoutSubviews() override;

protected:
    ZMSegmentLabelsLayout() : ui::View({}) {}

private:
    std::vector<ui::Ref<ui::View>> m_subLabels;
};

// The view as a picture of its bounds size at scale 1, not opaque: its background and everything in it.
fnd::Result<gfx::ImageRef> captureAsImage(ui::View& view);

}  // namespace zm
