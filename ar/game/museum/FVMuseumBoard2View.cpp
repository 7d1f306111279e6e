/*
 * Lays out a board's title and slots, fetches the small pictures of its caught butterflies and
 * turns taps into delegate calls. Building a board matches stored butterflies to slots by number
 * and lists the picture addresses. Starting it observes a notification named after each address
 * and queues the download; an arrival leads from the address back to the slot, which decodes the
 * file. An address leaves the list only when a picture path arrives, whereas its observer goes
 * with any arrival or a stop. The banner only draws itself; its owner moves it.
 */
#include "ar/game/museum/FVMuseumBoard2View.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVRequestHelper.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/views/FVGameViews.h"
#include "ar/game/views/FVWidgets.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringTable.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace zm::ar {
namespace {

constexpr fnd::Logger kBoardLog{"ar.game.museum.board"};
constexpr double kPi = 3.14159265358979323846;
// Title and strip together fill the board's height: 40 + 80 = 120.
constexpr double kTitleHeight = 40;
constexpr double kStripHeight = 80;
// This is the first slot's centre, so with a size of 60 its left edge lies at 15. The pitch of 72
// leaves 12 points between slots.
constexpr double kFirstSlotX = 45;
constexpr double kSlotY = 33;
constexpr double kFadeWidth = 12;
// Four slots have their centres at 45, 117, 189 and 261 and end at 291, inside the 320 wide board;
// a fifth would end at 363.
constexpr std::uint32_t kSlotsWithoutScrolling = 4;

const gfx::Color kBoardColor = gfx::Color::rgb255(249, 249, 249);

// The strip's direct subview with that tag (a board's slots are numbered from 1).
ui::Ref<FVSpecimenSlot2View> slotWithTag(ui::View& strip, std::uint32_t tag) {
    // Null when the number has no slot, for example when a stored butterfly's offset exceeds the
    // activity's count.
    for (const auto& view : strip.subviews())
        if (view->tag() == static_cast<int>(tag))
            return std::dynamic_pointer_cast<FVSpecimenSlot2View>(view);
    return nullptr;
}

// A horizontal fade over one end of the strip, from the board's colour at alpha `from` to alpha `to`.
ui::Ref<ui::GradientLayer> fade(gfx::Rect frame, double from, double to) {
    auto layer = ui::GradientLayer::create();
    layer->setFrame(frame);
    layer->colors = {kBoardColor.withAlpha(from), kBoardColor.withAlpha(to)};
    layer->startPoint = {0, 0.5};
    layer->endPoint = {1, 0.5};
    return layer;
}

}  // namespace

// --- slot ---

ui::Ref<FVSpecimenSlot2View> FVSpecimenSlot2View::initWithTag(unsigned tag) {
    auto slot = ui::makeRef<FVSpecimenSlot2View>(gfx::Rect{0, 0, kSize, kSize});
    slot->setTag(static_cast<int>(tag));
    slot->pre_render();
    return slot;
}

void FVSpecimenSlot2View::pre_render() {
    // The fringe's stroke and shadow reach beyond the slot's bounds and would be cut off by
    // clipping.
    setClipsToBounds(false);
    setBackgroundColor(gfx::Color::clear());
    const double w = bounds().width();
    const double h = bounds().height();
    const double r = w / 2;

    // The circle inscribed in the slot, in four arcs from the top edge's midpoint.
    gfx::Path circle;
    // For a 60 point slot the arcs run from (30, 0) through (60, 30), (30, 60) and (0, 30) back to
    // the start.
    circle.moveTo({w / 2, 0});
    circle.addArc({w / 2, h / 2}, r, -kPi / 2, 0, true);
    circle.addArc({w / 2, h / 2}, r, 0, kPi / 2, true);
    circle.addArc({w / 2, h / 2}, r, kPi / 2, kPi, true);
    circle.addArc({w / 2, h / 2}, r, kPi, 3 * kPi / 2, true);
    circle.close();

    m_fringe = ui::ShapeLayer::create();
    m_fringe->setFrame({0, 0, w, h});
    m_fringe->path = circle;
    m_fringe->strokeColor = gfx::Color::whiteColor();
    m_fringe->lineWidth = 3;
    m_fringe->fillColor = gfx::Color::rgba(0.9, 0.9, 0.9);
    m_fringe->shadowColor = gfx::Color::black().withAlpha(0.8);
    m_fringe->shadowOffset = {0, 2};
    m_fringe->shadowRadius = 2;
    m_fringe->shadowOpacity = 1;
    layer().addSublayer(m_fringe);

    m_butterflyPreview = ui::Layer::create();
    m_butterflyPreview->setFrame({0, 3, w, h});
    // Centred contents keep their own size instead of being stretched, so the picture's scale
    // decides how large it appears. The layer is added after the fringe and therefore lies over
    // it.
    m_butterflyPreview->contentsGravity = gfx::ContentMode::Center;
    m_butterflyPreview->contents = fvPicture("fv_boardplaceholder.png");
    layer().addSublayer(m_butterflyPreview);
}

