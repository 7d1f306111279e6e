/*
 * Shows a row of equally wide text segments over a background picture, with a second picture under
 * the selected one, and lets a touch choose a segment. setup builds the picture views, setItems
 * makes one label per title, and m_items and m_labels stay parallel so one index serves both.
 * Geometry, borders and visibility are worked out in layoutSubviews, text colours and fonts in
 * refreshTextColor, so a change of items or selection needs both. A touch goes through
 * setSelectedSegmentIndex and then sends the value-changed event.
 */
#include "shopping/search/screens/GrayedSegmentedControl.h"

#include "shell/common/ImageCategories.h"

#include <cmath>

namespace zm {
namespace {

const gfx::Color kLabelBorderColor = gfx::Color::rgb255(207, 207, 209);
constexpr const char* kSymbolPicture = "ZMItemList_selectedArrows";
constexpr const char* kDescendingPicture = "ZMItemList_decendArrows";
constexpr const char* kAscendingPicture = "ZMItemList_ascendArrows";

}  // namespace

GrayedSegmentedControl::GrayedSegmentedControl() : ui::Control({}) {}

ui::Ref<GrayedSegmentedControl> GrayedSegmentedControl::create() {
    auto control = ui::makeRef<GrayedSegmentedControl>();
    control->setup();
    return control;
}

ui::Ref<GrayedSegmentedControl> GrayedSegmentedControl::createWithItems(std::vector<std::string> items) {
    auto control = create();
    // The frame is set before the items are moved away, while their count can still be read. Three
    // items give a starting size of 30 by 10.
    control->setFrame({0, 0, 10.0 * static_cast<double>(items.size()), 10});
    control->setItems(std::move(items));
    return control;
}

// Can run again: the frame style is applied each time, while each view is made only if it does not
// exist yet. setFrameType relies on this to restyle a live control.
void GrayedSegmentedControl::setup() {
    if (m_frameType == 0) {
        layer().cornerRadius = 6;
        layer().borderWidth = 1;
        layer().borderColor = gfx::Color::white(100 / 255.0);
        setClipsToBounds(true);
    } else {
        setClipsToBounds(false);
        layer().cornerRadius = 0;
        layer().borderWidth = 0.2;
        layer().borderColor = gfx::Color::lightGray();
    }
    if (!m_backgroundView) {
        m_backgroundView = ui::ImageView::create(bounds());
        m_backgroundView->setImage(imageWithName(m_normalBackgroundImage));
        m_backgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // With interaction off here, on the selected picture and on the labels, touches land on
        // the control itself and reach touchesBegan.
        m_backgroundView->setUserInteractionEnabled(false);
        insertSubviewAtIndex(m_backgroundView, 0);
    }
    if (!m_selectedView) {
        m_selectedView = ui::ImageView::create({0, 0, 0, bounds().size.height});
        m_selectedView->setImage(imageWithName(m_selectedBackgroundImage));
        m_selectedView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
        m_selectedView->setHidden(true);
        m_selectedView->setUserInteractionEnabled(false);
        // The stacking is background, selected picture, then the labels setItems adds later, so
        // the titles stay readable over both pictures.
        insertSubviewAboveSubview(m_selectedView, m_backgroundView);
    }
    // Made only if the flag is on when setup runs, so other code tests the pointer before using
    // the view. The same holds for the sign below.
    if (m_needSelectedSymbol && !m_selectedSymbolView) {
        m_selectedSymbolView = ui::ImageView::create({0, 0, 10, 4});
        m_selectedSymbolView->setImage(imageWithName(kSymbolPicture));
        m_selectedSymbolView->setHidden(true);
        addSubview(m_selectedSymbolView);
    }
    // Not added to any view here; layoutSubviews puts it inside the selected picture.
    if (m_needSelectedSign && !m_selectedSignView) {
        m_selectedSignView = ui::ImageView::create();
        m_selectedSignView->setImage(imageWithName(kDescendingPicture));
        m_selectedSignView->setHidden(true);
    }
    setNeedsLayout();
}

// The selected index is kept across a change of items. If index 3 was selected and only two titles
// come in, hasSelection turns false and the next layout hides the selection views.
void GrayedSegmentedControl::setItems(std::vector<std::string> items) {
    m_items = std::move(items);
    for (const auto& label : m_labels)
        label->removeFromSuperview();
    m_labels.clear();
    for (const std::string& title : m_items) {
        auto label = ui::Label::create();
        label->setFont(gfx::Font::systemFont(14));
        label->setBackgroundColor(gfx::Color::clear());
        label->setOpaque(false);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(title);
        label->layer().borderWidth = labelBorderWidth();
        label->layer().borderColor = kLabelBorderColor;
        label->setUserInteractionEnabled(false);
        addSubview(label);
        m_labels.push_back(label);
    }
    // The new labels were added on top, so the symbol has to be raised above them again.
    if (m_selectedSymbolView)
        bringSubviewToFront(m_selectedSymbolView);
    setNeedsLayout();
    refreshTextColor();
}

void GrayedSegmentedControl::setTitleForSegmentAtIndex(const std::string& title, int index) {
    // An index outside the segments is ignored. Title and label are updated together to keep the
    // two lists in step.
    if (index < 0 || index >= numberOfSegments())
        return;
    m_items[static_cast<std::size_t>(index)] = title;
    m_labels[static_cast<std::size_t>(index)]->setText(title);
}

// Takes any index; one outside the segments, such as -1, clears the selection. Layout is forced so
// the selected picture has moved by the time this returns. No event is sent from here, only from a
// touch.
void GrayedSegmentedControl::setSelectedSegmentIndex(int index) {
    m_selectedSegmentIndex = index;
    setNeedsLayout();
    layoutIfNeeded();
    refreshTextColor();
}

void GrayedSegmentedControl::setType(int type) {
    m_type = type;
    for (const auto& label : m_labels)
        label->layer().borderWidth = labelBorderWidth();
    setNeedsLayout();
}

void GrayedSegmentedControl::setFrameType(int type) {
    m_frameType = type;
    setup();
}

void GrayedSegmentedControl::setNeedSelectedSymbol(bool need) {
    m_needSelectedSymbol = need;
    setNeedsDisplay();
}

void GrayedSegmentedControl::setNeedSelectedSign(bool need) {
    m_needSelectedSign = need;
    setNeedsDisplay();
}

void GrayedSegmentedControl::setSelectedSignDesend(bool descending) {
    if (m_selectedSignView) {
        m_selectedSignView->setImage(imageWithName(descending ? kDescendingPicture : kAscendingPicture));
        // The sign's frame takes its size from the picture, so a new picture needs a new layout.
        setNeedsLayout();
    }
}

void GrayedSegmentedControl::setSelectedBackgroundImage(const std::string& name) {
    if (name == m_selectedBackgroundImage)
        return;
    m_selectedBackgroundImage = name;
    if (m_selectedView)
        m_selectedView->setImage(imageWithName(name));
}

void GrayedSegmentedControl::setNormalBackgroundImage(const std::string& name) {
    if (name == m_normalBackgroundImage)
        return;
    m_normalBackgroundImage = name;
    if (m_backgroundView)
        m_backgroundView->setImage(imageWithName(name));
}

// Guards each use of the selected index on m_labels, since the index is stored unchecked.
bool GrayedSegmentedControl::hasSelection() const {
    return m_selectedSegmentIndex >= 0 && m_selectedSegmentIndex < numberOfSegments();
}

// Rounded up to whole points: 100 points over 3 items give 34, not 33.3. With no items the result
// is 0, which avoids dividing by zero and makes touchesBegan ignore the touch.
double GrayedSegmentedControl::segmentWidth() const {
    return m_items.empty() ? 0 : std::ceil(bounds().size.width / static_cast<double>(m_items.size()));
}

void GrayedSegmentedControl::layoutSubviews() {
    const double h = bounds().size.height;
    const double w = segmentWidth();
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        const double index = static_cast<double>(i);
        // Neighbours overlap by one point so that their borders share a line. With w = 34 the
        // labels are 36 wide and start at -1, 34 and 69, the first ending at 35. The extra point
        // above and below puts the top and bottom borders just outside the bounds.
        m_labels[i]->setFrame({(w + 2) * index - (index + 1), -1, w + 2, h + 2});
        // Borders are reset on every pass, which takes the selected border off the label that had
        // it before.
        m_labels[i]->layer().borderWidth = labelBorderWidth();
        m_labels[i]->layer().borderColor = kLabelBorderColor;
    }
    // Reaches to the last label's right edge, which can lie past the bounds because of the
    // rounding: 105 for three items in 100 points.
    if (m_backgroundView)
        m_backgroundView->setFrame({0, 0, m_labels.empty() ? 0 : m_labels.back()->frame().maxX(), h});

