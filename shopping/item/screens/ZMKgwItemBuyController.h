#pragma once
// The buy page: the shopper chooses the delivery area, the SKU, the mall services and the quantity, sees
// the price and stock that apply, and goes on to the order confirmation ("ZMBuildOrderViewController",
// "initWithTradeInfo:" with a buy-now trade) after the checks, the login and the session authorisation.
// Seven one-row sections: item, area, SKU, services, price, quantity and the next button. The page is the
// model's area-change delegate: a changed area rebuilds the choice (the quantity goes back to "1"); a
// failed change says so and shows the model's area again, whose prices and stock the page still checks.
// ZMKgwAddCartSkuSelectController is the same page for the cart: no item row, "确定", and the choice
// handed back to its delegate as a dictionary ("sku", "serverId", "buyCount", "areaId").

#include "shopping/item/ZMKgwItemDetailModel_v3.h"
#include "shopping/item/screens/ZMPalvoinfoView.h"

#include "core/ZMUserTrack.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <optional>
#include <string>

namespace zm {

class KGWRequest;
class LoginContinuation;
class ZMKgwBuyItemCell;
class ZMKgwPalvoServiceSelectionControl;
class ZMKgwSkuSelectionControl;

class ZMKgwItemBuyController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public ZMKgwItemAreaChangeDelegate,
                               public ZMPalvoinfoViewDelegate,
                               public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "购买宝贝";
    static constexpr const char* kNoArea = "请选择   ";
    static constexpr const char* kPromotionApi = "kgw.trade.promotion.getAllPromotion";
    static constexpr const char* kOrderConfirmClass = "ZMBuildOrderViewController";
    enum Section { ItemSection, AreaSection, SkuSection, ServiceSection, PriceSection, CountSection, NextSection };
    static constexpr std::size_t kSectionCount = 7;

    static ui::Ref<ZMKgwItemBuyController> initWithKgwItemDetail(rt::Ref<ZMKgwItemDetailModel_v3> model);
    ~ZMKgwItemBuyController() override;

    bool checkLogin();
    bool check();
    // The message of the first failing check; none when every check passes.
    std::optional<std::string> checkMessage() const;
    void gotoOrderConfirm();
    void startBuy();
    void areaChangeLoadSucceed(ZMKgwItemDetailModel_v3& model) override;
    void areaChangeLoadFail(ZMKgwItemDetailModel_v3& model) override;
    void allPromotionRequestDidSucceed(KGWRequest& request);
    void getPromotionForSelectedSku();
    void createPalvoServiceControl();
    void skuChanged();
    void palvoServerChanged(ui::Control* sender);
    void buildSKU();
    void createCells();
    void releaseCells();
    fnd::Value dataForUserTrack() const override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillDisappear(bool animated) override;

    bool isHavePalvoInfoSoldAreas() const;
    bool isSkuChooseFinished() const;
    double getPalvoSevriceCellHeight() const;
    bool isAreasBeenSelected() const;
    void showCityPickView();

    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    void setSelectedCity(const std::string& text) override { m_selectedCity = text; }
    void setSelectedCityId(const std::string& areaId) override { m_selectedCityId = areaId; }

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    const rt::Ref<ZMKgwItemDetailModel_v3>& itemDetailModel() const { return m_itemDetailModel; }
    const std::optional<std::string>& selectedCity() const { return m_selectedCity; }
    const std::optional<std::string>& selectedCityId() const { return m_selectedCityId; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ZMKgwSkuSelectionControl>& skuSelectionControl() const { return m_skuSelectionControl; }
    const ui::Ref<ZMKgwPalvoServiceSelectionControl>& palvoServiceControl() const { return m_palvoServiceControl; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<ui::TextField>& buyCountField() const { return m_buyCountField; }
    const ui::Ref<ui::Label>& storeCountLabel() const { return m_storeCountLabel; }
    const ui::Ref<ui::Button>& nextButton() const { return m_nextButton; }
    const ui::Ref<ZMPalvoinfoView>& palvoView() const { return m_palvoView; }
    const std::map<std::string, std::string>& skuPromotionPriceMap() const { return m_skuPromotionPriceMap; }

protected:
    ZMKgwItemBuyController() = default;
    void setItemDetailModel(rt::Ref<ZMKgwItemDetailModel_v3> model) { m_itemDetailModel = std::move(model); }
    // Every row handed out: no selection, a bold title; all but the last a line along the bottom.
    static void decorateRow(ui::TableViewCell& cell, double height, bool bottomLine);
    // The next-row button with its look, titled and acting as given.
    ui::Ref<ui::Button> makeNextButton(double rowWidth, const std::string& title, std::function<void()> action);
    // The chosen SKU, none without a SKU control.
    rt::Ref<ZMKgwItemSku_v3> chosenSku() const;
    void setNextButton(ui::Ref<ui::Button> button) { m_nextButton = std::move(button); }
    void showCheckAlert(const std::string& text);

private:
    void createItemCell();
    void createPriceCell();
    void createBuyCountCell();
    void fillAreaRow(ui::TableViewCell& cell);
    void showPrice(const std::string& text);
    void showStock(const std::string& quantity);
    // The area text for the model's area; none when the model names none.
    std::optional<std::string> areaTextForModel() const;

    rt::Ref<ZMKgwItemDetailModel_v3> m_itemDetailModel;
    ui::Ref<ZMKgwSkuSelectionControl> m_skuSelectionControl;
    ui::Ref<ZMKgwPalvoServiceSelectionControl> m_palvoServiceControl;
    ui::Ref<ui::TableViewCell> m_priceCell;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<ui::TableViewCell> m_buyCountCell;
    ui::Ref<ui::TextField> m_buyCountField;
    ui::Ref<ui::Label> m_storeCountLabel;
    ui::Ref<ZMKgwBuyItemCell> m_itemCell;
    ui::Ref<ZMPalvoinfoView> m_palvoView;
    std::map<std::string, std::string> m_skuPromotionPriceMap;
    std::optional<std::string> m_selectedCity;
    std::optional<std::string> m_selectedCityId;
    ui::Ref<ui::Button> m_nextButton;
    ui::Ref<ui::TableView> m_tableView;
    rt::Ref<LoginContinuation> m_pendingLogin;
};

// The add-to-cart page's listener.
class ZMKgwSkuSelectControllerDelegate {
public:
    virtual ~ZMKgwSkuSelectControllerDelegate() = default;
    virtual void skuPickerDidSelectWithSku(ui::ViewController& picker, const fnd::Value& choice) = 0;
};

class ZMKgwAddCartSkuSelectController : public ZMKgwItemBuyController {
public:
    friend struct ui::Access;
    static ui::Ref<ZMKgwAddCartSkuSelectController> initWithKgwItemDetail(rt::Ref<ZMKgwItemDetailModel_v3> model);

    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void confirmButtonClicked();
    // The choice handed to the delegate: "sku" (when chosen), "serverId", "buyCount", "areaId" (when known).
    fnd::Value choiceDictionary() const;
    void setDelegate(ui::Weak<ZMKgwSkuSelectControllerDelegate> delegate) { m_delegate = std::move(delegate); }

protected:
    ZMKgwAddCartSkuSelectController() = default;

private:
    ui::Weak<ZMKgwSkuSelectControllerDelegate> m_delegate;
};

}  // namespace zm
