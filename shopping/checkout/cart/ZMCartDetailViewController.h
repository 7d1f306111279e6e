#pragma once
// The editor of one valid cart line, pushed by the cart tab: the line, its unit properties, the quantity
// (typed or stepped, changed on the service), the after-sale add-ons, delete and move to the favourites
// (handed back to the cart tab, which finishes them after its next load), and previous / next across the
// cart's valid groups. It works on the cart tab's own list objects, so a change is already in the tab's
// list when it reappears.

#include "shell/common/Badges.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <vector>

namespace zm {

class HUDActivityView;
class KGWRequest;
class ZMCartBagListItem;
class ZMCartBagListModel;
class ZMCartBagUpdateModel;
class ZMCartBagValidGroupItem;

class ZMCartDetailViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate,
                                   public ui::AlertViewDelegate,
                                   public ZMSegmentControlDelegate {
public:
    friend struct ui::Access;
    enum FooterTag { kDecreaseTag = 1, kIncreaseTag = 2, kDeleteTag = 3, kMoveTag = 4 };
    static constexpr double kKeyboardTop = 222;

    static rt::Ref<ZMCartDetailViewController> initWithCartItem(rt::Ref<ZMCartBagListItem> line);
    static void describeClass(rt::ClassDescription<ZMCartDetailViewController>& d);
    ~ZMCartDetailViewController() override;

    const rt::Ref<ZMCartBagListItem>& item() const { return m_item; }
    void setItem(rt::Ref<ZMCartBagListItem> line) { m_item = std::move(line); }
    const ui::Ref<ui::TextField>& numField() const { return m_numField; }
    // The price labels of the after-sale row, made on first use and reused for every shown line.
    std::vector<ui::Ref<ui::Label>>& afterSaleLabels() { return m_afterSaleLabels; }
    const rt::Ref<ZMCartBagListModel>& cartModel() const { return m_cartModel; }
    const rt::Ref<ZMCartBagUpdateModel>& updateModel() const { return m_updateModel; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    // The previous / next control: the shared segment control from system 5 on, else the system one.
    const ui::Ref<ZMSegmentControl>& segmentControl() const { return m_segmentControl; }
    const ui::Ref<ui::SegmentedControl>& systemSegmentControl() const { return m_systemSegmentControl; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskPortrait; }

    void updateCartItemCount(std::int64_t count);
    void increaseAuctionQuatity();
    void decreaseAuctionQuatity();
    void moveItemToFavouritelist();
    void refreshDisplay();
    // Steps to the previous (segment 0) or next (segment 1) valid line.
    void listTypeChanged(int segment);
    void actionButtonClicked(ui::Control& sender);

    void updateCartItemStart(const rt::Ref<KGWRequest>& request);
    void updateCartItemFinished(const rt::Ref<KGWRequest>& request);
    void updateCartItemFailed(const rt::Ref<KGWRequest>& request);

    ui::Ref<ui::Button> buttonFor(ZMSegmentControl& control, std::size_t index) override;
    void touchUpInsideSegmentIndex(std::size_t index) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField& field, ui::TextRange range,
                                                                                const std::string& text) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

protected:
    ZMCartDetailViewController() = default;

private:
    static constexpr int kDeleteAlertTag = 300;

    std::size_t skuRowCount() const;
    std::uint32_t currentQuantity() const;
    std::vector<rt::Ref<ZMCartBagValidGroupItem>> validGroups() const;
    ui::Ref<ui::View> buildFooter();
    ui::Ref<ui::Button> actionButtonWithTitle(const std::string& title, const std::string& image, int tag);
    ui::Ref<ui::TableViewCell> quantityCell(ui::TableView& table);
    ui::Ref<ui::TableViewCell> afterSaleCell(ui::TableView& table);
    void endTyping();
    void showAlert(const std::string& message, const std::string& button);
    // The cart tab at the root of this stack, if that is what the root is.
    rt::Ref<rt::Object> cartScreen() const;
    void handBack(const char* selector);

    rt::Ref<ZMCartBagListItem> m_item;
    rt::Ref<ZMCartBagListModel> m_cartModel;
    rt::Ref<ZMCartBagUpdateModel> m_updateModel;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ui::TextField> m_numField;
    std::vector<ui::Ref<ui::Label>> m_afterSaleLabels;
    ui::Ref<ZMSegmentControl> m_segmentControl;
    ui::Ref<ui::SegmentedControl> m_systemSegmentControl;
};

}  // namespace zm
