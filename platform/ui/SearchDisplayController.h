/*
 * Joins a search bar, a content controller and a results table by making one object the listener
 * of the bar. Bar events come in through the SearchBarDelegate overrides, and the
 * SearchDisplayDelegate has hooks around the start and end of a search and can answer whether the
 * table reloads. The bar is held strongly, while the content controller, the table's data source
 * and both delegates are held weakly, so whoever sets them has to keep them alive.
 */
#pragma once
// Search over a controller's content: activating the search bar makes it active; each text change may
// reload the results table (the delegate's say, yes by default), which shows over the content while
// there is text; cancel ends the search.

#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {

// Declared early because the delegate's hooks take the controller by reference before its
// definition.
class SearchDisplayController;

// Each hook has a default body, so an implementer overrides just the ones it needs.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController&, TableView&) {}
    // Optional, so that giving no answer, as the default does, can be told from an explicit false.
    virtual std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&,
                                                                                       const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<bool> searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController&, int) {
        return std::nullopt;
    }
};

class SearchDisplayController : public SearchBarDelegate, public std::enable_shared_from_this<SearchDisplayController> {
public:
    friend struct ui::Access;
    static Ref<SearchDisplayController> create(const Ref<SearchBar>& searchBar, const Ref<ViewController>& contents);

    const Ref<SearchBar>& searchBar() const { return m_searchBar; }
    // Locks the weak reference, so the result is null once the content controller is gone.
    Ref<ViewController> searchContentsController() const { return m_contents.lock(); }
    const Ref<TableView>& searchResultsTableView();
    bool isSearchResultsTableVisible() const;
    void setSearchResultsDataSource(Weak<TableViewDataSource> source);
    void setSearchResultsDelegate(Weak<TableViewDelegate> delegate);
    void setDelegate(Weak<SearchDisplayDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& searchResultsTitle() const { return m_searchResultsTitle; }
    void setSearchResultsTitle(std::string title) { m_searchResultsTitle = std::move(title); }

    bool isActive() const { return m_active; }
    void setActive(bool active, bool animated = false);

    // What the search bar tells it.
    void searchBarTextDidBeginEditing(SearchBar&) override;
    void searchBarTextDidChange(SearchBar&, const std::string&) override;
    void searchBarCancelButtonClicked(SearchBar&) override;
    void searchBarSelectedScopeButtonIndexDidChange(SearchBar&, int) override;

protected:
    // Protected, so objects come from create; shared_from_this needs an owner that is a shared
    // pointer. The constructor stores its two arguments and does nothing to the bar.
    SearchDisplayController(const Ref<SearchBar>& searchBar, const Ref<ViewController>& contents)
        : m_searchBar(searchBar), m_contents(contents) {}

private:
    void showResults(bool show);

    Ref<SearchBar> m_searchBar;
    // Weak, so that a content controller which owns this object is not kept alive by it in a
    // cycle.
    Weak<ViewController> m_contents;
    Ref<TableView> m_resultsTable;
    Weak<TableViewDataSource> m_resultsDataSource;
    Weak<TableViewDelegate> m_resultsDelegate;
    Weak<SearchDisplayDelegate> m_delegate;
    std::string m_searchResultsTitle;
    bool m_active = false;
};

}  // namespace ui
