#include "platform/ui/ActionSheet.h"

namespace ui {

namespace {

constexpr ButtonPanel<ActionSheet, ActionSheetDelegate>::DelegateCalls kDelegateCalls{
    .clicked = &ActionSheetDelegate::actionSheetClickedButtonAtIndex,
    .willPresent = &ActionSheetDelegate::willPresentActionSheet,
    .didPresent = &ActionSheetDelegate::didPresentActionSheet,
    .willDismiss = &ActionSheetDelegate::actionSheetWillDismissWithButtonIndex,
    .didDismiss = &ActionSheetDelegate::actionSheetDidDismissWithButtonIndex,
};

}  // namespace

ActionSheet::ActionSheet(std::string title)
    : ButtonPanel({0, 0, 320, 200}, kDelegateCalls), m_title(std::move(title)) {}

Ref<ActionSheet> ActionSheet::create(std::string title, Weak<ActionSheetDelegate> delegate,
                                     std::optional<std::string> cancelButtonTitle,
                                     std::optional<std::string> destructiveButtonTitle,
                                     std::vector<std::string> otherButtonTitles) {
    auto sheet = makeRef<ActionSheet>(std::move(title));
    sheet->setDelegate(std::move(delegate));
    if (destructiveButtonTitle)
        sheet->m_destructiveButtonIndex = sheet->addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& t : otherButtonTitles)
        sheet->addButtonWithTitle(std::move(t));
    if (cancelButtonTitle)
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(std::move(*cancelButtonTitle)));
    return sheet;
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex() && i != m_destructiveButtonIndex)
            return i;
    return -1;
}

void ActionSheet::showInView(const Ref<View>& view) {
    present([&] { m_shownIn = view; });
}

}  // namespace ui
