#pragma once
// The entry of the picture search: a full-screen camera without its own controls, with the search's
// overlay (alignment guide, tip, back button, and a bottom bar with the shutter, album and history
// buttons) whose icons turn with the device. A picture from the camera or the album goes to the upload
// screen, pushed on the home tab. The utility keeps itself alive while its camera is shown.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <optional>
#include <string>

namespace zm {

class ZMCameraSeachImagePickerController;
class ZMCameraSearchShowPictureToSearchViewController;

class ZMCameraSearchUtility : public ui::NavigationControllerDelegate,
                              public ui::ImagePickerControllerDelegate,
                              public std::enable_shared_from_this<ZMCameraSearchUtility> {
public:
    static constexpr const char* kTipText = "暂时只支持图书封面搜索！";
    static constexpr const char* kUnsupportedFormatMessage = "暂不支持该格式图片的搜索";
    static constexpr double kTipSeconds = 5.0;
    static constexpr double kRotationSeconds = 0.5;

    // A new utility with its camera picker, back button and orientation observer (init).
    static std::shared_ptr<ZMCameraSearchUtility> create();
    ~ZMCameraSearchUtility() override;

    // Presents the camera from the controller when the device has one; nothing otherwise.
    void showCameraFromViewControllerAnimated(const ui::Ref<ui::ViewController>& controller, bool animated);
    void dismissSelf(bool animated);
    void cameraBack();
    void takePhoto();
    void showSearchHistory();
    void showPictureLab();
    // The view itself when its class name is the name, else the first match among its subviews, depth first.
    static ui::Ref<ui::View> findViewWithName(const ui::Ref<ui::View>& view, const std::string& className);
    // Fades the view out, then takes it out of its superview 0.3 s later.
    static void hideTabBarTip(const ui::Ref<ui::View>& view);
    // Builds the overlay and lays it over the camera.
    void addCameraUI(ui::ViewController& controller);
    void cameraRotate();

    void navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigation,
                                                           ui::ViewController& shown, bool animated) override;
    void imagePickerDidFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) override;
    void imagePickerDidCancel(ui::ImagePickerController& picker) override;

    const ui::Ref<ZMCameraSeachImagePickerController>& cameraPickerController() const { return m_cameraPickerController; }
    const ui::Ref<ui::Button>& cameraBackButton() const { return m_cameraBackButton; }
    const ui::Ref<ui::ImageView>& cameraBackBtnImageView() const { return m_cameraBackBtnImageView; }
    const ui::Ref<ui::ImageView>& cameraCenterImageView() const { return m_cameraCenterImageView; }
    const ui::Ref<ui::ImageView>& historyBtnImageView() const { return m_historyBtnImageView; }
    const ui::Ref<ui::ImageView>& photoLabBtnImageView() const { return m_photoLabBtnImageView; }
    const ui::Ref<ui::Button>& historyButton() const { return m_historyButton; }
    const ui::Ref<ui::Button>& pictureLabButton() const { return m_pictureLabButton; }
    bool isFirstShowCameraView() const { return m_isFirstShowCameraView; }
    // The album picker while it is shown.
    ui::Ref<ui::ImagePickerController> albumPicker() const { return m_albumPicker.lock(); }

    // The name and type an album picture's reference address gives: none when it has no query, lacks
    // "id=" or "&ext=", or names a type other than JPEG or PNG.
    struct AlbumPictureName {
        std::string name;
        std::string type;
    };
    static std::optional<AlbumPictureName> albumPictureName(const std::string& referenceURL);

    ZMCameraSearchUtility() = default;

private:
    void init();
    void handOver(const ui::Ref<ZMCameraSearchShowPictureToSearchViewController>& screen);

    ui::Ref<ZMCameraSeachImagePickerController> m_cameraPickerController;
    ui::Ref<ui::Button> m_cameraBackButton;
    ui::Ref<ui::ImageView> m_historyBtnImageView;
    ui::Ref<ui::ImageView> m_photoLabBtnImageView;
    ui::Ref<ui::ImageView> m_cameraBackBtnImageView;
    ui::Ref<ui::ImageView> m_cameraCenterImageView;
    bool m_isFirstShowCameraView = true;
    ui::Weak<ui::ViewController> m_parentViewController;
    ui::Ref<ui::Button> m_historyButton;
    ui::Ref<ui::Button> m_pictureLabButton;
    ui::Weak<ui::ImagePickerController> m_albumPicker;
    // Held from showing the camera to dismissSelf.
    std::shared_ptr<ZMCameraSearchUtility> m_keepAlive;
    fnd::ObserverHandle m_orientationObserver;
    bool m_generatingOrientations = false;
};

}  // namespace zm
