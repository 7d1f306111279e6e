/*
 * Runs a screen that shows shoppers' items by tag: a strip of tags on top, a picture carousel
 * below, and a caption and favourite button for the picture in view. The model holds the data, and
 * the views read it back by group, tag and carousel position. Choosing a group leads to
 * refreshTagsView and then loveTagChanged, which sets the model's tag and asks for its items if
 * none are held. The answers come back through the model delegate methods, which put the views on
 * screen or show the error view. The carousel pulls its items and further pages through the data
 * delegate methods.
 */
#include "shopping/home/ZMLoveViewController.h"

#include "shopping/search/ZMFavoriteHelper.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

// The divisor is a double on purpose: 249 / 255 in integers would be 0, which is black instead of
// a near-white grey.
const gfx::Color kLoveBackground = gfx::Color::white(249 / 255.0);

// Builds one caption label. The grey runs from 0 (black) to 1 (white), and a shadow, if wanted, is
// white and falls one point below the text.
ui::Ref<ui::Label> infoLabel(gfx::Rect frame, double fontSize, double grey, ui::TextAlignment alignment, bool shadow) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::boldSystemFont(fontSize));
    label->setTextAlignment(alignment);
    label->setTextColor(gfx::Color::white(grey));
    label->setBackgroundColor(gfx::Color::clear());
    if (shadow) {
        label->setShadowColor(gfx::Color::whiteColor());
        label->setShadowOffset({0, 1});
    } else {
        label->setShadowColor(std::nullopt);
    }
    return label;
}

}  // namespace

// --- item view ---

ui::Ref<ZMLoveView> ZMLoveView::initWithFrame(gfx::Rect frame) {
    auto view = ui::makeRef<ZMLoveView>(frame);
    view->build();
    // The view owns the button and the button owns this action, so a strong reference here would
    // keep both alive for good.
    view->m_itemButton->addAction([weak = ui::Weak<ZMLoveView>(view)](ui::Control&) {
        if (auto target = weak.lock())
            target->itemButtonClicked();
    }, ui::ControlEventTouchUpInside);
    return view;
}

ZMLoveView::ZMLoveView(gfx::Rect frame) : ui::View(frame) {}

