#pragma once
// A model view controller whose content is a table of items (TableItemDataSource.h): the data source
// carries the model, the controller rebuilds the rows when the model loads, shows the loading, empty
// and error states as a status view over the table, reloads when the table is pulled down far enough
// (pull-to-refresh, on by default: the header stays in view, held by the table's content inset, until
// the reload ends) and asks for the next page when a "more" row is tapped. The status view reloads on
// a tap, and on a pull down over it, when its texts offer that ("下拉或点击重新加载"). With
// showsLoadingHUD on, a progress overlay (ui::ProgressHUD) covers the screen while the model loads
// (first loads and reloads; a pull-down shows its header instead). A list screen is then a data source
// that turns its model into items, and a controller that makes it. With resizesForKeyboard on, the
// controller hears the keyboard's four notifications while it is on screen and hands the keyboard's frame
// (screen coordinates) to overridable hooks, so a form screen can keep its edited row in view.

#include "platform/ui/ModelViewController.h"
#include "platform/ui/TableItemDataSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <string>
#include <vector>

namespace ui {

class Label;
class ActivityIndicatorView;
class ProgressHUD;

// How far the table must be pulled down past its top for a reload.
inline constexpr double kPullToRefreshDistance = 65;

class TableViewController : public ModelViewController, public TableViewDelegate {
public:
    friend struct ui::Access;
    static Ref<TableViewController> create(TableViewStyle style = TableViewStyle::Plain) {
        return makeRef<TableViewController>(style);
    }

    const Ref<TableView>& tableView();
    const Ref<TableItemDataSource>& dataSource();
    // Binds the data source and its model.
    void setDataSource(Ref<TableItemDataSource> dataSource);
    bool isPullToRefreshEnabled() const { return m_pullToRefresh; }
    void setPullToRefreshEnabled(bool enabled);
    // Whether the pull-down header is held in view while its reload runs.
    bool isRefreshing() const { return m_refreshing; }
    // The progress overlay for loads (off by default), with its text.
    bool showsLoadingHUD() const { return m_showsLoadingHUD; }
    void setShowsLoadingHUD(bool shows, std::string text = "正在加载...");
    // The overlay while it is up, else none.
    const Ref<ProgressHUD>& loadingHUD() const { return m_loadingHUD; }
    bool resizesForKeyboard() const { return m_resizesForKeyboard; }
    void setResizesForKeyboard(bool resizes);

    // The view over the table that shows the loading, empty and error states (hidden with content).
    const Ref<View>& statusView();
    // The texts the status view and the pull-down header show now.
    std::string statusTitle() const;
    std::string statusSubtitle() const;
    std::string refreshHeaderText() const;

    ~TableViewController() override;
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::optional<double> tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) override;

protected:
    explicit TableViewController(TableViewStyle style) : m_style(style) {}

    // The data source made on first use; the base shows an empty list.
    virtual Ref<TableItemDataSource> createDataSource();
    // A tapped item: a "more" row loads the next page; an item with an action runs it; otherwise
    // openURL hears the item's URL (when it has one).
    virtual void didSelectItem(TableItem& item, const IndexPath& path);
    virtual void openURL(const std::string& url) { (void)url; }
    // The keyboard's notifications with its frame, heard while on screen with resizesForKeyboard on.
    virtual void keyboardWillAppear(bool animated, const gfx::Rect& bounds) { (void)animated, (void)bounds; }
    virtual void keyboardDidAppear(bool animated, const gfx::Rect& bounds) { (void)animated, (void)bounds; }
    virtual void keyboardWillDisappear(bool animated, const gfx::Rect& bounds) { (void)animated, (void)bounds; }
    virtual void keyboardDidDisappear(bool animated, const gfx::Rect& bounds) { (void)animated, (void)bounds; }

    Ref<Model> createModel() override;
    bool canShowModel() const override;
    void didLoadModel(bool firstTime) override;
    void showLoading(bool show) override;
    void showModel(bool show) override;
    void showEmpty(bool show) override;
    void showError(bool show) override;
    void modelDidStartLoad(Model& model) override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const ModelError& error) override;
    void modelDidCancelLoad(Model& model) override;

private:
    void showStatus(const std::string& title, const std::string& subtitle, bool spinning);
    void endPullToRefresh();
    void updateLoadingHUD();
    // A tap or a pull on the status view, answered when its texts offer it.
    void statusViewAsksReload(const char* offer);
    void observeKeyboard();
    void stopObservingKeyboard();

    TableViewStyle m_style;
    Ref<TableView> m_tableView;
    Ref<TableItemDataSource> m_dataSource;
    Ref<View> m_statusView;
    Ref<Label> m_statusTitle;
    Ref<Label> m_statusSubtitle;
    Ref<ActivityIndicatorView> m_statusSpinner;
    Ref<Label> m_refreshHeader;
    bool m_pullToRefresh = true;
    bool m_refreshing = false;
    double m_heldInset = 0;  // what the header's hold added to the top inset
    bool m_showsLoadingHUD = false;
    std::string m_loadingHUDText;
    Ref<ProgressHUD> m_loadingHUD;
    bool m_resizesForKeyboard = false;
    bool m_onScreen = false;
    std::vector<fnd::ObserverHandle> m_keyboardObservers;
};

}  // namespace ui
