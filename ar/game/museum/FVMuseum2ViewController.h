#pragma once
// The museum ("博物馆"): every butterfly the player caught, grouped by promotion activity, read from the
// museum file only. Each stored activity is one specimen board (320 x 120, tag 100 * (k + 1), the k-th
// centred at y = 60 + 120 k of the list's content). The boards are built once, 0.1 s after the first
// appearance, under the loading bezel; later appearances change nothing. Only a window of five boards from
// the top of the visible part loads pictures, moved when scrolling comes to rest. A caught butterfly opens
// the one reused detail screen; an empty slot drops the banner "神秘蝴蝶，等您来抓". The right bar button
// opens the lab, the left one returns to the game. Main thread only.

#include "ar/game/data/FVEntities.h"
#include "ar/game/data/FVGameScreenLinks.h"
#include "ar/game/museum/FVMuseumBoard2View.h"
#include "ar/game/views/FVWidgets.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace fnd {
class Timer;
}

namespace zm::ar {

class FVButterflyDetailViewController;

inline constexpr const char* kFVMuseumTitle = "博物馆";
inline constexpr const char* kFVSlotCalloutAnimationKey = "slotCalloutBouncesAnimation";

class FVMuseum2ViewController : public ui::ViewController,
                                public ui::ScrollViewDelegate,
                                public FVSpecimenBoardView2Delegate,
                                public FVFluvaneHelperUser {
public:
    friend struct ui::Access;
    static constexpr double kBoardHeight = 120;
    static constexpr double kShadowHeight = 32;

    // Without a context (made by name): the context comes through setFluvaneHelper.
    static ui::Ref<FVMuseum2ViewController> create();
    // None without a context.
    static ui::Ref<FVMuseum2ViewController> initWithFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper);
    ~FVMuseum2ViewController() override;

    const std::shared_ptr<ZMFluvaneHelper>& fluvaneHelper() const { return m_fluvaneHelper; }
    void setFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper) override { m_fluvaneHelper = std::move(helper); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    void renderSpecimenBoards();
    // Stops the boards of the last window and starts the five from the board at offset y (below 0 counts as 0).
    void renderBoardWithScrollViewOffsetY(double y);
    void btnActivityFluvaneTouchUpInside();
    void btnActivityLabTouchUpInside();

    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    void pushDetailWithPreview(const std::shared_ptr<FVActivityPreview>& preview,
                               const std::shared_ptr<FVButterflyEntity>& entity) override;
    void pushSlotCalloutViewInPos(gfx::Point position, FVSpecimenSlot2View& slot) override;

    // The board tag of a content offset: (whole boards above it + 1) * 100.
    static int boardTagAt(double offsetY);

    // --- state, for tests ---
    const ui::Ref<ui::ScrollView>& specimenScrollView() const { return m_specimenScrollView; }
    const ui::Ref<FVExceptionView>& exceptionView() const { return m_exceptionView; }
    const ui::Ref<FVBezelView>& bezelView() const { return m_bezelView; }
    const ui::Ref<FVSlotCalloutView>& slotCalloutView() const { return m_slotCalloutView; }
    const std::vector<std::shared_ptr<FVActivityPreview>>& activities() const { return m_activities; }
    const ui::Ref<FVButterflyDetailViewController>& detailViewController() const { return m_butterflyDetailViewController; }
    double scrollViewOffsetY() const { return m_scrollViewOffsetY; }
    bool shouldFresh() const { return m_shouldFresh; }
    // The board with that tag in the list; none outside the built boards.
    ui::Ref<FVSpecimenBoard2View> boardWithTag(int tag) const;

protected:
    FVMuseum2ViewController() = default;

private:
    ui::Ref<FVBezelView> m_bezelView;
    ui::Ref<ui::ScrollView> m_specimenScrollView;
    ui::Ref<FVExceptionView> m_exceptionView;
    ui::Ref<FVSlotCalloutView> m_slotCalloutView;
    std::vector<std::shared_ptr<FVActivityPreview>> m_activities;
    double m_scrollViewOffsetY = 0;
    ui::Ref<FVButterflyDetailViewController> m_butterflyDetailViewController;
    bool m_shouldFresh = true;
    std::shared_ptr<ZMFluvaneHelper> m_fluvaneHelper;
    std::shared_ptr<fnd::Timer> m_renderTimer;
};

}  // namespace zm::ar
