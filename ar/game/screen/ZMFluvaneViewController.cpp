/*
 * Runs a butterfly hunt on the camera screen, from the camera's start through the server replies
 * and downloads to the moving butterflies and the animation of a recognised pattern. A hunt is a
 * chain of one-shot notifications, each handler sending the next request: with recognition on, a
 * handshake and the special butterfly come before the list, then the pictures, then the media
 * pack, which a background queue unpacks and decodes. The camera queue and the main thread share
 * m_cameraSlot, guarded by its mutex. Results from other threads carry m_generation, which
 * flushFluvaneEnvironmentAndWillPop raises as it clears the hunt, so a finished hunt has to be
 * flushed before the next one is prepared.
 */
#include "ar/game/screen/ZMFluvaneViewController.h"

#include "ar/engine/QVAREngine.h"
#include "ar/engine/QVARZipHelper.h"
#include "ar/game/activities/FVActivityViewController.h"
#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyNotifications.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/FVGameScreenLinks.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/forms/FVTutorialView.h"
#include "ar/game/screen/FVButterflyDetailViewController.h"
#include "ar/game/views/FVGameViews.h"

#include "core/PlugInManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/SerialQueue.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <filesystem>

namespace zm::ar {
namespace {

constexpr fnd::Logger kFluvaneScreenLog{"ar.game.screen"};
// Height kept free at the bottom for the tool bar; the camera view and the centred pictures use
// what lies above it.
constexpr double kHUDBottom = kFVToolBarHeight;
// Upper limits handed to the file reads of an unpacked pack: 1 MiB for the description, 16 MiB for
// a single frame.
constexpr std::uint64_t kMaxMediaPropertyBytes = 1024 * 1024;
constexpr std::uint64_t kMaxMediaFrameBytes = 16 * 1024 * 1024;
// The two selector names must match the ones registered in describeClass, or the login screen
// cannot report back.
constexpr const char* kLoginRoute =
    "login://xxx?loginSuccessSelector=loginSuccess:&loginCancelSelector=loginFailed:";
constexpr const char* kLoginControllerClass = "LoginWindowController";
// Fixed frame for the special butterfly. It has the size startGLViewWithList uses, and on a view
// of 320 by 430 the centred frame there falls on the same place.
const gfx::Rect kARHuntingFrame{70, 130, 180, 170};


// Frames count from 0 without padding: folder "/m/", prefix "f" and index 3 give "/m/f3.png". No
// separator is added, so the folder must end with a slash.
std::string frameFile(const FVARMediaEntity& media, std::uint32_t index) {
    return media.mediaFolder() + media.framePrefix() + std::to_string(index) + ".png";
}

// A prefix that names a file in the media folder and nothing else.
bool isPlainFileName(const std::string& name) {
    // The prefix comes from the pack's own description and is joined to a path, so separators of
    // both kinds, dot names and an embedded null character are refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

// The decoded animation frames of a pack, read off the main thread.
struct ZMFluvaneViewController::MediaFrames {
    // Index k holds the picture of file k; readMedia gives up on a pack with an unreadable frame,
    // so there are no gaps.
    std::vector<gfx::ImageRef> frames;
};

ui::Ref<ZMFluvaneViewController> ZMFluvaneViewController::create() {
    // The switch is the lab's to set; the setting turns it on from the start of the process.
    static std::once_flag applied;
    // Runs once per process, so creating a second screen does not undo a switch that was set in
    // the meantime.
    std::call_once(applied, [] {
        if (fnd::Settings::shared().value("fluvane.recognition").boolValue())
            ZMFluvaneHelper::setLocalARStatus(true);
    });
    return ui::makeRef<ZMFluvaneViewController>();
}

// The helper made here is handed on to the museum, the activity list and the detail, which
// therefore work with the same data access and downloads.
ZMFluvaneViewController::ZMFluvaneViewController() : m_fluvaneHelper(ZMFluvaneHelper::create()) {
    setHidesBottomBarWhenPushed(true);
}

// Cuts the ways in which something could still reach the screen: observers, the camera slot, the
// output's handler and the timers.
ZMFluvaneViewController::~ZMFluvaneViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    {
        // The camera queue may be reading the slot at this moment. The handler shares ownership of
        // the slot, so the slot can outlive the screen; without a pack in it the handler stops
        // detecting.
        std::lock_guard lock(m_cameraSlot->mutex);
        m_cameraSlot->pack = nullptr;
    }
    if (m_avOutput)
        m_avOutput->setSampleBufferHandler(nullptr, nullptr);
    if (m_avSession && m_avSession->isRunning())
        m_avSession->stopRunning();
    for (const auto& timer : {m_generalTimer, m_progressHideTimer, m_repeatTimer}) {
        if (timer)
            timer->invalidate();
    }
}

// Names that can be called through the runtime; the login route refers to the first two by exactly
// these strings.
void ZMFluvaneViewController::describeClass(rt::ClassDescription<ZMFluvaneViewController>& d) {
    d.method("loginSuccess:", &ZMFluvaneViewController::loginSuccess);
    d.method("loginFailed:", &ZMFluvaneViewController::loginFailed);
    d.method("prepareFluvaneEnvironment", &ZMFluvaneViewController::prepareFluvaneEnvironment);
}

// Only logs: neither the target nor the URL changes how the screen behaves.
void ZMFluvaneViewController::configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) {
    kFluvaneScreenLog.debug("configureWithTarget: %s URL: %s", target ? "set" : "none", url.absoluteString().c_str());
}

// --- construction and life cycle ---

void ZMFluvaneViewController::loadView() {
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const double w = frame.width();
    const double h = frame.height();
    auto root = ui::View::create(frame);
    root->setBackgroundColor(gfx::Color::black());

    m_welcomeLayer = ui::Layer::create();
    m_welcomeLayer->bounds = {0, 0, 128, 128};
    // Centred in the area above the tool bar, not in the whole screen.
    m_welcomeLayer->position = {w / 2, (h - kHUDBottom) / 2};
    m_welcomeLayer->opacity = 0.8;
    m_welcomeLayer->contents = fvPicture("fv_fluvanewelcome.png");
    m_welcomeLayer->contentsGravity = gfx::ContentMode::Center;
    m_welcomeLayer->shadowColor = gfx::Color::white(1, 0.5);
    m_welcomeLayer->shadowOffset = {0, -2};
    m_welcomeLayer->shadowOpacity = 0.6;
    m_welcomeLayer->shadowRadius = 9;

    m_cameraView = ui::View::create({0, 0, w, h - kHUDBottom});
    m_cameraView->setBackgroundColor(gfx::Color::clear());
    // Added before the camera's preview layer, which prepareCamera later puts on top of it.
    m_cameraView->layer().addSublayer(m_welcomeLayer);
    root->addSubview(m_cameraView);

    // Held weakly, so the GL view, which the screen owns, does not keep the screen alive in turn.
    const std::weak_ptr<QVGLViewDelegate> delegate = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_glView = QVGLView::initWithFrameAndDelegate(m_cameraView->bounds(), delegate);
    m_glView->setBackgroundColor(gfx::Color::clear());
    // The catch prompt is a picture: read out, it says what to do with the butterfly aimed at.
    m_glView->catchPrompt()->setAccessibilityLabel(kFVPromptText);
    root->addSubview(m_glView);

    // Added last and as large as the root, so it lies over the camera and GL views and its buttons
    // get the touches.
    m_hudView = FVCatchHUDView::create(root->bounds());
    root->addSubview(m_hudView);
    const auto me = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_hudView->hud_btnActivity()->addTarget(me, &ZMFluvaneViewController::btnFluvaneActivityTouchUpInside,
                                            ui::ControlEventTouchUpInside);
    m_hudView->hud_btnMuseum()->addTarget(me, &ZMFluvaneViewController::btnFluvaneMuseumTouchUpInside,
                                          ui::ControlEventTouchUpInside);
    m_hudView->hud_btnBack()->addTarget(me, &ZMFluvaneViewController::btnFluvaneBackTouchUpInside,
                                        ui::ControlEventTouchUpInside);
    // Stays hidden until viewDidAppear.
    m_hudView->setHidden(true);

    // Only created here; prepareFluvaneEnvironment centres it and puts it on the view for each
    // hunt.
    m_firstPagePromptView = FVFirstPagePromptView::create({0, 0, 120, 120});
    setView(root);
}

// The one observation that is not part of a hunt; a flush removes it with the others and sets it
// again.
void ZMFluvaneViewController::viewDidLoad() { observeBackground(); }

// Runs on each return too, because the screens opened from here turn the navigation bar on.
void ZMFluvaneViewController::viewWillAppear(bool) {
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

// Shows the HUD and starts camera and hunt, either at once or, when m_cameraPrompt takes the start
// over, whenever the prompt calls it.
void ZMFluvaneViewController::viewDidAppear(bool) {
    m_hudView->setHidden(false);
    // Captures the screen weakly, because the prompt may hold the start until after the screen is
    // gone.
    const auto start = [weak = std::weak_ptr<ZMFluvaneViewController>(std::static_pointer_cast<ZMFluvaneViewController>(self()))] {
        if (auto screen = weak.lock())
            screen->startCameraAndHunt();
    };
    // In the HUD over the camera view, under the HUD's buttons.
    if (!m_cameraPrompt.deferStart(*m_hudView, m_cameraView->frame(), start, m_hudView->hud_btnBack()))
        start();
}

// Gets the camera running, then either shows the tutorial or begins the hunt directly.
void ZMFluvaneViewController::startCameraAndHunt() {
    // Built on the first appearance only; viewWillDisappear merely stops the session, so later
    // appearances start the same one again.
    if (!m_avSession)
        prepareCamera();
    m_avSession->startRunning();
    // The first hunt waits for the tutorial's second page to be tapped.
    if (m_fluvaneHelper->dalHelper()->getIsTutorialHasBeenRead() == kFVTutorialUnread) {
        launchTutorial();
        return;
    }
    prepareFluvaneEnvironment();
}

// Puts the tutorial over the screen. Only its second page takes the tap, and that tap leads
// through dismissTutorialView to the hunt which startCameraAndHunt held back.
void ZMFluvaneViewController::launchTutorial() {
    auto tutorial = FVTutorialView::initWithFrame(ui::Screen::bounds());
    tutorial->tutorial2()->setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(std::static_pointer_cast<ZMFluvaneViewController>(self()), &ZMFluvaneViewController::dismissTutorialView);
    tutorial->tutorial2()->addGestureRecognizer(tap);
    // Marked read once shown: a player who leaves now does not see it again.
    m_fluvaneHelper->dalHelper()->markTutorialHasBeenRead();
    view()->addSubview(tutorial);
    tutorial->setCenter({tutorial->center().x, tutorial->center().y - 20});
}

void ZMFluvaneViewController::dismissTutorialView(ui::GestureRecognizer& recognizer) {
    // The page lies in the tutorial's scroll view, which lies in the tutorial.
    if (auto* page = recognizer.view())
        if (auto pages = page->superview())
            if (auto tutorial = pages->superview())
                tutorial->removeFromSuperview();
    // Outside the nested checks, so the hunt starts even if the tutorial could not be found above
    // the tapped page.
    prepareFluvaneEnvironment();
}

// Ends the hunt and returns the HUD to its resting state, so the next appearance starts from a
// known picture.
void ZMFluvaneViewController::viewWillDisappear(bool) {
    flushFluvaneEnvironmentAndWillPop(true);
    // There is no session yet if the screen is left while the camera start is still deferred.
    if (m_avSession)
        m_avSession->stopRunning();
    m_hudView->hud_promptLabel()->setHidden(true);
    ui::LayerTransaction::begin();
    // With duration 0 the bar, net and butterfly take their resting places at once instead of
    // sliding there while the screen leaves.
    ui::LayerTransaction::setAnimationDuration(0);
    setProgressBarWidth(kFVProgressBarEmpty);
    m_hudView->setProgressHidden(true);
    m_hudView->hud_aimingBoxView()->setHidden(true);
    const gfx::Rect b = view()->bounds();
    // The net's resting place, its centre 105 below the bottom edge;
    // butterflyDidEscapeHuntingFrame and detectionStarted send it there as well.
    m_hudView->hud_netsLayer()->position = {b.width() / 2, b.height() + 105};
    m_hudView->hud_butterflyPreviewLayer()->position = {
        b.width() / 2, -m_hudView->hud_butterflyPreviewLayer()->bounds.height() / 2};
    ui::LayerTransaction::commit();
    m_hudView->hud_lotteryDisplayView()->stopBouncesWithFailed(false);
    m_hudView->parkLotteryDisplay();
}

void ZMFluvaneViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    kFluvaneScreenLog.warning("memory warning");
}

bool ZMFluvaneViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

// --- observers ---

void ZMFluvaneViewController::observe(const std::string& name, Handler handler) {
    // The map keeps one handle per name. Overwriting an old one would leave its observer
    // registered with no handle to remove it, so it is taken out first.
    stopObserving(name);
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_observers[name] = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, name, nullptr, [weak, handler](const fnd::Notification& notification) {
            // Handlers are member functions, so the screen must be locked for the length of the
            // call; if it is gone, the notification is ignored.
            if (auto screen = weak.lock())
                ((*screen).*handler)(notification);
        });
}

