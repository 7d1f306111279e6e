/*
 * Carries one picture search from the picture to the list of found books. The first appearance
 * starts two things side by side: the picture is prepared in the background and uploaded, and
 * after a delay it moves on screen from kFullPicture into its frame. m_sendRequestFinish and
 * m_isScanFinish mark their ends, and whichever comes last calls showReflection, which shows the
 * answer, the failure or the waiting sign. An outcome that arrives later shows itself. The outcome
 * flags outlive the views, so viewDidLoad can rebuild the right state after an unload.
 */
#include "scanner/picture/ZMCameraSearchShowPictureToSearchViewController.h"

#include "scanner/picture/CameraSearchCategories.h"
#include "scanner/picture/PictureSearchSettings.h"
#include "scanner/picture/PictureSearchUpload.h"
#include "scanner/picture/ZMCameraSearchBookInfoViewController.h"
#include "scanner/picture/ZMCameraSearchUtility.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"

#include "core/DateFormatting.h"
#include "core/RYX.h"
#include "core/ZMMemoryCache.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <numbers>

namespace zm {

namespace {

constexpr const char* kPictureSearchLog = "zm.pictureSearch";
constexpr const char* kFramingTimer = "framing";

// The settings are applied on each fetch, so it does not matter which screen asks first. Both
// histories get the same capacity, so pictures and thumbnails are limited to the same number of
// entries.
rt::Ref<ZMMemoryCache> historyCache(const char* name) {
    auto cache = ZMMemoryCache::cacheWithName(name);
    cache->setDataSaveToDisk(true);
    cache->setCapacity(kPictureSearchHistoryCapacity);
    return cache;
}

// The frame's picture turned upside down and fading out over its upper half: the reflection under it.
gfx::ImageRef reflectionOf(ui::View& frameView) {
    auto snapshot = ui::snapshotImage(frameView);
    // Without a snapshot there is no reflection, and the caller gets a null image.
    if (!snapshot || !*snapshot)
        return nullptr;
    const gfx::Image& image = **snapshot;
    const int width = image.pixelWidth(), height = image.pixelHeight();
    const auto& source = image.rgba();
    gfx::PixelBytes pixels(source.size());
    const double fadeRows = height / 2.0;
    for (int y = 0; y < height; ++y) {
        // Row 0 keeps its full alpha and the fade reaches 0 at half height. For a height of 340,
        // fadeRows is 170: row 85 keeps 0.5, and rows from 170 on are fully transparent.
        const double keep = y < fadeRows ? 1 - y / fadeRows : 0;
        // Rows are read from the bottom up, four bytes to a pixel, so the row next to the frame's
        // lower edge is the frame's own last row.
        const std::size_t from = static_cast<std::size_t>(height - 1 - y) * width * 4;
        const std::size_t to = static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width * 4; x += 4) {
            for (int c = 0; c < 3; ++c)
                pixels[to + x + c] = source[from + x + c];
            // Only the alpha is scaled, the colours are copied as they are. The product is cut to
            // a whole number: 255 * 0.5 becomes 127.
            pixels[to + x + 3] = static_cast<std::uint8_t>(source[from + x + 3] * keep);
        }
    }
    return gfx::Image::create(width, height, std::move(pixels), image.scale());
}

// The fade from alpha 0 to 1 is started once, when the label is made; adding a kept box to the
// view again does not repeat it.
ui::Ref<ui::Label> boxLabel(gfx::Rect frame, const char* text) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    label->setAlpha(0);
    ui::Animation::animateWithDuration(0.3, [&] { label->setAlpha(1); });
    return label;
}

}  // namespace

rt::Ref<ZMMemoryCache> pictureSearchImageCache() { return historyCache("CameraSearchImageCache"); }
rt::Ref<ZMMemoryCache> pictureSearchThumbnailCache() { return historyCache("CameraSearchImageCacheSmall"); }

// Looks the tab up by its tag and needs a navigation controller there; anything else leaves the
// screen unshown and logs a warning.
void pushOnHomeTab(const ui::Ref<ui::ViewController>& screen) {
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(
        SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabHome));
    if (home)
        home->pushViewController(screen, false);
    else
        fnd::logText(fnd::LogLevel::Warning, kPictureSearchLog, "no home tab to show the picture search on");
}

