/*
 * Shows counts on buttons, a page for empty lists and a row of segment buttons. The segment
 * control puts a gradient pill fed with a number on its buttons, while bar buttons carry a picture
 * pill fed with text. The setters change the text and ask for layout, and the owner's
 * layoutSubviews then fits the badge to its label before placing it on a corner or edge. A zero
 * count hides a segment's pill but removes a bar button's pill altogether. Touches on segments and
 * selection from code both go through dimAllButtonsExcept, which keeps the buttons' selected
 * states in step.
 */
#include "shell/common/Badges.h"

#include "shell/common/ImageCategories.h"
#include "shell/common/ViewFrame.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <cmath>

namespace zm {

// --- ZMBadgeView ---

ui::Ref<ZMBadgeView> ZMBadgeView::create(gfx::Rect frame) { return ui::makeRef<ZMBadgeView>(frame); }

// The label sits inside the gradient view, not directly in the badge, so it moves with the pill.
// With user interaction off, a touch on the badge goes to the button beneath it.
ZMBadgeView::ZMBadgeView(gfx::Rect frame) : ui::View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    m_background = ZMLinearGradientView::create();
    m_background->layer().cornerRadius = 10;
    m_background->setColors({gfx::Color::rgb255(255, 62, 62), gfx::Color::rgb255(166, 14, 14)});
    m_background->setLocations(std::vector<double>{0, 1});
    addSubview(m_background);
    m_badgeLabel = ui::Label::create();
    m_badgeLabel->setBackgroundColor(gfx::Color::clear());
    m_badgeLabel->setFont(gfx::Font::boldSystemFont(12));
    m_badgeLabel->setTextColor(gfx::Color::whiteColor());
    m_badgeLabel->setTextAlignment(ui::TextAlignment::Center);
    m_background->addSubview(m_badgeLabel);
}

// The old label leaves the pill first, otherwise both texts would show. A null label is allowed
// here: sizeThatFits then gives the minimum of 20 x 20 and layoutSubviews leaves the pill as it
// is.
void ZMBadgeView::setBadgeLabel(ui::Ref<ui::Label> label) {
    if (m_badgeLabel)
        m_badgeLabel->removeFromSuperview();
    m_badgeLabel = std::move(label);
    if (m_badgeLabel)
        m_background->addSubview(m_badgeLabel);
    setNeedsLayout();
}

void ZMBadgeView::setBadgeNumber(unsigned number) {
    // The empty text for 0 is also the signal by which ZMSegmentControl::layoutSubviews hides the
    // badge.
    m_badgeLabel->setText(number == 0 ? std::string() : fnd::stringWithFormat("%d", static_cast<std::int64_t>(number)));
    setNeedsLayout();
}

gfx::Size ZMBadgeView::sizeThatFits(gfx::Size size) const {
    const double width = m_badgeLabel ? m_badgeLabel->sizeThatFits(size).width : 0;
    return {std::max(width + 4, 20.0), 20};
}

// The pill takes its size from the label, not from the badge's bounds. A label 18 wide gives a
// pill of 26 x 20 and a label frame of 18 x 18 at (4, 1); a label 7 wide would give 15, so the
// minimum of 20 applies, which keeps a single digit in a round pill.
void ZMBadgeView::layoutSubviews() {
    if (!m_badgeLabel)
        return;
    m_badgeLabel->sizeToFit();
    const double labelWidth = m_badgeLabel->frame().width();
    m_background->setFrame({0, 0, std::max(labelWidth + 8, 20.0), 20});
    m_badgeLabel->setFrame(m_background->frame().inset(4, 1));
}

// --- ZMNoDataTipView ---

ui::Ref<ZMNoDataTipView> ZMNoDataTipView::create(gfx::Rect frame) { return ui::makeRef<ZMNoDataTipView>(frame); }

