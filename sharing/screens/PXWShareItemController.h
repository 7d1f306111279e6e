#pragma once
// The share composer ("宝贝分享"): the message about an item and up to five of its pictures as thumbnails;
// "发布" checks the message (1 to 140 UTF-16 units), builds the share and asks where to ("全部", "新浪微博",
// "豆瓣说"). "全部" shares to the registered services one after another, a service that takes no pictures
// getting the text alone; the composer closes after the last finish and stays after a failure. Callers
// make it by name ("initWithImageList:", "setSharedContext:") and present it in a navigation controller.
//
// Thumbnails come through the HTTP client (http and https only, 30 s, a size cap) and are decoded off the
// main thread; a composer that has gone gets nothing.

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"
#include "sharing/PXWItem.h"

#include <memory>
#include <string>
#include <vector>

namespace net {
class HttpQueue;
}
namespace ui {
class ActivityIndicatorView;
class BarButtonItem;
class Button;
class ImageView;
class TextView;
}  // namespace ui

namespace zm::sharing {

inline constexpr const char* kLoadImageFinishedNotification = "LOAD_IMAGE_FINISHED_NOTIFICATION";

// One thumbnail's download: disables the button with a spinner on it until the picture (or nothing)
// arrives, then shows it, enables the button and posts "LOAD_IMAGE_FINISHED_NOTIFICATION" with the button.
class LoadImageOperation : public std::enable_shared_from_this<LoadImageOperation> {
  public:
    static constexpr double kTimeout = 30;
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;

    static std::shared_ptr<LoadImageOperation> initWithURLWithButton(std::string url, const ui::Ref<ui::Button>& button);
    // Sends the download on the queue; the answer is decoded on the background worker.
    void main(const std::shared_ptr<net::HttpQueue>& queue);
    void didFinishLoading(gfx::ImageRef image);

    const std::string& imageURL() const { return m_imageURL; }

  private:
    LoadImageOperation() = default;

    std::string m_imageURL;
    ui::Weak<ui::Button> m_imageButton;
    ui::Ref<ui::ActivityIndicatorView> m_indicatorView;
};

class PXWShareItemController : public ui::ViewController, public ui::ActionSheetDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "PXWShareItemController";
    static constexpr std::size_t kMaxThumbnails = 5;
    static constexpr std::size_t kMaxTextLength = 140;
    static constexpr double kCloseTick = 1.0;

    static rt::Ref<PXWShareItemController> create();
    static void describeClass(rt::ClassDescription<PXWShareItemController>& d);
    ~PXWShareItemController() override;

    // Picture URL texts (a Value array, as callers by name hand it).
    void initWithImageList(const fnd::Value& pictures);
    void setSharedContext(const fnd::Value& text);

    const std::vector<std::string>& imageShareList() const { return m_imageShareList; }
    const ui::Ref<ui::TextView>& textView() const { return m_textView; }
    const ui::Ref<ui::View>& container() const { return m_container; }
    const ui::Ref<ui::ImageView>& selectedView() const { return m_selectedView; }
    const std::vector<ui::Ref<ui::Button>>& thumbnails() const { return m_thumbnails; }
    bool imageShared() const { return m_imageShared; }
    const gfx::ImageRef& sharedImage() const { return m_sharedImage; }
    const std::string& sharedImgURL() const { return m_sharedImgURL; }
    const PXWItemRef& sharedItem() const { return m_sharedItem; }
    const ui::Ref<ui::ActionSheet>& shareActionSheet() const { return m_shareActionSheet; }
    const std::vector<std::string>& sharerList() const { return m_sharerList; }

    // Actions.
    void cancelAction();
    void shareAction();
    void btnPressed(ui::Button& button);
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    // Steps.
    void setupShareView();
    void shareImageWithButton(ui::Button& button);
    void shareToAllService();
    void shareItem2Service(const PXWItemRef& item);
    void dismissShareItemController();
    void onTimer();

    // Notification handlers.
    void loadImageFinished(const ui::Button* button);
    void shareItemFinished();
    void shareItemFailed();
    void keyboardWillShow(const fnd::Value& userInfo);

    // The bound services whose auto-share flag is on, and whether there is one.
    std::vector<std::string> autoSharedService() const;
    bool hasServiceAutoShared() const { return !autoSharedService().empty(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

  protected:
    PXWShareItemController();

  private:
    rt::Weak<PXWShareItemController> weakSelf() {
        return std::static_pointer_cast<PXWShareItemController>(self());
    }
    // A kit screen over the composer or a share still on its way.
    bool isHeldBySharer() const;
    void observe(const char* name, std::function<void(const fnd::Notification&)> handler);

    std::vector<std::string> m_imageShareList;
    std::string m_sharedContext;
    ui::Ref<ui::View> m_container;
    ui::Ref<ui::TextView> m_textView;
    ui::Ref<ui::ImageView> m_selectedView;
    std::vector<ui::Ref<ui::Button>> m_thumbnails;
    std::shared_ptr<net::HttpQueue> m_operationQueue;
    bool m_imageShared = false;
    gfx::ImageRef m_sharedImage;
    std::string m_sharedImgURL;
    PXWItemRef m_sharedItem;
    ui::Ref<ui::ActionSheet> m_shareActionSheet;
    std::vector<std::string> m_sharerList;
    ui::Ref<ui::BarButtonItem> m_shareButton;
    std::shared_ptr<fnd::Timer> m_closeTimer;
    std::vector<fnd::ObserverHandle> m_observers;
};

}  // namespace zm::sharing
