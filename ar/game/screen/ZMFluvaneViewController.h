#pragma once
// The butterfly game's screen, opened by the route "fluvane": the camera picture, the 3D butterflies of the
// GL view over it and the catch HUD on top. Each appearance starts a hunt: the game requests in a fixed chain
// (with recognition on: location, handshake, special butterfly; then the list), the downloads of the
// butterfly pictures and the pattern pack, the GL view with the listed butterflies, then the media pack and
// the pattern engine, whose camera frames start the frame animation that releases the special butterfly.
// A hunt ends when the screen disappears or a new hunt starts.
//
// Threads: everything here runs on the main thread except the pack's background step (unpacking, reading
// the media description and its frames, loading and sizing the engine) and the detection on camera frames
// ("cameraOutputQueue"). Each hunt has a generation number; the background step and each frame hold shared
// ownership of the pack and engine they use and hand their results to the main loop, which takes them only
// while their hunt is current. The main thread never waits for either.

#include "ar/game/data/FVEntities.h"
#include "ar/game/data/FVRequestHelper.h"
#include "ar/game/views/FVCatchHUDView.h"
#include "ar/render/QVGLView.h"

#include "core/CameraStartPrompt.h"
#include "core/PluginCategory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CaptureVideoPreviewLayer.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}
namespace media {
class CaptureDeviceInput;
class CaptureSession;
class CaptureVideoDataOutput;
class SerialQueue;
}
namespace ui {
class GestureRecognizer;
}
namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::ar {

class QVAREngine;
class ZMFluvaneHelper;

inline constexpr const char* kFluvaneRouteScheme = "fluvane";
inline constexpr const char* kFluvaneScreenClass = "ZMFluvaneViewController";
inline constexpr const char* kFVSearchingText = "正在寻找";
inline constexpr const char* kFVGoSearchText = "快去寻找您身边的蝴蝶";
inline constexpr const char* kFVKingAppearedText = "蝶王已经出现，请立即寻找";
inline constexpr const char* kFVLoadDirectly = "FV_ARLOAD_DIRECTLY";
inline constexpr const char* kFVMediaPropertyFile = "mediaProperty.plist";
inline constexpr std::uint32_t kFVMaxMediaFrames = 1000;

// Error alerts: code -> tag.
enum FVErrorCode : std::int32_t { kFVErrorNoButterflies = 2, kFVErrorNoNetwork = 4, kFVErrorLoginNeeded = 8 };
enum FVAlertTag : int { kFVAlertNoButterflies = 2201, kFVAlertNoNetwork = 2202, kFVAlertLoginNeeded = 2203 };

// What the camera queue reads for each frame: the pack and engine of the hunt that started recognition.
// The main thread changes it under the lock; a frame copies the references and works on its copies.
struct FVCameraSlot {
    std::mutex mutex;
    std::shared_ptr<FVARPackEntity> pack;
    std::shared_ptr<QVAREngine> engine;
    std::uint64_t generation = 0;
};

class ZMFluvaneViewController : public ui::ViewController,
                                public PluginCategory,
                                public ui::AlertViewDelegate,
                                public QVGLViewDelegate,
                                public FVRequestProgressDelegate {
public:
    friend struct ui::Access;
    static ui::Ref<ZMFluvaneViewController> create();
    ~ZMFluvaneViewController() override;
    static void describeClass(rt::ClassDescription<ZMFluvaneViewController>& d);

    // --- entry ---
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kFluvaneRouteScheme); }
    bool startsCamera() const override { return true; }
    // Opened from outside: the camera and the hunt start on the prompt's tap (cameraPrompt).
    void holdCameraUntilTapped() override { m_cameraPrompt.hold(); }
    const CameraStartPrompt& cameraPrompt() const { return m_cameraPrompt; }
    const std::shared_ptr<ZMFluvaneHelper>& fluvaneHelper() const { return m_fluvaneHelper; }
    void setFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper) { m_fluvaneHelper = std::move(helper); }
    bool arHardSwitch() const { return m_arHardSwitch; }
    void setArHardSwitch(bool on) { m_arHardSwitch = on; }

    // --- view life cycle ---
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // --- hunt ---
    // The camera runs, then the tutorial before the first hunt or the hunt.
    void startCameraAndHunt();
    void prepareFluvaneEnvironment();
    void flushFluvaneEnvironmentAndWillPop(bool willPop);
    void launchErrorAlertWithErrorCode(std::int32_t code);
    void btnFluvaneBackTouchUpInside(ui::Control& sender);
    void btnFluvaneMuseumTouchUpInside(ui::Control& sender);
    void btnFluvaneActivityTouchUpInside(ui::Control& sender);
    // The tutorial over the screen before the first hunt; a tap on its second page starts the hunt.
    void launchTutorial();
    void dismissTutorialView(ui::GestureRecognizer& recognizer);
    void zumaroApplicationWillResign(const fnd::Notification& notification);
    void loginSuccess(const fnd::Value& info);
    void loginFailed(const fnd::Value& info);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // --- replies and downloads ---
    void locationStatusReady(const fnd::Notification& notification);
    void arHandshakePackReady(const fnd::Notification& notification);
    void arButterflyPackReady(const fnd::Notification& notification);
    void _3dButterfliesPackReady(const fnd::Notification& notification);
    void srcReady(const fnd::Notification& notification);
    void batchDownloadReady(const fnd::Notification& notification);
    void arAnimationSrcReady(const fnd::Notification& notification);
    void downloadSrc();
    void updateProgressWithValue(float value) override;

    // --- camera, detection and animation ---
    void prepareCamera();
    void updateMediaAnimationFrame();

    // --- the GL view's delegate: the net, and the catch that starts the reward flow ---
    void butterflyDidInvadeHuntingFrame() override;
    void butterflyDidEscapeHuntingFrame() override;
    void fluvaneWithButterflyId(unsigned butterflyId) override;

    // --- reward flow: one request at a time (reward, quota, activity), then the detail screen or the fly-away ---
    void lotteryLuckyDrawDelay();
    void luckyDrawReady(const fnd::Notification& notification);
    void couponApplyReady(const fnd::Notification& notification);
    void reduceQuotaSuccess(const fnd::Notification& notification);
    void queryActivityPreviewReady(const fnd::Notification& notification);
    void flyAwayWithAnimation(bool animated);
    void repeatToCatch();

    // --- state, for tests ---
    const ui::Ref<FVCatchHUDView>& hudView() const { return m_hudView; }
    const ui::Ref<ui::View>& cameraView() const { return m_cameraView; }
    const ui::Ref<QVGLView>& glView() const { return m_glView; }
    const ui::Ref<ui::Layer>& welcomeLayer() const { return m_welcomeLayer; }
    const ui::Ref<ui::Layer>& mediaLayer() const { return m_mediaLayer; }
    const ui::Ref<ui::CaptureVideoPreviewLayer>& cameraLayer() const { return m_cameraLayer; }
    const ui::Ref<FVFirstPagePromptView>& firstPagePromptView() const { return m_firstPagePromptView; }
    const ui::Ref<ui::AlertView>& globalAlertView() const { return m_globalAlertView; }
    const std::shared_ptr<FVARPackEntity>& arPack() const { return m_arPack; }
    const std::vector<std::shared_ptr<FVButterflyEntity>>& butterflies() const { return m_3DButterflies; }
    const std::map<std::string, std::string>& srcPool() const { return m_srcPool; }
    const std::shared_ptr<media::CaptureSession>& captureSession() const { return m_avSession; }
    const std::shared_ptr<media::CaptureVideoDataOutput>& videoOutput() const { return m_avOutput; }
    const std::shared_ptr<fnd::Timer>& generalTimer() const { return m_generalTimer; }
    std::int32_t frameCounter() const { return m_frameCounter; }
    std::uint64_t huntGeneration() const { return m_generation; }
    const std::shared_ptr<FVButterflyEntity>& catchedButterfly() const { return m_catchedButterflyRef; }
    const std::shared_ptr<FVActivityPreview>& catchedActivity() const { return m_catchedActivityRef; }
    // The engine the camera queue holds (none once a frame has released it).
    std::shared_ptr<QVAREngine> arEngine() const;
    // Pack steps queued and not yet taken or dropped on the main loop.
    int pendingPackSteps() const { return m_pendingPackSteps; }

