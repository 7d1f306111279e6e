/*
 * Shows the group-buy items of one category or city in two modes over one model: large cards in a
 * horizontal scroller (mode 0) and a table with a strip of category buttons (mode 1). The model
 * reports back through method names registered in describeClass, and refreshDisplay then brings
 * the current mode in line with it. A change of category runs through the model's showItemsOfCat,
 * then restartListPaging, then refreshDisplay, and that order matters. Each mode's container is
 * built on first use, and m_currentItemNo carries the position between them. Item, share and
 * payment pages are created by class name, so each caller handles a page that is not registered.
 */
#include "promotions/groupbuy/screens/ZMMrfItemDetailViewController.h"

#include "promotions/groupbuy/ZMMrfModel.h"
#include "promotions/groupbuy/screens/MrfItemTexts.h"
#include "promotions/groupbuy/screens/ZMMrfItemView.h"
#include "promotions/groupbuy/screens/ZMMrfItemViewCell.h"

#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "models/MrfJoinTexts.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMMrfItem.h"
#include "models/ZMMrfJoinResult.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/URLCache.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

constexpr const char* kGroupBuyScreenLog = "GroupBuyScreen";
constexpr const char* kItemScreenClass = "ItemDetailViewController";
constexpr const char* kShareScreenClass = "PXWShareItemController";
constexpr int kFromGroupBuying = 1;
constexpr double kCardsHeight = 416;
constexpr double kStripHeight = 37;
// The table starts 7 points above the lower edge of the strip (37 - 30), so the strip has to lie
// over the table.
constexpr double kTableTop = 30;
const gfx::Color kBarTint = gfx::Color::rgba(0.961, 0.541, 0, 1);

// Gives null when the sender is not a button with a connected object, or when that object is not
// an item; callers have to check.
rt::Ref<ZMMrfItem> itemOfSender(const fnd::Value& sender) {
    auto button = std::dynamic_pointer_cast<UIButtonConnectWithObject>(sender.objectValue());
    return button ? std::dynamic_pointer_cast<ZMMrfItem>(button->connectedObj()) : nullptr;
}

}  // namespace

// Wires the screen to its model before any view exists, so reports may arrive while no view is
// loaded; refreshDisplay allows for that.
ui::Ref<ZMMrfItemDetailViewController> ZMMrfItemDetailViewController::create(rt::Ref<ZMMrfUtility> requestObject) {
    auto screen = ui::makeRef<ZMMrfItemDetailViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    screen->m_model = ZMMrfModel::create(false, std::move(requestObject));
    screen->m_model->setDelegate(screen);
    // The model calls back by these names, so each must match a registration in describeClass. The
    // trailing colon belongs to handlers that take a value.
    screen->m_model->loadCurrentCatItemsSuccess = "loadItemsSuccess";
    screen->m_model->loadCurrentCatItemsFailed = "loadItemsFailed:";
    screen->m_model->loadCityItemsFailed = "loadCityItemsFailed:";
    screen->m_model->loadMrfCatSuccess = "loadMrfCatSuccess";
    screen->m_model->loadMrfCatFailed = "loadMrfCatFailed";
    // The pager is a member of the screen, so its callback holds the screen weakly; a strong
    // pointer would form a cycle. The page number is ignored, as the model is asked for more of
    // whatever category is current when the callback runs.
    screen->m_listPager.setAskPage([weak = ui::Weak<ZMMrfItemDetailViewController>(screen)](int) {
        if (auto found = weak.lock())
            found->m_model->loadMoreItemsForCat(found->m_model->currentCat());
    });
    screen->m_listPager.setTexts(ui::LoadingPromptTableViewCell::kLoadingText, kFailedTitle, kFailedDetail);
    return screen;
}

// Takes the items already held as the baseline from which loadItemsSuccess counts new ones: with
// 20 held now and 35 at the next report, the page brought 15. It has to run after the model has
// switched category, or the baseline would belong to the previous list.
void ZMMrfItemDetailViewController::restartListPaging() {
    m_listPager.restart();
    m_listPaged = m_model->currentItemDetailArray().size();
}

// The countdowns are stopped while the cards are still there, and the model is then left without a
// delegate, so that it has no link to a destroyed screen if it lives on.
ZMMrfItemDetailViewController::~ZMMrfItemDetailViewController() {
    stopCountDowns();
    if (m_model)
        m_model->setDelegate(nullptr);
}

// These strings are what callers by name look up. A method can be renamed freely while its string
// stays, but a changed string also has to be changed where it is used, as in the five report names
// set in create.
void ZMMrfItemDetailViewController::describeClass(rt::ClassDescription<ZMMrfItemDetailViewController>& d) {
    d.method("showDetailBtnClicked:", &ZMMrfItemDetailViewController::showDetailBtnClicked)
        .method("joinBtnClicked:", &ZMMrfItemDetailViewController::joinBtnClicked)
        .method("shareBtnClicked:", &ZMMrfItemDetailViewController::shareBtnClicked)
        .method("loadItemsSuccess", &ZMMrfItemDetailViewController::loadItemsSuccess)
        .method("loadItemsFailed:", &ZMMrfItemDetailViewController::loadItemsFailed)
        .method("loadCityItemsFailed:", &ZMMrfItemDetailViewController::loadCityItemsFailed)
        .method("loadMrfCatSuccess", &ZMMrfItemDetailViewController::loadMrfCatSuccess)
        .method("loadMrfCatFailed", &ZMMrfItemDetailViewController::loadMrfCatFailed)
        .method("joinGroupSuccess:", &ZMMrfItemDetailViewController::joinGroupSuccess)
        .method("joinGroupFailed:", &ZMMrfItemDetailViewController::joinGroupFailed);
}

