/*
 * Draws a row or column of joined buttons as one surface. The buttons are subviews; the control
 * paints border, faces, separators and shades itself. Button events arrive at highlightButton,
 * dehighlightButton and onTouchUpInside, which update the highlighted and selected indexes that
 * drawRect reads. Layout and drawing both take their geometry from rectForButtonAtIndex, so a
 * change there moves both together. The gradient button is the one-button form, with a veil while
 * it is disabled.
 */
#include "shell/common/SegmentedButtonControl.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace zm {

namespace {
// Maps a level of 0 to 255 onto 0 to 1, so 204 gives 0.8.
gfx::Color grey255(int level) { return gfx::Color::white(level / 255.0); }
}  // namespace

// No buttons exist yet, so the default style sets just the colours here; title looks come with a
// style chosen later.
ZMSegmentedButtonControl::ZMSegmentedButtonControl(gfx::Rect frame) : ui::Control(frame) {
    setDefaultStyle();
    setBackgroundColor(gfx::Color::clear());
    layer().cornerRadius = 4;
}

ui::Ref<ZMSegmentedButtonControl> ZMSegmentedButtonControl::create(gfx::Rect frame) {
    return ui::makeRef<ZMSegmentedButtonControl>(frame);
}

ui::Ref<ZMSegmentedButtonControl> ZMSegmentedButtonControl::segmentedButtonControlWithStyle(int style) {
    auto control = create();
    control->setSegmentButtonControlStyle(style);
    return control;
}

// Any number other than 1 or 2 selects the default style.
void ZMSegmentedButtonControl::setSegmentButtonControlStyle(int style) {
    if (style == 1)
        setLightGrayStyle();
    else if (style == 2)
        setOrangeStyle();
    else
        setDefaultStyle();
}

// Reaches only the buttons already in the control, and setButtons applies no look of its own, so a
// style has to be chosen after the buttons are set.
void ZMSegmentedButtonControl::applyTitleLook(const gfx::Color& color, const gfx::Font& font) {
    for (const auto& button : m_buttons) {
        button->setTitleColor(color, ui::ControlStateNormal);
        button->titleLabel()->setFont(font);
    }
    setNeedsDisplay();
}

void ZMSegmentedButtonControl::setDefaultStyle() {
    borderStartColor = grey255(204);
    borderEndColor = grey255(175);
    buttonStartColor = grey255(252);
    buttonEndColor = grey255(231);
    buttonSelectedStartColor = grey255(43);
    buttonSelectedEndColor = grey255(86);
    applyTitleLook(grey255(94), gfx::Font::systemFont(16));
}

// The colours of a selected segment are not touched here or in setOrangeStyle; they stay as they
// were, which for a new control means the default style's values.
void ZMSegmentedButtonControl::setLightGrayStyle() {
    borderStartColor = grey255(139);
    borderEndColor = grey255(136);
    buttonStartColor = grey255(255);
    buttonEndColor = grey255(211);
    applyTitleLook(gfx::Color::black(), gfx::Font::systemFont(14));
}

void ZMSegmentedButtonControl::setOrangeStyle() {
    borderStartColor = gfx::Color::rgb255(255, 190, 134);
    borderEndColor = gfx::Color::rgb255(255, 148, 65);
    buttonStartColor = gfx::Color::rgb255(255, 244, 161);
    buttonEndColor = gfx::Color::rgb255(254, 209, 111);
    applyTitleLook(gfx::Color::rgb255(207, 43, 0), gfx::Font::systemFont(16));
}

