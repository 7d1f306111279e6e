/*
 * Runs a picture picker as a navigation stack whose first screen is either an album grid or a live
 * camera, and reports the outcome to a weakly held delegate. The screens hold no result of their
 * own: their buttons call back into the picker, which keeps the names, the latest camera frame and
 * the picture being edited. An album tap reads the picture on a worker and returns to the main
 * loop, while the shutter takes the last frame; both then meet in picked(), which either finishes
 * at once or goes through the editing screen. Finishing and cancelling stop the camera before the
 * delegate hears of it.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/ImageCropping.h"
#include "platform/media/FrameImage.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <memory>

namespace ui {

namespace {

// In points. Four thumbnails and the five gaps around them take 4 * 75 + 5 * 4 = 320 across.
constexpr double kThumbnail = 75;
constexpr double kThumbnailGap = 4;
constexpr const char* kNoPicturesText = "没有照片";

// The factory is made on first use and stays empty until setCameraFactory() fills it; the
// reference returned serves for both reading and replacing it.
ImagePickerController::CameraFactory& cameraFactory() {
    static ImagePickerController::CameraFactory factory;
    return factory;
}

Ref<Button> pickerButton(const std::string& title, gfx::Rect frame, std::function<void()> action) {
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    button->setTitle(title);
    button->setFrame(frame);
    // The buttons sit at the bottom of their screen whatever its height.
    button->setAutoresizingMask(AutoresizingFlexibleTopMargin);
    button->addAction([action = std::move(action)](Control&) { action(); }, ControlEventTouchUpInside);
    return button;
}

}  // namespace

// The largest square in the middle of a picture, in pixels. The corner is rounded down to whole
// pixels because finish() uses it to index the pixel data: 641 x 480 gives side 480 and x =
// floor(80.5) = 80, y = 0.
gfx::Rect centreSquare(int pixelWidth, int pixelHeight) {
    const double side = std::min(pixelWidth, pixelHeight);
    return {std::floor((pixelWidth - side) / 2), std::floor((pixelHeight - side) / 2), side, side};
}

// --- the picker's screens ---

namespace {

// A picture of the album fitted to a thumbnail of side points at the screen's scale (filling it, the middle
// kept); none for a picture that cannot be read. Runs off the main thread.
gfx::ImageRef albumThumbnail(const std::string& name, double side) {
    const auto picture = PhotoAlbum::pictureNamed(name);
    if (!picture)
        return nullptr;
    const double scale = gfx::Image::screenScale();
    const auto fitted = gfx::imageByScalingAndCroppingForSize(picture, {side * scale, side * scale});
    if (!fitted)
        return nullptr;
    // The fitted pixels are wrapped again with the screen's scale, so that the image measures side
    // points and not side * scale: at scale 2 a thumbnail has 150 x 150 pixels and still covers 75
    // points.
    const auto& made = *fitted;
    return gfx::Image::create(made->pixelWidth(), made->pixelHeight(), made->rgba(), scale);
}

}  // namespace

// The album: thumbnails in rows of four in a scrolling grid; a tap chooses. The album is read and its
// thumbnails made on the shared worker, so neither the disk nor a large picture holds the main thread: the
// grid shows as soon as the names are known and each thumbnail as it is made. The grid's own worker makes them,
// so a chosen picture (read on the shared worker) does not wait behind the whole album.
class ImagePickerGridController : public ViewController {
public:
    friend struct ui::Access;
    static Ref<ImagePickerGridController> create(ImagePickerController& picker) {
        return makeRef<ImagePickerGridController>(picker);
    }
    // The flag is raised before the members are destroyed, so the worker's loop ends at its next
    // check and joining it waits for the thumbnail in hand, not for the rest of the album.
    ~ImagePickerGridController() override { *m_gone = true; }
    const Ref<ScrollView>& grid() const { return m_grid; }

    void viewDidLoad() override {
        setTitle("相册");
        m_grid = ScrollView::create(view()->bounds());
        m_grid->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        m_grid->setAlwaysBounceVertical(true);
        view()->addSubview(m_grid);
        auto cancel = BarButtonItem::createWithTitle("取消", BarButtonItemStyle::Bordered);
        // The action holds a plain pointer: the picker owns this screen, and a strong reference
        // from the button back to the picker would close a cycle that keeps both alive.
        ImagePickerController* picker = &m_picker;
        cancel->setAction([picker](BarButtonItem&) { picker->cancel(); });
        navigationItem()->setRightBarButtonItem(cancel);
        // Comes last because showNames() puts its buttons into m_grid.
        readAlbum();
    }

private:
    void readAlbum() {
        Weak<ImagePickerGridController> weak = std::static_pointer_cast<ImagePickerGridController>(self());
        // The job captures no plain pointer to the grid. It reaches it through the weak reference,
        // locked on the main loop, and shares ownership of the flag.
        m_worker.run([weak, gone = m_gone] {
            const std::vector<std::string> names = PhotoAlbum::pictureNames();
            // The names are posted ahead of the first thumbnail, so the buttons exist when
            // showThumbnail() looks for them by index.
            fnd::MainLoop::main().post([weak, names] {
                if (auto grid = weak.lock())
                    grid->showNames(names);
            });
            for (std::size_t i = 0; i < names.size() && !*gone; ++i) {
                auto thumbnail = albumThumbnail(names[i], kThumbnail);
                fnd::MainLoop::main().post([weak, i, thumbnail] {
                    if (auto grid = weak.lock())
                        grid->showThumbnail(i, thumbnail);
                });
            }
        });
    }

    // Makes one button per name, in the order of the names. The index captured by a button, its
    // place in m_thumbs and the picture's place in m_names must stay the same number, since taps
    // and thumbnails are matched by it alone.
    void showNames(const std::vector<std::string>& names) {
        // Until this is set the picker's list is empty and choosePictureAtIndex() refuses any
        // index.
        m_picker.m_names = names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto thumb = Button::buttonWithType(ButtonType::Custom);
            // Column is i % 4 and row is i / 4: picture 5 lies in column 1 of row 1, at x = y = 4
            // + 79 = 83.
            thumb->setFrame({kThumbnailGap + (i % 4) * (kThumbnail + kThumbnailGap),
                             kThumbnailGap + (i / 4) * (kThumbnail + kThumbnailGap), kThumbnail, kThumbnail});
            thumb->setBackgroundColor(gfx::Color::white(0.9));
            thumb->setClipsToBounds(true);
            thumb->setAccessibilityLabel(names[i]);
            ImagePickerController* picker = &m_picker;
            thumb->addAction([picker, i](Control&) { picker->choosePictureAtIndex(i); }, ControlEventTouchUpInside);
            m_grid->addSubview(thumb);
            m_thumbs.push_back(thumb);
        }
        // Rounds up so that a partly filled row counts: 9 names give (9 + 3) / 4 = 3 rows and a
        // height of 4 + 3 * 79 = 241.
        const std::size_t rows = (names.size() + 3) / 4;
        m_grid->setContentSize({m_grid->bounds().width(), kThumbnailGap + rows * (kThumbnail + kThumbnailGap)});
        // An empty album says so rather than showing a blank page.
        if (names.empty()) {
            const gfx::Rect b = view()->bounds();
            auto none = Label::create({0, b.height() / 2 - 30, b.width(), 30});
            none->setText(kNoPicturesText);
            none->setTextAlignment(TextAlignment::Center);
            none->setTextColor(gfx::Color::gray());
            none->setFont(gfx::Font::boldSystemFont(18));
            none->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
            view()->addSubview(none);
        }
    }

    void showThumbnail(std::size_t index, const gfx::ImageRef& thumbnail) {
        // A picture that could not be read arrives as null; its button keeps the grey background.
        if (index < m_thumbs.size() && thumbnail)
            m_thumbs[index]->setImage(thumbnail);
    }

protected:
    explicit ImagePickerGridController(ImagePickerController& picker) : m_picker(picker) {}

private:
    ImagePickerController& m_picker;  // owns this screen through its stack
    Ref<ScrollView> m_grid;
    std::vector<Ref<Button>> m_thumbs;
    // Set when the grid goes: the worker makes no more of its thumbnails.
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
    fnd::BackgroundWorker m_worker;  // last: joined before the rest goes
};

// The camera: the preview, a shutter and a cancel button.
class ImagePickerCameraController : public ViewController {
public:
    friend struct ui::Access;
    static Ref<ImagePickerCameraController> create(ImagePickerController& picker) {
        return makeRef<ImagePickerCameraController>(picker);
    }
    void viewDidLoad() override {
        setTitle("相机");
        const gfx::Rect b = view()->bounds();
        view()->setBackgroundColor(gfx::Color::black());
        m_preview = ImageView::create({0, 0, b.width(), b.height() - 60});
        m_preview->setContentMode(ContentMode::ScaleAspectFit);
        m_preview->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        view()->addSubview(m_preview);
        ImagePickerController* picker = &m_picker;
        // The buttons are 40 high and start 50 above the bottom edge, which centres them in the 60
        // points the preview leaves free.
        m_controls = {pickerButton("拍照", {b.midX() - 40, b.height() - 50, 80, 40}, [picker] { picker->takePicture(); }),
                      pickerButton("取消", {10, b.height() - 50, 60, 40}, [picker] { picker->cancel(); })};
        for (const auto& control : m_controls)
            view()->addSubview(control);
        // Picks up the options set on the picker before this view was loaded.
        applyOptions();
    }
    // A frame can come before viewDidLoad() has made the preview; it is then not shown.
    void showFrame(const gfx::ImageRef& image) {
        if (m_preview)
            m_preview->setImage(image);
    }
    // The controls shown or hidden, the preview sized to match, the overlay on top.
    void applyOptions() {
        // Without a view there is no preview or control to change; viewDidLoad() calls this again
        // once they exist.
        if (!isViewLoaded())
            return;
        const gfx::Rect b = view()->bounds();
        const bool controls = m_picker.m_showsCameraControls;
        for (const auto& control : m_controls)
            control->setHidden(!controls);
        m_preview->setFrame({0, 0, b.width(), controls ? b.height() - 60 : b.height()});
        // Only an overlay that has been replaced or taken away is removed; m_shownOverlay
        // remembers which one this screen added, since the picker already holds the new one.
        if (m_shownOverlay && m_shownOverlay != m_picker.m_overlay)
            m_shownOverlay->removeFromSuperview();
        m_shownOverlay = m_picker.m_overlay;
        if (m_shownOverlay)
            view()->addSubview(m_shownOverlay);
    }

protected:
    explicit ImagePickerCameraController(ImagePickerController& picker) : m_picker(picker) {}

private:
    ImagePickerController& m_picker;
    Ref<ImageView> m_preview;
    std::vector<Ref<Button>> m_controls;
    Ref<View> m_shownOverlay;
};

// Editing: the picture with the kept square marked; use it, or go back.
class ImagePickerEditController : public ViewController {
public:
    friend struct ui::Access;
    static Ref<ImagePickerEditController> create(ImagePickerController& picker) {
        return makeRef<ImagePickerEditController>(picker);
    }
    void viewDidLoad() override {
        setTitle("移动和缩放");
        const gfx::Rect b = view()->bounds();
        view()->setBackgroundColor(gfx::Color::black());
        // The picture is read from the picker here, so m_editing has to be set before this screen
        // is pushed, as picked() does.
        auto picture = ImageView::createWithImage(m_picker.m_editing);
        // A square frame filled by the picture shows its middle part, the same square that
        // centreSquare() cuts out when the picture is used.
        picture->setFrame({0, 0, b.width(), b.width()});
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->layer().borderWidth = 1;
        picture->layer().borderColor = gfx::Color::whiteColor();
        view()->addSubview(picture);
        ImagePickerController* picker = &m_picker;
        view()->addSubview(pickerButton("选取", {b.width() - 90, b.height() - 50, 80, 40}, [picker] { picker->usePicture(); }));
        // Goes back one screen without telling the delegate, unlike the cancel buttons of the
        // other screens, so another picture can be chosen. Dropping m_editing makes usePicture()
        // refuse until then.
        view()->addSubview(pickerButton("取消", {10, b.height() - 50, 80, 40}, [picker] {
            picker->m_editing = nullptr;
            picker->popViewControllerAnimated(true);
        }));
    }

protected:
    explicit ImagePickerEditController(ImagePickerController& picker) : m_picker(picker) {}

private:
    ImagePickerController& m_picker;
};

// --- the picker ---

std::string albumReferenceURL(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string name = fileName.substr(0, dot);
    return "assets-library://asset/asset." + extension + "?id=" + name + "&ext=" + extension;
}

// The first screen is pushed after construction, when the picker is already owned by a reference.
Ref<ImagePickerController> ImagePickerController::create(ImagePickerSourceType source) {
    auto picker = makeRef<ImagePickerController>(source);
    picker->pushFirstScreen();
    return picker;
}

// Does nothing when the stack already has a screen, so a repeated call adds no second one.
void ImagePickerController::pushFirstScreen() {
    if (!viewControllers().empty())
        return;
    if (m_source == ImagePickerSourceType::Camera)
        pushViewController(ImagePickerCameraController::create(*this), false);
    else
        pushViewController(ImagePickerGridController::create(*this), false);
}

void ImagePickerController::setCameraOverlayView(Ref<View> overlay) {
    m_overlay = std::move(overlay);
    applyCameraOptions();
}

void ImagePickerController::setShowsCameraControls(bool shows) {
    m_showsCameraControls = shows;
    applyCameraOptions();
}

// Looks through the whole stack, so the camera screen is updated even when the editing screen lies
// on top of it. With an album source nothing matches.
void ImagePickerController::applyCameraOptions() {
    for (const auto& screen : viewControllers())
        if (auto camera = std::dynamic_pointer_cast<ImagePickerCameraController>(screen))
            camera->applyOptions();
}

ImagePickerController::ImagePickerController(ImagePickerSourceType source) : m_source(source) {}

// The album is always reported as available. For the camera only the presence of a factory is
// tested; the factory is not called, and startCamera() still copes with it returning no camera.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    return source != ImagePickerSourceType::Camera || static_cast<bool>(cameraFactory());
}

void ImagePickerController::setCameraFactory(CameraFactory factory) { cameraFactory() = std::move(factory); }

void ImagePickerController::viewDidLoad() {
    NavigationController::viewDidLoad();
    if (m_source == ImagePickerSourceType::Camera)
        startCamera();
}

void ImagePickerController::viewDidDisappear(bool animated) {
    NavigationController::viewDidDisappear(animated);
    stopCamera();
}

void ImagePickerController::startCamera() {
    // A camera that is already there is kept, so a second call does not open another.
    if (m_camera || !cameraFactory())
        return;
    m_camera = cameraFactory()();
    if (!m_camera)
        return;
    // The picker owns the camera and the camera keeps this handler, so a strong reference here
    // would keep both alive.
    Weak<ViewController> weak = self();
    m_camera->setFrameHandler([weak](const media::FrameView& frame) {
        auto picker = std::static_pointer_cast<ImagePickerController>(weak.lock());
        if (!picker)
            return;
        // The newest frame is kept as well as shown: it is the one takePicture() hands on.
        picker->m_preview = media::imageFromFrame(frame);
        for (const auto& screen : picker->viewControllers())
            if (auto camera = std::dynamic_pointer_cast<ImagePickerCameraController>(screen))
                camera->showFrame(picker->m_preview);
    });
    m_camera->start();
}

// May be called repeatedly, as finish(), cancel() and viewDidDisappear() all do. Clearing m_camera
// is what lets startCamera() make a new one.
void ImagePickerController::stopCamera() {
    if (m_camera)
        m_camera->stop();
    m_camera.reset();
}

// True means that reading has begun, not that the picture could be read; the result comes later
// through picked().
bool ImagePickerController::choosePictureAtIndex(std::size_t index) {
    if (m_source == ImagePickerSourceType::Camera || index >= m_names.size() || m_choosing)
        return false;
    // Read off the main thread; taps meanwhile choose nothing more.
    m_choosing = true;
    Weak<ViewController> weak = self();
    fnd::BackgroundWorker::shared().run([weak, name = m_names[index]] {
        auto picture = PhotoAlbum::pictureNamed(name);
        fnd::MainLoop::main().post([weak, name, picture] {
            auto picker = std::static_pointer_cast<ImagePickerController>(weak.lock());
            if (!picker)
                return;
            // Cleared whether or not the picture could be read, otherwise one unreadable file
            // would block every later tap.
            picker->m_choosing = false;
            if (picture)
                picker->picked(picture, name);
        });
    });
    return true;
}

bool ImagePickerController::takePicture() {
    // Refuses until the first frame has arrived.
    if (m_source != ImagePickerSourceType::Camera || !m_preview)
        return false;
    // The empty album name marks a picture from the camera; finish() then gives it no reference
    // URL.
    picked(m_preview, {});
    return true;
}

// The common path of album and camera pictures. Without editing the picture goes straight to the
// delegate; otherwise it waits in m_editing, with its name beside it, until usePicture() collects
// it.
void ImagePickerController::picked(gfx::ImageRef image, std::string albumName) {
    if (!m_allowsEditing) {
        finish(image, albumName, false);
        return;
    }
    m_editing = std::move(image);
    m_editingName = std::move(albumName);
    pushViewController(ImagePickerEditController::create(*this), true);
}

bool ImagePickerController::usePicture() {
    if (!m_editing)
        return false;
    // Taken out of m_editing before finishing, so a second press finds nothing and the delegate is
    // not told twice.
    auto original = std::move(m_editing);
    m_editing = nullptr;
    finish(original, m_editingName, true);
    return true;
}

// Gathers the result and tells the delegate. The original is passed on whole; only an edited
// choice also gets a crop rectangle, in pixels of the original, and an image cut to it.
void ImagePickerController::finish(const gfx::ImageRef& original, const std::string& albumName, bool edited) {
    PickedMedia media;
    media.originalImage = original;
    media.albumName = albumName;
    if (!albumName.empty())
        media.referenceURL = albumReferenceURL(albumName);
    if (edited) {
        media.cropRect = centreSquare(original->pixelWidth(), original->pixelHeight());
        const int side = static_cast<int>(media.cropRect.width());
        gfx::PixelBytes pixels;
        // Four bytes per pixel. The cast comes first so that the product is computed as size_t and
        // not as int.
        pixels.reserve(static_cast<std::size_t>(side) * side * 4);
        const auto& source = original->rgba();
        for (int y = 0; y < side; ++y) {
            // Start of the square's part of row y. For a 640 x 480 picture the square starts at x
            // = 80, so row 0 begins at byte 80 * 4 = 320 and 480 * 4 = 1920 bytes are copied from
            // there.
            const auto row = source.begin() + (static_cast<std::ptrdiff_t>(y + media.cropRect.y()) * original->pixelWidth() +
                                               static_cast<std::ptrdiff_t>(media.cropRect.x())) * 4;
            pixels.insert(pixels.end(), row, row + static_cast<std::ptrdiff_t>(side) * 4);
        }
        media.editedImage = gfx::Image::create(side, side, std::move(pixels), original->scale());
    }
    stopCamera();
    // The delegate may let go of the last reference to the picker during the call; this one keeps
    // it alive until the call has returned.
    auto protector = self();
    if (auto delegate = m_pickerDelegate.lock())
        delegate->imagePickerDidFinishPickingMedia(*this, media);
}

// Ends the whole picker, whichever screen asked for it. A delegate that no longer exists is simply
// not told, but the camera is stopped all the same.
void ImagePickerController::cancel() {
    stopCamera();
    m_editing = nullptr;
    auto protector = self();
    if (auto delegate = m_pickerDelegate.lock())
        delegate->imagePickerDidCancel(*this);
}

}  // namespace ui
