/*
 * Builds an action sheet, measures it and shows it as a panel along the bottom of the screen.
 * Creation fixes the button indices, which later decide the extra gap, the button look and the
 * index lookups. Showing runs in one direction: panelLayout() gives the natural rectangles,
 * fitPanelLayout() limits the height, then the frame and content are set from the result before
 * present() is called.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Screen.h"

namespace ui {

namespace {

// Maps the events of the shared ButtonPanel base to this delegate's own method names.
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
    // Indices follow the order of adding: with a destructive title, two others and a cancel title
    // they are 0, 1 and 2, and 3. A missing destructive title leaves its index at -1, and the
    // others then start at 0.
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

// Skips the cancel and destructive buttons wherever they stand, and gives -1 when there is no
// other button.
int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex() && i != m_destructiveButtonIndex)
            return i;
    return -1;
}

// With a title height of 0 and three buttons, cancel last, the buttons start at y 16, 70 and 132,
// and the height is 198.
PanelLayout ActionSheet::panelLayout(double width) const {
    PanelLayout layout;
    const double margin = 20, buttonH = 46;
    const double inner = width - 2 * margin;
    double y = 12;
    const double titleH = gfx::layoutText(m_title, gfx::Font::systemFont(13), {inner, 0}, gfx::LineBreakMode::WordWrap).size.height;
    layout.title = {margin, y, inner, titleH};
    y += titleH + (titleH > 0 ? 12 : 4);
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex() && i > 0)
            y += 8;  // the cancel button stands apart
        layout.buttons.push_back({margin, y, inner, buttonH});
        y += buttonH + 8;
    }
    layout.height = y + 12;
    return layout;
}

void ActionSheet::showInView(const Ref<View>& view) {
    // At the bottom of the screen, in the panel window over every other.
    // Below the status bar at most; a title too long for that scrolls.
    const gfx::Rect area = Screen::bounds();
    PanelLayout layout = panelLayout(area.width());
    // Taken before fitting, which may shorten the title rectangle; the content needs the full text
    // height to scroll.
    const double titleHeight = layout.title.height();
    fitPanelLayout(layout, &PanelLayout::title, area.height() - Screen::kStatusBarHeight);
    setFrame({area.minX(), area.maxY() - layout.height, area.width(), layout.height});
    // The destructive test comes first, so it wins if both indices name the same button.
    placeContent({{m_title, layout.title, gfx::Font::systemFont(13), gfx::Color::white(0.85), titleHeight}}, layout.buttons, [this](int i) {
        return i == m_destructiveButtonIndex ? PanelButtonKind::SheetDestructive
               : i == cancelButtonIndex()    ? PanelButtonKind::SheetCancel
                                             : PanelButtonKind::Sheet;
    });
    present([&] { m_shownIn = view; });
}

}  // namespace ui