void ZMSegmentedButtonControl::setButtons(std::vector<ui::Ref<ui::Button>> buttons) {
    // An unchanged list stops here, which keeps the targets below from being added to the same
    // buttons again.
    if (buttons == m_buttons)
        return;
    for (const auto& old : m_buttons)
        old->removeFromSuperview();
    m_buttons = std::move(buttons);
    // shared_from_this needs a control already owned by a shared pointer, so this method cannot be
    // called from a constructor.
    auto self = std::static_pointer_cast<ZMSegmentedButtonControl>(shared_from_this());
    for (const auto& button : m_buttons) {
        addSubview(button);
        button->setAdjustsImageWhenHighlighted(false);
        // A finger sliding back onto a button highlights it like a fresh touch, and sliding off or
        // lifting outside clears it. Lifting inside goes through touchUp, which clears the
        // highlight after any selection.
        button->addTarget(self, &ZMSegmentedButtonControl::highlightButton,
                          ui::ControlEventTouchDown | ui::ControlEventTouchDragEnter);
        button->addTarget(self, &ZMSegmentedButtonControl::onTouchUpInside, ui::ControlEventTouchUpInside);
        button->addTarget(self, &ZMSegmentedButtonControl::dehighlightButton,
                          ui::ControlEventTouchUpOutside | ui::ControlEventTouchDragExit);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void ZMSegmentedButtonControl::setVerticalLayout(bool vertical) {
    m_verticalLayout = vertical;
    setNeedsLayout();
    setNeedsDisplay();
}

int ZMSegmentedButtonControl::indexOfButton(const ui::Control* button) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].get() == button)
            return static_cast<int>(i);
    return -1;
}

// -1 clears the selection; with three buttons -1 to 2 are accepted and other values are ignored.
// The change runs through touchUp like a tap, so it also sends the value-changed event, and it has
// no effect on the selection while m_enabledSegmentedControl is off.
void ZMSegmentedButtonControl::setSelectedSegmentIndex(int index) {
    if (index < -1 || index >= static_cast<int>(m_buttons.size()))
        return;
    touchUp(index < 0 ? nullptr : m_buttons[static_cast<std::size_t>(index)].get());
}

void ZMSegmentedButtonControl::highlightButton(ui::Control& button) {
    m_highlightedIndex = indexOfButton(&button);
    // Image adjustment is switched on just for the time of the highlight; setButtons and
    // dehighlightButton keep it off otherwise.
    if (auto* b = dynamic_cast<ui::Button*>(&button))
        b->setAdjustsImageWhenHighlighted(true);
    button.setHighlighted(true);
    setNeedsDisplay();
}

void ZMSegmentedButtonControl::dehighlightButton(ui::Control& button) {
    m_highlightedIndex = -1;
    if (auto* b = dynamic_cast<ui::Button*>(&button))
        b->setAdjustsImageWhenHighlighted(false);
    button.setHighlighted(false);
    setNeedsDisplay();
}

void ZMSegmentedButtonControl::onTouchUpInside(ui::Control& button) { touchUp(dynamic_cast<ui::Button*>(&button)); }

void ZMSegmentedButtonControl::touchUp(ui::Button* button) {
    if (m_enabledSegmentedControl) {
        // All buttons are deselected first, so at most one is selected afterwards; a null button
        // leaves none.
        for (const auto& b : m_buttons)
            b->setSelected(false);
        const int index = button ? indexOfButton(button) : -1;
        if (button)
            button->setSelected(true);
        // The event is sent for a real change only, and after the index is stored, so a handler
        // reads the new value. Tapping the selected segment again sends nothing.
        if (index != m_selectedSegmentIndex) {
            m_selectedSegmentIndex = index;
            sendActionsForControlEvents(ui::ControlEventValueChanged);
        }
    }
    if (button)
        dehighlightButton(*button);
    setNeedsDisplay();
}

// Leaves a 1-point border at both ends and a gap between segments. For 301 points and three
// buttons s is 99, and the segments start at 1, 101 and 201. Starts and sizes are rounded down and
// the last segment takes the rest: 300 points give starts 1, 100, 200 and sizes 98, 98, 99. At
// least one button is required, because the count is a divisor.
gfx::Rect ZMSegmentedButtonControl::rectForButtonAtIndex(int index) const {
    const double n = static_cast<double>(m_buttons.size());
    const gfx::Size b = bounds().size;
    const double extent = m_verticalLayout ? b.height : b.width;
    const double across = m_verticalLayout ? b.width : b.height;
    const double s = (extent - 1) / n - 1;
    const double start = std::floor(index * (s + 1) + 1);
    const double size = index == static_cast<int>(m_buttons.size()) - 1 ? extent - start - 1 : std::floor(s);
    return m_verticalLayout ? gfx::Rect{0, start, across, size} : gfx::Rect{start, 0, size, across};
}

