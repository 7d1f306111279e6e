/*
 * Runs the camera screen with its own controls over the picker and turns a shot or an album choice
 * into an upload screen on the home tab. Showing the camera makes the utility own itself; the
 * picker's first did-show callback adds the overlay, whose buttons call back through weak
 * references. A finished picture is named, the camera is dismissed and the screen pushed.
 * Dismissal stops the orientation notices and drops the self-reference, so a utility serves one
 * showing.
 */
#include "scanner/picture/ZMCameraSearchUtility.h"

#include "scanner/picture/ZMCameraSeachImagePickerController.h"
#include "scanner/picture/ZMCameraSearchHistoryViewController.h"
#include "scanner/picture/ZMCameraSearchShowPictureToSearchViewController.h"

#include "shell/common/ImageCategories.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"

#include "core/DateFormatting.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Url.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cctype>
#include <numbers>

namespace zm {

namespace {

const gfx::Rect kBackButtonPortrait{10, 25, 69, 32};
// Width and height are swapped for the quarter turn while the centre stays put: 10 + 69/2 = 28.5 +
// 32/2 = 44.5 across, and 25 + 32/2 = 6.5 + 69/2 = 41 down. Change both frames together or the
// button will jump on rotation.
const gfx::Rect kBackButtonLandscape{28.5, 6.5, 32, 69};
// Goes down to the second, which is what tells the names of pictures apart when they have no album
// name.
constexpr const char* kTimeNameFormat = "yyyy-MM-dd HH:mm:ss";

ui::Ref<ui::ImageView> pictureView(const char* name, gfx::Rect frame) {
    auto view = ui::ImageView::createWithImage(imageWithName(name));
    view->setFrame(frame);
    return view;
}

// The button owns the action. An action that held the utility strongly would form a cycle through
// the button members, so callers pass ones that hold it weakly.
ui::Ref<ui::Button> overlayButton(gfx::Rect frame, std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return button;
}

void showStatusBarBlackOpaque() {
    auto& application = ui::Application::sharedApplication();
    application.setStatusBarHidden(false);
    application.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
}

std::string lowerCase(std::string text) {
    // The parameter is unsigned because std::tolower is undefined for negative values, which bytes
    // outside ASCII can be in a signed char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Construction takes two steps because weak_from_this yields an empty pointer until a shared_ptr
// owns the object. Calling init from the constructor would leave every callback without a target.
std::shared_ptr<ZMCameraSearchUtility> ZMCameraSearchUtility::create() {
    auto utility = std::make_shared<ZMCameraSearchUtility>();
    utility->init();
    return utility;
}

void ZMCameraSearchUtility::init() {
    const std::weak_ptr<ZMCameraSearchUtility> weak = weak_from_this();
    m_cameraPickerController = ZMCameraSeachImagePickerController::create(ui::ImagePickerSourceType::Camera);
    // Two delegates are set: this one brings the did-show callback that adds the overlay, the next
    // one the finished and cancelled callbacks.
    m_cameraPickerController->setDelegate(weak);
    m_cameraPickerController->setPickerDelegate(weak);
    // The picker's own controls are off, so the shutter and the back button of the overlay have to
    // take their place.
    m_cameraPickerController->setShowsCameraControls(false);
    m_cameraPickerController->setNavigationBarHidden(true);
    // Made here rather than with the rest of the overlay, because cameraRotate uses this button
    // without a null check and may run before addCameraUI.
    m_cameraBackButton = overlayButton(kBackButtonPortrait, [weak] {
        if (auto utility = weak.lock())
            utility->cameraBack();
    });
    m_cameraBackButton->setAccessibilityLabel("返回");
    m_cameraBackBtnImageView = pictureView("cameraSearchCameraBack.png", kBackButtonPortrait);
    m_isFirstShowCameraView = true;
    ui::Application::sharedApplication().beginGeneratingDeviceOrientationNotifications();
    // Remembers that one end call is owed. Both dismissSelf and the destructor look at it, so the
    // begin call is matched once.
    m_generatingOrientations = true;
    m_orientationObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, ui::kDeviceOrientationDidChangeNotification, nullptr, [weak](const fnd::Notification&) {
            if (auto utility = weak.lock())
                utility->cameraRotate();
        });
}

// Covers a utility that was never shown or never dismissed. After dismissSelf the flag is false
// and the observer handle is already cleared.
ZMCameraSearchUtility::~ZMCameraSearchUtility() {
    fnd::NotificationCenter::defaultCenter().removeObserver(m_orientationObserver);
    if (m_generatingOrientations)
        ui::Application::sharedApplication().endGeneratingDeviceOrientationNotifications();
}

void ZMCameraSearchUtility::showCameraFromViewControllerAnimated(const ui::Ref<ui::ViewController>& controller,
                                                                 bool animated) {
    m_parentViewController = controller;
    // Only a shown camera keeps the utility alive: without one nothing would ever let it go.
    if (!controller || !ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera))
        return;
    // From here the utility owns itself, so the caller may drop its pointer. dismissSelf breaks
    // this cycle, hence each way out of the camera has to pass through it.
    m_keepAlive = shared_from_this();
    controller->presentViewController(m_cameraPickerController, animated);
}

void ZMCameraSearchUtility::dismissSelf(bool animated) {
    // Resetting m_keepAlive below may release the last other reference; this one keeps the object
    // valid until the method returns.
    auto protector = shared_from_this();
    showStatusBarBlackOpaque();
    if (m_generatingOrientations) {
        ui::Application::sharedApplication().endGeneratingDeviceOrientationNotifications();
        m_generatingOrientations = false;
    }
    fnd::NotificationCenter::defaultCenter().removeObserver(m_orientationObserver);
    m_orientationObserver = {};
    if (auto presenting = m_cameraPickerController->presentingViewController())
        presenting->dismissViewControllerAnimated(animated);
    m_keepAlive.reset();
}

void ZMCameraSearchUtility::cameraBack() {
    // The dismissal is animated from system version 4.0 on and immediate before that.
    dismissSelf(fnd::Device::current().compareSystemVersion("4.0") >= 0);
}

// Returns before there is a picture; that arrives later in imagePickerDidFinishPickingMedia. The
// buttons are tested for null because they do not exist until addCameraUI has run.
void ZMCameraSearchUtility::takePhoto() {
    // The utility ends with the picture: history and album stay closed from now on.
    if (m_historyButton)
        m_historyButton->setEnabled(false);
    if (m_pictureLabButton)
        m_pictureLabButton->setEnabled(false);
    (void)m_cameraPickerController->takePicture();
}

void ZMCameraSearchUtility::showSearchHistory() {
    showStatusBarBlackOpaque();
    auto history = ZMCameraSearchHistoryViewController::create();
    // Handed over weakly, so an open history screen does not keep the utility alive.
    history->setParentUtility(weak_from_this());
    m_cameraPickerController->presentViewController(ui::NavigationController::createWithRootViewController(history), true);
}

void ZMCameraSearchUtility::showPictureLab() {
    showStatusBarBlackOpaque();
    auto album = ui::ImagePickerController::create(ui::ImagePickerSourceType::PhotoLibrary);
    // Album and camera report to the same delegate methods, which tell them apart by comparing the
    // picker's address with m_cameraPickerController.
    album->setPickerDelegate(weak_from_this());
    album->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    m_albumPicker = album;
    m_cameraPickerController->presentViewController(album, true);
}

// Searches depth first, testing a view before its subviews, and returns the first exact match of
// the class name. A null view or a tree without a match gives null.
ui::Ref<ui::View> ZMCameraSearchUtility::findViewWithName(const ui::Ref<ui::View>& view, const std::string& className) {
    if (!view)
        return nullptr;
    if (view->className() == className)
        return view;
    for (const auto& subview : view->subviews())
        if (auto found = findViewWithName(subview, className))
            return found;
    return nullptr;
}

void ZMCameraSearchUtility::hideTabBarTip(const ui::Ref<ui::View>& view) {
    if (!view)
        return;
    ui::Animation::animateWithDuration(0.2, [&] { view->setAlpha(0); });
    const ui::Weak<ui::View> weak = view;
    // Removal waits 0.3 s so that the 0.2 s fade has ended first. The weak reference lets the tip
    // go earlier if the overlay is torn down meanwhile.
    fnd::MainLoop::main().postAfter(0.3, [weak] {
        if (auto tip = weak.lock())
            tip->removeFromSuperview();
    });
}

void ZMCameraSearchUtility::addCameraUI(ui::ViewController&) {
    const std::weak_ptr<ZMCameraSearchUtility> weak = weak_from_this();
    // Turns a member function into a button action that does nothing once the utility is gone.
    const auto call = [weak](void (ZMCameraSearchUtility::*action)()) {
        return [weak, action] {
            if (auto utility = weak.lock())
                (utility.get()->*action)();
        };
    };
    // The height is the help picture's 425 plus the bottom bar's 65. The tip ends at 387 + 38 =
    // 425, so its arrow touches the bar above the shutter.
    auto overlay = ui::View::create({0, 0, 320, 490});
    overlay->setBackgroundColor(gfx::Color::clear());

    overlay->addSubview(pictureView("cameraSearchHelpAlign.png", {0, 0, 320, 425}));
    overlay->addSubview(m_cameraBackButton);
    overlay->addSubview(m_cameraBackBtnImageView);

    auto tip = ui::View::create({10, 387, 300, 38});
    tip->setBackgroundColor(gfx::Color::clear());
    auto tipLabel = ui::Label::create({0, 0, 300, 32});
    tipLabel->setBackgroundColor(gfx::Color::black().withAlpha(0.7));
    tipLabel->layer().cornerRadius = 6;
    tipLabel->setTextAlignment(ui::TextAlignment::Center);
    tipLabel->setFont(gfx::Font::systemFont(16));
    tipLabel->setTextColor(gfx::Color::whiteColor());
    tipLabel->setNumberOfLines(0);
    tipLabel->setText(kTipText);
    tip->addSubview(tipLabel);
    // Centred under the label, as 144 + 12/2 is half of 300, and starting at 32 where the label
    // ends.
    auto arrow = pictureView("tip-arrow", {144, 32, 12, 6});
    arrow->setAlpha(0.7);
    tip->addSubview(arrow);
    overlay->addSubview(tip);
    const ui::Weak<ui::View> weakTip = tip;
    // The tip may be gone by the time this fires; lock then gives null, which hideTabBarTip
    // accepts.
    fnd::MainLoop::main().postAfter(kTipSeconds, [weakTip] { hideTabBarTip(weakTip.lock()); });

    auto bottomBar = ui::View::create({0, 425, 320, 65});
    bottomBar->addSubview(pictureView("cameraSearchBottomBar", {0, 0, 320, 65}));
    auto shutter = overlayButton({111, 6, 100, 41}, call(&ZMCameraSearchUtility::takePhoto));
    shutter->setBackgroundImage(imageWithName("cameraSearchCameraBtn"));
    shutter->setAccessibilityLabel("拍照");
    m_cameraCenterImageView = pictureView("cameraSearchCameraCenter", {37, 10, 26, 21});
    shutter->addSubview(m_cameraCenterImageView);
    bottomBar->addSubview(shutter);
    m_historyButton = overlayButton({270, 10, 40, 30}, call(&ZMCameraSearchUtility::showSearchHistory));
    m_historyButton->setImage(imageWithName("cameraSearchHistory"));
    m_historyButton->setAccessibilityLabel("历史");
    // The icon views are kept so that cameraRotate can turn the pictures while the buttons keep
    // their places in the bar.
    m_historyBtnImageView = m_historyButton->imageView();
    bottomBar->addSubview(m_historyButton);
    m_pictureLabButton = overlayButton({10, 10, 40, 30}, call(&ZMCameraSearchUtility::showPictureLab));
    m_pictureLabButton->setImage(imageWithName("cameraSearchImportPhoto"));
    m_pictureLabButton->setAccessibilityLabel("相册");
    m_photoLabBtnImageView = m_pictureLabButton->imageView();
    bottomBar->addSubview(m_pictureLabButton);
    overlay->addSubview(bottomBar);

    m_cameraPickerController->setCameraOverlayView(overlay);
}

// Turns the icons to suit the way the device is held while the overlay itself stays as laid out.
// The angle is absolute, not added to the last one: going from landscape left to landscape right
// sets -90 degrees in place of 90.
void ZMCameraSearchUtility::cameraRotate() {
    double angle = 0;
    gfx::Rect backFrame = kBackButtonPortrait;
    switch (ui::Application::sharedApplication().deviceOrientation()) {
    case ui::DeviceOrientation::Portrait:
        break;
    case ui::DeviceOrientation::PortraitUpsideDown:
        angle = std::numbers::pi;
        break;
    case ui::DeviceOrientation::LandscapeLeft:
        angle = std::numbers::pi / 2;
        backFrame = kBackButtonLandscape;
        break;
    case ui::DeviceOrientation::LandscapeRight:
        angle = -std::numbers::pi / 2;
        backFrame = kBackButtonLandscape;
        break;
    default:
        // Other orientations, such as lying flat, leave the icons as they were last turned.
        return;
    }
    m_cameraBackButton->setFrame(backFrame);
    const auto turn = gfx::AffineTransform::rotation(angle);
    ui::Animation::animateWithDuration(kRotationSeconds, 0, ui::AnimationOptionCurveEaseOut, [&] {
        // The icons other than the back arrow are null until the overlay is built, so each is
        // tested.
        for (const auto& icon : {m_photoLabBtnImageView, m_historyBtnImageView, m_cameraBackBtnImageView, m_cameraCenterImageView})
            if (icon)
                icon->setTransform(turn);
    });
}

void ZMCameraSearchUtility::navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigation,
                                                                             ui::ViewController& shown, bool) {
    // Other navigation controllers are ignored, and the flag stops a later did-show from building
    // a second overlay.
    if (&navigation != m_cameraPickerController.get() || !m_isFirstShowCameraView)
        return;
    m_isFirstShowCameraView = false;
    addCameraUI(shown);
}

