/*
 * Shows a table page and reloads it on a pull. The table is made once the model holds a page, and
 * from then on its questions about sections, rows, headers and footers are answered by looking up
 * the model by index. A release beyond the pull distance starts a reload, and the model callbacks
 * then set the state of the header strip and the top inset that makes room for it. In full-screen
 * mode, the direction of a drag also begins or ends that mode, measured against
 * m_lastContentOffset.
 */
#include "shopping/home/ZMPageTableViewController.h"

#include "shopping/home/ZMLayouts.h"
#include "shopping/home/ZMPageActions.h"

#include "core/ZMUserTrack.h"
#include "shell/common/ImageCategories.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/URLImageView.h"

#include <cmath>

namespace zm {
namespace {

constexpr double kStartInsetDuration = 0.2;
constexpr double kEndInsetDuration = 0.3;

// Fits the layout anew on each call, so the height follows its present content. A missing layout
// takes no room.
double measuredHeight(const rt::Ref<ZMLayout>& layout) {
    if (!layout)
        return 0;
    layout->sizeToFit();
    return layout->size().height;
}

ui::Ref<ui::View> layoutView(const rt::Ref<ZMLayout>& layout) { return layout ? layout->view() : nullptr; }

}  // namespace

void ZMPageTableViewController::describeClass(rt::ClassDescription<ZMPageTableViewController>&) {}

// Null without a model, while the page waits for its data, and for a page that is not a table;
// callers treat these cases alike.
rt::Ref<ZMPageTable> ZMPageTableViewController::pageTable() const {
    return pageModel() ? std::dynamic_pointer_cast<ZMPageTable>(pageModel()->page()) : nullptr;
}

// An index beyond the page gives null instead of reading past the vector: with two sections, index
// 2 is already outside.
rt::Ref<ZMTableSection> ZMPageTableViewController::sectionAt(std::size_t section) const {
    const auto page = pageTable();
    if (!page || section >= page->sections().size())
        return nullptr;
    return page->sections()[section];
}

rt::Ref<ZMTableRow> ZMPageTableViewController::rowAt(const ui::IndexPath& path) const {
    const auto section = sectionAt(path.section);
    if (!section || path.row >= section->rows().size())
        return nullptr;
    return section->rows()[path.row];
}

// Makes the table on the first call that finds a page, so it can return null before then. The
// style is fixed at creation, which is why the table has to wait for the page.
ui::Ref<ui::TableView> ZMPageTableViewController::tableView() {
    const auto page = pageTable();
    if (!m_tableView && page) {
        m_tableView = ui::TableView::create(view()->bounds(), page->tableViewStyle() == 1 ? ui::TableViewStyle::Grouped
                                                                                          : ui::TableViewStyle::Plain);
        m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // Works on m_tableView, so the member has to be assigned first.
        setTableViewAttributes();
        m_lastContentOffset = {0, 0};
    }
    // Runs on each call, so the table keeps starting below the title strip. With a strip 40 high
    // in a view 416 high, the table begins at 40 and is 376 high.
    if (m_tableView && page && page->titleViewItem()) {
        if (auto strip = page->titleViewItem()->view()) {
            const double top = strip->frame().size.height;
            gfx::Rect frame = m_tableView->frame();
            frame.origin.y = top;
            frame.size.height = view()->bounds().size.height - top;
            m_tableView->setFrame(frame);
        }
    }
    return m_tableView;
}

// Runs at creation and again from invalidateSubviews, which puts a replaced page's look on the
// existing table. An invalidation can come before there is a table or page, and then does nothing.
void ZMPageTableViewController::setTableViewAttributes() {
    const auto page = pageTable();
    if (!m_tableView || !page)
        return;
    // The page's number goes straight into the enum, so the enum's values have to match the
    // numbers documents use.
    m_tableView->setSeparatorStyle(static_cast<ui::TableViewCellSeparatorStyle>(page->tableViewCellSeparatorStyle()));
    if (page->backgroundImageView())
        m_tableView->setBackgroundView(page->backgroundImageView());
    else if (page->backgroundColor())
        m_tableView->setBackgroundColor(page->backgroundColor());
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    if (page->headerLayout())
        m_tableView->setTableHeaderView(layoutView(page->headerLayout()));
    if (page->footerLayout())
        m_tableView->setTableFooterView(layoutView(page->footerLayout()));
}

// Uses m_tableView and not tableView(), so asking for the strip does not create a table. The
// result is null until one exists.
const ui::Ref<ui::PullRefreshHeaderView>& ZMPageTableViewController::headerView() {
    if (!m_headerView && m_tableView) {
        const gfx::Rect bounds = m_tableView->bounds();
        // Sits directly above the content: with bounds 416 high it spans -416 to 0, so it comes
        // into sight only when the content is pulled down.
        m_headerView = ui::PullRefreshHeaderView::create({{0, -bounds.size.height}, {bounds.size.width, bounds.size.height}});
        m_headerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        if (auto pattern = imageWithName("sys_bg"))
            m_headerView->setBackgroundColor(gfx::Color::patternImage(pattern));
        m_tableView->addSubview(m_headerView);
    }
    return m_headerView;
}

void ZMPageTableViewController::invalidateSubviews() {
    ZMPageViewController::invalidateSubviews();
    setTableViewAttributes();
}

void ZMPageTableViewController::loadView() {
    ZMPageViewController::loadView();
    // A newly loaded view gets a new table, whose backdrop has to be cleared again.
    m_needRemoveTableBgView = true;
}

void ZMPageTableViewController::viewDidUnload() {
    // The two go together: the strip is a subview of this table and is attached only when made, so
    // a kept one would be missing from the next table.
    m_tableView = nullptr;
    m_headerView = nullptr;
    ZMPageViewController::viewDidUnload();
}

void ZMPageTableViewController::didShowModel() {
    ZMPageViewController::didShowModel();
    const auto table = tableView();
    if (!table)
        return;
    // On later loads the table is already in place, so only its content is renewed.
    if (table->superview()) {
        table->reloadData();
        return;
    }
    // The table goes beneath the overlay where there is one, or it would cover what the overlay
    // shows.
    const auto& overlay = overlayView();
    if (overlay->superview() == view())
        view()->insertSubviewBelowSubview(table, overlay);
    else
        view()->addSubview(table);
}

bool ZMPageTableViewController::isPageLoading() { return model() && model()->isLoading(); }

void ZMPageTableViewController::animateInset(double duration, double top) {
    if (!m_tableView)
        return;
    // The block holds the table itself, as viewDidUnload may clear m_tableView before it runs.
    auto table = m_tableView;
    ui::Animation::animateWithDuration(duration, [table, top] { table->setContentInset({top, 0, 0, 0}); });
}

void ZMPageTableViewController::showHeaderLoading() {
    if (!m_headerView)
        return;
    m_headerView->setState(ui::PullRefreshHeaderView::kStateLoading);
    // The inset opens only while the content is pulled down. A load that starts when the user has
    // scrolled further leaves the content where it is.
    if (m_tableView && m_tableView->contentOffset().y < 0)
        animateInset(kStartInsetDuration, kLoadingInset);
}

void ZMPageTableViewController::modelDidStartLoad(ui::Model& model) {
    ZMPageViewController::modelDidStartLoad(model);
    showHeaderLoading();
}

// A cancelled, failed or finished load takes the inset back to 0; otherwise the content would stay
// held down with nothing loading.
void ZMPageTableViewController::modelDidCancelLoad(ui::Model& model) {
    ZMPageViewController::modelDidCancelLoad(model);
    if (m_headerView)
        m_headerView->setState(ui::PullRefreshHeaderView::kStateNormal);
    animateInset(kEndInsetDuration, 0);
}

void ZMPageTableViewController::modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) {
    ZMPageViewController::modelDidFailLoadWithError(model, error);
    if (m_headerView)
        m_headerView->setState(ui::PullRefreshHeaderView::kStateNormal);
    animateInset(kEndInsetDuration, 0);
}

