#pragma once
// One category item drawn as a tile: its picture (kept in the on-disk memory cache
// "home_categories_image_cache"), a mask picture over everything, title and subtitle; or, for the sub-layout
// types, one sub-tile per child side by side, one above the other, placed by their own frames, or as the
// pages of a paged strip with page dots, an optional page title and automatic page turning. A single tap on
// a sub-tile reports that sub-tile's item to the nearest tile with a delegate. A tile that is the direct
// content of a table cell leaves its taps to the cell. Main thread only.

#include "shopping/search/ZMCategoryItem.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <vector>

namespace ui {
class Label;
class PageControl;
}  // namespace ui

namespace zm {

class HTTPImageView;
class ZMMemoryCache;

class ZMCategoryItemViewDelegate {
public:
    virtual ~ZMCategoryItemViewDelegate() = default;
    virtual void zmCategoryItemClicked(const rt::Ref<ZMCategoryItem>& item) = 0;
};

class ZMCategoryItemView : public ui::View, public ui::ScrollViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kImageCacheName = "home_categories_image_cache";
    static constexpr double kMinimumHeight = 44;
    static constexpr double kPictureRowHeight = 80;
    static constexpr double kDefaultDisplayInterval = 8;
    static constexpr double kPageDotsHeight = 18;
    static constexpr double kBandHeightWithTitle = 38;
    static constexpr double kBandHeightWithoutTitle = 20;

    static ui::Ref<ZMCategoryItemView> initWithFrame(gfx::Rect frame);
    static ui::Ref<ZMCategoryItemView> initWithItem(const rt::Ref<ZMCategoryItem>& item);
    ~ZMCategoryItemView() override;
    std::string className() const override { return "ZMCategoryItemView"; }

    // The row height of an item in a frame: its own height, 80 with a picture, else the texts' height
    // plus 12, never below 44.
    static double heightForItem(const ZMCategoryItem& item, const gfx::Rect& frame);

    const rt::Ref<ZMCategoryItem>& item() const { return m_item; }
    void setItem(const rt::Ref<ZMCategoryItem>& item);
    std::shared_ptr<ZMCategoryItemViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ZMCategoryItemViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const ui::Ref<HTTPImageView>& iconView() const { return m_iconView; }
    const ui::Ref<HTTPImageView>& iconMaskView() const { return m_iconMaskView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& subtitleLabel() const { return m_subtitleLabel; }
    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const ui::Ref<ui::View>& scrollViewBottomBg() const { return m_scrollViewBottomBg; }
    const ui::Ref<ui::PageControl>& pageControl() const { return m_pageControl; }
    const ui::Ref<ui::Label>& childTitleLabel() const { return m_childTitleLabel; }
    const std::vector<ui::Ref<ZMCategoryItemView>>& childrenViews() const { return m_childrenViews; }
    const ui::Ref<ui::View>& hoverView() const { return m_hoverView; }
    // The pending automatic page turn, none when the strip does not turn by itself.
    bool hasPendingPageTurn() const { return m_playTimer && m_playTimer->isValid(); }

    void refreshDisplay();
    void layoutSubviews() override;
    // The strip's page now shown.
    int currentPage() const;
    void gotoNextPage();

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void pageControlCurrentPageChanged();

    void setSelected(bool selected, bool animated = false);
    void showHoverShadow();
    void hideHoverShadow(bool animated);
    bool isDirectContentOfTableViewCell() const;
    // Reports a tapped item to the delegate, else to the tile this one sits in.
    void respondsToDelegate(const rt::Ref<ZMCategoryItem>& item);

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

protected:
    explicit ZMCategoryItemView(gfx::Rect frame) : ui::View(frame) {}

private:
    void loadView();
    void layoutTextContent();
    void layoutSublayoutCustom();
    void layoutSublayoutHorizontal();
    void layoutSublayoutVertical();
    void layoutSublayoutScroll();
    void setupScrollView();
    void setupScrollViewPlayTimer();
    void stopPlayTimer();
    bool turnsPagesByItself() const;
    void showPageTitle(int page);
    ui::Weak<ZMCategoryItemView> weakSelf();

    rt::Ref<ZMMemoryCache> m_sharedCategoryImageCache;
    rt::Ref<ZMCategoryItem> m_item;
    ui::Ref<ui::View> m_hoverView;
    ui::Ref<HTTPImageView> m_iconView;
    ui::Ref<HTTPImageView> m_iconMaskView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_subtitleLabel;
    ui::Ref<ui::ScrollView> m_scrollView;
    ui::Ref<ui::View> m_scrollViewBottomBg;
    ui::Ref<ui::PageControl> m_pageControl;
    ui::Ref<ui::Label> m_childTitleLabel;
    std::vector<ui::Ref<ZMCategoryItemView>> m_childrenViews;
    std::shared_ptr<fnd::Timer> m_playTimer;
    std::weak_ptr<ZMCategoryItemViewDelegate> m_delegate;
};

}  // namespace zm
