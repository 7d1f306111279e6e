/*
 * Keeps a button's titles, colours and pictures in maps keyed by control state and shows the
 * entries for the current state in a label and an image view. Content setters and state changes
 * both lead to refreshContent(), which looks the values up again, fills the two subviews and asks
 * for layout and redraw. layoutSubviews() then places picture and title side by side. The
 * factories call setUp() right after construction, and the other methods rely on the subviews it
 * creates.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

Button::Button(gfx::Rect frame) : Control(frame) {}

Ref<Button> Button::buttonWithType(ButtonType type) {
    auto button = makeRef<Button>(gfx::Rect{});
    button->setUp(type);
    return button;
}

Ref<Button> Button::create(gfx::Rect frame) {
    auto button = makeRef<Button>(frame);
    button->setUp(ButtonType::Custom);
    return button;
}

// Must run before any content is set or the button is measured, since the label and image view are
// null until then. The constructor does not call it; the factories do.
void Button::setUp(ButtonType type) {
    m_type = type;
    m_titleLabel = Label::create();
    m_titleLabel->setBackgroundColor(std::nullopt);
    m_titleLabel->setFont(gfx::Font::boldSystemFont(type == ButtonType::Custom ? 18 : 15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(gfx::LineBreakMode::MiddleTruncation);
    // Both subviews start hidden, and refreshContent() shows each once it has something to
    // display.
    m_titleLabel->setHidden(true);
    m_imageView = ImageView::create();
    m_imageView->setHidden(true);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    // Gives the normal state a title colour from the start, so titleColorForState() has a fallback
    // for any state.
    m_titleColors[ControlStateNormal] = type == ButtonType::Custom ? gfx::Color::whiteColor()
                                                                   : gfx::Color::rgb255(50, 79, 133);
    // These types get a fixed size in place of the empty frame from buttonWithType(). create()
    // uses Custom, so the caller's frame is kept.
    if (type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark ||
        type == ButtonType::ContactAdd)
        setFrame({0, 0, 29, 31});
}

// An exact entry wins even if its value is empty: a title of "" set for highlighted hides the
// title in that state instead of showing the normal one. Only the highlighted bit has a fallback
// of its own; other combinations without an exact entry go straight to normal.
template <class T>
T Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    if (auto it = values.find(state); it != values.end())
        return it->second;
    // Highlighted-and-selected falls back to highlighted, then to normal.
    if (auto it = values.find(state & ControlStateHighlighted); state & ControlStateHighlighted && it != values.end())
        return it->second;
    if (auto it = values.find(ControlStateNormal); it != values.end())
        return it->second;
    // Nothing set gives an empty string or a null image. For colours this would be a default
    // colour, so the colour getters check for entries first and return nullopt.
    return T{};
}

void Button::setTitle(std::string title, unsigned state) {
    m_titles[state] = std::move(title);
    refreshContent();
}

std::string Button::titleForState(unsigned state) const { return lookup(m_titles, state); }

std::string Button::accessibilityLabel() const {
    if (std::string label = View::accessibilityLabel(); !label.empty())
        return label;
    if (std::string title = currentTitle(); !title.empty())
        return title;
    // The front picture is tried before the background, and pictures without a name are passed
    // over.
    for (const gfx::ImageRef& image : {currentImage(), currentBackgroundImage()})
        if (image && !image->name().empty())
            return image->name();
    return {};
}

void Button::setTitleColor(const gfx::Color& color, unsigned state) {
    m_titleColors[state] = color;
    refreshContent();
}

std::optional<gfx::Color> Button::titleColorForState(unsigned state) const {
    if (m_titleColors.count(state) || m_titleColors.count(ControlStateNormal))
        return lookup(m_titleColors, state);
    return std::nullopt;
}

void Button::setTitleShadowColor(const gfx::Color& color, unsigned state) {
    m_shadowColors[state] = color;
    refreshContent();
}

std::optional<gfx::Color> Button::titleShadowColorForState(unsigned state) const {
    if (m_shadowColors.count(state) || m_shadowColors.count(ControlStateNormal))
        return lookup(m_shadowColors, state);
    return std::nullopt;
}

void Button::setImage(gfx::ImageRef image, unsigned state) {
    m_images[state] = std::move(image);
    refreshContent();
}

gfx::ImageRef Button::imageForState(unsigned state) const { return lookup(m_images, state); }

void Button::setBackgroundImage(gfx::ImageRef image, unsigned state) {
    m_backgroundImages[state] = std::move(image);
    refreshContent();
}

gfx::ImageRef Button::backgroundImageForState(unsigned state) const { return lookup(m_backgroundImages, state); }

void Button::setContentEdgeInsets(gfx::EdgeInsets insets) {
    m_contentEdgeInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(gfx::EdgeInsets insets) {
    m_titleEdgeInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(gfx::EdgeInsets insets) {
    m_imageEdgeInsets = insets;
    setNeedsLayout();
}

void Button::stateDidChange() { refreshContent(); }

void Button::refreshContent() {
    const unsigned s = state();
    const std::string title = titleForState(s);
    m_titleLabel->setText(title);
    m_titleLabel->setHidden(title.empty());
    // Without a colour for the state the label keeps the one it has, whereas a missing shadow
    // colour is passed on as nullopt.
    if (auto color = titleColorForState(s))
        m_titleLabel->setTextColor(*color);
    m_titleLabel->setShadowColor(titleShadowColorForState(s));
    gfx::ImageRef image = imageForState(s);
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    // A new title or picture can change the widths that the side by side placement is worked out
    // from.
    setNeedsLayout();
    setNeedsDisplay();
}

// Picture and title are placed as one group. With content 100 wide, a picture of 20 and a title of
// 50, the centred group of 70 starts at 15 and the title at 35. A left title inset of 10 with 0 on
// the right then moves the title by 5, to 40.
void Button::layoutSubviews() {
    const gfx::Rect content = bounds().inset(m_contentEdgeInsets);
    // A picture larger than the content shrinks to it, as the device's buttons draw it: a full-screen hint's
    // picture taller than its button would reach over the bars beside it.
    gfx::Size imageSize = m_imageView->image() ? m_imageView->image()->size() : gfx::Size{};
    // Width and height are limited separately, so proportions may change: a 40 by 60 picture in
    // content of 100 by 44 becomes 40 by 44. The inner max keeps the size from going negative when
    // the insets exceed the bounds.
    imageSize = {std::min(imageSize.width, std::max(0.0, content.width())),
                 std::min(imageSize.height, std::max(0.0, content.height()))};
    gfx::Size titleSize = m_titleLabel->text().empty() ? gfx::Size{} : m_titleLabel->sizeThatFits({});
    // The title's insets take room from it only where its text would not fit otherwise; they move it by
    // half their difference, as insetting its rectangle would.
    const gfx::EdgeInsets& t = m_titleEdgeInsets;
    // With content 100 wide, a picture of 20 and insets adding up to 10, the title may take up to
    // 70: a text of 50 keeps its width, one of 90 is cut to 70.
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.width() - imageSize.width - t.left - t.right));
    const double total = imageSize.width + titleSize.width;
    // Alignments other than centre and right leave the group at the left edge.
    double x = content.x();
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Center)
        x += (content.width() - total) / 2;
    else if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Right)
        x += content.width() - total;
    // Picture and title are aligned separately, each by its own height: in content 44 high, a
    // centred title 20 high starts 12 below the content's top.
    auto top = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ControlContentVerticalAlignment::Top: return content.y();
        case ControlContentVerticalAlignment::Bottom: return content.maxY() - h;
        default: return content.y() + (content.height() - h) / 2;
        }
    };
    // The image's insets move it by half their difference and never change its size, as the title's do.
    const gfx::EdgeInsets& i = m_imageEdgeInsets;
    // Insets of 4 on the left and 10 on the right move the picture by (4 - 10) / 2 = -3, that is 3
    // to the left.
    m_imageView->setFrame({x + (i.left - i.right) / 2, top(imageSize.height) + (i.top - i.bottom) / 2, imageSize.width,
                           imageSize.height});
    m_titleLabel->setFrame(gfx::Rect(x + imageSize.width + (t.left - t.right) / 2, top(titleSize.height) + (t.top - t.bottom) / 2,
                                     titleSize.width, titleSize.height));
}

// Ignores the offered size and uses the picture's full size, without the shrinking done in layout.
// The title's and image's own insets are not counted, as they mainly shift things. A picture of 20
// by 20 beside a title of 50 by 18 gives 70 by 20.
gfx::Size Button::sizeThatFits(gfx::Size) const {
    const gfx::Size imageSize = m_imageView->image() ? m_imageView->image()->size() : gfx::Size{};
    const gfx::Size titleSize = m_titleLabel->text().empty() ? gfx::Size{} : m_titleLabel->sizeThatFits({});
    gfx::Size size{imageSize.width + titleSize.width, std::max(imageSize.height, titleSize.height)};
    // The background sets a minimum: one of 60 by 44 raises 70 by 20 to 70 by 44. Content insets
    // are added after that, so 5 on each side makes 80 by 54.
    if (auto bg = currentBackgroundImage()) {
        size.width = std::max(size.width, bg->size().width);
        size.height = std::max(size.height, bg->size().height);
    }
    return {size.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right,
            size.height + m_contentEdgeInsets.top + m_contentEdgeInsets.bottom};
}

}  // namespace ui
