/*
 * Holds the pending changes of the results' filter pages and builds the tables and cells they
 * share. Reads look in the pending dictionary first and then in the search request, so a page
 * shows a choice before the request has it. Finishing copies the dictionary into the request and
 * then tells the owner, while a page without an owner leaves its entries in the dictionary for
 * another page that shares it. The view must be loaded before the height is measured, because the
 * measuring goes through the table that loading creates.
 */
#include "shopping/search/screens/AuctionFilterBaseController.h"

#include "models/RYXSearchRequest.h"
#include "shell/common/Quartz2DHelper.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/navigation/ZMNavigationController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLCache.h"

namespace zm {
namespace {
constexpr fnd::Logger kFilterPagesLog("search.filters");
// Lets styleFilterCell find the line it added to a reused cell, so other views in the content view
// must not carry this tag.
constexpr int kTopLineTag = 7001;
}  // namespace

// The dictionary exists from construction on, and the methods below use it without a null check,
// so whatever replaces it through setFilterSettings must not be null either.
AuctionFilterBaseController::AuctionFilterBaseController(ui::TableViewStyle style)
    : FilterPopoverPage(style), m_filterSettings(std::make_shared<fnd::Dictionary>()) {}

// The table may be held elsewhere and outlive the page, so it is detached from the page first. It
// is null when the view was not loaded.
FilterPopoverPage::~FilterPopoverPage() {
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
}

void FilterPopoverPage::loadView() {
    // The size is only a starting one; the flexible masks let the root and the table follow the
    // size given to them later.
    auto root = ui::View::create({0, 0, 250, 320});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->setBackgroundColor(gfx::Color::clear());
    m_tableView = ui::TableView::create(root->bounds(), m_style);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    setView(root);
}

// What counts is whether the key is present, not whether its value is set: a null entry for
// "location" hides a location the request still has, which is how a pending clear shows before it
// is applied.
fnd::Value AuctionFilterBaseController::objectForKey(const std::string& key) const {
    if (const fnd::Value* pending = m_filterSettings->find(key))
        return *pending;
    return m_searchRequest ? m_searchRequest->filterValue(key) : fnd::Value();
}

std::optional<std::string> AuctionFilterBaseController::stringForKey(const std::string& key) const {
    const fnd::Value value = objectForKey(key);
    if (value.isNull())
        return std::nullopt;
    return value.stringValue();
}

// A stored -1 looks the same as no value here; a caller that must tell them apart tests
// objectForKey for null first.
std::int64_t AuctionFilterBaseController::intValueForKey(const std::string& key) const {
    const fnd::Value value = objectForKey(key);
    return value.isNull() ? -1 : value.intValue();
}

bool AuctionFilterBaseController::boolValueForKey(const std::string& key) const { return objectForKey(key).boolValue(); }

void AuctionFilterBaseController::finishFilterSetting() {
    // Set before the owner is looked up, so a page without an owner reports the change too.
    if (!m_filterSettings->empty())
        m_hasOptionChanged = true;
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The owner is told even when there is no request to write to. Applied entries are not removed
    // from the dictionary, so later reads still find them there first.
    if (m_searchRequest) {
        for (const auto& [key, value] : *m_filterSettings) {
            if (!m_searchRequest->setFilterValue(key, value))
                kFilterPagesLog.warning("no search setting named %s; ignored", key.c_str());
        }
    }
    // The owner may drop its last reference to this page during the call, so the page keeps itself
    // alive until the call returns.
    auto protector = self();
    delegate->searchFilterFinishedSetting(*this);
}

// Clearing empties the dictionary for every page that shares it. The request is left as it is and
// the owner is not told, so the reloaded rows fall back to the request's values.
void AuctionFilterBaseController::resetFilterOptions() {
    m_filterSettings->clear();
    m_hasOptionChanged = false;
    if (tableView())
        tableView()->reloadData();
}

// Asks the page itself for its sections, rows and heights instead of reading the table's layout,
// so it does not depend on a finished reload. Section footers are not counted. Six rows of 44
// points, for example, add 264 to the headers, the table's footer view and a visible navigation
// bar.
double FilterPopoverPage::heightOfControllerView() {
    auto& table = *tableView();
    double height = table.tableFooterView() ? table.tableFooterView()->frame().height() : 0;
    const std::size_t sections = numberOfSectionsInTableView(table).value_or(1);
    for (std::size_t section = 0; section < sections; ++section) {
        height += tableViewHeightForHeaderInSection(table, section).value_or(0);
        for (std::size_t row = 0; row < tableViewNumberOfRowsInSection(table, section); ++row) {
            const ui::IndexPath path{section, row};
            const std::optional<double> rowHeight = tableViewHeightForRowAtIndexPath(table, path);
            // A row without a height of its own is built just to be measured, so the page must
            // return a real cell for it.
            height += rowHeight ? *rowHeight : tableViewCellForRowAtIndexPath(table, path)->frame().height();
        }
    }
    if (auto* navigation = navigationController(); navigation && !navigation->isNavigationBarHidden())
        height += navigation->navigationBar()->frame().height();
    return height;
}

void FilterPopoverPage::styleFilterCell(ui::TableViewCell& cell, bool topLine) {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.setBackgroundColor(gfx::Color::clear());
    cell.textLabel()->setTextColor(gfx::Color::whiteColor());
    cell.textLabel()->setBackgroundColor(gfx::Color::clear());
    cell.textLabel()->setFont(gfx::Font::systemFont(kTitleFontSize));
    // Cells are reused, so the line may be left from an earlier row: it is added only when missing
    // and taken off when the new row does not want it. Its fixed width of 640 covers the page's
    // starting 250 without resizing.
    auto line = cell.contentView()->viewWithTag(kTopLineTag);
    if (topLine && !line) {
        line = ui::View::create({0, 0.1, 640, 1});
        line->setTag(kTopLineTag);
        line->setBackgroundColor(gfx::Color::white(1, 0.1));
        cell.contentView()->addSubview(line);
    } else if (!topLine && line) {
        line->removeFromSuperview();
    }
}

void FilterPopoverPage::setCellChecked(ui::TableViewCell& cell, bool checked) {
    if (!checked) {
        // Both the type and the view are reset, since a reused cell may still carry the mark of a
        // checked row.
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell.setAccessoryView(nullptr);
        return;
    }
    cell.setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    auto mark = ui::Button::create({0, 15, 20, 20});
    auto picture = ui::ImageView::create(mark->bounds());
    picture->setImage(ui::URLCache::shared()->imageForURL("bundle://GroupTableViewCellMarkBtn.png"));
    mark->addSubview(picture);
    cell.setAccessoryView(mark);
}

ui::Ref<ui::View> FilterPopoverPage::makeSectionBar(double width, const std::string& title, gfx::Rect titleFrame) {
    constexpr double kBarHeight = 40;
    auto bar = ui::View::create({0, 0, width, kBarHeight});
    bar->setBackgroundColor(gfx::Color::clear());
    // Added first so that the title and the bottom line are drawn over it.
    auto gradient = ZMLinearGradientView::create(bar->bounds());
    gradient->setColors({gfx::Color::rgba(64 / 255.0, 65 / 255.0, 67 / 255.0, 0.6),
                         gfx::Color::rgba(42 / 255.0, 43 / 255.0, 45 / 255.0, 0.6)});
    gradient->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    bar->addSubview(gradient);
    auto label = ui::Label::create(titleFrame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::rgb255(166, 171, 181));
    label->setFont(gfx::Font::systemFont(kTitleFontSize));
    label->setText(title);
    bar->addSubview(label);
    // Sits at y 39 in the 40-point bar. Only its width is flexible, so it stays one point thick
    // when the bar is widened.
    auto line = ui::View::create({0, kBarHeight - 1, width, 1});
    line->setBackgroundColor(gfx::Color::rgb255(42, 42, 42));
    line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    bar->addSubview(line);
    return bar;
}

ui::Ref<ui::TableViewCell> AuctionFilterListDataSource::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    constexpr const char* kIdentifier = "AuctionFilterListCell";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    FilterPopoverPage::styleFilterCell(*cell, false);
    // Row 0 is the spacer, so the texts are shifted by one: row 3 shows m_data[2].
    if (path.row == 0) {
        auto spacer = ui::View::create();
        spacer->setBackgroundColor(gfx::Color::clear());
        cell->setBackgroundView(spacer);
        cell->textLabel()->setText("");
    } else {
        // A reused cell may come from row 0, so the spacer's background is removed again.
        cell->setBackgroundView(nullptr);
        // The row is at least 1 here, so the subtraction cannot wrap below zero; a row past the
        // end gets an empty title.
        cell->textLabel()->setText(path.row - 1 < m_data.size() ? m_data[path.row - 1] : "");
    }
    return cell;
}

