#pragma once
// The daily new-products strip on a page document: a title picture, a vertical time-hint picture and the
// first three products of its data URL side by side, each with a price badge; a tap opens the item's
// web page through the router. It loads once for each data URL and again only through the reload
// button of its failure display. Main thread only.

#include "platform/net/HttpQueue.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/URLImageView.h"

#include <array>
#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMGirlsProductPriceLabel : public ui::View {
public:
    friend struct ui::Access;
    static constexpr const char* kBackgroundPicture = "zumaro_girls_everyday_new_price_bg";
    static ui::Ref<ZMGirlsProductPriceLabel> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "ZMGirlsProductPriceLabel"; }

    const ui::Ref<ui::ImageView>& backgroundImageView() const { return m_backgroundImageView; }
    const ui::Ref<ui::Label>& currenceLabel() const { return m_currenceLabel; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }

protected:
    explicit ZMGirlsProductPriceLabel(gfx::Rect frame);

private:
    void build();

    ui::Ref<ui::ImageView> m_backgroundImageView;
    ui::Ref<ui::Label> m_currenceLabel;
    ui::Ref<ui::Label> m_priceLabel;
};

class ZMGirlsEverydayNewView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr std::size_t kSlots = 3;
    static constexpr double kButtonWidth = 90;
    static constexpr double kButtonHeight = 125;
    static constexpr double kTitleHeight = 28;
    static constexpr double kBadgeSize = 34;
    static constexpr double kBadgeInset = 10;

    static ui::Ref<ZMGirlsEverydayNewView> create();
    static void describeClass(rt::ClassDescription<ZMGirlsEverydayNewView>& d);
    std::string className() const override { return "ZMGirlsEverydayNewView"; }
    ~ZMGirlsEverydayNewView() override;

    const std::string& dataURL() const { return m_dataURL; }
    // A new URL drops the request of the old one and loads at once.
    void setDataURL(std::string url);
    const std::string& titleImageURL() const { return m_titleImageURL; }
    void setTitleImageURL(std::string url);
    const std::string& timeHintImageURL() const { return m_timeHintImageURL; }
    void setTimeHintImageURL(std::string url);

    bool isLoading() const { return m_isLoading; }
    const std::optional<fnd::Error>& loadError() const { return m_loadError; }
    // The item ids of the three slots; empty for a slot no answer filled.
    const std::array<std::string, kSlots>& productIds() const { return m_productIds; }
    const std::array<ui::Ref<ui::StyledButton>, kSlots>& productButtons() const { return m_productButtons; }
    const std::array<ui::Ref<ZMGirlsProductPriceLabel>, kSlots>& productPriceLabels() const { return m_priceLabels; }
    const ui::Ref<ui::URLImageView>& titleImageView() const { return m_titleImageView; }
    const ui::Ref<ui::URLImageView>& timeHintImageView() const { return m_timeHintImageView; }
    // Made on first use: white, the strip's bounds, rounded.
    const ui::Ref<ui::View>& overlayView();

    // Sends a request for dataURL in place of any earlier one.
    void sendDataRequest();
    void invalidate();
    void showLoading();
    void showError();
    void showProducts();
    // The third button's styles are rounded at the bottom-right corner.
    static ui::Ref<ui::Style> productButtonStyleForState(unsigned state, bool lastSlot);
    void onClickProductButton(std::size_t slot);

    void requestStarted();
    void requestFailed(const fnd::Error& error);
    void requestFinished(const net::HttpResponse& response);

protected:
    ZMGirlsEverydayNewView();

private:
    void build();
    void showInOverlay(const ui::Ref<ui::View>& content);

    ui::Ref<ui::URLImageView> m_titleImageView;
    ui::Ref<ui::URLImageView> m_timeHintImageView;
    std::array<ui::Ref<ui::StyledButton>, kSlots> m_productButtons;
    std::array<ui::Ref<ZMGirlsProductPriceLabel>, kSlots> m_priceLabels;
    ui::Ref<ui::View> m_overlayView;
    bool m_isLoading = false;
    std::optional<fnd::Error> m_loadError;
    std::string m_dataURL;
    std::string m_titleImageURL;
    std::string m_timeHintImageURL;
    std::array<std::string, kSlots> m_productIds;
    net::HttpToken m_dataRequest = 0;
};

}  // namespace zm