// Subviews are added once the view is shared, so that they know their superview (touches need it).
void ZMLoveView::build() {
    setBackgroundColor(gfx::Color::clear());
    m_imageView = HTTPImageView::create({10, 0, 260, 260});
    m_imageView->setContentMode(gfx::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->layer().cornerRadius = 10;
    m_imageView->setBackgroundColor(gfx::Color::whiteColor());
    addSubview(m_imageView);
    m_itemButton = UIButtonConnectWithObject::create({0, 0, 260, 260});
    addSubview(m_itemButton);
    // The shadow starts at y 260, just outside the view's own height of 260, so it shows only
    // while the view does not clip its subviews. The carousel is 267 high (260 + 7) to leave room
    // for it.
    auto shadow = ui::ImageView::create({17, 260, 246, 7});
    shadow->setImage(imageWithName("zm_love_item_view_shadow"));
    addSubview(shadow);
}

// The carousel reuses a few of these views, so the same view is given item after item. An object
// of another type leaves the former item in place, though the view is shown again.
void ZMLoveView::setItem(const std::shared_ptr<rt::Object>& item) {
    if (!item) {
        setHidden(true);
        return;
    }
    setHidden(false);
    auto loveItem = std::dynamic_pointer_cast<ZMLoveItem>(item);
    // Compared by pointer: the same object skips the picture request, while a different object
    // with equal content loads again.
    if (!loveItem || loveItem == m_item)
        return;
    m_item = loveItem;
    m_itemButton->setConnectedObj(m_item);
    refreshDisplay();
}

void ZMLoveView::refreshDisplay() {
    if (m_item)
        m_imageView->setUrl(m_item->picUrl() + AppExecEnvHelper::picUrlSuffixForSize(m_item->picUrl(), 250, 430));
}

// Passes the button, not the item, to the delegate; the receiver reads the item from the button's
// connected object, which setItem keeps in step with m_item.
void ZMLoveView::itemButtonClicked() {
    if (auto delegate = m_delegate.lock())
        delegate->itemButtonClicked(*m_itemButton);
}

// --- tag strip control ---

ui::Ref<ZMLoveTagSegmentControl> ZMLoveTagSegmentControl::create() { return ui::makeRef<ZMLoveTagSegmentControl>(); }

ZMLoveTagSegmentControl::ZMLoveTagSegmentControl() {
    setNormalTextColor(gfx::Color::white(0.4));
    setSelectedTextColor(gfx::Color::black());
    setNormalShadowOffset({0, 0});
    setSelectedShadowOffset({0, 0});
    setNormalLabelFont(gfx::Font::boldSystemFont(14));
    setSelectedLabelFont(gfx::Font::boldSystemFont(18));
    setType(1);
}

ui::Ref<ui::Label> ZMLoveTagSegmentControl::labelOfSelectedIndex() const {
    return hasSelection() ? labels()[static_cast<std::size_t>(selectedSegmentIndex())] : nullptr;
}

// Replaces the frames that the base class has just laid out: labels follow each other from the
// left, each as wide as its text in its own font plus 20. The control then takes the summed width,
// which the screen uses as the strip's content width.
void ZMLoveTagSegmentControl::layoutSubviews() {
    GrayedSegmentedControl::layoutSubviews();
    double x = 0;
    for (const auto& label : labels()) {
        label->sizeToFit();
        const double width = gfx::widthOfText(label->text(), label->font());
        label->setFrame({x, 0, width + 20, bounds().height()});
        // The next start is cut to a whole point. A text 33.6 wide gives a label of 53.6, and the
        // next label starts at 53, so neighbours may overlap by less than a point.
        x = std::trunc(x + width + 20);
    }
    const gfx::Rect frame = this->frame();
    setFrame({frame.x(), frame.y(), x, frame.height()});
}

// Picks the tag by the labels' real frames, because their widths differ. A touch past the last
// label does nothing.
void ZMLoveTagSegmentControl::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    if (touches.empty())
        return;
    const double x = touches.front().locationInView(this).x;
    const auto& all = labels();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const gfx::Rect frame = all[i]->frame();
        // Both edges count as inside and the search runs from the left, so on a shared or
        // overlapping edge the left label wins.
        if (frame.x() <= x && x <= frame.maxX()) {
            // A touch on the chosen tag sends no event, so it neither reloads the tag nor moves
            // the carousel back to the start.
            if (static_cast<int>(i) != selectedSegmentIndex()) {
                setSelectedSegmentIndex(static_cast<int>(i));
                sendActionsForControlEvents(ui::ControlEventValueChanged);
            }
            return;
        }
    }
}

// --- screen ---

ui::Ref<ZMLoveViewController> ZMLoveViewController::create() {
    auto screen = ui::makeRef<ZMLoveViewController>();
    // Done here and not in the constructor, because a delegate reference to the screen can be
    // taken only once the screen is under shared ownership.
    screen->m_loveModel->setDelegate(screen->selfAs<ZMLoveModelDelegate>(screen.get()));
    return screen;
}

ZMLoveViewController::ZMLoveViewController() : m_loveModel(ZMLoveModel::create()) { setHidesBottomBarWhenPushed(true); }

ZMLoveViewController::~ZMLoveViewController() {
    // A request still running keeps the model; its answer then reaches no screen.
    m_loveModel->setDelegate({});
}

ui::Weak<ZMLoveViewController> ZMLoveViewController::weakSelf() {
    return std::static_pointer_cast<ZMLoveViewController>(self());
}

void ZMLoveViewController::track(const char* control) { (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), control); }

