#include "platform/ui/ActionSheet.h"

#include <algorithm>

namespace ui {

namespace {

std::vector<Ref<ActionSheet>>& visible() {
    static std::vector<Ref<ActionSheet>> list;
    return list;
}

}  // namespace

Ref<ActionSheet> ActionSheet::create(std::string title, Weak<ActionSheetDelegate> delegate,
                                     std::optional<std::string> cancelButtonTitle,
                                     std::optional<std::string> destructiveButtonTitle,
                                     std::vector<std::string> otherButtonTitles) {
    auto sheet = makeRef<ActionSheet>(std::move(title));
    sheet->m_delegate = std::move(delegate);
    if (destructiveButtonTitle)
        sheet->m_destructiveButtonIndex = sheet->addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& t : otherButtonTitles)
        sheet->addButtonWithTitle(std::move(t));
    if (cancelButtonTitle)
        sheet->m_cancelButtonIndex = sheet->addButtonWithTitle(std::move(*cancelButtonTitle));
    return sheet;
}

int ActionSheet::addButtonWithTitle(std::string title) {
    m_buttons.push_back(std::move(title));
    return static_cast<int>(m_buttons.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? m_buttons[static_cast<std::size_t>(index)] : std::string();
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelButtonIndex && i != m_destructiveButtonIndex)
            return i;
    return -1;
}

void ActionSheet::showInView(const Ref<View>& view) {
    if (m_visible)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    auto d = delegate();
    if (d)
        d->willPresentActionSheet(*this);
    m_shownIn = view;
    m_visible = true;
    visible().push_back(self);
    if (d)
        d->didPresentActionSheet(*this);
}

void ActionSheet::tapButtonAtIndex(int index) {
    if (!m_visible || index < 0 || index >= numberOfButtons())
        return;
    auto protector = shared_from_this();
    if (auto d = delegate())
        d->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    if (!m_visible)
        return;
    auto protector = shared_from_this();
    auto d = delegate();
    if (d)
        d->actionSheetWillDismissWithButtonIndex(*this, index);
    m_visible = false;
    std::erase(visible(), protector);
    if (d)
        d->actionSheetDidDismissWithButtonIndex(*this, index);
}

std::vector<Ref<ActionSheet>> ActionSheet::visibleActionSheets() { return visible(); }

void ActionSheet::resetForTesting() { visible().clear(); }

}  // namespace ui
