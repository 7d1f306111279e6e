#pragma once
// "海量上新", the new-products browser: a bar of category buttons over a table listing the products of the
// chosen category three to a row, page by page. Its first load (categoryURL) answers the categories; the
// bar's "全部" then lists every category. Later pages come through the toolkit's page loader: the loading
// row's sight asks for the next one, a page without products ends the list whatever total it claims, a
// failed one waits on the row for a tap (a failed first page shows the failure view). The answers of a
// category left or of a discarded screen are dropped. Both URLs are set by key (a "controller" route URL's "_data_params_").
// Main thread only.

#include "shell/router/ZMURLRecognizeHelper.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLRequestModel.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

// One request of the browser: a GET through the toolkit's request queue and URL cache, keeping the
// answer's bytes.
class ZMGirlsNewProductsRequest : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static constexpr double kCacheExpirationAge = 300;
    static rt::Ref<ZMGirlsNewProductsRequest> create(std::string url);
    const std::string& url() const { return m_url; }
    const std::vector<std::uint8_t>& answer() const { return m_answer; }
    // The answer as text: GB 18030, else UTF-8 when that gives nothing.
    static std::string decodeAnswer(const std::vector<std::uint8_t>& bytes);

protected:
    explicit ZMGirlsNewProductsRequest(std::string url) : m_url(std::move(url)) {}
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;

private:
    std::string m_url;
    std::vector<std::uint8_t> m_answer;
};

// The product URL template: one text placeholder ("%@") for the category id, then one integer placeholder
// ("%d", "%i", "%u", optionally with "l" or "ll") for the page; "%%" is a percent sign. It is filled by
// substitution, never used as a format.
class NewProductsURLTemplate {
public:
    // None for a template with any other directive or without the two placeholders in that order.
    static std::optional<NewProductsURLTemplate> parse(const std::string& text);
    // The category id percent-escaped.
    std::string fill(const std::string& categoryId, std::uint32_t page) const;

private:
    std::string m_head;
    std::string m_middle;
    std::string m_tail;
};

class ZMGirlsNewProductsCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kReuseIdentifier = "ZMGirlsNewProductsCell";
    static constexpr std::size_t kSlots = 3;
    static constexpr double kContainerWidth = 85;
    static constexpr double kContainerHeight = 120;
    static constexpr double kContainerGap = 16.25;
    static constexpr double kPictureSide = 85;
    static constexpr double kPictureTop = 10;

    static ui::Ref<ZMGirlsNewProductsCell> initWithStyle(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMGirlsNewProductsCell"; }

    // A product dictionary, or none (or an empty one) to hide the slot.
    void setProduct(std::size_t slot, const fnd::Value& product);
    const std::string& productURL(std::size_t slot) const { return m_productURLs.at(slot); }
    const ui::Ref<ui::StyledView>& productContainerView(std::size_t slot) const { return m_containers.at(slot); }
    const ui::Ref<ui::StyledButton>& productButton(std::size_t slot) const { return m_buttons.at(slot); }
    const ui::Ref<ui::Label>& productPriceLabel(std::size_t slot) const { return m_priceLabels.at(slot); }
    // "￥25", "￥25.50".
    static std::string priceText(double price);
    static ui::Ref<ui::Style> productButtonStyleForState(unsigned state);
    void onClickProductButton(std::size_t slot);

    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    ZMGirlsNewProductsCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

private:
    void buildSlots();

    std::array<std::string, kSlots> m_productURLs;
    std::array<ui::Ref<ui::StyledView>, kSlots> m_containers;
    std::array<ui::Ref<ui::StyledButton>, kSlots> m_buttons;
    std::array<ui::Ref<ui::Label>, kSlots> m_priceLabels;
};

class ZMGirlsNewProductsViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::ModelDelegate,
                                         public URLConfigurable {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMGirlsNewProductsViewController";
    static constexpr const char* kRouteScheme = "girlsNewProducts";
    static constexpr const char* kAllCategories = "全部";
    static constexpr double kBarHeight = 40;
    static constexpr double kProductRowHeight = 120;
    static constexpr double kLoadingRowHeight = 60;
    static constexpr const char* kFailedTitle = "数据加载失败";
    static constexpr const char* kFailedSubtitle = "请检查您的手机是否已联网, 点击重新加载";

    static ui::Ref<ZMGirlsNewProductsViewController> create();
    static void describeClass(rt::ClassDescription<ZMGirlsNewProductsViewController>& d);
    ~ZMGirlsNewProductsViewController() override;
    std::vector<std::string> urlConfigurableKeys() const override { return {"categoryURL", "categoryProductURL"}; }
    std::vector<std::string> urlAddressKeys() const override { return urlConfigurableKeys(); }

    const std::string& categoryURL() const { return m_categoryURL; }
    void setCategoryURL(std::string url) { m_categoryURL = std::move(url); }
    const std::string& categoryProductURL() const { return m_categoryProductURL; }
    void setCategoryProductURL(std::string url) { m_categoryProductURL = std::move(url); }

    bool isLoading() const;
    const std::optional<fnd::Error>& loadError() const { return m_loadError; }
    const fnd::Dictionary& categories() const { return m_categories; }
    bool isCategoriesLoaded() const { return m_isCategoriesLoaded; }
    bool isCategoryProductsLoaded() const { return m_isCategoryProductsLoaded; }
    std::uint32_t currentCategoryPage() const { return m_currentCategoryPage; }
    std::uint32_t totalCategoryPage() const { return m_totalCategoryPage; }
    const std::optional<std::vector<fnd::Value>>& categoryProducts() const { return m_categoryProducts; }
    const std::vector<rt::Ref<ZMGirlsNewProductsRequest>>& categoryProductRequests() const { return m_categoryProductRequests; }
    const std::optional<std::string>& selectedCategory() const { return m_selectedCategory; }
    const ui::Ref<ui::ScrollView>& categoryTabBar() const { return m_categoryTabBar; }
    const std::vector<ui::Ref<ui::Button>>& categoryButtons() const { return m_categoryButtons; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    // Made on first use; placed below the bar once categories are held.
    const ui::Ref<ui::View>& overlayView();

    ui::Ref<ui::Button> buttonWithCategoryName(const std::string& name);
    // A new request, not yet sent: a product page once categories are held, else the categories; none
    // for an invalid product URL template.
    rt::Ref<ZMGirlsNewProductsRequest> dataRequest();
    void showLoading();
    void showError();
    void showEmpty();
    void showView();
    void invalidate();
    void onClickCategoryButton(const ui::Ref<ui::Button>& button);
    // The page after the current one, unless one is under way or the last is held.
    void loadNextPage();
    void reload();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void modelDidStartLoad(ui::Model& model) override;
    void modelDidFinishLoad(ui::Model& model) override;
    void modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) override;

protected:
    ZMGirlsNewProductsViewController() = default;

private:
    void sendDataRequest();
    void buildCategoryBar();
    void showInOverlay(const ui::Ref<ui::View>& content);
    // Stops listening to a request of the screen and answers it; none for a request it no longer holds.
    rt::Ref<ZMGirlsNewProductsRequest> forget(const ui::Model& request);
    void cancelRequests();

    std::optional<fnd::Error> m_loadError;
    fnd::Dictionary m_categories;
    bool m_isCategoriesLoaded = false;
    bool m_isCategoryProductsLoaded = false;
    std::uint32_t m_currentCategoryPage = 1;
    std::uint32_t m_totalCategoryPage = 0;
    ui::PageLoader m_pager;  // the pages after the first
    std::optional<std::vector<fnd::Value>> m_categoryProducts;
    std::vector<rt::Ref<ZMGirlsNewProductsRequest>> m_categoryProductRequests;
    rt::Ref<ZMGirlsNewProductsRequest> m_categoriesRequest;
    std::optional<std::string> m_selectedCategory;
    std::string m_categoryURL;
    std::string m_categoryProductURL;
    ui::Ref<ui::ScrollView> m_categoryTabBar;
    std::vector<ui::Ref<ui::Button>> m_categoryButtons;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ui::View> m_overlayView;
};

// The browser as the home strip's new-products channel: the container makes it by name and hands it the
// page's detail URL, whose "_data_params_" carry the two URLs as a "controller" route URL's do.
class ZMNewProductsChannelController : public ZMGirlsNewProductsViewController {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMNewProductsChannelController";
    static ui::Ref<ZMNewProductsChannelController> create();
    static void describeClass(rt::ClassDescription<ZMNewProductsChannelController>& d);
    void setDetailUrl(const fnd::Value& url);

protected:
    ZMNewProductsChannelController() = default;
};

}  // namespace zm
