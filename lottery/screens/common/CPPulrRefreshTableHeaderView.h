#pragma once
// The pull-to-refresh strip of the lottery tables. As a header (above the content) a drag of the content
// 65 points down, released, starts a reload; as a footer (below the content) a drag of the content's end
// 65 points above the view's bottom, released, loads the next page. It shows an arrow, a status, a
// spinner and the time of the last update, keeps the table's inset open while loading, and tracks each
// pull past the threshold as a click. The owner adds it to its table and forwards the scroll events.

#include "platform/runtime/Ref.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/ScrollView.h"

#include <optional>
#include <string>

namespace zm::lottery {

class CPPulrRefreshTableHeaderView;

class CPPulrRefreshTableHeaderDelegate {
public:
    virtual ~CPPulrRefreshTableHeaderDelegate() = default;
    virtual void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) = 0;
    virtual bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView& view) = 0;
    // Shown after "上次更新时间: "; none: no opinion.
    virtual std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView&) {
        return std::nullopt;
    }
    virtual void pulrRefreshTableFooterDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {}
};

class CPPulrRefreshTableHeaderView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr int kStatePulling = 0;
    static constexpr int kStateNormal = 1;
    static constexpr int kStateLoading = 2;
    // A footer whose list has ended: its text only, and a pull no longer loads (setEndText).
    static constexpr int kStateEnded = 3;
    // A footer whose last page failed: the paging's failure text over the upright arrow; a pull asks again.
    static constexpr int kStateFailed = 4;
    static constexpr int kStyleHeader = 1001;
    static constexpr int kStyleFooter = 1002;
    static constexpr double kPullDistance = 65;
    static constexpr double kLoadingInset = 60;
    static constexpr const char* kLastRefreshKey = "PulrRefreshTableView_LastRefresh";
    static constexpr const char* kPullDownClick = "Button-LotteryPullDownRefresh";
    static constexpr const char* kPullUpClick = "Button-LotteryPullUpRefresh";

    static rt::Ref<CPPulrRefreshTableHeaderView> create(gfx::Rect frame);
    static rt::Ref<CPPulrRefreshTableHeaderView> create(gfx::Rect frame, const std::string& arrowImageName,
                                                         const gfx::Color& textColor);
    std::string className() const override { return "CPPulrRefreshTableHeaderView"; }

    rt::Ref<CPPulrRefreshTableHeaderDelegate> refreshDelegate() const { return m_refreshDelegate.lock(); }
    void setRefreshDelegate(rt::Weak<CPPulrRefreshTableHeaderDelegate> delegate) { m_refreshDelegate = std::move(delegate); }
    int state() const { return m_state; }
    void setState(int state);
    int style() const { return m_style; }
    void setStyle(int style);
    bool showBelow() const { return m_showBelow; }
    // The footer may load only while shown.
    void setHidden(bool hidden);
    void refreshLastUpdatedDate();
    // The footer's ended look, with the list's words for it.
    void setEndText(const std::string& text);
    // The footer's look for the paging's state: the failure look after a failed page, the ended look (with
    // endText) once the paging ended, else the pull look. The owner calls it whenever a page was answered.
    void showPaging(const ui::PageLoader& pager, const std::string& endText);

    void pulrRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void pulrRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    void pulrRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);

    void layoutSubviews() override;

    const rt::Ref<ui::Label>& lastUpdatedLabel() const { return m_lastUpdatedLabel; }
    const rt::Ref<ui::Label>& statusLabel() const { return m_statusLabel; }
    const rt::Ref<ui::ImageView>& arrowImage() const { return m_arrowImage; }
    const rt::Ref<ui::ActivityIndicatorView>& activityView() const { return m_activityView; }

protected:
    explicit CPPulrRefreshTableHeaderView(gfx::Rect frame);

private:
    void build(const std::string& arrowImageName, const gfx::Color& textColor);
    bool isLoading();
    void turnArrow(bool down);

    rt::Weak<CPPulrRefreshTableHeaderDelegate> m_refreshDelegate;
    int m_state = kStateNormal;
    rt::Ref<ui::Label> m_lastUpdatedLabel;
    rt::Ref<ui::Label> m_statusLabel;
    rt::Ref<ui::ImageView> m_arrowImage;
    rt::Ref<ui::ActivityIndicatorView> m_activityView;
    int m_style = kStyleHeader;
    bool m_showBelow = true;
    std::string m_endText;
    std::string m_failedText;
};

}  // namespace zm::lottery
