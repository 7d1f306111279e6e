#pragma once
// The page "确认订单": the order form the server builds for a cart selection or a buy-now item, shown as
// sections of rows, edited in place or in pushed pickers, checked, confirmed and submitted; an order still
// being made is fetched once after the wait the server names; the payment order ids go to the payment
// hand-off. Registered as "ZMBuildOrderViewController" with "initWithTradeInfo:" (a ZMCreateTradeInfo).
// Main thread only.

#include "shopping/checkout/confirm/OrderSections.h"
#include "shopping/checkout/confirm/ZMOrderConfirmModel.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/TableItemDataSource.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace ui {
class BarButtonItem;
class Button;
}  // namespace ui

namespace zm {

class HUDActivityView;
class KGWBuildOrderResult;
class ZMCreateTradeData;
class ZMCreateTradeInfo;
class ZMDataPickerView;
class ZMLocationUtility;

// The sections of the form, built from the confirmation model; the fold lists outlive rebuilds.
class ZMBuildOrderDataSource : public ui::SectionedDataSource {
public:
    static constexpr const char* kAddressTitle = "收货地址";
    static constexpr const char* kInvalidTitle = "失效宝贝";
    static std::shared_ptr<ZMBuildOrderDataSource> create(const rt::Ref<ZMOrderConfirmModel>& model);

    // The cells' delegate: every lined row of the form tells it of edits.
    void setCellDelegate(std::weak_ptr<ZMCreateTradeCellDelegate> delegate) { m_cellDelegate = std::move(delegate); }
    // The section objects, parallel to the titles of `sections`.
    const std::vector<rt::Ref<ZMOrderSection>>& sectionObjects() const { return m_sectionObjects; }
    // Orders and items whose service rows are shown (answer objects: a new answer starts folded).
    std::vector<rt::Ref<rt::Object>> orderInfoShowingArray;
    std::vector<rt::Ref<rt::Object>> itemInfoShowingArray;
    // Adds the object when absent, removes it when present.
    static void toggle(std::vector<rt::Ref<rt::Object>>& list, const rt::Ref<rt::Object>& object);

    void tableViewDidLoadModel(ui::TableView& table) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::string titleForError(const ui::ModelError& error) const override;
    std::string subtitleForError(const ui::ModelError& error) const override;

    void createDataForOldInfo(const ZMCreateTradeData& data);
    void createDataForNewInfo(const KGWBuildOrderResult& result);
    // One row per node each node shows (a hidden node none, a cascade itself and its picked child).
    static std::vector<rt::Ref<ui::TableItem>> createTradeTableItemFromNodeArray(const ZMCreateTradeNodes& nodes);
    static std::vector<rt::Ref<ui::TableItem>> createTradeTableItemFromNodeArray(const ZMCreateTradeNodes& nodes,
                                                                                 const gfx::Color& background,
                                                                                 const gfx::Color& separator);
    // The payment rows: the secure-pay switch only when the payment app is installed, switched to the
    // stored choice; without the app the switch is turned off and not shown.
    static std::vector<rt::Ref<ui::TableItem>> getPayInfoTableItemsFromArray(const ZMCreateTradeNodes& nodes);

private:
    void addSection(rt::Ref<ZMOrderSection> section, std::vector<rt::Ref<ui::TableItem>> rows);
    bool isShowing(const std::vector<rt::Ref<rt::Object>>& list, const rt::Ref<rt::Object>& object) const;

    std::vector<rt::Ref<ZMOrderSection>> m_sectionObjects;
    std::weak_ptr<ZMCreateTradeCellDelegate> m_cellDelegate;
};

class ZMBuildOrderViewController : public ZMTableViewController,
                                   public ZMCreateTradeCellDelegate,
                                   public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "确认订单";
    static constexpr const char* kPayTitle = "付款";
    static constexpr const char* kConfirmTitle = "确认付款";
    static constexpr const char* kSubmittingText = "正在提交...";
    static constexpr const char* kQuantityKey = "件数:";
    static constexpr const char* kTotalKey = "总价:";
    static constexpr const char* kCartBadgeNotification = "ZMNOTIFICATION_NEEDQUERY_CARTBAG_NUM";
    static constexpr const char* kOrderBeingMadeCode = "CREATE_ORDER_ING";
    static constexpr const char* kNoAddressCode = "NO_ADDRESS";
    static constexpr const char* kObtainFailedTitle = "订单正在创建中，请至我的祖玛罗查看该订单。";
    static constexpr const char* kPhonePickerClass = "ZMContactPhonePicker";
    static constexpr const char* kPhonePickerSelector = "phonePickerWithTextField:inViewController:andDelegate:";
    static constexpr int kConfirmAlertTag = 122;
    static constexpr int kOrderFailedAlertTag = 666;
    static constexpr int kNoAddressAlertTag = 777;
    static constexpr int kBuildFailedAlertTag = 888;
    static constexpr int kOrderConfirmationEvent = 3;

    static ui::Ref<ZMBuildOrderViewController> create();
    static void describeClass(rt::ClassDescription<ZMBuildOrderViewController>& d);
    void initWithTradeInfo(const fnd::Value& info);