void ZMLoveViewController::loadView() {
    ui::ViewController::loadView();
    view()->setBackgroundColor(kLoveBackground);
    setTitle("斯特罗");
    const gfx::Rect area = view()->bounds();
    // Centres a layout designed for a height of 460: a view 548 high gives y0 = 44 and puts the
    // carousel at 104. The tag strip does not use y0 and stays at the top.
    const double y0 = (area.height() - 460) / 2;
    const auto weak = weakSelf();

    m_tagsSegmentControl = ZMLoveTagSegmentControl::create();
    m_tagsSegmentControl->addAction([weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->loveTagChanged();
    }, ui::ControlEventValueChanged);
    m_loveTagScrollView = ui::ScrollView::create({0, 0, area.width(), kStripHeight});
    m_loveTagScrollView->setShowsHorizontalScrollIndicator(false);
    m_loveTagScrollView->addSubview(m_tagsSegmentControl);

    std::vector<ui::Ref<ui::View>> pictures;
    for (std::size_t i = 0; i < m_loveViews.size(); ++i) {
        // The index is made a double before 1 is subtracted, since an unsigned 0 - 1 would wrap.
        // The first views land at x -280, 0 and 280.
        m_loveViews[i] = ZMLoveView::initWithFrame(
            {ZMLoveView::kWidth * (static_cast<double>(i) - 1), 0, ZMLoveView::kWidth, ZMLoveView::kHeight});
        m_loveViews[i]->setDelegate(selfAs<ZMLoveViewDelegate>(this));
        pictures.push_back(m_loveViews[i]);
    }
    m_loveItemScrollView = ZMHorizontalScrollView::create({20, y0 + 60, 280, 267}, pictures);
    // Three pages of 280 make 840, and 267 is the picture's 260 plus its 7 of shadow.
    m_loveItemScrollView->setContentSize({840, 267});
    m_loveItemScrollView->setDataDelegate(selfAs<ZMScrollViewDataDelegate>(this));

    m_buyerNikerLabel = infoLabel({10, y0 + 325, 190, 32}, 14, 0.2, ui::TextAlignment::Right, true);
    m_operationLabel = infoLabel({200, y0 + 325, 100, 32}, 14, 0.6, ui::TextAlignment::Left, true);
    m_timerLabel = infoLabel({20, y0 + 350, 280, 22}, 9, 0.6, ui::TextAlignment::Center, false);

    m_collectBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_collectBtn->setFrame({85, y0 + 370, 150, 30});
    setButtonZMStyle(*m_collectBtn, 2);
    m_collectBtn->setTitle("收藏");
    m_collectBtn->setTitleColor(gfx::Color::white(0.4));
    m_collectBtn->setTitleShadowColor(gfx::Color::whiteColor());
    m_collectBtn->titleLabel()->setShadowOffset({0, 1});
    m_collectBtn->addAction([weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->collectBtnClicked();
    }, ui::ControlEventTouchUpInside);

    m_shadowCoverImage = ui::ImageView::create(m_loveTagScrollView->bounds());
    m_shadowCoverImage->setImage(imageWithName("zm_love_tags_shadow.png"));
    // The cover lies over the tag strip, so it must let touches through or no tag could be tapped.
    m_shadowCoverImage->setUserInteractionEnabled(false);
    view()->addSubview(m_shadowCoverImage);

    // The model outlives the view. On the first load there are no tags, and the strip and item
    // views wait for the answers. After an unload the tags are still held, and the screen is
    // rebuilt from them without a new request for tags.
    if (m_loveModel->loveTagArray().empty()) {
        m_loveModel->loadTags();
        showLoadingView(true);
        return;
    }
    view()->insertSubviewBelowSubview(m_loveTagScrollView, m_shadowCoverImage);
    // When the current tag's items are already held, no request is made and no loadDataSuccess
    // follows, so the item views have to be added here.
    addItemViews();
    refreshTagsView();
}

// Shared by loadView and by every successful page load, so it must bear being called again. The
// carousel is added last and so lies above the labels, whose top 2 points it overlaps (it ends at
// y0 + 327, they start at y0 + 325).
void ZMLoveViewController::addItemViews() {
    for (const ui::Ref<ui::View>& shown : std::initializer_list<ui::Ref<ui::View>>{
             m_collectBtn, m_timerLabel, m_operationLabel, m_buyerNikerLabel, m_loveItemScrollView})
        view()->addSubview(shown);
}

