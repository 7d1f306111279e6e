/*
 * Composes a share from a text and one of several pictures and sends it to one service or to all
 * in turn. Each picture address becomes a thumbnail button with its own download, and the first
 * one to be shown is preselected when its download ends. Publishing builds an item that stays in
 * m_sharedItem while an action sheet asks for the target. Sending to all works through
 * m_sharerList: each finished or queued notification starts the next service, and an empty list
 * closes the composer. A failure clears the list and leaves the composer open.
 */
#include "sharing/screens/PXWShareItemController.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpQueue.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "shell/common/ImageCategories.h"
#include "sharing/PXW.h"
#include "sharing/PXWPresenter.h"
#include "sharing/PXWSharer.h"

#include <cmath>

namespace zm::sharing {

namespace {

constexpr const char* kShareSheetTitle = "分享到";
constexpr const char* kShareAll = "全部";
constexpr const char* kShareSina = "新浪微博";
constexpr const char* kShareDouban = "豆瓣说";
constexpr double kMarkSide = 18;

bool isPad() {
    return fnd::Device::current().userInterfaceIdiom() == fnd::Device::Idiom::Pad;
}

bool isWebAddress(const std::string& text) {
    const auto url = fnd::Url::urlWithString(text);
    if (!url)
        return false;
    const std::string& scheme = url->scheme();
    return (scheme == "http" || scheme == "https") && url->parts().host.has_value() && !url->parts().host->empty();
}

}  // namespace

// --- thumbnail download ---

std::shared_ptr<LoadImageOperation> LoadImageOperation::initWithURLWithButton(std::string url,
                                                                             const ui::Ref<ui::Button>& button) {
    // Created with plain new inside a shared_ptr, since main() calls shared_from_this() and needs
    // a shared owner to exist.
    std::shared_ptr<LoadImageOperation> operation(new LoadImageOperation());
    operation->m_imageURL = std::move(url);
    operation->m_imageButton = button;
    // The button stays disabled until didFinishLoading, so a thumbnail cannot be tapped before its
    // result is known.
    button->setEnabled(false);
    operation->m_indicatorView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    operation->m_indicatorView->setCenter({button->bounds().width() / 2, button->bounds().height() / 2});
    button->addSubview(operation->m_indicatorView);
    operation->m_indicatorView->startAnimating();
    return operation;
}

// Starts the download. Each path that ends without a picture still calls didFinishLoading with
// null, so the spinner stops and the button is enabled again. The closures hold the operation
// strongly, because the composer drops its own reference right after this call.
void LoadImageOperation::main(const std::shared_ptr<net::HttpQueue>& queue) {
    auto self = shared_from_this();
    if (!isWebAddress(m_imageURL)) {
        // Posted rather than called directly, so the finish does not run inside the caller's loop
        // that is still building thumbnails.
        fnd::MainLoop::main().post([self] { self->didFinishLoading(nullptr); });
        return;
    }
    net::HttpRequest request(m_imageURL);
    request.setTimeout(kTimeout);
    net::HttpHandlers handlers;
    handlers.finished = [self](const net::HttpResponse& response) {
        if (!response.succeeded() || response.body.empty()) {
            self->didFinishLoading(nullptr);
            return;
        }
        fnd::runInBackground(
            [body = response.body]() -> gfx::ImageRef {
                auto decoded = gfx::Image::decode(body);
                // Data that cannot be decoded ends like a failed download, with a null image.
                return decoded.ok() ? *decoded : nullptr;
            },
            [self](gfx::ImageRef image) { self->didFinishLoading(std::move(image)); });
    };
    handlers.failed = [self](const fnd::Error&) { self->didFinishLoading(nullptr); };
    // The button is the owner: a composer that has gone takes its buttons along and hears nothing.
    net::HttpCaller caller;
    if (auto button = m_imageButton.lock())
        caller.owner = std::weak_ptr<const void>(button);
    queue->send(std::move(request), std::move(handlers), caller);
}

// Ends the operation for both success and failure. The button is held weakly, so if it is gone
// nothing is updated and no notification is posted.
void LoadImageOperation::didFinishLoading(gfx::ImageRef image) {
    auto button = m_imageButton.lock();
    if (!button)
        return;
    button->setBackgroundImage(std::move(image));
    m_indicatorView->stopAnimating();
    m_indicatorView->removeFromSuperview();
    // Posted after the background image is set, because the observer reads that image from the
    // button when it preselects the first thumbnail.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kLoadImageFinishedNotification, button.get());
    button->setEnabled(true);
}

// --- composer ---

rt::Ref<PXWShareItemController> PXWShareItemController::create() {
    return ui::makeRef<PXWShareItemController>();
}

// Exposes the two setters under their selector names; both take an fnd::Value and unpack it
// themselves.
void PXWShareItemController::describeClass(rt::ClassDescription<PXWShareItemController>& d) {
    d.method("initWithImageList:", &PXWShareItemController::initWithImageList)
        .method("setSharedContext:", &PXWShareItemController::setSharedContext);
}

PXWShareItemController::PXWShareItemController() {
    // Brings the sharing registry up before the screen is used.
    PXW::registerSharedService();
    m_operationQueue = net::HttpQueue::create("PXWShareItemController", 4, LoadImageOperation::kTimeout);
    // Caps the size of a picture response for all thumbnails, which share this queue.
    m_operationQueue->setMaxContentLength(LoadImageOperation::kMaxPictureBytes);
}

// The observers last as long as the controller and not just its view, so they are removed here.
// The close timer is stopped too, as it may still be waiting.
PXWShareItemController::~PXWShareItemController() {
    for (auto& observer : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(observer);
    if (m_closeTimer)
        m_closeTimer->invalidate();
}

// Replaces the whole list. The thumbnails are built from it in setupShareView, so it has to be set
// before the view loads.
void PXWShareItemController::initWithImageList(const fnd::Value& pictures) {
    m_imageShareList.clear();
    for (const fnd::Value& picture : pictures.arrayValue())
        m_imageShareList.push_back(picture.stringValue());
}

// Works before and after the view is loaded: the text is stored here, and setupShareView copies it
// into the text view if that does not exist yet.
void PXWShareItemController::setSharedContext(const fnd::Value& text) {
    m_sharedContext = text.stringValue();
    if (m_textView)
        m_textView->setText(m_sharedContext);
}

void PXWShareItemController::loadView() {
    auto root = ui::View::create(ui::Screen::applicationFrame());
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->setBackgroundColor(gfx::Color::clear());
    auto background = ui::ImageView::create(root->bounds());
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    background->setImage(imageWithName("orange_tableview_bg"));
    root->addSubview(background);
    setView(root);
}

// Keeps the handle so the destructor can remove the observer. The handlers passed in hold the
// controller weakly, so registering does not keep it alive.
void PXWShareItemController::observe(const char* name, std::function<void(const fnd::Notification&)> handler) {
    m_observers.push_back(
        fnd::NotificationCenter::defaultCenter().addObserver(weak_from_this(), name, nullptr, std::move(handler)));
}

void PXWShareItemController::viewDidLoad() {
    setTitle("宝贝分享");
    auto weak = weakSelf();
    auto cancelItem = ui::BarButtonItem::createWithTitle("取消", ui::BarButtonItemStyle::Bordered);
    cancelItem->setAction([weak](ui::BarButtonItem&) {
        if (auto me = weak.lock())
            me->cancelAction();
    });
    navigationItem()->setLeftBarButtonItem(cancelItem);
    m_shareButton = ui::BarButtonItem::createWithTitle("发布", ui::BarButtonItemStyle::Bordered);
    m_shareButton->setAction([weak](ui::BarButtonItem&) {
        if (auto me = weak.lock())
            me->shareAction();
    });
    // Stays disabled until the first thumbnail's download has ended; loadImageFinished enables it.
    m_shareButton->setEnabled(false);
    navigationItem()->setRightBarButtonItem(m_shareButton);

    // viewDidUnload leaves the observers in place, so a second load must not add them again. With
    // two sets, one finished share would call shareItemFinished twice and advance the service list
    // by two.
    if (m_observers.empty()) {
        observe(kLoadImageFinishedNotification, [weak](const fnd::Notification& n) {
            if (auto me = weak.lock())
                me->loadImageFinished(static_cast<const ui::Button*>(n.object));
        });
        observe(kPXWSendDidFinish, [weak](const fnd::Notification&) {
            if (auto me = weak.lock())
                me->shareItemFinished();
        });
        // A share queued offline goes out later by itself: the composer moves on as after a sent one.
        observe(kPXWSendDidQueue, [weak](const fnd::Notification&) {
            if (auto me = weak.lock())
                me->shareItemFinished();
        });
        observe(kPXWSendDidFailed, [weak](const fnd::Notification&) {
            if (auto me = weak.lock())
                me->shareItemFailed();
        });
        observe(ui::kKeyboardWillShowNotification, [weak](const fnd::Notification& n) {
            if (auto me = weak.lock())
                me->keyboardWillShow(n.userInfo);
        });
    }
    setupShareView();
}

// Puts the text view and the thumbnails in one container, so the keyboard handling can resize them
// together. The text view has a flexible height and the thumbnails a flexible top margin: when the
// container shrinks, the text gives way and the thumbnails stay at the bottom.
void PXWShareItemController::setupShareView() {
    const double side = isPad() ? 94 : 50;
    m_container = ui::View::create(view()->bounds());
    m_container->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(m_container);
    const gfx::Rect area = m_container->bounds();

    // The height leaves 10 above the text and 10 between it and the thumbnails. With an area 416
    // high and a side of 50, the text runs from 10 to 356 and the thumbnails start at 366.
    m_textView = ui::TextView::create({10, 10, area.width() - 20, area.height() - side - 20});
    m_textView->setFont(gfx::Font::systemFont(16));
    m_textView->layer().cornerRadius = 2;
    m_textView->layer().borderWidth = 1;
    m_textView->layer().borderColor = gfx::Color::white(2.0 / 3);
    m_textView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    if (!m_sharedContext.empty())
        m_textView->setText(m_sharedContext);
    m_container->addSubview(m_textView);

    m_thumbnails.clear();
    auto weak = weakSelf();
    for (std::size_t i = 0; i < m_imageShareList.size() && i < kMaxThumbnails; ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Thumbnails are 12.5 apart: with a side of 50, the first three start at x 10, 72.5 and
        // 135.
        button->setFrame({10 + static_cast<double>(i) * (side + 12.5), area.height() - side, side, side});
        button->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
        // The tag is the index into m_imageShareList, from which shareImageWithButton finds the
        // address again.
        button->setTag(static_cast<int>(i));
        button->layer().cornerRadius = 5;
        button->setClipsToBounds(true);
        button->setBackgroundColor(gfx::Color::whiteColor());
        button->addAction(
            [weak](ui::Control& control) {
                if (auto me = weak.lock())
                    me->btnPressed(static_cast<ui::Button&>(control));
            },
            ui::ControlEventTouchUpInside);
        m_container->addSubview(button);
        // Stored before the download starts, because loadImageFinished compares the finished
        // button with the first entry.
        m_thumbnails.push_back(button);
        LoadImageOperation::initWithURLWithButton(m_imageShareList[i], button)->main(m_operationQueue);
    }
}

void PXWShareItemController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Taking the focus brings up the keyboard, which leads to keyboardWillShow and the smaller
    // container.
    if (m_textView)
        m_textView->becomeFirstResponder();
}

// Fits the container above the keyboard with a gap of 5. A view 416 high and a keyboard 216 high
// leave 195. The height is worked out from the view and not from the container's present height,
// so repeated notifications do not shrink it further.
void PXWShareItemController::keyboardWillShow(const fnd::Value& userInfo) {
    if (!m_container)
        return;
    const gfx::Rect keyboard = ui::rectFromValue(userInfo[ui::kKeyboardFrameEndUserInfoKey]);
    gfx::Rect frame = m_container->frame();
    frame.size.height = view()->bounds().height() - keyboard.height() - 5;
    m_container->setFrame(frame);
}

bool PXWShareItemController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    if (isPad())
        return orientation == ui::InterfaceOrientation::LandscapeLeft ||
               orientation == ui::InterfaceOrientation::LandscapeRight;
    return orientation == ui::InterfaceOrientation::Portrait ||
           orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

// Preselects the first thumbnail and ignores the others. The notification also comes after a
// failed download, so publishing becomes possible even without a picture. The pointer is compared
// but not dereferenced.
void PXWShareItemController::loadImageFinished(const ui::Button* button) {
    if (m_thumbnails.empty() || button != m_thumbnails.front().get())
        return;
    shareImageWithButton(*m_thumbnails.front());
    m_shareButton->setEnabled(true);
}

// Takes the mark off the old thumbnail before it is placed on the new one.
void PXWShareItemController::btnPressed(ui::Button& button) {
    if (m_selectedView)
        m_selectedView->removeFromSuperview();
    shareImageWithButton(button);
}

// Makes this thumbnail the one to share. A single mark view is reused, so at most one thumbnail
// shows it. It sits in the bottom right corner: on a button of 50 by 50 its origin is 32, 32.
void PXWShareItemController::shareImageWithButton(ui::Button& button) {
    if (!m_selectedView)
        m_selectedView = ui::ImageView::create({0, 0, kMarkSide, kMarkSide});
    m_selectedView->setImage(imageWithName("image_share_selected"));
    m_selectedView->setFrame(
        {button.bounds().width() - kMarkSide, button.bounds().height() - kMarkSide, kMarkSide, kMarkSide});
    button.addSubview(m_selectedView);
    m_imageShared = true;
    // Null if the download failed; shareAction then falls back to a text item although
    // m_imageShared is set.
    m_sharedImage = button.currentBackgroundImage();
    const auto index = static_cast<std::size_t>(button.tag());
    m_sharedImgURL = index < m_imageShareList.size() ? m_imageShareList[index] : std::string();
}

// Checks the text, builds the item and asks for the target. Nothing is sent here; that happens in
// the action sheet callback, which reads m_sharedItem.
void PXWShareItemController::shareAction() {
    if (m_textView && m_textView->isFirstResponder())
        m_textView->resignFirstResponder();
    const std::string text = m_textView ? m_textView->text() : m_sharedContext;
    // Length is counted in UTF-16 units, so a common Chinese character counts as one and most
    // emoji as two. Exactly kMaxTextLength units are still accepted.
    const std::size_t length = fnd::utf16Length(text);
    if (length == 0 || length > kMaxTextLength) {
        ui::AlertView::create("提示", "分享内容为空或过长", {}, "确定")->show();
        return;
    }
    if (m_imageShared && m_sharedImage) {
        m_sharedItem = PXWItem::itemWithImage(m_sharedImage, std::string("Share Image"));
        m_sharedItem->text = text;
    } else {
        m_sharedItem = PXWItem::itemWithText(text);
    }
    m_shareActionSheet = ui::ActionSheet::create(kShareSheetTitle, selfAs<ui::ActionSheetDelegate>(this), "取消",
                                                 std::nullopt, {kShareAll, kShareSina, kShareDouban});
    auto navigation = navigationController();
    m_shareActionSheet->showInView(navigation ? navigation->view() : view());
}

// Picks the target by button title, not by index, so the order of the buttons can change freely.
// The cancel title matches no branch and sends nothing.
void PXWShareItemController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (!m_sharedItem)
        return;
    const std::string title = sheet.buttonTitleAtIndex(index);
    if (title == kShareAll)
        shareToAllService();
    else if (title == kShareSina)
        PXWSharer::shareItem("PXWSina", m_sharedItem);
    else if (title == kShareDouban)
        PXWSharer::shareItem("PXWDouban", PXWItem::itemWithText(m_sharedItem->text.value_or("")));
}