// Does nothing for an unknown name, so handlers may call it without checking whether they were
// registered.
void ZMFluvaneViewController::stopObserving(const std::string& name) {
    auto it = m_observers.find(name);
    if (it == m_observers.end())
        return;
    // Comes before the erase, which invalidates the iterator that holds the handle.
    fnd::NotificationCenter::defaultCenter().removeObserver(it->second);
    m_observers.erase(it);
}

void ZMFluvaneViewController::observeBackground() {
    observe("UIApplicationDidEnterBackgroundNotification", &ZMFluvaneViewController::zumaroApplicationWillResign);
}

// --- a hunt ---

void ZMFluvaneViewController::prepareFluvaneEnvironment() {
    // Checked before the screen is changed: without a network no observer is set and no request
    // sent, and the alert leads out of the game.
    if (m_fluvaneHelper->networkStatus() == 0) {
        launchErrorAlertWithErrorCode(kFVErrorNoNetwork);
        return;
    }
    const gfx::Rect b = view()->bounds();
    m_firstPagePromptView->setCenter({b.width() / 2, (b.height() - kHUDBottom) / 2});
    m_firstPagePromptView->showsInView(view());
    m_hudView->hud_lblProgressBarIndicator()->setText(kFVSearchingText);
    m_hudView->setProgressHidden(false);
    m_hudView->hud_aimingBoxView()->setHidden(false);
    m_hudView->hud_promptLabel()->setHidden(true);
    m_hudView->hud_promptLabel()->setText(kFVGoSearchText);
    // A catch disabled these; a new hunt gives them back.
    for (const auto& button : {m_hudView->hud_btnBack(), m_hudView->hud_btnMuseum(), m_hudView->hud_btnActivity()})
        button->setEnabled(true);
    // With recognition on, the handshake comes first, after a location update if one was started;
    // with it off, the hunt goes straight to the butterfly list.
    if (ZMFluvaneHelper::getLocalARStatus()) {
        if (m_fluvaneHelper->dalHelper()->updateLocation()) {
            // Both outcomes lead to the same handler, which removes the pair, so only the first of
            // them continues the hunt.
            observe(kFVLocationReadyNotification, &ZMFluvaneViewController::locationStatusReady);
            observe(kFVLocationDisableNotification, &ZMFluvaneViewController::locationStatusReady);
        } else {
            requestHandshake();
        }
    } else {
        // The width the recognition path also has when it reaches the list request: 27 after the
        // handshake, then 40.
        setProgressBarWidth(40);
        requestButterflyList();
    }
}

