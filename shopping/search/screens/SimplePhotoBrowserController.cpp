/*
 * Shows a list of picture addresses as a full-screen pager with one photo view per page, and gives
 * each page its address only when it is reached. viewDidLoad builds the scroll view and the bars,
 * and viewDidAppear builds the pages. Arrows and page control go through gotoPage, swipes through
 * scrollViewDidEndDecelerating, and both end in loadImageAtIndex, which keeps m_currentPage, title
 * and arrows in step. A timer or a tap hides the bars, and the current picture can be saved to the
 * album.
 */
#include "shopping/search/screens/SimplePhotoBrowserController.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace zm {
namespace {

constexpr const char* kSmallScreenSuffix = "_670x670.jpg";
constexpr double kBarFadeDuration = 0.3;

}  // namespace

SimplePhotoBrowserController::~SimplePhotoBrowserController() {
    // The timer is stopped with the screen; its callback would find only an expired weak
    // reference.
    if (m_hideToolbarTimer)
        m_hideToolbarTimer->invalidate();
}

void SimplePhotoBrowserController::loadView() {
    // The whole screen: the bars stand below the translucent status bar, the pictures fill the screen.
    setWantsFullScreenLayout(true);
    auto root = ui::View::create(ui::Screen::bounds());
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->setBackgroundColor(gfx::Color::black());
    setView(root);
}

void SimplePhotoBrowserController::viewDidLoad() {
    m_scrollView = ui::ScrollView::create(view()->bounds());
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(selfAs<ui::ScrollViewDelegate>(this));
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    // Added before the bars and the page control, so that these lie above the pictures.
    view()->addSubview(m_scrollView);
    setupNavBar();
    setupToolbar();
    setupPageControl();
}

void SimplePhotoBrowserController::setupNavBar() {
    const double w = view()->bounds().size.width;
    m_navBar = ui::NavigationBar::create({0, 20, w, 44});
    m_navBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_navBar->setTintColor(gfx::Color::white(40 / 255.0));
    m_navBar->setBarStyle(ui::BarStyle::BlackTranslucent);
    m_navBar->setTranslucent(true);
    m_navBar->setBackgroundColor(gfx::Color::clear());
    auto item = ui::NavigationItem::create("");
    auto back = ui::BarButtonItem::createWithTitle("返回", ui::BarButtonItemStyle::Bordered);
    // The screen owns the bar, which owns this button; a strong reference in the action would
    // close a cycle and keep the screen alive.
    back->setAction([weak = ui::Weak<SimplePhotoBrowserController>(
                         std::static_pointer_cast<SimplePhotoBrowserController>(shared_from_this()))](ui::BarButtonItem&) {
        if (auto browser = weak.lock())
            browser->backBtnClicked();
    });
    item->setLeftBarButtonItem(back);
    // This item becomes the bar's topItem, whose title showTitle changes on each page.
    m_navBar->pushNavigationItem(item);
    view()->addSubview(m_navBar);
}

void SimplePhotoBrowserController::setupToolbar() {
    const gfx::Size size = view()->bounds().size;
    const auto weak = ui::Weak<SimplePhotoBrowserController>(
        std::static_pointer_cast<SimplePhotoBrowserController>(shared_from_this()));
    // Turns a member function into a button action. The weak reference is locked at each tap, so a
    // tap after the screen is gone does nothing.
    auto call = [weak](void (SimplePhotoBrowserController::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto browser = weak.lock())
                ((*browser).*method)();
        };
    };
    m_leftArrowBtn = ui::BarButtonItem::createWithImage(imageWithName("leftArrow"), ui::BarButtonItemStyle::Plain);
    m_leftArrowBtn->setAction(call(&SimplePhotoBrowserController::gotoPrevPage));
    // Both arrows start disabled; loadImageAtIndex sets them once a page exists, so they stay off
    // for an empty list.
    m_leftArrowBtn->setEnabled(false);
    m_rightArrowBtn = ui::BarButtonItem::createWithImage(imageWithName("rightArrow"), ui::BarButtonItemStyle::Plain);
    m_rightArrowBtn->setAction(call(&SimplePhotoBrowserController::gotoNextPage));
    m_rightArrowBtn->setEnabled(false);
    m_actionsBtnItem = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Action);
    m_actionsBtnItem->setAction(call(&SimplePhotoBrowserController::showPhotoActions));

    m_toolbar = ui::Toolbar::create({0, size.height - 44, size.width, 44});
    m_toolbar->setBarStyle(ui::BarStyle::BlackTranslucent);
    m_toolbar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    auto fixed = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FixedSpace);
    fixed->setWidth(40);
    auto flexible = [] { return ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FlexibleSpace); };
    m_toolbar->setItems({fixed, flexible(), m_leftArrowBtn, flexible(), m_rightArrowBtn, flexible(), m_actionsBtnItem});
    view()->addSubview(m_toolbar);
}

