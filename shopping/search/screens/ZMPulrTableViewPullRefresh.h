#pragma once
// The item lists' pull-down header: the toolkit's header in the lists' colours, with the list's arrow
// picture and left-aligned texts. The list screen drives its states itself.

#include "platform/ui/PullRefreshHeaderView.h"

namespace zm {

class ZMPulrTableViewPullRefresh : public ui::PullRefreshHeaderView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMPulrTableViewPullRefresh> create(gfx::Rect frame);
    std::string className() const override { return "ZMPulrTableViewPullRefresh"; }

protected:
    explicit ZMPulrTableViewPullRefresh(gfx::Rect frame) : ui::PullRefreshHeaderView(frame) {}
    void build() override;
};

}  // namespace zm