// The range check makes this the variant for callers that may have no buttons or a foreign index.
gfx::Rect ZMSegmentedButtonControl::frameForSegmentIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return gfx::Rect::zero();
    return rectForButtonAtIndex(index);
}

int ZMSegmentedButtonControl::indexForButtonAtPoint(gfx::Point point) const {
    if (m_buttons.empty())
        return -1;
    const double extent = m_verticalLayout ? bounds().height() : bounds().width();
    const double coordinate = m_verticalLayout ? point.y : point.x;
    // Divides by the segment size without its gap: for 301 points and three buttons that is 99, so
    // a coordinate of 150 gives 1.
    const double index = std::floor(coordinate / ((extent - 1) / static_cast<double>(m_buttons.size()) - 1));
    // The divisor is 0 when the extent is one more than the button count, for example 4 points and
    // three buttons; the result is then infinite or NaN and must not be cast to int.
    return std::isfinite(index) ? static_cast<int>(index) : -1;
}

ZMCornerRadiuses ZMSegmentedButtonControl::cornerRadiusesForButtonAtIndex(int index) const {
    const double r = layer().cornerRadius;
    const int last = static_cast<int>(m_buttons.size()) - 1;
    ZMCornerRadiuses radii;  // top: top-left, left: bottom-left, bottom: bottom-right, right: top-right
    if (index == 0) {
        radii.top = r;
        if (m_verticalLayout)
            radii.right = r;
        else
            radii.left = r;
    }
    // Not an else branch: a single button is both first and last and gets all four corners
    // rounded.
    if (index == last) {
        radii.bottom = r;
        if (m_verticalLayout)
            radii.left = r;
        else
            radii.right = r;
    }
    return radii;
}

// Handles touches that reach the control itself, using the first one. They change the highlight
// but not the selection, which moves through touchUp.
void ZMSegmentedButtonControl::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    if (touches.empty())
        return;
    m_highlightedIndex = indexForButtonAtPoint(touches.front().locationInView(this));
    setNeedsDisplay();
}

void ZMSegmentedButtonControl::touchesEnded(const std::vector<ui::Touch>&, const ui::Event&) {
    m_highlightedIndex = -1;
    setNeedsDisplay();
}

void ZMSegmentedButtonControl::layoutSubviews() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame(rectForButtonAtIndex(static_cast<int>(i)));
}

// Adds 1 point at each end so a shade covers the gaps or border beside the segment: a segment from
// 101 to 200 becomes 100 to 201.
gfx::Rect ZMSegmentedButtonControl::widenedAlongAxis(int index) const {
    const gfx::Rect r = rectForButtonAtIndex(index);
    return m_verticalLayout ? gfx::Rect{r.x(), r.y() - 1, r.width(), r.height() + 2}
                            : gfx::Rect{r.x() - 1, r.y(), r.width() + 2, r.height()};
}

