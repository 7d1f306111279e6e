#pragma once
// "斯特罗", the tag channel: the tags of the men's or women's group (a two-segment control in the bar) in a
// strip at the top, the chosen tag's items one picture at a time in a carousel, and under it the buyer,
// what the buyer did, when, and a favourite button (after a login when nobody is logged in). A tap on a
// picture opens the item screen. Made by name with its plain initialiser; hides the tab bar while pushed.
// Main thread only.

#include "shopping/home/ZMLoveModel.h"
#include "shopping/search/screens/GrayedSegmentedControl.h"

#include "shell/common/Badges.h"
#include "shell/common/ErrorAndScrollViews.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class HTTPImageView;
class HUDActivityView;
class LoginContinuation;

class ZMLoveViewDelegate {
public:
    virtual ~ZMLoveViewDelegate() = default;
    virtual void itemButtonClicked(UIButtonConnectWithObject&) {}
};

// One picture of the carousel, 280 x 260, with its shadow below.
class ZMLoveView : public ui::View, public ZMCarouselItemView {
public:
    friend struct ui::Access;
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 260;
    static ui::Ref<ZMLoveView> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "ZMLoveView"; }

    const rt::Ref<ZMLoveItem>& item() const { return m_item; }
    // None hides the view.
    void setItem(const std::shared_ptr<rt::Object>& item) override;
    void refreshDisplay();
    void setDelegate(std::weak_ptr<ZMLoveViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const ui::Ref<UIButtonConnectWithObject>& itemButton() const { return m_itemButton; }
    void itemButtonClicked();

protected:
    explicit ZMLoveView(gfx::Rect frame);

private:
    void build();

    ui::Ref<HTTPImageView> m_imageView;
    rt::Ref<ZMLoveItem> m_item;
    ui::Ref<UIButtonConnectWithObject> m_itemButton;
    std::weak_ptr<ZMLoveViewDelegate> m_delegate;
};

// The tag strip's texts: no pictures, no borders, each label as wide as its text plus 20.
class ZMLoveTagSegmentControl : public GrayedSegmentedControl {
public:
    friend struct ui::Access;
    static ui::Ref<ZMLoveTagSegmentControl> create();
    std::string className() const override { return "ZMLoveTagSegmentControl"; }
    // None when the selection is outside the labels.
    ui::Ref<ui::Label> labelOfSelectedIndex() const;
    void layoutSubviews() override;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

protected:
    ZMLoveTagSegmentControl();
};

class ZMLoveViewController : public ui::ViewController,
                             public ZMScrollViewDataDelegate,
                             public ZMSegmentControlDelegate,
                             public ZMLoveModelDelegate,
                             public ZMLoveViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMLoveViewController";
    static constexpr const char* kRouteScheme = "loveTags";
    static constexpr double kStripHeight = 60;
    static constexpr double kTagControlHeight = 50;
    static constexpr double kTagWidth = 90;

    static ui::Ref<ZMLoveViewController> create();
    ~ZMLoveViewController() override;

    void loadView() override;
    void viewDidUnload() override;

    void showLoadingView(bool shown);
    // Shown below the strip, or over the whole view when fully; hidden when not shown.
    void showLoadFailed(bool shown, bool fully);
    void refreshItemInfoView();
    void itemButtonClicked(UIButtonConnectWithObject& button) override;
    void collectBtnClicked();
    void refreshTagsView();
    void loveTagChanged();
    // The group control's segment becomes the model's group.
    void loveTypeChanged();

    bool isDataLoadFinished() override;
    bool isDataLoading() override;
    void loadMoreData() override;
    std::vector<std::shared_ptr<rt::Object>> currentDatas() override;
    void refreshDisplayWithItem(const std::shared_ptr<rt::Object>&) override { refreshItemInfoView(); }
    void dataLoading() override { showLoadingView(true); }

    void loadTagsSuccess() override;
    void loadTagsFailed() override;
    void loadDataSuccess() override;
    void loadDataFailed() override;

    ui::Ref<ui::Button> buttonFor(ZMSegmentControl& control, std::size_t index) override;
    void touchUpInsideSegmentIndex(std::size_t index) override;

    const rt::Ref<ZMLoveModel>& loveModel() const { return m_loveModel; }
    const ui::Ref<ui::ScrollView>& loveTagScrollView() const { return m_loveTagScrollView; }
    const ui::Ref<ZMHorizontalScrollView>& loveItemScrollView() const { return m_loveItemScrollView; }
    const std::array<ui::Ref<ZMLoveView>, ZMHorizontalScrollView::kItemViewCount>& loveViews() const { return m_loveViews; }
    const ui::Ref<ui::Label>& buyerNikerLabel() const { return m_buyerNikerLabel; }
    const ui::Ref<ui::Label>& operationLabel() const { return m_operationLabel; }
    const ui::Ref<ui::Label>& timerLabel() const { return m_timerLabel; }
    const ui::Ref<ui::Button>& collectBtn() const { return m_collectBtn; }
    const ui::Ref<ZMLoveTagSegmentControl>& tagsSegmentControl() const { return m_tagsSegmentControl; }
    const ui::Ref<ZMErrorView>& noResultView() const { return m_noResultView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    // The group switch in the bar (the application's segment control, or the platform's before system 5.0).
    const ui::Ref<ui::View>& groupControl() const { return m_groupControl; }

protected:
    ZMLoveViewController();

private:
    ui::Weak<ZMLoveViewController> weakSelf();
    void track(const char* control);
    // The current item when the carousel's number is in range.
    rt::Ref<ZMLoveItem> currentItem();
    void addItemViews();
    // The group control's selected segment; none without a control.
    std::optional<int> selectedGroup() const;

    rt::Ref<ZMLoveModel> m_loveModel;
    ui::Ref<ui::ScrollView> m_loveTagScrollView;
    ui::Ref<ZMHorizontalScrollView> m_loveItemScrollView;
    std::array<ui::Ref<ZMLoveView>, ZMHorizontalScrollView::kItemViewCount> m_loveViews;
    ui::Ref<ui::Label> m_buyerNikerLabel;
    ui::Ref<ui::Label> m_operationLabel;
    ui::Ref<ui::Label> m_timerLabel;
    ui::Ref<ui::Button> m_collectBtn;
    ui::Ref<ZMLoveTagSegmentControl> m_tagsSegmentControl;
    ui::Ref<ZMErrorView> m_noResultView;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::ImageView> m_shadowCoverImage;
    ui::Ref<ui::View> m_groupControl;
    rt::Ref<LoginContinuation> m_pendingLogin;
};

}  // namespace zm