void FVSpecimenSlot2View::updateSlotButterflyPreviewWithFileContent(const std::string& path) {
    if (path.size() <= 1)
        return;
    // Decoding may finish after the slot is gone, so the callback holds it weakly. If decoding
    // yields no picture, the slot keeps what it showed.
    const auto weak = std::weak_ptr<FVSpecimenSlot2View>(std::static_pointer_cast<FVSpecimenSlot2View>(shared_from_this()));
    fvDecodePicture(path, [weak](gfx::ImageRef picture) {
        auto slot = weak.lock();
        if (!slot || !picture)
            return;
        // The pictures are drawn at two pixels a point.
        slot->m_butterflyPreview->contents =
            gfx::Image::create(picture->pixelWidth(), picture->pixelHeight(), picture->rgba(), 2);
        slot->setNeedsDisplay();
    });
}

// --- board ---

ui::Ref<FVSpecimenBoard2View> FVSpecimenBoard2View::initWithTagAndFluvaneHelper(unsigned tag,
                                                                                std::weak_ptr<ZMFluvaneHelper> helper) {
    return ui::makeRef<FVSpecimenBoard2View>(tag, std::move(helper));
}

FVSpecimenBoard2View::FVSpecimenBoard2View(unsigned tag, std::weak_ptr<ZMFluvaneHelper> helper)
    : ui::View({0, 0, kWidth, kHeight}), m_fluvaneHelper(std::move(helper)) {
    setTag(static_cast<int>(tag));
    setClipsToBounds(true);
    setBackgroundColor(kBoardColor);
}

// A board can go while downloads are still awaited; its registrations are removed with it.
FVSpecimenBoard2View::~FVSpecimenBoard2View() { stopObservingAll(); }

// Must run on a board that is already owned by a reference, since it uses shared_from_this(); that
// is why the constructor does not do this work.
void FVSpecimenBoard2View::pre_renderWithActivityPreview(const std::shared_ptr<FVActivityPreview>& preview) {
    m_activityPreview = preview;
    const double w = bounds().width();
    m_lblPreviewTitle = ui::Label::create();
    m_lblPreviewTitle->setBackgroundColor(gfx::Color::clear());
    m_lblPreviewTitle->setTextColor(gfx::Color::darkGray());
    m_lblPreviewTitle->setTextAlignment(gfx::TextAlignment::Left);
    m_lblPreviewTitle->setNumberOfLines(2);
    m_lblPreviewTitle->setShadowColor(gfx::Color::whiteColor());
    m_lblPreviewTitle->setShadowOffset({0, 1});
    m_lblPreviewTitle->setFont(gfx::Font::systemFont(15));
    m_lblPreviewTitle->setMinimumFontSize(13);
    addSubview(m_lblPreviewTitle);
    // Without an activity the message takes the whole board. No strip and no list of pictures are
    // made, so later starts and stops only write a log line.
    if (!preview) {
        m_lblPreviewTitle->setFrame({20, 0, w - 40, kHeight});
        m_lblPreviewTitle->setText(fnd::localizedString(kFVMissingActivityKey));
        return;
    }
    m_lblPreviewTitle->setFrame({20, 0, w - 40, kTitleHeight});
    m_lblPreviewTitle->setText(preview->name());

    m_slotScrollView = ui::ScrollView::create({0, kTitleHeight, w, kStripHeight});
    m_slotScrollView->setBackgroundColor(gfx::Color::clear());
    m_slotScrollView->setClipsToBounds(true);
    m_slotScrollView->setShowsHorizontalScrollIndicator(false);
    m_slotScrollView->setShowsVerticalScrollIndicator(false);
    m_slotScrollView->setBounces(true);
    m_slotScrollView->setAlwaysBounceHorizontal(true);
    addSubview(m_slotScrollView);

    const std::uint32_t count = preview->butterflyCount();
    const bool scrolls = count > kSlotsWithoutScrolling;
    m_slotScrollView->setScrollEnabled(scrolls);
    if (scrolls) {
        // The fades belong to the board's layer and not to the strip, so they stay at the ends
        // while the slots slide beneath them. The right one begins 12 points before the edge, and
        // what reaches beyond the board is clipped.
        layer().addSublayer(fade({0, kTitleHeight, kFadeWidth, 76}, 1, 0));
        layer().addSublayer(fade({w - kFadeWidth, kTitleHeight, 15, 76}, 0, 1));
    }

    const auto me = std::static_pointer_cast<FVSpecimenBoard2View>(shared_from_this());
    double x = kFirstSlotX;
    for (std::uint32_t i = 1; i <= count; ++i) {
        // The tag is the slot's number in the activity, the same number a butterfly carries as its
        // pool offset; slotWithTag() relies on that match.
        auto slot = FVSpecimenSlot2View::initWithTag(i);
        slot->setUserInteractionEnabled(true);
        auto tap = ui::TapGestureRecognizer::create();
        tap->addTarget(me, &FVSpecimenBoard2View::specimenBoardSlotTouchUpInside);
        slot->addGestureRecognizer(tap);
        slot->setCenter({x, kSlotY});
        m_slotScrollView->addSubview(slot);
        x += kSlotPitch;
    }
    // After the loop x is one pitch past the last centre, and taking off 30 leaves a 12 point
    // margin after the last slot. With six slots x is 477 and the width 447, while the last slot
    // ends at 435.
    m_slotScrollView->setContentSize({x - 30, kStripHeight});

    std::shared_ptr<ZMFluvaneHelper> helper = m_fluvaneHelper.lock();
    auto caught = helper ? helper->dalHelper()->getAllPersistenceButterfliesByActivityId(preview->activityId())
                         : std::nullopt;
    // No context, no result and an empty result are treated alike: the slots keep their
    // placeholders and the list of missing pictures is never created.
    if (!caught || caught->empty()) {
        kBoardLog.info("activity %u: no caught butterfly", static_cast<unsigned>(preview->activityId()));
        return;
    }
    m_butterflies = std::move(*caught);
    m_requestIndex.emplace();
    for (const auto& butterfly : m_butterflies) {
        // Slots count from 1, so offset 0 belongs to none. A butterfly without a slot is still
        // kept in the board's list.
        if (auto slot = slotWithTag(*m_slotScrollView, butterfly->poolOffset()); slot && butterfly->poolOffset() > 0)
            slot->setButterflyEntity(butterfly);
        // There is one entry per address, naming the slot of the last butterfly that had it. A
        // butterfly without an address keeps the placeholder but still opens its details.
        if (!butterfly->smallUrl().empty())
            (*m_requestIndex)[butterfly->smallUrl()] = butterfly->poolOffset();
    }
    // The list is either absent or has entries, so starting and stopping need only ask whether it
    // exists.
    if (m_requestIndex->empty())
        m_requestIndex.reset();
}

