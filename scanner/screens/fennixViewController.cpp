/*
 * Runs the scanner screen: it builds the view, sets up and starts the camera, and decides when
 * frames may be decoded. The navigation delegate drives it, with viewWillShow starting camera,
 * timers and accelerometer, and viewWillHide stopping them. Frames are held back through flags in
 * a FennixScanCondition shared with the frame loop, which the buttons, timers and failed lookups
 * raise or lower. Resources come in two groups: initCritical and releaseCritical span the object's
 * life, while initMemory and releaseMemory follow the loaded view and may repeat. Deferred work
 * holds the screen weakly.
 */
#include "scanner/screens/fennixViewController.h"

#include "scanner/lookups/ScanLookups.h"
#include "scanner/screens/FennixHistoryViewController.h"
#include "scanner/screens/rlGlobalFunction.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "core/ZMMemoryCache.h"
#include "core/ZMSPage.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/SystemSound.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

constexpr const char* kScannerPage = "Page_BarCode";
// Height of the scan frame image. The 8-point line moves from y = 0 to 234 inside it, and the tip
// sits 16 below, at 258.
constexpr double kScanLineTravel = 242;
// Two thresholds keep the state from flickering: motion begins above 0.05 and ends below 0.03, so
// a reading of 0.04 changes nothing either way.
constexpr double kRestThreshold = 0.03;
constexpr double kMotionThreshold = 0.05;

// Held weakly, so this shortcut to the current scanner doesn't keep it alive after its owners let
// go.
ui::Weak<fennixViewController>& sharedScanner() {
    static ui::Weak<fennixViewController> shared;
    return shared;
}

ui::Ref<ui::Button> scannerButton(gfx::Rect frame, const char* title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(gfx::Color::whiteColor());
    button->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.45));
    button->layer().cornerRadius = 6;
    return button;
}

}  // namespace

// --- the scan condition and the motion filter ---

bool FennixScanCondition::dropsFrames() {
    // The lock makes the closed mark and the flags one consistent reading. A single raised flag is
    // enough to drop a frame.
    std::lock_guard lock(m_mutex);
    return m_closed || m_flags.any();
}

void FennixScanCondition::close() {
    std::lock_guard lock(m_mutex);
    // Nothing here opens a condition again; initMemory makes a new one instead.
    m_closed = true;
}

FennixHighpassFilter::FennixHighpassFilter(double sampleRate, double cutoffFrequency) {
    // With 60 samples a second and a cutoff of 5, dt is 0.0167, rc is 0.2 and the constant about
    // 0.923. Both arguments must be above zero, as they are divisors.
    const double dt = 1.0 / sampleRate;
    const double rc = 1.0 / cutoffFrequency;
    m_filterConstant = rc / (dt + rc);
}

// Passes changes and lets a steady pull such as gravity fade. From a zeroed filter with k = 0.923,
// a constant 1 on one axis gives 0.923, then 0.852, and drops below 0.03 at about the 44th sample,
// some 0.7 s at 60 a second.
motion::Acceleration FennixHighpassFilter::addAcceleration(const motion::Acceleration& sample) {
    const double k = m_filterConstant;
    m_output = {k * (m_output.x + sample.x - m_last.x), k * (m_output.y + sample.y - m_last.y),
                k * (m_output.z + sample.z - m_last.z)};
    // Stored after the output is computed, because the formula needs the previous sample.
    m_last = sample;
    return m_output;
}

// --- creation and life cycle ---

fennixViewController::fennixViewController() = default;

// The newest screen replaces the shared one. initCritical is called here and not in the
// constructor, because weak_from_this gives an empty pointer until the object has an owner.
ui::Ref<fennixViewController> fennixViewController::create() {
    auto screen = ui::makeRef<fennixViewController>();
    sharedScanner() = screen;
    screen->setHidesBottomBarWhenPushed(true);
    screen->initCritical();
    return screen;
}

ui::Ref<fennixViewController> fennixViewController::sharedInst() {
    if (auto shared = sharedScanner().lock())
        return shared;
    // The shared slot doesn't own the new screen, so the caller has to hold the returned
    // reference.
    return create();
}

