/*
 * Shows a picture of characters, takes what the user types and reports the outcome through the
 * notification center instead of a direct callback. The picture's address must be set first, by
 * the factory or by initWithCheckCodeURL, because loadView reads it once when it builds the views.
 * From then on the text field drives the finish button: viewDidAppear sets its state and the
 * field's delegate call updates it before each edit. Both buttons post their notification first
 * and then dismiss the screen.
 */
#include "messaging/chat/ZMQuillixCheckCodeViewController.h"

#include "messaging/chat/MessengerAccess.h"
#include "messaging/chat/ZMQuilloUser.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace zm::msg {
namespace {

// With both side margins flexible, a view of fixed width that starts centred stays centred when
// the parent's width changes.
constexpr unsigned kFlexibleSides = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;

}  // namespace

ui::Ref<ZMQuillixCheckCodeViewController> ZMQuillixCheckCodeViewController::createWithCheckCodeURL(std::string url) {
    auto screen = create();
    screen->m_checkCodeURL = std::move(url);
    return screen;
}

void ZMQuillixCheckCodeViewController::describeClass(rt::ClassDescription<ZMQuillixCheckCodeViewController>& d) {
    // Registers the selector under which a caller that knows the class only by name can pass the
    // address in.
    d.method("initWithCheckCodeURL:", &ZMQuillixCheckCodeViewController::initWithCheckCodeURL);
}

void ZMQuillixCheckCodeViewController::initWithCheckCodeURL(const fnd::Value& url) {
    m_checkCodeURL = url.stringValue();
}

const ui::Ref<ui::BarButtonItem>& ZMQuillixCheckCodeViewController::activityButtonItem() {
    if (!m_activityButtonItem) {
        auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
        m_activityButtonItem = ui::BarButtonItem::createWithCustomView(spinner);
    }
    return m_activityButtonItem;
}

void ZMQuillixCheckCodeViewController::loadView() {
    const gfx::Rect application = ui::Screen::applicationFrame();
    auto root = ui::View::create({0, 0, application.width(), application.height()});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->setBackgroundColor(gfx::Color::white(238 / 255.0));
    setTitle("安全验证");
    // The screen owns both bar items and they hold these actions, so capturing it strongly would
    // keep it alive for ever.
    auto weak = ui::Weak<ZMQuillixCheckCodeViewController>(std::static_pointer_cast<ZMQuillixCheckCodeViewController>(self()));
    m_cancelButtonItem = ui::BarButtonItem::createWithTitle("取消", ui::BarButtonItemStyle::Bordered);
    m_cancelButtonItem->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->onClickCancelButton();
    });
    m_finishButtonItem = ui::BarButtonItem::createWithTitle("完成", ui::BarButtonItemStyle::Done);
    m_finishButtonItem->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->onClickFinishButton();
    });
    navigationItem()->setLeftBarButtonItem(m_cancelButtonItem);
    navigationItem()->setRightBarButtonItem(m_finishButtonItem);

    m_titleLabel = ui::Label::create();
    m_titleLabel->setAutoresizingMask(kFlexibleSides);
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setTextColor(gfx::Color::white(0.6));
    m_titleLabel->setFont(gfx::Font::systemFont(18));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    // Two lines match the label's height of two line heights in layoutSubviews; change them
    // together, or the text is cut off.
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setText(kExplanation);
    root->addSubview(m_titleLabel);

    m_checkCodeImageView = ui::URLImageView::create();
    m_checkCodeImageView->setAutoresizingMask(kFlexibleSides);
    m_checkCodeImageView->setBackgroundColor(gfx::Color::clear());
    m_checkCodeImageView->setUrlPath(m_checkCodeURL);
    root->addSubview(m_checkCodeImageView);

    m_checkCodeTextField = ui::TextField::create();
    m_checkCodeTextField->setAutoresizingMask(kFlexibleSides);
    m_checkCodeTextField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    m_checkCodeTextField->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    m_checkCodeTextField->setFont(gfx::Font::boldSystemFont(22));
    m_checkCodeTextField->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    root->addSubview(m_checkCodeTextField);
    // The root must be installed and all three subviews created before layoutSubviews runs,
    // because it takes the width from view() and uses the subviews without a null test.
    setView(root);
    layoutSubviews();
}

// Each frame starts from the bottom of the one above, so the order matters. In a 320-point view
// with a 22-point line, the label spans y 20 to 64 from x = 20, the picture 79 to 109 from x =
// 110, and the field 119 to 155 from x = 20.
void ZMQuillixCheckCodeViewController::layoutSubviews() {
    const double width = view()->bounds().width();
    const double line = m_titleLabel->font().lineHeight();
    m_titleLabel->setFrame({width / 2 - 140, 20, 280, 2 * line});
    m_checkCodeImageView->setFrame({width / 2 - 50, m_titleLabel->frame().maxY() + 15, 100, 30});
    m_checkCodeTextField->setFrame({m_titleLabel->frame().x(), m_checkCodeImageView->frame().maxY() + 10, 280, 36});
}

void ZMQuillixCheckCodeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    (void)m_checkCodeTextField->becomeFirstResponder();
    // The delegate call below comes only with edits, so the first state is set here: disabled for
    // an empty field, enabled if text is still there when the screen appears again.
    m_finishButtonItem->setEnabled(!m_checkCodeTextField->text().empty());
}

std::optional<bool> ZMQuillixCheckCodeViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    ui::TextField& field, ui::TextRange range, const std::string& replacement) {
    // The field still holds the old text at this point, so the length after the edit is worked out
    // as old minus removed plus inserted, in UTF-16 units. Deleting the only character gives 1 - 1
    // + 0 = 0 and disables the button; typing one into an empty field gives 1. The min keeps the
    // unsigned subtraction from wrapping if the range is longer than the text.
    const std::size_t after = ui::utf16Length(field.text()) - std::min(range.length, ui::utf16Length(field.text())) +
                              ui::utf16Length(replacement);
    m_finishButtonItem->setEnabled(after > 0);
    // No edit is refused; the call serves only to keep the button in step.
    return true;
}

// A missing field counts as empty text, and empty text neither posts nor closes. The address
// travels with the code so that the receiver can tell which picture it answers.
void ZMQuillixCheckCodeViewController::onClickFinishButton() {
    const std::string code = m_checkCodeTextField ? m_checkCodeTextField->text() : std::string();
    if (code.empty())
        return;
    fnd::NotificationCenter::defaultCenter().postNotificationName(
        kQuilloDidFinishLoginCheckAuthCodeNotification, nullptr,
        fnd::Value::dictionary({{kQueryKeyAuthCode, code}, {MessengerAccess::kQueryKeyAuthCodeUrl, m_checkCodeURL}}));
    dismissViewControllerAnimated(true);
}

void ZMQuillixCheckCodeViewController::onClickCancelButton() {
    fnd::NotificationCenter::defaultCenter().postNotificationName(kQuilloDidGiveupLoginCheckAuthCodeNotification);
    dismissViewControllerAnimated(true);
}

// Drops only the views that loadView makes again. The address is kept, so a reload can show the
// picture once more, but typed text goes with the field.
void ZMQuillixCheckCodeViewController::viewDidUnload() {
    m_titleLabel = nullptr;
    m_checkCodeImageView = nullptr;
    m_checkCodeTextField = nullptr;
}

}  // namespace zm::msg
