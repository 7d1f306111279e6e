#pragma once
// The price card of a product barcode: it looks the code up itself and shows the product with its
// supermarket and marketplace price rows (and a saving badge), an unknown-code face that offers the
// separate scanner application with an advertisement, or hands over to the error card when the product
// has no price. The supermarket row opens the supermarket list, the marketplace row the item search.

#include "scanner/screens/rlBaseFloatViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <string>

namespace zm {

class rlBarcodeViewController : public rlStyleViewController {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 45;
    static ui::Ref<rlBarcodeViewController> create() { return ui::makeRef<rlBarcodeViewController>(); }
    void loadView() override;

    void onBarcode() { onURLRequest(); }
    void viewWillShowup() override;
    bool parseDictToUI() override;
    void updateData() override;
    void superMarketRequestFinished(KGWRequest& request);
    void superMarketRequestFailed(KGWRequest& request);
    void touchSuperMarketButton(ui::Control& sender);
    void touchZumaroButton(ui::Control& sender);
    void onErrButton(ui::Control& sender);
    void onErrCancelButton(ui::Control& sender);

    float onlinePrice() const { return m_onlinePrice; }
    float offlinePrice() const { return m_offlinePrice; }
    const std::string& saveStr() const { return m_saveStr; }
    bool hasPriceInfo() const { return m_hasPriceInfo; }
    const std::string& titleStr() const { return m_titleStr; }
    const std::string& detail() const { return m_detail; }
    const std::string& pic() const { return m_pic; }
    const ui::Ref<ui::Button>& errBackButton() const { return m_errBackButton; }
    const ui::Ref<ui::Label>& errorMsg() const { return m_errorMsg; }
    const ui::Ref<ui::Label>& errorTitle() const { return m_errorTitle; }
    const ui::Ref<ui::Button>& errCancelButton() const { return m_errCancelButton; }
    const ui::Ref<ui::Button>& errButton() const { return m_errButton; }
    const ui::Ref<ui::ImageView>& errImageV() const { return m_errImageV; }
    const ui::Ref<ui::ImageView>& productImageV() const { return m_productImageV; }

protected:
    rlBarcodeViewController() = default;

private:
    void openSupermarkets(std::optional<fnd::Value> answer);
    void loadAdvertisement();
    void addPriceRow(double& y, const char* caption, float price, void (rlBarcodeViewController::*action)(ui::Control&),
                     bool withDescription);

    float m_onlinePrice = 0;
    float m_offlinePrice = 0;
    ui::Ref<ui::Button> m_errBackButton;
    ui::Ref<ui::ImageView> m_productImageV;
    ui::Ref<ui::Label> m_errorMsg;
    ui::Ref<ui::Label> m_errorTitle;
    ui::Ref<ui::Button> m_errCancelButton;
    std::string m_pic;
    ui::Ref<ui::ImageView> m_errImageV;
    std::string m_saveStr;
    bool m_hasPriceInfo = false;
    ui::Ref<ui::Button> m_errButton;
    std::string m_titleStr;
    std::string m_detail;
};

}  // namespace zm