// Fills the list and starts the first service. The others follow one at a time from
// shareItemFinished: with A, B and C, A is sent at once, B after A finishes and C after B. When C
// finishes the list is empty and the composer closes.
void PXWShareItemController::shareToAllService() {
    const auto& services = PXW::sharedService();
    m_sharerList.insert(m_sharerList.end(), services.begin(), services.end());
    shareItem2Service(m_sharedItem);
}

void PXWShareItemController::shareItem2Service(const PXWItemRef& item) {
    if (m_sharerList.empty() || !item)
        return;
    // The name is copied and taken off the list before sharing starts. The finish handler looks at
    // this list, so a service left on it would be sent to again.
    const std::string service = m_sharerList.front();
    m_sharerList.erase(m_sharerList.begin());
    auto sharer = PXW::sharerNamed(service);
    if (!sharer)
        return;
    // A service that cannot take pictures gets a new item with just the text, so the shared item
    // keeps its picture for the services that follow.
    if (!sharer->canShareImage())
        PXWSharer::shareItem(service, PXWItem::itemWithText(item->text.value_or("")));
    else
        PXWSharer::shareItem(service, item);
}

// Also ends a share to a single service: the list is empty then, so the composer closes at once.
void PXWShareItemController::shareItemFinished() {
    if (!m_sharerList.empty())
        shareItem2Service(m_sharedItem);
    else
        dismissShareItemController();
}