// Gives the navigation controller its former delegate back, if it still exists. Both releases may
// already have run when the application was about to terminate; they tolerate a second call.
fennixViewController::~fennixViewController() {
    if (auto navigation = m_navController.lock())
        navigation->setDelegate(m_oldDelegate);
    releaseMemory();
    releaseCritical();
}

void fennixViewController::initCritical() {
    // initMemory builds the path of the scan sound from this, so it has to be set before the view
    // loads.
    m_resourcePath = rlGlobalFunction::resourcePath();
    // install hands back the style that was in force, kept so that releaseCritical can put it
    // back.
    m_oldUQStyle = rlGlobalStyle::install();
    m_becomeActiveObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), "UIApplicationDidBecomeActiveNotification", nullptr,
        [weak = ui::Weak<fennixViewController>(selfScanner())](const fnd::Notification&) {
            if (auto screen = weak.lock())
                screen->becomeActive();
        });
    // The camera, the queue, the sound and the style sheet go before the process ends, while the
    // process-wide services they use still exist (the program's stacks outlive them otherwise).
    m_terminateObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), ui::kApplicationWillTerminateNotification, nullptr,
        [weak = ui::Weak<fennixViewController>(selfScanner())](const fnd::Notification&) {
            if (auto screen = weak.lock()) {
                screen->releaseMemory();
                screen->releaseCritical();
            }
        });
    m_checkIdleTimer = fnd::MainLoop::main().scheduleTimer(
        kIdleCheckInterval, true, [weak = ui::Weak<fennixViewController>(selfScanner())](fnd::Timer&) {
            if (auto screen = weak.lock())
                screen->checkIdle();
        });
}

void fennixViewController::releaseCritical() {
    // Reached from both the terminate notification and the destructor. The flag stops the second
    // pass from removing the observers again.
    if (m_criticalReleased)
        return;
    m_criticalReleased = true;
    fnd::NotificationCenter::defaultCenter().removeObserver(m_becomeActiveObserver);
    fnd::NotificationCenter::defaultCenter().removeObserver(m_terminateObserver);
    if (m_checkIdleTimer)
        m_checkIdleTimer->invalidate();
    m_checkIdleTimer = nullptr;
    if (m_oldUQStyle)
        rlGlobalStyle::restore(std::move(m_oldUQStyle));
}

// Has to run before this screen is pushed, while the top of the stack is still the screen beneath.
// That screen and its bar state are what a later return is recognised by and restored to. A target
// that isn't a navigation controller leaves everything unset.
void fennixViewController::configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url&) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(target);
    if (!navigation)
        return;
    m_navController = navigation;
    m_brotherVC = navigation->topViewController();
    m_navBarStateBrother = navigation->isNavigationBarHidden();
    // Read before the next line replaces it; afterwards it would be this screen itself.
    m_oldDelegate = navigation->delegate();
    navigation->setDelegate(selfAs<ui::NavigationControllerDelegate>(this));
}