// --- building ---

void ZMMrfItemDetailViewController::loadView() {
    auto root = ui::View::create({0, 0, 320, kCardsHeight});
    root->setBackgroundColor(gfx::Color::white(0.976));
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setView(root);
    // Both mode containers live in this inner view and take their size from it, so a bar above it
    // needs no change in either mode.
    m_content = ui::View::create(root->bounds());
    m_content->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(m_content);
    // A page of the home strip has no navigation bar of its own stack: it shows its navigation item on a
    // bar of its own above its content.
    if (!std::dynamic_pointer_cast<ui::NavigationController>(parentViewController())) {
        auto bar = ZMNavigationBar::create({0, 0, root->bounds().width(), 44});
        bar->setBarStyle(ui::BarStyle::Black);
        bar->setTintColor(kBarTint);
        bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        // The bar shows the screen's own navigation item, so the title view and mode switch set
        // further down appear the same way here as on a navigation stack's bar.
        bar->pushNavigationItem(navigationItem());
        root->addSubview(bar);
        m_ownBar = bar;
        // Makes room for the bar: with a root 416 high the content starts at 44 and is 372 high.
        // The containers are built later from these bounds, so the frame has to be set before a
        // mode is selected.
        m_content->setFrame({0, 44, root->bounds().width(), root->bounds().height() - 44});
    }

    if (fnd::Device::current().compareSystemVersion("5.0") >= 0) {
        auto divider = ui::URLCache::shared()->imageForURL("bundle://bar_button_seperator.png");
        // This control gets its two buttons from buttonFor and reports taps through
        // touchUpInsideSegmentIndex, while the plain control below reports through an action.
        // m_modeSwitch can hold either, so its type is tested before use.
        m_modeSwitch = ZMSegmentControl::create(2, {40, 30}, divider, 0, selfAs<ZMSegmentControlDelegate>(this));
    } else {
        auto segments = ui::SegmentedControl::create({});
        segments->insertSegmentWithImage(zm::imageWithName("list_mode_onepic"), 0);
        segments->insertSegmentWithImage(zm::imageWithName("mrf_list_mode"), 1);
        segments->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
        segments->setFrame({0, 0, 80, 30});
        // The screen owns the control and the control owns this action, so the screen is captured
        // weakly to avoid a cycle.
        auto weak = std::weak_ptr<ZMMrfItemDetailViewController>(std::static_pointer_cast<ZMMrfItemDetailViewController>(self()));
        segments->addAction(
            [weak](ui::Control& control) {
                if (auto screen = weak.lock())
                    screen->listTypeChanged(static_cast<ui::SegmentedControl&>(control).selectedSegmentIndex());
            },
            ui::ControlEventValueChanged);
        m_modeSwitch = segments;
    }
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_modeSwitch));

    setTitle("米拉斐");
    auto titleView = ui::View::create({0, 0, 140, 40});
    titleView->setBackgroundColor(gfx::Color::clear());
    m_titleLabel = ui::Label::create({0, 0, 90, 40});
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setTextColor(gfx::Color::whiteColor());
    m_titleLabel->setFont(gfx::Font::boldSystemFont(20));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setText("米拉斐");
    titleView->addSubview(m_titleLabel);
    m_cityButton = ZMImageRightButton::create({90, 10, 60, 30});
    m_cityButton->setImage(zm::imageWithName("mrf_city_select_arrow"));
    m_cityButton->titleLabel()->setFont(gfx::Font::systemFont(12));
    m_cityButton->setTitleColor(gfx::Color::whiteColor());
    m_cityButton->setTitleColor(gfx::Color::gray(), ui::ControlStateHighlighted);
    m_cityButton->addTarget(std::static_pointer_cast<ZMMrfItemDetailViewController>(self()),
                            &ZMMrfItemDetailViewController::cityButtonTapped, ui::ControlEventTouchUpInside);
    titleView->addSubview(m_cityButton);
    navigationItem()->setTitleView(titleView);
    cityButtonTitle();

    // Selecting the first segment builds picture mode.
    if (auto control = std::dynamic_pointer_cast<ZMSegmentControl>(m_modeSwitch))
        control->setSelectedSegmentIndex(0);
    else {
        std::static_pointer_cast<ui::SegmentedControl>(m_modeSwitch)->setSelectedSegmentIndex(0);
        // Called directly so that picture mode gets built here whatever events the plain control
        // sends for a selection made in code.
        listTypeChanged(0);
    }
    // Nothing is held yet but items are still expected. The loading view stays until
    // loadItemsSuccess, loadItemsFailed or loadCityItemsFailed hides it.
    if (m_model->currentItemDetailArray().empty() && !m_model->isCurrentCatItemsLoadFinished())
        showLoadingView(true);
}

void ZMMrfItemDetailViewController::viewWillAppear(bool animated) {
    ZMLeftCancelViewController::viewWillAppear(animated);
    // Tells whether an alert may be shown: reports can arrive while the screen is covered or is a
    // page out of sight.
    m_isViewShowing = true;
}

void ZMMrfItemDetailViewController::viewWillDisappear(bool animated) {
    ZMLeftCancelViewController::viewWillDisappear(animated);
    m_isViewShowing = false;
}

// Drops each view so that loadView can start afresh. The builders take a set pointer to mean
// "already built", so one left behind would keep parts of the old view in use. The model and
// m_currentItemNo stay, which lets the new view return to the same items.
void ZMMrfItemDetailViewController::viewDidUnload() {
    stopCountDowns();
    for (auto& view : m_itemViews)
        view.reset();
    m_scroller.reset();
    m_cardsScroll.reset();
    m_shadow.reset();
    m_pictureContainer.reset();
    m_cardsFailedView.reset();
    m_listContainer.reset();
    m_tableView.reset();
    m_catStrip.reset();
    // Must be emptied together with the strip: createMrfCatButtons does nothing while buttons
    // exist, and the new strip would stay blank.
    m_catButtons.clear();
    m_preSelectedCatBtn.reset();
    m_modeSwitch.reset();
    m_titleLabel.reset();
    m_cityButton.reset();
    m_loadingView.reset();
    m_noDataTip.reset();
    m_ownBar.reset();
    m_content.reset();
}

