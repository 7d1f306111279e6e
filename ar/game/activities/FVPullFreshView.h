#pragma once
// The footer below the activity list's last row while more activities remain: a turning arrow, one line and a
// spinner for pulling up (0), letting go (1), loading (2) and pulling up after a failed page (3). The list sets the state from the drag and reads
// the release margin, how far past the content's end a drag must go before letting go loads the next page.
// Touches pass through it. Main thread only.

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <cstdint>

namespace zm::ar {

inline constexpr const char* kFVPullText = "上拉可以加载";
inline constexpr const char* kFVReleaseText = "松开即可加载";
inline constexpr const char* kFVLoadingActivitiesText = "正在加载活动";

// Failed: idle after a failed page, saying so with the paging's failure text; a pull asks again.
enum FVPullStatus : std::int32_t { kFVPullIdle = 0, kFVPullRelease = 1, kFVPullLoading = 2, kFVPullFailed = 3 };

class FVPullFreshView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kArrowWidth = 23;
    static constexpr double kArrowHeight = 60;
    static ui::Ref<FVPullFreshView> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "FVPullFreshView"; }

    std::int32_t getStatus() const { return m_status; }
    // The same state again changes nothing; any other value is kept without a visible change.
    void setStatus(std::int32_t status);
    // The arrow's height plus 10.
    double getReleaseMargin() const { return m_arrowLayer->bounds.height() + 10; }

    const ui::Ref<ui::Layer>& arrowLayer() const { return m_arrowLayer; }
    const ui::Ref<ui::Label>& lbl() const { return m_lbl; }
    const ui::Ref<ui::ActivityIndicatorView>& indicator() const { return m_indicator; }

protected:
    explicit FVPullFreshView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();

    ui::Ref<ui::Layer> m_arrowLayer;
    ui::Ref<ui::Label> m_lbl;
    ui::Ref<ui::ActivityIndicatorView> m_indicator;
    std::int32_t m_status = kFVPullIdle;
};

}  // namespace zm::ar