    if (!hasSelection()) {
        if (m_selectedView)
            m_selectedView->setHidden(true);
        if (m_selectedSymbolView)
            m_selectedSymbolView->setHidden(true);
        if (m_selectedSignView)
            m_selectedSignView->setHidden(true);
        return;
    }
    const auto& selected = m_labels[static_cast<std::size_t>(m_selectedSegmentIndex)];
    const gfx::Rect frame = selected->frame();
    if (m_selectedView) {
        m_selectedView->setFrame(frame);
        m_selectedView->setHidden(false);
    }
    // Type 1 leaves the selected label with the same border as the others.
    if (m_type != 1) {
        selected->layer().borderWidth = m_selectedBorderWidth;
        selected->layer().borderColor = m_selectedBorderColor;
    }

    // Centred on the label and starting at its bottom edge: for a label at 34, 36 wide, x is 34 +
    // 13 = 47. That is below the control's bounds, so it depends on a frame style that does not
    // clip.
    if (m_selectedSymbolView) {
        m_selectedSymbolView->setHidden(!m_needSelectedSymbol);
        m_selectedSymbolView->setFrame({frame.x() + (frame.width() - 10) / 2, frame.height() - 1, 10, 4});
    }
    // As a child of the selected picture the sign moves and hides with it, and its frame is in
    // that view's coordinates. In a label 42 high, a picture 10 high sits at y 16.
    if (m_selectedSignView) {
        m_selectedSignView->removeFromSuperview();
        m_selectedSignView->setHidden(!m_needSelectedSign);
        const gfx::Size size = m_selectedSignView->image() ? m_selectedSignView->image()->size() : gfx::Size{};
        m_selectedSignView->setFrame({h / 4, (frame.height() - size.height) / 2, size.width, size.height});
        m_selectedSignView->setBackgroundColor(gfx::Color::clear());
        m_selectedView->addSubview(m_selectedSignView);
    }
}

// All labels go back to the normal look first, so the one selected before loses its styling; the
// selected one is then changed on top of that.
void GrayedSegmentedControl::refreshTextColor() {
    for (const auto& label : m_labels) {
        label->setTextColor(m_normalTextColor);
        label->setShadowColor(m_normalShadowColor);
        label->setShadowOffset(m_normalShadowOffset);
        label->setFont(m_normalLabelFont);
    }
    if (!hasSelection())
        return;
    const auto& selected = m_labels[static_cast<std::size_t>(m_selectedSegmentIndex)];
    selected->setTextColor(m_selectedTextColor);
    selected->setShadowColor(m_selectedShadowColor);
    selected->setShadowOffset(m_selectedShadowOffset);
    selected->setFont(m_selectedLabelFont);
}

void GrayedSegmentedControl::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    const double w = segmentWidth();
    if (touches.empty() || w <= 0)
        return;
    const gfx::Point point = touches.front().locationInView(this);
    // Dividing by the rounded width gives the segment: x = 70 with w = 34 is 2.06, so index 2. The
    // index is set before the event goes out, so a handler reads the new value. Touching the
    // segment already selected sends the event too.
    setSelectedSegmentIndex(static_cast<int>(std::floor(point.x / w)));
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

}  // namespace zm