// Builds two layers under the root: the content with preview and scan frame, and above it the
// three buttons. QPPopupViewController::topView takes the root's first subview, so content has to
// stay the first one added.
void fennixViewController::loadView() {
    const gfx::Rect screen = ui::Screen::bounds();
    auto root = ui::View::create(screen);
    root->setBackgroundColor(gfx::Color::black());
    // The first subview takes the pop-up cards.
    auto content = ui::View::create(screen);
    content->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(content);
    m_videoPreviewView = AVCamPreviewView::create(screen);
    m_videoPreviewView->setBackgroundColor(gfx::Color::rgb255(24, 24, 24));
    content->addSubview(m_videoPreviewView);

    // On a 320-point screen, 35 on the left plus 250 of width leaves 35 on the right, which
    // centres the frame.
    m_barCodeParent = ui::View::create({35, 90, 250, 290});
    auto window = ui::ImageView::create({0, 0, 250, kScanLineTravel});
    window->setImage(rlGlobalFunction::bundleImageNamed("scan_frame"));
    m_barCodeParent->addSubview(window);
    m_barCodeAnimate = ui::ImageView::create({0, 0, 250, 8});
    m_barCodeAnimate->setImage(rlGlobalFunction::bundleImageNamed("scan_line"));
    m_barCodeParent->addSubview(m_barCodeAnimate);
    // The width of 120 is provisional; viewDidLoad fits it to the text.
    m_tipLabel = ui::Label::create({0, kScanLineTravel + 16, 120, 26});
    m_tipLabel->setFont(gfx::Font::systemFont(14));
    m_tipLabel->setTextColor(gfx::Color::whiteColor());
    m_tipLabel->setTextAlignment(gfx::TextAlignment::Center);
    m_tipLabel->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5));
    m_barCodeParent->addSubview(m_tipLabel);
    content->addSubview(m_barCodeParent);

    m_backButton = scannerButton({12, 424, 64, 40}, "返回");
    m_historyButton = scannerButton({244, 424, 64, 40}, "历史");
    m_flashButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_flashButton->setFrame({145, 428, 30, 30});
    // Over the pop-up layer, so that back and history still work while a card shows.
    for (const auto& button : {m_backButton, m_flashButton, m_historyButton})
        root->addSubview(button);
    setView(root);

    auto self = selfScanner();
    m_backButton->addTarget(self, &fennixViewController::onDismiss, ui::ControlEventTouchUpInside);
    m_historyButton->addTarget(self, &fennixViewController::onHistory, ui::ControlEventTouchUpInside);
    m_flashButton->addTarget(self, &fennixViewController::onTorch, ui::ControlEventTouchUpInside);
}

void fennixViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Comes before the camera work, which needs the frame loop made here.
    initMemory();
    const std::string tip = "条码.二维码";
    m_tipLabel->setText(tip);
    const gfx::Rect tipFrame = m_tipLabel->frame();
    // Leaves a fifth of extra width for the rounded ends. A text 80 wide gives a label of 96,
    // placed at x = (250 - 96) / 2 = 77.
    const double tipWidth = 1.2 * gfx::widthOfText(tip, m_tipLabel->font());
    m_tipLabel->setFrame({(m_barCodeParent->bounds().width() - tipWidth) / 2, tipFrame.y(), tipWidth, tipFrame.height()});
    m_tipLabel->layer().cornerRadius = tipFrame.height() / 2;
    m_flashButton->setShowsTouchWhenHighlighted(true);
    // Insets and the enlarged frame belong together: the button grows from 30x30 at (145, 428) to
    // 90x52 at (115, 417), and the insets of 30 and 11 keep the image at its old place and size.
    // Only the touch area gets bigger.
    m_flashButton->setImageEdgeInsets({11, 30, 11, 30});
    const gfx::Rect flash = m_flashButton->frame();
    m_flashButton->setFrame({flash.x() - 30, flash.y() - 11, flash.width() + 60, flash.height() + 22});
    // viewWillShow loads the view before it posts its own camera start, so this setup is queued
    // ahead of it. Until it has run there is no capture manager and the torch button stays hidden.
    fnd::MainLoop::main().post([weak = ui::Weak<fennixViewController>(selfScanner())] {
        if (auto screen = weak.lock()) {
            screen->setupCamera();
            screen->setFlashButImage();
        }
    });
}

// Runs each time the view is loaded, so also after a memory warning has dropped it. The condition
// must be new, since releaseMemory closed the former one.
void fennixViewController::initMemory() {
    // If the sound can't be created the id is left as it was, and releaseMemory treats 0 as
    // nothing to dispose of.
    if (auto sound = media::SystemSounds::shared().create(fnd::Paths::join(m_resourcePath, "scan.wav")))
        m_soundID = *sound;
    m_condition = std::make_shared<FennixScanCondition>();
    m_frameLoop = std::make_shared<fennixFrameLoop>(m_condition, selfScanner());
    // The rate of 60 matches the update interval of 1/60 s that startCamera sets; changing one
    // alone would shift the filter's cutoff.
    m_filter = std::make_unique<FennixHighpassFilter>(60.0, 5.0);
    m_bTriggerFocus = false;
    m_isPause = false;
    m_popupVC = nullptr;
}