void FVSpecimenBoard2View::renderSlotPreview() {
    auto helper = m_fluvaneHelper.lock();
    if (!m_requestIndex || !helper) {
        kBoardLog.info("board %d: slots complete", tag());
        return;
    }
    const std::weak_ptr<FVSpecimenBoard2View> weak = std::static_pointer_cast<FVSpecimenBoard2View>(shared_from_this());
    // Observing before the queue starts, so no arrival is missed.
    for (const auto& [url, slot] : *m_requestIndex) {
        // A board may be started again while it still waits; the check keeps one observer per
        // address.
        if (!m_observers.count(url))
            m_observers[url] = fnd::NotificationCenter::defaultCenter().addObserver(
                weak, url, nullptr, [weak](const fnd::Notification& notification) {
                    if (auto board = weak.lock())
                        board->slotPreviewReady(notification);
                });
        // Queued even if an observer was already there, because another board's stop may have
        // flushed this download in the meantime.
        helper->requestHelper()->requestImgViaQueueByUrl(url);
    }
    helper->requestHelper()->launchCurrentRequestQueue();
}

void FVSpecimenBoard2View::stopRenderingSlotPreview() {
    auto helper = m_fluvaneHelper.lock();
    // Without a list nothing is outstanding, and returning here spares the other boards a needless
    // flush of the shared queue.
    if (!m_requestIndex || !helper) {
        kBoardLog.info("board %d: nothing to stop", tag());
        return;
    }
    helper->requestHelper()->flushCurrentRequestQueue();
    stopObservingAll();
}

