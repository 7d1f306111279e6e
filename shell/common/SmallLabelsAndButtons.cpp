/*
 * Draws and arranges the small shared widgets and composes picture URLs for the current screen and
 * network. The labels adjust or add to the base class drawing, and the navigation bars replace it
 * with a stretched picture. Standard buttons take their look from one style table, which
 * setButtonZMStyle applies to new and existing buttons alike. The URL functions share one
 * installed server test, and until setPictureServerTest has been called they append nothing.
 */
#include "shell/common/SmallLabelsAndButtons.h"

#include "shell/common/ImageCategories.h"

#include "core/UIDeviceHardware.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/StringFormat.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageView.h"

#include <cmath>

namespace zm {

void UIDeleteLineLabel::setNotDisplayDeleteline(bool hide) {
    m_notDisplayDeleteline = hide;
    setNeedsDisplay();
}

void UIDeleteLineLabel::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ui::Label::drawRect(ctx, rect);
    if (m_notDisplayDeleteline)
        return;
    ctx.saveGState();
    // Filled after the base class has drawn the text, so the bar lies over it. Rounding up keeps
    // it on whole points: a height of 21 gives y = 11.
    ctx.fillRect({rect.x(), std::ceil(rect.height() * 0.5), rect.width(), 1});
    ctx.restoreGState();
}

ui::Ref<ZMInsetsLabel> ZMInsetsLabel::create(gfx::Rect frame, gfx::EdgeInsets insets) {
    auto label = ui::makeRef<ZMInsetsLabel>(frame);
    label->m_insets = insets;
    return label;
}

void ZMInsetsLabel::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // Insets of 5 at top and bottom and 10 at left and right turn a 100 by 30 rectangle into 80 by
    // 20 at (10, 5).
    ui::Label::drawRect(ctx, {rect.x() + m_insets.left, rect.y() + m_insets.top,
                              rect.width() - m_insets.left - m_insets.right,
                              rect.height() - m_insets.top - m_insets.bottom});
}

gfx::Size ZMInsetsLabel::sizeThatFits(gfx::Size size) const {
    const gfx::Size fitted = ui::Label::sizeThatFits(size);
    // Adds back what drawRect takes off, so a label sized to this result leaves the text its full
    // fitted size: 60 by 14 becomes 80 by 24 with insets of 10 at the sides and 5 above and below.
    return {fitted.width + m_insets.left + m_insets.right, fitted.height + m_insets.top + m_insets.bottom};
}

ui::Ref<ZMImageRightButton> ZMImageRightButton::create(gfx::Rect frame) {
    auto button = ui::makeRef<ZMImageRightButton>(frame);
    button->setUp(ui::ButtonType::Custom);
    return button;
}

void ZMImageRightButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    // The base layout must run first, since the sizes of title and picture are taken from it. In a
    // button 100 wide, a title of 40 and a picture of 20 leave 20 on each side, so the title
    // starts at x 20 and the picture at 60.
    const gfx::Size t = titleLabel()->frame().size, i = imageView()->frame().size, b = bounds().size;
    const double left = (b.width - t.width - i.width) * 0.5;
    titleLabel()->setFrame({left, (b.height - t.height) * 0.5, t.width, t.height});
    imageView()->setFrame({left + t.width, (b.height - i.height) * 0.5, i.width, i.height});
}

namespace {

struct ButtonStyle {
    const char* picture;
    double width, height, fontSize;
    bool orange;
};

const ButtonStyle& buttonStyleFor(int style) {
    static const ButtonStyle styles[] = {
        {"orange_button_small_normal", 145, 32, 15, true},   {"orange_button_normal", 300, 38, 16, true},
        {"gray_button_small_normal", 145, 32, 15, false},    {"gray_button_normal", 300, 38, 16, false},
        {"ipad_universal_button_normal", 72, 29, 15, false}, {"ipad_orange_button_normal", 111, 32, 14, true},
        {"ipad_gray_button_normal", 102, 33, 14, false},     {"ipad_buy_button_normal", 118, 42, 15, true},
    };
    // The bound 8 is the length of the table and has to change with it; the index is also the
    // public style number, so the order of the rows matters.
    return style >= 0 && style < 8 ? styles[style] : styles[1];
}

}  // namespace

ui::Ref<ui::Button> buttonWithZMStyle(int style) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    setButtonZMStyle(*button, style);
    return button;
}

