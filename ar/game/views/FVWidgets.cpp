/*
 * Builds the shared small views from labels, shape layers and drawn paths, and decodes downloaded
 * pictures in the background. Each factory first makes the view at its final size and then adds
 * the parts, since the part frames are computed from the bounds. The ticket stacks a perforated
 * card, a drawn fringe that ignores touches, and the labels, picture and button whose frames fit
 * between the fringe's rules. A tap on the ticket or its button ends in one handler, which calls
 * the weakly held delegate if it still exists. Frames and drawn coordinates depend on each other,
 * so they have to change together.
 */
#include "ar/game/views/FVWidgets.h"

#include "ar/game/views/FVGameViews.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"


namespace zm::ar {
namespace {

constexpr fnd::Logger kWidgetsLog{"ar.game.views"};
// Shared by the ticket's labels and the fringe's outline, so that text and engraving match.
const gfx::Color kTicketInk = gfx::Color::rgba(0.71, 0.71, 0.68, 1);
const gfx::Color kTicketRule = gfx::Color::rgba(0.87, 0.87, 0.81, 1);
// The textured grey of scrolling backgrounds on systems from 5.0.
const gfx::Color kTexturedGrey = gfx::Color::rgb255(111, 113, 121);

// The common label style, also used by the bezel and the placeholder: a white shadow one point
// below dark text makes it look pressed into a light ground.
ui::Ref<ui::Label> ticketLabel(gfx::Rect frame, const gfx::Color& colour, int lines, double size,
                               gfx::TextAlignment alignment) {
    auto label = ui::Label::create(frame);
    label->setTextColor(colour);
    label->setNumberOfLines(lines);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(size));
    label->setTextAlignment(alignment);
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    return label;
}

}  // namespace

double fvHairline() { return ui::Screen::scale() > 1 ? 0.5 : 1.0; }

void fvDecodePicture(const std::string& path, std::function<void(gfx::ImageRef)> done) {
    // The path is captured by value because the work can outlive this call. A file that cannot be
    // decoded still leads to `done`, with a null picture, so the callback has to check for it.
    fnd::runInBackground(
        [path]() -> gfx::ImageRef {
            auto decoded = gfx::Image::imageWithContentsOfFile(path);
            return decoded.ok() ? *decoded : nullptr;
        },
        std::move(done));
}

// --- bezel ---

ui::Ref<FVBezelView> FVBezelView::initWithTitle(const std::optional<std::string>& title) {
    // The size depends only on whether there is a title, not on its length, and has to be set
    // before pre_renderWithTitle reads the bounds.
    auto bezel = ui::makeRef<FVBezelView>(title ? gfx::Rect{0, 0, 120, 60} : gfx::Rect{0, 0, 80, 80});
    bezel->pre_renderWithTitle(title);
    return bezel;
}

// Clears whatever an owner has added to the bezel's own layer; this class puts no animation there
// itself.
FVBezelView::~FVBezelView() { layer().removeAllAnimations(); }

void FVBezelView::pre_renderWithTitle(const std::optional<std::string>& title) {
    m_indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    // Keeps the spinner in sight while it stands still, before showsInView and after dismiss.
    m_indicator->setHidesWhenStopped(false);
    const double w = bounds().width();
    const double h = bounds().height();
    const double wi = m_indicator->frame().width();
    if (title) {
        // The spinner sits at the left edge. If it is 20 wide, the label starts at 35 and is 115
        // wide, ending at 150 for a bezel 120 wide.
        m_indicator->setCenter({wi / 2, h / 2});
        // The label runs 30 points past the bezel's right edge; the bezel does not clip.
        m_lbl = ticketLabel({wi + 15, 0, w - wi + 15, h}, gfx::Color::darkGray(), 1, 14, gfx::TextAlignment::Left);
        m_lbl->setText(*title);
        addSubview(m_lbl);
    } else {
        m_indicator->setCenter({w / 2, h / 2});
    }
    addSubview(m_indicator);
}

void FVBezelView::showsInView(const ui::Ref<ui::View>& view) {
    if (!view) {
        kWidgetsLog.warning("bezel shown in no view");
        return;
    }
    // Needs a bezel made by initWithTitle, as shared_from_this works only on an object already
    // owned by a shared pointer.
    view->addSubview(shared_from_this());
    m_indicator->startAnimating();
}

void FVBezelView::dismiss() {
    m_indicator->stopAnimating();
    // Last on purpose: if the superview held the only reference, the bezel is gone after this
    // call.
    removeFromSuperview();
}

