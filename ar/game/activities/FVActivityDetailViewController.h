#pragma once
// One promotion activity ("活动说明"): its description page in a web view (http and https addresses only)
// and, for an activity limited to places, a full-screen map reached by a bar button through a flip: a pin on
// each place, a circle of the place's radius, the player's position, a close button and a locate button that
// fits the map to the player and the places. Without a network the page goes and alert 7000 leads out of the
// game; a page that fails to load leaves the network placeholder in its place. Main thread only.

#include "ar/game/data/FVEntities.h"
#include "ar/game/views/FVWidgets.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm::ar {

class ZMFluvaneHelper;

inline constexpr const char* kFVActivityDetailTitle = "活动说明";
inline constexpr const char* kFVLocationOffText = "您的定位没有开启";
inline constexpr int kFVActivityDetailAlertNoNetwork = 7000;

// The game's alert for a missing network: the words of the network placeholder.
inline std::string fvNetworkAlertText() { return FVExceptionView::messageOfType(kFVExceptionNetwork).value_or(""); }

// A place of the activity on the map; it stands at (lat, lng) whatever else changes.
class FVActivityAnnotation : public ui::MapAnnotation {
public:
    static std::shared_ptr<FVActivityAnnotation> create() { return std::make_shared<FVActivityAnnotation>(); }
    static std::shared_ptr<FVActivityAnnotation> initWithCoordinate(geo::Coordinate coordinate);
    void setLat(double lat) { m_lat = lat; coordinate.latitude = lat; }
    void setLng(double lng) { m_lng = lng; coordinate.longitude = lng; }
    double lat() const { return m_lat; }
    double lng() const { return m_lng; }
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    gfx::ImageRef image;

private:
    double m_lng = 0;
    double m_lat = 0;
    float m_radius = 0;
};

class FVActivityDetailViewController : public ui::ViewController,
                                       public ui::WebViewDelegate,
                                       public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kMapButtonSize = 42;
    static constexpr double kMapButtonInset = 12;

    // Both are needed; the context is not kept alive by the screen.
    static ui::Ref<FVActivityDetailViewController> initWithActivityEntityAndFluvaneHelper(
        std::shared_ptr<FVActivityEntity> activity, std::weak_ptr<ZMFluvaneHelper> helper);
    // A page alone, without a map; none without an address.
    static ui::Ref<FVActivityDetailViewController> initWithUrl(const std::optional<std::string>& url);
    ~FVActivityDetailViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    void btnActivityDetailViewSwitchToMap();
    void btnActivityDetailViewSwitchToWeb();
    void btnActivityDetailViewMapLocate();
    void zumaroApplicationWillEnterForeground(const fnd::Notification& notification);
    void currentLocationReady(const fnd::Notification& notification);
    // Fits the map to the player and the places; nothing while location cannot be used.
    void refreshCurrentLocation();
    void placesPinsAndLocateToOnePosition(bool withDelegate);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;

    // The span that shows every place around the centre: the largest distances from it, widened by 2.5 (north-
    // south, on screens at least 560 points high; else 2.2) and 2.2 (east-west).
    static ui::CoordinateSpan spanAround(geo::Coordinate centre, const std::vector<customizedLocation>& places,
                                         double screenHeight);

    // --- parts, for tests ---
    const ui::Ref<ui::WebView>& web() const { return m_web; }
    const ui::Ref<FVExceptionView>& exceptionView() const { return m_exceptionView; }
    const ui::Ref<FVBezelView>& bezel() const { return m_bezel; }
    const ui::Ref<ui::MapView>& map() const { return m_map; }
    const ui::Ref<ui::Button>& btnMapClose() const { return m_btnMapClose; }
    const ui::Ref<ui::Button>& btnMapLocate() const { return m_btnMapLocate; }
    const std::vector<std::shared_ptr<FVActivityAnnotation>>& annotations() const { return m_annotations; }
    const std::shared_ptr<FVActivityEntity>& activityEntity() const { return m_activityEntity; }
    bool isWaitingForLocation() const { return m_observers.count("location") > 0; }

protected:
    FVActivityDetailViewController(std::shared_ptr<FVActivityEntity> activity, std::weak_ptr<ZMFluvaneHelper> helper,
                                   std::optional<std::string> url);

private:
    bool hasPlaces() const;
    void buildMap();
    ui::Ref<ui::Button> mapButton(gfx::Rect frame, const char* picture, void (FVActivityDetailViewController::*action)());
    void load(const std::string& address);
    void dropWeb();
    void showNetworkPlaceholder();
    void observeForeground();
    void stopObservingAll();
    void mapShown();
    ui::View* navigationView();

    ui::Ref<ui::WebView> m_web;
    ui::Ref<FVExceptionView> m_exceptionView;
    ui::Ref<FVBezelView> m_bezel;
    std::weak_ptr<ZMFluvaneHelper> m_fluvaneHelper;
    std::shared_ptr<FVActivityEntity> m_activityEntity;
    std::optional<std::string> m_url;
    ui::Ref<ui::MapView> m_map;
    ui::Ref<ui::Button> m_btnMapClose;
    ui::Ref<ui::Button> m_btnMapLocate;
    std::vector<std::shared_ptr<FVActivityAnnotation>> m_annotations;
    std::map<std::string, std::vector<fnd::ObserverHandle>> m_observers;
    bool m_appeared = false;
};

}  // namespace zm::ar