void SimplePhotoBrowserController::setupPageControl() {
    // Without the page control m_pageControl stays null, which is why its users test it first.
    if (!m_showsPageControl)
        return;
    const gfx::Size size = view()->bounds().size;
    // On a view 480 high the control covers 400 to 420 and the toolbar starts at 436, which leaves
    // 16 points between them.
    m_pageControl = ui::PageControl::create({0, size.height - 80, size.width, 20});
    m_pageControl->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    m_pageControl->setHidesForSinglePage(true);
    m_pageControl->setNumberOfPages(static_cast<int>(m_photos.size()));
    m_pageControl->setCurrentPage(static_cast<int>(m_currentPage));
    m_pageControl->addAction(
        [weak = ui::Weak<SimplePhotoBrowserController>(
             std::static_pointer_cast<SimplePhotoBrowserController>(shared_from_this()))](ui::Control&) {
            if (auto browser = weak.lock())
                browser->showPage();
        },
        ui::ControlEventValueChanged);
    view()->addSubview(m_pageControl);
}

void SimplePhotoBrowserController::viewWillAppear(bool) {
    auto& application = ui::Application::sharedApplication();
    // The old style and visibility are read before the style is changed, since viewWillDisappear
    // puts both back.
    m_prevStatusBarStyle = application.statusBarStyle();
    m_prevStatusBarHidden = application.isStatusBarHidden();
    application.setStatusBarStyle(ui::StatusBarStyle::BlackTranslucent, true);
}

void SimplePhotoBrowserController::viewDidAppear(bool) {
    showBars();
    // Pages are sized from the scroll view's bounds, so they are built when the view has appeared
    // rather than in viewDidLoad.
    setupImages();
}

void SimplePhotoBrowserController::viewWillDisappear(bool) {
    showBars();
    // showBars has just started a new hide timer, so the timer must be stopped after that call;
    // otherwise the bars and the status bar could be hidden while the screen is leaving.
    if (m_hideToolbarTimer) {
        m_hideToolbarTimer->invalidate();
        m_hideToolbarTimer = nullptr;
    }
    auto& application = ui::Application::sharedApplication();
    application.setStatusBarStyle(m_prevStatusBarStyle, true);
    // Comes after showBars, which makes the status bar visible regardless of its state before this
    // screen.
    application.setStatusBarHidden(m_prevStatusBarHidden, true);
}

void SimplePhotoBrowserController::viewDidUnload() {
    m_scrollView = nullptr;
    m_toolbar = nullptr;
    m_navBar = nullptr;
    m_leftArrowBtn = m_rightArrowBtn = m_actionsBtnItem = nullptr;
    m_savePhotoLoadingView = nullptr;
    m_imageViews.clear();
    m_pageControl = nullptr;
    m_photos.clear();
    // The timer is only let go here. Should it still fire, hideBars sees a sender that differs
    // from the null field and returns.
    m_hideToolbarTimer = nullptr;
}

void SimplePhotoBrowserController::showTitle(int index) {
    // Indexes count from zero, so index 0 of five photos reads "1 of 5".
    const std::string title = fnd::stringWithFormat("%d of %d", index + 1, static_cast<int>(m_photos.size()));
    setTitle(title);
    // The bar is this screen's own and not a navigation controller's, so its item needs the title
    // separately from setTitle.
    if (m_navBar && m_navBar->topItem())
        m_navBar->topItem()->setTitle(title);
}

void SimplePhotoBrowserController::setupImages() {
    const gfx::Size page = m_scrollView->bounds().size;
    m_scrollView->setZoomScale(1.0);
    // Pages lie side by side: three photos on a page 320 wide make a content width of 960, with
    // the last one at x 640.
    m_scrollView->setContentSize({page.width * static_cast<double>(m_photos.size()), page.height});
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    // This runs at each appearance, so the earlier page views are removed before new ones are
    // added.
    for (const auto& old : m_imageViews)
        old->removeFromSuperview();
    m_imageViews.clear();
    const auto delegate = std::static_pointer_cast<SimplePhotoBrowserController>(shared_from_this());
    for (std::size_t i = 0; i < m_photos.size(); ++i) {
        auto photo = SimplePhotoView::create({page.width * static_cast<double>(i), 0, page.width, page.height});
        photo->setTouchDelegate(std::static_pointer_cast<SimplePhotoViewTouchDelegate>(delegate));
        m_scrollView->addSubview(photo);
        m_imageViews.push_back(photo);
    }
    if (!m_photos.empty()) {
        // Needs m_imageViews filled, because loadImageAtIndex checks the index against it and
        // returns when it is out of range.
        loadImageAtIndex(m_selectedIndex);
        m_scrollView->setContentOffset({page.width * m_selectedIndex, 0});
    }
    // A negative selection becomes 0 here; cast straight to unsigned it would turn into a huge
    // page number.
    m_currentPage = static_cast<unsigned>(std::max(0, m_selectedIndex));
    showTitle(m_selectedIndex);
}

