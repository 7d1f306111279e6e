/*
 * Shows the cached scan records in a table and reacts to taps on them. loadView() makes the table,
 * and viewDidLoad() fetches the cache and adds the clear button and the picture for an empty
 * history. Rows are read from the cache on each request, so no second list has to be kept in step;
 * after the cache changes, checkEmpty() and a table reload bring the screen up to date. Both
 * confirmation sheets report to the same handler, which tells them apart by tag.
 */
#include "scanner/screens/FennixHistoryViewController.h"

#include "scanner/screens/FennixHistoryCell.h"
#include "scanner/screens/fennixViewController.h"
#include "scanner/screens/rlGlobalFunction.h"

#include "core/ZMMemoryCache.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace zm {
namespace {

constexpr const char* kHistoryTitle = "搜索历史";
constexpr const char* kCellIdentifier = "Cell";

}  // namespace

void FennixHistoryViewController::loadView() {
    auto root = ui::View::create({0, 0, 320, 416});
    m_tableView = ui::TableView::create(root->bounds());
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // From here on the table may ask for rows, although the cache is only fetched in
    // viewDidLoad(); the row count allows for that by answering 0 without a cache.
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    setView(root);
}

void FennixHistoryViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(kHistoryTitle);
    // A cache that is already held is kept if the view loads again.
    if (!m_memoryCache)
        m_memoryCache = fennixHistoryCache();
    m_clearBtn = ui::BarButtonItem::createWithTitle("清空", ui::BarButtonItemStyle::Bordered);
    // The screen owns the button and the button owns this action, so a strong reference here would
    // keep both alive for good.
    m_clearBtn->setAction([weak = ui::Weak<FennixHistoryViewController>(
                               std::static_pointer_cast<FennixHistoryViewController>(self()))](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->clearHistory();
    });
    navigationItem()->setRightBarButtonItem(m_clearBtn);
    m_emptyImageView = ui::ImageView::createWithImage(rlGlobalFunction::bundleImageNamed("nohistory"));
    m_emptyImageView->setHidden(true);
    const gfx::Rect table = m_tableView->bounds();
    // Centred 30 points above the middle: in the 320 by 416 table of loadView() that is (160,
    // 178).
    m_emptyImageView->setCenter({table.midX(), table.midY() - 30});
    m_tableView->addSubview(m_emptyImageView);
    // Comes last because checkEmpty() uses the button and the picture made above.
    checkEmpty();
}

void FennixHistoryViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    navigationItem()->setTitle(kHistoryTitle);
}

// Sets the button and the picture from one test, so the button is enabled exactly when the picture
// is hidden.
void FennixHistoryViewController::checkEmpty() {
    const bool any = m_memoryCache && !m_memoryCache->allKeys().empty();
    m_clearBtn->setEnabled(any);
    m_emptyImageView->setHidden(any);
}

void FennixHistoryViewController::clearHistory() {
    auto sheet = ui::ActionSheet::create("确认清空?", selfAs<ui::ActionSheetDelegate>(this), std::string("取消"),
                                         std::string("确定"));
    sheet->setTag(kClearSheetTag);
    sheet->showInView(view());
}

void FennixHistoryViewController::openExternalURL(const std::string& link) {
    if (link.empty())
        return;
    // The sheet's callback brings only the sheet and an index, so the link is kept here until the
    // user answers.
    m_urlString = link;
    showUntrustedLinkSheet(link, view(), selfAs<ui::ActionSheetDelegate>(this));
}

void FennixHistoryViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Cancel is ruled out for both sheets first; below, any other index counts as a confirmation.
    if (index == sheet.cancelButtonIndex())
        return;
    if (sheet.tag() == kClearSheetTag) {
        // The cache is emptied before the two refreshes below, since both read its keys.
        m_memoryCache->removeAllObjects();
        (void)m_memoryCache->save();
        checkEmpty();
        m_tableView->reloadData();
    } else if (sheet.tag() == kUntrustedLinkSheetTag) {
        openConfirmedLink(m_urlString);
    }
}

void FennixHistoryViewController::back() {
    // Posted to the main loop, so the pop runs after the caller has returned; the navigation
    // controller is looked up only at that moment.
    fnd::MainLoop::main().post([] {
        if (auto navigation = fennixViewController::sharedInst()->navController())
            navigation->popViewControllerAnimated(true);
    });
}

// Needs the cache to be set. Gives null for a row past the end and for a cached object that is not
// a FennixResult.
rt::Ref<FennixResult> FennixHistoryViewController::recordAtRow(std::size_t row) const {
    const auto keys = m_memoryCache->allKeys();
    if (row >= keys.size())
        return nullptr;
    // Rows run against the key order: with three keys, row 0 reads key 2 and row 2 reads key 0.
    return std::dynamic_pointer_cast<FennixResult>(m_memoryCache->objectForKey(keys[keys.size() - 1 - row]).objectValue());
}

std::size_t FennixHistoryViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    return m_memoryCache ? m_memoryCache->allKeys().size() : 0;
}

ui::Ref<ui::TableViewCell> FennixHistoryViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<FennixHistoryCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = FennixHistoryCell::create(kCellIdentifier);
    cell->setItem(recordAtRow(path.row));
    return cell;
}

std::optional<double> FennixHistoryViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return FennixHistoryCell::kRowHeight;
}

void FennixHistoryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    // Passes itself as the parent, through which an unsafe link comes back to openExternalURL(); a
    // null record is ignored there.
    fennixResultDetailParentVC(recordAtRow(path.row), *this);
}

}  // namespace zm