// Leaves the list of missing pictures alone, which is what lets a stopped board resume.
void FVSpecimenBoard2View::stopObservingAll() {
    for (const auto& [name, handle] : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_observers.clear();
}

void FVSpecimenBoard2View::slotPreviewReady(const fnd::Notification& notification) {
    // The notification's name is the picture's address. The wait ends with the first notification,
    // whatever it carries.
    if (auto it = m_observers.find(notification.name); it != m_observers.end()) {
        fnd::NotificationCenter::defaultCenter().removeObserver(it->second);
        m_observers.erase(it);
    }
    // A payload that is not a string brings no file. The entry stays listed, so the next start
    // asks for the picture again.
    if (!notification.payload.isString() || !m_requestIndex)
        return;
    auto entry = m_requestIndex->find(notification.name);
    if (entry == m_requestIndex->end())
        return;
    // Copied before the erase, which invalidates the iterator. With two addresses listed, the
    // first arrival leaves one entry and the second removes the list.
    const std::uint32_t slotNumber = entry->second;
    m_requestIndex->erase(entry);
    if (m_requestIndex->empty())
        m_requestIndex.reset();
    if (auto slot = m_slotScrollView ? slotWithTag(*m_slotScrollView, slotNumber) : nullptr; slot && slotNumber > 0)
        slot->updateSlotButterflyPreviewWithFileContent(notification.payload.stringValue());
}

void FVSpecimenBoard2View::specimenBoardSlotTouchUpInside(ui::GestureRecognizer& recognizer) {
    auto delegate = m_delegate.lock();
    auto* slot = dynamic_cast<FVSpecimenSlot2View*>(recognizer.view());
    if (!delegate || !slot)
        return;
    // Whether a slot counts as caught depends on its entity alone, so a tap opens the details even
    // before the picture has loaded.
    if (const auto& entity = slot->butterflyEntity()) {
        delegate->pushDetailWithPreview(m_activityPreview, entity);
        return;
    }
    // The y value is in the coordinates of the museum's list: the second board has its centre at
    // 180, so its top is at 120 and the result is 155.
    delegate->pushSlotCalloutViewInPos({slot->center().x, center().y - bounds().height() / 2 + 35}, *slot);
}

void FVSpecimenBoard2View::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const double w = bounds().width();
    const double h = bounds().height();
    ctx.setLineWidth(1);
    ctx.setLineCap(gfx::LineCap::Square);
    const auto line = [&](double y, const gfx::Color& colour) {
        ctx.setStrokeColor(colour);
        ctx.beginPath();
        ctx.moveTo({0, y});
        ctx.lineTo({w, y});
        ctx.strokePath();
    };
    // A stroke one point wide centred on 0.5 fills exactly the first row, and one on 119.5 the
    // last. In the list, each board's grey line thus meets the white line of the board below.
    line(0.5, gfx::Color::whiteColor());
    line(h - 0.5, gfx::Color::rgba(0.93, 0.93, 0.93));
}

// --- banner ---

ui::Ref<FVSlotCalloutView> FVSlotCalloutView::create() {
    // Centred across the screen: at a width of 320 the left edge is (320 - 180) / 2 = 70. The
    // frame spans y = -35 to 0, so nothing of it shows until its owner moves it.
    const double width = ui::Screen::applicationFrame().width();
    auto banner = ui::makeRef<FVSlotCalloutView>(gfx::Rect{(width - kWidth) / 2, -kHeight, kWidth, kHeight});
    banner->pre_render();
    return banner;
}

void FVSlotCalloutView::pre_render() {
    setOpaque(true);
    // The shadow falls below the outline, outside the bounds.
    setClipsToBounds(false);
    const double w = bounds().width();
    const double h = bounds().height();
    gfx::Path outline;
    outline.moveTo({0, 0});
    outline.lineTo({w, 0});
    outline.lineTo({w, h - 3});
    // Rounds the corner with radius 3: from (180, 32) towards the corner (180, 35) and on to (177,
    // 35). The left corner mirrors it.
    outline.addArcToPoint({w, h}, {w - 3, h}, 3);
    outline.lineTo({3, h});
    outline.addArcToPoint({0, h}, {0, h - 3}, 3);
    outline.lineTo({0, 0});
    outline.close();
    auto shape = ui::ShapeLayer::create();
    shape->setFrame({0, 0, w, h});
    shape->path = outline;
    shape->lineWidth = 1;
    shape->strokeColor = gfx::Color::gray();
    shape->fillColor = kBoardColor;
    shape->shadowColor = gfx::Color::black().withAlpha(0.6);
    shape->shadowOffset = {0, 2};
    shape->shadowOpacity = 1;
    shape->shadowRadius = 2;
    layer().addSublayer(shape);

    // Added after the shape, so the text is drawn on top of the filled outline.
    m_lblText = ui::Label::create({0, 0, kWidth, kHeight});
    m_lblText->setBackgroundColor(gfx::Color::clear());
    m_lblText->setText(kFVSlotCalloutText);
    m_lblText->setTextColor(gfx::Color::darkGray());
    m_lblText->setTextAlignment(gfx::TextAlignment::Center);
    m_lblText->setNumberOfLines(2);
    m_lblText->setFont(gfx::Font::systemFont(13));
    m_lblText->setShadowColor(gfx::Color::whiteColor());
    m_lblText->setShadowOffset({0, 1});
    addSubview(m_lblText);
}

}  // namespace zm::ar
