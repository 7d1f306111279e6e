#pragma once
// The image picker: the photo album (PhotoAlbum's pictures in the data folder) or the camera (a
// media::FrameSource the application installs), with an optional editing step that crops the middle
// square, and the delegate's finish and cancel. It is a navigation controller presented by the screen:
// the album's grid of pictures (ImagePickerGridController), the camera's preview with a shutter
// (ImagePickerCameraController), then the editing screen (ImagePickerEditController). The test driver
// and the command driver choose through choosePictureAtIndex, takePicture, usePicture and cancel.

#include "platform/media/FrameSource.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoAlbum.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct PickedMedia {
    static constexpr const char* kImageType = "public.image";
    std::string mediaType = kImageType;  // the picker takes pictures only
    gfx::ImageRef originalImage;
    gfx::ImageRef editedImage;  // with editing: the cropped square
    gfx::Rect cropRect;         // in the original's pixels
    std::string albumName;      // the album picture's name; empty for the camera
    // The album picture's address: "assets-library://asset/asset.<EXT>?id=<name without extension>&ext=<EXT>",
    // the extension in upper case; empty for the camera.
    std::string referenceURL;
};

// The reference address of the album picture of that file name.
std::string albumReferenceURL(const std::string& fileName);

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerDidFinishPickingMedia(ImagePickerController&, const PickedMedia&) {}
    virtual void imagePickerDidCancel(ImagePickerController&) {}
};

class ImagePickerController : public NavigationController {
public:
    friend struct ui::Access;
    using CameraFactory = std::function<std::unique_ptr<media::FrameSource>()>;

    static Ref<ImagePickerController> create(ImagePickerSourceType source = ImagePickerSourceType::PhotoLibrary);
    // The album always; the camera when one is installed.
    static bool isSourceTypeAvailable(ImagePickerSourceType source);
    static void setCameraFactory(CameraFactory factory);

    ImagePickerSourceType sourceType() const { return m_source; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    void setPickerDelegate(Weak<ImagePickerControllerDelegate> delegate) { m_pickerDelegate = std::move(delegate); }

    // Camera: a view laid over the preview, above the camera's own controls (the screen's own overlay).
    const Ref<View>& cameraOverlayView() const { return m_overlay; }
    void setCameraOverlayView(Ref<View> overlay);
    // Camera: whether the shutter and cancel buttons show (true unless set); without them the preview
    // fills the screen.
    bool showsCameraControls() const { return m_showsCameraControls; }
    void setShowsCameraControls(bool shows);

    // --- what a person does ---
    // Album: the picture at index of the grid, read off the main thread and then picked (a picture that cannot
    // be read is not); false when there is none, or while an earlier choice is being read.
    bool choosePictureAtIndex(std::size_t index);
    // Camera: the frame on the preview now; false before a frame arrived.
    bool takePicture();
    // Editing: accepts the crop; false when not editing.
    bool usePicture();
    void cancel();

    // The picture waiting on the editing screen, if any.
    const gfx::ImageRef& pictureBeingEdited() const { return m_editing; }
    // The camera's newest frame as a picture (none before the first).
    const gfx::ImageRef& previewPicture() const { return m_preview; }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

protected:
    explicit ImagePickerController(ImagePickerSourceType source);
    // The album's grid or the camera's preview as the first screen: create's second step, which a
    // subclass's own factory takes too.
    void pushFirstScreen();

private:
    friend class ImagePickerGridController;
    friend class ImagePickerCameraController;
    friend class ImagePickerEditController;
    void picked(gfx::ImageRef image, std::string albumName);
    void finish(const gfx::ImageRef& original, const std::string& albumName, bool edited);
    void startCamera();
    void stopCamera();
    void applyCameraOptions();

    ImagePickerSourceType m_source;
    bool m_allowsEditing = false;
    bool m_showsCameraControls = true;
    Ref<View> m_overlay;
    Weak<ImagePickerControllerDelegate> m_pickerDelegate;
    std::unique_ptr<media::FrameSource> m_camera;
    gfx::ImageRef m_preview;
    gfx::ImageRef m_editing;
    std::string m_editingName;
    std::vector<std::string> m_names;
    bool m_choosing = false;
};

// The square in the middle of a picture of size (pixels): what editing keeps.
gfx::Rect centreSquare(int pixelWidth, int pixelHeight);

}  // namespace ui
