/*
 * Paints soft shadows behind chosen subviews, strokes a cell's two bottom lines and sizes a row of
 * labels to their texts. A shadow request travels from setLightGrayShadow through setShadowColor
 * into the superview's table, and drawRect later paints from that table. The view must therefore
 * already sit in a ZMView when its shadow is set, and willRemoveSubview drops the entry when it
 * leaves. The label row works from its own list of views and makes the labels its subviews during
 * layout.
 */
#include "shell/common/SmallViews.h"

#include "shell/common/Quartz2DHelper.h"
#include "shell/common/ViewFrame.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <algorithm>

namespace zm {

namespace {
gfx::Color defaultShadowColor() { return gfx::Color::black().withAlpha(0.43); }
}  // namespace

ZMView::ZMView(gfx::Rect frame) : ui::View(frame) { setBackgroundColor(gfx::Color::clear()); }

void ZMView::setShadowForSubview(const ui::View& subview, std::optional<gfx::Color> color, double size,
                                 gfx::Size offset) {
    // Entries are matched by address, which keeps the table at one entry per subview.
    auto found = std::find_if(m_shadows.begin(), m_shadows.end(),
                              [&](const ShadowEntry& e) { return e.identity == &subview; });
    if (size <= 0) {
        if (found != m_shadows.end())
            m_shadows.erase(found);
        return;
    }
    // The identity pointer is only compared; drawing goes through the weak reference, so the table
    // does not keep a subview alive.
    ShadowEntry entry{&subview, const_cast<ui::View&>(subview).weak_from_this(), color.value_or(defaultShadowColor()),
                      size, offset};
    // Replacing in place keeps the painting order; a changed shadow does not move to the end.
    if (found != m_shadows.end())
        *found = std::move(entry);
    else
        m_shadows.push_back(std::move(entry));
}

bool ZMView::hasShadowForSubview(const ui::View& subview) const {
    return std::any_of(m_shadows.begin(), m_shadows.end(), [&](const ShadowEntry& e) { return e.identity == &subview; });
}

void ZMView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ui::View::drawRect(ctx, rect);
    for (const auto& entry : m_shadows) {
        // A hidden subview keeps its entry, so its shadow is back at the first drawing after it is
        // shown again.
        auto subview = entry.subview.lock();
        if (!subview || subview->isHidden())
            continue;
        // Saving the state per entry keeps one subview's shadow and fill colour out of the next
        // one's drawing.
        ctx.saveGState();
        ctx.setShadow(entry.offset, entry.size * 2, entry.color);
        const double radius = subview->layer().cornerRadius;
        ctx.beginPath();
        // A frame of (0, 0, 50, 30) fills (1, 1, 48, 28), which keeps the white shape inside the
        // subview's own edges.
        ZMQuartz2DHelper::addRoundedRectToPath(ctx, subview->frame().inset(1, 1), radius, radius);
        ctx.setFillColor(gfx::Color::whiteColor());
        ctx.fillPath();
        ctx.restoreGState();
    }
}

void ZMView::willRemoveSubview(ui::View* subview) {
    // Size 0 takes the removing branch, so the colour and offset passed here are not used.
    if (subview)
        setShadowForSubview(*subview, std::nullopt, 0, {});
    ui::View::willRemoveSubview(subview);
}

void setShadowColor(ui::View& view, std::optional<gfx::Color> color, double size, gfx::Size offset) {
    // A view without a superview ends here too, because the cast of a null pointer is null.
    if (auto parent = std::dynamic_pointer_cast<ZMView>(view.superview()))
        parent->setShadowForSubview(view, std::move(color), size, offset);
}

void setLightGrayShadow(ui::View& view) { setShadowColor(view, defaultShadowColor(), 3, {0, 2}); }

ui::Ref<ZMGroupTableViewCell> ZMGroupTableViewCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMGroupTableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    // Rebuilding the font from its current point size changes the face and keeps the size.
    cell->textLabel()->setFont(gfx::Font::systemFont(cell->textLabel()->font().pointSize()));
    return cell;
}

ZMGroupTableViewCell::ZMGroupTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void ZMGroupTableViewCell::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ui::TableViewCell::drawRect(ctx, rect);
    const double w = bounds().width(), h = bounds().height();
    ctx.saveGState();
    ctx.setLineWidth(1);
    ctx.setStrokeColor(gfx::Color::rgb255(42, 43, 45));
    ctx.beginPath();
    ctx.moveTo({0, h - 1});
    ctx.lineTo({w, h - 1});
    ctx.strokePath();
    ctx.setStrokeColor(gfx::Color::rgb255(83, 84, 86));
    ctx.beginPath();
    ctx.moveTo({0, h});
    ctx.lineTo({w, h});
    ctx.strokePath();
    ctx.restoreGState();
}

ui::Ref<ZMMutableBarButtonItems> ZMMutableBarButtonItems::create(gfx::Rect frame) {
    return ui::makeRef<ZMMutableBarButtonItems>(frame);
}

ZMMutableBarButtonItems::ZMMutableBarButtonItems(gfx::Rect frame) : ui::Toolbar(frame) {
    setOpaque(false);
    setBackgroundColor(gfx::Color::clear());
    setTintColor(gfx::Color::rgb255(245, 138, 0));
}

ui::Ref<ZMSegmentLabelsLayout> ZMSegmentLabelsLayout::create(std::vector<ui::Ref<ui::View>> subLabels) {
    auto view = ui::makeRef<ZMSegmentLabelsLayout>();
    view->m_subLabels = std::move(subLabels);
    // Laying out here lets the caller read the row's final size straight after creation, whereas
    // setSubLabels leaves that to the next layout pass.
    view->layoutSubviews();
    return view;
}

void ZMSegmentLabelsLayout::setSubLabels(std::vector<ui::Ref<ui::View>> subLabels) {
    m_subLabels = std::move(subLabels);
    setNeedsLayout();
}

void ZMSegmentLabelsLayout::layoutSubviews() {
    ui::View::layoutSubviews();
    double x = 0, tallest = 0;
    for (const auto& element : m_subLabels) {
        auto* label = dynamic_cast<ui::Label*>(element.get());
        if (!label)
            continue;
        frame::setWidth(*label, label->text().empty() ? 0 : gfx::widthOfText(label->text(), label->font()));
        frame::setLeft(*label, x);
        tallest = std::max(tallest, frame::height(*label));
        // Labels already in this row are not added again, so repeated layouts leave the subviews
        // alone.
        if (label->superview().get() != this)
            addSubview(element);
        x += frame::width(*label);
    }
    // The tallest height is known only after the first loop, hence a second one. It also reaches
    // the elements skipped above, and it dereferences each one, so the list must hold no null.
    for (const auto& element : m_subLabels)
        frame::setHeight(*element, tallest);
    frame::setHeight(*this, tallest);
    // Labels 30 and 20 wide stand at 0 and 30 and make the row 50 wide; an empty list makes it 0
    // by 0.
    frame::setWidth(*this, x);
}

fnd::Result<gfx::ImageRef> captureAsImage(ui::View& view) { return ui::snapshotImage(view, 1); }

}  // namespace zm