// --- placeholder of an empty area ---

std::optional<std::string> FVExceptionView::messageOfType(int type) {
    // The parameter is a plain int, so values outside the enum can arrive; they give no message,
    // which re_renderWithExceptionType takes as "change nothing".
    switch (type) {
    case kFVExceptionNetwork:
        return "亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧";
    case kFVExceptionNoActivity:
        return "精彩活动即将呈现";
    case kFVExceptionNoButterfly:
        return "亲，您还未抓到蝴蝶";
    default:
        return std::nullopt;
    }
}

ui::Ref<FVExceptionView> FVExceptionView::initWithExceptionTypeAndFrame(int type, gfx::Rect frame) {
    auto view = ui::makeRef<FVExceptionView>(frame);
    view->setBackgroundColor(gfx::Color::clear());
    const gfx::Rect b = view->bounds();
    // The label fills the whole area and wraps to at most five lines, enough for the long network
    // message in narrow frames.
    view->m_mainTitle = ticketLabel(b, gfx::Color::darkGray(), 5, 18, gfx::TextAlignment::Center);
    view->m_mainTitle->setCenter({b.width() / 2, b.height() / 2});
    view->addSubview(view->m_mainTitle);
    // Only after the label exists, since this writes into it. An unknown type leaves the new label
    // without text.
    view->re_renderWithExceptionType(type);
    return view;
}

void FVExceptionView::re_renderWithExceptionType(int type) {
    if (auto message = messageOfType(type))
        m_mainTitle->setText(*message);
}

// Stays until the next call with a known type, which overwrites it.
void FVExceptionView::re_renderWithSpecifiedTitle(const std::string& title) { m_mainTitle->setText(title); }

// --- reward ticket ---

ui::Ref<FVLotteryTicketFringeView> FVLotteryTicketFringeView::create(gfx::Rect frame) {
    auto view = ui::makeRef<FVLotteryTicketFringeView>(frame);
    view->setOpaque(false);
    view->setClipsToBounds(true);
    view->setBackgroundColor(gfx::Color::clear());
    // The fringe covers the whole ticket; without this it would catch the touches meant for the
    // ticket beneath it.
    view->setUserInteractionEnabled(false);
    return view;
}

void FVLotteryTicketFringeView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // The size comes from rect while the coordinates start at 0, so the drawing relies on rect
    // being the view's whole bounds.
    const double w = rect.width();
    const double h = rect.height();
    // Each corner of (10, 10)-(w - 10, h - 10) cut inwards by a quarter circle of radius 15.
    ctx.beginPath();
    ctx.moveTo({25, 10});
    ctx.lineTo({w - 25, 10});
    // The first point is where the two tangents meet, the second where the arc ends. For w = 270
    // the arc runs from (245, 10) to (260, 25) around (260, 10), the corner itself, and so bends
    // inwards. The other three corners work the same way.
    ctx.addArcToPoint({w - 25, 25}, {w - 10, 25}, 15);
    ctx.lineTo({w - 10, h - 25});
    ctx.addArcToPoint({w - 25, h - 25}, {w - 25, h - 10}, 15);
    ctx.lineTo({25, h - 10});
    ctx.addArcToPoint({25, h - 25}, {10, h - 25}, 15);
    ctx.lineTo({10, 25});
    ctx.addArcToPoint({25, 25}, {25, 10}, 15);
    ctx.closePath();
    ctx.setStrokeColor(kTicketInk.withAlpha(0.8));
    ctx.setLineWidth(2);
    ctx.strokePath();

    // Each rule gets a path of its own because stroking uses the path up and the two colours need
    // separate strokes.
    const auto rule = [&](const gfx::Color& colour, gfx::Point from, gfx::Point to) {
        ctx.beginPath();
        ctx.moveTo(from);
        ctx.lineTo(to);
        ctx.setStrokeColor(colour);
        ctx.setLineWidth(fvHairline());
        ctx.strokePath();
    };
    // Engraved: a light rule with a white one a point below it.
    for (double y : {50.5, h - 45.5}) {
        // For h = 200 the pairs lie at 50.5 and 154.5, just below the name label (10 to 50) and
        // above the expiry line (from 160). The x range 20 to 250 is fixed and leaves equal
        // margins only at the ticket's width of 270.
        rule(kTicketRule, {20, y}, {250, y});
        rule(gfx::Color::whiteColor(), {20, y + 1}, {250, y + 1});
    }
    // Stands at the right end of the expiry label (20 to 160) and spans its height, 160 to 185;
    // the button begins at 170.
    rule(kTicketRule, {160.5, 160}, {160.5, 185});
}

