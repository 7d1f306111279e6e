/*
 * Shows an activity's web page and, when the activity is limited to places, a map that flips in
 * over the whole navigation view. loadView prepares the views, and the first viewDidAppear checks
 * the network, builds the map and starts the page. The web view's callbacks then hide the loading
 * bezel or swap the page for the network placeholder. A null m_web means the page was given up,
 * and a null m_map means there is no map; other methods test these before acting. Notification
 * handles are kept in m_observers by group.
 */
#include "ar/game/activities/FVActivityDetailViewController.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/views/FVGameViews.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Url.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zm::ar {
namespace {

constexpr fnd::Logger kActivityDetailLog{"ar.game.activity.detail"};
constexpr double kFlipDuration = 0.3;
// Screen height in points from which spanAround uses its larger latitude factor.
constexpr double kTallScreen = 560;
// These two keys name the groups in m_observers: the lasting foreground registration and the
// temporary ones that wait for a position.
constexpr const char* kForeground = "foreground";
constexpr const char* kLocation = "location";

// The scheme is lowered first, so "HTTPS" passes as well. Text that does not parse as an address
// yields an empty scheme and is refused. The lambda takes unsigned char because tolower is
// undefined for negative values.
bool isWebAddress(const std::string& address) {
    const auto url = fnd::Url::urlWithString(address);
    std::string scheme = url ? url->scheme() : "";
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

}  // namespace

std::shared_ptr<FVActivityAnnotation> FVActivityAnnotation::initWithCoordinate(geo::Coordinate coordinate) {
    auto pin = create();
    pin->setLat(coordinate.latitude);
    pin->setLng(coordinate.longitude);
    return pin;
}

// Gives null without an activity or a living helper. The helper is held weakly, so it may
// disappear later and each use has to lock it again.
ui::Ref<FVActivityDetailViewController> FVActivityDetailViewController::initWithActivityEntityAndFluvaneHelper(
    std::shared_ptr<FVActivityEntity> activity, std::weak_ptr<ZMFluvaneHelper> helper) {
    if (!activity || helper.expired())
        return nullptr;
    return ui::makeRef<FVActivityDetailViewController>(std::move(activity), std::move(helper), std::nullopt);
}

// Only a missing address is refused here; its scheme is checked in load. A screen made this way
// has neither activity nor helper, so it gets no map and viewDidAppear treats it as online.
ui::Ref<FVActivityDetailViewController> FVActivityDetailViewController::initWithUrl(const std::optional<std::string>& url) {
    if (!url)
        return nullptr;
    return ui::makeRef<FVActivityDetailViewController>(nullptr, std::weak_ptr<ZMFluvaneHelper>(), url);
}

FVActivityDetailViewController::FVActivityDetailViewController(std::shared_ptr<FVActivityEntity> activity,
                                                               std::weak_ptr<ZMFluvaneHelper> helper,
                                                               std::optional<std::string> url)
    : m_fluvaneHelper(std::move(helper)), m_activityEntity(std::move(activity)), m_url(std::move(url)) {}

FVActivityDetailViewController::~FVActivityDetailViewController() { stopObservingAll(); }

bool FVActivityDetailViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

// buildMap runs only when this holds, which is why it and refreshCurrentLocation, which needs
// m_map, dereference locations() without a check of their own.
bool FVActivityDetailViewController::hasPlaces() const {
    return m_activityEntity && m_activityEntity->isLocConstraint() && m_activityEntity->locations();
}

void FVActivityDetailViewController::loadView() {
    auto root = ui::View::create(ui::Screen::applicationFrame());
    root->setBackgroundColor(gfx::Color::rgb255(249, 249, 249));
    const gfx::Rect b = root->bounds();
    m_web = ui::WebView::create(b);
    m_web->setOpaque(true);
    m_web->setBackgroundColor(gfx::Color::rgb255(220, 220, 220));
    m_web->setDelegate(std::static_pointer_cast<FVActivityDetailViewController>(self()));
    root->addSubview(m_web);
    // Added after the web view so that it lies above it, and hidden until a load fails. On a 320
    // by 460 root it measures 288 by 276; viewDidAppear centres it.
    m_exceptionView =
        FVExceptionView::initWithExceptionTypeAndFrame(kFVExceptionNetwork, {0, 0, 0.9 * b.width(), 0.6 * b.height()});
    m_exceptionView->setHidden(true);
    root->addSubview(m_exceptionView);
    // Only created here; it comes into view when the web view reports its first load.
    m_bezel = FVBezelView::initWithTitle(std::string(kFVLoadingTitle));
    setView(root);
}

void FVActivityDetailViewController::viewDidLoad() {
    setTitle(kFVActivityDetailTitle);
    if (hasPlaces()) {
        // The button's action holds the screen weakly, so the button cannot keep alive the screen
        // it belongs to.
        const std::weak_ptr<FVActivityDetailViewController> weak =
            std::static_pointer_cast<FVActivityDetailViewController>(self());
        auto toMap = ui::BarButtonItem::createWithImage(fvPicture("fv_btnmapswitcher.png"), ui::BarButtonItemStyle::Bordered);
        toMap->setAction([weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock())
                screen->btnActivityDetailViewSwitchToMap();
        });
        navigationItem()->setRightBarButtonItem(toMap);
    }
    observeForeground();
}