// The slots are null until setCurrentItemNo has built the cards, and again after the view is
// unloaded, hence the test.
void ZMMrfItemDetailViewController::stopCountDowns() {
    for (const auto& view : m_itemViews)
        if (view)
            view->stopCountDown();
}

void ZMMrfItemDetailViewController::buildPictureContainer() {
    // Lays down the background alone; the cards need items and are added by setCurrentItemNo once
    // there are some.
    if (m_pictureContainer)
        return;
    m_pictureContainer = ui::View::create(m_content->bounds());
    m_pictureContainer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto background = ui::ImageView::create(m_pictureContainer->bounds());
    background->setImage(zm::imageWithName("mrf_big_pciture_background"));
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_pictureContainer->addSubview(background);
}

void ZMMrfItemDetailViewController::buildListContainer() {
    if (m_listContainer)
        return;
    const gfx::Rect bounds = m_content->bounds();
    m_listContainer = ui::View::create(bounds);
    m_listContainer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_listContainer->setBackgroundColor(gfx::Color::white(0.976));
    m_tableView = ui::TableView::create({0, kTableTop, bounds.width(), bounds.height() - kTableTop}, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setRowHeight(ZMMrfItemViewCell::kRowHeight);
    m_tableView->setBackgroundColor(gfx::Color::white(0.976));
    m_tableView->setSeparatorColor(gfx::Color::white(0.933));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_listContainer->addSubview(m_tableView);
    // Added after the table so that it covers the 7 points where the two overlap.
    auto strip = ui::ImageView::create({0, 0, 320, kStripHeight});
    strip->setImage(zm::imageWithName("mrf_cat_scroll_background"));
    // Touches have to get through the image view to the category buttons inside it.
    strip->setUserInteractionEnabled(true);
    m_catStrip = ui::ScrollView::create({0, 0, 320, 30});
    m_catStrip->setShowsHorizontalScrollIndicator(false);
    m_catStrip->setShowsVerticalScrollIndicator(false);
    strip->addSubview(m_catStrip);
    m_listContainer->addSubview(strip);
}

// --- modes ---

ui::Ref<ui::Button> ZMMrfItemDetailViewController::buttonFor(ZMSegmentControl&, std::size_t index) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 40, 30});
    // Segment 0 is picture mode and segment 1 the list, the same numbers listTypeChanged takes.
    // The left and right skins make the pair look like one control.
    const bool list = index == 1;
    button->setImage(zm::imageWithName(list ? "mrf_list_mode.png" : "list_mode_onepic.png"));
    const std::string skin = list ? "right_icon_bar_button" : "left_icon_bar_button";
    button->setBackgroundImage(zm::imageWithName(skin + ".png"));
    button->setBackgroundImage(zm::imageWithName(skin + "_selected.png"), ui::ControlStateHighlighted);
    // Pressed and selected use the same picture, so the look does not jump between touching a
    // segment and having it selected.
    button->setBackgroundImage(zm::imageWithName(skin + "_selected.png"), ui::ControlStateSelected);
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

void ZMMrfItemDetailViewController::touchUpInsideSegmentIndex(std::size_t index) {
    listTypeChanged(static_cast<int>(index));
}

// Switches mode: 1 is the list, any other value is pictures. Each branch sets the mode, builds its
// container if needed, takes over the position from the other mode and then swaps the containers.
// refreshDisplay comes last, when the target container exists and the category is settled.
void ZMMrfItemDetailViewController::listTypeChanged(int selectedSegment) {
    // Holds a strong reference to the screen until the method returns, so that a callback which
    // lets go of the screen cannot destroy it halfway. Other methods that call out to the model or
    // to other screens do the same.
    auto protector = self();
    hideTip();
    if (selectedSegment == 1) {
        m_titleLabel->setText("团购列表");
        // Set before the model is called, so that a report arriving during those calls is handled
        // as one for the list.
        m_currentType = 1;
        restartListPaging();
        buildListContainer();
        // Known categories get their buttons at once; unknown ones are requested, and
        // loadMrfCatSuccess builds the buttons when they arrive.
        if (!m_model->mrfCats().empty() && m_catButtons.empty())
            createMrfCatButtons();
        else if (m_model->mrfCats().empty())
            m_model->loadMirafeoCats();
        // The table has to know its current rows before it can be scrolled to one of them.
        m_tableView->reloadData();
        if (m_scroller) {
            // Card 5 becomes the top row 5. The scroller may still hold a number from a longer
            // list, so it is checked against the present items; a row that does not exist must not
            // be scrolled to.
            const int n = m_scroller->currentItemNo();
            if (n >= 0 && static_cast<std::size_t>(n) < m_model->currentItemDetailArray().size())
                m_tableView->scrollToRowAtIndexPath({0, static_cast<std::size_t>(n)}, ui::TableViewScrollPosition::Top, false);
        }
        setBtnOfCatSelected(m_model->currentCat());
        animateView(1);
    } else {
        m_titleLabel->setText("米拉斐");
        m_currentType = 0;
        buildPictureContainer();
        if (m_tableView) {
            // The topmost visible row becomes the card: with rows 7 to 12 in sight, card 7 is
            // shown. With 20 items that row can be the pager's row 20, which setCurrentItemNo
            // pulls back to 19.
            const auto rows = m_tableView->indexPathsForVisibleRows();
            if (!rows.empty())
                m_currentItemNo = static_cast<int>(rows.front().row);
        }
        // Picture mode has no "nothing here" tip, so an empty finished category gives way to the
        // one with all items. This follows the row lookup above because it has to override the
        // position with 0.
        if (isCatFinishedAndEmpty()) {
            m_model->setCurrentCat(ZMMrfModel::kAllCategory);
            m_model->showItemsOfCat(ZMMrfModel::kAllCategory);
            m_currentItemNo = 0;
        }
        animateView(2);
    }
    refreshDisplay();
}

