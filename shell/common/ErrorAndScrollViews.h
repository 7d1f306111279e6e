#pragma once
// The load-failure block with an optional reload button, a scroll view that takes the touches of the
// screen's side margins, a paging carousel of five recycled item views that asks for more items near
// the end, and page dots drawn in chosen colours and shapes.

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <vector>

namespace zm {

class ZMErrorView : public ui::View {
public:
    friend struct ui::Access;
    using Action = std::function<void(ui::Control&)>;
    // With an action, a reload button of "bundle://reload_button.png" (highlighted
    // "bundle://reload_button_highlighted.png"); without one, no button.
    static ui::Ref<ZMErrorView> create(gfx::ImageRef image, const std::string& title, const std::string& subtitle,
                                       Action action);
    static ui::Ref<ZMErrorView> create(gfx::ImageRef image, const std::string& title, const std::string& subtitle,
                                       gfx::ImageRef buttonImage, gfx::ImageRef buttonHighlightedImage, Action action);
    std::string className() const override { return "ZMErrorView"; }

    void setTitle(const std::string& title);
    void setSubTitle(const std::string& subtitle);
    const ui::Ref<ui::Button>& actionButton() const { return m_actionButton; }
    void setActionButton(ui::Ref<ui::Button> button);
    const ui::Ref<ui::ImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& subtitleLabel() const { return m_subtitleLabel; }
    void layoutSubviews() override;

protected:
    ZMErrorView() : ui::View({}) {}

private:
    ui::Ref<ui::ImageView> m_imageView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_subtitleLabel;
    ui::Ref<ui::Button> m_actionButton;
};

// A scroll view narrower than the 320-point screen whose side margins' touches reach it.
class ZMScrollView : public ui::ScrollView {
public:
    friend struct ui::Access;
    static constexpr double kScreenWidth = 320;
    static ui::Ref<ZMScrollView> create(gfx::Rect frame = {}) { return ui::makeRef<ZMScrollView>(frame); }
    std::string className() const override { return "ZMScrollView"; }
    ui::Ref<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;
    // The margins are outside the bounds, so the scroll view counts them as its own.
    bool pointInside(gfx::Point point, const ui::Event* event) const override;

protected:
    explicit ZMScrollView(gfx::Rect frame) : ui::ScrollView(frame) {}

private:
    bool inMargin(gfx::Point point) const;
};

// What the carousel shows: items of a growing list.
class ZMScrollViewDataDelegate {
public:
    virtual ~ZMScrollViewDataDelegate() = default;
    virtual bool isDataLoadFinished() = 0;
    virtual bool isDataLoading() = 0;
    virtual void loadMoreData() = 0;
    virtual std::vector<std::shared_ptr<rt::Object>> currentDatas() = 0;
    virtual void refreshDisplayWithItem(const std::shared_ptr<rt::Object>&) {}
    virtual void dataLoading() {}
};

// An item view of the carousel shows an item or clears itself for none.
class ZMCarouselItemView {
public:
    virtual ~ZMCarouselItemView() = default;
    virtual void setItem(const std::shared_ptr<rt::Object>& item) = 0;
};

class ZMHorizontalScrollView : public ZMScrollView, public ui::ScrollViewDelegate {
public:
    friend struct ui::Access;
    static constexpr std::size_t kItemViewCount = 5;
    // Five item views (each a ZMCarouselItemView); the owner places view i at x = (i - 1) x page width.
    static ui::Ref<ZMHorizontalScrollView> create(gfx::Rect frame, std::vector<ui::Ref<ui::View>> itemViews);
    std::string className() const override { return "ZMHorizontalScrollView"; }

    const std::vector<ui::Ref<ui::View>>& itemViewArray() const { return m_itemViews; }
    int currentItemNo() const { return m_currentItemNo; }
    // Shows item n (within the list) in the right slot and fills the views around it.
    void setCurrentItemNo(int n);
    void setDataDelegate(std::weak_ptr<ZMScrollViewDataDelegate> delegate) { m_dataDelegate = std::move(delegate); }
    bool isScrollToEnd() const { return m_isScrollToEnd; }

    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

protected:
    explicit ZMHorizontalScrollView(gfx::Rect frame) : ZMScrollView(frame) {}

private:
    void fill(std::size_t slot, const std::vector<std::shared_ptr<rt::Object>>& items, long index);

    std::vector<ui::Ref<ui::View>> m_itemViews;
    int m_currentItemNo = 0;
    gfx::Point m_scrollViewPreOffset;
    std::weak_ptr<ZMScrollViewDataDelegate> m_dataDelegate;
    bool m_isScrollToEnd = false;
};

// Page dots in chosen colours, sizes and shapes; a touch left or right of the current dot turns the page.
class ZMColorPageControl : public ui::Control {
public:
    friend struct ui::Access;
    static ui::Ref<ZMColorPageControl> create(gfx::Rect frame = {}) { return ui::makeRef<ZMColorPageControl>(frame); }
    std::string className() const override { return "ZMColorPageControl"; }

    int type = 0;  // 0 round dots, other values square
    int width = 8;
    int height = 8;
    int gap = 6;
    gfx::Color normalPageColor = gfx::Color::white(185 / 255.0);
    gfx::Color currentPageColor = gfx::Color::white(133 / 255.0);

    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    // The left edge of the first dot in a width.
    double firstDotX(double width) const;

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>&, const ui::Event&) override {}
    void touchesEnded(const std::vector<ui::Touch>&, const ui::Event&) override {}
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit ZMColorPageControl(gfx::Rect frame);

private:
    int m_currentPage = 0;
    int m_numberOfPages = 0;
    bool m_hidesForSinglePage = false;
};

}  // namespace zm
