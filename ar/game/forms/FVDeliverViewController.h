#pragma once
// The gift address form: a caught butterfly's physical prize needs a delivery address. The form fills itself
// with the account's default saved address, lets the player edit name, mobile, post code and address, checks
// them and sends them with the prize's reward token; the museum then marks the prize claimed. The token is
// held in memory only and never reaches a log or an alert. Main thread only.

#include "ar/game/data/FVEntities.h"
#include "ar/game/views/FVWidgets.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::ar {

class ZMFluvaneHelper;

inline constexpr const char* kFVDeliverCellId = "__fv_deliver_cell_reusable_id__";
enum FVDeliverAlertTag : int {
    kFVDeliverAlertExpired = 5500,
    kFVDeliverAlertSent = 5502,
    kFVDeliverAlertNotSent = 5503,
    kFVDeliverAlertNoNetwork = 5504,
};

// A row of the form: a label and a field.
class FVDeliverAddressCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<FVDeliverAddressCell> create(std::string reuseIdentifier);
    std::string className() const override { return "FVDeliverAddressCell"; }
    const ui::Ref<ui::Label>& title() const { return m_title; }
    const ui::Ref<ui::TextField>& txt() const { return m_txt; }

protected:
    explicit FVDeliverAddressCell(std::string reuseIdentifier);

private:
    void layOut();

    ui::Ref<ui::Label> m_title;
    ui::Ref<ui::TextField> m_txt;
};

class FVDeliverViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate,
                                public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    // None without a token or a promotion id.
    static ui::Ref<FVDeliverViewController> initWithEncryptTokenPromotionIdAndButterflyId(
        const std::string& encryptToken, const std::string& promotionId, std::uint32_t butterflyId);
    ~FVDeliverViewController() override;
    static void describeClass(rt::ClassDescription<FVDeliverViewController>& d);

    void setFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper) { m_fluvaneHelper = std::move(helper); }
    const std::shared_ptr<ZMFluvaneHelper>& fluvaneHelper() const { return m_fluvaneHelper; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    void btnDeliverSubmitTouchUpInside(ui::Control& sender);
    // Whether the text holds nothing but ASCII digits (so yes for empty text).
    static bool isANumber(const std::string& text);
    // The first check the four texts fail, as its message; none when they pass.
    static std::optional<std::string> checkContactInfo(const std::string& fullName, const std::string& mobile,
                                                       const std::string& postCode, const std::string& address);
    void deliverAddressPackReady(const fnd::Notification& notification);
    void commitContactInfoReady(const fnd::Notification& notification);
    void loginSuccess(const fnd::Value& info);
    void loginFailed(const fnd::Value& info);

    // --- table, fields, scrolling, alerts ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 4; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                   const ui::IndexPath& path) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldEndEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // --- state, for tests ---
    const std::shared_ptr<FVDeliverAddressEntity>& deliverEntity() const { return m_deliverEntity; }
    const ui::Ref<ui::TableView>& deliverTableView() const { return m_deliverTableView; }
    const ui::Ref<ui::Button>& btnSubmit() const { return m_btnSubmit; }
    const ui::Ref<FVBezelView>& bezel() const { return m_bezel; }
    const std::string& promotionId() const { return m_promotionId; }
    std::uint32_t butterflyId() const { return m_butterflyId; }

protected:
    FVDeliverViewController(std::string encryptToken, std::string promotionId, std::uint32_t butterflyId);

private:
    void observe(const std::string& name, void (FVDeliverViewController::*handler)(const fnd::Notification&));
    void stopObserving(const std::string& name);
    void setLocked(bool locked);
    void placeSubmitButton();
    void showAlert(const std::string& title, int tag, bool answered);
    void loadAddressList();
    // The field's text into the entity field of its row.
    void store(const ui::TextField& field);
    // The root view's centre moved to y over 0.2 s; lifted: above where it rests (out of the keyboard's way).
    void moveViewTo(double y);
    bool isLifted();
    std::string textOfRow(std::size_t row) const;

    std::string m_encryptToken;
    std::string m_promotionId;
    std::uint32_t m_butterflyId = 0;
    std::shared_ptr<ZMFluvaneHelper> m_fluvaneHelper;
    std::shared_ptr<FVDeliverAddressEntity> m_deliverEntity;
    ui::Ref<ui::TableView> m_deliverTableView;
    ui::Ref<ui::Button> m_btnSubmit;
    ui::Ref<FVBezelView> m_bezel;
    ui::Weak<ui::TextField> m_currentActiveTxtFieldRef;
    double m_restY = 0;
    std::map<std::string, fnd::ObserverHandle> m_observers;
};

}  // namespace zm::ar
