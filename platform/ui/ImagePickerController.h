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
    gfx::ImageRef originalImage;
    gfx::ImageRef editedImage;  // with editing: the cropped square
    gfx::Rect cropRect;         // in the original's pixels
    std::string albumName;      // the album picture's name; empty for the camera
};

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

    // --- what a person does ---
    // Album: the picture at index of the grid; false when there is none.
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

private:
    friend class ImagePickerGridController;
    friend class ImagePickerCameraController;
    friend class ImagePickerEditController;
    void picked(gfx::ImageRef image, std::string albumName);
    void finish(const gfx::ImageRef& original, const std::string& albumName, bool edited);
    void startCamera();
    void stopCamera();

    ImagePickerSourceType m_source;
    bool m_allowsEditing = false;
    Weak<ImagePickerControllerDelegate> m_pickerDelegate;
    std::unique_ptr<media::FrameSource> m_camera;
    gfx::ImageRef m_preview;
    gfx::ImageRef m_editing;
    std::string m_editingName;
    std::vector<std::string> m_names;
};

// The square in the middle of a picture of size (pixels): what editing keeps.
gfx::Rect centreSquare(int pixelWidth, int pixelHeight);

}  // namespace ui
