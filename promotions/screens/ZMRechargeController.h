#pragma once
// The top-up screen: three tabs of its own (phone, QQ, online game) on a bar that lies over the main tab
// bar while the screen shows; each collects the account, the product and the face value, asks the gateway
// for the item that serves the top-up (getEcardInfo) and hands the answer to the order confirmation. It
// remembers the last inputs, shows the promotion bar of the configuration page, picks phone numbers from
// the address book, and reports numbers the server cannot place to the collecting address (HTTPS or
// loopback only; numbers never reach a log). Opened by name ("ZMRechargeController") as a home page.

#include "promotions/screens/RechargeOptions.h"
#include "promotions/screens/ZMSelectSegmentControl.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/DataPicker.h"
#include "shell/navigation/ZMLeftCancelViewController.h"
#include "shell/tabs/TabBarLook.h"

#include "platform/foundation/Value.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/PeoplePickerController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class KGWRequest;
class ZMContactPhonePicker;
class ZMErrorResponse;

enum class ChargeType { Phone = 1, Game = 2, QQ = 3 };

class ZMRechargeController : public ZMLeftCancelViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TextFieldDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMRechargeController";
    static constexpr const char* kEcardInfoApi = "com.zumaro.twc.api.charge.getEcardInfo";
    static constexpr const char* kCatListApi = "com.zumaro.twc.api.charge.getCatList";
    static constexpr const char* kPromotionPath = "/go/rgn/zumaro4zezevo/charge_promotion.php";
    static constexpr const char* kCollectorModule = "unrecognized_phone_collector";
    static constexpr const char* kAccountParseError = "ACCOUNT_PARSE_ERR";
    static constexpr const char* kPleaseChoose = "请选择";
    static constexpr const char* kSoldOutText = "对不起，您选择的即时到账充值暂时缺货";
    static constexpr const char* kNetworkFailureText = "数据加载失败，请检查您的设备是否已联网。";
    static constexpr const char* kChooseOperatorAndAreaText = "请选择运营商及手机所在地区";
    static constexpr const char* kNotAMobileNumberText = "请输入正确的11位手机号码";
    static constexpr int kPromotionBarTag = 1001;
    static constexpr double kTabBarHeight = 49;
    static constexpr double kPromotionBarHeight = 40;
    static constexpr double kAmountFooterHeight = 90;

    // Saved inputs (user defaults).
    static constexpr const char* kPreviousPhoneKey = "recharge_previous_phone";
    static constexpr const char* kPreviousPhoneAmountKey = "recharge_previous_phone_amount";
    static constexpr const char* kPreviousPhoneBrandKey = "recharge_previous_phone_brand";
    static constexpr const char* kPreviousPhoneAreaKey = "recharge_previous_phone_area";
    static constexpr const char* kPreviousQQAccountKey = "recharge_previous_qq_account";
    static constexpr const char* kPreviousQQTypeKey = "recharge_previous_qq_type";
    static constexpr const char* kPreviousQQAmountKey = "recharge_previous_qq_amount";
    static constexpr const char* kPreviousGameAccountKey = "recharge_previous_game_account";
    static constexpr const char* kPreviousGameTypeKey = "recharge_previous_game_type";
    static constexpr const char* kPreviousGameAmountKey = "recharge_previous_game_amount";

    static rt::Ref<ZMRechargeController> create() { return ui::makeRef<ZMRechargeController>(); }
    ~ZMRechargeController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // --- what the user does ---
    // The tab with the charge type's tag (an open option picker takes its highlighted option first).
    void selectTab(ChargeType type);
    void startChargeClicked();
    // Opens the address book for the phone number field.
    void showPhonePicker();
    // Dismisses the screen (nothing in the program calls it).
    void closeButtonClicked();
    void showPromotionDetail();
    void hidePromotionDetail();

    // --- state ---
    ChargeType chargeType() const { return m_chargeType; }
    bool showsPhoneBrandSelect() const { return m_showsPhoneBrandSelect; }
    const std::string& phoneAmount() const { return m_phoneAmount; }
    const std::string& phoneBrand() const { return m_phoneBrand; }
    const std::string& phoneArea() const { return m_phoneArea; }
    const std::string& qqType() const { return m_qqType; }
    const std::string& qqAmount() const { return m_qqAmount; }
    const std::string& gameType() const { return m_gameType; }
    const std::string& gameAmount() const { return m_gameAmount; }
    bool gameTypesLoaded() const { return m_gameTypesLoaded; }
    const RechargeOptionList& gameTypes() const { return m_gameTypes; }
    const fnd::Value& tipContent() const { return m_tipContent; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ZMTabBar>& chargeTabBar() const { return m_tabBar; }
    const ui::Ref<ui::TextField>& phoneField() const { return m_phoneField; }
    const ui::Ref<ui::TextField>& qqField() const { return m_qqField; }
    const ui::Ref<ui::TextField>& gameField() const { return m_gameField; }
    const ui::Ref<ZMSelectSegmentControl>& amountControl() const { return m_amountControl; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    ui::Ref<ZMDataPickerView> optionPicker() const { return m_optionPicker.lock(); }
    const ui::Ref<ui::View>& promotionBar() const { return m_promotionBar; }
    const ui::Ref<ui::View>& promotionDetail() const { return m_tipView; }
    // The row titles of a section (account rows by their label), for tests and the driver's dumps.
    std::vector<std::string> rowTitles(std::size_t section) const;

    // The option picker closed (its delegate selector).
    void dataPickerViewDismissed(const fnd::Value& picker);
    // A number from the address book (the picker's delegate selector).
    void selectPhonePickerOfNumber(const fnd::Value& number);
    void collectUnregonizedPhoneNumber();

    // --- table ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView&, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

    static void describeClass(rt::ClassDescription<ZMRechargeController>& d);

protected:
    ZMRechargeController() = default;

private:
    using OptionSource = const RechargeOptionList* (ZMRechargeController::*)() const;
    using ChangeHook = void (ZMRechargeController::*)(const std::string& previous);
    struct Row {
        enum class Kind { Account, Option, Confirm } kind = Kind::Option;
        std::string title;
        std::string ZMRechargeController::*value = nullptr;
        OptionSource options = nullptr;
        ChangeHook changed = nullptr;
    };

    void readSavedInputs();
    void saveInputs();
    void buildTabBar();
    void buildRows();
    void reloadAmountControl();
    void amountChanged();
    void phoneNumberEdited();
    void closeOptionPicker();
    void resignFields();
    void showLoading();
    void hideLoading();
    // The first failed check of the current tab, or none.
    std::optional<std::string> failedCheck() const;
    bool phoneTab() const { return m_chargeType == ChargeType::Phone; }

    const RechargeOptionList* operatorOptions() const { return &phoneOperators(); }
    const RechargeOptionList* provinceOptions() const { return &phoneProvinces(); }
    const RechargeOptionList* qqTypeOptions() const { return &qqTypes(); }
    const RechargeOptionList* qqAmountOptions() const { return qqAmountsForType(m_qqType); }
    const RechargeOptionList* gameTypeOptions() const { return &m_gameTypes; }
    const RechargeOptionList* gameAmountOptions() const;
    void qqTypeChanged(const std::string& previous);
    void gameTypeChanged(const std::string& previous);

    void requestGameTypes();
    void gameTypesRequestFinished(const fnd::Value& answer);
    void ecardInfoFinished(const fnd::Value& answer);
    // A missing error counts as a transport failure.
    void requestFailed(const ZMErrorResponse* error);
    void openOrderScreen(const fnd::Value& answer);

    void requestPromotion();
    void promotionArrived(const std::string& text);
    void showPromotionBar();
    void hidePromotionBar();
    ui::View* barHost();

    ui::Ref<ui::TableViewCell> accountCell(ui::TableView& table);
    ui::Ref<ui::TextField> makeField(ui::KeyboardType keyboard);

    ChargeType m_chargeType = ChargeType::Phone;
    std::vector<std::vector<Row>> m_cellsData;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ZMTabBar> m_tabBar;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Weak<ZMDataPickerView> m_optionPicker;

    std::string m_phoneNumber;
    std::string m_phoneAmount;
    std::string m_phoneArea;
    std::string m_phoneBrand;
    bool m_showsPhoneBrandSelect = false;
    ui::Ref<ui::TextField> m_phoneField;
    ui::Ref<ZMSelectSegmentControl> m_amountControl;
    ui::Ref<ui::View> m_amountFooter;

    ui::Ref<ui::TextField> m_qqField;
    std::string m_qqNumber;
    std::string m_qqAmount;
    std::string m_qqType;

    ui::Ref<ui::TextField> m_gameField;
    std::string m_gameAccount;
    std::string m_gameAmount;
    std::string m_gameType;
    RechargeOptionList m_gameTypes;
    std::map<std::string, RechargeOptionList> m_gameAmounts;
    bool m_gameTypesLoaded = false;

    fnd::Value m_tipContent;
    ui::Ref<ui::View> m_promotionBar;
    ui::Ref<ui::View> m_tipView;
    std::shared_ptr<net::HttpQueue> m_tipQueue;
    net::HttpToken m_tipContentRequest = 0;

    rt::Ref<KGWRequest> m_ecardRequest;
    rt::Ref<KGWRequest> m_gameTypesRequest;
};

}  // namespace zm