// Direction 1 goes to the list, any other value to the pictures. The target container must already
// be built.
void ZMMrfItemDetailViewController::animateView(int direction) {
    const auto& to = direction == 1 ? m_listContainer : m_pictureContainer;
    const auto& from = direction == 1 ? m_pictureContainer : m_listContainer;
    // Flips when the other mode is on screen. On the first showing there is nothing to flip from,
    // so the container is simply added below; choosing the mode already shown does neither.
    if (from && from->superview() == m_content) {
        ui::Animation::transitionFromView(from, to, kFlipDuration,
                                          direction == 1 ? ui::AnimationOptionTransitionFlipFromLeft
                                                         : ui::AnimationOptionTransitionFlipFromRight);
        return;
    }
    if (to->superview() != m_content) {
        to->setFrame(m_content->bounds());
        m_content->addSubview(to);
    }
}

// Both halves are needed: an empty list that is still loading must not be reported as a category
// without goods.
bool ZMMrfItemDetailViewController::isCatFinishedAndEmpty() const {
    return m_model->isCurrentCatItemsLoadFinished() && m_model->currentItemDetailArray().empty();
}

void ZMMrfItemDetailViewController::hideTip() {
    if (m_noDataTip)
        m_noDataTip->removeFromSuperview();
}

void ZMMrfItemDetailViewController::cityButtonTitle() {
    if (!m_cityButton)
        return;
    // The city's name appears while the city category is shown. The model may remember a city
    // while another category is on display, and the button then reads 全国.
    const bool city = m_model->currentCat() == ZMMrfModel::kCityCategory && m_model->currentCity();
    m_cityButton->setTitle(city ? *m_model->currentCity() : std::string(ZMMrfCityListViewController::kWholeCountry));
}

// Brings the current mode, the city button and the category strip in line with the model. Callers
// change the model and m_currentItemNo first and then call this.
void ZMMrfItemDetailViewController::refreshDisplay() {
    // The model can report before the view is loaded or after it was unloaded, when there is
    // nothing to draw on.
    if (!isViewLoaded())
        return;
    hideTip();
    if (m_currentType == 1) {
        if (isCatFinishedAndEmpty()) {
            // The tip is built once, but its text is chosen each time, since the category or the
            // city may have changed since it was last shown.
            if (!m_noDataTip) {
                m_noDataTip = ZMNoDataTipView::create({0, kTableTop, 320, 386});
                m_noDataTip->setTipImage(zm::imageWithName("mrf_no_data_tip"));
                m_noDataTip->tipLabel()->setFont(gfx::Font::systemFont(14));
                m_noDataTip->tipLabel()->setNumberOfLines(0);
            }
            std::string text = "今天没有此类目商品，明天再来看看吧！";
            // The city category can be empty for two reasons: a chosen city has no goods today, or
            // no city has been chosen yet. The second text asks the user to choose one.
            if (m_model->currentCat() == ZMMrfModel::kCityCategory)
                text = m_model->currentCity() ? "该城市今天没有城市生活商品，看看其它的吧！" : "没有城市生活商品，请先选择您所在城市！";
            m_noDataTip->tipLabel()->setText(text);
            m_listContainer->addSubview(m_noDataTip);
        }
        m_tableView->reloadData();
    } else {
        setCurrentItemNo(m_currentItemNo);
    }
    cityButtonTitle();
    setBtnOfCatSelected(m_model->currentCat());
}

void ZMMrfItemDetailViewController::setCurrentItemNo(int n) {
    // Without items there is no valid card number, and the upper limit of the clamp below would be
    // -1, under its lower limit of 0. Returning here rules that out.
    const auto& details = m_model->currentItemDetailArray();
    if (details.empty() || !m_pictureContainer)
        return;
    if (!m_scroller) {
        const gfx::Rect bounds = m_pictureContainer->bounds();
        std::vector<ui::Ref<ui::View>> views;
        // Lays the cards side by side: the first starts one card width left of zero, the second at
        // zero, the third one width to the right.
        for (std::size_t i = 0; i < m_itemViews.size(); ++i) {
            m_itemViews[i] = ZMMrfItemView::create(
                {ZMMrfItemView::kWidth * (static_cast<double>(i) - 1), 10, ZMMrfItemView::kWidth, ZMMrfItemView::kHeight});
            views.push_back(m_itemViews[i]);
        }
        // Centred in the container; a container shorter than the cards (a page above the tab bar) shows
        // their tops and scrolls up and down to their bottoms.
        const double top = std::max(0.0, std::round((bounds.height() - kCardsHeight) / 2));
        m_cardsScroll = ui::ScrollView::create(bounds);
        m_cardsScroll->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_cardsScroll->setShowsVerticalScrollIndicator(false);
        m_cardsScroll->setShowsHorizontalScrollIndicator(false);
        // In a container 372 high, (372 - 416) / 2 is -22, so the top is 0 and the content 416
        // high, leaving 44 points to scroll. In one 460 high the top is 22 and the content 460, so
        // nothing scrolls.
        m_cardsScroll->setContentSize({bounds.width(), std::max(bounds.height(), top + kCardsHeight)});
        m_pictureContainer->addSubview(m_cardsScroll);
        m_scroller = ZMHorizontalScrollView::create({22, top, ZMMrfItemView::kWidth, kCardsHeight}, views);
        m_scroller->setContentSize({ZMMrfItemView::kWidth * 3, kCardsHeight});
        // Through this the scroller reads its items with currentDatas and asks for more with
        // loadMoreData.
        m_scroller->setDataDelegate(selfAs<ZMScrollViewDataDelegate>(this));
        m_cardsScroll->addSubview(m_scroller);
        m_shadow = ui::ImageView::create(bounds);
        m_shadow->setImage(zm::imageWithName("mrf_big_picture_shadow"));
        // The shadow lies over the cards, so it must let touches through to them and their
        // buttons.
        m_shadow->setUserInteractionEnabled(false);
        m_shadow->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_pictureContainer->addSubview(m_shadow);
    }
    // With 5 items, 9 becomes 4 and -1 becomes 0, so callers may pass a position left over from
    // another list.
    m_currentItemNo = std::clamp(n, 0, static_cast<int>(details.size()) - 1);
    m_scroller->setCurrentItemNo(m_currentItemNo);
}

