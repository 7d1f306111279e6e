#include "platform/ui/AlertView.h"

namespace ui {

namespace {

constexpr ButtonPanel<AlertView, AlertViewDelegate>::DelegateCalls kDelegateCalls{
    .clicked = &AlertViewDelegate::alertViewClickedButtonAtIndex,
    .willPresent = &AlertViewDelegate::willPresentAlertView,
    .didPresent = &AlertViewDelegate::didPresentAlertView,
    .willDismiss = &AlertViewDelegate::alertViewWillDismissWithButtonIndex,
    .didDismiss = &AlertViewDelegate::alertViewDidDismissWithButtonIndex,
};

}  // namespace

AlertView::AlertView(std::string title, std::string message)
    : ButtonPanel({0, 0, 284, 141}, kDelegateCalls), m_title(std::move(title)),
      m_message(std::move(message)) {}

Ref<AlertView> AlertView::create(std::string title, std::string message, Weak<AlertViewDelegate> delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles) {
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

Ref<TextField> AlertView::textFieldAtIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_textFields.size() ? m_textFields[static_cast<std::size_t>(index)]
                                                                               : nullptr;
}

}  // namespace ui