ZMNoDataTipView::ZMNoDataTipView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::whiteColor());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_imageView = ui::ImageView::create();
    m_imageView->setBackgroundColor(gfx::Color::clear());
    m_imageView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleTopMargin);
    addSubview(m_imageView);
    // This frame is provisional; layoutSubviews moves the label to a place that depends on the
    // picture.
    m_tipLabel = ui::Label::create({0, std::floor(frame.height() * 2 / 3), frame.width(), 50});
    m_tipLabel->setBackgroundColor(gfx::Color::clear());
    m_tipLabel->setTextAlignment(ui::TextAlignment::Center);
    m_tipLabel->setFont(gfx::Font::systemFont(18));
    m_tipLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    addSubview(m_tipLabel);
}

void ZMNoDataTipView::setTipLabel(ui::Ref<ui::Label> label) {
    if (m_tipLabel)
        m_tipLabel->removeFromSuperview();
    m_tipLabel = std::move(label);
    if (m_tipLabel)
        addSubview(m_tipLabel);
}

// The same picture again costs no layout. A different one changes the label's place as well as the
// picture's, hence the direct call to layoutSubviews.
void ZMNoDataTipView::setTipImage(gfx::ImageRef image) {
    if (image == m_imageView->image())
        return;
    m_imageView->setImage(std::move(image));
    layoutSubviews();
}

// A quarter of the free height goes above the picture, and the text starts 1.4 picture heights
// below the picture's top. On a 320 x 480 page a 100 x 100 picture lands at (110, 95) and the text
// at 95 + 140 = 235. Without a picture its size counts as zero, so the text starts at a quarter of
// the page, 120.
void ZMNoDataTipView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    const gfx::Size picture = m_imageView->image() ? m_imageView->image()->size() : gfx::Size{};
    const double top = (h - picture.height) * 0.25;
    m_imageView->setFrame({(w - picture.width) / 2, top, picture.width, picture.height});
    if (m_tipLabel)
        m_tipLabel->setFrame({0, std::floor(top + picture.height * 1.4), w, 50});
}

// --- UIButtonConnectWithObject ---

ui::Ref<UIButtonConnectWithObject> UIButtonConnectWithObject::create(gfx::Rect frame) {
    auto button = ui::makeRef<UIButtonConnectWithObject>(frame);
    button->setUp(ui::ButtonType::Custom);
    return button;
}

// --- count badges of bar buttons ---

bool isShownBadgeText(const std::optional<std::string>& text) { return text && !text->empty() && *text != "0"; }

ui::Ref<ZMButtonBadgeView> ZMButtonBadgeView::create(gfx::Rect frame) {
    return ui::makeRef<ZMButtonBadgeView>(frame);
}

// The height of the given frame is ignored and its width is only a wish: the pill starts 16 high
// and at least 18 wide.
ZMButtonBadgeView::ZMButtonBadgeView(gfx::Rect frame)
    : ui::ImageView({frame.x(), frame.y(), std::max(frame.width(), 18.0), 16}) {
    setImage(zmResizableImageWithCapInsets(imageWithName("button_badge_bkg.png"), {0, 7, 0, 7}));
}

// The label exists only while a count is shown. Dropping it, instead of emptying it, brings
// sizeThatFits back to the minimum width and makes label() return null.
void ZMButtonBadgeView::setLabel(const std::optional<std::string>& text) {
    if (isShownBadgeText(text)) {
        if (!m_label) {
            m_label = ui::Label::create();
            m_label->setTag(kLabelTag);
            m_label->setTextColor(gfx::Color::whiteColor());
            m_label->setBackgroundColor(gfx::Color::clear());
            m_label->setFont(gfx::Font::boldSystemFont(12));
            m_label->setOpaque(false);
            addSubview(m_label);
        }
        m_label->setText(*text);
        m_label->sizeToFit();
    } else if (m_label) {
        m_label->removeFromSuperview();
        m_label = nullptr;
    }
    sizeToFit();
    setNeedsLayout();
}