// --- categories ---

void ZMMrfItemDetailViewController::createMrfCatButtons() {
    // The categories and the strip can come in either order, so this is called both when the
    // categories arrive and when list mode opens. It waits until both are there, and the test for
    // existing buttons prevents a second set.
    if (m_model->mrfCats().empty() || !m_catButtons.empty() || !m_catStrip)
        return;
    double x = 10;
    auto target = std::static_pointer_cast<ZMMrfItemDetailViewController>(self());
    for (const fnd::Value& entry : m_model->mrfCats()) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setTitle(entry["title"].stringValue());
        // The category's id is kept as an integer tag and turned back into text by
        // showItemDetailArray, so ids must be plain decimal numbers; leading zeros, for one, would
        // be lost.
        button->setTag(fnd::intValue(entry["subtitle"].stringValue()));
        button->titleLabel()->setFont(gfx::Font::boldSystemFont(12));
        button->layer().cornerRadius = 4;
        button->setBackgroundColor(gfx::Color::clear());
        button->setTitleColor(gfx::Color::gray());
        button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateSelected);
        button->addTarget(target, &ZMMrfItemDetailViewController::showItemDetailArray, ui::ControlEventTouchUpInside);
        const double width = gfx::widthOfText(button->titleForState(ui::ControlStateNormal), button->titleLabel()->font());
        // Each button is its text plus 20 points wide, with 10 points between buttons: a text 30
        // wide gives a button from 10 to 60, and the next starts at 70.
        button->setFrame({x, 2, width + 20, 25});
        x = button->frame().maxX() + 10;
        m_catStrip->addSubview(button);
        m_catButtons.push_back(button);
    }
    // There is at least one button here, because an empty category list returned at the top.
    m_catStrip->setContentSize({m_catButtons.back()->frame().maxX(), m_catStrip->bounds().height()});
    // The current category may have been chosen before the buttons existed, so its highlight is
    // applied now.
    setBtnOfCatSelected(m_model->currentCat());
}

// Finds the button by the category's number. A category without a button leaves the highlight and
// the strip as they are, which also covers calls made before the buttons exist.
void ZMMrfItemDetailViewController::setBtnOfCatSelected(const std::string& category) {
    const int tag = fnd::intValue(category);
    const auto found = std::find_if(m_catButtons.begin(), m_catButtons.end(),
                                    [tag](const ui::Ref<ui::Button>& button) { return button->tag() == tag; });
    if (found == m_catButtons.end())
        return;
    // The old button is reset before the new one is coloured, so selecting the same button again
    // leaves it highlighted.
    if (m_preSelectedCatBtn) {
        m_preSelectedCatBtn->setTitleColor(gfx::Color::gray());
        m_preSelectedCatBtn->setBackgroundColor(gfx::Color::clear());
    }
    const ui::Ref<ui::Button>& button = *found;
    button->setTitleColor(gfx::Color::whiteColor());
    button->setBackgroundColor(gfx::Color::white(0.392));
    m_preSelectedCatBtn = button;
    // The button goes to the strip's left edge as far as the strip scrolls: further, the strip would show
    // the highlighted button alone with the others scrolled away, or nothing at all.
    const double furthest = std::max(0.0, m_catStrip->contentSize().width - m_catStrip->bounds().width());
    // With content 600 wide in a strip of 320 the limit is 280: a button at 400 would ask for 390
    // and gets 280, one at 10 gets 0. Content narrower than the strip gives a limit of 0 and does
    // not move.
    m_catStrip->setContentOffset({std::clamp(button->frame().x() - 10, 0.0, furthest), 0}, true);
}

// Runs on a tap on a category button. The position goes back to the first item because the old
// number means nothing in another category. The table needs no test, since the button lives in the
// same container.
void ZMMrfItemDetailViewController::showItemDetailArray(ui::Control& button) {
    auto protector = self();
    hideTip();
    m_currentItemNo = 0;
    const std::string category = fnd::stringWithFormat("%d", button.tag());
    setBtnOfCatSelected(category);
    m_model->showItemsOfCat(category);
    // Follows showItemsOfCat so that the items already held for the new category form the
    // baseline.
    restartListPaging();
    refreshDisplay();
    m_tableView->setContentOffset({0, 0}, true);
}