void ZMSegmentedButtonControl::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const double radius = layer().cornerRadius;
    auto vertical = [](const gfx::Rect& r) { return gfx::Point{0, r.height()}; };
    const std::vector<gfx::Color> border{borderStartColor, borderEndColor};
    const std::vector<double> ends{0, 1};
    // Painting goes from back to front. The border gradient fills the whole bounds first, and what
    // the faces leave uncovered remains as the border.
    ZMQuartz2DHelper::drawLinearGradient(ctx, b, radius, {0, 0}, vertical(b), border, ends);
    const std::vector<gfx::Color> face{buttonStartColor, buttonEndColor};
    const int n = static_cast<int>(m_buttons.size());
    if (!m_verticalLayout) {
        const gfx::Rect inner = b.inset(1, 1);
        // In a row one face spans all segments, inset by 1 point on each side.
        ZMQuartz2DHelper::drawLinearGradient(ctx, inner, radius, {0, 0}, vertical(inner), face, ends);
    } else {
        // In a column each segment gets its own gradient, so every button runs from the start
        // colour to the end colour. These rectangles use the full width, so no border line is left
        // along the straight sides.
        for (int i = 0; i < n; ++i) {
            const gfx::Rect r = rectForButtonAtIndex(i);
            ZMQuartz2DHelper::drawLinearGradient(ctx, r, cornerRadiusesForButtonAtIndex(i), {0, 0}, vertical(r), face,
                                                 ends);
        }
    }
    // Starts at 1 because a separator lies in the point just before a segment: three buttons have
    // two.
    for (int i = 1; i < n; ++i) {
        const gfx::Rect r = rectForButtonAtIndex(i);
        if (!m_verticalLayout) {
            const gfx::Rect strip{r.x() - 1, r.y(), 1, r.height()};
            ZMQuartz2DHelper::drawLinearGradient(ctx, strip, {0, 0}, vertical(strip), border, ends);
        } else {
            ctx.setFillColor(borderEndColor);
            ctx.fillRect({r.x(), r.y() - 1, r.width(), 1});
        }
    }
    // A selected segment gets no highlight shade, since its own gradient is painted over the same
    // area below.
    if (m_highlightedIndex >= 0 && m_highlightedIndex != m_selectedSegmentIndex) {
        ctx.saveGState();
        ctx.beginPath();
        ZMQuartz2DHelper::addRoundedRectToPath(ctx, widenedAlongAxis(m_highlightedIndex),
                                               cornerRadiusesForButtonAtIndex(m_highlightedIndex));
        ctx.setFillColor(gfx::Color::black().withAlpha(0.3));
        ctx.fillPath();
        ctx.restoreGState();
    }
    if (m_selectedSegmentIndex >= 0) {
        const gfx::Rect r = widenedAlongAxis(m_selectedSegmentIndex);
        ZMQuartz2DHelper::drawLinearGradient(ctx, r, cornerRadiusesForButtonAtIndex(m_selectedSegmentIndex), {0, 0},
                                             vertical(r), {buttonSelectedStartColor, buttonSelectedEndColor}, ends);
    }
}

ui::Ref<ZMGradientButton> ZMGradientButton::create(gfx::Rect frame) {
    auto control = ui::makeRef<ZMGradientButton>(frame);
    // Set after makeRef because setButtons needs the shared owner, which does not exist inside the
    // constructor.
    control->setButtons({ui::Button::create()});
    return control;
}

ui::Ref<ZMGradientButton> ZMGradientButton::gradientButtonWithStyle(int style) {
    auto control = create();
    // The button already exists at this point, so the style's title colour and font reach it.
    control->setSegmentButtonControlStyle(style);
    return control;
}

// A disabled button ignores touches on the control around it, so no highlight appears.
void ZMGradientButton::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    if (auto b = button(); b && b->isEnabled())
        ZMSegmentedButtonControl::touchesBegan(touches, event);
}

void ZMGradientButton::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    if (auto b = button(); b && b->isEnabled())
        ZMSegmentedButtonControl::touchesEnded(touches, event);
}

void ZMGradientButton::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ZMSegmentedButtonControl::drawRect(ctx, rect);
    auto b = button();
    if (!b || b->isEnabled())
        return;
    // The veil goes over the finished drawing and is widened by 1 point left and right: in a
    // 100-point control the segment runs from 1 to 99 and the veil from 0 to 100.
    const gfx::Rect r = frameForSegmentIndex(0);
    const double radius = layer().cornerRadius;
    ctx.saveGState();
    ctx.beginPath();
    ZMQuartz2DHelper::addRoundedRectToPath(ctx, {r.x() - 1, r.y(), r.width() + 2, r.height()},
                                           ZMCornerRadiuses{radius, radius, radius, radius});
    ctx.setFillColor(gfx::Color::black().withAlpha(0.2));
    ctx.fillPath();
    ctx.restoreGState();
}

}  // namespace zm