gfx::Size ZMButtonBadgeView::sizeThatFits(gfx::Size size) const {
    const double labelWidth = m_label ? m_label->sizeThatFits(size).width : 0;
    // The label gets 8 points of room in total and the sum is cut to whole points: 13.6 gives 21.6
    // and so 21, while 7 gives 15 and so the minimum of 18. The height comes from the image view's
    // own fitting.
    return {std::max(std::trunc(labelWidth + 8), 18.0), ui::ImageView::sizeThatFits(size).height};
}

void ZMButtonBadgeView::layoutSubviews() {
    if (m_label)
        m_label->setCenter({frame().width() * 0.5, frame().height() * 0.5});
}

// Shared start of both factories: background pictures and handler, but no final size, which each
// factory works out from its content.
ui::Ref<ZMBadgeButton> ZMBadgeButton::skinnedButton(Action action) {
    auto button = ui::makeRef<ZMBadgeButton>(gfx::Rect{});
    button->setUp(ui::ButtonType::Custom);
    auto cache = ui::URLCache::shared();
    auto skin = [&](const char* url) {
        auto picture = cache->imageForURL(url);
        // Only the part beyond the 5-point left cap stretches, so the skin's left end keeps its
        // shape at any button width. A picture that isn't found gives no background for that
        // state.
        return picture ? picture->stretchableImage(5, 0) : nullptr;
    };
    button->setBackgroundImage(skin("bundle://bar_button_bg.png"), ui::ControlStateNormal);
    auto highlighted = skin("bundle://bar_button_bg_highlighted.png");
    button->setBackgroundImage(highlighted, ui::ControlStateHighlighted);
    button->setBackgroundImage(highlighted, ui::ControlStateSelected);
    button->setBackgroundImage(skin("bundle://bar_button_bg_disabled.png"), ui::ControlStateDisabled);
    if (action)
        button->addAction(std::move(action), ui::ControlEventTouchUpInside);
    return button;
}

ui::Ref<ZMBadgeButton> ZMBadgeButton::buttonWithTitle(const std::string& title, Action action) {
    auto button = skinnedButton(std::move(action));
    const auto& label = button->titleLabel();
    const gfx::Font font = gfx::Font::boldSystemFont(14);
    label->setFont(font);
    label->setTextColor(gfx::Color::whiteColor());
    label->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    label->setTextAlignment(ui::TextAlignment::Center);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::whiteColor().withAlpha(0.5), ui::ControlStateDisabled);
    const auto background = button->backgroundImageForState(ui::ControlStateNormal);
    // The button is as high as its background picture, so without that picture the height is 0.
    const double height = background ? background->size().height : 0;
    // 16 points of side room are added to the measured title: a title 40 wide makes a button 56
    // wide. The huge width limit keeps the measured text from being truncated.
    double width = 16;
    if (!title.empty())
        width += gfx::sizeWithFontConstrainedToSize(title, font, {1e9, height}, label->lineBreakMode()).width;
    button->setFrame({0, 0, width, height});
    button->setTitle(title, ui::ControlStateNormal);
    return button;
}

ui::Ref<ZMBadgeButton> ZMBadgeButton::buttonWithImage(gfx::ImageRef image, Action action) {
    auto button = skinnedButton(std::move(action));
    // The height is read before the image is moved into the button, because the moved-from
    // reference can't be relied on afterwards.
    const double imageHeight = image ? image->size().height : 0;
    button->setImage(std::move(image), ui::ControlStateNormal);
    button->sizeToFit();
    // sizeToFit supplies the width, to which 16 is added; the height ignores it and follows the
    // picture, so a picture 20 high gives a button 31 high.
    frame::setWidth(*button, frame::width(*button) + 16);
    frame::setHeight(*button, imageHeight + 11);
    return button;
}