// Drops what loadView and the error and loading helpers create again. The model and the group
// control in the bar stay, so the rebuilt view comes back to the same group and tag. Methods that
// may run in between check for a loaded view or a null member first.
void ZMLoveViewController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    m_loveTagScrollView = nullptr;
    m_loveItemScrollView = nullptr;
    m_loveViews = {};
    m_buyerNikerLabel = nullptr;
    m_operationLabel = nullptr;
    m_timerLabel = nullptr;
    m_collectBtn = nullptr;
    m_tagsSegmentControl = nullptr;
    m_noResultView = nullptr;
    m_loadingView = nullptr;
    m_shadowCoverImage = nullptr;
}

void ZMLoveViewController::showLoadingView(bool shown) {
    showScreenLoadingView(m_loadingView, *this, shown);
}

// The error view is made on first use and then reused. Hiding it before it exists does nothing,
// and so does showing it while no view is loaded.
void ZMLoveViewController::showLoadFailed(bool shown, bool fully) {
    if (!shown) {
        if (m_noResultView)
            m_noResultView->removeFromSuperview();
        return;
    }
    if (!isViewLoaded())
        return;
    if (!m_noResultView) {
        // One retry serves both failures: asking for the tags again leads through loadTagsSuccess
        // to loveTagChanged, which requests the items if none are held. The model is held weakly,
        // so the error view does not prolong its life.
        const auto model = std::weak_ptr<ZMLoveModel>(m_loveModel);
        m_noResultView = ZMErrorView::create(imageWithName("loadingFailed"), "数据加载失败", "请检查您的设备是否已联网, 点击重新加载",
                                             [model](ui::Control&) {
                                                 if (auto held = model.lock())
                                                     held->loadTags();
                                             });
        m_noResultView->setBackgroundColor(gfx::Color::whiteColor());
    }
    const gfx::Rect area = view()->bounds();
    const double top = fully ? 0 : kStripHeight;
    m_noResultView->setFrame({0, top, area.width(), area.height() - top});
    // A full failure covers everything. Otherwise the error view goes below the strip, so that
    // another tag can still be chosen; that insertion needs the strip on screen, hence the last
    // branch.
    if (fully)
        view()->addSubview(m_noResultView);
    else if (m_loveTagScrollView && m_loveTagScrollView->superview())
        view()->insertSubviewBelowSubview(m_noResultView, m_loveTagScrollView);
    else
        view()->addSubview(m_noResultView);
}

// Joins the model's items with the carousel's position. The range check matters because the
// position may belong to a longer list than the current tag has, or no items may be held yet.
rt::Ref<ZMLoveItem> ZMLoveViewController::currentItem() {
    const auto* items = m_loveModel->currentLoveItemArray();
    if (!items || !m_loveItemScrollView)
        return nullptr;
    const int n = m_loveItemScrollView->currentItemNo();
    return n >= 0 && static_cast<std::size_t>(n) < items->size() ? (*items)[static_cast<std::size_t>(n)] : nullptr;
}

void ZMLoveViewController::refreshItemInfoView() {
    const auto item = currentItem();
    if (!item || !isViewLoaded())
        return;
    // The space at the end is the only gap between buyer and action, since the two labels are
    // placed edge to edge below.
    m_buyerNikerLabel->setText("买家 " + item->buyerNick() + " ");
    m_operationLabel->setText(item->operateType());
    const double w1 = gfx::widthOfText(m_buyerNikerLabel->text(), m_buyerNikerLabel->font());
    const double w2 = gfx::widthOfText(m_operationLabel->text(), m_operationLabel->font());
    // Centres both labels as one block. With widths 120.5 and 60.3 in a view of 320, the sum is
    // cut to 180 and left is 70; the action then starts at 190.5.
    const double left = std::floor((view()->bounds().width() - std::trunc(w1 + w2)) / 2);
    const gfx::Rect buyer = m_buyerNikerLabel->frame(), operation = m_operationLabel->frame();
    m_buyerNikerLabel->setFrame({left, buyer.y(), w1, buyer.height()});
    m_operationLabel->setFrame({left + w1, operation.y(), w2, operation.height()});
    m_timerLabel->setText(item->operateTime());
    // The favourites helper works on another item type, so a stand-alone object carrying just the
    // id is made for the lookup. An item without an id is looked up as 0.
    auto wapItem = ZMModel::model<ZMWapItem>();
    wapItem->setNum_iid(fnd::Value(item->itemId().value_or(0)));
    const bool kept = ZMFavoriteHelper::sharedHelper()->isExists(wapItem);
    m_collectBtn->setImage(imageWithName(kept ? "is_favorite" : "isnot_favorite"));
}