// Kept apart from viewDidLoad because currentLocationReady clears every registration and must then
// set this one up again.
void FVActivityDetailViewController::observeForeground() {
    const std::weak_ptr<FVActivityDetailViewController> weak =
        std::static_pointer_cast<FVActivityDetailViewController>(self());
    m_observers[kForeground].push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        weak, ui::kApplicationWillEnterForegroundNotification, nullptr, [weak](const fnd::Notification& notification) {
            if (auto screen = weak.lock())
                screen->zumaroApplicationWillEnterForeground(notification);
        }));
}

// Removes the handles of both groups from the centre before forgetting them; once the map is
// cleared they could no longer be unregistered.
void FVActivityDetailViewController::stopObservingAll() {
    for (const auto& [group, handles] : m_observers)
        for (const auto& handle : handles)
            fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_observers.clear();
}

void FVActivityDetailViewController::viewDidAppear(bool) {
    // Shown once: coming back from the map or another screen keeps the page and the map as they are.
    if (m_appeared)
        return;
    m_appeared = true;
    const gfx::Rect b = view()->bounds();
    const gfx::Point middle{b.width() / 2, b.height() / 2};
    m_exceptionView->setCenter(middle);
    auto helper = m_fluvaneHelper.lock();
    // Status 0 means no connection. Without a helper there is nothing to ask, so the screen goes
    // on as if online.
    const bool online = helper ? helper->networkStatus() != 0 : true;
    if (online && m_web) {
        m_web->setFrame(b);
        m_web->setCenter(middle);
    } else if (!online) {
        // Dropping the page first leaves m_web null, so the load steps further down are skipped
        // while the alert is up.
        dropWeb();
        auto alert = ui::AlertView::create(fvNetworkAlertText(), "",
                                           std::static_pointer_cast<FVActivityDetailViewController>(self()),
                                           std::string("确定"));
        // The tag is how alertViewClickedButtonAtIndex tells this alert, which leaves the screen,
        // from the one about location.
        alert->setTag(kFVActivityDetailAlertNoNetwork);
        alert->show();
    }
    // A given address takes precedence, and neither the map nor the activity's own page is
    // considered after it.
    if (m_url) {
        if (m_web)
            load(*m_url);
        return;
    }
    // The map does not depend on m_web, so it is built even when the page was dropped for lack of
    // a network.
    if (hasPlaces())
        buildMap();
    if (m_web && m_activityEntity)
        load(m_activityEntity->detailUrl());
}

// Callers must make sure m_web exists. An address that is not http or https never reaches the web
// view; the placeholder appears instead, and the bezel is released because no load will start to
// show it.
void FVActivityDetailViewController::load(const std::string& address) {
    if (!isWebAddress(address)) {
        kActivityDetailLog.info("activity page is not a web address");
        m_bezel = nullptr;
        showNetworkPlaceholder();
        return;
    }
    m_web->loadRequest(net::HttpRequest(address));
}