// The fixed size is what the perforation loop and the fringe's fixed coordinates count on.
FVLotteryTicketView::FVLotteryTicketView() : ui::View({0, 0, kWidth, kHeight}) {}

ui::Ref<FVLotteryTicketView> FVLotteryTicketView::initWithDelegate(
    std::weak_ptr<FVLotteryTicketViewDelegate> delegate) {
    auto ticket = ui::makeRef<FVLotteryTicketView>();
    ticket->m_delegate = std::move(delegate);
    ticket->setBackgroundColor(gfx::Color::clear());
    ticket->setOpaque(false);
    ticket->setClipsToBounds(false);
    // Not done in the constructor: pre_render calls shared_from_this, which fails until makeRef
    // has handed the object to a shared pointer.
    ticket->pre_render();
    return ticket;
}

void FVLotteryTicketView::pre_render() {
    const double w = bounds().width();
    const double h = bounds().height();
    // The card, its bottom edge perforated: notches of radius 3 every 10 points, quarter notches at the corners.
    gfx::Path outline;
    outline.moveTo({0, 0});
    outline.lineTo({w, 0});
    outline.lineTo({w, h - 3});
    // Runs from right to left, 10 points a step: 27 steps cover exactly the 270 of kWidth, so
    // another width needs another count. Step 0 curves from (270, 197) down to (267, 200), goes
    // flat to 263 and curves up to (260, 197). There step 1 goes on, and the two curves together
    // form the half-round notch around (260, 200).
    for (int i = 0; i <= 26; ++i) {
        outline.addArcToPoint({w - 10 * i - 3, h - 3}, {w - 10 * i - 3, h}, 3);
        outline.lineTo({w - 10 * i - 7, h});
        outline.addArcToPoint({w - 10 * i - 7, h - 3}, {w - 10 * i - 10, h - 3}, 3);
    }
    // The last step ended at (0, h - 3), so this line is the left edge and closes the card.
    outline.lineTo({0, 0});
    m_cardLayer = ui::ShapeLayer::create();
    m_cardLayer->setFrame({0, 0, w, h});
    m_cardLayer->path = outline;
    m_cardLayer->fillColor = gfx::Color::patternImage(fvPicture("fv_boardpattern.png"));
    m_cardLayer->strokeColor = gfx::Color::whiteColor();
    m_cardLayer->lineWidth = fvHairline();
    m_cardLayer->shadowColor = gfx::Color::black().withAlpha(0.4);
    m_cardLayer->shadowOffset = {0, 2};
    // Full opacity here, because the colour's alpha of 0.4 already sets the shadow's strength.
    m_cardLayer->shadowOpacity = 1.0;
    m_cardLayer->shadowRadius = 2.0;
    layer().addSublayer(m_cardLayer);

    // Added before the labels and the button so that it lies under them. No member keeps it; the
    // ticket holds it as a subview.
    addSubview(FVLotteryTicketFringeView::create({0, 0, w, h}));
    m_lblActivityName = ticketLabel({25, 10, w - 50, 40}, kTicketInk, 2, 16, gfx::TextAlignment::Center);
    m_lblExpiredDate = ticketLabel({20, 160, 140, 25}, kTicketInk, 1, 11, gfx::TextAlignment::Center);
    m_lblLotteryTitle = ticketLabel({105, 52, 150, 100}, gfx::Color::rgba(0.49, 0.49, 0.49, 1), 3, 16,
                                    gfx::TextAlignment::Left);

    m_btnDescription = ui::Button::create({170, 160, 66, 26});
    // Title and colour are the same in both states; only the background picture set below shows
    // the press.
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted}) {
        m_btnDescription->setTitle("活动说明", state);
        m_btnDescription->setTitleColor(kTicketInk, state);
    }
    m_btnDescription->titleLabel()->setFont(gfx::Font::systemFont(11));
    m_btnDescription->setBackgroundImage(fvPicture("fv_butterflydetailurl.png"), ui::ControlStateNormal);
    m_btnDescription->setBackgroundImage(fvPicture("fv_butterflydetailurl2.png"), ui::ControlStateHighlighted);
    m_btnDescription->addTarget(std::static_pointer_cast<FVLotteryTicketView>(shared_from_this()),
                                &FVLotteryTicketView::btnLotteryTicketViewUrlTouchUpInside,
                                ui::ControlEventTouchUpInside);

    m_lotteryImgLayer = ui::Layer::create();
    // Draws the picture at its own size in the middle instead of stretching it.
    m_lotteryImgLayer->contentsGravity = gfx::ContentMode::Center;
    // Spans y from 57 to 147 and x from 20 to 250, inside the fringe's two pairs of rules.
    m_lotteryImgLayer->setFrame({20, 57, 230, 90});

    m_indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    m_indicator->setCenter({w / 2, h / 2});
    // Hidden and still at first; the owner shows and starts it through indicator() while a picture
    // loads.
    m_indicator->setHidden(true);

    addSubview(m_lblActivityName);
    addSubview(m_lblExpiredDate);
    addSubview(m_lblLotteryTitle);
    layer().addSublayer(m_lotteryImgLayer);
    addSubview(m_indicator);
    addSubview(m_btnDescription);
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(std::static_pointer_cast<FVLotteryTicketView>(shared_from_this()), &FVLotteryTicketView::tapped);
    addGestureRecognizer(tap);
}