void ZMLoveViewController::collectBtnClicked() {
    track("Page_Strovia_Button-Favorite");
    if (!RYX::isLoggedIn()) {
        // The tap is made again after the login; the login screen holds the continuation weakly.
        m_pendingLogin = SystemTabBarDelegate::sharedDelegate()->runWhenSessionAuthorized(self(), [weak = weakSelf()] {
            if (auto screen = weak.lock())
                screen->collectBtnClicked();
        });
        return;
    }
    // Read after the login check, so a tap repeated after a login applies to the item in view at
    // that moment.
    const auto item = currentItem();
    if (!item)
        return;
    auto wapItem = ZMModel::model<ZMWapItem>();
    wapItem->setNum_iid(fnd::Value(item->itemId().value_or(0)));
    (void)ZMFavoriteHelper::sharedHelper()->togglerFavoriteInViewController(wapItem, self());
    // The icon is read back from the helper and not flipped here, so it shows what the helper
    // holds.
    refreshItemInfoView();
}

void ZMLoveViewController::itemButtonClicked(UIButtonConnectWithObject& button) {
    auto item = std::dynamic_pointer_cast<ZMLoveItem>(button.connectedObj());
    // An item without an id has no detail screen to open, and without a navigation controller
    // there is nowhere to push one.
    if (!item || !item->itemId() || !navigationController())
        return;
    if (auto screen = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(*item->itemId())}))
        navigationController()->pushViewController(screen, true);
}

// Rebuilds the strip from the model's current group, so the group must be set in the model before
// this is called.
void ZMLoveViewController::refreshTagsView() {
    if (!m_tagsSegmentControl)
        return;
    std::vector<std::string> names;
    if (const auto* tags = m_loveModel->currentTagsArray())
        for (const auto& tag : *tags)
            names.push_back(tag->name());
    // A first guess of 90 per tag, so 5 tags give 450; the control's own layout then replaces it
    // with the width of the texts.
    m_tagsSegmentControl->setFrame({0, 0, static_cast<double>(names.size()) * kTagWidth, kTagControlHeight});
    m_tagsSegmentControl->setItems(std::move(names));
    // Forces the layout now, because the content size below and the centring in loveTagChanged
    // read the resulting frames.
    m_tagsSegmentControl->layoutIfNeeded();
    m_loveTagScrollView->setContentSize({m_tagsSegmentControl->frame().width(), kTagControlHeight});
    const auto index = m_loveModel->indexOfCurrentTagId();
    // When the current tag is not in this group, the first tag is selected, and loveTagChanged
    // then makes it the model's tag.
    m_tagsSegmentControl->setSelectedSegmentIndex(index ? static_cast<int>(*index) : 0);
    loveTagChanged();
}