// Safe to repeat, as each resource is tested or simply cleared. The capture delegate goes before
// the session stops, so the frame loop is detached first.
void fennixViewController::releaseMemory() {
    if (m_soundID != 0)
        media::SystemSounds::shared().dispose(m_soundID);
    m_soundID = 0;
    if (m_captureManager) {
        m_captureManager->setDelegate({});
        if (const auto& session = m_captureManager->session())
            session->stopRunning();
        m_captureManager = nullptr;
    }
    if (m_captureVideoPreviewLayer) {
        m_captureVideoPreviewLayer->removeFromSuperlayer();
        m_captureVideoPreviewLayer = nullptr;
    }
    m_memoryCache = nullptr;
    m_filter = nullptr;
    // The frame loop was given its own share of the condition and may outlive this reference.
    // Closing it first makes any later dropsFrames call answer true.
    if (m_condition)
        m_condition->close();
    m_condition = nullptr;
    m_frameLoop = nullptr;
}

void fennixViewController::didReceiveMemoryWarning() {
    ViewController::didReceiveMemoryWarning();
    auto navigation = m_navController.lock();
    // Nothing is released while this screen is on top, or when the navigation controller is gone.
    if (!navigation || navigation->topViewController().get() == this)
        return;
    releaseMemory();
    m_videoPreviewView = nullptr;
    m_backButton = m_flashButton = m_historyButton = nullptr;
    m_barCodeParent = nullptr;
    m_barCodeAnimate = nullptr;
    m_tipLabel = nullptr;
    m_urlString.clear();
    // Dropping the root view makes the next viewWillShow load it again, and viewDidLoad then
    // rebuilds what releaseMemory took away.
    setView(nullptr);
}

void fennixViewController::viewWillAppear(bool animated) {
    (void)ZMSPage::enter(kScannerPage);
    ViewController::viewWillAppear(animated);
    // The screen it covers may show the bar again as it disappears, after the navigation delegate heard of
    // the push.
    if (auto navigation = m_navController.lock(); navigation && navigation->topViewController().get() == this)
        navigation->setNavigationBarHidden(true, animated);
}

// Sorts the coming screen into three cases. This one means showing; the remembered screen beneath
// means leaving, so the scan state is cleared and its bar state restored; any other, such as the
// history, merely covers the scanner. The last two both stop the camera through viewWillHide.
void fennixViewController::navigationControllerWillShowViewControllerAnimated(ui::NavigationController& navigation,
                                                                               ui::ViewController& controller, bool) {
    if (&controller == this) {
        viewWillShow();
        return;
    }
    viewWillHide();
    if (&controller == m_brotherVC.lock().get()) {
        // The delegate is detached here, which is why startCamera sets it again.
        if (m_captureManager)
            m_captureManager->setDelegate({});
        if (m_condition)
            m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags = {}; });
        navigation.setNavigationBarHidden(m_navBarStateBrother, true);
        return;
    }
    // The bar comes back where the stack lays it out, just below the status bar.
    navigation.setNavigationBarHidden(false, true);
}

void fennixViewController::viewWillShow() {
    // Loading is forced because the steps below use the condition and the scan line, which exist
    // only once the view has loaded.
    if (!isViewLoaded())
        (void)view();
    if (auto navigation = m_navController.lock())
        navigation->setNavigationBarHidden(true, true);
    auto& application = ui::Application::sharedApplication();
    // Read before hiding, so that viewWillHide can restore what the application had.
    m_statusBarState = application.isStatusBarHidden();
    application.setStatusBarHidden(true, true);
    startBarCodeAnimate();
    setFlashButImage();
    // Lifts the flag that onHistory and onDismiss raise on the way out. The remaining flags are
    // cleared by resetCapture once startCamera restarts the session.
    m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bTransition = false; });
    // The camera stops after a minute without motion counted from now, also after coming back.
    m_lastStableIdleTime = fnd::now();
    // On the first showing the timer from initCritical is still running and is kept. After
    // viewWillHide has invalidated it, a new one is needed.
    if (!m_checkIdleTimer || !m_checkIdleTimer->isValid())
        m_checkIdleTimer = fnd::MainLoop::main().scheduleTimer(
            kIdleCheckInterval, true, [weak = ui::Weak<fennixViewController>(selfScanner())](fnd::Timer&) {
                if (auto screen = weak.lock())
                    screen->checkIdle();
            });
    fnd::MainLoop::main().post([weak = ui::Weak<fennixViewController>(selfScanner())] {
        auto screen = weak.lock();
        if (!screen)
            return;
        const auto start = [weak] {
            if (auto shown = weak.lock())
                shown->startCamera();
        };
        // When the camera prompt takes the start over, it receives the closure for later;
        // otherwise the camera starts right away.
        if (!screen->m_cameraPrompt.deferStart(*screen->view(), screen->promptArea(), start, screen->m_backButton))
            start();
    });
}