// Takes back what may still point here: the delayed framing step, registered with this object as
// its owner, and an upload under way. The token is 0 once an upload has ended, so a finished one
// is not cancelled.
ZMCameraSearchShowPictureToSearchViewController::~ZMCameraSearchShowPictureToSearchViewController() {
    fnd::MainLoop::main().cancelDelayed(this);
    if (m_httpReqForSearchResult)
        PictureSearchSettings::queue()->cancel(m_httpReqForSearchResult);
    restoreBar();
}

void ZMCameraSearchShowPictureToSearchViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(33, 33, 33));
    setTitle(kTitle);
    navigationItem()->setHidesBackButton(true);

    m_imageBackView = ui::ImageView::createWithImage(imageWithName("cameraSearchImageBack.png"));
    m_imageBackView->setFrame({95, 20, 130, 170});
    m_imageBackView->setClipsToBounds(false);
    m_imageView = ui::ImageView::createWithImage(m_originalImage);
    m_imageView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(m_imageBackView);
    view()->addSubview(m_imageView);
    placePicture(kFramedPicture);

    const ui::Weak<ZMCameraSearchShowPictureToSearchViewController> weak =
        std::static_pointer_cast<ZMCameraSearchShowPictureToSearchViewController>(self());
    // The two bar items are only built here. installBarItems puts them up once there is an
    // outcome, and until then the bar has no buttons, as the standard back button is hidden too.
    m_leftBarItem = pictureSearchBackItem([weak] {
        if (auto screen = weak.lock())
            screen->back();
    });
    m_rightBarItem = pictureSearchTitledItem("拍照", [weak] {
        if (auto screen = weak.lock())
            screen->reTakePhoto();
    });

    // On the first load neither flag is set and the picture starts at full size. After an unload
    // the flags still tell how the search ended, and the matching view is built again.
    if (m_isSearchFailed)
        showRequestFailedView();
    else if (!m_isSearchSuccess)
        placePicture(kFullPicture);
    else
        showAnswerView();
}

void ZMCameraSearchShowPictureToSearchViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto& application = ui::Application::sharedApplication();
    application.setStatusBarHidden(false);
    application.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    if (auto* navigation = navigationController()) {
        m_navigationBar = navigation->navigationBar();
        showPictureSearchBarLook(*navigation->navigationBar());
    }
    // Has to come before placePicture, which looks at the transform to decide how to fit the
    // picture.
    if (m_originalImage && m_originalImage->size().width > m_originalImage->size().height)
        m_imageView->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    // Coming back from a book page must not search again. A picture already inside the frame view
    // keeps its place, because its coordinates there are relative to that view; one still in the
    // main view is put at the framed position.
    if (!m_firstSearch) {
        if (m_imageView->superview() != m_imageBackView)
            placePicture(kFramedPicture);
        return;
    }
    m_firstSearch = false;
    scaleImageAndSendRequest();
    placePicture(kFullPicture);
    const ui::Weak<ZMCameraSearchShowPictureToSearchViewController> weak =
        std::static_pointer_cast<ZMCameraSearchShowPictureToSearchViewController>(self());
    // Posted with this object as owner so that the destructor can cancel it. The screen is locked
    // again in the animation's completion, since it may have gone in the meantime.
    fnd::MainLoop::main().postAfter(kFramingDelay, [weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        ui::Animation::animateWithDuration(kFramingSeconds, 0, ui::AnimationOptionCurveLinear,
                                           [&] { screen->placePicture(kFramedPicture); }, [weak](bool) {
            auto framed = weak.lock();
            if (!framed)
                return;
            framed->m_isScanFinish = true;
            // If the preparation is still running, nothing is shown yet; preparationFinished then
            // finds m_isScanFinish set and calls showReflection itself.
            if (framed->m_sendRequestFinish)
                framed->showReflection();
        });
    }, this, kFramingTimer);
}

void ZMCameraSearchShowPictureToSearchViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Without a parent the screen has left the navigation stack. When a book page is merely pushed
    // on top, the parent remains and the bar keeps its look.
    if (!parentViewController())
        restoreBar();
}