// Takes a hunt apart: observers, queued downloads, the general and repeat timers, animation, pack,
// GL view, butterflies and pictures. The generation rises at the end, so background results and
// fly-away steps of this hunt no longer match.
void ZMFluvaneViewController::flushFluvaneEnvironmentAndWillPop(bool) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Removing the handles first means that a reply still on its way finds no handler and cannot
    // continue the ended hunt.
    for (const auto& [name, handle] : m_observers)
        center.removeObserver(handle);
    m_observers.clear();
    // Cleared with the rest just above, so it is set again; otherwise going to the background
    // would no longer leave the game.
    observeBackground();
    const auto& downloads = m_fluvaneHelper->requestHelper();
    if (downloads && downloads->getCurrentQueueCount() > 0)
        downloads->flushCurrentRequestQueue();
    if (m_generalTimer) {
        m_generalTimer->invalidate();
        m_generalTimer = nullptr;
    }
    // The animation's layer goes with its hunt, also when a camera frame found the pattern just before (its
    // start is then dropped with the hunt).
    if (m_mediaLayer) {
        m_mediaLayer->removeAllAnimations();
        m_mediaLayer->removeFromSuperlayer();
        m_mediaLayer = nullptr;
    }
    if (m_arPack)
        releasePack();
    if (!m_glView->isHidden()) {
        m_glView->stopRendering();
        m_glView->setHidden(true);
    }
    m_3DButterflies.clear();
    m_srcPool.clear();
    m_catchedActivityRef = nullptr;
    m_catchedButterflyRef = nullptr;
    // The next catch must not begin with attempts already used up.
    m_quotaAttempts = 0;
    if (m_repeatTimer) {
        m_repeatTimer->invalidate();
        m_repeatTimer = nullptr;
    }
    // Whatever the background step or a camera frame of this hunt still hands over is dropped.
    ++m_generation;
}

// Ends recognition for this hunt. The engine is not dropped here: the camera handler finds the
// slot without a pack at its next frame, lets the engine go and asks for the output to be
// detached.
void ZMFluvaneViewController::releasePack() {
    m_arPack = nullptr;
    m_mediaFrames = nullptr;
    // The lock covers only the slot; the members above are used on the main thread.
    std::lock_guard lock(m_cameraSlot->mutex);
    m_cameraSlot->pack = nullptr;
}

void ZMFluvaneViewController::requestHandshake() {
    observe(kFVApiImageScanInfo, &ZMFluvaneViewController::arHandshakePackReady);
    m_fluvaneHelper->dalHelper()->requestARHandshake();
}

void ZMFluvaneViewController::requestButterflyList() {
    observe(kFVApiCatchInfo, &ZMFluvaneViewController::_3dButterfliesPackReady);
    m_fluvaneHelper->dalHelper()->request3DButterflies();
}

void ZMFluvaneViewController::setProgressBarWidth(double width) { m_hudView->setProgressBarWidth(width); }

// --- leaving, alerts, login ---