// Brings strip, model and carousel in line with the selected segment. It runs after a tap on a tag
// and at the end of refreshTagsView, so it also handles the first display and a change of group.
void ZMLoveViewController::loveTagChanged() {
    track("Page_Strovia_Button-Category");
    // Read again on each call, since the labels are measured in their own fonts and the selected
    // one is larger (18 against 14).
    const double contentWidth = m_tagsSegmentControl->frame().width();
    m_loveTagScrollView->setContentSize({contentWidth, kTagControlHeight});
    const auto* tags = m_loveModel->currentTagsArray();
    const int index = m_tagsSegmentControl->selectedSegmentIndex();
    // A group without tags shows an empty strip and carousel and asks for nothing.
    if (!tags || index < 0 || static_cast<std::size_t>(index) >= tags->size()) {
        m_loveTagScrollView->setContentOffset({0, 0});
        showLoadFailed(false, false);
        m_loveItemScrollView->setCurrentItemNo(0);
        return;
    }
    if (auto label = m_tagsSegmentControl->labelOfSelectedIndex()) {
        const double width = view()->bounds().width();
        const double offset = m_loveTagScrollView->contentOffset().x;
        const gfx::Rect frame = label->frame();
        const double x = frame.x() - offset;  // in the view's coordinates: the strip starts at the view's left edge
        // Scrolls the chosen label to the middle. With a width of 320, offset 0 and a label at 300
        // that is 60 wide, its centre is 330 and the new offset is 170, which puts that centre at
        // 160.
        double next = offset - std::trunc(width / 2 - std::trunc(x + frame.width() / 2));
        next = next > 0 ? std::trunc(next) : 0;
        // Holds the scroll at the right end of a long strip: with content 450 wide, the 170 above
        // becomes 130.
        if (next + width > contentWidth)
            next = contentWidth - width;
        m_loveTagScrollView->setContentOffset({next, 0}, true);
    }
    const std::int32_t tag = (*tags)[static_cast<std::size_t>(index)]->tagId();
    // Must come before the check below, because currentLoveItemArray looks up the tag set here.
    // Only a tag with nothing held is asked for; further pages come through loadMoreData.
    m_loveModel->setCurrentTagId(tag);
    if (!m_loveModel->currentLoveItemArray())
        m_loveModel->loadDataForTag(tag);
    showLoadFailed(false, false);
    m_loveItemScrollView->setCurrentItemNo(0);
}

// The bar holds one of two unrelated control classes, depending on the system version, so the type
// is tested at run time.
std::optional<int> ZMLoveViewController::selectedGroup() const {
    if (auto control = std::dynamic_pointer_cast<ZMSegmentControl>(m_groupControl))
        return control->selectedSegmentIndex();
    if (auto control = std::dynamic_pointer_cast<ui::SegmentedControl>(m_groupControl))
        return control->selectedSegmentIndex();
    return std::nullopt;
}

void ZMLoveViewController::loveTypeChanged() {
    // Without a control the group is 0, the men's.
    const int group = selectedGroup().value_or(0);
    // The model changes first: it restores the tag remembered for the group, and both the tracking
    // and refreshTagsView read the result from it.
    m_loveModel->setCurrentGroup(group);
    track(m_loveModel->currentGroup() != ZMLoveModel::kMenGroup ? "Page_Strovia_Button-Girl" : "Page_Strovia_Button-Boy");
    refreshTagsView();
    showLoadFailed(false, false);
}

bool ZMLoveViewController::isDataLoadFinished() { return m_loveModel->isCurrentDataFinished(); }

bool ZMLoveViewController::isDataLoading() { return m_loveModel->isCurrentDataLoading(); }

void ZMLoveViewController::loadMoreData() { m_loveModel->loadDataForTag(m_loveModel->currentTagId()); }

// Returns a new list of references, converted to the base type the carousel works with. The list
// is empty when nothing is held for the tag.
std::vector<std::shared_ptr<rt::Object>> ZMLoveViewController::currentDatas() {
    std::vector<std::shared_ptr<rt::Object>> items;
    if (const auto* held = m_loveModel->currentLoveItemArray())
        items.assign(held->begin(), held->end());
    return items;
}

