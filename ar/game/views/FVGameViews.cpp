/*
 * Loads bundle pictures and builds from them a reward display and a two-picture prompt, and draws
 * a bracketed aiming box; all three have clear backgrounds, so what lies behind shows through. The
 * reward display stacks three layers on one spot and gives each a third of a shared endless cycle.
 * A failed end hides the layers and enlarges the title for a longer text, and the next launch
 * undoes both. The system version decides how the pictures move, so layout and animation have to
 * take the same branch.
 */
#include "ar/game/views/FVGameViews.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/Image.h"
#include "platform/ui/URLCache.h"

#include <limits>

namespace zm::ar {

gfx::ImageRef fvPicture(const std::string& name) { return ui::URLCache::shared()->imageForURL("bundle://" + name); }

namespace {

ui::Ref<ui::Layer> pictureLayer(const char* picture) {
    auto layer = ui::Layer::create();
    layer->contents = fvPicture(picture);
    layer->contentsGravity = gfx::ContentMode::ScaleAspectFit;
    return layer;
}

// One picture's part of the cycle: the key times of its third and the values at them.
ui::Ref<ui::KeyframeAnimation> bounce(const std::string& keyPath, std::vector<double> keyTimes,
                                      std::vector<ui::LayerValue> values) {
    // Key times are fractions of the whole 1.5 s cycle, not of the picture's own third, and each
    // needs one value. The same duration and endless repeat for all three pictures keep their
    // thirds from drifting apart.
    auto animation = ui::KeyframeAnimation::create(keyPath);
    animation->duration = kFVBounceCycle;
    animation->repeatCount = std::numeric_limits<double>::infinity();
    animation->autoreverses = false;
    animation->keyTimes = std::move(keyTimes);
    animation->values = std::move(values);
    return animation;
}

}  // namespace

// --- reward display ---

ui::Ref<FVLotteryDisplayView> FVLotteryDisplayView::create(gfx::Rect frame) {
    auto view = ui::makeRef<FVLotteryDisplayView>(frame);
    view->pre_render();
    return view;
}

// pre_render, titleFrame and launchBounces all branch on this answer: the frames laid out for
// growing in place do not suit the upward movement, and the other way round.
bool FVLotteryDisplayView::scalesPictures() { return fnd::Device::current().compareSystemVersion("5.0") >= 0; }

gfx::Rect FVLotteryDisplayView::titleFrame() const {
    const gfx::Rect b = bounds();
    return scalesPictures() ? gfx::Rect{0, b.height() - 18, b.width(), 18} : gfx::Rect{0, 0, b.width(), 18};
}

void FVLotteryDisplayView::pre_render() {
    // The pictures reach outside the bounds, 3 points above the top or wholly below the bottom,
    // and clipping would cut them off.
    setClipsToBounds(false);
    setBackgroundColor(gfx::Color::clear());
    m_saleLayer = pictureLayer("fv_saleplaceholder.png");
    m_giftLayer = pictureLayer("fv_giftplaceholder.png");
    m_bonusLayer = pictureLayer("fv_bonusplaceholder.png");
    const double w = bounds().width();
    const double h = bounds().height();
    // Centred across: w = 100 gives x from 30 to 70. In the older layout the top edge is parked at
    // h, so a rise of 45, the picture's own height, brings its bottom edge level with the
    // display's.
    const gfx::Rect picture = scalesPictures() ? gfx::Rect{w / 2 - 20, -3, 40, 45} : gfx::Rect{w / 2 - 20, h, 40, 45};
    for (const auto& layer : {m_saleLayer, m_giftLayer, m_bonusLayer})
        layer->setFrame(picture);
    m_lblTitle = ui::Label::create(scalesPictures() ? gfx::Rect{0, h - 18, w, 18} : gfx::Rect{0, 3, w, 18});
    m_lblTitle->setTextColor(gfx::Color::whiteColor());
    m_lblTitle->setBackgroundColor(gfx::Color::clear());
    m_lblTitle->setFont(gfx::Font::systemFont(11));
    m_lblTitle->setNumberOfLines(2);
    m_lblTitle->setTextAlignment(gfx::TextAlignment::Center);
    m_lblTitle->setShadowColor(gfx::Color::black());
    m_lblTitle->setShadowOffset({0, -1});
    layer().addSublayer(m_bonusLayer);
    layer().addSublayer(m_giftLayer);
    layer().addSublayer(m_saleLayer);
    addSubview(m_lblTitle);
}

void FVLotteryDisplayView::launchBounces() {
    // The resting y. The bonus layer can speak for all three because pre_render gave them the same
    // frame.
    const double a = m_bonusLayer->position.y;
    std::string keyPath;
    std::vector<ui::LayerValue> values;
    std::vector<double> gift, bonus, coupon;
    if (scalesPictures()) {
        keyPath = "transform.scale";
        values = {0.0, 1.0, 1.0, 0.0};
        // Times 1.5 s, the gift grows from 0 to 0.1 s, holds until 0.45 s and is gone at 0.5 s,
        // exactly when the bonus starts; the coupon follows from 1.0 to 1.5 s. Scale 0 at both
        // ends hides the handover.
        gift = {0, 1.0 / 15, 3.0 / 10, 1.0 / 3};
        bonus = {1.0 / 3, 2.0 / 5, 19.0 / 30, 2.0 / 3};
        coupon = {2.0 / 3, 11.0 / 15, 29.0 / 30, 1};
    } else {
        keyPath = "position.y";
        // Smaller y is higher: the picture overshoots to 48, settles at 45 by 0.125 s of its
        // third, holds, then drops back. Five values, hence the extra key time in each list below.
        values = {a, a - 48, a - 45, a - 45, a};
        gift = {0, 1.0 / 15, 1.0 / 12, 3.0 / 10, 1.0 / 3};
        bonus = {1.0 / 3, 2.0 / 5, 5.0 / 12, 19.0 / 30, 2.0 / 3};
        coupon = {2.0 / 3, 11.0 / 15, 3.0 / 4, 29.0 / 30, 1};
    }
    // Title frame, font, line count and text are all set again, and the layers unhidden, because
    // stopBouncesWithFailed(true) may have changed them.
    m_lblTitle->setFrame(titleFrame());
    m_lblTitle->setFont(gfx::Font::systemFont(11));
    m_lblTitle->setNumberOfLines(2);
    m_lblTitle->setText(kFVStrugglingText);
    for (const auto& layer : {m_bonusLayer, m_giftLayer, m_saleLayer})
        layer->hidden = false;
    // The keys are fixed, so launching again replaces the running animations instead of piling up
    // new ones. Adding all three in one go keeps the thirds in step.
    m_giftLayer->addAnimation(bounce(keyPath, gift, values), "giftBounceAnimation");
    m_bonusLayer->addAnimation(bounce(keyPath, bonus, values), "bonusBounceAnimation");
    m_saleLayer->addAnimation(bounce(keyPath, coupon, values), "couponBounceAnimation");
    setNeedsDisplay();
}

// With false, only the animations go: the title and the layers' hidden flags stay as they were.
void FVLotteryDisplayView::stopBouncesWithFailed(bool failed) {
    for (const auto& layer : {m_saleLayer, m_giftLayer, m_bonusLayer})
        layer->removeAllAnimations();
    if (!failed)
        return;
    // Three lines need more room than the 18 points of the struggling title; launchBounces
    // restores the small frame.
    m_lblTitle->setFrame({0, 0, bounds().width(), 55});
    m_lblTitle->setFont(gfx::Font::systemFont(11));
    m_lblTitle->setText(kFVEscapedText);
    m_lblTitle->setNumberOfLines(3);
    for (const auto& layer : {m_saleLayer, m_giftLayer, m_bonusLayer})
        layer->hidden = true;
    setNeedsDisplay();
}

// --- aiming box ---

ui::Ref<FVAimingBoxView> FVAimingBoxView::create(gfx::Rect frame) { return ui::makeRef<FVAimingBoxView>(frame); }

FVAimingBoxView::FVAimingBoxView(gfx::Rect frame) : ui::View(frame) {
    setOpaque(false);
    setClipsToBounds(false);
    setBackgroundColor(gfx::Color::clear());
}

void FVAimingBoxView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    // The lines sit 4 points inside a 184 x 174 box (180 = 184 - 4, 170 = 174 - 4), so even the 7
    // point stroke, 3.5 to each side, stays within it. Each arm is 15 long before its square cap.
    const auto brackets = [&ctx] {
        ctx.beginPath();
        ctx.moveTo({19, 4});
        ctx.lineTo({4, 4});
        ctx.lineTo({4, 19});
        ctx.moveTo({165, 4});
        ctx.lineTo({180, 4});
        ctx.lineTo({180, 19});
        ctx.moveTo({4, 155});
        ctx.lineTo({4, 170});
        ctx.lineTo({19, 170});
        ctx.moveTo({165, 170});
        ctx.lineTo({180, 170});
        ctx.lineTo({180, 155});
    };
    ctx.saveGState();
    ctx.setLineCap(gfx::LineCap::Square);
    brackets();
    ctx.setLineWidth(7);
    ctx.setStrokeColor(gfx::Color::black().withAlpha(0.5));
    ctx.strokePath();
    // Stroking uses up the path, so it is built a second time. White 5 over dark 7 leaves a rim of
    // 1 point on both sides and, thanks to the square caps, at the ends too.
    brackets();
    ctx.setLineWidth(5);
    ctx.setStrokeColor(gfx::Color::whiteColor());
    ctx.strokePath();
    ctx.restoreGState();
}