// Both map buttons are made here and differ only in frame, picture and the member function passed
// as action. The same picture serves the normal and the highlighted state.
ui::Ref<ui::Button> FVActivityDetailViewController::mapButton(gfx::Rect frame, const char* picture,
                                                              void (FVActivityDetailViewController::*action)()) {
    auto button = ui::Button::create(frame);
    button->setBackgroundImage(fvPicture(picture), ui::ControlStateNormal);
    button->setBackgroundImage(fvPicture(picture), ui::ControlStateHighlighted);
    button->setUserInteractionEnabled(true);
    button->layer().opacity = 0.8;
    // A tap on the button acts (the toolkit's controls take their own taps before any recognizer).
    const std::weak_ptr<FVActivityDetailViewController> weak =
        std::static_pointer_cast<FVActivityDetailViewController>(self());
    button->addAction(
        [weak, action](ui::Control&) {
            if (auto screen = weak.lock())
                ((*screen).*action)();
        },
        ui::ControlEventTouchUpInside);
    return button;
}

// Creates the map and its pins but attaches nothing to the screen: the map enters the view tree
// only through the flip, and mapShown hands it the pins.
void FVActivityDetailViewController::buildMap() {
    const double w = view()->bounds().width();
    m_map = ui::MapView::create({0, ui::Screen::kStatusBarHeight, w, ui::Screen::applicationFrame().height()});
    m_map->setShowsUserLocation(true);
    m_btnMapClose = mapButton({w - kMapButtonInset - kMapButtonSize, kMapButtonInset, kMapButtonSize, kMapButtonSize},
                              "fv_btnmapclose.png", &FVActivityDetailViewController::btnActivityDetailViewSwitchToWeb);
    m_btnMapLocate = mapButton({kMapButtonInset, kMapButtonInset, kMapButtonSize, kMapButtonSize}, "fv_btnmaplocate.png",
                               &FVActivityDetailViewController::btnActivityDetailViewMapLocate);
    m_map->addSubview(m_btnMapClose);
    m_map->addSubview(m_btnMapLocate);
    for (const customizedLocation& place : *m_activityEntity->locations()) {
        auto pin = FVActivityAnnotation::create();
        pin->setLng(place.lng);
        pin->setLat(place.lat);
        pin->setRadius(static_cast<float>(place.radius));
        m_annotations.push_back(std::move(pin));
    }
}

// The result is null when the screen is not inside a navigation controller, so callers must test
// it.
ui::View* FVActivityDetailViewController::navigationView() {
    auto* navigation = navigationController();
    return navigation ? navigation->view().get() : nullptr;
}

// The navigation controller's whole view is exchanged, bar included, not just this screen's view.
// It needs a superview, since that is where the map takes its place. The remaining work waits for
// mapShown, which runs when the flip ends.
void FVActivityDetailViewController::btnActivityDetailViewSwitchToMap() {
    auto* from = navigationView();
    if (!m_map || !from || !from->superview())
        return;
    const std::weak_ptr<FVActivityDetailViewController> weak =
        std::static_pointer_cast<FVActivityDetailViewController>(self());
    ui::Animation::transitionFromView(from->shared_from_this(), m_map, kFlipDuration,
                                      ui::AnimationOptionTransitionFlipFromLeft, [weak](bool) {
                                          if (auto screen = weak.lock())
                                              screen->mapShown();
                                      });
}

