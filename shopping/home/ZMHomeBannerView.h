#pragma once
// The home banner: a view of a page document that loads its configuration from "dataURL" and pages its
// pictures sideways by itself every 8 s, with dots from two items on. A tap switches the home container
// to another page ("pageto://<n>"), opens a screen through the router or the category browser, or opens
// another application (offering its install address when it is missing). While loading or after a
// failure the banner shows an overlay instead. Main thread only.

#include "shopping/home/ZMHomeBannerModel.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Model.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StyledViews.h"

#include <memory>
#include <optional>
#include <string>

namespace zm {

class ZMHomeBannerView : public ui::View,
                         public ui::ScrollViewDelegate,
                         public ui::ModelDelegate,
                         public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kDefaultExpirationAge = 3600;
    static constexpr double kAutoScrollInterval = 8;
    static constexpr double kStartLoadDelay = 0.1;
    static constexpr double kPageControlHeight = 12;
    static constexpr int kHomeTabTag = 1;
    static constexpr const char* kTrackPage = "Page_Home";
    static constexpr const char* kTabletPictureName = "zumaro4zezevo_ipadDownload.jpg";
    static constexpr const char* kInstallAlertMessage = "您尚未安装此应用程序,是否前往安装?";

    static ui::Ref<ZMHomeBannerView> create();
    static void describeClass(rt::ClassDescription<ZMHomeBannerView>& d);
    std::string className() const override { return "ZMHomeBannerView"; }
    ~ZMHomeBannerView() override;

    const std::string& dataURL() const { return m_dataURL; }
    void setDataURL(std::string url);
    double expirationAge() const { return m_expirationAge; }
    void setExpirationAge(double age) { m_expirationAge = age; }
    const std::string& installURL() const { return m_installURL; }
    void setInstallURL(std::string url) { m_installURL = std::move(url); }
    const std::optional<ui::ModelError>& loadError() const { return m_loadError; }

    // Made on first use from dataURL and expirationAge, with the banner among its delegates.
    const rt::Ref<ZMHomeBannerModel>& homeBannerModel();
    const ui::Ref<ui::PageControl>& pageControl();
    const ui::Ref<ui::View>& overlayView();
    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    bool isAutoScrolling() const { return m_autoScrollTimer != nullptr; }

    void startLoad();
    // Called when the page comes on screen: a network load when outdated, else a new display when the
    // items to show changed.
    void reloadIfNeeded();
    void invalidate();
    void showLoading();
    void showError();
    void showBanners();
    void autoScroll();
    void changePage(int page);
    void onClickBannerButton(ui::Control& button);
    void onClickIpadDownLoadButton();

    void modelDidStartLoad(ui::Model&) override;
    void modelDidFinishLoad(ui::Model&) override;
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

protected:
    ZMHomeBannerView();

private:
    ui::Ref<ZMHomeBannerView> strongSelf();
    void clearForOverlay();
    void startAutoScroll();
    void stopAutoScroll();
    void dropModel();
    void openBannerItem(const rt::Ref<ZMCategoryItem>& item);

    std::optional<ui::ModelError> m_loadError;
    std::string m_dataURL;
    double m_expirationAge = kDefaultExpirationAge;
    rt::Ref<ZMHomeBannerModel> m_homeBannerModel;
    std::shared_ptr<fnd::Timer> m_autoScrollTimer;
    std::string m_installURL;
    ui::Ref<ui::ScrollView> m_scrollView;
    ui::Ref<ui::PageControl> m_pageControl;
    ui::Ref<ui::View> m_overlayView;
};

}  // namespace zm