void ZMCameraSearchShowPictureToSearchViewController::viewDidUnload() {
    ViewController::viewDidUnload();
    m_resultTableView = nullptr;
    m_leftBarItem = m_rightBarItem = nullptr;
    m_noResultView = nullptr;
    m_retryBtn = nullptr;
    m_imageBackView = nullptr;
    m_imageView = nullptr;
    m_reflectionView = nullptr;
    m_indicater = nullptr;
}

void ZMCameraSearchShowPictureToSearchViewController::restoreBar() {
    if (auto bar = m_navigationBar.lock())
        restoreShoppingBarLook(*bar);
    // Forgetting the bar makes a second call do nothing; back, viewDidDisappear and the destructor
    // may all come through here for the same departure.
    m_navigationBar.reset();
}

// A picture turned for a portrait photo keeps the frame's place with its sides swapped.
void ZMCameraSearchShowPictureToSearchViewController::placePicture(const gfx::Rect& frame) {
    if (!m_imageView)
        return;
    // An unturned picture simply takes the frame. A turned one needs bounds and centre: for {10,
    // 5, 110, 150} the bounds are 150 by 110 and the centre is (65, 80), which after the quarter
    // turn covers the same 110 by 150.
    if (m_imageView->transform() == gfx::AffineTransform::identity()) {
        m_imageView->setFrame(frame);
        return;
    }
    m_imageView->setBounds({0, 0, frame.height(), frame.width()});
    m_imageView->setCenter({frame.midX(), frame.midY()});
}

// Gathers all that the background work needs into one value, so that the work does not touch the
// screen's fields while the main thread may change them.
void ZMCameraSearchShowPictureToSearchViewController::scaleImageAndSendRequest() {
    PictureToSearch input;
    input.image = m_originalImage;
    input.imageType = m_imageType;
    if (m_isFromHistory) {
        const fnd::Value stored = pictureSearchImageCache()->objectForKey(m_imageName);
        // For a history picture the stored bytes go along with the decoded image.
        input.historyBytes = stored.bytes();
    }
    // The same text goes into the preparation and later into the request. It is kept in the field
    // because the two must agree, also when the upload is repeated.
    m_timestamp = dateStringWithFormat(fnd::Date::now(), "yyyy-MM-dd HH:mm:ss");
    input.timestamp = m_timestamp;
    // Systems before 4.0 are given a scale of 1.
    input.screenScale = fnd::Device::current().compareSystemVersion("4.0") >= 0 ? ui::Screen::scale() : 1.0;
    const ui::Weak<ZMCameraSearchShowPictureToSearchViewController> weak =
        std::static_pointer_cast<ZMCameraSearchShowPictureToSearchViewController>(self());
    fnd::runInBackground([input = std::move(input)] { return preparePicture(input); },
                         [weak](fnd::Result<PreparedPicture> prepared) {
                             if (auto screen = weak.lock())
                                 screen->preparationFinished(std::move(prepared));
                         });
}

void ZMCameraSearchShowPictureToSearchViewController::preparationFinished(fnd::Result<PreparedPicture> prepared) {
    if (!prepared) {
        fnd::logText(fnd::LogLevel::Error, kPictureSearchLog, "the picture was not prepared: " + prepared.error().message);
        m_isSearchFailed = true;
    } else {
        // From here on the prepared picture replaces the one handed in, also on screen.
        m_originalImage = prepared->picture;
        if (m_imageView)
            m_imageView->setImage(m_originalImage);
        m_imageData = prepared->bytes;
        m_md5Param3 = prepared->signature;
        // The upload is sent before the history is written, so it does not wait for the caches to
        // be saved.
        sendRequest();
        // A picture from the history is already stored, and one without a name has no key to be
        // stored under.
        if (!m_isFromHistory && !m_imageName.empty()) {
            auto pictures = pictureSearchImageCache();
            pictures->cacheObjectForKey(fnd::Value::data(prepared->bytes), m_imageName);
            (void)pictures->save();
            // Written under the same name and right after the full picture, which keeps the two
            // key lists in step for the history grid.
            auto thumbnails = pictureSearchThumbnailCache();
            thumbnails->cacheObjectForKey(fnd::Value::data(prepared->thumbnail),
                                          m_imageName);
            (void)thumbnails->save();
        }
    }
    // Set after a failed preparation as well. It means that this step is over, not that an answer
    // has come; without it a failure would never reach the screen.
    m_sendRequestFinish = true;
    if (m_isScanFinish)
        showReflection();
}