// If the helper can start a position update, either of two notifications will finish the job in
// currentLocationReady; otherwise the alert appears at once. The pins are added in both cases,
// without waiting for a position.
void FVActivityDetailViewController::mapShown() {
    auto helper = m_fluvaneHelper.lock();
    if (helper && helper->dalHelper()->updateLocation()) {
        const std::weak_ptr<FVActivityDetailViewController> weak =
            std::static_pointer_cast<FVActivityDetailViewController>(self());
        for (const char* name : {kFVLocationReadyNotification, kFVLocationDisableNotification})
            m_observers[kLocation].push_back(fnd::NotificationCenter::defaultCenter().addObserver(
                weak, name, nullptr, [weak](const fnd::Notification& notification) {
                    if (auto screen = weak.lock())
                        screen->currentLocationReady(notification);
                }));
    } else {
        placesPinsAndLocateToOnePosition(true);
    }
    // Every switch adds the pins and their circles again.
    for (const auto& pin : m_annotations) {
        m_map->addAnnotation(pin);
        // A pin without a radius gets no circle. The overlay's radius is the pin's times 1000, so
        // 0.5 becomes 500.
        if (pin->radius() > 0) {
            ui::CircleOverlay circle;
            circle.center = {pin->lat(), pin->lng()};
            circle.radius = static_cast<float>(pin->radius() * 1000.0f);
            circle.fillColor = gfx::Color::rgba(0.2, 0.6, 1.0, 0.2);
            circle.strokeColor = gfx::Color::rgba(0.2, 0.6, 1.0, 0.5);
            m_map->addOverlay(circle);
        }
    }
}

// Flips the opposite way to the opening switch. The superview test makes a tap do nothing unless
// the map is on screen.
void FVActivityDetailViewController::btnActivityDetailViewSwitchToWeb() {
    auto* navigation = navigationController();
    if (!m_map || !navigation || !m_map->superview())
        return;
    ui::Animation::transitionFromView(m_map, navigation->view(), kFlipDuration,
                                      ui::AnimationOptionTransitionFlipFromRight);
}

// Unlike mapShown, this registers no observers: it centres at once with whatever position is at
// hand. The alert gets no delegate, so closing it has no further effect here.
void FVActivityDetailViewController::btnActivityDetailViewMapLocate() {
    auto helper = m_fluvaneHelper.lock();
    if (helper && helper->dalHelper()->updateLocation()) {
        refreshCurrentLocation();
        return;
    }
    ui::AlertView::create(kFVLocationOffText, "", {}, std::string("确定"))->show();
}

// Whichever notification comes first ends the wait for both. Since stopObservingAll also removes
// the foreground registration, that one is renewed right away.
void FVActivityDetailViewController::currentLocationReady(const fnd::Notification& notification) {
    stopObservingAll();
    observeForeground();
    if (notification.name == kFVLocationReadyNotification)
        refreshCurrentLocation();
    else
        placesPinsAndLocateToOnePosition(true);
}

// Shows only the alert that location is off; the pins come from mapShown and the region from
// refreshCurrentLocation. The flag decides whether this screen hears of the button tap.
void FVActivityDetailViewController::placesPinsAndLocateToOnePosition(bool withDelegate) {
    ui::Weak<ui::AlertViewDelegate> delegate;
    if (withDelegate)
        delegate = std::static_pointer_cast<FVActivityDetailViewController>(self());
    ui::AlertView::create(kFVLocationOffText, "", delegate, std::string("确定"))->show();
}

// Takes the largest distance from the centre in each direction and a little more than doubles it,
// so the farthest place fits on either side with a margin. With the centre at latitude 30 and
// places at 30.1 and 29.8, the distance is 0.2 and the span 0.5 on a tall screen or 0.44 on a
// shorter one. No places give a zero span.
ui::CoordinateSpan FVActivityDetailViewController::spanAround(geo::Coordinate centre,
                                                              const std::vector<customizedLocation>& places,
                                                              double screenHeight) {
    double dLat = 0;
    double dLng = 0;
    for (const customizedLocation& place : places) {
        dLat = std::max(dLat, std::abs(place.lat - centre.latitude));
        dLng = std::max(dLng, std::abs(place.lng - centre.longitude));
    }
    return {dLat * (screenHeight >= kTallScreen ? 2.5 : 2.2), dLng * 2.2};
}

