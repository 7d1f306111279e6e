#pragma once
// A seller's showcase on a page document: the first three products of its data URL side by side, each
// picture with a price badge (current price over the struck former one); a tap opens the item's web page
// through the router. While loading, after a failure or without products an overlay shows instead. Main
// thread only.

#include "shopping/home/ZMCRMProductsModel.h"

#include "platform/ui/Label.h"
#include "platform/ui/Model.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/URLImageView.h"

#include <array>
#include <optional>
#include <string>

namespace zm {

class ZMCRMShowCaseProductPriceLabel : public ui::View {
public:
    friend struct ui::Access;
    static constexpr const char* kDefaultBackground = "bundle://zumaro_girls_everyday_new_price_bg.png";
    static ui::Ref<ZMCRMShowCaseProductPriceLabel> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "ZMCRMShowCaseProductPriceLabel"; }

    const ui::Ref<ui::URLImageView>& backgroundImageView() const { return m_backgroundImageView; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<ui::Label>& priceLabel2() const { return m_priceLabel2; }
    const ui::Ref<ui::View>& deleteLine() const { return m_deleteLine; }
    void layoutSubviews() override;

protected:
    explicit ZMCRMShowCaseProductPriceLabel(gfx::Rect frame);

private:
    ui::Ref<ui::URLImageView> m_backgroundImageView;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<ui::Label> m_priceLabel2;
    ui::Ref<ui::View> m_deleteLine;
};

class ZMCRMShowCaseProductsView : public ui::View, public ui::ModelDelegate {
public:
    friend struct ui::Access;
    static constexpr double kButtonWidth = 106.6;
    static constexpr double kButtonHeight = 125;
    static constexpr double kBadgeSize = 50;
    static constexpr double kBadgeInset = 5;
    static constexpr double kExpirationAge = 3600;
    static constexpr double kStartLoadDelay = 0.1;
    static constexpr std::size_t kSlots = 3;

    static ui::Ref<ZMCRMShowCaseProductsView> create();
    static void describeClass(rt::ClassDescription<ZMCRMShowCaseProductsView>& d);
    std::string className() const override { return "ZMCRMShowCaseProductsView"; }
    ~ZMCRMShowCaseProductsView() override;

    const std::string& dataURL() const { return m_dataURL; }
    void setDataURL(std::string url);
    const std::string& priceBackgroundImageURL() const { return m_priceBackgroundImageURL; }
    void setPriceBackgroundImageURL(std::string url);
    // The item ids of the three slots; empty for a slot without a product.
    const std::array<std::string, kSlots>& productIds() const { return m_productIds; }
    const std::array<ui::Ref<ui::StyledButton>, kSlots>& productButtons() const { return m_productButtons; }
    const std::array<ui::Ref<ZMCRMShowCaseProductPriceLabel>, kSlots>& productPriceLabels() const { return m_priceLabels; }
    const std::optional<ui::ModelError>& loadError() const { return m_loadError; }
    // Made on first use from dataURL, with the showcase among its delegates.
    const rt::Ref<ZMCRMProductsModel>& crmProductsModel();
    const ui::Ref<ui::View>& overlayView();

    void startLoad();
    // Called when the page comes on screen: a network load once the list is outdated.
    void reloadIfNeeded();
    void invalidate();
    void showLoading();
    void showError();
    void showEmpty();
    void showProducts();
    // The style of a product button in a state; the third is rounded at its bottom-right corner.
    static ui::Ref<ui::Style> productButtonStyleForState(unsigned state, bool lastSlot);
    void onClickProductButton(std::size_t slot);

    void modelDidStartLoad(ui::Model&) override;
    void modelDidFinishLoad(ui::Model&) override;
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) override;

protected:
    ZMCRMShowCaseProductsView();

private:
    void build();
    ui::Ref<ZMCRMShowCaseProductsView> strongSelf();
    void showInOverlay(const ui::Ref<ui::View>& content);
    void dropModel();

    std::array<ui::Ref<ui::StyledButton>, kSlots> m_productButtons;
    std::array<ui::Ref<ZMCRMShowCaseProductPriceLabel>, kSlots> m_priceLabels;
    ui::Ref<ui::View> m_overlayView;
    std::optional<ui::ModelError> m_loadError;
    std::string m_dataURL;
    std::string m_priceBackgroundImageURL;
    std::array<std::string, kSlots> m_productIds;
    rt::Ref<ZMCRMProductsModel> m_crmProductsModel;
};

}  // namespace zm