void ZMFluvaneViewController::popOutOfGame() {
    setHidesBottomBarWhenPushed(false);
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ZMFluvaneViewController::btnFluvaneBackTouchUpInside(ui::Control&) {
    setHidesBottomBarWhenPushed(false);
    if (auto* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void ZMFluvaneViewController::btnFluvaneMuseumTouchUpInside(ui::Control&) {
    // The museum opens the detail screen that lives here, so it is made by name.
    auto museum = rt::createInstance(kFVMuseumScreenClass);
    // The instance is made from a class name, so both roles are checked: it must accept the helper
    // and be a screen that can be pushed. If either fails, nothing opens.
    auto* user = dynamic_cast<FVFluvaneHelperUser*>(museum.get());
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(museum);
    if (!user || !screen) {
        kFluvaneScreenLog.warning("no museum screen registered");
        return;
    }
    user->setFluvaneHelper(m_fluvaneHelper);
    pushLinkedScreen(screen);
}

// Common way to the museum and the activity list. Without a navigation controller nothing changes,
// not even the bars.
void ZMFluvaneViewController::pushLinkedScreen(const ui::Ref<ui::ViewController>& screen) {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    setHidesBottomBarWhenPushed(true);
    navigation->setNavigationBarHidden(false, false);
    navigation->pushViewController(screen, true);
}

void ZMFluvaneViewController::btnFluvaneActivityTouchUpInside(ui::Control&) {
    auto list = FVActivityViewController::create();
    list->setFluvaneHelper(m_fluvaneHelper);
    pushLinkedScreen(list);
}

// Leaves the game when the app goes to the background, but only if the game screen itself is in
// front.
void ZMFluvaneViewController::zumaroApplicationWillResign(const fnd::Notification&) {
    auto* navigation = navigationController();
    const auto top = navigation ? navigation->topViewController() : nullptr;
    const auto visible = navigation ? navigation->visibleViewController() : nullptr;
    const auto isGame = [](const ui::Ref<ui::ViewController>& controller) {
        return controller && controller->rt::Object::className() == kFluvaneScreenClass;
    };
    // Both are compared, since the visible screen can be another than the top one, for example
    // while the login screen is presented over the game.
    if (!isGame(top) || !isGame(visible)) {
        kFluvaneScreenLog.info("background with another screen on top");
        return;
    }
    if (m_globalAlertView) {
        // The delegate goes first, so that closing the alert does not reach
        // alertViewClickedButtonAtIndex and pop a screen before the back action below runs.
        m_globalAlertView->setDelegate({});
        m_globalAlertView->dismissWithClickedButtonIndex(0, false);
    }
    ui::Control* back = m_hudView->hud_btnBack().get();
    btnFluvaneBackTouchUpInside(*back);
}

// Shows the alert for a code and finishes the progress display. The tag tells
// alertViewClickedButtonAtIndex which alert was answered; index 0 is the leaving button and index
// 1 the extra one, where there is one.
void ZMFluvaneViewController::launchErrorAlertWithErrorCode(std::int32_t code) {
    const std::weak_ptr<ui::AlertViewDelegate> delegate = std::static_pointer_cast<ZMFluvaneViewController>(self());
    ui::Ref<ui::AlertView> alert;
    switch (code) {
    case kFVErrorNoButterflies:
        alert = ui::AlertView::create("亲, 这里木有蝴蝶... 请换个地方试试", "", delegate, "退出", {"再次搜寻"});
        alert->setTag(kFVAlertNoButterflies);
        break;
    case kFVErrorNoNetwork:
        alert = ui::AlertView::create("亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧", "", delegate, "确定");
        alert->setTag(kFVAlertNoNetwork);
        break;
    case kFVErrorLoginNeeded:
        alert = ui::AlertView::create("抓蝴蝶要登录后才可以玩哦", "", delegate, "取消", {"登录"});
        alert->setTag(kFVAlertLoginNeeded);
        break;
    default:
        // Returns before the progress bar or the current alert is touched.
        kFluvaneScreenLog.error("unknown error code %d", code);
        return;
    }
    m_globalAlertView = alert;
    setProgressBarWidth(kFVProgressBarFull);
    // A hide already planned is replaced, so the full bar stays for the whole 0.3 s.
    if (m_progressHideTimer)
        m_progressHideTimer->invalidate();
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_progressHideTimer = fnd::MainLoop::main().postAfter(0.3, [weak] {
        if (auto screen = weak.lock())
            screen->hudProgressBarHideDelay();
    });
    m_hudView->hud_promptLabel()->setHidden(true);
    alert->show();
}

// Runs shortly after the bar was filled, on an error as well as after the downloads, and takes the
// first page prompt away with it.
void ZMFluvaneViewController::hudProgressBarHideDelay() {
    if (m_progressHideTimer)
        m_progressHideTimer->invalidate();
    m_progressHideTimer = nullptr;
    m_firstPagePromptView->dismiss();
    ui::LayerTransaction::begin();
    ui::LayerTransaction::setAnimationDuration(0.2);
    m_hudView->setProgressHidden(true);
    ui::LayerTransaction::commit();
}

// Index 1 searches again or opens the login; the other answers, including the only button of the
// no-network alert, leave the game.
void ZMFluvaneViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kFVAlertNoButterflies && index == 1) {
        // The failed hunt ends first, so the new answers do not pile up behind the old butterflies.
        m_firstPagePromptView->dismiss();
        flushFluvaneEnvironmentAndWillPop(false);
        setProgressBarWidth(kFVProgressBarEmpty);
        m_hudView->setProgressHidden(false);
        // Sends the first request directly instead of preparing anew, so the location is not
        // updated again for the repeat.
        if (ZMFluvaneHelper::getLocalARStatus())
            requestHandshake();
        else
            requestButterflyList();
        return;
    }
    if (alert.tag() == kFVAlertLoginNeeded && index == 1) {
        openLoginRoute();
        return;
    }
    popOutOfGame();
}

void ZMFluvaneViewController::openLoginRoute() {
    // Asked before the scheme is registered: without a login class the screen stays as it is.
    if (!rt::ClassRegistry::classNamed(kLoginControllerClass)) {
        kFluvaneScreenLog.warning("no login screen registered");
        return;
    }
    PlugInManager::registerPluginForScheme(kLoginControllerClass, "login");
    // The screen passes itself as the target on which the route's two selectors are to be called.
    auto login = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(kLoginRoute), self());
    if (login)
        presentViewController(login, true);
}

// Needs no action of its own: viewDidAppear starts the hunt once the login screen is gone.
void ZMFluvaneViewController::loginSuccess(const fnd::Value&) {
    kFluvaneScreenLog.info("login succeeded; the next appearance starts a hunt");
}

void ZMFluvaneViewController::loginFailed(const fnd::Value&) {
    // Blocks the buttons while the screen is being popped, so a touch cannot push or pop another
    // one meanwhile.
    for (const auto& button : {m_hudView->hud_btnBack(), m_hudView->hud_btnActivity(), m_hudView->hud_btnMuseum()})
        button->setUserInteractionEnabled(false);
    popOutOfGame();
}

// --- replies ---