void setButtonZMStyle(ui::Button& button, int style) {
    const ButtonStyle& s = buttonStyleFor(style);
    button.setBounds({0, 0, s.width, s.height});
    button.titleLabel()->setFont(gfx::Font::boldSystemFont(s.fontSize));
    button.setTitleColor(s.orange ? gfx::Color::rgb255(210, 44, 0) : gfx::Color::white(106 / 255.0));
    button.setBackgroundImage(imageWithName(s.picture));
    // The negative top inset moves the title up in every style but 0 and 2. Those two get zero
    // insets explicitly, so restyling a button also undoes an earlier shift.
    const bool raised = style != 0 && style != 2;
    button.setTitleEdgeInsets(raised ? gfx::EdgeInsets{-3, 0, 0, 0} : gfx::EdgeInsets{});
}

void UIOrangeNavigationBar::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    if (barStyle() != ui::BarStyle::Black) {
        ui::NavigationBar::drawRect(ctx, rect);
        return;
    }
    // Uses the whole frame size rather than rect, so a partial redraw does not squeeze the
    // picture. If the picture cannot be found, nothing is drawn.
    if (auto picture = imageWithName("navigationbar_orange"))
        ctx.drawImage(picture, {0, 0, frame().width(), frame().height()});
}

void UIQuilloNavigationBar::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (auto picture = imageWithName("navigationbar_blue"))
        ctx.drawImage(picture, {0, 0, frame().width(), frame().height()});
}

ui::Ref<ui::View> addCommonBackgroundView(ui::View& view) {
    auto background = ui::ImageView::createWithImage(imageWithName("orange_tableview_bg"));
    background->setFrame(view.bounds());
    // Keeps the background covering the view when the view is resized later. Each call adds
    // another image view.
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view.addSubview(background);
    view.sendSubviewToBack(background);
    return background;
}

namespace {
AppExecEnvHelper::PictureServerTest& pictureServerTest() {
    // Created on first use, so a test can be installed even during the static initialisation of
    // another source file.
    static AppExecEnvHelper::PictureServerTest test;
    return test;
}
}  // namespace

bool AppExecEnvHelper::isRetinaDisplay() { return UIDeviceHardware::isRetinaDisplay(); }

bool AppExecEnvHelper::isShowRetinaImage() {
    if (!isRetinaDisplay())
        return false;
    // Queried anew on each call, so the same picture can get a different suffix after a network
    // change. With the preference on, the network status no longer matters.
    const auto status = net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
    return status == net::NetworkStatus::ReachableViaWiFi || ZMPrefsHelper::enableNonWifiRetinaImage();
}

std::string AppExecEnvHelper::picUrlSuffixForSize(int normalSize, int retinaSize) {
    const int n = isShowRetinaImage() ? retinaSize : normalSize;
    return fnd::stringWithFormat("_%dx%d.jpg", n, n);
}

std::string AppExecEnvHelper::picUrlSuffixForSize(const std::string& url, int normalSize, int retinaSize) {
    const auto& test = pictureServerTest();
    // The first check keeps an empty std::function from being called, which would throw.
    return test && test(url) ? picUrlSuffixForSize(normalSize, retinaSize) : std::string();
}

std::optional<std::string> AppExecEnvHelper::fullPathForPicUrl(const std::optional<std::string>& url, int normalSize,
                                                               int retinaSize) {
    if (!url)
        return std::nullopt;
    // The suffix follows the complete URL, extension included: sizes 160 and 320 turn "a.jpg" into
    // "a.jpg_160x160.jpg" or "a.jpg_320x320.jpg".
    return *url + picUrlSuffixForSize(*url, normalSize, retinaSize);
}

std::optional<std::string> AppExecEnvHelper::removePicUrlSizeSuffix(const std::optional<std::string>& url) {
    if (!url)
        return std::nullopt;
    // The underscore tells a sized URL from a plain one: "a.jpg_160x160.jpg" becomes "a.jpg",
    // while "a.jpg" itself has no match and is returned as it is.
    auto cut = url->find(".jpg_");
    if (cut == std::string::npos)
        cut = url->find(".png_");
    if (cut == std::string::npos)
        return url;
    return url->substr(0, cut) + ".jpg";
}

void AppExecEnvHelper::setPictureServerTest(PictureServerTest test) { pictureServerTest() = std::move(test); }

}  // namespace zm
