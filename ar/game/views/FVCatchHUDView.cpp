/*
 * Builds the heads-up view laid over the catching screen: an aiming box, a net picture, a
 * butterfly preview, a back button, a tool bar with progress and prompt, and a lottery display
 * that can rise over the bar. The factory constructs the view and then assembles its children from
 * the bounds it was given. The remaining methods only resize, show, hide or move those children,
 * so they depend on that assembly having run. Order of insertion matters throughout, because later
 * children lie over earlier ones.
 */
#include "ar/game/views/FVCatchHUDView.h"

#include "platform/graphics/Image.h"

namespace zm::ar {
namespace {

// Half of the 55-point height given to the lottery display in pre_render; the two must change
// together, since raising and parking place the view by its centre.
constexpr double kLotteryDisplayHalfHeight = 27.5;

ui::Ref<ui::Layer> imageLayer(const char* picture, gfx::ContentMode gravity) {
    auto layer = ui::Layer::create();
    layer->contents = fvPicture(picture);
    layer->contentsGravity = gravity;
    return layer;
}

ui::Ref<ui::Label> shadowedLabel(gfx::Rect frame, double fontSize) {
    auto label = ui::Label::create(frame);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(1);
    label->setFont(gfx::Font::systemFont(fontSize));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setShadowColor(gfx::Color::black());
    label->setShadowOffset({0, -1});
    return label;
}

// A tool bar button: its picture lifted above the caption, the disabled picture of its own.
ui::Ref<ui::Button> toolButton(gfx::Rect frame, const char* picture, const char* disabled, const char* caption,
                               double captionWidth) {
    // The highlighted state reuses the normal picture, so the touch glow is the only sign of a
    // press.
    auto button = ui::Button::create(frame);
    button->setImage(fvPicture(picture), ui::ControlStateNormal);
    button->setImage(fvPicture(picture), ui::ControlStateHighlighted);
    button->setImage(fvPicture(disabled), ui::ControlStateDisabled);
    button->setContentEdgeInsets({-15, 0, 0, 0});
    button->setShowsTouchWhenHighlighted(true);
    auto label = shadowedLabel({0, 35, captionWidth, 15}, 12);
    label->setText(caption);
    button->addSubview(label);
    return button;
}

// The tool bar: its face picture stretched over it, under the progress bar and the buttons (a view draws its
// own layer's sublayers, not the layer's contents).
class FVToolBarView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVToolBarView> create(gfx::Rect frame) { return ui::makeRef<FVToolBarView>(frame); }
    std::string className() const override { return "FVToolBarView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        // Without a face picture the bar draws no background, while its buttons and labels still
        // work.
        if (m_face)
            ctx.drawImage(m_face, bounds());
    }

protected:
    explicit FVToolBarView(gfx::Rect frame) : ui::View(frame), m_face(fvPicture("fv_catchtoolbarbg.png")) {}

private:
    gfx::ImageRef m_face;
};

}  // namespace

ui::Ref<FVCatchHUDView> FVCatchHUDView::create(gfx::Rect frame) {
    auto view = ui::makeRef<FVCatchHUDView>(frame);
    view->pre_render();
    return view;
}