    const rt::Ref<ZMCreateTradeInfo>& buildOrderInfo() const { return m_buildOrderInfo; }
    const rt::Ref<ZMOrderConfirmModel>& buildOrderModel();
    const std::shared_ptr<ZMBuildOrderDataSource>& buildOrderDataSource();
    const rt::Ref<ZMOrderSubmitModel>& orderSubmitModel();
    const rt::Ref<ZMObtainOrderModel>& obtainOrderModel();
    const rt::Ref<rt::Object>& currentSelectedObject() const { return m_currentSelectedObject; }
    const ui::Ref<ui::Label>& quantityLabel() const { return m_quantityLabel; }
    const ui::Ref<ui::Label>& totalPriceLabel() const { return m_totalPriceLabel; }
    const ui::Ref<ZMAuctionSummaryView>& summaryView() const { return m_summaryView; }
    const ui::Ref<ui::Button>& confirmButton() const { return m_confirmButton; }
    const rt::Ref<ui::BarButtonItem>& payBarButton() const { return m_payButton; }
    const ui::Ref<HUDActivityView>& dataLoadingView() const { return m_loadingView; }
    const ui::Ref<ZMDataPickerView>& pickerView() const { return m_pickerView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Rebuilds the sections from the form as it is, without a request.
    void refresh();
    // A new build request (after an address change or a new address).
    void reloadForm();
    void refreshTableHeaderView();
    void showLoadingView(bool show);

    // Confirmation and submission.
    void confirmButtonClicked();
    void obtainOrderAfterConfirm();

    // Row taps.
    void didSelectObject(const rt::Ref<rt::Object>& object, const ui::IndexPath& path);
    // Picker answers.
    void selectPostageFinished(const ui::IndexPath& path);
    void selectCellFinished(const ui::IndexPath& path);
    void selectRadioFinished(const ui::IndexPath& path);
    void selectCheckBoxFinished(const std::vector<ui::IndexPath>& paths);
    void selectAddressFinished(const fnd::Value& address);
    void dataPickerViewDismissed(const fnd::Value& picker);
    void selectPhonePickerOfNumber(const fnd::Value& number);
    void addAddressSuccessed();

    // ZMCreateTradeCellDelegate
    void switchButtonClicked(ui::Switch& button, const rt::Ref<ZMCreateTradeNodeType>& node) override;
    bool canShowContactPhonePicker() const override;
    void showContactPhonePicker(ui::TextField& field, const rt::Ref<ZMCreateTradeNodeType>& node) override;
    void checkCodeDidEndEditing(ui::TextField& field) override;
    void expandObject(const rt::Ref<rt::Object>& object) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // The three models' answers.
    void modelDidFinishLoad(ui::Model& model) override;
    void modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) override;

    // Headers and row colours of the sections.
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                   const ui::IndexPath& path) override;

protected:
    ZMBuildOrderViewController() : ZMTableViewController(ui::TableViewStyle::Plain) {}

    rt::Ref<ui::TableItemDataSource> createDataSource() override;
    bool shouldReload() const override { return false; }
    void didLoadModel(bool firstTime) override;
    void didSelectItem(ui::TableItem& item, const ui::IndexPath& path) override;

private:
    void processCascadeObject(const rt::Ref<ZMCreateTradeNodeTypeCascade>& node);
    void gotoPostageSelectController();
    void gotoAddressListControllerForObject(const rt::Ref<ZMShippingAddress>& address);
    void gotoSelectControllerForNode(const rt::Ref<ZMCreateTradeNodeTypeSingleChoice>& node, bool radio);
    void gotoShowInfoControllerForNode(const rt::Ref<ZMCreateTradeNodeTypeLabel>& node);
    void gotoShowInputCellforObject(const rt::Ref<ZMCreateTradeNodeTypeInput>& node, const ui::IndexPath& path);
    void gotoShowCheckboxforObject(const rt::Ref<ZMCreateTradeNodeTypeCheckbox>& node);
    void gotoShowLinkForObject(const rt::Ref<ZMCreateTradeNodeTypeLink>& node);
    void gotoShowOstrinoTipView();
    void singleChoiceFinished(const ui::IndexPath& path, ZMCreateTradeNodeType::Kind kind);
    // The selectors' reports ({"section", "row"}).
    void selectPostageFinishedValue(const fnd::Value& path);
    void selectCellFinishedValue(const fnd::Value& path);
    void selectRadioFinishedValue(const fnd::Value& path);
    void push(const ui::Ref<ui::ViewController>& screen);
    void pop();
    void handOff(const rt::Ref<ZMOrderResultModel>& answered);
    void showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons, int tag);
    // The error's text for a person (`ZMErrorResponse::userMessage`); an answer without one failed on the way.
    static std::string failureMessage(const ui::ModelError& error);

    rt::Ref<ZMCreateTradeInfo> m_buildOrderInfo;
    rt::Ref<ZMOrderConfirmModel> m_buildOrderModel;
    std::shared_ptr<ZMBuildOrderDataSource> m_buildOrderDataSource;
    rt::Ref<ZMOrderSubmitModel> m_orderSubmitModel;
    rt::Ref<ZMObtainOrderModel> m_obtainOrderModel;
    rt::Ref<rt::Object> m_currentSelectedObject;
    ui::Ref<ZMDataPickerView> m_pickerView;
    rt::Ref<ZMLocationUtility> m_locationUtility;
    rt::Ref<ui::BarButtonItem> m_payButton;
    ui::Ref<ui::Button> m_confirmButton;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ZMAuctionSummaryView> m_summaryView;
    ui::Ref<ui::Label> m_quantityLabel;
    ui::Ref<ui::Label> m_totalPriceLabel;
};

}  // namespace zm