void ZMFluvaneViewController::locationStatusReady(const fnd::Notification&) {
    // Both go whichever arrived, as the other would otherwise start a second handshake.
    stopObserving(kFVLocationReadyNotification);
    stopObserving(kFVLocationDisableNotification);
    // The location is optional, so a disabled one continues too; only a lost network stops the
    // hunt here.
    if (m_fluvaneHelper->networkStatus() != 0)
        requestHandshake();
    else
        launchErrorAlertWithErrorCode(kFVErrorNoNetwork);
}

// Decides whether this hunt uses recognition. With a pack the special butterfly is asked for next,
// without one the list follows at once.
void ZMFluvaneViewController::arHandshakePackReady(const fnd::Notification& notification) {
    stopObserving(kFVApiImageScanInfo);
    if (fvReplyWantsLogin(notification)) {
        launchErrorAlertWithErrorCode(kFVErrorLoginNeeded);
        return;
    }
    // A failed reply becomes an empty FVScanInfo and so takes the same way as a successful one
    // that brings no pack.
    FVScanInfo info = fvReplySucceeded(notification) ? scanInfoFromReply(fvReplyOf(notification)) : FVScanInfo{};
    if (!info.pack) {
        // A failed handshake, or recognition switched off: the hunt goes on with the list alone.
        if (m_fluvaneHelper->networkStatus() == 0) {
            launchErrorAlertWithErrorCode(kFVErrorNoNetwork);
            return;
        }
        setProgressBarWidth(40);
        requestButterflyList();
        return;
    }
    // Only the pack is moved out; info.butterflyId stays valid for the request below.
    m_arPack = std::move(info.pack);
    setProgressBarWidth(27);
    observe(kFVApiButterflyInfo, &ZMFluvaneViewController::arButterflyPackReady);
    m_fluvaneHelper->dalHelper()->requestARButterflyWithButterflyId(info.butterflyId);
}

// Completes the pack with its special butterfly, or gives the pack up if the reply failed. Either
// way the list is requested, so a failure costs only the recognition.
void ZMFluvaneViewController::arButterflyPackReady(const fnd::Notification& notification) {
    stopObserving(kFVApiButterflyInfo);
    if (fvReplySucceeded(notification) && m_arPack)
        m_arPack->setArButterfly(arButterflyFromReply(fvReplyOf(notification)));
    else
        releasePack();
    setProgressBarWidth(40);
    requestButterflyList();
}

void ZMFluvaneViewController::_3dButterfliesPackReady(const fnd::Notification& notification) {
    stopObserving(kFVApiCatchInfo);
    if (fvReplyWantsLogin(notification)) {
        launchErrorAlertWithErrorCode(kFVErrorLoginNeeded);
        return;
    }
    // A failed list is no error by itself: with a pack the hunt can go on with the special
    // butterfly alone, and the alert comes only when both are missing.
    if (fvReplySucceeded(notification)) {
        for (auto& butterfly : butterfliesFromCatchReply(fvReplyOf(notification)))
            m_3DButterflies.push_back(std::move(butterfly));
    }
    if (!m_arPack && m_3DButterflies.empty()) {
        launchErrorAlertWithErrorCode(kFVErrorNoButterflies);
        return;
    }
    // The width at which the downloads begin; updateProgressWithValue takes over from here.
    setProgressBarWidth(53);
    downloadSrc();
}

// Queues the pictures of the hunt, with the pattern in front when recognition is on, and waits for
// each one as well as for the end of the whole batch.
void ZMFluvaneViewController::downloadSrc() {
    std::vector<std::string> urls;
    if (m_arPack && m_arPack->switcher()) {
        urls.push_back(m_arPack->patternUrl());
        if (const auto& special = m_arPack->arButterfly())
            urls.push_back(special->mediumUrl());
    }
    for (const auto& butterfly : m_3DButterflies)
        urls.push_back(butterfly->mediumUrl());
    // Each URL serves as the name of its own notification. A URL listed twice ends with one
    // observer, because observe replaces the earlier one.
    for (const auto& url : urls)
        observe(url, &ZMFluvaneViewController::srcReady);
    if (urls.empty())
        return;
    // Set before the queue is launched, so the end of the batch is not missed.
    observe(kFVRequestQueueCompletionFlag, &ZMFluvaneViewController::batchDownloadReady);
    const std::weak_ptr<FVRequestProgressDelegate> progress = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_fluvaneHelper->requestHelper()->batchRequestFromUrlArrayWithProgressDelegate(urls, progress);
    m_fluvaneHelper->requestHelper()->launchCurrentRequestQueue();
}

// Files a finished download under its URL. A payload that is not text means there is no file; the
// entry is left out, and the places that look it up handle its absence.
void ZMFluvaneViewController::srcReady(const fnd::Notification& notification) {
    stopObserving(notification.name);
    if (notification.payload.isString())
        m_srcPool[notification.name] = notification.payload.stringValue();
}

// Maps download progress to the bar's width: 0 gives 130 * 0.3 + 14 = 53, where the bar already
// stands, 0.5 gives 98.5 and 1 gives 144.
void ZMFluvaneViewController::updateProgressWithValue(float value) {
    const double a = 0.7 * value + 0.3;
    const double target = 130 * a + 14;
    // The bar never moves back, and a value above 1 is ignored.
    if (m_hudView->progressBarWidth() >= target || a > 1)
        return;
    ui::LayerTransaction::begin();
    ui::LayerTransaction::setAnimationDuration(0.09);
    setProgressBarWidth(target);
    ui::LayerTransaction::commit();
}

// Gives the GL view the listed butterflies and shows it only if the view accepts them.
void ZMFluvaneViewController::startGLViewWithList() {
    const gfx::Rect g = m_glView->bounds();
    std::vector<QVButterflyTexture> textures;
    for (const auto& butterfly : m_3DButterflies) {
        auto it = m_srcPool.find(butterfly->mediumUrl());
        // A butterfly without a downloaded picture is still passed on, with an empty path, so the
        // list keeps its length and order.
        textures.push_back({butterfly->butterflyId(), it == m_srcPool.end() ? std::string() : it->second});
    }
    // Half the width and height, 90 and 85, are taken off the middle, which centres the frame of
    // 180 by 170.
    if (m_glView->initWithHuntingFrameButterfliesAndTextures({g.width() / 2 - 90, g.height() / 2 - 85, 180, 170},
                                                             textures)) {
        m_glView->setHidden(false);
        m_glView->startRendering();
    }
}

