#pragma once
// The transparent overlay of the game screen: the bottom tool bar (museum and activity buttons, the status
// line, the progress bar and the prompt line), the pill-shaped back button, the aiming box, the net, the
// caught butterfly's preview and the reward display. It builds its parts once and has no behaviour of its
// own: the game screen attaches the actions, shows, hides, fills and moves the parts. Main thread only.
//
// Stacking from back to front: the net and preview layers (free layers draw below subviews), the aiming box,
// the back button, the tool bar, the reward display; in the tool bar: activity button, museum button, status
// line, progress bar, prompt line.

#include "ar/game/views/FVGameViews.h"

#include "platform/ui/Button.h"

namespace zm::ar {

inline constexpr double kFVToolBarHeight = 55;
inline constexpr double kFVProgressBarEmpty = 14;
inline constexpr double kFVProgressBarFull = 144;

class FVCatchHUDView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVCatchHUDView> create(gfx::Rect frame);
    std::string className() const override { return "FVCatchHUDView"; }

    const ui::Ref<FVAimingBoxView>& hud_aimingBoxView() const { return m_aimingBoxView; }
    const ui::Ref<ui::Layer>& hud_netsLayer() const { return m_netsLayer; }
    const ui::Ref<ui::Layer>& hud_butterflyPreviewLayer() const { return m_butterflyPreviewLayer; }
    const ui::Ref<ui::View>& hud_toolBarView() const { return m_toolBarView; }
    const ui::Ref<ui::Button>& hud_btnMuseum() const { return m_btnMuseum; }
    const ui::Ref<ui::Button>& hud_btnActivity() const { return m_btnActivity; }
    const ui::Ref<ui::Button>& hud_btnBack() const { return m_btnBack; }
    const ui::Ref<ui::Label>& hud_lblProgressBarIndicator() const { return m_lblProgressBarIndicator; }
    const ui::Ref<ui::Layer>& hud_progressLayer() const { return m_progressLayer; }
    const ui::Ref<ui::Layer>& hud_progressBarLayer() const { return m_progressBarLayer; }
    const ui::Ref<ui::Label>& hud_promptLabel() const { return m_promptLabel; }
    const ui::Ref<FVLotteryDisplayView>& hud_lotteryDisplayView() const { return m_lotteryDisplayView; }

    // The inner bar's width (origin (3, 3) and height 10 stay); the tool bar draws again.
    void setProgressBarWidth(double width);
    double progressBarWidth() const { return m_progressBarLayer->bounds.width(); }
    // The progress background and the status line together.
    void setProgressHidden(bool hidden);
    // The reward display in sight above the bottom edge, or parked below it out of sight.
    void raiseLotteryDisplay();
    void parkLotteryDisplay();

protected:
    explicit FVCatchHUDView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();

    ui::Ref<FVAimingBoxView> m_aimingBoxView;
    ui::Ref<ui::Layer> m_netsLayer;
    ui::Ref<ui::Layer> m_butterflyPreviewLayer;
    ui::Ref<ui::View> m_toolBarView;
    ui::Ref<ui::Button> m_btnMuseum;
    ui::Ref<ui::Button> m_btnActivity;
    ui::Ref<ui::Button> m_btnBack;
    ui::Ref<ui::Label> m_lblProgressBarIndicator;
    ui::Ref<ui::Layer> m_progressLayer;
    ui::Ref<ui::Layer> m_progressBarLayer;
    ui::Ref<ui::Label> m_promptLabel;
    ui::Ref<FVLotteryDisplayView> m_lotteryDisplayView;
};

}  // namespace zm::ar
