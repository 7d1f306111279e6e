#pragma once
// The small views of the catch HUD: the reward display that cycles the three reward pictures while a caught
// butterfly struggles, the aiming box's four corner brackets, and the searching prompt shown in the middle of
// the camera picture while a hunt gets ready. Each builds its parts once (pre_render) and exposes them; the
// game screen shows, fills and moves them. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <string>

namespace zm::ar {

inline constexpr const char* kFVStrugglingText = "蝴蝶挣扎中";
inline constexpr const char* kFVEscapedText = "差一点就抓住了... 再试试吧!";
inline constexpr const char* kFVPromptText = "对准蝴蝶，摇动手机";
inline constexpr double kFVBounceCycle = 1.5;

// A picture of the application bundle ("fv_*.png"), kept by the toolkit's URL cache; none when missing.
gfx::ImageRef fvPicture(const std::string& name);

class FVLotteryDisplayView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVLotteryDisplayView> create(gfx::Rect frame);
    std::string className() const override { return "FVLotteryDisplayView"; }

    // The cycle of gift, cash and coupon pictures over "蝴蝶挣扎中"; again from the gift when running.
    void launchBounces();
    // Stops the cycle; failed: the escape text over the whole display and no pictures.
    void stopBouncesWithFailed(bool failed);

    const ui::Ref<ui::Label>& hud_lotterydisp_lblTitle() const { return m_lblTitle; }
    const ui::Ref<ui::Layer>& hud_lotterydisp_saleLayer() const { return m_saleLayer; }
    const ui::Ref<ui::Layer>& hud_lotterydisp_giftLayer() const { return m_giftLayer; }
    const ui::Ref<ui::Layer>& hud_lotterydisp_bonusLayer() const { return m_bonusLayer; }

protected:
    explicit FVLotteryDisplayView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();
    // Systems from 5.0 grow the pictures in place above the display; older ones bounce them up from below it.
    static bool scalesPictures();
    gfx::Rect titleFrame() const;

    ui::Ref<ui::Label> m_lblTitle;
    ui::Ref<ui::Layer> m_saleLayer;
    ui::Ref<ui::Layer> m_giftLayer;
    ui::Ref<ui::Layer> m_bonusLayer;
};

class FVAimingBoxView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVAimingBoxView> create(gfx::Rect frame);
    std::string className() const override { return "FVAimingBoxView"; }
    // White brackets with a dark rim, drawn for the 184 x 174 box whatever the bounds.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit FVAimingBoxView(gfx::Rect frame);
};

class FVFirstPagePromptView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVFirstPagePromptView> create(gfx::Rect frame);
    std::string className() const override { return "FVFirstPagePromptView"; }

    // Adds itself to the view (keeping its centre) and starts its two-picture animation from the first.
    void showsInView(const ui::Ref<ui::View>& view);
    // Stops and leaves its superview; nothing when not shown.
    void dismiss();

    const ui::Ref<ui::ImageView>& promptImageView() const { return m_promptImageView; }
    const ui::Ref<ui::Label>& promptLabel() const { return m_lblPromptLabel; }

protected:
    explicit FVFirstPagePromptView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();

    ui::Ref<ui::ImageView> m_promptImageView;
    ui::Ref<ui::Label> m_lblPromptLabel;
};

}  // namespace zm::ar