// Starts the hunt with what was downloaded. The listed butterflies fly at once, while the pack for
// recognition is still being fetched or unpacked.
void ZMFluvaneViewController::batchDownloadReady(const fnd::Notification&) {
    stopObserving(kFVRequestQueueCompletionFlag);
    // Not a single picture arrived, so there is nothing to show or recognise.
    if (m_srcPool.empty()) {
        launchErrorAlertWithErrorCode(kFVErrorNoButterflies);
        return;
    }
    setProgressBarWidth(kFVProgressBarFull);
    if (m_progressHideTimer)
        m_progressHideTimer->invalidate();
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_progressHideTimer = fnd::MainLoop::main().postAfter(0.2, [weak] {
        if (auto screen = weak.lock())
            screen->hudProgressBarHideDelay();
    });
    m_hudView->hud_promptLabel()->setHidden(false);
    if (!m_3DButterflies.empty())
        startGLViewWithList();
    if (!m_arPack)
        return;
    auto pattern = m_srcPool.find(m_arPack->patternUrl());
    // Without the pattern picture nothing can be recognised; the listed butterflies are already
    // flying and go on.
    if (pattern == m_srcPool.end())
        return;
    m_arPack->setPatternPath(pattern->second);
    // The stamp is compared as stored text: an empty stored stamp differs from any given one.
    auto& dal = *m_fluvaneHelper->dalHelper();
    // A new or empty stamp is stored and the pack is downloaded. A matching stamp with the file
    // still in the cache skips the download; a matching stamp without the file falls through to
    // it.
    if (m_arPack->md5().empty() || m_arPack->md5() != dal.getARMediaMD5Text()) {
        (void)dal.persistentARMediaMD5ByString(m_arPack->md5());
    } else if (auto cached = m_fluvaneHelper->requestHelper()->pathToCachedDataForUrl(m_arPack->mediaUrl());
               cached && fnd::fileExists(*cached)) {
        // Calls the handler directly with a made-up notification; its name tells the handler that
        // the file came from the cache.
        arAnimationSrcReady({kFVLoadDirectly, nullptr, {}, fnd::Value(*cached)});
        return;
    }
    observe(m_arPack->mediaUrl(), &ZMFluvaneViewController::arAnimationSrcReady);
    m_fluvaneHelper->requestHelper()->requestImgViaQueueByUrl(m_arPack->mediaUrl());
    m_fluvaneHelper->requestHelper()->launchCurrentRequestQueue();
}

void ZMFluvaneViewController::arAnimationSrcReady(const fnd::Notification& notification) {
    // For a cached pack the name is kFVLoadDirectly, which was not registered, so this does
    // nothing.
    stopObserving(notification.name);
    if (!m_arPack)
        return;
    if (!notification.payload.isString()) {
        kFluvaneScreenLog.warning("media pack not downloaded; the hunt goes on without recognition");
        releasePack();
        return;
    }
    const std::string packFile = notification.payload.stringValue();
    // The pack is unpacked beside its archive: "/c/p/pack.zip" gives "/c/p/".
    const std::string folder = std::filesystem::path(packFile).parent_path().string() + "/";
    // Unpacking is skipped only when the file came from the cache and its description is already
    // there; a fresh download is unpacked even if an older description exists.
    const bool cachedAndUnpacked =
        notification.name == kFVLoadDirectly && fnd::fileExists(folder + kFVMediaPropertyFile);
    queuePackStep(packFile, !cachedAndUnpacked);
}

// --- the pack's background step ---

namespace {

// What the background step makes of a pack: the media description, its decoded frames and the engine.
struct PackStepOutcome {
    std::shared_ptr<FVARMediaEntity> media;
    std::vector<gfx::ImageRef> frames;
    // Stays null when recognition was switched off before the step got this far.
    std::shared_ptr<QVAREngine> engine;
};

// The media description of the unpacked pack in folder, with every frame decoded; none (logged) when it is
// missing or unusable: no frames or more than the limit, no positive duration, a prefix that is not a plain
// file name, a frame that cannot be read.
std::optional<PackStepOutcome> readMedia(const std::string& folder) {
    // The size limit is passed along, so an oversized description counts as missing.
    auto bytes = fnd::readFile(folder + kFVMediaPropertyFile, kMaxMediaPropertyBytes);
    if (!bytes.ok()) {
        kFluvaneScreenLog.warning("media description missing");
        return std::nullopt;
    }
    auto properties = fnd::PropertyList::parse(*bytes);
    if (!properties.ok() || !properties->isDictionary()) {
        kFluvaneScreenLog.warning("media description unreadable");
        return std::nullopt;
    }
    auto media = mediaFromProperties(*properties, folder);
    // Written as a negation so that a duration that is not a number is refused as well.
    // detectionStarted divides the duration by the frame count, and these checks keep that
    // interval positive.
    if (media->frameCount() == 0 || media->frameCount() > kFVMaxMediaFrames || !(media->duration() > 0) ||
        !isPlainFileName(media->framePrefix())) {
        kFluvaneScreenLog.warning("media description refused (frames %u)", media->frameCount());
        return std::nullopt;
    }
    PackStepOutcome outcome;
    for (std::uint32_t k = 0; k < media->frameCount(); ++k) {
        const std::string path = frameFile(*media, k);
        auto data = fnd::readFile(path, kMaxMediaFrameBytes);
        // A scale of zero or less in the description is replaced by 1.
        auto image = data.ok() ? gfx::Image::decode(std::vector<std::uint8_t>(data->begin(), data->end()),
                                                    media->scale() > 0 ? media->scale() : 1)
                               : fnd::Result<gfx::ImageRef>(fnd::makeError("ar.game.screen", 1, "unreadable"));
        if (!image.ok() || !*image) {
            kFluvaneScreenLog.warning("media frame %u unreadable", k);
            // One bad frame refuses the whole pack, which lets showMediaFrame use the file number
            // as the index.
            return std::nullopt;
        }
        outcome.frames.push_back(std::move(*image));
    }
    outcome.media = std::move(media);
    return outcome;
}

}  // namespace