// Makes the given page the current one without scrolling to it; callers move the scroll view
// themselves. An index without a page view changes nothing.
void SimplePhotoBrowserController::loadImageAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_imageViews.size()))
        return;
    // m_currentPage still names the page being left, which goes back to its smallest zoom. This
    // has to happen before the field is updated below.
    if (m_currentPage < m_imageViews.size()) {
        auto& previous = m_imageViews[m_currentPage];
        previous->photoView()->setZoomScale(previous->minScale(), true);
    }
    const double scale = fnd::Device::current().screenScale();
    if (scale > 0)
        m_screenScale = scale;
    const auto& photo = m_imageViews[static_cast<std::size_t>(index)];
    // An address is set only once per page view, so coming back to a page does not set it again.
    if (photo->imageURL().empty()) {
        const std::string& address = m_photos[static_cast<std::size_t>(index)];
        // At a screen scale of 1 the suffix is added, so "a.jpg" is asked for as
        // "a.jpg_670x670.jpg"; at a higher scale the address is used as it is.
        photo->setImageURL(m_screenScale > 1 ? address : address + kSmallScreenSuffix);
    }
    m_leftArrowBtn->setEnabled(index > 0);
    m_rightArrowBtn->setEnabled(index < static_cast<int>(m_photos.size()) - 1);
    showTitle(index);
    const auto* navigation = navigationController();
    // Changing the page restarts the delay before the bars hide, except when a navigation
    // controller has its own bar hidden.
    if (!navigation || !navigation->isNavigationBarHidden())
        refreshHideToolbarTimer();
    m_currentPage = static_cast<unsigned>(index);
    if (m_pageControl)
        m_pageControl->setCurrentPage(index);
}

void SimplePhotoBrowserController::gotoPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_photos.size()))
        return;
    m_scrollView->setZoomScale(1.0, true);
    m_scrollView->setContentOffset({m_scrollView->bounds().size.width * index, 0}, true);
    // Called at once rather than when the animated scroll ends, so picture, title and arrows
    // change together with the tap.
    loadImageAtIndex(index);
}

void SimplePhotoBrowserController::gotoPrevPage() {
    // m_currentPage is unsigned, so the test also keeps the first page from wrapping below zero.
    if (m_currentPage > 0)
        gotoPage(static_cast<int>(m_currentPage) - 1);
}

void SimplePhotoBrowserController::gotoNextPage() {
    // Written as a sum because size() - 1 would wrap to a huge number for an empty list.
    if (m_currentPage + 1 < m_photos.size())
        gotoPage(static_cast<int>(m_currentPage) + 1);
}

void SimplePhotoBrowserController::showPage() {
    if (m_pageControl)
        gotoPage(m_pageControl->currentPage());
}

void SimplePhotoBrowserController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double w = scrollView.bounds().size.width;
    if (w <= 0)
        return;
    // Rounds to the nearest page. With a width of 320, offset 470 gives floor(0.97) + 1 = 1, and
    // offset 500 gives floor(1.06) + 1 = 2.
    const int page = static_cast<int>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    // Settling on the same page is skipped, since loadImageAtIndex would reset the zoom the person
    // has chosen.
    if (page != static_cast<int>(m_currentPage))
        loadImageAtIndex(page);
}

// --- bars ---

void SimplePhotoBrowserController::refreshHideToolbarTimer() {
    // The earlier timer is stopped first, so the delay counts from the latest page change or
    // showing of the bars.
    if (m_hideToolbarTimer)
        m_hideToolbarTimer->invalidate();
    const auto weak = ui::Weak<SimplePhotoBrowserController>(
        std::static_pointer_cast<SimplePhotoBrowserController>(shared_from_this()));
    m_hideToolbarTimer = fnd::MainLoop::main().scheduleTimer(kHideBarsDelay, false, [weak](fnd::Timer& timer) {
        if (auto browser = weak.lock())
            browser->hideBars(&timer);
    });
}

void SimplePhotoBrowserController::showBars() {
    ui::Application::sharedApplication().setStatusBarHidden(false);
    if (m_toolbar) {
        m_toolbar->setHidden(false);
        m_toolbar->setAlpha(1);
    }
    if (m_navBar)
        m_navBar->setAlpha(1);
    refreshHideToolbarTimer();
}