// Takes the highest button edge as the bottom of the area. With buttons at y = 424 and the
// enlarged torch button at 417, the prompt gets the top 417 points.
gfx::Rect fennixViewController::promptArea() {
    // Above the buttons, which keep their own face.
    double top = view()->bounds().height();
    for (const auto& button : {m_backButton, m_flashButton, m_historyButton})
        top = std::min(top, button->frame().y());
    return {0, 0, view()->bounds().width(), top};
}

void fennixViewController::startCamera() {
    // Counted anew, because a prompt may have held the start back after viewWillShow set the time.
    m_lastStableIdleTime = fnd::now();
    const auto session = m_captureManager ? m_captureManager->session() : nullptr;
    if (session && !session->isRunning()) {
        m_captureManager->setDelegate(m_frameLoop);
        session->startRunning();
        // Has to be lowered before resetCapture, which gives up while a card is marked as shown. A
        // session that already runs skips this block and keeps its flags.
        m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bShowPopup = false; });
        resetCapture();
    }
    motion::Accelerometer::shared().setUpdateInterval(1.0 / 60);
    motion::Accelerometer::shared().setDelegate(selfAs<motion::AccelerometerDelegate>(this));
}

// Counterpart of viewWillShow and startCamera. Both repeating and pending work is dropped, so
// nothing resumes scanning or restarts the session while another screen shows.
void fennixViewController::viewWillHide() {
    m_timer1.reset();
    m_timer2.reset();
    if (m_resumeTimer)
        m_resumeTimer->invalidate();
    m_resumeTimer = nullptr;
    if (m_checkIdleTimer)
        m_checkIdleTimer->invalidate();
    m_checkIdleTimer = nullptr;
    ui::Application::sharedApplication().setStatusBarHidden(m_statusBarState, true);
    motion::Accelerometer::shared().setDelegate({});
    if (m_captureManager && m_captureManager->session() && m_captureManager->session()->isRunning())
        m_captureManager->session()->stopRunning();
}

// --- camera ---

void fennixViewController::setupCamera() {
    m_captureManager = AVCamCaptureManager::create();
    m_captureManager->setDelegate(m_frameLoop);
    std::optional<fnd::Error> error;
    // A failure, a reported error or a missing video input all end with no manager. The other
    // methods test for that null: the torch button hides, and startCamera and checkIdle leave the
    // session alone.
    if (!m_captureManager->setupSessionWithPreset(media::kCapturePreset640x480, &error) || error ||
        !m_captureManager->videoInput()) {
        m_captureManager = nullptr;
        return;
    }
    if (!m_captureVideoPreviewLayer)
        m_captureVideoPreviewLayer = ui::CaptureVideoPreviewLayer::create(m_captureManager->session());
    m_captureVideoPreviewLayer->setFrame(ui::Screen::bounds());
    m_captureVideoPreviewLayer->contentsGravity = gfx::ContentMode::ScaleToFill;
    m_captureManager->setSessionPreset(media::kCapturePreset640x480);
    m_captureManager->setOrientation(1);
    m_captureManager->setFocusMode(media::kCaptureModeContinuousAuto);
    // Index 0 puts the camera picture beneath any other sublayer of the preview view.
    m_videoPreviewView->layer().insertSublayer(m_captureVideoPreviewLayer, 0);
}

void fennixViewController::forceFocus() {
    if (m_captureManager)
        m_captureManager->forceFocus();
    m_isPause = false;
    // Ends the hold that startTimer2 placed on the frames.
    m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bCapturing = false; });
}