void ZMLoveViewController::loadTagsSuccess() {
    if (!isViewLoaded())
        return;
    // The switch is built on the first success only, so a later reload of the tags keeps the group
    // the shopper chose.
    if (!navigationItem()->rightBarButtonItem()) {
        // The control is the bar's button before its segment is chosen, so the choice reads the women's group.
        if (fnd::Device::current().compareSystemVersion("5.0") >= 0) {
            auto divider = ui::URLCache::shared()->imageForURL("bundle://bar_button_seperator.png");
            auto control = ZMSegmentControl::create(2, {40, 30}, divider, 0, selfAs<ZMSegmentControlDelegate>(this));
            m_groupControl = control;
            navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(control));
            control->setSelectedSegmentIndex(ZMLoveModel::kWomenGroup);
        } else {
            auto control = ui::SegmentedControl::create({});
            control->insertSegmentWithImage(imageWithName("zm_love_man_item"), 0);
            control->insertSegmentWithImage(imageWithName("zm_love_woman_item.png"), 1);
            control->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
            control->setFrame({0, 0, 80, 30});
            control->addAction([weak = weakSelf()](ui::Control&) {
                if (auto screen = weak.lock())
                    screen->loveTypeChanged();
            }, ui::ControlEventValueChanged);
            m_groupControl = control;
            navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(control));
            control->setSelectedSegmentIndex(ZMLoveModel::kWomenGroup);
            // The model starts in group 0, the men's, so the women's segment chosen above has to
            // be passed on to it.
            loveTypeChanged();
        }
    }
    // On a reload the strip is already in place and is not inserted again.
    if (!m_loveTagScrollView->superview())
        view()->insertSubviewBelowSubview(m_loveTagScrollView, m_shadowCoverImage);
    // When the switch already exists, this is the call that shows the new tags and leads to the
    // request for items.
    refreshTagsView();
}

// Covers the whole view, strip included.
void ZMLoveViewController::loadTagsFailed() {
    showLoadingView(false);
    showLoadFailed(true, true);
}

void ZMLoveViewController::loadDataSuccess() {
    if (!isViewLoaded())
        return;
    showLoadingView(false);
    showLoadFailed(false, false);
    addItemViews();
    // The callback does not say which tag was answered. After a quick change of tag it may be an
    // earlier one, so the current tag's items are read from the model, and there may be none yet.
    const auto* items = m_loveModel->currentLoveItemArray();
    const int n = m_loveItemScrollView->currentItemNo();
    if (items && n >= 0 && static_cast<std::size_t>(n) < items->size()) {
        // At the end, waiting for more: the first of the new items.
        const int next = n == 0 ? 0 : (m_loveItemScrollView->isScrollToEnd() ? n + 1 : n);
        // With 20 items held and the carousel at the end on item 19, a new page moves it to 20. If
        // the page brought nothing new, the limit keeps it on 19. On item 0 it stays there, as
        // after a tag's first page.
        m_loveItemScrollView->setCurrentItemNo(std::min(next, static_cast<int>(items->size()) - 1));
    }
    refreshItemInfoView();
}

void ZMLoveViewController::loadDataFailed() {
    showLoadingView(false);
    showLoadFailed(true, false);
}

// Supplies the two halves of the group switch, 0 for men on the left and 1 for women on the right.
// Any other index gets a plain button without pictures.
ui::Ref<ui::Button> ZMLoveViewController::buttonFor(ZMSegmentControl&, std::size_t index) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 40, 30});
    // Pressed looks come from the pictures set per state below, so the automatic dimming is turned
    // off.
    button->setAdjustsImageWhenHighlighted(false);
    const char* picture = nullptr;
    const char* background = nullptr;
    const char* selectedBackground = nullptr;
    if (index == 0) {
        picture = "zm_love_man_item.png";
        background = "left_icon_bar_button.png";
        selectedBackground = "left_icon_bar_button_selected.png";
    } else if (index == 1) {
        picture = "zm_love_woman_item.png";
        background = "right_icon_bar_button.png";
        selectedBackground = "right_icon_bar_button_selected.png";
    }
    if (!picture)
        return button;
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected})
        button->setImage(imageWithName(picture), state);
    button->setBackgroundImage(imageWithName(background), ui::ControlStateNormal);
    // Pressed and selected share one background, so a segment looks chosen as soon as it is
    // touched.
    button->setBackgroundImage(imageWithName(selectedBackground), ui::ControlStateHighlighted);
    button->setBackgroundImage(imageWithName(selectedBackground), ui::ControlStateSelected);
    return button;
}

// The index is not used: loveTypeChanged reads the segment from m_groupControl, so that member
// must be set before the control can report a choice.
void ZMLoveViewController::touchUpInsideSegmentIndex(std::size_t) { loveTypeChanged(); }

}  // namespace zm
