#pragma once
// The screen of one server-configured page: it loads the page document (ZMPageModel) and, when the page
// names one, its data document (ZMPageDataModel), binds and reads them into the page, and shows a
// loading, error or not-supported block below the page's title strip meanwhile. It draws nothing of the
// page itself: subclasses render the built page from didShowModel. The URL's "_data_params_" (JSON)
// sets the screen's declared properties by key and, for members beginning with "_", the view's.

#include "shopping/home/ZMPageNotSupoortedViewController.h"
#include "shopping/home/ZMPageScreenModels.h"

#include "core/PluginCategory.h"
#include "core/ZMUserTrack.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModelViewController.h"

#include <string>

namespace zm {

class ZMPageViewController : public ui::ModelViewController, public ZMUserTrackData, public PluginCategory {
public:
    friend struct ui::Access;
    static constexpr int kTitleViewTag = 1001;
    static constexpr const char* kRouteScheme = "tablePage";
    static constexpr const char* kLoadingText = "正在载入...";
    static constexpr const char* kNotSupportedTitle = kPageNotSupportedTitle;
    static constexpr const char* kNotSupportedSubtitle = kPageNotSupportedSubtitle;
    static constexpr const char* kErrorTitle = "数据加载失败";
    static constexpr const char* kErrorSubtitle = "请检查您的设备是否已联网, 点击重新加载";

    static rt::Ref<ZMPageViewController> create() { return ui::makeRef<ZMPageViewController>(); }
    static void describeClass(rt::ClassDescription<ZMPageViewController>& d);

    // The http form of a page URL: a route URL's "tablePage://" becomes the configuration server's scheme.
    static std::string httpPageURL(const std::string& url);

    // A page URL in http form or route form ("tablePage://").
    void initWithPageURL(const fnd::Value& url) { setupWithPageURL(httpPageURL(url.asString().value_or(""))); }
    virtual void setupWithPageURL(const std::string& pageURL);

    const std::string& pageURL() const { return m_pageURL; }
    const std::string& trackCode() const { return m_trackCode; }
    void setTrackCode(std::string code) { m_trackCode = std::move(code); }
    double pageExpirationAge() const { return m_pageExpirationAge; }
    void setPageExpirationAge(double seconds) { m_pageExpirationAge = seconds; }
    const std::string& defaultTitle() const { return m_defaultTitle; }
    void setDefaultTitle(std::string title) { m_defaultTitle = std::move(title); }
    bool fullScreenMode() const { return m_fullScreenMode; }
    void setFullScreenMode(bool on) { m_fullScreenMode = on; }
    const fnd::Dictionary& dataParameters() const { return m_dataParameters; }
    const rt::Ref<ZMPageModel>& pageModel() const { return m_pageModel; }
    // Made on first use when the page names a data document; none otherwise.
    const rt::Ref<ZMPageDataModel>& pageDataModel();
    // 7 normally; 4 for the one data load after a reload.
    ui::ModelCachePolicy pageDataRequestCachePolicy() const { return m_dataCachePolicy; }
    // The plain title bar; none without a default title.
    const ui::Ref<ui::View>& defaultTitleView();
    const ui::Ref<ui::Button>& refreshButton();
    const ui::Ref<ui::ActivityIndicatorView>& refreshingActivityView();
    // The layer below the header holding the loading, error and not-supported blocks.
    const ui::Ref<ui::View>& overlayView();
    // The view tagged 1001 (the page's title view), else the plain title bar; none without either.
    ui::Ref<ui::View> titleStripView();

    // Clears the built page and loads both documents from the network.
    void forceReload();
    void reload();
    fnd::Value dataForUserTrack() const override;

    // The route entry: the route URL in either form.
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kRouteScheme); }
    // The application centre's page in route form.
    std::string sampleURL() const override;

    virtual ui::Ref<ui::View> fullScreenView() { return nullptr; }
    void beginFullScreen();
    void endFullScreen();
    void clearupFullScreen();
    virtual void invalidateSubviews();
    // Asks every view below that answers reloadIfNeeded to reload.
    void reloadSubviewsIfNeeded(ui::View& view);
    void showNotSupported();
    void goToUpdateApp();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void modelDidStartLoad(ui::Model& model) override;
    void modelDidFinishLoad(ui::Model& model) override;
    void modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) override;
    void modelDidCancelLoad(ui::Model& model) override;

protected:
    ZMPageViewController() = default;
    rt::Ref<ui::Model> createModel() override { return m_pageModel; }
    bool canShowModel() const override { return m_pageModel && m_pageModel->page(); }
    void showLoading(bool show) override;
    void showError(bool show) override;
    void showModel(bool show) override;
    // The page was built: the title, the title strip, and the not-supported block when the page asks for more.
    virtual void didShowModel();
    // Replaces the page model (and drops the data model made from the old one).
    void setPageModel(rt::Ref<ZMPageModel> replacement);
    void dropPageDataModel();

private:
    bool isDataModel(const ui::Model& model) const { return m_pageDataModel && &model == m_pageDataModel.get(); }
    void bindPageData();
    void setTitleStripBusy(bool busy);
    ui::Ref<ui::View> resetOverlay();
    void refreshButtonClicked(ui::Control&);

    std::string m_pageURL;
    std::string m_trackCode;
    double m_pageExpirationAge = kDefaultPageExpirationAge;
    std::string m_defaultTitle;
    bool m_fullScreenMode = false;
    fnd::Dictionary m_dataParameters;
    rt::Ref<ZMPageModel> m_pageModel;
    rt::Ref<ZMPageDataModel> m_pageDataModel;
    ui::ModelCachePolicy m_dataCachePolicy = ui::ModelCachePolicy(7);
    ui::Ref<ui::View> m_defaultTitleView;
    ui::Ref<ui::Button> m_refreshButton;
    ui::Ref<ui::ActivityIndicatorView> m_refreshingActivityView;
    ui::Ref<ui::View> m_overlayView;
};

}  // namespace zm
