/*
 * Runs a search from the events of a search bar it observes: editing makes it active, text brings
 * up a results table in the contents' view, and cancel ends it. setActive alone changes m_active,
 * and text changes are ignored while that is false. The results table is made on first request and
 * then kept, so the data source and delegate are stored here until it exists.
 */
#include "platform/ui/SearchDisplayController.h"

namespace ui {

Ref<SearchDisplayController> SearchDisplayController::create(const Ref<SearchBar>& searchBar,
                                                             const Ref<ViewController>& contents) {
    // The bar gets only a weak reference, so the caller must keep the returned controller for
    // searching to work.
    auto controller = makeRef<SearchDisplayController>(searchBar, contents);
    if (searchBar)
        searchBar->setObserver(Weak<SearchBarDelegate>(controller));
    return controller;
}

const Ref<TableView>& SearchDisplayController::searchResultsTableView() {
    if (!m_resultsTable) {
        m_resultsTable = TableView::create({0, 0, 320, 416});
        m_resultsTable->setDataSource(m_resultsDataSource);
        m_resultsTable->setDelegate(m_resultsDelegate);
        // By now the table is stored and connected, so a delegate that asks for it here gets this
        // one, and can replace its data source or delegate.
        if (auto d = m_delegate.lock())
            d->searchDisplayControllerDidLoadSearchResultsTableView(*this, *m_resultsTable);
    }
    return m_resultsTable;
}

bool SearchDisplayController::isSearchResultsTableVisible() const {
    return m_resultsTable && m_resultsTable->superview() && !m_resultsTable->isHidden();
}

void SearchDisplayController::setSearchResultsDataSource(Weak<TableViewDataSource> source) {
    m_resultsDataSource = source;
    if (m_resultsTable)
        m_resultsTable->setDataSource(std::move(source));
}

void SearchDisplayController::setSearchResultsDelegate(Weak<TableViewDelegate> delegate) {
    m_resultsDelegate = delegate;
    if (m_resultsTable)
        m_resultsTable->setDelegate(std::move(delegate));
}

void SearchDisplayController::setActive(bool active, bool animated) {
    if (active == m_active)
        return;
    auto protector = shared_from_this();
    auto d = m_delegate.lock();
    if (active) {
        if (d)
            d->searchDisplayControllerWillBeginSearch(*this);
        m_active = true;
        m_searchBar->setShowsCancelButton(true, animated);
        if (d)
            d->searchDisplayControllerDidBeginSearch(*this);
        return;
    }
    if (d)
        d->searchDisplayControllerWillEndSearch(*this);
    // Cleared before the field is emptied, so a text change reported from that is ignored. The
    // text is set on the field itself because SearchBar::setText would tell the bar's delegate as
    // well.
    m_active = false;
    m_searchBar->setShowsCancelButton(false, animated);
    m_searchBar->searchField()->setText("");
    m_searchBar->resignFirstResponder();
    showResults(false);
    if (d)
        d->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::showResults(bool show) {
    if (!show) {
        if (m_resultsTable)
            m_resultsTable->removeFromSuperview();
        return;
    }
    auto contents = m_contents.lock();
    if (!contents)
        return;
    const Ref<TableView>& table = searchResultsTableView();
    const Ref<View>& host = contents->view();
    // The bar may sit in another part of the view tree, so its place is worked out in the host's
    // coordinates. A bar 44 high at the top of a host 416 high leaves the table 372 points from y
    // 44; a bar in no view leaves it the whole height.
    const gfx::Rect barFrame = m_searchBar->convertRectToView(m_searchBar->bounds(), host.get());
    const double top = m_searchBar->superview() ? barFrame.maxY() : 0;
    table->setFrame({0, top, host->bounds().width(), host->bounds().height() - top});
    // Runs on each text change, so a table already in place is only given its frame again.
    if (table->superview() != host)
        host->addSubview(table);
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar&) { setActive(true, true); }

void SearchDisplayController::searchBarTextDidChange(SearchBar&, const std::string& text) {
    if (!m_active)
        return;
    auto protector = shared_from_this();
    auto d = m_delegate.lock();
    // No delegate, or one without an answer, means reload.
    const bool reload = d ? d->searchDisplayControllerShouldReloadTableForSearchString(*this, text).value_or(true) : true;
    // Emptying the text takes the table away but leaves the search active.
    showResults(!text.empty());
    if (reload)
        searchResultsTableView()->reloadData();
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar&) { setActive(false, true); }

// A new scope reloads the table, making it if need be, but doesn't bring it on screen.
void SearchDisplayController::searchBarSelectedScopeButtonIndexDidChange(SearchBar&, int scope) {
    auto d = m_delegate.lock();
    if (d ? d->searchDisplayControllerShouldReloadTableForSearchScope(*this, scope).value_or(true) : true)
        searchResultsTableView()->reloadData();
}

}  // namespace ui