// Needs the timestamp, signature and bytes of a finished preparation. They stay in their fields
// until an upload succeeds, so reUpload can send them again without preparing the picture anew.
void ZMCameraSearchShowPictureToSearchViewController::sendRequest() {
    const ui::Weak<ZMCameraSearchShowPictureToSearchViewController> weak =
        std::static_pointer_cast<ZMCameraSearchShowPictureToSearchViewController>(self());
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto screen = weak.lock())
            screen->requestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error& error) {
        // Logged before the screen is looked up, so the failure is recorded even when the screen
        // has gone.
        fnd::logText(fnd::LogLevel::Warning, kPictureSearchLog, "the picture upload failed: " + error.message);
        if (auto screen = weak.lock())
            screen->requestFailed();
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(self());
    m_httpReqForSearchResult = PictureSearchSettings::queue()->send(
        pictureSearchRequest(m_timestamp, m_md5Param3, m_imageData, RYX::getAppVersion()), std::move(handlers), caller);
}

void ZMCameraSearchShowPictureToSearchViewController::requestFinished(const net::HttpResponse& response) {
    // A refusal of the service is a failure: the same upload may be sent again.
    if (!response.succeeded()) {
        fnd::logText(fnd::LogLevel::Warning, kPictureSearchLog,
                     "the picture search refused the upload with status " + std::to_string(response.statusCode));
        requestFailed();
        return;
    }
    // The upload is over, so there is no token left to cancel, and what was kept for a repeat can
    // be dropped.
    m_httpReqForSearchResult = 0;
    m_imageData.clear();
    m_timestamp.clear();
    m_md5Param3.clear();
    m_isSearchSuccess = true;
    if (m_indicater) {
        m_indicater->removeFromSuperview();
        m_indicater = nullptr;
    }
    // The text view points into the response body without copying it, so it is read here, while
    // the response is still valid.
    SearchAnswer answer = readSearchAnswer(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    m_searchResult = std::move(answer.items);
    m_haveRightResult = answer.haveRightResult;
    // While the picture is still moving into its frame the result only waits in the fields;
    // showReflection picks it up at the end.
    if (m_isScanFinish)
        showAnswerView();
}

// Serves both a broken connection and a refusal by the service. The waiting sign is taken off the
// screen but kept, so showWaiting can put it back.
void ZMCameraSearchShowPictureToSearchViewController::requestFailed() {
    m_httpReqForSearchResult = 0;
    m_isSearchFailed = true;
    if (m_indicater)
        m_indicater->removeFromSuperview();
    if (m_isScanFinish)
        showRequestFailedView();
}

void ZMCameraSearchShowPictureToSearchViewController::showReflection() {
    // The preparation may end while the view is unloaded. Its flags are already set by then, so
    // nothing is lost by leaving here.
    if (!isViewLoaded())
        return;
    // The picture moves into the frame view, and its place now counts from the frame's corner.
    // This must precede the snapshot, or the reflection would show an empty frame.
    m_imageBackView->addSubview(m_imageView);
    placePicture({10, 5, 110, 150});
    if (!m_reflectionView) {
        m_reflectionView = ui::ImageView::createWithImage(reflectionOf(*m_imageBackView));
        const gfx::Rect frame = m_imageBackView->frame();
        // Directly under the frame and of the same size: a frame at y 20 with height 170 puts the
        // reflection at y 190.
        m_reflectionView->setFrame({frame.x(), frame.maxY(), frame.width(), frame.height()});
        m_reflectionView->setAlpha(0.25);
        view()->insertSubviewBelowSubview(m_reflectionView, m_imageBackView);
    }
    if (m_isSearchSuccess)
        showAnswerView();
    else if (m_isSearchFailed)
        showRequestFailedView();
    else
        showWaiting();
}

void ZMCameraSearchShowPictureToSearchViewController::showWaiting() {
    if (!m_indicater) {
        m_indicater = HUDActivityView::create({110, 210, 100, 100});
        if (m_indicater->textLabel())
            m_indicater->textLabel()->setText(kWaitingText);
    }
    view()->addSubview(m_indicater);
}

void ZMCameraSearchShowPictureToSearchViewController::showAnswerView() {
    // Both are needed: a list with items but without a right result is shown as no result.
    if (!m_searchResult.empty() && m_haveRightResult)
        showResultView();
    else
        showNoResultView();
}

void ZMCameraSearchShowPictureToSearchViewController::installBarItems() {
    navigationItem()->setLeftBarButtonItem(m_leftBarItem);
    navigationItem()->setRightBarButtonItem(m_rightBarItem);
}

void ZMCameraSearchShowPictureToSearchViewController::showResultView() {
    installBarItems();
    // The rows rise from the view's foot and end there, above the tab bar: three or more stand in a table that
    // scrolls from y 205 down to the foot, so the last one can be read.
    const double foot = view()->bounds().height();
    if (!m_resultTableView) {
        // Starts at the view's foot, out of sight, so that the animation can lift it into place.
        m_resultTableView = ui::TableView::create({0, foot, 320, 200}, ui::TableViewStyle::Plain);
        m_resultTableView->setBackgroundColor(gfx::Color::clear());
        m_resultTableView->setScrollEnabled(true);
        m_resultTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_resultTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
        m_resultTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    }
    view()->addSubview(m_resultTableView);
    m_resultTableView->reloadData();
    const std::size_t rows = m_searchResult.size();
    // One or two rows lift the table by just their height, and the rest of its 200 points hangs
    // below the foot. From three rows on it fills the space under y 205: a foot of 367 gives a
    // height of 162, and a foot above 205 gives 0 instead of a negative height.
    const gfx::Rect end = rows < 3 ? gfx::Rect{0, foot - kRowHeight * static_cast<double>(rows), 320, 200}
                                   : gfx::Rect{0, 205, 320, std::max(0.0, foot - 205)};
    ui::Animation::animateWithDuration(0.3, 0, ui::AnimationOptionCurveLinear, [&] { m_resultTableView->setFrame(end); });
}

void ZMCameraSearchShowPictureToSearchViewController::showNoResultView() {
    installBarItems();
    // The same field holds the failure box, so an existing box is shown as it is. Whoever wants
    // the other kind has to clear the field first, as reUpload does.
    if (!m_noResultView) {
        m_noResultView = ui::View::create({40, 220, 240, 70});
        m_noResultView->setBackgroundColor(gfx::Color::black());
        m_noResultView->layer().cornerRadius = 6;
        m_noResultView->addSubview(boxLabel({0, 15, 240, 40}, kNoResultText));
    }
    view()->addSubview(m_noResultView);
    addRetakeButton();
}

void ZMCameraSearchShowPictureToSearchViewController::showRequestFailedView() {
    installBarItems();
    if (!m_noResultView) {
        m_noResultView = ui::View::create({40, 220, 240, 70});
        m_noResultView->setBackgroundColor(gfx::Color::black());
        m_noResultView->layer().cornerRadius = 6;
        auto again = ui::Button::buttonWithType(ui::ButtonType::Custom);
        again->setFrame({185, 23, 24, 24});
        again->setBackgroundImage(imageWithName("CameraSearchReUpload.png"));
        again->setAccessibilityLabel("重新上传");
        const ui::Weak<ZMCameraSearchShowPictureToSearchViewController> weak =
            std::static_pointer_cast<ZMCameraSearchShowPictureToSearchViewController>(self());
        // The box belongs to the screen and the button to the box, so the action holds the screen
        // weakly to avoid a cycle.
        again->addAction([weak](ui::Control&) {
            if (auto screen = weak.lock())
                screen->reUpload();
        }, ui::ControlEventTouchUpInside);
        m_noResultView->addSubview(again);
        m_noResultView->addSubview(boxLabel({20, 15, 165, 40}, kFailureText));
    }
    view()->addSubview(m_noResultView);
    addRetakeButton();
}

// Shared by the no-result and the failure view. The button is built once and then only added
// again; its title is aligned right to leave room for the icon, which covers x 15 to 39.
void ZMCameraSearchShowPictureToSearchViewController::addRetakeButton() {
    if (!m_retryBtn) {
        m_retryBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_retryBtn->setFrame({110, 310, 100, 40});
        m_retryBtn->setBackgroundImage(imageWithName("CameraSearchRetry.png"));
        m_retryBtn->setTitle("重拍");
        m_retryBtn->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
        m_retryBtn->setTitleEdgeInsets({0, 0, 0, 17});
        auto icon = ui::ImageView::createWithImage(imageWithName("CameraSearchReTakePhoto.png"));
        icon->setFrame({15, 10, 24, 19});
        m_retryBtn->addSubview(icon);
        const ui::Weak<ZMCameraSearchShowPictureToSearchViewController> weak =
            std::static_pointer_cast<ZMCameraSearchShowPictureToSearchViewController>(self());
        m_retryBtn->addAction([weak](ui::Control&) {
            if (auto screen = weak.lock())
                screen->retry();
        }, ui::ControlEventTouchUpInside);
    }
    view()->addSubview(m_retryBtn);
}

void ZMCameraSearchShowPictureToSearchViewController::back() {
    // The bar belongs to the navigation controller and is used by the screen below too, so its
    // look is restored before that screen comes back.
    restoreBar();
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ZMCameraSearchShowPictureToSearchViewController::reTakePhoto() {
    // The pop below may release the last other reference to this screen; this one keeps it alive
    // until the method returns.
    auto protector = self();
    auto utility = ZMCameraSearchUtility::create();
    // The camera is opened from the home tab's controller, not from this screen, which is about to
    // be popped.
    utility->showCameraFromViewControllerAnimated(SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabHome),
                                                  false);
    restoreBar();
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

void ZMCameraSearchShowPictureToSearchViewController::reUpload() {
    // The box and button are removed and forgotten, because the next attempt may end differently
    // and need the other kind of box.
    if (m_noResultView) {
        m_noResultView->removeFromSuperview();
        m_noResultView = nullptr;
    }
    if (m_retryBtn) {
        m_retryBtn->removeFromSuperview();
        m_retryBtn = nullptr;
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setRightBarButtonItem(nullptr);
    showWaiting();
    // Both outcomes are cleared before sending, so showReflection sees an open search again if a
    // new preparation ends.
    m_isSearchSuccess = false;
    m_isSearchFailed = false;
    // A picture whose preparation failed has nothing signed to send: it is prepared again.
    if (m_imageData.empty())
        scaleImageAndSendRequest();
    else
        sendRequest();
}

std::size_t ZMCameraSearchShowPictureToSearchViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // No rows until the search has an outcome.
    return m_isSearchSuccess || m_isSearchFailed ? m_searchResult.size() : 0;
}

ui::Ref<ui::TableViewCell> ZMCameraSearchShowPictureToSearchViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // The labels are created only with a new cell. A reused one already has them, and they are
    // found by their tags below, so the tags must differ from each other.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
        auto title = ui::Label::create({20, 5, 280, 31});
        title->setTag(kTitleLabelTag);
        title->setBackgroundColor(gfx::Color::clear());
        title->setTextColor(gfx::Color::black());
        title->setTextAlignment(ui::TextAlignment::Left);
        title->setFont(gfx::Font::systemFont(18));
        cell->contentView()->addSubview(title);
        auto subtitle = ui::Label::create({20, 29, 280, 21});
        subtitle->setTag(kSubtitleLabelTag);
        subtitle->setBackgroundColor(gfx::Color::clear());
        subtitle->setTextColor(gfx::Color::lightGray());
        subtitle->setFont(gfx::Font::systemFont(14));
        cell->contentView()->addSubview(subtitle);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        cell->setBackgroundView(ui::ImageView::createWithImage(imageWithName("cameraSearchBlueTableViewCell.png")));
    }
    // A row beyond the results still gets a cell, as the table needs one, but its texts are left
    // as they were.
    if (path.row < m_searchResult.size()) {
        const auto& item = m_searchResult[path.row];
        if (auto title = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kTitleLabelTag)))
            title->setText(item->SpuTitle);
        if (auto subtitle = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kSubtitleLabelTag)))
            subtitle->setText(item->SpuCategory);
    }
    return cell;
}

void ZMCameraSearchShowPictureToSearchViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row >= m_searchResult.size() || !navigationController())
        return;
    auto page = ZMCameraSearchBookInfoViewController::create();
    // The item is set before the push, since the book page works from it once it is shown.
    page->setBookItem(m_searchResult[path.row]);
    navigationController()->pushViewController(page, true);
}

}  // namespace zm
