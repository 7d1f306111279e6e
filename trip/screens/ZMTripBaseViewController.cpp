/*
 * Supplies what the trip screens share: the head bar, the foot button, title and line helpers, a
 * way to close the keyboard, and the handling of request starts, ends and errors. The head and
 * foot are built on demand from fields set beforehand, while the title and the right button can
 * still change afterwards. Taps on these buttons run through sendOnTap, which ties a selector to
 * the screen without owning it. The error methods first take the progress view away and then show
 * an alert or lead to the login.
 */
#include "trip/screens/ZMTripBaseViewController.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ImageHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TripLook.h"

#include <algorithm>

namespace zm {

namespace {

const gfx::Color& headShadowColor() {
    static const gfx::Color color = colorWithRed(170, 36, 0, 1);
    return color;
}



// The left cap is handed to triplook::stretchedPicture together with either picture.
struct FootLook {
    const char* normal;
    const char* highlighted;
    int leftCap;
};

// A type without an entry, such as 1, gives nothing, and loadFootView then leaves the button
// without a background. Types 2 and 3 share their pictures and differ only in the cap, 20 against
// 19.
std::optional<FootLook> footLook(int type) {
    switch (type) {
    case 0:
        return FootLook{"btn_blue_normal.png", "btn_blue_pressed.png", 20};
    case 2:
        return FootLook{"trip_btn_yellow_normal.png", "trip_btn_yellow_pressed.png", 20};
    case 3:
        return FootLook{"trip_btn_yellow_normal.png", "trip_btn_yellow_pressed.png", 19};
    case 4:
        return FootLook{"btn_red_pressed.png", "btn_red_pressed.png", 20};
    default:
        return std::nullopt;
    }
}

// For a null result the button still gets its bar background and its action, only no icon.
const char* rightIcon(int type) {
    switch (type) {
    case 0:
        return "trip_filter.png";
    case 1:
        return "trip_icon_order.png";
    case 2:
        return "trip_icon_confirm.png";
    case 14:
        return "trip_icon_add.png";
    default:
        return nullptr;
    }
}

// Numbered separately from rightIcon: 0 is the add icon here but the filter icon there.
const char* middleRightIcon(int type) {
    switch (type) {
    case 0:
        return "trip_icon_add.png";
    case 12:
        return "icon_regard.png";
    default:
        return nullptr;
    }
}

ui::Ref<ui::Label> headTitleLabel(const gfx::Rect& frame, const std::string& text, const gfx::Font& font) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::clear());
    label->setShadowColor(headShadowColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    // setHeadTitle finds the label again through this tag.
    label->setTag(ZMTripBaseViewController::kHeadTitleTag);
    return label;
}

}  // namespace

// Registers the two login callbacks under their selector names, so that they can be reached by
// selector.
void ZMTripBaseViewController::describeClass(rt::ClassDescription<ZMTripBaseViewController>& d) {
    d.method(kLoginSuccessSelector, &ZMTripBaseViewController::loginSuccess);
    d.method(kLoginFailedSelector, &ZMTripBaseViewController::loginFailed);
}

void ZMTripBaseViewController::setHeadTitle(std::string title) {
    m_headTitle = std::move(title);
    // Before the view is loaded the title is only stored, and loadHeadView reads it later. A
    // screen that has no head label is left as it is.
    if (!isViewLoaded())
        return;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kHeadTitleTag)))
        label->setText(m_headTitle);
}

// Each of the three right-button setters stores its value and rebuilds the button from all the
// fields, so the order in which they are called does not affect the result.
void ZMTripBaseViewController::setRightButtonType(int type) {
    m_rightButtonType = type;
    updateRightButton();
}

void ZMTripBaseViewController::setRightButtonClickSelector(Selector selector) {
    m_rightSelector = std::move(selector);
    updateRightButton();
}

void ZMTripBaseViewController::setIsRightButtonExist(bool exists) {
    m_rightExists = exists;
    updateRightButton();
}

void ZMTripBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto back = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "返回", ui::BarButtonItemStyle::Bordered,
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMTripBaseViewController>(self()),
                                    &ZMTripBaseViewController::popBack));
    navigationItem()->setLeftBarButtonItem(back);
    view()->setBackgroundColor(gfx::Color::whiteColor());
}

bool ZMTripBaseViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

// The zm:: prefix is needed: a plain popBack would find this member, which takes no argument, and
// not the free function.
void ZMTripBaseViewController::popBack() { zm::popBack(*this); }

void ZMTripBaseViewController::dismissBack() { zm::dismissBack(*this); }

// Without a selector no action is added and a tap does nothing. The button usually sits in the
// screen's own view, so the action holds the screen weakly to avoid a cycle. The static cast is
// valid because the reference comes from self(), which is this very object.
void ZMTripBaseViewController::sendOnTap(ui::Button& button, Selector selector) {
    if (!selector)
        return;
    button.addAction(
        [weak = rt::Weak<ui::ViewController>(self()), selector = std::move(selector)](ui::Control& control) {
            auto screen = std::static_pointer_cast<ZMTripBaseViewController>(weak.lock());
            auto* tapped = dynamic_cast<ui::Button*>(&control);
            if (screen && tapped)
                selector(*screen, *tapped);
        },
        ui::ControlEventTouchUpInside);
}