// Shows a category in whichever mode is active. Unlike a tap on the strip it can run before list
// mode was ever opened, so the table may be missing.
void ZMMrfItemDetailViewController::showItemOfType(const std::string& category) {
    auto protector = self();
    m_model->setCurrentCat(category);
    if (m_tableView)
        m_tableView->setContentOffset({0, 0}, true);
    m_model->showItemsOfCat(category);
    restartListPaging();
    m_currentItemNo = 0;
    // Picture mode needs the loading view to show that items are on their way; in the list the
    // pager's last row does that. Passing the model's state also hides a view left from an earlier
    // load.
    if (m_currentType == 0)
        showLoadingView(m_model->isCurrentCatItemsLoading());
    refreshDisplay();
}

// --- the city ---

void ZMMrfItemDetailViewController::showCityController() {
    // The list and its navigation controller are built once and presented again on later visits.
    if (!m_cityList) {
        const std::string& located = m_model->gpsCity();
        // The model gives an empty text when no city was located, while the list expects an absent
        // value for that.
        m_cityList = ZMMrfCityListViewController::initWithGPSCity(located.empty() ? std::nullopt
                                                                                   : std::optional<std::string>(located));
        m_cityList->setDelegate(selfAs<ZMMrfCityListDelegate>(this));
        auto navigation = ZMNavigationController::createWithRootViewController(m_cityList);
        navigation->navigationBar()->setTintColor(kBarTint);
        m_cityNavigation = navigation;
    }
    // Set on each opening, since the city can also change outside the list, for example through
    // the located-city alert.
    m_cityList->setCurrentCity(m_model->currentCity().value_or(ZMMrfCityListViewController::kWholeCountry));
    presentModalViewController(m_cityNavigation, true);
}

// Takes the choice from the city list and from the located-city alert alike.
void ZMMrfItemDetailViewController::selectCity(const std::string& city) {
    // A missing current city is unequal to any name, so a first choice goes through.
    if (m_model->currentCity() == city)
        return;
    // 全国 is not a city and is not stored as one in the model; it simply leads to the category with
    // all items.
    if (city == ZMMrfCityListViewController::kWholeCountry) {
        showItemOfType(ZMMrfModel::kAllCategory);
        return;
    }
    // The order matters: the new city is set, the items held for the old one are dropped, and then
    // the category is shown. Without the clearing, the old city's items would still be held under
    // the same category.
    m_model->setCurrentCity(city);
    m_model->clearDataForCat(ZMMrfModel::kCityCategory);
    showItemOfType(ZMMrfModel::kCityCategory);
}

// --- the model's reports ---

void ZMMrfItemDetailViewController::showLoadingView(bool shown) {
    showScreenLoadingView(m_loadingView, *this, shown);
}

// Closes a load in both modes: it updates the pager, hides the loading view, settles which card to
// show and redraws. The pager is updated first because the redraw asks it whether the list needs
// an extra row.
void ZMMrfItemDetailViewController::loadItemsSuccess() {
    auto protector = self();
    // A page adding no item ends the list's paging, whatever the model still expects.
    const std::size_t held = m_model->currentItemDetailArray().size();
    // A failure page left from an earlier attempt would otherwise cover the new cards.
    if (m_cardsFailedView)
        m_cardsFailedView->removeFromSuperview();
    // With a baseline of 20 and 35 held, 15 items are reported. If the model now holds fewer than
    // the baseline, 0 is passed, as the unsigned subtraction would wrap to a huge number.
    m_listPager.pageLoaded(held > m_listPaged ? held - m_listPaged : 0, !m_model->isCurrentCatItemsLoadFinished());
    m_listPaged = held;
    showLoadingView(false);
    if (m_scroller) {
        const int n = m_scroller->currentItemNo();
        const int held = static_cast<int>(m_model->currentItemDetailArray().size());
        // A user who had pulled past the last card is moved on to the first new one: at card 19 of
        // 20, with 40 held now, min(19 + 1, 39) gives 20. If nothing was added, min(20, 19) stays
        // at 19. Card 0 stays at 0.
        if (n >= 0 && n < held)
            m_currentItemNo = n == 0 ? 0 : std::min(n + (m_scroller->isScrollToEnd() ? 1 : 0), held - 1);
    }
    refreshDisplay();
}

// Reports a failure in one of three ways: as the pager's row in list mode, as a page with a retry
// when there are no cards, or as an alert when there are cards and the screen is in sight.
void ZMMrfItemDetailViewController::loadItemsFailed(fnd::Value) {
    auto protector = self();
    showLoadingView(false);
    if (m_currentType == 1) {
        m_listPager.pageFailed();
        // The pager's state alone changes nothing on screen; its row has to be drawn again.
        if (m_tableView)
            m_tableView->reloadData();
        return;
    }
    // With no card to show, the page itself says so and asks again on a tap (an alert would leave it blank,
    // and a page of the home strip that is not in sight shows none).
    if (m_model->currentItemDetailArray().empty() && m_pictureContainer) {
        showCardsFailedView();
        return;
    }
    if (m_isViewShowing)
        showLoadFaileAlert();
}

void ZMMrfItemDetailViewController::showCardsFailedView() {
    // Built once and reused. Its tap handler holds the screen weakly, because the screen owns this
    // view.
    if (!m_cardsFailedView) {
        const ui::Weak<ZMMrfItemDetailViewController> weak =
            std::static_pointer_cast<ZMMrfItemDetailViewController>(self());
        m_cardsFailedView = ZMErrorView::create(zm::imageWithName("loadingFailed"), kFailedTitle, kFailedDetail,
                                                [weak](ui::Control&) {
                                                    auto screen = weak.lock();
                                                    if (!screen)
                                                        return;
                                                    // The failure page goes before the request is sent,
                                                    // so that a failure reported during the call can put
                                                    // it back up.
                                                    screen->m_cardsFailedView->removeFromSuperview();
                                                    screen->showLoadingView(true);
                                                    screen->m_model->loadMoreItemsForCat(screen->m_model->currentCat());
                                                });
        m_cardsFailedView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    // Set on each showing, as the container may have changed size since the view was made.
    m_cardsFailedView->setFrame(m_pictureContainer->bounds());
    m_pictureContainer->addSubview(m_cardsFailedView);
}

void ZMMrfItemDetailViewController::showLoadFaileAlert() {
    auto alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this), "确定");
    // The tag lets alertViewDidDismissWithButtonIndex recognise this alert and put the scroller
    // back.
    alert->setTag(kLoadFailedAlertTag);
    alert->show();
}