// Moves the slow part off the main thread: unpacking, decoding the frames and loading the pattern.
// Needs m_arPack to be set. The result returns to packStepFinished on the main thread.
void ZMFluvaneViewController::queuePackStep(const std::string& packFile, bool unpack) {
    // Members are read here, on the main thread, and the task works with the copies; a changed
    // generation later shows that the hunt has ended.
    const std::uint64_t generation = m_generation;
    const std::shared_ptr<FVARPackEntity> pack = m_arPack;
    const std::string patternPath = pack->patternPath();
    // Null when there is no camera, which the step treats as a failed engine.
    std::shared_ptr<media::FrameSource> source = m_avInput ? m_avInput->device()->frameSource() : nullptr;
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    ++m_pendingPackSteps;
    // The screen keeps its queues: a queue let go drops the tasks it has not started.
    auto& queue = unpack ? m_assembleQueue : m_engineQueue;
    // Made at first use and then kept for later hunts, one for unpacking and one for packs already
    // unpacked.
    if (!queue)
        queue = media::SerialQueue::create(unpack ? "assembleAnimationQueue" : "arEngineGeneration");
    // The captures are local values only and the screen is held weakly, so the task neither keeps
    // the screen alive nor depends on it.
    queue->async([=] {
        const std::string folder = std::filesystem::path(packFile).parent_path().string() + "/";
        std::optional<PackStepOutcome> outcome;
        if (unpack && !QVARZipHelper::unpackZipFromSrcPath(packFile, false))
            kFluvaneScreenLog.warning("media pack not unpacked");
        else
            outcome = readMedia(folder);
        // If a butterfly was caught meanwhile, the switcher is off and the engine need not be
        // built.
        if (outcome && pack->switcher()) {
            auto engine = std::make_shared<QVAREngine>();
            if (const std::uint16_t code = engine->loadPatternFromSrcPath(patternPath); code != 0) {
                kFluvaneScreenLog.warning("pattern not loaded (%u)", code);
                // A missing source counts as code 1. As with a pattern that cannot be loaded, the
                // outcome is cleared completely, so media never arrives without its engine while
                // recognition is on.
                outcome.reset();
            } else if (const std::uint16_t sized = source ? engine->initBufferWithAVInput(*source) : 1; sized != 0) {
                kFluvaneScreenLog.warning("no camera frames for the pattern engine (%u)", sized);
                outcome.reset();
            } else {
                outcome->engine = std::move(engine);
            }
        }
        std::shared_ptr<FVARMediaEntity> media = outcome ? outcome->media : nullptr;
        auto frames = std::make_shared<MediaFrames>();
        if (outcome)
            frames->frames = std::move(outcome->frames);
        std::shared_ptr<QVAREngine> engine = outcome ? outcome->engine : nullptr;
        // Posted on failure too, with null values, so the pending count goes down and the pack can
        // be released.
        fnd::MainLoop::main().post([weak, generation, pack, media, frames, engine] {
            if (auto screen = weak.lock())
                screen->packStepFinished(generation, pack, media, frames, engine);
        });
    });
}

void ZMFluvaneViewController::packStepFinished(std::uint64_t generation, const std::shared_ptr<FVARPackEntity>& pack,
                                               const std::shared_ptr<FVARMediaEntity>& media,
                                               const std::shared_ptr<MediaFrames>& frames,
                                               const std::shared_ptr<QVAREngine>& engine) {
    // Lowered before the checks, so a step of an ended hunt is counted off as well.
    --m_pendingPackSteps;
    // The pack is compared along with the generation, because the pack alone may have been
    // released while its hunt goes on.
    if (generation != m_generation || pack != m_arPack) {
        kFluvaneScreenLog.debug("pack step of an ended hunt dropped");
        return;
    }
    // Either one missing ends recognition; the listed butterflies are not affected.
    if (!media || !engine) {
        releasePack();
        return;
    }
    if (!pack->switcher())
        return;
    // Must precede startARWatching, which reads the size from the pack's media and shows the first
    // of the frames.
    pack->setMedia(media);
    m_mediaFrames = frames;
    startARWatching(engine);
}

// --- camera, detection and the animation ---

void ZMFluvaneViewController::prepareCamera() {
    auto device = media::CaptureDevices::shared().defaultDeviceWithMediaType(media::CaptureMediaType::Video);
    // Without a camera m_avInput stays null. Output, session and preview are still built, so the
    // rest of the screen needs no special case.
    if (auto input = media::CaptureDeviceInput::create(device); input.ok())
        m_avInput = std::move(input.value());
    m_avOutput = media::CaptureVideoDataOutput::create();
    // Pattern detection can take longer than a frame; late frames are dropped rather than queued
    // behind it.
    m_avOutput->setAlwaysDiscardsLateVideoFrames(true);
    m_avOutput->setPixelFormat(media::PixelFormat::BGRA32);
    m_avSession = media::CaptureSession::create();
    (void)m_avSession->setSessionPreset(media::kCapturePresetMedium);
    if (m_avInput && m_avSession->canAddInput(m_avInput))
        (void)m_avSession->addInput(m_avInput);
    if (m_avSession->canAddOutput(m_avOutput))
        (void)m_avSession->addOutput(m_avOutput);
    m_cameraLayer = ui::CaptureVideoPreviewLayer::create(m_avSession);
    m_cameraLayer->setFrame(m_cameraView->frame());
    m_cameraLayer->contentsGravity = gfx::ContentMode::ScaleAspectFill;
    m_cameraView->layer().addSublayer(m_cameraLayer);
}

// Shows the animation's first frame over the camera, fills the camera slot and installs the
// handler that looks for the pattern. Needs the pack's media and the frames, which
// packStepFinished sets just before.
void ZMFluvaneViewController::startARWatching(const std::shared_ptr<QVAREngine>& engine) {
    const auto& media = *m_arPack->media();
    const gfx::Rect g = m_glView->bounds();
    m_mediaLayer = ui::Layer::create();
    // Half the media's size off the middle centres it: 100 wide on a view 320 wide starts at x
    // 110.
    m_mediaLayer->setFrame({g.width() / 2 - media.width() / 2, g.height() / 2 - media.height() / 2, media.width(),
                            media.height()});
    m_mediaLayer->contentsGravity = gfx::ContentMode::Center;
    // The toolkit draws a view's free layers below its subviews, so the frames hang on the HUD, the top view.
    m_hudView->layer().addSublayer(m_mediaLayer);
    showMediaFrame(0);
    // Set before the slot is filled, as the handler treats a pack that is not detecting as
    // finished and detaches.
    m_arPack->setArDetecting(true);
    {
        // Pack, engine and generation change under one lock, so a frame never sees the new pack
        // with the previous hunt's engine.
        std::lock_guard lock(m_cameraSlot->mutex);
        m_cameraSlot->pack = m_arPack;
        m_cameraSlot->engine = engine;
        m_cameraSlot->generation = m_generation;
    }
    // Numbers this handler, so that a late request to detach it can be told from one meant for its
    // successor.
    const std::uint64_t epoch = ++m_outputEpoch;
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_avOutput->setSampleBufferHandler(
        [slot = m_cameraSlot, weak, epoch](const media::SampleBuffer& sample) {
            std::shared_ptr<FVARPackEntity> pack;
            std::shared_ptr<QVAREngine> engine;
            std::uint64_t generation = 0;
            {
                // Only copies are made under the lock. Detection then runs without it, so the main
                // thread does not wait for a frame, and the copies keep pack and engine alive
                // until the frame is done.
                std::lock_guard lock(slot->mutex);
                pack = slot->pack;
                engine = slot->engine;
                generation = slot->generation;
            }
            if (pack && engine && pack->switcher() && pack->arDetecting()) {
                // endDetecting is asked last, so it is called only for a frame that showed the
                // pattern and a pack that has its media.
                if (engine->detectFrameWithBufferRef(sample.frame()) && pack->media() && pack->endDetecting()) {
                    // This runs on the camera queue; the screen's views and timers are left to the
                    // main thread.
                    fnd::MainLoop::main().post([weak, generation, pack] {
                        if (auto screen = weak.lock())
                            screen->detectionStarted(generation, pack);
                    });
                }
                return;
            }
            // Recognition is over: the engine goes with this frame, and the output stops calling.
            {
                std::lock_guard lock(slot->mutex);
                slot->engine = nullptr;
            }
            fnd::MainLoop::main().post([weak, epoch] {
                if (auto screen = weak.lock())
                    screen->detachVideoOutput(epoch);
            });
        },
        media::SerialQueue::create("cameraOutputQueue"));
}