// Drops the services still waiting, so the run stops at the first failure. The text and the
// selection stay, and the user can publish again.
void PXWShareItemController::shareItemFailed() {
    m_sharerList.clear();
}

// True while a sharer's own screen is shown, waiting to be shown or being dismissed, or while
// something else is presented over the composer. The navigation controller is asked when there is
// one, as it does the presenting for its children.
bool PXWShareItemController::isHeldBySharer() const {
    const PXWPresenter& presenter = PXW::currentHelper();
    if (presenter.currentView() || presenter.pendingView() || presenter.isDismissingView())
        return true;
    auto* navigation = navigationController();
    return navigation ? static_cast<bool>(navigation->presentedViewController())
                      : static_cast<bool>(presentedViewController());
}

// Closes at once when nothing is in the way, and otherwise leaves the close to a timer. A timer
// already running is kept, so a second finish notification does not start another.
void PXWShareItemController::dismissShareItemController() {
    if (!isHeldBySharer()) {
        onTimer();
        return;
    }
    if (m_closeTimer && m_closeTimer->isValid())
        return;
    auto weak = weakSelf();
    m_closeTimer = fnd::MainLoop::main().scheduleTimer(kCloseTick, true, [weak](fnd::Timer&) {
        if (auto me = weak.lock())
            me->onTimer();
    });
}