// Returns the foot without adding it, so the caller decides where it goes. Type, title and
// selector are read now, so they must be set before the call; later changes do not reach a foot
// already built. The button leaves 10 points at each side of the 320 wide foot.
ui::Ref<ui::View> ZMTripBaseViewController::loadFootView() {
    auto foot = ui::View::create({0, 0, 320, 60});
    foot->setBackgroundColor(gfx::Color::clear());
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({10, 10, 300, 39});
    if (auto look = footLook(m_footBtnType)) {
        button->setBackgroundImage(triplook::stretchedPicture(look->normal, look->leftCap), ui::ControlStateNormal);
        button->setBackgroundImage(triplook::stretchedPicture(look->highlighted, look->leftCap), ui::ControlStateHighlighted);
    }
    button->setAdjustsImageWhenHighlighted(false);
    button->setTitle(m_footTitle, ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
    button->setTitleColor(colorWithRed(210, 44, 0, 1), ui::ControlStateNormal);
    button->setTitleShadowColor(gfx::Color::white(1, 0.6), ui::ControlStateNormal);
    button->titleLabel()->setShadowOffset({0, 1});
    sendOnTap(*button, m_footSelector);
    foot->addSubview(button);
    return foot;
}

// Builds the bar from back to front: the background goes in first so that the buttons and labels
// lie above it. The left and middle button fields are read only here and must be set before.
void ZMTripBaseViewController::loadHeadView() {
    const auto& page = view();
    page->addSubview(ui::ImageView::createWithImage(triplook::picture("trip_navigationbar_bg.png")));
    // The image view was added just above, so it is the last subview.
    page->subviews().back()->setFrame({0, 0, 320, 44});

    auto left = ui::Button::buttonWithType(ui::ButtonType::Custom);
    left->setFrame({7, 7, 50, 30});
    left->setBackgroundImage(triplook::picture("trip_bar_back.png"), ui::ControlStateNormal);
    left->titleLabel()->setFont(gfx::Font::systemFont(14));
    left->setTitle(m_leftButtonType == 1 ? "首页" : "返回", ui::ControlStateNormal);
    left->setTitleShadowColor(headShadowColor(), ui::ControlStateNormal);
    left->titleLabel()->setShadowOffset({0, -1});
    // A selector that was set wins over the type. Otherwise type 2 dismisses the screen and every
    // other type pops it; type 1 changes only the caption.
    Selector leftAction = m_leftSelector;
    if (!leftAction)
        leftAction = m_leftButtonType == 2 ? selector(&ZMTripBaseViewController::dismissBack)
                                           : selector(&ZMTripBaseViewController::popBack);
    sendOnTap(*left, leftAction);
    page->addSubview(left);

    // The flight list page splits the bar into two lines, the title from 4 to 24 and the time from
    // 22 to 42. Elsewhere a single title takes the middle of the bar.
    if (m_flightListPage) {
        page->addSubview(headTitleLabel({100, 4, 120, 20}, m_headTitle, gfx::Font::systemFont(20)));
        m_labelTime = headTitleLabel({60, 22, 200, 20}, m_flightTimeTitle, gfx::Font::systemFont(12));
        page->addSubview(m_labelTime);
    } else {
        page->addSubview(headTitleLabel({60, 7, 200, 30}, m_headTitle, headerFont()));
    }

    // A setter may already have added the right button before the bar existed. Building it again
    // here puts it above the background just added.
    updateRightButton();

    if (m_middleRightExists) {
        auto middle = ui::Button::buttonWithType(ui::ButtonType::Custom);
        middle->setFrame({224, 7, 39, 39});
        if (const char* icon = middleRightIcon(m_middleRightButtonType))
            middle->setImage(triplook::picture(icon), ui::ControlStateNormal);
        sendOnTap(*middle, m_middleRightSelector);
        page->addSubview(middle);
    }
}

// Replaces the button and never alters it: sendOnTap adds an action to whatever button it gets, so
// a kept button could still fire its earlier selector. With m_rightExists off the old button is
// removed and none follows.
void ZMTripBaseViewController::updateRightButton() {
    if (m_topRightButton) {
        m_topRightButton->removeFromSuperview();
        m_topRightButton.reset();
    }
    if (!m_rightExists)
        return;
    auto right = ui::Button::buttonWithType(ui::ButtonType::Custom);
    right->setFrame({278, 7, 35, 30});
    right->setBackgroundImage(triplook::picture("trip_bar_right.png"), ui::ControlStateNormal);
    if (const char* icon = rightIcon(m_rightButtonType))
        right->setImage(triplook::picture(icon), ui::ControlStateNormal);
    sendOnTap(*right, m_rightSelector);
    view()->addSubview(right);
    m_topRightButton = right;
}

void ZMTripBaseViewController::loadLineView() {
    // Starting at 43.5 and half a point high, the line ends at 44, the lower edge of the head bar.
    auto line = ui::View::create({0, 43.5, 320, 0.5});
    line->setBackgroundColor(colorWithRed(204, 204, 204, 1));
    view()->addSubview(line);
}

ui::Ref<ui::View> ZMTripBaseViewController::lineWithFrame(const gfx::Rect& frame) {
    auto line = ui::View::create(frame);
    line->setBackgroundColor(colorWithRed(204, 204, 204, 1));
    return line;
}

ui::Ref<ui::Button> ZMTripBaseViewController::btnWithFrame(const gfx::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(imageWithColor(gfx::Color::whiteColor()), ui::ControlStateNormal);
    // One grey picture serves both the highlighted and the selected state, so a selected button
    // looks the same as a pressed one.
    const auto pressed = imageWithColor(colorWithRed(224, 224, 224, 1));
    button->setBackgroundImage(pressed, ui::ControlStateHighlighted);
    button->setBackgroundImage(pressed, ui::ControlStateSelected);
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

void ZMTripBaseViewController::addTitleView(const std::string& text) {
    if (text.empty())
        return;
    const gfx::Size box{215, 500};
    gfx::Font font = gfx::Font::boldSystemFont(22);
    gfx::Size measured;
    bool fits = false;
    for (double size : {22.0, 20.0, 18.0}) {
        font = gfx::Font::boldSystemFont(size);
        measured = gfx::sizeWithFontConstrainedToSize(text, font, box, gfx::LineBreakMode::WordWrap);
        if (measured.height <= font.lineHeight()) {
            fits = true;
            break;
        }
    }
    // Read before the font drops to 16, so the height limit below is two lines of the 18 point
    // font the text was last measured with.
    const double lastLineHeight = font.lineHeight();
    if (!fits)
        font = gfx::Font::boldSystemFont(16);
    // If that line height is 22 and the text measured 66, the label gets 44 and starts at 4,
    // centred in a band of 52. A single line of 26 starts at 13.
    const double height = std::min(measured.height, lastLineHeight * 2);
    auto label = ui::Label::create({54, (52 - height) / 2, measured.width, height});
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextColor(colorWithRed(76, 76, 76, 1));
    label->setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(label);
}

// Lays a clear button over the whole view, so that the next tap anywhere on it closes the
// keyboard. An earlier catcher is removed first, or it would stay in the view with nothing left
// pointing to it.
void ZMTripBaseViewController::getReadyForceClosingKeyboard(const ui::Ref<ui::TextField>& field) {
    m_currentTextField = field;
    if (m_keyboardCatcher)
        m_keyboardCatcher->removeFromSuperview();
    m_keyboardCatcher = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_keyboardCatcher->setFrame(view()->bounds());
    m_keyboardCatcher->setBackgroundColor(gfx::Color::clear());
    sendOnTap(*m_keyboardCatcher, selector(&ZMTripBaseViewController::forceCloseKeyboard));
    view()->addSubview(m_keyboardCatcher);
}

// Can be called when the field is gone or no catcher is up, as both are tested. Removing the
// catcher gives the views below it their touches back.
void ZMTripBaseViewController::forceCloseKeyboard() {
    if (auto field = m_currentTextField.lock())
        field->resignFirstResponder();
    if (m_keyboardCatcher) {
        m_keyboardCatcher->removeFromSuperview();
        m_keyboardCatcher.reset();
    }
}

bool ZMTripBaseViewController::requestStart() {
    zm::requestStart(*this);
    return true;
}

bool ZMTripBaseViewController::requestEnd() {
    zm::requestEnd(*this);
    return true;
}

// An unauthorised user is sent to the login and sees no alert. Other texts are shown, an empty one
// as "未知错误", and a text that contains kDuplicateFocusText anywhere gets an alert with its own
// title. The result is true on each path.
bool ZMTripBaseViewController::requestError(const std::string& text) {
    removeProgressingView(*this);
    if (text == kUnauthorizedUser) {
        handleHttpEngineShouldLogin();
        return true;
    }
    const std::string shown = text.empty() ? "未知错误" : text;
    if (shown.find(kDuplicateFocusText) != std::string::npos)
        showAlertWithTitle("关注失败", {}, shown, std::string(kAlertOkTitle), std::nullopt, 0);
    else
        showAlert(shown);
    return true;
}

bool ZMTripBaseViewController::requestErrorDic(const fnd::Dictionary& error) {
    removeProgressingView(*this);
    // A missing key gives an empty string, so an incomplete dictionary still leads to an alert.
    auto text = [&](const char* key) {
        const fnd::Value* value = error.find(key);
        return value ? value->stringValue() : std::string();
    };
    showAlertWithTitle(text("errorTitle"), text("errorMsg"));
    return true;
}

void ZMTripBaseViewController::requestNoNetworkError() {
    removeProgressingView(*this);
    showAlertWithTitle("警告", {}, "网络连接不可用，请检查网络设置。", std::string("我知道了"), std::nullopt, 0);
}

void ZMTripBaseViewController::handleHttpEngineShouldLogin() { zm::handleHttpEngineShouldLogin(self()); }

// The text is not looked at: any error arriving here leads to the login, whereas requestError
// tells the cases apart.
bool ZMTripBaseViewController::handleHttpEngineError(const std::string&) {
    handleHttpEngineShouldLogin();
    return true;
}

}  // namespace zm