// The timer passes itself as the sender and a tap passes null. A timer that is no longer the
// current one is ignored.
void SimplePhotoBrowserController::hideBars(const fnd::Timer* sender) {
    if (sender && sender != m_hideToolbarTimer.get())
        return;
    // A tap may hide the bars while the timer still waits. With the field cleared, its later
    // firing fails the test above and cannot hide bars that have been shown again.
    m_hideToolbarTimer = nullptr;
    ui::Application::sharedApplication().setStatusBarHidden(true, true);
    // The animation block holds its own references to the bars, so it needs nothing from this
    // screen.
    const auto bar = m_navBar;
    const auto toolbar = m_toolbar;
    ui::Animation::animateWithDuration(kBarFadeDuration, [bar, toolbar] {
        if (bar)
            bar->setAlpha(0);
        if (toolbar)
            toolbar->setAlpha(0);
    });
}

void SimplePhotoBrowserController::touchOnPhotoView(SimplePhotoView&) {
    // The navigation bar's alpha serves as the record of whether the bars are on show; no separate
    // flag is kept.
    if (m_navBar && m_navBar->alpha() != 0)
        hideBars(nullptr);
    else
        showBars();
}

void SimplePhotoBrowserController::backBtnClicked() { dismissViewControllerAnimated(true); }

// --- saving ---

void SimplePhotoBrowserController::showPhotoActions() {
    auto sheet = ui::ActionSheet::create("", selfAs<ui::ActionSheetDelegate>(this), "取消", std::nullopt, {"保存图片到相册"});
    sheet->setTag(kSaveSheetTag);
    sheet->showInView(view());
}

void SimplePhotoBrowserController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // The tag picks out the save sheet and index 0 is its save button; another index, such as that
    // of cancelling, does nothing.
    if (sheet.tag() == kSaveSheetTag && index == 0)
        saveToAlbum();
}

void SimplePhotoBrowserController::saveToAlbum() {
    if (m_currentPage >= m_imageViews.size())
        return;
    const auto& photo = m_imageViews[m_currentPage];
    // Nothing is saved while the page has no picture or still shows its loading indicator.
    if (!photo->image() || photo->showLoadingIndicator())
        return;
    // The progress view is built at the first save and reused by later ones.
    if (!m_savePhotoLoadingView) {
        m_savePhotoLoadingView = HUDActivityView::create(view()->bounds());
        if (m_savePhotoLoadingView->textLabel())
            m_savePhotoLoadingView->textLabel()->setText("正在保存");
    }
    view()->addSubview(m_savePhotoLoadingView);
    const auto weak = ui::Weak<SimplePhotoBrowserController>(
        std::static_pointer_cast<SimplePhotoBrowserController>(shared_from_this()));
    // If the screen is gone when the save ends, the result is dropped without a message. The error
    // pointer refers into the result, so it may be used only during the call.
    ui::PhotoAlbum::saveImageInBackground(photo->image(), [weak](const fnd::Result<std::string>& saved) {
        if (auto browser = weak.lock())
            browser->imageDidFinishSavingWithError(saved.ok() ? nullptr : &saved.error());
    });
}

void SimplePhotoBrowserController::imageDidFinishSavingWithError(const fnd::Error* error) {
    // The progress view is hidden for both outcomes, and only a failure brings up an alert.
    if (m_savePhotoLoadingView)
        m_savePhotoLoadingView->animateToHide();
    if (!error)
        return;
    ui::AlertView::create("保存失败", error->message, {}, "确定")->show();
}

// --- rotation ---

void SimplePhotoBrowserController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                    double duration) {
    const double width = m_scrollView->bounds().size.width;
    // The page is worked out from the old width before the sizes change; offset 640 at width 320
    // is page 2.
    const int page = width > 0 ? static_cast<int>(std::floor(m_scrollView->contentOffset().x / width)) : 0;
    const gfx::Size screen = ui::Screen::bounds().size;
    const bool portrait = orientation == ui::InterfaceOrientation::Portrait ||
                          orientation == ui::InterfaceOrientation::PortraitUpsideDown;
    // The swap relies on Screen::bounds giving the portrait size: 320 by 480 becomes a page of 480
    // by 320 in landscape.
    const gfx::Size pageSize = portrait ? screen : gfx::Size{screen.height, screen.width};
    ui::Animation::animateWithDuration(duration, [this, page, pageSize] {
        m_scrollView->setContentSize({pageSize.width * static_cast<double>(m_photos.size()), pageSize.height});
        // Keeps the same page in view: page 2 moves from offset 640 to 960 when the width grows
        // from 320 to 480.
        m_scrollView->setContentOffset({pageSize.width * page, 0});
        for (std::size_t i = 0; i < m_imageViews.size(); ++i) {
            const auto& photo = m_imageViews[i];
            photo->setFrame({pageSize.width * static_cast<double>(i), 0, pageSize.width, pageSize.height});
            photo->adjustContentSize();
            // The page on show is left out of the zoom reset; the others return to their smallest
            // scale.
            if (i != m_currentPage)
                photo->photoView()->setZoomScale(photo->minScale());
        }
    });
}

}  // namespace zm