// Lets scanning go on, unless a card is showing. The test and the clearing share one lock, so no
// frame can see half of the flags cleared; the state view and the focus are handled after the lock
// is released.
void fennixViewController::resetCapture() {
    bool cardShown = false;
    m_condition->withLock([&](FennixScanFlags& flags, std::string&) {
        cardShown = flags.bShowPopup;
        if (cardShown)
            return;
        flags.bFoundBarCode = flags.bFoundQR = flags.bCapturing = flags.bTransition = false;
    });
    if (cardShown)
        return;
    rlStateView::sharedInst()->hideStateView();
    if (m_captureManager)
        m_captureManager->forceFocus();
}

void fennixViewController::startTimer1() {
    // Gives the result on screen two seconds before scanning is allowed again.
    m_timer1 = fnd::MainLoop::main().postAfter(2.0, [weak = ui::Weak<fennixViewController>(selfScanner())] {
        if (auto screen = weak.lock())
            screen->resetCapture();
    });
}

void fennixViewController::startTimer2() {
    // Raised at once and lowered by forceFocus two seconds later, so frames are dropped in
    // between.
    m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bCapturing = true; });
    m_timer2 = fnd::MainLoop::main().postAfter(2.0, [weak = ui::Weak<fennixViewController>(selfScanner())] {
        if (auto screen = weak.lock())
            screen->forceFocus();
    });
}

void fennixViewController::checkIdle() {
    auto navigation = m_navController.lock();
    if (!navigation || navigation->topViewController().get() != this)
        return;
    const auto session = m_captureManager ? m_captureManager->session() : nullptr;
    // While the prompt holds the camera back, this timer must not start the session behind it.
    if (!session || m_cameraPrompt.isHeld())
        return;
    // Works in both directions: past the limit a running session stops, and once
    // accelerometerDidAccelerate has renewed the time, the next check starts it again. An idle
    // time exactly at the limit still counts as active.
    const double idle = fnd::now() - m_lastStableIdleTime;
    if (idle > kIdleStopSeconds && session->isRunning())
        session->stopRunning();
    else if (idle <= kIdleStopSeconds && !session->isRunning())
        session->startRunning();
}

// Refocuses when the device comes to rest, not while it moves. Readings of 0.06, 0.04 and 0.02 arm
// the focus, leave it armed, and then trigger it. Motion also renews the idle time, which keeps
// the camera running.
void fennixViewController::accelerometerDidAccelerate(motion::Accelerometer&, const motion::Acceleration& acceleration) {
    // releaseMemory drops the filter, and a late sample may still arrive.
    if (!m_filter)
        return;
    const motion::Acceleration filtered = m_filter->addAcceleration(acceleration);
    const double s = std::fabs(filtered.x) + std::fabs(filtered.y) + std::fabs(filtered.z);
    // During a pause movement keeps the camera awake but doesn't arm a new focus.
    if (m_isPause) {
        if (s > kRestThreshold)
            m_lastStableIdleTime = fnd::now();
        return;
    }
    if (m_bTriggerFocus) {
        m_lastStableIdleTime = fnd::now();
        if (s < kRestThreshold) {
            m_bTriggerFocus = false;
            m_isPause = true;
            forceFocus();
        }
    } else if (s > kMotionThreshold) {
        m_lastStableIdleTime = fnd::now();
        m_bTriggerFocus = true;
    }
}

void fennixViewController::onTorch(ui::Control&) {
    (void)ZMSPage::ctrlClickedOnPage("Page_BarCode_Button_Torch", kScannerPage);
    if (!m_captureManager || !m_captureManager->hasTorch())
        return;
    // m_torchOff still holds the state before the tap here, so true means switch on and show
    // "flash-on". It is flipped last for the next tap.
    m_captureManager->setTorchMode(m_torchOff ? media::kCaptureLightOn : media::kCaptureLightOff);
    m_flashButton->setImage(rlGlobalFunction::bundleImageNamed(m_torchOff ? "flash-on" : "flash-off"));
    m_torchOff = !m_torchOff;
}

