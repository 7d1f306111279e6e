#pragma once
// A horizontal run of pages one page wide in the middle of a wider view, the neighbours visible beside
// it, paged by swiping anywhere in the view. Pages come from a data source and are recycled; pages away
// from the centre can be faded and shrunk. One page on each side of those in view stays loaded.

#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

#include <optional>
#include <vector>

namespace zm {

class ZMPagedFlowView;

class ZMPagedFlowViewDataSource {
public:
    virtual ~ZMPagedFlowViewDataSource() = default;
    virtual std::optional<int> numberOfPagesInFlowView(ZMPagedFlowView&) { return std::nullopt; }
    virtual ui::Ref<ui::View> flowViewCellForPageAtIndex(ZMPagedFlowView& flowView, int index) = 0;
};

class ZMPagedFlowViewDelegate {
public:
    virtual ~ZMPagedFlowViewDelegate() = default;
    virtual std::optional<gfx::Size> sizeForPageInFlowView(ZMPagedFlowView&) { return std::nullopt; }
};

class ZMPagedFlowView : public ui::View, public ui::ScrollViewDelegate {
public:
    friend struct ui::Access;
    static ui::Ref<ZMPagedFlowView> create(gfx::Rect frame);
    std::string className() const override { return "ZMPagedFlowView"; }

    void setDataSource(std::weak_ptr<ZMPagedFlowViewDataSource> source) { m_dataSource = std::move(source); }
    void setDelegate(std::weak_ptr<ZMPagedFlowViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::PageControl>& pageControl() const { return m_pageControl; }
    void setPageControl(ui::Ref<ui::PageControl> control) { m_pageControl = std::move(control); }
    double minimumPageAlpha = 1;
    double minimumPageScale = 1;

    void reloadData();
    // The page view queued last, taken off the queue; none when empty.
    ui::Ref<ui::View> dequeueReusableCell();

    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    // The loaded range: first index and count.
    std::pair<int, int> visibleRange() const { return {m_visibleStart, m_visibleLength}; }
    // The page view in a slot; none for a page not loaded.
    ui::Ref<ui::View> pageAt(int index) const;
    std::size_t reuseQueueSize() const { return m_reuseQueue.size(); }
    const std::vector<ui::Ref<ui::View>>& reuseQueue() const { return m_reuseQueue; }

    void layoutSubviews() override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    ui::Ref<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;

protected:
    explicit ZMPagedFlowView(gfx::Rect frame);

private:
    void setPagesAtContentOffset(gfx::Point offset);
    void setPageAtIndex(int index);
    void removeCellAtIndex(int index);
    void refreshVisibleCellAppearance();

    ui::Ref<ui::ScrollView> m_scrollView;
    bool m_needsReload = true;
    gfx::Size m_pageSize;
    int m_pageCount = 0;
    std::vector<ui::Ref<ui::View>> m_cells;  // null: not loaded
    int m_visibleStart = 0;
    int m_visibleLength = 0;
    std::vector<ui::Ref<ui::View>> m_reuseQueue;
    ui::Ref<ui::PageControl> m_pageControl;
    std::weak_ptr<ZMPagedFlowViewDataSource> m_dataSource;
    std::weak_ptr<ZMPagedFlowViewDelegate> m_delegate;
};

}  // namespace zm