void ZMMrfItemDetailViewController::loadCityItemsFailed(fnd::Value) {
    auto protector = self();
    showLoadingView(false);
    if (m_currentType == 1) {
        m_listPager.pageFailed();
        // A full refresh instead of a plain reload, so the tip, the city button and the category
        // highlight follow as well.
        refreshDisplay();
    }
}

// Has no effect before list mode has built the strip; listTypeChanged then makes the buttons from
// the categories the model holds.
void ZMMrfItemDetailViewController::loadMrfCatSuccess() { createMrfCatButtons(); }

// --- the picture scroller's data ---

bool ZMMrfItemDetailViewController::isDataLoadFinished() { return m_model->isCurrentCatItemsLoadFinished(); }

bool ZMMrfItemDetailViewController::isDataLoading() { return m_model->isCurrentCatItemsLoading(); }

// The list's pager asks through the same model call, so both modes extend one shared list of
// items.
void ZMMrfItemDetailViewController::loadMoreData() { m_model->loadMoreItemsForCat(m_model->currentCat()); }

std::vector<std::shared_ptr<rt::Object>> ZMMrfItemDetailViewController::currentDatas() {
    const auto& details = m_model->currentItemDetailArray();
    // Hands out a copy whose shared pointers keep the items alive even if the model replaces its
    // list while the scroller still uses them.
    return {details.begin(), details.end()};
}

// --- the list ---

std::size_t ZMMrfItemDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // One extra row stands for the pager while the model expects more and the pager has something
    // to show: 20 items give 21 rows, with row 20 being the pager's.
    const bool more = !m_model->isCurrentCatItemsLoadFinished() && m_listPager.hasRow();
    return m_model->currentItemDetailArray().size() + (more ? 1 : 0);
}

ui::Ref<ui::TableViewCell> ZMMrfItemDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    const auto& details = m_model->currentItemDetailArray();
    // The same comparison as in the row count and in the tap handler; the three have to agree on
    // which row belongs to the pager.
    if (path.row < details.size()) {
        auto cell = std::dynamic_pointer_cast<ZMMrfItemViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
        if (!cell)
            cell = ZMMrfItemViewCell::create(kCellIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        // A reused cell still carries the item of another row, so the item is set for new and
        // reused cells alike.
        cell->setMrfItem(details[path.row]);
        return cell;
    }
    // The pager's callback asks for the current category, so an empty one is replaced before the
    // pager's row is made.
    if (m_model->currentCat().empty())
        m_model->setCurrentCat(ZMMrfModel::kAllCategory);
    return m_listPager.rowForTable(table);
}

std::optional<double> ZMMrfItemDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return ZMMrfItemViewCell::kRowHeight;
}

void ZMMrfItemDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto protector = self();
    const auto& details = m_model->currentItemDetailArray();
    if (path.row < details.size()) {
        // The tapped row also becomes the current card, which keeps the scroller in step with the
        // list.
        m_currentItemNo = static_cast<int>(path.row);
        if (m_scroller)
            m_scroller->setCurrentItemNo(m_currentItemNo);
        // Takes its own shared pointer, since the list is a reference into the model and may
        // change while the page is being pushed.
        const auto item = details[path.row];
        pushItemPage(*item);
    } else if (m_listPager.retry()) {
        // The tap was on the pager's row and a retry was accepted; reloading shows the row's new
        // state.
        table.reloadData();
    }
    table.deselectRowAtIndexPath(path, false);
}

// --- items ---

void ZMMrfItemDetailViewController::pushItemPage(const ZMMrfItem& item) {
    auto* navigation = navigationController();
    // The page is looked up by class and initializer name, so their spelling must match the
    // registration. An item without an id is passed as 0.
    auto page = makeNamedController(kItemScreenClass, "initWithNumIid:fromType:",
                                    {fnd::Value(item.item_id().value_or(0)), fnd::Value(kFromGroupBuying)});
    // Either can be missing: a page of the home strip may have no navigation stack, and the class
    // may not be registered.
    if (!navigation || !page) {
        fnd::logText(fnd::LogLevel::Info, kGroupBuyScreenLog, "no item screen or no navigation stack; nothing is shown");
        return;
    }
    navigation->pushViewController(page, true);
}

void ZMMrfItemDetailViewController::showDetailBtnClicked(fnd::Value sender) {
    auto item = itemOfSender(sender);
    if (!item)
        return;
    // Remembered for later steps: sharing falls back on this item, and a successful join needs it
    // to open the right page.
    m_currentItem = item;
    pushItemPage(*item);
}

void ZMMrfItemDetailViewController::shareBtnClicked(fnd::Value sender) {
    // The sender's own item wins; a sender without one shares the item remembered last, and with
    // neither nothing happens.
    if (auto item = itemOfSender(sender))
        m_currentItem = item;
    if (!m_currentItem)
        return;
    auto weak = std::weak_ptr<ZMMrfItemDetailViewController>(std::static_pointer_cast<ZMMrfItemDetailViewController>(self()));
    // Logged out, the share waits for the login and then runs with the remembered item.
    m_pendingLogin = SystemTabBarDelegate::sharedDelegate()->runWhenSessionAuthorized(self(), [weak] {
        // The item is read when the callback runs, not at the tap, so if another one was
        // remembered in between, that one is shared.
        if (auto screen = weak.lock())
            screen->shareItem(screen->m_currentItem);
    });
}