ui::Ref<ui::NavigationController> makeFilterPopoverStack(const ui::Ref<ui::ViewController>& root,
                                                         const std::shared_ptr<ui::NavigationControllerDelegate>& delegate,
                                                         double barAlpha) {
    ui::Ref<ui::NavigationController> made = ZMNavigationController::createCustomNavigationControlelrWithRootViewController(root);
    // The custom factory can come back empty, and the plain stack then takes its place.
    if (!made)
        made = ZMNavigationController::createWithRootViewController(root);
    made->setDelegate(delegate);
    // The bar is restored before the tint and picture are set, so that restoring does not undo
    // them. A bar of another class skips this step and still gets both.
    if (auto* bar = dynamic_cast<ZMNavigationBar*>(made->navigationBar().get()))
        bar->restoreToSystemDefault();
    made->navigationBar()->setTintColor(gfx::Color::rgba(61 / 255.0, 62 / 255.0, 64 / 255.0, barAlpha));
    made->navigationBar()->setBackgroundImage(ui::URLCache::shared()->imageForURL("bundle://auctionFilterNavBarBackground.png"),
                                              ui::BarMetrics::Default);
    // The backdrop's opacity is fixed at 0.9; barAlpha affects only the bar's tint.
    made->view()->setBackgroundColor(gfx::Color::rgba(61 / 255.0, 62 / 255.0, 64 / 255.0, 0.9));
    return made;
}

}  // namespace zm