// Positions are worked out once, from the bounds at this moment. Call it once per view: a second
// call would add a second set of children.
void FVCatchHUDView::pre_render() {
    setOpaque(false);
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::clear());
    const double W = bounds().width();
    const double H = bounds().height();

    m_aimingBoxView = FVAimingBoxView::create({0, 0, 184, 174});
    // Centred in the area above the tool bar, not in the whole view.
    m_aimingBoxView->setCenter({W / 2, (H - kFVToolBarHeight) / 2});
    addSubview(m_aimingBoxView);

    m_netsLayer = imageLayer("fv_nets.png", gfx::ContentMode::Center);
    // The top edge meets the tool bar's top edge, so the net starts behind the bar, which is added
    // later; whatever reaches below the view is clipped.
    m_netsLayer->setFrame({W / 2 - 160, H - kFVToolBarHeight, 320, 320});
    layer().addSublayer(m_netsLayer);

    m_butterflyPreviewLayer = ui::Layer::create();
    m_butterflyPreviewLayer->setFrame({0, 0, 128, 128});
    m_butterflyPreviewLayer->contentsGravity = gfx::ContentMode::Center;
    layer().addSublayer(m_butterflyPreviewLayer);
    m_butterflyPreviewLayer->hidden = true;

    m_toolBarView = FVToolBarView::create({0, H - kFVToolBarHeight, W, kFVToolBarHeight});
    m_toolBarView->setOpaque(true);
    m_toolBarView->setClipsToBounds(true);

    // With W at 320 the museum button spans 245 to 310, leaving the same 10-point margin that the
    // activity button has on the left.
    m_btnMuseum = toolButton({W - 75, 0, 65, kFVToolBarHeight}, "fv_btnmuseum.png", "fv_btnmuseumdisable.png", "博物馆", 65);
    m_btnActivity =
        toolButton({10, 0, 65, kFVToolBarHeight}, "fv_btnactivity.png", "fv_btnactivitydisable.png", "最新活动", 60);

    m_btnBack = ui::Button::create({20, 20, 70, 30});
    // Half the button's height of 30, which makes its ends fully round.
    m_btnBack->layer().cornerRadius = 15;
    m_btnBack->layer().borderWidth = 1.0;
    m_btnBack->layer().borderColor = gfx::Color::whiteColor();
    m_btnBack->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    m_btnBack->setShowsTouchWhenHighlighted(true);
    for (unsigned state : {unsigned(ui::ControlStateNormal), unsigned(ui::ControlStateHighlighted)}) {
        m_btnBack->setTitle("返回", state);
        m_btnBack->setImage(fvPicture("fv_btnbackarrow.png"), state);
    }
    m_btnBack->titleLabel()->setFont(gfx::Font::systemFont(13));
    addSubview(m_btnBack);

    m_lblProgressBarIndicator = shadowedLabel({W / 4, 27.5, W / 2, 27.5}, 11);

    m_progressLayer = imageLayer("fv_catchprogressbg.png", gfx::ContentMode::ScaleToFill);
    m_progressLayer->setFrame({W / 2 - 75, 13, 150, 16});
    m_progressBarLayer = imageLayer("fv_catchbar.png", gfx::ContentMode::ScaleToFill);
    // The bar sits 3 points inside its 150 by 16 background, so a width of 144 would leave an
    // equal gap on the right.
    m_progressBarLayer->setFrame({3, 3, kFVProgressBarEmpty, 10});
    m_progressLayer->addSublayer(m_progressBarLayer);
    m_progressLayer->hidden = true;

    m_toolBarView->addSubview(m_btnActivity);
    m_toolBarView->addSubview(m_btnMuseum);
    m_toolBarView->addSubview(m_lblProgressBarIndicator);
    m_toolBarView->layer().addSublayer(m_progressLayer);
    addSubview(m_toolBarView);

    m_lotteryDisplayView = FVLotteryDisplayView::create({W / 2 - 30, H, 60, 55});
    addSubview(m_lotteryDisplayView);
    // The frame above already has the parked position, as its centre is H + 27.5; what this call
    // adds is the hiding.
    parkLotteryDisplay();

    // The prompt covers y 20 to 36 and the progress bar 13 to 29 across the same 150 points, so
    // they overlap when shown together.
    m_promptLabel = shadowedLabel({W / 2 - 75, 20, 150, 16}, 11);
    m_toolBarView->addSubview(m_promptLabel);
}

// The width is in points, not a fraction, and is not clamped to the background.
void FVCatchHUDView::setProgressBarWidth(double width) {
    m_progressBarLayer->setFrame({3, 3, width, 10});
    m_toolBarView->setNeedsDisplay();
}

void FVCatchHUDView::setProgressHidden(bool hidden) {
    m_progressLayer->hidden = hidden;
    // The bar is a sublayer of the progress layer and vanishes with it, but the label is a
    // separate subview and has to be switched too.
    m_lblProgressBarIndicator->setHidden(hidden);
    m_toolBarView->setNeedsDisplay();
}

void FVCatchHUDView::raiseLotteryDisplay() {
    // With H at 480 the centre is 452.5, so the display fills y 425 to 480, flush with the bottom
    // edge.
    m_lotteryDisplayView->setCenter({bounds().width() / 2, bounds().height() - kLotteryDisplayHalfHeight});
    m_lotteryDisplayView->setHidden(false);
}

// Its pictures reach 3 points above its top edge, which then lies on the HUD's bottom edge: hidden while parked,
// so that no sliver of them shows over the tool bar.
void FVCatchHUDView::parkLotteryDisplay() {
    m_lotteryDisplayView->setCenter({bounds().width() / 2, bounds().height() + kLotteryDisplayHalfHeight});
    m_lotteryDisplayView->setHidden(true);
}

}  // namespace zm::ar