// Moves the map so that the centre and all places are visible. The centre is the helper's position
// if it has one, else the one the map already knows, else the average of the places.
void FVActivityDetailViewController::refreshCurrentLocation() {
    auto helper = m_fluvaneHelper.lock();
    if (!m_map || !helper || !helper->dalHelper()->updateLocation())
        return;
    m_map->setShowsUserLocation(true);
    const std::vector<customizedLocation>& places = *m_activityEntity->locations();
    // Written into the map first and read back below, so a missing reading falls through to the
    // map's own user location.
    if (const auto here = helper->dalHelper()->getCurretLocation())
        m_map->setUserLocation(here->coordinate);
    geo::Coordinate centre = m_map->userLocation();
    if (!centre.isValid()) {
        // The player's position is not known yet: the middle of the places.
        if (places.empty())
            return;
        double lat = 0;
        double lng = 0;
        for (const customizedLocation& place : places) {
            lat += place.lat;
            lng += place.lng;
        }
        // The empty list has already returned, so the divisor is not zero. Places at (30, 120) and
        // (32, 122) give (31, 121).
        centre = {lat / static_cast<double>(places.size()), lng / static_cast<double>(places.size())};
    }
    m_map->setRegion({centre, spanAround(centre, places, ui::Screen::bounds().height())}, true);
}

// May be called repeatedly, as a dropped page returns at once. The delegate is cleared before the
// load is stopped, so that stopping cannot call back into this screen.
void FVActivityDetailViewController::dropWeb() {
    if (!m_web)
        return;
    m_web->setDelegate({});
    m_web->stopLoading();
    m_web->removeFromSuperview();
    m_web = nullptr;
}

void FVActivityDetailViewController::showNetworkPlaceholder() {
    m_exceptionView->re_renderWithExceptionType(kFVExceptionNetwork);
    m_exceptionView->setHidden(false);
}

// The bezel exists only until the first load finishes or fails, so following a link inside the
// page does not bring it up again.
void FVActivityDetailViewController::webViewDidStartLoad(ui::WebView&) {
    if (!m_bezel)
        return;
    const gfx::Rect b = view()->bounds();
    m_bezel->setCenter({b.width() / 2, b.height() / 2});
    m_bezel->showsInView(view());
}

void FVActivityDetailViewController::webViewDidFinishLoad(ui::WebView&) {
    if (m_bezel)
        m_bezel->dismiss();
    m_bezel = nullptr;
}

// A real failure is final for this screen: the web view is removed and the placeholder takes over.
void FVActivityDetailViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) {
    // A load that a newer one replaced is no failure of the page.
    if (error.code == ui::kURLErrorCancelled)
        return;
    if (m_bezel)
        m_bezel->dismiss();
    m_bezel = nullptr;
    dropWeb();
    showNetworkPlaceholder();
}

// Acts only when a helper is present and reports no connection; a screen opened by address has no
// helper and stays as it is.
void FVActivityDetailViewController::zumaroApplicationWillEnterForeground(const fnd::Notification&) {
    auto helper = m_fluvaneHelper.lock();
    if (!helper || helper->networkStatus() != 0)
        return;
    dropWeb();
    // If the map is showing, the navigation view is put back with no animation time, because
    // closing the alert pops that navigation controller and the result must be visible.
    if (auto* navigation = navigationController(); navigation && m_map && m_map->superview())
        ui::Animation::transitionFromView(m_map, navigation->view(), 0, ui::AnimationOptionTransitionFlipFromRight);
    auto alert = ui::AlertView::create(fvNetworkAlertText(), "",
                                       std::static_pointer_cast<FVActivityDetailViewController>(self()),
                                       std::string("确定"));
    alert->setTag(kFVActivityDetailAlertNoNetwork);
    alert->show();
}

// Only the network alert leads anywhere: any of its buttons returns to the root screen. The bottom
// bar setting is changed before the pop so that it is in force during the transition.
void FVActivityDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    if (alert.tag() != kFVActivityDetailAlertNoNetwork)
        return;
    setHidesBottomBarWhenPushed(false);
    if (auto* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void FVActivityDetailViewController::didReceiveMemoryWarning() { kActivityDetailLog.info("memory warning"); }

}  // namespace zm::ar