// Splits a query such as id=ABC&ext=JPG: the separator is found at 6, so the name is the 3
// characters from 3 and the type starts at 6 + 5 = 11. A URL that does not parse, has another form
// or names a type besides jpg and png gives nullopt.
std::optional<ZMCameraSearchUtility::AlbumPictureName> ZMCameraSearchUtility::albumPictureName(const std::string& referenceURL) {
    const auto url = fnd::Url::urlWithString(referenceURL);
    if (!url || !url->query())
        return std::nullopt;
    const std::string& query = *url->query();
    const auto ext = query.find("&ext=");
    if (!query.starts_with("id=") || ext == std::string::npos)
        return std::nullopt;
    AlbumPictureName picture{query.substr(3, ext - 3), query.substr(ext + 5)};
    // Lower case serves the comparison; the type is returned as it was written, so JPG stays JPG.
    const std::string type = lowerCase(picture.type);
    if (type != "jpg" && type != "png")
        return std::nullopt;
    return picture;
}

void ZMCameraSearchUtility::imagePickerDidFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) {
    if (media.mediaType != ui::PickedMedia::kImageType || !media.originalImage)
        return;
    // handOver releases the utility's hold on itself while this method is still running.
    auto protector = shared_from_this();
    auto screen = ZMCameraSearchShowPictureToSearchViewController::create();
    if (&picker == m_cameraPickerController.get()) {
        screen->setImageName(dateStringWithFormat(fnd::Date::now(), kTimeNameFormat));
        screen->setImageType("JPG");
    } else {
        // Before 4.1 an album picture is named by the current time like a camera shot, and its
        // reference URL is not read.
        if (fnd::Device::current().compareSystemVersion("4.1") < 0) {
            screen->setImageName(dateStringWithFormat(fnd::Date::now(), kTimeNameFormat));
            screen->setImageType("JPG");
        } else if (!media.referenceURL.empty()) {
            const auto named = albumPictureName(media.referenceURL);
            if (!named) {
                (void)showAlertWithTitle("提示", kUnsupportedFormatMessage);
                // Leaves before anything is dismissed, so the album stays open for another choice;
                // the new screen is simply dropped.
                return;
            }
            screen->setImageName(named->name);
            screen->setImageType(named->type);
        }
        // The album lies over the camera, so it is closed before handOver dismisses the camera.
        picker.dismissViewControllerAnimated(false);
    }
    screen->setIsFromHistory(false);
    screen->setOriginalImage(media.originalImage);
    handOver(screen);
}

// Dismisses first and pushes second, so that the screen lands on a home tab the camera no longer
// covers. Without a navigation controller there, the camera still closes and the screen is let go.
void ZMCameraSearchUtility::handOver(const ui::Ref<ZMCameraSearchShowPictureToSearchViewController>& screen) {
    dismissSelf(false);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(
        SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabHome));
    if (home)
        home->pushViewController(screen, false);
}

void ZMCameraSearchUtility::imagePickerDidCancel(ui::ImagePickerController& picker) {
    // The album's cancel closes the album over the camera; the camera has no cancel of its own.
    if (&picker != m_cameraPickerController.get())
        picker.dismissViewControllerAnimated(true);
}

}  // namespace zm
