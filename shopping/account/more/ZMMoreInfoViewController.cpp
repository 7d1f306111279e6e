/*
 * Drives a grouped table from data: an entry pairs a title with a member function, and a tap on
 * its row calls that function. Most of these actions create a screen and hand it to one push
 * helper, which does nothing without a navigation stack. The about row first compares a saved date
 * with the present and may put a rating alert in between; the alert's answer then leads to the
 * about screen or to the store page. The table has no field of its own and is looked up by its
 * tag, and it is reloaded at each appearance.
 */
#include "shopping/account/more/ZMMoreInfoViewController.h"

#include "shopping/account/more/AccountScreens.h"
#include "shopping/account/more/ZMAboutAppController.h"
#include "shopping/account/more/ZMSettingsController.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "shell/navigation/SimpleWebBrowserController.h"
#include "shell/tabs/NamedScreens.h"

namespace zm {

namespace {

constexpr fnd::Logger kMoreLog("account.more");

}  // namespace

// The tab's pictures are set at creation and not in viewDidLoad, since a tab shows its picture
// before its screen's view has loaded.
ui::Ref<ZMMoreInfoViewController> ZMMoreInfoViewController::create() {
    auto screen = ui::makeRef<ZMMoreInfoViewController>();
    // The tab's pictures go on the screen's own item; the tab bar gives them to the stack's item.
    auto& item = *screen->tabBarItem();
    const auto unselected = bundlePicture("NewMoreTab_unselected.png");
    item.setImage(unselected);
    // From system 5.0 on, the item gets a finished picture for each state; older systems keep the
    // single image set above.
    if (fnd::Device::current().compareSystemVersion("5.0") >= 0)
        item.setFinishedSelectedImageWithFinishedUnselectedImage(bundlePicture("NewMoreTab_selected.png"), unselected);
    return screen;
}

ui::TableView* ZMMoreInfoViewController::tableView() {
    return dynamic_cast<ui::TableView*>(view()->viewWithTag(kTableTag).get());
}

bool ZMMoreInfoViewController::isHaveNewVersion() { return storedNewerVersion().has_value(); }

void ZMMoreInfoViewController::viewDidLoad() {
    using Self = ZMMoreInfoViewController;
    // The outer list holds the sections, the inner ones their rows: section 2, row 1 is the help
    // page. It is filled before the table gets its data source, so the first query already finds
    // the rows.
    m_tableData = {{{"设置", &Self::showSettingsController}},
                   {{kAboutRow, &Self::showAboutController}},
                   {{"使用反馈", &Self::showFeedback}, {"使用帮助", &Self::showHelpView}}};
    setTitle(kTitle);
    if (auto* navigation = navigationController())
        navigation->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    auto table = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    table->setTag(kTableTag);
    // A grouped table's own background view would cover the background colour set below.
    table->setBackgroundView(nullptr);
    table->setScrollEnabled(true);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table->setBackgroundColor(gfx::Color::white(249 / 255.0));
    table->setSeparatorColor(gfx::Color::white(238 / 255.0));
    table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    view()->addSubview(table);
}

void ZMMoreInfoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The new-version mark is decided while cells are built, so the reload brings it up to date
    // whenever the screen comes back.
    if (auto* table = tableView())
        table->reloadData();
}

void ZMMoreInfoViewController::viewDidUnload() {
    // With the data gone, the section count is 0 and the bounds checks below turn away a path that
    // comes late.
    m_tableData.clear();
    if (auto* table = tableView())
        table->removeFromSuperview();
}

std::size_t ZMMoreInfoViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < m_tableData.size() ? m_tableData[section].size() : 0;
}

ui::Ref<ui::TableViewCell> ZMMoreInfoViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "Cell");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setBackgroundColor(gfx::Color::whiteColor());
    }
    // A path outside the data gives an empty title, which cannot match the about row and so gets
    // no mark.
    const std::string title = path.section < m_tableData.size() && path.row < m_tableData[path.section].size()
                                  ? m_tableData[path.section][path.row].title
                                  : std::string();
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText("");
    // Rows share one reuse identifier, so this cell may have been the about row before. Without
    // the removal the mark would turn up on another row or be added twice.
    if (auto mark = cell->viewWithTag(kNewVersionMarkTag))
        mark->removeFromSuperview();
    // The row is known by its title, not its position, so the mark follows it when setTableData
    // brings another order.
    if (title == kAboutRow && isHaveNewVersion()) {
        // A cell without a height yet counts as 44 high, which puts the 16-point mark at y = 14,
        // in the middle.
        const double height = cell->frame().size.height > 0 ? cell->frame().size.height : 44;
        auto mark = ui::ImageView::create({250, (height - 16) / 2, 26, 16});
        mark->setImage(bundlePicture("newversion.png"));
        mark->setBackgroundColor(gfx::Color::clear());
        mark->setTag(kNewVersionMarkTag);
        cell->addSubview(mark);
    }
    return cell;
}

void ZMMoreInfoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Deselected before the checks, so the highlight goes even when the row has no action.
    table.deselectRowAtIndexPath(path, true);
    if (path.section >= m_tableData.size() || path.row >= m_tableData[path.section].size())
        return;
    if (const Action action = m_tableData[path.section][path.row].action)
        (this->*action)();
}

void ZMMoreInfoViewController::push(const ui::Ref<ui::ViewController>& screen) {
    // Both tests are here so that callers can pass on a screen without checking it or the stack.
    if (auto* navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

void ZMMoreInfoViewController::pushAbout() { push(ZMAboutAppController::create()); }

void ZMMoreInfoViewController::showAboutController() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Read before the new date is written below; in the other order the interval would come out as
    // about zero on every visit.
    const fnd::Value last = defaults.objectForKey(kLastAboutKey);
    const fnd::Date now = fnd::Date::now();
    (void)defaults.setObjectForKey(fnd::Value(now), kLastAboutKey);
    // A failed save is just logged, and the visit goes on with the date read above.
    if (!defaults.synchronize().ok())
        kMoreLog.warning("the date of the about screen was not saved");
    // The date is renewed at each visit, so the interval runs from the last visit, not from the
    // last invitation: after visits on days 0, 5 and 10 no invitation comes on day 10, as the gap
    // is 5 days. The first visit has no date and invites. A saved date later than now gives a
    // negative gap and goes straight to the about screen.
    if (last.isDate() && now.timeIntervalSince1970() - last.dateValue() <= kRatingInterval) {
        pushAbout();
        return;
    }
    auto alert = ui::AlertView::create("提示", "如果喜欢,请给我一个好评,谢谢.", selfAs<ui::AlertViewDelegate>(this),
                                       std::string("暂不"), {"评价"});
    alert->setTag(kRatingAlertTag);
    alert->show();
}

void ZMMoreInfoViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() != kRatingAlertTag)
        return;
    // Declining leads on to the about screen. Accepting opens the store page instead, or nothing
    // when the setting is empty.
    if (index == alert.cancelButtonIndex())
        pushAbout();
    else if (const std::string page = accountSetting("appStorePage"); !page.empty())
        (void)ui::Application::sharedApplication().openURL(page);
}

void ZMMoreInfoViewController::showVisitHistoryController() {
    // The item lists' plain local list is the browse history with its clear-all button.
    auto history = makeNamedController("ZMAuctionLocalListController");
    if (!history) {
        kMoreLog.warning("no browse history screen in this program");
        return;
    }
    history->setTitle(kHistoryTitle);
    push(history);
}

void ZMMoreInfoViewController::showFavoritesController() {
    auto favourites = makeNamedController("ZMFavoriteListController");
    if (!favourites) {
        kMoreLog.warning("no favourites screen in this program");
        return;
    }
    // The screen is known here by class name alone, so the selector is tested before it is called.
    if (favourites->respondsToSelector("setInitDisplayList:"))
        (void)favourites->performSelector("setInitDisplayList:", fnd::Value(1));
    push(favourites);
}

void ZMMoreInfoViewController::showSettingsController() { push(ZMSettingsController::create()); }

void ZMMoreInfoViewController::showMoreApps() {
    push(SimpleWebBrowserController::createWithURL(accountSetting("appListPage")));
}

void ZMMoreInfoViewController::showFeedback() { showFeedbackFrom(self()); }

void ZMMoreInfoViewController::showHelpView() {
    push(SimpleWebBrowserController::createWithURL(accountSetting("helpPage")));
}

void ZMMoreInfoViewController::describeClass(rt::ClassDescription<ZMMoreInfoViewController>& d) {
    // Only this action can be reached by name; the table's rows use member pointers and need no
    // registration.
    d.method("showFeedback", &ZMMoreInfoViewController::showFeedback);
}

}  // namespace zm
