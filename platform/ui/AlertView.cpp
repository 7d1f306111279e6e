/*
 * Builds an alert with a title, a message, optional text fields and buttons, and centres it on the
 * screen. The style decides which text fields exist, and their number adds height in
 * panelLayout(). show() fits that layout to the screen, then places the fields in the space
 * reserved for them, sets the frame and content, and presents the panel last.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Screen.h"

namespace ui {

namespace {

// Maps the events of the shared ButtonPanel base to the alert delegate's methods.
constexpr ButtonPanel<AlertView, AlertViewDelegate>::DelegateCalls kAlertViewDelegateCalls{
    .clicked = &AlertViewDelegate::alertViewClickedButtonAtIndex,
    .willPresent = &AlertViewDelegate::willPresentAlertView,
    .didPresent = &AlertViewDelegate::didPresentAlertView,
    .willDismiss = &AlertViewDelegate::alertViewWillDismissWithButtonIndex,
    .didDismiss = &AlertViewDelegate::alertViewDidDismissWithButtonIndex,
};

}  // namespace

AlertView::AlertView(std::string title, std::string message)
    : ButtonPanel({0, 0, 284, 141}, kAlertViewDelegateCalls), m_title(std::move(title)),
      m_message(std::move(message)) {}

Ref<AlertView> AlertView::create(std::string title, std::string message, Weak<AlertViewDelegate> delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles) {
    // The cancel button is added first, so it has index 0 and the others follow from 1; without it
    // the others start at 0.
    auto alert = makeRef<AlertView>(std::move(title), std::move(message));
    alert->setDelegate(std::move(delegate));
    if (cancelButtonTitle)
        alert->setCancelButtonIndex(alert->addButtonWithTitle(std::move(*cancelButtonTitle)));
    for (auto& t : otherButtonTitles)
        alert->addButtonWithTitle(std::move(t));
    return alert;
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex())
            return i;
    return -1;
}

// Replaces all fields, so text typed into the old ones is not carried over. Default leaves none,
// LoginAndPasswordInput makes a plain field 0 and a secure field 1, and each other style makes one
// field. The frames given here are provisional, as show() sets them again.
void AlertView::setAlertViewStyle(AlertViewStyle style) {
    m_style = style;
    for (auto& f : m_textFields)
        f->removeFromSuperview();
    m_textFields.clear();
    if (style == AlertViewStyle::Default)
        return;
    auto first = TextField::create({12, 50, 260, 25});
    first->setSecureTextEntry(style == AlertViewStyle::SecureTextInput);
    m_textFields.push_back(first);
    if (style == AlertViewStyle::LoginAndPasswordInput) {
        auto password = TextField::create({12, 80, 260, 25});
        password->setSecureTextEntry(true);
        m_textFields.push_back(password);
    }
    for (auto& f : m_textFields)
        addSubview(f);
}

// Gives null for a negative index or one past the last field, so with the Default style every
// index gives null.
Ref<TextField> AlertView::textFieldAtIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_textFields.size() ? m_textFields[static_cast<std::size_t>(index)]
                                                                               : nullptr;
}

namespace {
constexpr double kAlertWidth = 284;
constexpr double kPanelMargin = 12;
constexpr double kButtonHeight = 43;
constexpr double kAlertScreenMargin = 20;
}  // namespace

PanelLayout AlertView::panelLayout(double width) const {
    PanelLayout layout;
    const double inner = width - 2 * kPanelMargin;
    double y = kPanelMargin + 4;
    const double titleH = gfx::layoutText(m_title, gfx::Font::boldSystemFont(18), {inner, 0}, gfx::LineBreakMode::WordWrap).size.height;
    layout.title = {kPanelMargin, y, inner, titleH};
    y += titleH + (titleH > 0 ? 4 : 0);
    const double messageH =
        m_message.empty() ? 0 : gfx::layoutText(m_message, gfx::Font::systemFont(16), {inner, 0}, gfx::LineBreakMode::WordWrap).size.height;
    layout.message = {kPanelMargin, y, inner, messageH};
    // Reserves 31 for each field, 25 of height and 6 of gap; show() must step by the same amount
    // or the fields would run into the buttons.
    y += messageH + 10 + 31.0 * m_textFields.size();
    const int n = numberOfButtons();
    // Exactly two buttons share a row: at width 284 each is 126 wide, starting at x 12 and 146.
    // Any other number is stacked at full width.
    if (n == 2) {
        const double w = (inner - 8) / 2;
        layout.buttons = {{kPanelMargin, y, w, kButtonHeight}, {kPanelMargin + w + 8, y, w, kButtonHeight}};
        y += kButtonHeight + 7;
    } else {
        for (int i = 0; i < n; ++i) {
            layout.buttons.push_back({kPanelMargin, y, inner, kButtonHeight});
            y += kButtonHeight + 7;
        }
    }
    // Takes back the 7 added after the last button, leaving just the panel margin below it.
    layout.height = y + kPanelMargin - 7;
    return layout;
}

void AlertView::show() {
    // On the screen with a margin above and below; a message too long for that scrolls.
    PanelLayout layout = panelLayout(kAlertWidth);
    // The full text height, kept before fitting may shorten the message rectangle, so that the
    // content can scroll through all of it.
    const double messageHeight = layout.message.height();
    const gfx::Rect screen = Screen::bounds();
    fitPanelLayout(layout, &PanelLayout::message, screen.height() - 2 * kAlertScreenMargin);
    // Read from the fitted message rectangle, so the fields follow a shortened message.
    double y = layout.message.maxY() + 10;
    for (auto& field : m_textFields) {
        field->setFrame({kPanelMargin, y, kAlertWidth - 2 * kPanelMargin, 25});
        y += 31;
    }
    setFrame({screen.midX() - kAlertWidth / 2, screen.midY() - layout.height / 2, kAlertWidth, layout.height});
    // Only the message carries a full height, since it is the part that gives way on a small
    // screen.
    placeContent({{m_title, layout.title, gfx::Font::boldSystemFont(18), gfx::Color::whiteColor()},
                  {m_message, layout.message, gfx::Font::systemFont(16), gfx::Color::whiteColor(), messageHeight}},
                 layout.buttons, [this](int i) { return i == cancelButtonIndex() ? PanelButtonKind::AlertCancel : PanelButtonKind::Alert; });
    present();
}

}  // namespace ui
