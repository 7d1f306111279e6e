#pragma once
// The barcode and QR-code scanner: the camera picture with a moving scan line, a torch, a history and a
// back button. Camera frames go through the image scanner on the camera queue; a found code beeps,
// shows the waiting view and is handed on: plain text becomes a text card at once, a web address and a
// product code are looked up. Cards are shown as pop-ups and remembered in the scan history. While a code
// is handled or a card shown, the frame loop waits on the scan condition. The screen refocuses when the
// phone comes to rest, pauses for a refocus every 9 fruitless frames and stops the camera after 60 s
// without motion. Opened by the route "fennix"; the route's navigation controller is its stack.

#include "scanner/capture/AVCamCaptureManager.h"
#include "scanner/capture/AVCamPreviewView.h"
#include "scanner/screens/FennixResultDetail.h"
#include "scanner/screens/QPPopupViewController.h"
#include "scanner/screens/rlBaseFloatViewController.h"

#include "core/CameraStartPrompt.h"
#include "core/KGWRequest.h"
#include "core/PluginCategory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/CaptureVideoPreviewLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StyleSheet.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace fnd {
class Timer;
}

namespace zm {

class ZMMemoryCache;
class fennixViewController;

inline constexpr const char* kFennixRouteScheme = "fennix";
inline constexpr const char* kNoNetworkMessage = "无网络链接";
// Seconds the scanner reads no code after a lookup failed (its message shows for one of them).
inline constexpr double kLookupFailedPause = 3.0;
inline constexpr int kUntrustedLinkSheetTag = 101;
inline constexpr double kIdleStopSeconds = 60.0;
inline constexpr double kIdleCheckInterval = 5.0;
inline constexpr int kFruitlessFramesBeforeRefocus = 9;

// The five scan flags under the scan condition (`condiLock`), and the code being handled. The camera
// queue holds the lock only to test the flags and to wait; it never waits for the main thread.
struct FennixScanFlags {
    bool bCapturing = false;
    bool bFoundBarCode = false;
    bool bFoundQR = false;
    bool bShowPopup = false;
    bool bTransition = false;
    bool any() const { return bCapturing || bFoundBarCode || bFoundQR || bShowPopup || bTransition; }
};

class FennixScanCondition {
public:
    // Runs f(flags, productStr) under the lock.
    template <class F>
    auto withLock(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_flags, m_productStr);
    }
    // Camera queue: true while any flag is set or the screen has closed, and the frame is dropped at once.
    // Frames come again a thirtieth of a second later; a queue held waiting would only hold its camera's
    // work (and a test clock) up.
    bool dropsFrames();
    // Later frames are dropped for good.
    void close();

private:
    std::mutex m_mutex;
    FennixScanFlags m_flags;
    std::string m_productStr;
    bool m_closed = false;
};

// The first-order high-pass filter of the accelerometer (k = RC / (RC + dt)), not adaptive.
class FennixHighpassFilter {
public:
    FennixHighpassFilter(double sampleRate, double cutoffFrequency);
    motion::Acceleration addAcceleration(const motion::Acceleration& sample);

private:
    double m_filterConstant;
    motion::Acceleration m_last;
    motion::Acceleration m_output;
};

class ZMSymbolSet;
class ZMSymbol;
// The symbol a frame is taken by: the first that holds data (a frame may list an empty reading before the
// one it read); none when no symbol does.
const ZMSymbol* firstSymbolWithData(const ZMSymbolSet& symbols);

// The camera queue's part: one frame at a time through the image scanner. It holds the screen weakly and
// reaches it only on the main loop.
class fennixFrameLoop : public AVCamCaptureManagerDelegate {
public:
    fennixFrameLoop(std::shared_ptr<FennixScanCondition> condition, std::weak_ptr<fennixViewController> screen);
    ~fennixFrameLoop() override;
    void processPreview(const media::SampleBuffer& sample) override;

private:
    struct Scanner;
    std::shared_ptr<FennixScanCondition> m_condition;
    std::weak_ptr<fennixViewController> m_screen;
    std::unique_ptr<Scanner> m_scanner;
    // Frames that reached the scanner without handing a code on; camera queue only. Each screen counts
    // from 0.
    int m_fruitlessFrames = 0;
};