void fennixViewController::setFlashButImage() {
    if (!m_flashButton)
        return;
    // Visibility depends on the flash, the image on the torch, so the two are tested separately.
    m_flashButton->setHidden(!m_captureManager || !m_captureManager->hasFlash());
    if (!m_captureManager || !m_captureManager->hasTorch())
        return;
    // Read from the device rather than from m_torchOff, which is brought in line with it for the
    // next tap.
    const bool on = m_captureManager->torchMode() == media::kCaptureLightOn;
    m_torchOff = !on;
    m_flashButton->setImage(rlGlobalFunction::bundleImageNamed(on ? "flash-on" : "flash-off"));
}

void fennixViewController::startBarCodeAnimate() {
    if (!m_barCodeAnimate || m_barCodeAnimate->frame().width() == 0)
        return;
    const gfx::Rect line = m_barCodeAnimate->frame();
    // Put back to the top first, as the animation runs from the current frame. The line then
    // travels from 0 to 234 in 1.5 s and returns, again and again.
    m_barCodeAnimate->setFrame({line.x(), 0, line.width(), line.height()});
    ui::Animation::animateWithDuration(
        1.5, 0,
        ui::AnimationOptionAllowUserInteraction | ui::AnimationOptionRepeat | ui::AnimationOptionAutoreverse,
        [&] { m_barCodeAnimate->setFrame({line.x(), kScanLineTravel - line.height(), line.width(), line.height()}); });
}

void fennixViewController::becomeActive() {
    startBarCodeAnimate();
    setFlashButImage();
}

// False means the user has already been told, so the caller just has to stop.
bool fennixViewController::checkIfHasNetwork(const ui::Ref<ui::View>& view) {
    if (net::Reachability::reachabilityForInternetConnection()->isReachable())
        return true;
    rlGlobalFunction::showHUDMessageParentDuration(kNoNetworkMessage, view, 1.0);
    return false;
}

void fennixViewController::networkChanged(const fnd::Notification& notification) {
    // Only the watcher's own notification carries a watcher.
    if (notification.name != net::kReachabilityChangedNotification || !notification.object) {
        fnd::logText(fnd::LogLevel::Error, "zm.scanner", "networkChanged: not a reachability notification");
        return;
    }
    // The cast is unchecked; the notification's name tested above is what vouches for the type.
    const auto* watcher = static_cast<const net::Reachability*>(notification.object);
    if (watcher->isReachable())
        return;
    // The message is posted from inside the first post, so it appears in a later turn than the
    // hiding of the state view.
    fnd::MainLoop::main().post([weak = ui::Weak<fennixViewController>(selfScanner())] {
        rlStateView::sharedInst()->hideStateView();
        fnd::MainLoop::main().post([weak] {
            if (auto screen = weak.lock())
                rlGlobalFunction::showHUDMessageParentDuration(kNoNetworkMessage, screen->view(), 1.0);
        });
    });
}

void fennixViewController::resetCaptureStateWhenNetworkFailedFromHistory(const ui::Ref<ui::View>& view, bool fromHistory) {
    // The answer may come after the screen let its scanning go.
    if (!view || !m_condition)
        return;
    // From the history there is no scanning to resume, and just the message is shown. Otherwise
    // the card flag is lowered now so that the later resetCapture doesn't give up, while a raised
    // found flag keeps frames dropped during the pause.
    if (!fromHistory) {
        m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bShowPopup = false; });
        showScanFrame(true);
        // Resumed at once, the code still in view would be looked up again and again while the service
        // fails: scanning resumes once the message has been read.
        if (m_resumeTimer)
            m_resumeTimer->invalidate();
        m_resumeTimer = fnd::MainLoop::main().postAfter(kLookupFailedPause, [weak = ui::Weak<fennixViewController>(selfScanner())] {
            // The condition is tested again because a memory warning may have released it during
            // the pause, and resetCapture uses it unchecked.
            if (auto screen = weak.lock(); screen && screen->m_condition)
                screen->resetCapture();
        });
    }
    rlGlobalFunction::showHUDMessageParentDuration(kScanNetworkTimeoutMessage, view, 1.0);
}

// --- buttons ---

