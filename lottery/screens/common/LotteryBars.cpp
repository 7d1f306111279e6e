/*
 * Builds the bottom bar, the issue title strip and the divider line. The two bars are created in
 * two steps, construction and then build, which adds their subviews. In the bottom bar the button
 * setters request a layout, the layout fits the text lines between the buttons, and it ends by
 * letting the bet write the texts. The bet is reached either through a weak reference or through a
 * plain pointer, and setting one clears the other.
 */
#include "lottery/screens/common/LotteryBars.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "shell/screens/Colors.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

namespace zm::lottery {
namespace {

rt::Ref<CPAttributedLabel> centredRunLabel() {
    auto label = CPAttributedLabel::create();
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

}  // namespace

rt::Ref<ZMBottomBar> ZMBottomBar::create(gfx::Rect frame) {
    auto bar = ui::makeRef<ZMBottomBar>(frame);
    bar->build();
    return bar;
}

ZMBottomBar::ZMBottomBar(gfx::Rect frame) : ui::View(frame) {}

void ZMBottomBar::build() {
    auto background = ui::ImageView::createWithImage(lotteryImage("lottery_backgound_bottomBar"));
    background->setFrame(bounds());
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(background);
    m_topLabel = centredRunLabel();
    m_label = centredRunLabel();
    m_bottomLabel = centredRunLabel();
    addSubview(m_topLabel);
    addSubview(m_label);
    addSubview(m_bottomLabel);
}

// The old button is taken out only while this bar is still its superview, so a button since moved
// to another view stays there. A null button just empties the slot.
void ZMBottomBar::replaceButton(rt::Ref<ui::Button>& slot, const rt::Ref<ui::Button>& button, const gfx::Rect& frame) {
    if (slot && slot->superview().get() == this)
        slot->removeFromSuperview();
    slot = button;
    if (!button)
        return;
    button->setFrame(frame);
    addSubview(button);
}

void ZMBottomBar::setLeftBtnItemWithSize(const rt::Ref<ui::Button>& button, gfx::Size size) {
    // The frame is computed once from the current bounds, and the layout does not move the
    // buttons, so a resized bar needs this call again. In a bar 44 high, a button 30 high gets y =
    // (44 - 30) / 2 + 2 = 9.
    replaceButton(m_leftBtn, button, {10, (bounds().height() - size.height) / 2 + 2, size.width, size.height});
    setNeedsLayout();
}

void ZMBottomBar::setRightBtnItemWithSize(const rt::Ref<ui::Button>& button, gfx::Size size) {
    replaceButton(m_rightBtn, button,
                  {bounds().width() - 5 - size.width, (bounds().height() - size.height) / 2 + 3, size.width, size.height});
    // The text lines take their extent from the button frames, so a new button calls for a new
    // layout.
    setNeedsLayout();
}

// Puts the upper and lower lines between the buttons and the single line across the whole bar. A
// left button from 10 to 70 and a right one starting at 255 give the two lines x = 70 and a width
// of 185.
void ZMBottomBar::layoutSubviews() {
    const gfx::Rect b = bounds();
    const gfx::Rect left = m_leftBtn ? m_leftBtn->frame() : gfx::Rect{};
    const double rightX = m_rightBtn ? m_rightBtn->frame().x() : 0;
    const double x = b.x() + left.x() + left.width();
    const double y = b.y() + 11;
    m_topLabel->setFrame({x, y, rightX - x, 16});
    m_bottomLabel->setFrame({x, y + 16, rightX - x, 16});
    m_label->setFrame({b.x(), (b.height() - 16) / 2, b.width(), 20});
    updateContent();
}

void ZMBottomBar::updateContent() {
    ZMBettingHelper* delegate = theDelegate();
    if (!delegate)
        return;
    // The plain pointer does not own the helper, so this reference keeps it alive while it writes
    // the labels. It is empty for a process-wide bet.
    auto keep = m_theDelegate.lock();
    // A true result means the bet wrote the single line, and the upper and lower lines are then
    // not asked for.
    if (delegate->resetLabelContent(*m_label))
        return;
    delegate->resetTopLabelContent(*m_topLabel);
    delegate->resetBottomLabelContent(*m_bottomLabel);
}

void ZMBottomBar::setTheDelegate(const rt::Ref<ZMBettingHelper>& delegate) {
    m_theDelegate = delegate;
    m_processWideDelegate = nullptr;
}

// Each call adds another recogniser, so a bar should get this call once, or a tap would be
// recorded more than once.
void ZMBottomBar::recordTapsAsClicks() {
    auto tap = ui::TapGestureRecognizer::create();
    tap->setCancelsTouchesInView(false);
    tap->addAction([](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureRecognizerState::Ended)
            (void)CPCtrlClicked("Button-LotteryBottomBar");
    });
    addGestureRecognizer(tap);
}

// Clears the weak reference so that just one kind of delegate is set at a time. A null argument
// leaves the bar with none.
void ZMBottomBar::setProcessWideDelegate(ZMBettingHelper* delegate) {
    m_theDelegate.reset();
    m_processWideDelegate = delegate;
}

ZMBettingHelper* ZMBottomBar::theDelegate() const {
    if (m_processWideDelegate)
        return m_processWideDelegate;
    return m_theDelegate.lock().get();
}

rt::Ref<OrderTitleBar> OrderTitleBar::create(gfx::Rect frame) {
    auto bar = ui::makeRef<OrderTitleBar>(frame);
    bar->build();
    return bar;
}

OrderTitleBar::OrderTitleBar(gfx::Rect frame) : ui::View(frame) {}

void OrderTitleBar::build() {
    auto background = ui::ImageView::createWithImage(lotteryImage("lottery_backgound_timeBar"));
    background->setFrame(bounds());
    addSubview(background);
    m_issueName = ui::Label::create(bounds());
    m_issueName->setBackgroundColor(gfx::Color::clear());
    m_issueName->setTextColor(colorFromRGB(0xA30D0D));
    m_issueName->setShadowColor(colorFromRGB(0xFBF9F5));
    m_issueName->setShadowOffset({0, 1});
    m_issueName->setFont(gfx::Font::systemFont(15));
    m_issueName->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(m_issueName);
    auto shadowImage = lotteryImage("lottery_shadow_belowNav");
    auto shadow = ui::ImageView::createWithImage(shadowImage ? shadowImage->stretchableImage(10, 0) : nullptr);
    // The shadow starts at the bar's lower edge and lies outside its bounds, so it shows only
    // while the bar does not clip its subviews.
    shadow->setFrame({0, bounds().height(), bounds().width(), 10});
    addSubview(shadow);
}

rt::Ref<DividerLine> DividerLine::create(gfx::Rect frame) { return ui::makeRef<DividerLine>(frame); }

DividerLine::DividerLine(gfx::Rect frame) : ui::View(frame), m_color(colorFromRGB(kDefaultColor)) {}

void DividerLine::setColor(const gfx::Color& color) {
    m_color = color;
    setNeedsDisplay();
}

// Clears before filling, so a translucent colour replaces what was drawn there and does not blend
// with it.
void DividerLine::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ctx.clearRect(rect);
    ctx.setFillColor(m_color);
    ctx.fillRect(rect);
}

}  // namespace zm::lottery
