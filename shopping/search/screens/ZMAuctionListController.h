#pragma once
// A fixed list of items: a list handed over (setAuctions) or a JSON array of items fetched once from a data
// address (setDataURL, what the router's "itemlist" scheme opens with the address made http). Rows are
// AuctionTableViewCell, 92 high; a tap opens the item page. An answer that is no JSON array shows an empty
// list without a message; a failed fetch shows "数据加载失败" and leaves the screen when it is closed.

#include "shell/navigation/ZMLeftCancelViewController.h"

#include "platform/net/HttpQueue.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class DroppableNetworkQueue;
class HUDActivityView;
class ZMItem;

class ZMAuctionListController : public ZMLeftCancelTableViewController, public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr int kFailureAlertTag = 1000;
    static constexpr double kRowHeight = 92;
    static constexpr int kMaxQueuedPictures = 7;

    static ui::Ref<ZMAuctionListController> create() { return ui::makeRef<ZMAuctionListController>(); }
    ~ZMAuctionListController() override;
    static void describeClass(rt::ClassDescription<ZMAuctionListController>& d);

    const std::string& dataURL() const { return m_dataURL; }
    void setDataURL(std::string url) { m_dataURL = std::move(url); }
    const std::vector<rt::Ref<ZMItem>>& auctions() const { return m_auctions; }
    void setAuctions(std::vector<rt::Ref<ZMItem>> auctions);
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<DroppableNetworkQueue>& auctionImageNetworkQueue() const { return m_auctionImageNetworkQueue; }
    // {"dataURL": the data address or ""}.
    fnd::Value dataForUserTrack() const;

    void viewDidLoad() override;
    void viewDidUnload() override;
    // Fetches the data address unless rows are held.
    void loadData();
    void requestFinished(const net::HttpResponse& response);
    void requestFailed();
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    ZMAuctionListController();
    ui::Ref<ui::TableItemDataSource> createDataSource() override;
    // An empty list shows no message.
    void showEmpty(bool) override {}

private:
    friend class AuctionListDataSource;
    void removeLoadingView();
    void setQueueSuspended(bool suspended);

    std::string m_dataURL;
    std::vector<rt::Ref<ZMItem>> m_auctions;
    std::shared_ptr<DroppableNetworkQueue> m_auctionImageNetworkQueue;
    ui::Ref<HUDActivityView> m_loadingView;
    std::shared_ptr<net::HttpQueue> m_searchQueue;
    net::HttpToken m_searchRequest = 0;
};

}  // namespace zm
