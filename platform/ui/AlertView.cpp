#include "platform/ui/AlertView.h"

#include <algorithm>

namespace ui {

namespace {

std::vector<Ref<AlertView>>& visible() {
    static std::vector<Ref<AlertView>> list;
    return list;
}

}  // namespace

Ref<AlertView> AlertView::create(std::string title, std::string message, Weak<AlertViewDelegate> delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles) {
    auto alert = makeRef<AlertView>(std::move(title), std::move(message));
    alert->m_delegate = std::move(delegate);
    if (cancelButtonTitle)
        alert->m_cancelButtonIndex = alert->addButtonWithTitle(std::move(*cancelButtonTitle));
    for (auto& t : otherButtonTitles)
        alert->addButtonWithTitle(std::move(t));
    return alert;
}

int AlertView::addButtonWithTitle(std::string title) {
    m_buttons.push_back(std::move(title));
    return static_cast<int>(m_buttons.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? m_buttons[static_cast<std::size_t>(index)] : std::string();
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelButtonIndex)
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

void AlertView::show() {
    if (m_visible)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto d = delegate();
    if (d)
        d->willPresentAlertView(*this);
    m_visible = true;
    visible().push_back(self);
    if (d)
        d->didPresentAlertView(*this);
}

void AlertView::tapButtonAtIndex(int index) {
    if (!m_visible || index < 0 || index >= numberOfButtons())
        return;
    auto protector = shared_from_this();
    if (auto d = delegate())
        d->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    if (!m_visible)
        return;
    auto protector = shared_from_this();
    auto d = delegate();
    if (d)
        d->alertViewWillDismissWithButtonIndex(*this, index);
    m_visible = false;
    std::erase(visible(), protector);
    if (d)
        d->alertViewDidDismissWithButtonIndex(*this, index);
}

std::vector<Ref<AlertView>> AlertView::visibleAlertViews() { return visible(); }

void AlertView::resetForTesting() { visible().clear(); }

}  // namespace ui
