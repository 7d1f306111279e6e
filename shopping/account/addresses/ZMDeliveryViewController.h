#pragma once
// The logged-in user's delivery addresses, in the server's order, the default one checked. A row opens its
// detail; "添加新地址" opens the editor; a swipe deletes an address once the server agrees (a refusal keeps
// the row and says so). A failed list covers the screen with a message ("该用户无收货地址" for an empty book).

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class KGWRequest;
class ZMShippingAddress;

class ZMDeliveryViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "收货地址";
    static constexpr const char* kEmptyMessage = "该用户无收货地址";
    static constexpr const char* kFailedMessage = "加载失败，请返回重试";
    static constexpr const char* kSavedTitle = "提示";
    static constexpr const char* kSavedMessage = "地址上传成功！";
    static constexpr const char* kDeleteFailedMessage = "删除地址失败，请稍候再试";
    static constexpr double kRowHeight = 54;

    static ui::Ref<ZMDeliveryViewController> create();
    ~ZMDeliveryViewController() override;

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const std::vector<rt::Ref<ZMShippingAddress>>& addresses() const { return m_addressArray; }
    const ui::Ref<ui::Label>& messageLabel() const { return m_messageLabel; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }

    void loadData();
    void needRefreshAddressList();
    void addAddressSuccessed();
    void addAction();

    void viewDidLoad() override;
    void viewDidUnload() override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_addressArray.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return path.row < m_addressArray.size();
    }
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                     const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    static void describeClass(rt::ClassDescription<ZMDeliveryViewController>& d);

protected:
    ZMDeliveryViewController() = default;

private:
    void addressListRequestSuccess(KGWRequest& request);
    void zmRequestFailed(KGWRequest& request);
    void deleteFinished(const std::string& deliverId, bool deleted);
    void hideOverlay();
    void dropRequest();

    ui::Ref<ui::TableView> m_tableView;
    std::vector<rt::Ref<ZMShippingAddress>> m_addressArray;
    rt::Ref<KGWRequest> m_addressRequest;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::Label> m_messageLabel;
};

// The grouped table of the address screens: white 249 background, no background view, light separators.
ui::Ref<ui::TableView> makeAddressTable(const gfx::Rect& frame);

}  // namespace zm