void ZMMrfItemDetailViewController::shareItem(const rt::Ref<ZMMrfItem>& item) {
    if (!item)
        return;
    fnd::Value pictures = fnd::Value::array();
    // An item without a picture path still adds an entry, an empty text, so the composer gets a
    // list of one in either case.
    pictures.append(AppExecEnvHelper::fullPathForPicUrl(item->fullPicUrl(), 60, 120).value_or(""));
    auto composer = makeNamedController(kShareScreenClass, "initWithImageList:", {pictures});
    if (!composer) {
        fnd::logText(fnd::LogLevel::Info, kGroupBuyScreenLog, "no share composer is registered; nothing is shown");
        return;
    }
    // Called by name because the composer is known here merely as a controller. The text is handed
    // over before the composer is presented.
    composer->performSelector("setSharedContext:", fnd::Value(mrfShareText(*item)));
    presentModalViewController(ZMNavigationController::createWithRootViewController(composer), false);
}

// --- joining, reported by a request object ---

void ZMMrfItemDetailViewController::joinGroupSuccess(fnd::Value request) {
    // The report carries the request object itself, and the answer is read from its JSON; anything
    // else is ignored.
    auto answered = std::dynamic_pointer_cast<RYXRequest>(request.objectValue());
    if (!answered)
        return;
    auto protector = self();
    // Kept in a member because the payment step reads the trade number from it after the alert has
    // closed.
    m_joinResult = ZMModel::modelWithJSON<ZMMrfJoinResult>(answered->responseJSON()["result"]);
    if (!m_joinResult)
        return;
    // A successful application opens the item's page with the group's promotion; other results go
    // to the alert further down.
    if (m_joinResult->result_code() == "SUCCESS_APPLY") {
        auto promotion = m_joinResult->itemPromotionObject();
        if (!promotion || !m_currentItem)
            return;
        // The promotion is given the item before it is handed to the page, so that the page can
        // reach the item through it.
        if (promotion->mrf_prom())
            promotion->mrf_prom()->setMrfItem(m_currentItem);
        auto page = makeNamedController(kItemScreenClass, "initWithNumIid:", {fnd::Value(m_currentItem->item_id().value_or(0))});
        auto* navigation = navigationController();
        // The page comes from a lookup by name, so whether it takes a promotion is checked before
        // the call. Without that method the page is not pushed at all.
        if (!page || !navigation || !page->respondsToSelector("setExternalPromotion:")) {
            fnd::logText(fnd::LogLevel::Info, kGroupBuyScreenLog, "no item screen takes the group's promotion");
            return;
        }
        (void)page->performSelector("setExternalPromotion:", fnd::Value(promotion));
        navigation->pushViewController(page, true);
        return;
    }
    // Not each result has an alert, so the value may be empty. The tag set below decides whether
    // closing the alert leads on to the payment.
    const auto alert = mrfJoinAlertForResult(*m_joinResult);
    if (!alert || !m_isViewShowing)
        return;
    auto shown = ui::AlertView::create(alert->title, alert->message, selfAs<ui::AlertViewDelegate>(this), alert->button);
    shown->setTag(alert->tag);
    shown->show();
}

void ZMMrfItemDetailViewController::joinGroupFailed(fnd::Value) {
    // Out of sight, the failure passes without a message, as the alert would appear over another
    // screen.
    if (!m_isViewShowing)
        return;
    const MrfJoinAlert alert = mrfJoinFailedAlert();
    ui::AlertView::create(alert.title, alert.message, selfAs<ui::AlertViewDelegate>(this), alert.button)->show();
}

// --- alerts ---

void ZMMrfItemDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // The located-city question: its second button takes the located city.
    if (alert.tag() != kLocatedCityAlertTag || index != 1 || m_model->gpsCity().empty())
        return;
    // Stored under the city list's key, so accepting the located city counts like choosing it
    // there. The result of synchronize is dropped: the city is applied even if the write did not
    // go through.
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(fnd::Value(m_model->gpsCity()), ZMMrfCityListViewController::kUserDefaultCityKey);
    (void)defaults.synchronize();
    selectCity(m_model->gpsCity());
}

void ZMMrfItemDetailViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int) {
    if (alert.tag() == kLoadFailedAlertTag && m_scroller) {
        // The content is three cards wide, so an offset of one card width brings the scroller back
        // to its middle card after the failed load.
        m_scroller->setContentOffset({m_scroller->bounds().width(), 0}, true);
        return;
    }
    // Just the alert for an order already made leads to the payment, and the trade number comes
    // from the join result kept earlier.
    if (alert.tag() != kMrfOrderMadeAlertTag || !m_joinResult)
        return;
    const auto tradeNo = mrfJoinTradeNo(*m_joinResult);
    auto* navigation = navigationController();
    // Without a trade number there is nothing to pay for, and without a navigation stack there is
    // nowhere to show the payment page.
    if (!tradeNo || !navigation)
        return;
    auto cashier = makeNamedController("TradeOstrinoWapController", "initWithWapURL:", {fnd::Value(RYX::tradePayURL(*tradeNo))});
    // The order exists at this point, so a missing payment page is logged and the order is left as
    // it is.
    if (!cashier) {
        fnd::logText(fnd::LogLevel::Info, kGroupBuyScreenLog, "no cashier page is registered; the order stays unpaid");
        return;
    }
    navigation->pushViewController(cashier, true);
}

}  // namespace zm