void ZMPageTableViewController::modelDidFinishLoad(ui::Model& model) {
    ZMPageViewController::modelDidFinishLoad(model);
    // This call makes the strip, so the first load runs without one.
    if (const auto& header = headerView()) {
        header->setState(ui::PullRefreshHeaderView::kStateNormal);
        // Failed and cancelled loads skip this, so the date shown stays that of the last success.
        header->refreshLastUpdatedDate();
    }
    animateInset(kEndInsetDuration, 0);
}

std::optional<std::size_t> ZMPageTableViewController::numberOfSectionsInTableView(ui::TableView&) {
    const auto page = pageTable();
    return page ? page->sections().size() : 0;
}

std::size_t ZMPageTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    const auto found = sectionAt(section);
    return found ? found->rows().size() : 0;
}

ui::Ref<ui::TableViewCell> ZMPageTableViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
    if (m_needRemoveTableBgView) {
        // The backdrop the toolkit draws behind grouped tables would hide the page's own background.
        if (table.style() == ui::TableViewStyle::Grouped && table.backgroundView() && !pageTable()->backgroundImageView()) {
            // Iterates over a copy, since each removal changes the list of subviews.
            for (const auto& child : std::vector<ui::Ref<ui::View>>(table.backgroundView()->subviews()))
                child->removeFromSuperview();
        }
        m_needRemoveTableBgView = false;
    }
    // The name holds the position, so section 0, row 3 ends in "_0_3" and a cell is reused only
    // for the same place.
    const std::string identifier = className() + "_" + std::to_string(path.section) + "_" + std::to_string(path.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (cell) {
        // A reused cell still holds its earlier content, which would otherwise remain under the
        // new view.
        for (const auto& child : std::vector<ui::Ref<ui::View>>(cell->contentView()->subviews()))
            child->removeFromSuperview();
    } else {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    }
    // The table needs a cell for each row it asks about, so an unknown row gets a bare one.
    const auto row = rowAt(path);
    if (!row)
        return cell;
    if (const auto layout = row->layout()) {
        layout->setNeedLayout(true);
        if (auto content = layout->view())
            cell->contentView()->addSubview(content);
    }
    // Both branches set the selection style and the accessory, because a reused cell keeps its old
    // ones. With a URL, an accessory type of -1 hides the indicator but the row can still be
    // selected.
    if (!row->url().empty()) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        cell->setAccessoryType(row->tableViewCellAccessoryType() == -1 ? ui::TableViewCellAccessoryType::None
                                                                       : ui::TableViewCellAccessoryType::DisclosureIndicator);
    } else {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    }
    return cell;
}