protected:
    ZMFluvaneViewController();

private:
    struct MediaFrames;
    using Handler = void (ZMFluvaneViewController::*)(const fnd::Notification&);

    void observe(const std::string& name, Handler handler);
    void stopObserving(const std::string& name);
    void observeBackground();
    void requestHandshake();
    void requestButterflyList();
    void setProgressBarWidth(double width);
    void hudProgressBarHideDelay();
    void popOutOfGame();
    void openLoginRoute();
    // The museum and the activity list: the hunt ends as the game disappears under them.
    void pushLinkedScreen(const ui::Ref<ui::ViewController>& screen);
    void startGLViewWithList();
    // Drops the pack (and the engine the camera queue holds) of this hunt.
    void releasePack();
    // The background step: unpack (when asked), read the media, load and size the engine; the outcome is taken
    // on the main loop while its hunt is current.
    void queuePackStep(const std::string& folder, bool unpack);
    void packStepFinished(std::uint64_t generation, const std::shared_ptr<FVARPackEntity>& pack,
                          const std::shared_ptr<FVARMediaEntity>& media, const std::shared_ptr<MediaFrames>& frames,
                          const std::shared_ptr<QVAREngine>& engine);
    void startARWatching(const std::shared_ptr<QVAREngine>& engine);
    void detectionStarted(std::uint64_t generation, const std::shared_ptr<FVARPackEntity>& pack);
    void detachVideoOutput(std::uint64_t outputEpoch);
    void showMediaFrame(std::uint32_t index);
    void requestQuotaReduction();
    // The won reward goes to the museum (under a placeholder activity when the activity is unknown) and the
    // detail screen opens.
    void storeAndShowDetail();

    ui::Ref<FVCatchHUDView> m_hudView;
    ui::Ref<ui::View> m_cameraView;
    ui::Ref<ui::Layer> m_welcomeLayer;
    ui::Ref<QVGLView> m_glView;
    CameraStartPrompt m_cameraPrompt;
    std::shared_ptr<fnd::Timer> m_generalTimer;
    std::shared_ptr<fnd::Timer> m_progressHideTimer;
    std::int32_t m_frameCounter = 0;
    ui::Ref<ui::Layer> m_mediaLayer;
    std::shared_ptr<media::CaptureDeviceInput> m_avInput;
    std::shared_ptr<media::CaptureVideoDataOutput> m_avOutput;
    std::shared_ptr<media::CaptureSession> m_avSession;
    ui::Ref<ui::CaptureVideoPreviewLayer> m_cameraLayer;
    std::vector<std::shared_ptr<FVButterflyEntity>> m_3DButterflies;
    std::shared_ptr<FVARPackEntity> m_arPack;
    std::shared_ptr<MediaFrames> m_mediaFrames;  // the pack's decoded animation frames
    std::map<std::string, std::string> m_srcPool;
    std::shared_ptr<FVButterflyEntity> m_catchedButterflyRef;
    std::shared_ptr<FVActivityPreview> m_catchedActivityRef;
    ui::Ref<ui::AlertView> m_globalAlertView;
    ui::Ref<FVFirstPagePromptView> m_firstPagePromptView;
    std::shared_ptr<ZMFluvaneHelper> m_fluvaneHelper;
    bool m_arHardSwitch = false;

    std::uint64_t m_generation = 1;
    std::uint64_t m_outputEpoch = 0;
    int m_pendingPackSteps = 0;
    int m_quotaAttempts = 0;
    std::shared_ptr<fnd::Timer> m_repeatTimer;
    std::shared_ptr<FVCameraSlot> m_cameraSlot = std::make_shared<FVCameraSlot>();
    std::shared_ptr<media::SerialQueue> m_assembleQueue;
    std::shared_ptr<media::SerialQueue> m_engineQueue;
    std::map<std::string, fnd::ObserverHandle> m_observers;
};

}  // namespace zm::ar