// --- searching prompt ---

ui::Ref<FVFirstPagePromptView> FVFirstPagePromptView::create(gfx::Rect frame) {
    auto view = ui::makeRef<FVFirstPagePromptView>(frame);
    view->pre_render();
    return view;
}

void FVFirstPagePromptView::pre_render() {
    setBackgroundColor(gfx::Color::clear());
    const double w = bounds().width();
    const double h = bounds().height();
    m_promptImageView = ui::ImageView::create({0, 0, 45, 75});
    std::vector<gfx::ImageRef> pages;
    for (const char* name : {"fv_firstpageprompt1@2x.png", "fv_firstpageprompt2@2x.png"}) {
        // Missing pictures are skipped, so the animation list holds no empty entry.
        if (auto page = fvPicture(name))
            pages.push_back(page);
    }
    // The still picture for when nothing animates; it has to be taken before the list is moved
    // away below.
    if (!pages.empty())
        m_promptImageView->setImage(pages.front());
    m_promptImageView->setAnimationImages(std::move(pages));
    m_promptImageView->setAnimationDuration(0.8);
    m_promptImageView->setAnimationRepeatCount(2147483647);
    // Half the picture's height, so it touches the top edge, while the label's centre at h - 22.5
    // puts it on the bottom edge. At h = 120 the two meet at y = 75.
    m_promptImageView->setCenter({w / 2, 37.5});
    addSubview(m_promptImageView);
    m_lblPromptLabel = ui::Label::create({0, 75, 120, 45});
    m_lblPromptLabel->setText(kFVPromptText);
    m_lblPromptLabel->setTextColor(gfx::Color::whiteColor());
    m_lblPromptLabel->setBackgroundColor(gfx::Color::clear());
    m_lblPromptLabel->setFont(gfx::Font::systemFont(13));
    m_lblPromptLabel->setTextAlignment(gfx::TextAlignment::Center);
    m_lblPromptLabel->setShadowColor(gfx::Color::white(0.33, 0.6));
    m_lblPromptLabel->setShadowOffset({0, 1});
    m_lblPromptLabel->setCenter({w / 2, h - 22.5});
    addSubview(m_lblPromptLabel);
}

void FVFirstPagePromptView::showsInView(const ui::Ref<ui::View>& view) {
    if (!view)
        return;
    view->addSubview(shared_from_this());
    // Stopping first makes a prompt that is already running start over.
    m_promptImageView->stopAnimating();
    m_promptImageView->startAnimating();
}

void FVFirstPagePromptView::dismiss() {
    if (!superview())
        return;
    m_promptImageView->stopAnimating();
    // Comes last: the superview may hold the last reference, and nothing here touches the object
    // afterwards.
    removeFromSuperview();
}

}  // namespace zm::ar
