/*
 * Shows the intro pages in a paging scroll view and remembers the version they were finished for;
 * it also turns hexadecimal values and texts into colours. A caller asks isFirstShow, then creates
 * the controller; loadView builds all pages in one pass, so the items and the finish button's
 * frame must be set before the view loads. The buttons and the drag past the last page all end in
 * showFinished, which stores the version that isFirstShow compares.
 */
#include "shell/common/FirstInAlert.h"

#include "shell/common/ImageCategories.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace zm {

ui::Ref<VKFirstInAlertViewController> VKFirstInAlertViewController::create(
    std::vector<std::shared_ptr<VKFirstInAlertItem>> items) {
    auto controller = ui::makeRef<VKFirstInAlertViewController>();
    controller->m_items = std::move(items);
    return controller;
}

bool VKFirstInAlertViewController::isFirstShow() {
    const fnd::Value stored = fnd::UserDefaults::standardUserDefaults().objectForKey(kFirstInAlertDefaultsKey);
    // A missing or non-text value counts as a first show; any difference in version does too, a
    // lower one included.
    return !stored.isString() || stored.string() != fnd::Bundle::main().version();
}

void VKFirstInAlertViewController::setFinishButtonFrame(gfx::Rect frame) {
    m_finishButtonFrame = frame;
    m_isHavaFinishButton = true;
}

void VKFirstInAlertViewController::loadView() {
    ui::ViewController::loadView();
    const auto& root = view();
    const gfx::Rect bounds = root->bounds();
    auto background = ui::ImageView::createWithImage(imageWithName("home_backgroundview"));
    background->setFrame(bounds);
    root->addSubview(background);
    if (!m_scrollView) {
        m_scrollView = ui::ScrollView::create(bounds);
        m_scrollView->setDelegate(selfAs<ui::ScrollViewDelegate>(this));
        m_scrollView->setScrollEnabled(true);
        m_scrollView->setPagingEnabled(true);
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        m_scrollView->setShowsVerticalScrollIndicator(false);
        root->addSubview(m_scrollView);
    }
    m_scrollView->setContentSize({static_cast<double>(m_items.size()) * kPageWidth, bounds.height()});
    // The buttons keep the action and the controller keeps the buttons through its views, so a
    // strong reference here would form a cycle. The lock also keeps the controller alive while
    // showFinished runs.
    std::weak_ptr<VKFirstInAlertViewController> weak =
        std::static_pointer_cast<VKFirstInAlertViewController>(self());
    auto finish = [weak](ui::Control&) {
        if (auto controller = weak.lock())
            controller->showFinished();
    };
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto page = ui::View::create({static_cast<double>(i) * kPageWidth, 0, kPageWidth, bounds.height()});
        if (auto picture = getImgViewByIndex(static_cast<int>(i))) {
            picture->setFrame({0, 0, kPageWidth, bounds.height()});
            page->addSubview(picture);
        }
        auto close = ui::Button::create({280, 0, 40, 40});
        close->setAccessibilityLabel("close");
        close->addAction(finish, ui::ControlEventTouchUpInside);
        page->addSubview(close);
        if (i + 1 == m_items.size() && m_isHavaFinishButton) {
            auto done = ui::Button::create(m_finishButtonFrame);
            done->setAccessibilityLabel("finish");
            done->addAction(finish, ui::ControlEventTouchUpInside);
            page->addSubview(done);
        }
        m_scrollView->addSubview(page);
    }
}

ui::Ref<ui::ImageView> VKFirstInAlertViewController::getImgViewByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    // The owner's view wins over imgName, and a view made here is kept in the item for later
    // calls. An item with neither gives null, and its page then has no picture.
    auto& item = *m_items[static_cast<std::size_t>(index)];
    if (!item.view && !item.imgName.empty())
        item.view = ui::ImageView::createWithImage(imageWithName(item.imgName));
    return item.view;
}

// The next scrollViewDidScroll works the index out again from the offset.
void VKFirstInAlertViewController::pageBack() { m_currentPageIndex = std::max(0, m_currentPageIndex - 1); }

void VKFirstInAlertViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // A table view is a scroll view too; its scrolling must not change the page index.
    if (dynamic_cast<ui::TableView*>(&scrollView))
        return;
    const double width = scrollView.bounds().width();
    if (width <= 0)
        return;
    const double x = scrollView.contentOffset().x;
    m_currentPageIndex = static_cast<int>(std::abs(x) / width);
    const long integralWidth = static_cast<long>(width);
    // With three pages of 320, x = 741 gives index 2 and a remainder of 101, which finishes; 740
    // does not. A drag to the left of the first page leaves a negative remainder and never
    // finishes. The check on integralWidth prevents a division by zero for widths below 1.
    if (m_currentPageIndex == static_cast<int>(m_items.size()) - 1 && integralWidth > 0 &&
        static_cast<long>(x) % integralWidth > 100)
        showFinished();
}

void VKFirstInAlertViewController::showFinished() {
    // The version is stored first, so a delegate that asks isFirstShow already gets false.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value(fnd::Bundle::main().version()),
                                                              kFirstInAlertDefaultsKey);
    if (auto delegate = m_delegate.lock())
        delegate->finishedDispalyFirstInAlert();
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

gfx::Color colorWithHex(std::int64_t value, double alpha) {
    // 0xFF8800 gives 255, 136 and 0, so red 1, green about 0.53 and blue 0.
    return gfx::Color::rgba(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                            alpha);
}

gfx::Color colorWithHexString(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    std::string s = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Prefixes are removed only from texts of six or more characters; shorter ones such as "#FFF"
    // fail the length check below and give grey. The upper-casing above lets one test find both
    // "0x" and "0X".
    if (s.size() >= 6) {
        if (s.rfind("0X", 0) == 0)
            s.erase(0, 2);
        if (s.rfind('#', 0) == 0)
            s.erase(0, 1);
    }
    // Each character is checked because strtol stops at the first bad one and would read "12ZZ56"
    // as 0x12.
    const bool hex = s.size() == 6 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (!hex)
        return gfx::Color::gray();
    return colorWithHex(std::strtol(s.c_str(), nullptr, 16));
}

gfx::Color whiteColorWithAlpha(double alpha) { return colorWithHex(0xFFFFFF, alpha); }
gfx::Color blackColorWithAlpha(double alpha) { return colorWithHex(0, alpha); }

}  // namespace zm