std::optional<double> ZMPageTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto row = rowAt(path);
    return row ? measuredHeight(row->layout()) : 0;
}

// Goes by the same layout as the header's view, so a section without one gets height 0 and no
// view. Footers work alike.
std::optional<double> ZMPageTableViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) {
    const auto found = sectionAt(section);
    return found ? measuredHeight(found->headerLayout()) : 0;
}

std::optional<double> ZMPageTableViewController::tableViewHeightForFooterInSection(ui::TableView&, std::size_t section) {
    const auto found = sectionAt(section);
    return found ? measuredHeight(found->footerLayout()) : 0;
}

ui::Ref<ui::View> ZMPageTableViewController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    const auto found = sectionAt(section);
    return found ? layoutView(found->headerLayout()) : nullptr;
}

ui::Ref<ui::View> ZMPageTableViewController::tableViewViewForFooterInSection(ui::TableView&, std::size_t section) {
    const auto found = sectionAt(section);
    return found ? layoutView(found->footerLayout()) : nullptr;
}

// An image wins over a colour. With neither, both are cleared, or a reused cell would keep the
// background of an earlier page's row.
void ZMPageTableViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                                         const ui::IndexPath& path) {
    const auto row = rowAt(path);
    if (row && row->backgroundImageView()) {
        cell.setBackgroundView(row->backgroundImageView());
    } else if (row && row->backgroundColor()) {
        cell.setBackgroundColor(row->backgroundColor());
    } else {
        cell.setBackgroundView(nullptr);
        cell.setBackgroundColor(std::nullopt);
    }
}

void ZMPageTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const auto row = rowAt(path);
    if (row && !row->url().empty()) {
        // Recorded before the URL opens and independently of the page actions. Without either code
        // the tap still opens the URL but leaves no record.
        if (!row->pageTrackCode().empty() && !row->trackCode().empty())
            ZMUserTrack::trackPageControlClicked(ZMTrackPage(row->pageTrackCode()), row->trackCode());
        // A row opens what it names as a view item does: the router knows no chat or camera scheme.
        if (const auto actions = sharedPageActions())
            openPageURL(*actions, row->url());
    }
    // Outside the test, so a row without a URL does not stay highlighted either.
    table.deselectRowAtIndexPath(path, true);
}

// Gives the drag its starting point; otherwise its first movement would be measured from an older
// position.
void ZMPageTableViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    m_lastContentOffset = scrollView.contentOffset();
}

void ZMPageTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    const bool loading = isPageLoading();
    // The strip follows the finger both ways, so a pull taken back before release returns to
    // normal. At exactly -kPullDistance or 0 it keeps its state.
    if (m_headerView && scrollView.isDragging() && !loading) {
        if (y > -kPullDistance && y < 0)
            m_headerView->setState(ui::PullRefreshHeaderView::kStateNormal);
        else if (y < -kPullDistance)
            m_headerView->setState(ui::PullRefreshHeaderView::kStatePulling);
    } else if (loading) {
        // The strip needs room only while it is in view: during a load, an offset of -10 gives
        // kLoadingInset and an offset of 20 gives 0.
        scrollView.setContentInset({y >= 0 ? 0 : kLoadingInset, 0, 0, 0});
    }
    if (!fullScreenMode())
        return;
    // Negative when the user moves on through the content: from 100 to 130 gives -30, which can
    // begin full screen, and back to 100 gives 30, which can end it.
    const double movement = m_lastContentOffset.y - y;
    // Stored before the threshold test, so each movement is that of one scroll event and small
    // steps do not add up.
    m_lastContentOffset = scrollView.contentOffset();
    if (!scrollView.isDragging() || std::abs(std::trunc(movement)) < kFullScreenDragThreshold)
        return;
    // Moving on begins full screen only below the top, so a pull at the top does not. Moving back
    // ends it only while more than kEndDistance of content remains below the assumed screen.
    if (movement < 0 && y > 0)
        beginFullScreen();
    else if (movement >= 0 && scrollView.contentSize().height - kAssumedScreenHeight - y > kEndDistance)
        endFullScreen();
}

// Comes before scrollViewDidEndDraggingWillDecelerate, which starts the reload. Both count an
// offset of exactly -kPullDistance as a pull, so the resting point is moved for the same releases
// that reload.
void ZMPageTableViewController::scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView,
                                                                                         gfx::Point, gfx::Point& target) {
    // A release that reloads lets the content rest below the strip while the page loads.
    if (scrollView.contentOffset().y <= -kPullDistance && !isPageLoading())
        target.y = -kLoadingInset;
    if (fullScreenMode())
        clearupFullScreen();
}

void ZMPageTableViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    // The loading test keeps a second pull from starting another load over the running one.
    if (scrollView.contentOffset().y > -kPullDistance || isPageLoading())
        return;
    reload();
    // The load reports its start on a later turn; the strip holds the content down from the release on.
    if (isPageLoading())
        showHeaderLoading();
}

// A jump to the top leaves full screen first, and returning true lets the scroll go ahead.
std::optional<bool> ZMPageTableViewController::scrollViewShouldScrollToTop(ui::ScrollView&) {
    if (fullScreenMode())
        endFullScreen();
    return true;
}

}  // namespace zm
