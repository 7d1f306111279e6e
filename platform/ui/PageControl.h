#pragma once
// Dots for pages: a tap on the right half goes to the next page, on the left half to the previous one,
// and sends "value changed".

#include "platform/ui/Control.h"

namespace ui {

class PageControl : public Control {
public:
    friend struct ui::Access;
    static Ref<PageControl> create(gfx::Rect frame = {}) { return makeRef<PageControl>(frame); }
    std::string className() const override { return "PageControl"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    // Clamped to the pages.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    bool defersCurrentPageDisplay() const { return m_defers; }
    void setDefersCurrentPageDisplay(bool defers) { m_defers = defers; }
    // The page the dots show (differs from currentPage while display is deferred).
    int displayedPage() const { return m_displayed; }
    void updateCurrentPageDisplay() { m_displayed = m_current; }
    // 16 points per dot, 16 high.
    static gfx::Size sizeForNumberOfPages(int pages) { return {16.0 * std::max(pages, 0), 16}; }

    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit PageControl(gfx::Rect frame) : Control(frame) {}

private:
    void updateHidden();

    int m_pages = 0;
    int m_current = 0;
    int m_displayed = 0;
    bool m_hidesForSinglePage = false;
    bool m_defers = false;
};

}  // namespace ui
