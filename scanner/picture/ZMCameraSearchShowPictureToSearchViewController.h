/*
 * Declares the upload screen's controller, the accessors for the two picture caches and the helper
 * that pushes a screen on the home tab. The creator first stores the picture, its name, its type
 * and where it came from; those setters start no work. The private steps then lead from preparing
 * the picture to the request and on to one of the answer views. What they leave behind is kept in
 * flags, strings and view references that outsiders read through const getters.
 */
#pragma once
// The upload screen: shows the picture full size, frames it after 2 s while the picture is prepared off
// the main thread (reduced, encoded, signed, its thumbnail made) and uploaded; then the matching books,
// the no-result box or the failure box with its upload-again button. A book opens its information page.
// A picture from the camera or the album is written to the two history caches.

#include "scanner/picture/ZMCameraSearchItem.h"

#include "platform/graphics/Image.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {
// Declaring the template is enough here, since describeClass takes it by reference.
template <class T>
class ClassDescription;
}

namespace zm {

// These types appear below just behind references or in function declarations, so their headers
// are not needed here. A source file that defines preparationFinished needs the full
// PreparedPicture.
class HUDActivityView;
class ZMMemoryCache;
struct PreparedPicture;

// The history's caches ("CameraSearchImageCache": uploaded bytes, "CameraSearchImageCacheSmall": JPEG
// thumbnails; by picture name, values on disk, at most 21 pictures each).
rt::Ref<ZMMemoryCache> pictureSearchImageCache();
rt::Ref<ZMMemoryCache> pictureSearchThumbnailCache();
inline constexpr std::uint32_t kPictureSearchHistoryCapacity = 21;

// Pushes the screen, without animation, on the home tab's navigation stack.
void pushOnHomeTab(const ui::Ref<ui::ViewController>& screen);

// One object is both the screen and the table's data source and delegate, so rows and taps are
// answered straight from its own search result.
class ZMCameraSearchShowPictureToSearchViewController : public ui::ViewController,
                                                        public ui::TableViewDataSource,
                                                        public ui::TableViewDelegate {
public:
    // The constructor is protected, so library code that builds the object needs this friendship.
    friend struct ui::Access;
    static constexpr const char* kTitle = "拍照搜索";
    static constexpr const char* kWaitingText = "正在搜索";
    static constexpr const char* kNoResultText = "抱歉，没有找到匹配的书籍。";
    static constexpr const char* kFailureText = "加载失败，重新上传";
    static constexpr const char* kCellIdentifier = "CameraSearchTableviewCell";
    static constexpr int kTitleLabelTag = 1999;
    static constexpr int kSubtitleLabelTag = 1888;
    static constexpr double kRowHeight = 55;
    static constexpr double kFramingDelay = 2.0;
    static constexpr double kFramingSeconds = 0.5;
    // Centred on a 320 point wide screen: 105 on the left, 110 of picture, 105 on the right. The
    // bottom edge lies at 25 + 150 = 175, which bounds the space left below it.
    static inline const gfx::Rect kFramedPicture{105, 25, 110, 150};
    // The proportions differ from the framed ones: 320/372 is about 0.86, 110/150 about 0.73.
    // Going from one to the other therefore changes the picture's shape, not just its size.
    static inline const gfx::Rect kFullPicture{0, 0, 320, 372};

    // Returns a screen with no picture and an empty name and type. The caller fills these in
    // before the screen is pushed.
    static ui::Ref<ZMCameraSearchShowPictureToSearchViewController> create() {
        return ui::makeRef<ZMCameraSearchShowPictureToSearchViewController>();
    }
    static void describeClass(rt::ClassDescription<ZMCameraSearchShowPictureToSearchViewController>&) {}
    ~ZMCameraSearchShowPictureToSearchViewController() override;

    const gfx::ImageRef& originalImage() const { return m_originalImage; }
    void setOriginalImage(gfx::ImageRef image) { m_originalImage = std::move(image); }
    const std::string& imageName() const { return m_imageName; }
    void setImageName(std::string name) { m_imageName = std::move(name); }
    const std::string& imageType() const { return m_imageType; }
    void setImageType(std::string type) { m_imageType = std::move(type); }
    bool isFromHistory() const { return m_isFromHistory; }
    // False unless set, which stands for a picture fresh from the camera or the album.
    void setIsFromHistory(bool fromHistory) { m_isFromHistory = fromHistory; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void back();
    void reTakePhoto();
    // Goes to reTakePhoto, so it means a new picture; sending the same picture again is reUpload.
    void retry() { reTakePhoto(); }
    void reUpload();

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // Gives the same height for every row and ignores the path, so a cell's layout has to fit into
    // 55 points.
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // --- state, for what shows it ---
    bool isScanFinish() const { return m_isScanFinish; }
    bool isSearchSuccess() const { return m_isSearchSuccess; }
    bool isSearchFailed() const { return m_isSearchFailed; }
    bool haveRightResult() const { return m_haveRightResult; }
    bool sendRequestFinish() const { return m_sendRequestFinish; }
    // The getters for lists, strings and views return references into this object. They show later
    // changes and must not be kept beyond the screen's life; copy the value where it has to last.
    const std::vector<ZMCameraSearchItemRef>& searchResult() const { return m_searchResult; }
    const std::string& timestamp() const { return m_timestamp; }
    const std::string& md5Param3() const { return m_md5Param3; }
    const std::vector<std::uint8_t>& imageData() const { return m_imageData; }
    const ui::Ref<ui::ImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::ImageView>& imageBackView() const { return m_imageBackView; }
    const ui::Ref<ui::ImageView>& reflectionView() const { return m_reflectionView; }
    const ui::Ref<ui::TableView>& resultTableView() const { return m_resultTableView; }
    const ui::Ref<ui::View>& noResultView() const { return m_noResultView; }
    const ui::Ref<ui::Button>& retryBtn() const { return m_retryBtn; }
    const ui::Ref<HUDActivityView>& indicater() const { return m_indicater; }

protected:
    ZMCameraSearchShowPictureToSearchViewController() = default;

private:
    void placePicture(const gfx::Rect& frame);
    void scaleImageAndSendRequest();
    // Takes a result rather than a bare picture, so success and failure of the preparation arrive
    // through the same method.
    void preparationFinished(fnd::Result<PreparedPicture> prepared);
    void sendRequest();
    void requestFinished(const net::HttpResponse& response);
    void requestFailed();
    void showReflection();
    void showAnswerView();
    void showWaiting();
    void showResultView();
    void showNoResultView();
    void showRequestFailedView();
    void installBarItems();
    void addRetakeButton();
    void restoreBar();

    bool m_isScanFinish = false;
    // The one flag here that starts as true; the others describe things that have not happened
    // yet.
    bool m_firstSearch = true;
    bool m_isSearchSuccess = false;
    bool m_isSearchFailed = false;
    bool m_isFromHistory = false;
    bool m_haveRightResult = false;
    bool m_sendRequestFinish = false;
    ui::Ref<ui::TableView> m_resultTableView;
    std::vector<ZMCameraSearchItemRef> m_searchResult;
    ui::Ref<ui::ImageView> m_imageView;
    ui::Ref<ui::ImageView> m_imageBackView;
    ui::Ref<ui::ImageView> m_reflectionView;
    ui::Ref<HUDActivityView> m_indicater;
    // Stays 0 until a request has been given its token.
    net::HttpToken m_httpReqForSearchResult = 0;
    std::string m_imageName;
    std::string m_imageType;
    std::vector<std::uint8_t> m_imageData;
    std::string m_timestamp;
    std::string m_md5Param3;
    ui::Ref<ui::View> m_noResultView;
    ui::Ref<ui::Button> m_retryBtn;
    ui::Ref<ui::BarButtonItem> m_leftBarItem;
    ui::Ref<ui::BarButtonItem> m_rightBarItem;
    gfx::ImageRef m_originalImage;
    // The bar this screen darkened, given back its shopping look when the screen leaves.
    ui::Weak<ui::NavigationBar> m_navigationBar;
};

}  // namespace zm