// The actual close, called by the timer and also directly, hence the null check. The timer is
// stopped first, so it cannot tick again after the dismissal.
void PXWShareItemController::onTimer() {
    if (m_closeTimer) {
        m_closeTimer->invalidate();
        m_closeTimer = nullptr;
    }
    // Inside a navigation controller that controller is the presented one, so its presenter has to
    // do the dismissing. A composer that was not presented stays where it is.
    ui::Ref<ui::ViewController> shown = self();
    if (auto* navigation = navigationController())
        shown = navigation->self();
    if (auto presenting = shown->presentingViewController())
        presenting->dismissViewControllerAnimated(true);
}

// Closes without asking isHeldBySharer. An open sheet is dismissed first through its cancel
// button, whose title starts no share.
void PXWShareItemController::cancelAction() {
    if (m_shareActionSheet && m_shareActionSheet->isVisible())
        m_shareActionSheet->dismissWithClickedButtonIndex(m_shareActionSheet->cancelButtonIndex(), true);
    onTimer();
}

// Collects the ids of bound sharers that have auto-share on; the result is empty when no service
// is bound.
std::vector<std::string> PXWShareItemController::autoSharedService() const {
    std::vector<std::string> services;
    if (const auto& bound = PXW::authorizedService()) {
        for (const auto& [sharerId, sharer] : *bound) {
            if (sharer && sharer->shouldAutoShare())
                services.push_back(sharerId);
        }
    }
    return services;
}

// Releases the views and the input they were built from. The observers, m_sharedItem and
// m_sharerList are left alone, so a run over several services can go on without the view.
void PXWShareItemController::viewDidUnload() {
    m_container = nullptr;
    m_textView = nullptr;
    m_thumbnails.clear();
    m_selectedView = nullptr;
    m_imageShareList.clear();
    m_sharedContext.clear();
    m_sharedImage = nullptr;
    m_sharedImgURL.clear();
}

}  // namespace zm::sharing