// Takes the lock because the camera handler clears the engine from its own queue.
std::shared_ptr<QVAREngine> ZMFluvaneViewController::arEngine() const {
    std::lock_guard lock(m_cameraSlot->mutex);
    return m_cameraSlot->engine;
}

// A request from handler 1 that arrives after handler 2 was installed finds the epoch at 2 and
// leaves the new handler in place.
void ZMFluvaneViewController::detachVideoOutput(std::uint64_t outputEpoch) {
    if (outputEpoch == m_outputEpoch && m_avOutput)
        m_avOutput->setSampleBufferHandler(nullptr, nullptr);
}

// Switches from searching to the animation: the listed butterflies disappear, the net is parked,
// and a repeating timer steps through the frames.
void ZMFluvaneViewController::detectionStarted(std::uint64_t generation, const std::shared_ptr<FVARPackEntity>& pack) {
    // A flush may have run between the camera's post and this call; the animation must not start
    // in the next hunt.
    if (generation != m_generation || pack != m_arPack) {
        kFluvaneScreenLog.debug("detection of an ended hunt dropped");
        return;
    }
    m_frameCounter = 0;
    m_glView->stopRendering();
    m_glView->setHidden(true);
    // With both flags off the next camera frame takes the handler's closing branch, which frees
    // the engine and detaches the output.
    pack->setSwitcher(false);
    pack->setArDetecting(false);
    const gfx::Rect root = view()->frame();
    m_hudView->hud_netsLayer()->position = {root.midX(), root.height() + 105};
    m_hudView->hud_promptLabel()->setHidden(true);
    const auto& media = *pack->media();
    // A duration of 2 s with 20 frames gives a step every 0.1 s.
    const double interval = static_cast<double>(media.duration()) / static_cast<double>(media.frameCount());
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_generalTimer = fnd::MainLoop::main().scheduleTimer(interval, true, [weak](fnd::Timer&) {
        if (auto screen = weak.lock())
            screen->updateMediaAnimationFrame();
    });
}

// Does nothing without a layer or frames or for an index past the end, so callers need not check.
void ZMFluvaneViewController::showMediaFrame(std::uint32_t index) {
    if (!m_mediaLayer || !m_mediaFrames || index >= m_mediaFrames->frames.size())
        return;
    m_mediaLayer->contents = m_mediaFrames->frames[index];
    m_hudView->setNeedsDisplay();
}

// One tick of the animation. startARWatching already showed frame 0, so the first tick shows frame
// 1; with 3 frames the third tick ends it, after exactly the media's duration.
void ZMFluvaneViewController::updateMediaAnimationFrame() {
    ++m_frameCounter;
    const auto media = m_arPack ? m_arPack->media() : nullptr;
    // A missing pack or description counts as 0 frames and ends the animation at this tick.
    const std::uint32_t count = media ? media->frameCount() : 0;
    if (static_cast<std::uint32_t>(m_frameCounter) < count) {
        showMediaFrame(static_cast<std::uint32_t>(m_frameCounter));
        return;
    }
    // The timer repeats, so it has to be stopped here, or the end would run again at the next
    // step.
    if (m_generalTimer)
        m_generalTimer->invalidate();
    m_generalTimer = nullptr;
    m_frameCounter = 0;
    // The announcement appears only if the layer was still there.
    if (m_mediaLayer) {
        m_mediaLayer->removeFromSuperlayer();
        m_mediaLayer = nullptr;
        m_hudView->hud_promptLabel()->setText(kFVKingAppearedText);
        m_hudView->hud_promptLabel()->setHidden(false);
        m_hudView->setNeedsDisplay();
    }
    if (!m_arPack || !m_arPack->arButterfly())
        return;
    const auto& special = *m_arPack->arButterfly();
    auto picture = m_srcPool.find(special.mediumUrl());
    // The special butterfly now flies alone in the fixed frame; without a downloaded picture it
    // gets an empty path. If the GL view refuses it, the view stays hidden.
    if (m_glView->initWithHuntingFrameARSpecialIdAndTexture(
            kARHuntingFrame, special.butterflyId(), picture == m_srcPool.end() ? std::string() : picture->second)) {
        m_glView->setHidden(false);
        m_glView->startRendering();
    }
}

// --- the GL view's delegate ---

void ZMFluvaneViewController::butterflyDidInvadeHuntingFrame() {
    const gfx::Rect b = view()->bounds();
    // Raises the net by 80 from its resting place, its centre now 25 below the bottom edge, as a
    // sign that a butterfly can be caught.
    m_hudView->hud_netsLayer()->position = {b.width() / 2, b.height() + 25};
    m_hudView->setNeedsDisplay();
}

// Counterpart of the method above: the net returns to its resting place.
void ZMFluvaneViewController::butterflyDidEscapeHuntingFrame() {
    const gfx::Rect b = view()->bounds();
    m_hudView->hud_netsLayer()->position = {b.width() / 2, b.height() + 105};
    m_hudView->setNeedsDisplay();
}


}  // namespace zm::ar
