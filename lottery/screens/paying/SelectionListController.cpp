/*
 * Shows a list of entries with one of them checked and reports a new choice to its delegate before
 * leaving. The caller sets entries, index and delegate before pushing it; if no entries are set by
 * the time the view loads, the bundle's questions are read on a worker and the table is filled
 * when they arrive. The index drives the check mark, and a tap moves it by reloading the two rows
 * concerned.
 */
#include "lottery/screens/paying/SelectionListController.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/screens/support/LotteryUtilities.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/ui/NavigationController.h"

namespace zm::lottery {

rt::Ref<SelectionListController> SelectionListController::create(ui::TableViewStyle style) {
    return ui::makeRef<SelectionListController>(style);
}

void SelectionListController::loadView() {
    ui::ViewController::loadView();
    m_tableView = ui::TableView::create(view()->bounds(), m_style);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
}

void SelectionListController::viewDidLoad() {
    loadNavBackground(*this);
    backNavigationBarWithTitle(*this, std::string(kTitle));
    m_tableView->setBackgroundView(nullptr);
    m_tableView->setBackgroundColor(gfx::Color::clear());
    view()->setBackgroundColor(colorFromRGB(0xEEEEEE));
    // Even an empty array counts as entries here; only an unset one starts the read.
    if (m_dataSource)
        return;
    // The bundle's questions are read on the worker.
    fnd::runInBackground(&DelvikUtility::questionListInPlist,
                         [w = rt::Weak<SelectionListController>(std::static_pointer_cast<SelectionListController>(self()))](
                             std::optional<fnd::Array> questions) {
                             auto s = w.lock();
                             // Checked again on arrival: the list may have been closed or given
                             // entries of its own while the read ran.
                             if (!s || s->m_dataSource)
                                 return;
                             // If the read gave nothing, this stays unset and the table has no
                             // rows.
                             s->m_dataSource = std::move(questions);
                             s->m_tableView->reloadData();
                         });
}

void SelectionListController::viewDidAppear(bool) { (void)CPTrackPageEnter("Page_LotteryUserInfoQuestion"); }

void SelectionListController::viewDidDisappear(bool) { (void)CPTrackPageLeave("Page_LotteryUserInfoQuestion"); }

std::size_t SelectionListController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    return m_dataSource ? m_dataSource->size() : 0;
}

rt::Ref<ui::TableViewCell> SelectionListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // The look is set once per cell; only the text below changes when a cell is reused.
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        const auto& label = cell->textLabel();
        label->setFont(gfx::Font::systemFont(17));
        label->setTextColor(gfx::Color::black());
        label->setShadowColor(gfx::Color::whiteColor());
        label->setShadowOffset({0, 1});
    }
    // A row outside the entries gets an empty value and so an empty label, not an access past the
    // end.
    const fnd::Value entry = m_dataSource && path.row < m_dataSource->size() ? (*m_dataSource)[path.row] : fnd::Value();
    cell->textLabel()->setText(entry["text"].stringValue());
    return cell;
}

void SelectionListController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                                        const ui::IndexPath& path) {
    // Set for both outcomes, because a reused cell may still carry the mark of another row. An
    // index below zero marks no row.
    cell.setAccessoryType(static_cast<int>(path.row) == m_selectIndex ? ui::TableViewCellAccessoryType::Checkmark
                                                                     : ui::TableViewCellAccessoryType::None);
}

void SelectionListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Leaving the navigation stack may release the last reference, so the list holds itself until
    // the method ends.
    auto keep = self();
    const int r = static_cast<int>(path.row);
    if (r != m_selectIndex) {
        const int previous = m_selectIndex;
        m_selectIndex = r;
        std::vector<ui::IndexPath> rows{path};
        // The earlier index may lie outside the list, as -1 does, and then has no row to reload.
        // Going from 0 to 2 reloads rows 2 and 0; going from -1 to 2 reloads row 2 alone.
        if (previous >= 0 && static_cast<std::size_t>(previous) < tableViewNumberOfRowsInSection(table, 0))
            rows.push_back({0, static_cast<std::size_t>(previous)});
        table.reloadRowsAtIndexPaths(rows, ui::TableViewRowAnimation::None);
        if (auto d = delegate())
            d->didSelectFinished(r);
    }
    // A tap on the row already chosen comes straight here: it goes back without telling the
    // delegate.
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

}  // namespace zm::lottery
