#pragma once
// A seller's products four to a page, loading further pages of 12 when the user reaches the loading page
// after the last products held (paged by the toolkit's page loader: one load per arrival on the loading
// page, and a load adding no product ends the pages, whatever total it claims). The router's "strollaroundcrm" URLs open it ("initWithCRMURL:"). A toolbar
// over the tab bar moves a page back or forward; a tap on a product opens its item screen. A failed load
// offers to leave when nothing is held. Main thread only.

#include "shopping/home/ZMCRMProductsModel.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <optional>
#include <string>

namespace ui {
class BarButtonItem;
}  // namespace ui

namespace zm {

class HUDActivityView;
class PageTurnToolbar;

class ZMCRMProductsViewController : public ui::ViewController,
                                    public ui::PagingScrollViewDataSource,
                                    public ui::PagingScrollViewDelegate,
                                    public ui::ModelDelegate,
                                    public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMCRMProductsViewController";
    static constexpr std::size_t kProductsPerPage = 4;
    static constexpr std::uint32_t kServerPageSize = 12;
    static constexpr int kFailureAlertTag = 1000;

    static ui::Ref<ZMCRMProductsViewController> create();
    static void describeClass(rt::ClassDescription<ZMCRMProductsViewController>& d);
    ~ZMCRMProductsViewController() override;
    // Makes the model for the URL and joins its delegates.
    void initWithCRMURL(const std::string& url);

    const std::string& crmURL() const { return m_crmURL; }
    const rt::Ref<ZMCRMProductsModel>& crmProductsModel() const { return m_crmProductsModel; }
    const std::optional<ui::ModelError>& loadError() const { return m_loadError; }
    const ui::Ref<ui::PagingScrollView>& scrollView() const { return m_scrollView; }
    const ui::Ref<PageTurnToolbar>& toolbar() const { return m_toolbar; }
    ui::Ref<ui::BarButtonItem> backButton() const;
    ui::Ref<ui::BarButtonItem> forwardButton() const;
    // Made on first use with the paging view's bounds, kept centred.
    const ui::Ref<HUDActivityView>& loadingActivityView();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // Pages of held products, plus the loading page while fewer are held than the server has.
    std::size_t numberOfPagesInScrollView(ui::PagingScrollView& scrollView) override;
    ui::Ref<ui::View> scrollViewPageAtIndex(ui::PagingScrollView& scrollView, std::size_t index) override;
    std::optional<gfx::Size> scrollViewSizeOfPageAtIndex(ui::PagingScrollView& scrollView, std::size_t index) override;
    void scrollViewDidMoveToPageAtIndex(ui::PagingScrollView& scrollView, std::size_t index) override;
    bool isAtLoadingMorePage(std::size_t index) const;
    // The server page that follows the products held.
    std::uint32_t nextPageNumber() const;
    void refreshToolbar();
    void backButtOnClicked();
    void forwardButtOnClicked();
    void touchedOnItem(const rt::Ref<ZMWapItem>& item);
    // The page views' touch selector: the item as the runtime passes it.
    void touchedOnItemValue(const fnd::Value& item);

    void modelDidStartLoad(ui::Model&) override;
    void modelDidFinishLoad(ui::Model&) override;
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) override;
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;

protected:
    ZMCRMProductsViewController() = default;

private:
    ui::Weak<ZMCRMProductsViewController> weakSelf();
    std::size_t productPageCount() const;

    std::string m_crmURL;
    rt::Ref<ZMCRMProductsModel> m_crmProductsModel;
    std::optional<ui::ModelError> m_loadError;
    ui::PageLoader m_pager;
    std::size_t m_productsPaged = 0;  // the products held when the last load ended
    ui::Ref<HUDActivityView> m_loadingActivityView;
    ui::Ref<ui::PagingScrollView> m_scrollView;
    ui::Ref<PageTurnToolbar> m_toolbar;
};

}  // namespace zm