void fennixViewController::onDismiss(ui::Control&) {
    // Raised before anything else, so no new code is picked up while the screen is leaving.
    m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bCapturing = flags.bTransition = true; });
    // Closes a card that may be open; the presenter's isShowPopup decides. The false goes on to
    // dismissToRoot.
    QPPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(*this, kPopupFade, false);
    (void)ZMSPage::ctrlClickedOnPage("Page_BarCode_Button_Back", kScannerPage);
    if (auto navigation = m_navController.lock())
        navigation->popViewControllerAnimated(true);
}

void fennixViewController::onHistory(ui::Control&) {
    // Frames stay dropped under the history. On return viewWillShow lowers bTransition, and
    // bCapturing falls when startCamera finds the session stopped and calls resetCapture.
    m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bCapturing = flags.bTransition = true; });
    QPPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(*this, kPopupFade, false);
    (void)ZMSPage::ctrlClickedOnPage("Page_BarCode_Button_History", kScannerPage);
    if (auto navigation = m_navController.lock())
        navigation->pushViewController(FennixHistoryViewController::create(), true);
}

void fennixViewController::onDetail(ui::Control&) {
    // Opens the address stored in the settings, with no scan record behind it.
    showQRControllerFromHistorySuperViewHistoryData(fnd::Settings::shared().stringValue("scanner.homePage"), false,
                                                    m_videoPreviewView, nullptr);
}

// --- diagnostics and the focus observation ---

rt::Ref<KGWRequest> fennixViewController::sendKgwRequestParamSuccessFail(const std::string& method,
                                                                         const std::optional<fnd::Dictionary>& param,
                                                                         RYXRequest::Block success,
                                                                         RYXRequest::Block fail) {
    // Null tells the caller that nothing was sent. An empty dictionary is accepted; a missing one
    // is not.
    if (method.empty() || !param || !success || !fail)
        return nullptr;
    auto request = scanGatewayRequest(method, *param);
    request->setDelegate(selfScanner());
    // Both blocks are in place before sending, so no answer can arrive without a receiver.
    request->setSuccessBlock(std::move(success));
    request->setFailBlock(std::move(fail));
    request->sendRequest();
    return request;
}

rt::Ref<KGWRequest> fennixViewController::test(const std::string& text) {
    return sendKgwRequestParamSuccessFail(
        kBarcodeLookupApi,
        fnd::Dictionary{{"content", fnd::Value(text)}, {"type", fnd::Value("EAN13")}, {"gps", fnd::Value(kScanLookupGps)}},
        [](RYXRequest& answered) {
            fnd::logText(fnd::LogLevel::Debug, "zm.scanner",
                         "test lookup keyword: " + answered.responseJSON()["keyword"].stringValue());
        },
        [](RYXRequest&) {});
}

void fennixViewController::observeValueForKeyPath(const std::string& keyPath, const fnd::Value& newValue) {
    // A value of 1 means the lens is still adjusting, so just the end of focusing counts, and that
    // only during a pause.
    if (keyPath != "adjustingFocus" || newValue.asInt() == 1 || !m_isPause || !m_condition)
        return;
    const bool handling = m_condition->withLock(
        [](FennixScanFlags& flags, std::string&) { return flags.bFoundBarCode || flags.bFoundQR; });
    // A code being handled keeps the pause as it is.
    if (handling)
        return;
    fnd::MainLoop::main().postAfter(2.0, [weak = ui::Weak<fennixViewController>(selfScanner())] {
        if (auto screen = weak.lock())
            screen->m_isPause = false;
    });
}

// --- what tests read ---

FennixScanFlags fennixViewController::scanFlags() const {
    // Returns a copy taken under the lock. After releaseMemory there is no condition, and default
    // flags are returned.
    return m_condition ? m_condition->withLock([](FennixScanFlags& flags, std::string&) { return flags; })
                       : FennixScanFlags{};
}

std::string fennixViewController::productStr() const {
    return m_condition ? m_condition->withLock([](FennixScanFlags&, std::string& text) { return text; }) : std::string();
}

const rt::Ref<ZMMemoryCache>& fennixViewController::memoryCache() {
    // Fetched on first use, and again after releaseMemory has dropped the reference.
    if (!m_memoryCache)
        m_memoryCache = fennixHistoryCache();
    return m_memoryCache;
}

}  // namespace zm