// Passes the button as the sender, as if it had been pressed, so both ways of tapping share one
// handler. The button exists by then, since pre_render builds it before adding the recognizer.
void FVLotteryTicketView::tapped(ui::GestureRecognizer&) { btnLotteryTicketViewUrlTouchUpInside(*m_btnDescription); }

void FVLotteryTicketView::btnLotteryTicketViewUrlTouchUpInside(ui::Control&) {
    // Locking keeps the delegate alive for the length of the call; once it is gone, a tap does
    // nothing.
    if (auto delegate = m_delegate.lock())
        delegate->pushActivityDetailViewController();
}

// --- info bar ---

ui::Ref<FVButterflyInfoView> FVButterflyInfoView::create(gfx::Rect frame) {
    auto view = ui::makeRef<FVButterflyInfoView>(frame);
    view->pre_render();
    return view;
}

void FVButterflyInfoView::pre_render() {
    setBackgroundColor(gfx::Color::clear());
    const double w = bounds().width();
    const double h = bounds().height();
    const double c = w / 2;
    gfx::Path bar;
    // Top and sides run 2 points outside the bounds, so their outline falls beyond the view's
    // edges and just the lower edge with its tip shows as a line. For w = 320 the tip spans 154 to
    // 166 and points to (160, 36). The heights 30 and 36 are fixed, so the shape suits a view 36
    // high.
    bar.moveTo({-2, -2});
    bar.lineTo({w + 2, -2});
    bar.lineTo({w + 2, 30});
    bar.lineTo({c + 6, 30});
    bar.lineTo({c, 36});
    bar.lineTo({c - 6, 30});
    bar.lineTo({-2, 30});
    bar.lineTo({-2, -2});
    m_barLayer = ui::ShapeLayer::create();
    m_barLayer->setFrame({0, 0, w, h});
    m_barLayer->path = bar;
    m_barLayer->lineCap = gfx::LineCap::Square;
    m_barLayer->lineJoin = gfx::LineJoin::Miter;
    // Systems from 5.0 get a half-transparent grey to match their scrolling backgrounds, older
    // ones a nearly white bar.
    const bool textured = fnd::Device::current().compareSystemVersion("5.0") >= 0;
    m_barLayer->fillColor = textured ? kTexturedGrey.withAlpha(0.5) : gfx::Color::rgb255(249, 249, 249, 0.65);
    m_barLayer->strokeColor = gfx::Color::gray().withAlpha(0.5);
    m_barLayer->lineWidth = 1;
    m_barLayer->shadowColor = gfx::Color::rgb255(249, 249, 249, 0.95);
    m_barLayer->shadowOffset = {0, -6};
    m_barLayer->shadowOpacity = 1.0;
    m_barLayer->shadowRadius = 5.0;
    layer().addSublayer(m_barLayer);

    // Leaves out the 6 points of the tip, so the text is centred in the bar's body: 30 of 36
    // points.
    m_lblInfo = ui::Label::create({0, 0, w, h - 6});
    m_lblInfo->setTextColor(gfx::Color::darkGray());
    m_lblInfo->setTextAlignment(gfx::TextAlignment::Center);
    m_lblInfo->setBackgroundColor(gfx::Color::clear());
    m_lblInfo->setFont(gfx::Font::systemFont(14));
    m_lblInfo->setNumberOfLines(1);
    m_lblInfo->setShadowColor(gfx::Color::white(1, 0.9));
    m_lblInfo->setShadowOffset({0, 1});
    addSubview(m_lblInfo);
    bringSubviewToFront(m_lblInfo);
}

}  // namespace zm::ar
