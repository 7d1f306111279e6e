/*
 * Puts a card with a message and buttons on a dimmed view and reports back through a weak
 * delegate, which is asked to take the view away. loadView() builds the controls, viewWillAppear()
 * writes the texts and layoutContentSubviews() places them, so the view needs its final size
 * before viewWillAppear(). Whether the separate app can be opened decides the card's height, the
 * action button's title and target, and whether the never-show button is seen. This is asked again
 * at each appearance, as the user may have installed the app in between.
 */
#include "messaging/chat/ZMQuillixIAmSorryViewController.h"

#include "core/ZMUserTrack.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLCache.h"

#include <cmath>

namespace zm::msg {
namespace {

constexpr double kContentWidth = 288;
constexpr double kButtonWidth = 233;
constexpr double kButtonHeight = 45;

// A bundle picture stretched from its left cap of 8.
gfx::ImageRef stretched(const std::string& name) {
    auto picture = ui::URLCache::shared()->imageForURL(std::string("bundle://") + name);
    // A picture that isn't found gives null here instead of a call on a null picture.
    return picture ? picture->stretchableImage(8, 0) : nullptr;
}

ui::Ref<ui::Button> wideButton(const std::string& background) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundImage(stretched(background + ".png"), ui::ControlStateNormal);
    button->setBackgroundImage(stretched(background + "_highlighted.png"), ui::ControlStateHighlighted);
    button->setTitleColor(gfx::Color::whiteColor());
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
    return button;
}

}  // namespace

ui::Ref<ZMQuillixIAmSorryViewController> ZMQuillixIAmSorryViewController::create() {
    return ui::makeRef<ZMQuillixIAmSorryViewController>();
}

bool ZMQuillixIAmSorryViewController::isQuillixAppInstalled() {
    const std::string url = fnd::Settings::shared().stringValue(kQuillixAppUrlSetting);
    // Without an address in the settings the answer is no, and the system isn't asked.
    return !url.empty() && ui::Application::sharedApplication().canOpenURL(url);
}

void ZMQuillixIAmSorryViewController::loadView() {
    const gfx::Rect application = ui::Screen::applicationFrame();
    auto root = ui::View::create({0, 0, application.width(), application.height()});
    // The alpha is in the colour and not on the view, where it would fade the card as well.
    root->setBackgroundColor(gfx::Color::black().withAlpha(0.55));
    m_contentView = ui::View::create();
    m_contentView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_contentView->layer().cornerRadius = 10;
    root->addSubview(m_contentView);

    m_titleLabel = ui::Label::create();
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setTextColor(gfx::Color::white(0.6));
    m_titleLabel->setFont(gfx::Font::systemFont(14));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setNumberOfLines(3);
    m_contentView->addSubview(m_titleLabel);

    auto self = std::static_pointer_cast<ZMQuillixIAmSorryViewController>(this->self());
    // Makes a button action from a method. The screen owns the buttons and the buttons their
    // actions, so a strong capture would be a cycle that keeps the screen alive; with the weak one
    // a late tap finds no screen and does nothing.
    const auto on = [weak = ui::Weak<ZMQuillixIAmSorryViewController>(self)](void (ZMQuillixIAmSorryViewController::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto screen = weak.lock())
                ((*screen).*method)();
        };
    };
    m_actionButton = wideButton("quillix_action_button_bg");
    m_actionButton->addAction(on(&ZMQuillixIAmSorryViewController::actionTapped), ui::ControlEventTouchUpInside);
    m_contentView->addSubview(m_actionButton);
    m_cancelButton = wideButton("quillix_cancel_button_bg");
    m_cancelButton->addAction(on(&ZMQuillixIAmSorryViewController::onClickCancelButton), ui::ControlEventTouchUpInside);
    m_contentView->addSubview(m_cancelButton);

    m_neverShowButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto& cache = *ui::URLCache::shared();
    m_neverShowButton->setImage(cache.imageForURL("bundle://quillix_never_show_unselected.png"), ui::ControlStateNormal);
    // One picture for selected and pressed, so a press shows the selected look at once.
    const auto selected = cache.imageForURL("bundle://quillix_never_show_selected.png");
    m_neverShowButton->setImage(selected, ui::ControlStateSelected);
    m_neverShowButton->setImage(selected, ui::ControlStateHighlighted);
    m_neverShowButton->setTitle("不再提示");
    m_neverShowButton->setTitleColor(gfx::Color::black());
    m_neverShowButton->titleLabel()->setFont(gfx::Font::systemFont(14));
    m_neverShowButton->setTitleEdgeInsets({0, 8, 0, 0});
    m_neverShowButton->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    m_neverShowButton->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    m_neverShowButton->addAction(on(&ZMQuillixIAmSorryViewController::onClickNeverShowButton),
                                 ui::ControlEventTouchUpInside);
    m_contentView->addSubview(m_neverShowButton);
    setView(root);
}

void ZMQuillixIAmSorryViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    m_titleLabel->setText(kTitleText);
    m_actionButton->setTitle(isQuillixAppInstalled() ? "打开奎力" : "下载奎力");
    m_cancelButton->setTitle("取消");
    layoutContentSubviews();
}

// Centres the card and stacks the controls downwards, each placed from the frame of the one above,
// so their order here matters. On a view of 320 by 460 the card is at x 16, and at y 115 with the
// app or 132 without it.
void ZMQuillixIAmSorryViewController::layoutContentSubviews() {
    const bool installed = isQuillixAppInstalled();
    const gfx::Rect root = view()->bounds();
    const double height = installed ? kInstalledHeight : kNotInstalledHeight;
    m_contentView->setFrame({std::floor(root.width() / 2 - kContentWidth / 2), std::floor(root.height() / 2 - height / 2),
                             kContentWidth, height});
    const double width = m_contentView->bounds().width();
    const double line = m_titleLabel->font().lineHeight();
    // With lines of 17 the title ends at 66, the action button at 126 and the cancel button at
    // 181. The lower card height of 196 leaves 15 below that; the higher one adds 33 for the
    // never-show button.
    m_titleLabel->setFrame({std::floor(width / 2 - 120), 15, 240, 3 * line});
    m_actionButton->setFrame({std::floor(width / 2 - kButtonWidth / 2), m_titleLabel->frame().maxY() + 15, kButtonWidth,
                              kButtonHeight});
    m_cancelButton->setFrame({m_actionButton->frame().x(), m_actionButton->frame().maxY() + 10, kButtonWidth,
                              kButtonHeight});
    // Kept for actionTapped(), so a tap does what the card was laid out for, even if the app came
    // or went since.
    m_actionOpens = installed;
    m_neverShowButton->setHidden(!installed);
    if (installed) {
        // Just the height is taken from the fitted size; the width is set to 116.5, half a wide
        // button.
        m_neverShowButton->sizeToFit();
        m_neverShowButton->setFrame({m_cancelButton->frame().x(), m_cancelButton->frame().maxY() + 12, kButtonWidth / 2,
                                     m_neverShowButton->frame().height()});
    }
}

void ZMQuillixIAmSorryViewController::actionTapped() {
    if (m_actionOpens)
        onClickOpenQuillixButton();
    else
        onClickDownloadQuillixButton();
}

void ZMQuillixIAmSorryViewController::onClickOpenQuillixButton() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_GroQuilloAd_Button_Open");
    (void)ui::Application::sharedApplication().openURL(fnd::Settings::shared().stringValue(kQuillixAppUrlSetting));
    // The overlay is dismissed whether or not the address could be opened.
    onClickCancelButton();
}

void ZMQuillixIAmSorryViewController::onClickDownloadQuillixButton() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_GroQuilloAd_Button_Download");
    (void)ui::Application::sharedApplication().openURL(fnd::Settings::shared().stringValue(kQuillixStoreUrlSetting));
    onClickCancelButton();
}

void ZMQuillixIAmSorryViewController::onClickCancelButton() {
    if (auto delegate = m_delegate.lock())
        delegate->dismissQuillixActionViewController();
}

void ZMQuillixIAmSorryViewController::onClickNeverShowButton() {
    // Flipped first and then stored, so a second tap stores false again. ZMQuillixViewController
    // reads this key before it shows the overlay.
    m_neverShowButton->setSelected(!m_neverShowButton->isSelected());
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setBoolForKey(m_neverShowButton->isSelected(), kQuillixActionNeverHintKey);
    (void)defaults.synchronize();
}

// The controls are made anew by the next loadView(). The delegate stays, as the owner sets it just
// once, on creation.
void ZMQuillixIAmSorryViewController::viewDidUnload() {
    m_contentView = nullptr;
    m_titleLabel = nullptr;
    m_actionButton = nullptr;
    m_cancelButton = nullptr;
    m_neverShowButton = nullptr;
}

}  // namespace zm::msg