// The badge view is made on the first shown count and reused for later ones. A text that isn't
// shown takes it out of the button and forgets it, so badgeView() is then null.
void ZMBadgeButton::setBadgeLabel(const std::optional<std::string>& text) {
    if (isShownBadgeText(text)) {
        if (!m_badge) {
            m_badge = ZMButtonBadgeView::create();
            m_badge->setTag(kBadgeTag);
            addSubview(m_badge);
        }
        m_badge->setLabel(text);
    } else if (m_badge) {
        m_badge->removeFromSuperview();
        m_badge = nullptr;
    }
    setNeedsLayout();
}

void ZMBadgeButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    if (!m_badge)
        return;
    m_badge->sizeToFit();
    const gfx::Size size = m_badge->frame().size;
    // The badge's middle lies on the right edge and a quarter of its height is above the top. On a
    // button 60 wide an 18 x 16 badge gets the origin (51, -4), so it reaches outside the bounds
    // and would be cut if the button clipped its subviews.
    m_badge->setFrame({bounds().width() - size.width * 0.5, -size.height * 0.25, size.width, size.height});
}

// --- ZMSegmentControl ---

ui::Ref<ZMSegmentControl> ZMSegmentControl::create(std::size_t count, gfx::Size segmentSize,
                                                   gfx::ImageRef dividerImage, int tag,
                                                   const std::shared_ptr<ZMSegmentControlDelegate>& delegate) {
    // Dividers stand only between segments, so there is one fewer than segments: three segments
    // 100 wide with a divider 2 wide make 304. The max keeps a count of 0 from giving a negative
    // width.
    const gfx::Size divider = dividerImage ? dividerImage->size() : gfx::Size{};
    const double n = static_cast<double>(count);
    auto control = ui::makeRef<ZMSegmentControl>(
        gfx::Rect{0, 0, segmentSize.width * n + divider.width * std::max(0.0, n - 1), segmentSize.height});
    control->setTag(tag);
    control->m_delegate = delegate;
    double x = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The delegate is asked while the control is still being filled: buttons() holds just the
        // earlier segments at this moment. A null answer, or no delegate, gives a plain button so
        // that every index has one.
        ui::Ref<ui::Button> button = delegate ? delegate->buttonFor(*control, i) : nullptr;
        if (!button)
            button = ui::Button::create();
        button->addTarget(control, &ZMSegmentControl::touchDownAction, ui::ControlEventTouchDown);
        button->addTarget(control, &ZMSegmentControl::touchUpInsideAction, ui::ControlEventTouchUpInside);
        button->addTarget(control, &ZMSegmentControl::otherTouchesAction,
                          ui::ControlEventTouchUpOutside | ui::ControlEventTouchDragOutside |
                              ui::ControlEventTouchDragInside);
        control->m_buttons.push_back(button);
        const gfx::Size own = button->frame().size;
        // The button keeps its own size and is centred only vertically; horizontally it starts at
        // the left edge of its segment.
        button->setFrame({x, std::floor(segmentSize.height * 0.5 - own.height * 0.5), own.width, own.height});
        control->addSubview(button);
        x += segmentSize.width;
        if (i + 1 < count) {
            auto line = ui::ImageView::createWithImage(dividerImage);
            line->setFrame({x, std::floor(segmentSize.height * 0.5 - divider.height * 0.5), divider.width,
                            divider.height});
            control->addSubview(line);
        }
        x += divider.width;
    }
    // One empty slot per segment, so setBadgeNumber can use the segment index directly.
    control->m_badges.assign(count, nullptr);
    return control;
}

// Compares by identity. A sender that isn't in m_buttons, such as a button left from before
// setButtons, gives -1, and the touch handlers then don't call the delegate.
int ZMSegmentControl::indexOf(const ui::Control& button) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].get() == &button)
            return static_cast<int>(i);
    return -1;
}

// A null button matches none, which clears the whole row.
void ZMSegmentControl::dimAllButtonsExcept(const ui::Button* button) {
    for (const auto& b : m_buttons) {
        b->setSelected(b.get() == button);
        b->setHighlighted(false);
    }
}

