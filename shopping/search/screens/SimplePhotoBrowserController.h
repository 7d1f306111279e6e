#pragma once
// The full-screen picture browser the item page presents: black, one picture per page swiped sideways,
// zoomable pages, a translucent bar with "返回" and the title "%d of %d", a toolbar with previous / next
// arrows and an action button that saves the current picture to the album. The bars hide after 6 seconds
// without a touch and come back on a tap. Pages load as they become current; on a screen of scale 1 a page
// asks for the "_670x670.jpg" form of its address.

#include "shopping/search/screens/SimplePhotoView.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}

namespace zm {

class HUDActivityView;

class SimplePhotoBrowserController : public ui::ViewController,
                                     public ui::ScrollViewDelegate,
                                     public ui::ActionSheetDelegate,
                                     public SimplePhotoViewTouchDelegate {
public:
    friend struct ui::Access;
    static constexpr double kHideBarsDelay = 6.0;
    static constexpr int kSaveSheetTag = 100;
    static ui::Ref<SimplePhotoBrowserController> create() { return ui::makeRef<SimplePhotoBrowserController>(); }
    ~SimplePhotoBrowserController() override;

    const std::vector<std::string>& photos() const { return m_photos; }
    void setPhotos(std::vector<std::string> photos) { m_photos = std::move(photos); }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    bool showsPageControl() const { return m_showsPageControl; }
    void setShowsPageControl(bool shows) { m_showsPageControl = shows; }
    unsigned currentPage() const { return m_currentPage; }
    const ui::Ref<ui::NavigationBar>& navBar() const { return m_navBar; }
    const ui::Ref<ui::Toolbar>& toolbar() const { return m_toolbar; }
    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<ui::Ref<SimplePhotoView>>& imageViews() const { return m_imageViews; }
    const ui::Ref<ui::BarButtonItem>& leftArrowBtn() const { return m_leftArrowBtn; }
    const ui::Ref<ui::BarButtonItem>& rightArrowBtn() const { return m_rightArrowBtn; }
    const ui::Ref<ui::BarButtonItem>& actionsBtnItem() const { return m_actionsBtnItem; }
    const ui::Ref<ui::PageControl>& pageControl() const { return m_pageControl; }
    const ui::Ref<HUDActivityView>& savePhotoLoadingView() const { return m_savePhotoLoadingView; }
    bool hasPendingHideTimer() const { return static_cast<bool>(m_hideToolbarTimer); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    void setupImages();
    void loadImageAtIndex(int index);
    void gotoPage(int index);
    void gotoPrevPage();
    void gotoNextPage();
    void showPage();
    void showBars();
    // From the pending timer, or with no timer (a tap, a swipe); a stale timer does nothing.
    void hideBars(const fnd::Timer* sender);
    void refreshHideToolbarTimer();
    void touchOnPhotoView(SimplePhotoView& view) override;
    void backBtnClicked();
    void showPhotoActions();
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void saveToAlbum();
    // The album's answer: the overlay hides, a refusal shows "保存失败" with its reason.
    void imageDidFinishSavingWithError(const fnd::Error* error);

    void scrollViewWillBeginDragging(ui::ScrollView&) override { hideBars(nullptr); }
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    SimplePhotoBrowserController() = default;

private:
    void setupNavBar();
    void setupToolbar();
    void setupPageControl();
    void showTitle(int index);

    std::vector<std::string> m_photos;
    std::vector<ui::Ref<SimplePhotoView>> m_imageViews;
    ui::Ref<ui::ScrollView> m_scrollView;
    ui::Ref<ui::Toolbar> m_toolbar;
    ui::Ref<ui::BarButtonItem> m_leftArrowBtn;
    ui::Ref<ui::BarButtonItem> m_rightArrowBtn;
    ui::Ref<ui::BarButtonItem> m_actionsBtnItem;
    std::shared_ptr<fnd::Timer> m_hideToolbarTimer;
    ui::Ref<ui::NavigationBar> m_navBar;
    ui::Ref<HUDActivityView> m_savePhotoLoadingView;
    unsigned m_currentPage = 0;
    int m_selectedIndex = 0;
    ui::StatusBarStyle m_prevStatusBarStyle = ui::StatusBarStyle::Default;
    bool m_prevStatusBarHidden = false;
    ui::Ref<ui::PageControl> m_pageControl;
    bool m_showsPageControl = false;
    double m_screenScale = 1.0;
};

}  // namespace zm