class fennixViewController : public ui::ViewController,
                             public PluginCategory,
                             public QPPopupPresenter,
                             public rlCardParent,
                             public FennixExternalLinkOpener,
                             public ui::NavigationControllerDelegate,
                             public ui::ActionSheetDelegate,
                             public motion::AccelerometerDelegate {
public:
    friend struct ui::Access;
    friend class fennixFrameLoop;
    static constexpr const char* kClassName = "fennixViewController";

    // The shared instance; a new screen when there is none.
    static ui::Ref<fennixViewController> sharedInst();
    static ui::Ref<fennixViewController> create();
    ~fennixViewController() override;

    // --- life cycle ---
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kFennixRouteScheme); }
    bool startsCamera() const override { return true; }
    // Opened from outside: the camera and the motion watch start on the prompt's tap (cameraPrompt).
    void holdCameraUntilTapped() override { m_cameraPrompt.hold(); }
    const CameraStartPrompt& cameraPrompt() const { return m_cameraPrompt; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void navigationControllerWillShowViewControllerAnimated(ui::NavigationController& navigation,
                                                           ui::ViewController& controller, bool animated) override;
    void viewWillShow();
    void viewWillHide();

    // --- camera and scanning ---
    void setupCamera();
    // The session runs and the motion watch starts, counting the idle minute from now.
    void startCamera();
    // Where the prompt of a held camera lies: the screen above its buttons.
    gfx::Rect promptArea();
    void forceFocus();
    void resetCapture();
    void startTimer1();
    void startTimer2();
    void checkIdle();
    void accelerometerDidAccelerate(motion::Accelerometer& accelerometer, const motion::Acceleration& acceleration) override;
    void onTorch(ui::Control& sender);
    void setFlashButImage();
    void startBarCodeAnimate();
    void becomeActive();
    bool checkIfHasNetwork(const ui::Ref<ui::View>& view);
    void networkChanged(const fnd::Notification& notification);
    void resetCaptureStateWhenNetworkFailedFromHistory(const ui::Ref<ui::View>& view, bool fromHistory) override;

    // --- codes and cards ---
    void showBarcodeControllerFromHistorySuperViewHistoryData(const std::string& code, bool fromHistory,
                                                              const ui::Ref<ui::View>& superView,
                                                              const rt::Ref<FennixResult>& record);
    void showQRControllerFromHistorySuperViewHistoryData(const std::string& text, bool fromHistory,
                                                         const ui::Ref<ui::View>& superView,
                                                         const rt::Ref<FennixResult>& record);
    void timeToShowFromHistory(const ui::Ref<rlBaseFloatViewController>& card, bool fromHistory) override;
    void saveQRCodeResult(const rt::Ref<FennixResult>& record);
    bool isShowPopup() const override;
    void showPopup(const ui::Ref<ui::ViewController>& controller) override;
    void dismissToRoot(bool reset) override;
    void dismissFromTimeout() override;
    void floatingViewClicked(const ui::Ref<rlBaseFloatViewController>& card) override;
    void openExternalURL(const std::string& link) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void pushToSearchList(const std::string& text) override;
    ui::Ref<ui::NavigationController> navController() const override { return m_navController.lock(); }

    // --- buttons ---
    void onDismiss(ui::Control& sender);
    void onHistory(ui::Control& sender);
    // Diagnostic: the QR lookup of the marketplace home page (a setting).
    void onDetail(ui::Control& sender);

    // --- diagnostics and the focus observation (nothing in the program sends them) ---
    // A gateway request for the method with "v" "1.0", every parameter as a business parameter, the screen
    // as its delegate and the two blocks, sent at once; none when the method, the parameters or a block is
    // missing.
    rt::Ref<KGWRequest> sendKgwRequestParamSuccessFail(const std::string& method,
                                                       const std::optional<fnd::Dictionary>& param,
                                                       RYXRequest::Block success, RYXRequest::Block fail);
    // The product lookup of the text as an EAN-13 code; its answer's keyword goes to the debug log.
    rt::Ref<KGWRequest> test(const std::string& text);
    // The camera's "adjustingFocus" key path: when a focus pass ends while no code is handled and the
    // motion rule's pause holds, the pause ends 2 s later.
    void observeValueForKeyPath(const std::string& keyPath, const fnd::Value& newValue);
    // The focus pause of the motion rule: set while its focus pass is asked for.
    bool isPause() const { return m_isPause; }
    void setIsPause(bool pause) { m_isPause = pause; }

    // --- what tests and the cards read ---
    FennixScanFlags scanFlags() const;
    std::string productStr() const;
    const ui::Ref<ui::ViewController>& popupVC() const { return m_popupVC; }
    const std::string& urlString() const { return m_urlString; }
    double lastStableIdleTime() const { return m_lastStableIdleTime; }
    bool torchOff() const { return m_torchOff; }
    const std::shared_ptr<AVCamCaptureManager>& captureManager() const { return m_captureManager; }
    const ui::Ref<AVCamPreviewView>& videoPreviewView() const { return m_videoPreviewView; }
    const ui::Ref<ui::Button>& backButton() const { return m_backButton; }
    const ui::Ref<ui::Button>& flashButton() const { return m_flashButton; }
    const ui::Ref<ui::Button>& historyButton() const { return m_historyButton; }
    const ui::Ref<ui::View>& barCodeParent() const { return m_barCodeParent; }
    const ui::Ref<ui::ImageView>& barCodeAnimate() const { return m_barCodeAnimate; }
    const ui::Ref<ui::Label>& tipLabel() const { return m_tipLabel; }
    const rt::Ref<ZMMemoryCache>& memoryCache();

protected:
    fennixViewController();

private:
    void initCritical();
    void releaseCritical();
    void initMemory();
    void releaseMemory();
    ui::Ref<fennixViewController> selfScanner() { return std::static_pointer_cast<fennixViewController>(self()); }
    // On the main loop, from the frame loop: a product code, a text, a web address, a code without network.
    void foundBarcode();
    void foundText();
    void foundLink();
    void foundWithoutNetwork();
    void showScanFrame(bool shown);
    void playBeep();
    void qrRequestFinished(KGWRequest& request, const ui::Ref<ui::View>& messageView, bool fromHistory,
                           const rt::Ref<FennixResult>& record);
    void qrRequestFailed(KGWRequest& request, const ui::Ref<ui::View>& messageView, bool fromHistory);
    void showUnsupported(const ui::Ref<ui::View>& messageView, const std::string& message);
    void pushRoute(const std::string& routeURL, const rt::Ref<rt::Object>& target);

    std::shared_ptr<FennixScanCondition> m_condition;
    std::shared_ptr<fennixFrameLoop> m_frameLoop;
    CameraStartPrompt m_cameraPrompt;
    std::uint32_t m_soundID = 0;
    ui::Ref<ui::ViewController> m_popupVC;
    bool m_bTriggerFocus = false;
    bool m_isPause = false;
    std::unique_ptr<FennixHighpassFilter> m_filter;
    rt::Ref<ZMMemoryCache> m_memoryCache;
    std::string m_resourcePath;
    bool m_torchOff = true;
    rt::Ref<ui::StyleSheet> m_oldUQStyle;
    double m_lastStableIdleTime = 0;
    bool m_statusBarState = false;
    bool m_navBarStateBrother = false;
    ui::Weak<ui::ViewController> m_brotherVC;
    ui::Weak<ui::NavigationControllerDelegate> m_oldDelegate;
    std::shared_ptr<AVCamCaptureManager> m_captureManager;
    ui::Ref<AVCamPreviewView> m_videoPreviewView;
    ui::Ref<ui::Button> m_backButton;
    ui::Ref<ui::Button> m_flashButton;
    ui::Ref<ui::Button> m_historyButton;
    ui::Ref<ui::View> m_barCodeParent;
    ui::Ref<ui::ImageView> m_barCodeAnimate;
    ui::Ref<ui::Label> m_tipLabel;
    std::string m_urlString;
    ui::Ref<ui::CaptureVideoPreviewLayer> m_captureVideoPreviewLayer;
    std::weak_ptr<fnd::Timer> m_timer1;
    std::weak_ptr<fnd::Timer> m_timer2;
    std::shared_ptr<fnd::Timer> m_checkIdleTimer;
    // Scanning again after a failed lookup.
    std::shared_ptr<fnd::Timer> m_resumeTimer;
    ui::Weak<ui::NavigationController> m_navController;
    fnd::ObserverHandle m_becomeActiveObserver;
    fnd::ObserverHandle m_terminateObserver;
    bool m_criticalReleased = false;
};

}  // namespace zm