// The delegate is called before the index is stored, so selectedSegmentIndex() still gives the
// previous segment inside touchDownAtSegmentIndex. By the time of touch up in the same tap it
// already gives the new one.
void ZMSegmentControl::touchDownAction(ui::Control& sender) {
    const int index = indexOf(sender);
    dimAllButtonsExcept(dynamic_cast<ui::Button*>(&sender));
    if (auto delegate = m_delegate.lock(); delegate && index >= 0)
        delegate->touchDownAtSegmentIndex(static_cast<std::size_t>(index));
    m_selectedSegmentIndex = index;
}

void ZMSegmentControl::touchUpInsideAction(ui::Control& sender) {
    const int index = indexOf(sender);
    dimAllButtonsExcept(dynamic_cast<ui::Button*>(&sender));
    if (auto delegate = m_delegate.lock(); delegate && index >= 0)
        delegate->touchUpInsideSegmentIndex(static_cast<std::size_t>(index));
    m_selectedSegmentIndex = index;
}

// Dragging or releasing outside keeps the touched button selected and clears its highlight,
// without telling the delegate or changing the stored index.
void ZMSegmentControl::otherTouchesAction(ui::Control& sender) { dimAllButtonsExcept(dynamic_cast<ui::Button*>(&sender)); }

void ZMSegmentControl::setSelectedSegmentIndex(int index) {
    if (index == m_selectedSegmentIndex || index >= static_cast<int>(m_buttons.size()))
        return;
    // Stored before the tap is replayed, so the delegate already reads the new index here. It
    // hears only the touch up, not a touch down.
    m_selectedSegmentIndex = index;
    if (index < 0) {
        dimAllButtonsExcept(nullptr);
        return;
    }
    touchUpInsideAction(*m_buttons[static_cast<std::size_t>(index)]);
}

// The badge is made on first use as a subview of the button and stays there afterwards; 0 only
// empties its text. The control itself needs a new layout because it, not the button, places the
// badge.
void ZMSegmentControl::setBadgeNumber(unsigned number, std::size_t segmentIndex) {
    if (segmentIndex >= m_buttons.size())
        return;
    auto& badge = m_badges[segmentIndex];
    if (!badge) {
        badge = ZMBadgeView::create();
        m_buttons[segmentIndex]->addSubview(badge);
    }
    badge->setBadgeNumber(number);
    setNeedsLayout();
}

ui::Ref<ZMBadgeView> ZMSegmentControl::badgeAt(std::size_t segmentIndex) const {
    return segmentIndex < m_badges.size() ? m_badges[segmentIndex] : nullptr;
}

void ZMSegmentControl::layoutSubviews() {
    // Both sizes limit the loop because setButtons can change the number of buttons without
    // touching the badge slots.
    for (std::size_t i = 0; i < m_badges.size() && i < m_buttons.size(); ++i) {
        const auto& badge = m_badges[i];
        if (!badge)
            continue;
        const auto& button = m_buttons[i];
        badge->sizeToFit();
        const gfx::Size size = badge->frame().size;
        const auto picture = button->imageForState(ui::ControlStateNormal);
        // The badge is anchored to the button's picture when there is one, since the button may be
        // much larger. For a 100 x 44 button with a 30 x 30 picture the corner is (50 + 15, 22 -
        // 15) = (65, 7), and a 20 x 20 badge centred on it gets the origin (55, -3).
        const gfx::Size anchor = picture ? picture->size() : button->frame().size;
        // Centred on the button, then moved to the anchor's top-right corner.
        const double cx = std::floor(button->bounds().width() * 0.5) + std::floor(anchor.width * 0.5);
        const double cy = std::floor(button->bounds().height() * 0.5) - std::floor(anchor.height * 0.5);
        badge->setFrame({cx - size.width / 2, cy - size.height / 2, size.width, size.height});
        badge->setHidden(badge->badgeLabel()->text().empty());
    }
}

}  // namespace zm
