#pragma once
// The pull-to-refresh strip above a table's content: pulled down past 65 points and released it asks its
// delegate to reload, shows a spinner while the delegate loads, and keeps the time of the last update
// ("最后更新: yyyy-MM-dd a hh:mm") in the user defaults, so a new strip shows it after a relaunch. The owner
// adds it to the scroll view just above the content (frame y = −height) and forwards the scroll events; a
// screen that runs its own rules may drive the states directly instead.
//
// Making a stamp's text loads the locale's whole date formatter, and a load usually ends with the strip out of
// sight above the content (a launch's first loads among them): the text is made when the strip is drawn in
// sight, when its label is asked for, and when the stamp is kept -- before another strip reads the defaults and
// when the application leaves the foreground.

#include "platform/foundation/Date.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <optional>
#include <string>

namespace ui {

class PullRefreshHeaderView;

// Every operation is optional: no answer means not loading and "now" as the time of the update.
class PullRefreshHeaderDelegate {
public:
    virtual ~PullRefreshHeaderDelegate() = default;
    virtual void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {}
    virtual std::optional<bool> pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView&) { return std::nullopt; }
    virtual std::optional<fnd::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
        return std::nullopt;
    }
};

class PullRefreshHeaderView : public View {
public:
    friend struct ui::Access;
    static constexpr int kStatePulling = 0;  // released now, it reloads
    static constexpr int kStateNormal = 1;
    static constexpr int kStateLoading = 2;
    static constexpr double kPullDistance = 65;
    static constexpr double kLoadingInset = 60;
    static constexpr const char* kLastRefreshKey = "PulrRefreshTableView_LastRefresh";
    static constexpr const char* kNormalText = "下拉更新...";
    static constexpr const char* kPullingText = "松开开始刷新...";
    static constexpr const char* kLoadingText = "加载中...";

    static Ref<PullRefreshHeaderView> create(gfx::Rect frame);
    std::string className() const override { return "PullRefreshHeaderView"; }

    Ref<PullRefreshHeaderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(Weak<PullRefreshHeaderDelegate> delegate) { m_delegate = std::move(delegate); }

    int state() const { return m_state; }
    void setState(int state);
    // Stamps the delegate's time of the last update (now without one), to be shown and kept for later launches.
    void refreshLastUpdatedDate();
    // Keeps the newest stamp not kept yet (of any strip) in the user defaults.
    static void keepPendingStamp();
    // "最后更新: 2013-05-02 下午 03:04"
    static std::string lastUpdatedText(fnd::Date date);

    // The owner's scroll events.
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidEndDragging(ScrollView& scrollView);
    void scrollViewDataSourceDidFinishedLoading(ScrollView& scrollView);

    const Ref<Label>& statusLabel() const { return m_statusLabel; }
    // Shows the newest stamp first.
    const Ref<Label>& lastUpdatedLabel();
    // Draws an arrow of its own until given a picture.
    const Ref<ImageView>& arrowView() const { return m_arrowView; }
    const Ref<ActivityIndicatorView>& activityView() const { return m_activityView; }

protected:
    explicit PullRefreshHeaderView(gfx::Rect frame);
    // Subclasses restyle after this.
    virtual void build();
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

private:
    bool isLoading();
    void pointArrow(bool up);
    void showStamp();

    Weak<PullRefreshHeaderDelegate> m_delegate;
    int m_state = kStateNormal;
    std::optional<fnd::Date> m_unshownStamp;
    Ref<Label> m_statusLabel;
    Ref<Label> m_lastUpdatedLabel;
    Ref<ImageView> m_arrowView;
    Ref<ActivityIndicatorView> m_activityView;
};

}  // namespace ui
