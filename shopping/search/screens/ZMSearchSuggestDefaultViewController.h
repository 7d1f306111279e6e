#pragma once
// The panel under the search bar: two tabs, the user's search history ("搜索历史", rows deletable, a
// clear-all button under them) and the hot searches of the mobile web site ("热门搜索", cached for a day in
// the user defaults). Choosing a row asks the delegate to search; any scroll or button asks it (with no
// type and no keyword) to put the keyboard away.

#include "platform/foundation/Value.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>

namespace zm {

class LocalSearchListHelper;
class ZMErrorView;

// Hears the panel's choices: type "0" an item search, "1" a shop search; both empty: hide the keyboard.
class ZMSearchSuggestDefaultDelegate {
public:
    virtual ~ZMSearchSuggestDefaultDelegate() = default;
    virtual void searchWithTypeString(const std::optional<std::string>& type, const std::optional<std::string>& keyword) = 0;
};

class ZMSearchSuggestDefaultViewController : public ui::ViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate,
                                             public ui::ActionSheetDelegate,
                                             public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kHotSearchCacheKey = "zezevo_hotsearch";
    static constexpr const char* kHotSearchPath = "/go/rgn/mobile/zezevo_hotsearch.html";
    static constexpr double kHotSearchFreshSeconds = 86400;
    static constexpr double kRowHeight = 40;
    static constexpr double kPanelHeightReserve = 85;
    enum Tag { kHistoryTag = 1, kTopSearchTag = 2, kClearTag = 3 };

    static ui::Ref<ZMSearchSuggestDefaultViewController> create();
    ~ZMSearchSuggestDefaultViewController() override;

    const rt::Ref<LocalSearchListHelper>& helper() const { return m_helper; }
    void setHelper(rt::Ref<LocalSearchListHelper> helper) { m_helper = std::move(helper); }
    const ui::Ref<ui::TableView>& defaultView() const { return m_defaultView; }
    const ui::Ref<ui::Button>& historyBtn() const { return m_historyBtn; }
    const ui::Ref<ui::Button>& topSearchBtn() const { return m_topSearchBtn; }
    const ui::Ref<ui::View>& tableFooterView() const { return m_tableFooterView; }
    bool isShowHistory() const { return m_isShowHistory; }
    void setIsShowHistory(bool show) { m_isShowHistory = show; }
    void setDelegate(ui::Weak<ZMSearchSuggestDefaultDelegate> delegate) { m_delegate = std::move(delegate); }
    const fnd::Array& topSearch() const { return m_topSearch; }
    // The empty-list view over the table, if any.
    const ui::Ref<ZMErrorView>& noResultView() const { return m_noResultView; }
    bool isLoadingTopSearch() const { return m_topSearchRequest != 0; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    void buttonClicked(ui::Control& button);
    void resetSelfOption();
    // Shows the cached hot words while they are less than a day old, else asks the web site again.
    void getTopSearchWordFromHttp();

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override;

    void requestFinished(const net::HttpResponse& response);
    void requestFailed();

protected:
    ZMSearchSuggestDefaultViewController();

private:
    ui::Ref<ui::Button> makeTabButton(const std::string& title, int tag, gfx::Rect frame);
    ui::Ref<ui::TableViewCell> tabCell(ui::TableView& table);
    ui::Ref<ui::TableViewCell> historyCell(ui::TableView& table, std::size_t index);
    ui::Ref<ui::TableViewCell> topSearchCell(ui::TableView& table, std::size_t index);
    void showNoResultView(const std::string& title, const std::string& subtitle);
    void removeNoResultView();
    void cancelTopSearchRequest();
    void hideKeyboard();
    void showHistoryTab();

    rt::Ref<LocalSearchListHelper> m_helper;
    ui::Ref<ui::TableView> m_defaultView;
    ui::Ref<ui::Button> m_historyBtn;
    ui::Ref<ui::Button> m_topSearchBtn;
    ui::Ref<ui::View> m_tableFooterView;
    bool m_isShowHistory = true;
    ui::Weak<ZMSearchSuggestDefaultDelegate> m_delegate;
    fnd::Array m_topSearch;
    bool m_hasTopSearch = false;
    ui::Ref<ui::AlertView> m_alert;
    net::HttpToken m_topSearchRequest = 0;
    ui::Ref<ZMErrorView> m_noResultView;
};

}  // namespace zm
