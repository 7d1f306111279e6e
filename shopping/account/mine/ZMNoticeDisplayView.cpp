/*
 * Turns a strip through a list of notices fetched as JSON. start sends the request when no list is
 * held yet, and requestFinished stores the answer and calls start again, which then begins the
 * display. From there showCurrentNotice and hideCurrentNotice schedule each other, or
 * showCurrentNotice schedules itself when a notice has no gap after it. The steps share one timer
 * slot, so at most one is pending. A tap pushes a screen for the current notice onto the target
 * navigation controller.
 */
#include "shopping/account/mine/ZMNoticeDisplayView.h"

#include "shopping/search/ZMCategoryItem.h"

#include "core/ZMMemoryCache.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/Font.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "shell/common/PictureViews.h"
#include "shell/tabs/NamedScreens.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>

namespace zm {

namespace {

constexpr const char* kQueueName = "ZMNoticeDisplayView";
constexpr const char* kBrowserClass = "ZMCategoryBrowseController";

// Text must be a whole number once trimmed: " 12 " gives 12, while "12px", "+5", empty text and a
// number too large for long long give nothing.
std::optional<long long> integerOf(const fnd::Value& value) {
    if (value.isNumber())
        return value.intValue();
    const std::string text = fnd::trimWhitespace(value.stringValue());
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// Negative or unreadable values give nothing, so the caller's default applies, but 0 is kept
// because a zero interval has its own meaning. The cap of 86400, a day in seconds, also keeps the
// cast to unsigned in range.
std::optional<unsigned> paramOf(const ZMCategoryItem& item, const char* key) {
    const auto number = integerOf(item.data_params()[key]);
    if (!number || *number < 0)
        return std::nullopt;
    return static_cast<unsigned>(std::min<long long>(*number, 24 * 3600));
}

}  // namespace

// "255,128,0" gives red 1.0, green about 0.5, blue 0 and full opacity. An unreadable part counts
// as 0, which for the fourth means transparent. Fewer than three parts give nothing, and the
// caller falls back to its default colour.
std::optional<gfx::Color> colorFromComponentsString(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    const std::vector<std::string> parts = fnd::componentsSeparatedByString(text, ",");
    if (parts.size() < 3)
        return std::nullopt;
    double channels[3];
    for (int i = 0; i < 3; ++i)
        channels[i] = static_cast<double>(integerOf(parts[i]).value_or(0) % 256) / 255.0;
    double alpha = 1;
    if (parts.size() >= 4)
        alpha = static_cast<double>(std::clamp<long long>(integerOf(parts[3]).value_or(0), 0, 255)) / 255.0;
    return gfx::Color::rgba(channels[0], channels[1], channels[2], alpha);
}

// One cache serves all strips; it is made on the first call and lives until the program ends.
const rt::Ref<ZMMemoryCache>& ZMNoticeDisplayView::pictureCache() {
    static const rt::Ref<ZMMemoryCache> cache = ZMMemoryCache::createWithCapacity(kPictureCacheCapacity);
    return cache;
}

// loadView runs after construction because it calls shared_from_this, which throws while no shared
// pointer owns the object yet.
ui::Ref<ZMNoticeDisplayView> ZMNoticeDisplayView::create(gfx::Rect frame) {
    auto strip = ui::makeRef<ZMNoticeDisplayView>(frame);
    strip->loadView();
    return strip;
}

ZMNoticeDisplayView::ZMNoticeDisplayView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setHidden(true);
}

ZMNoticeDisplayView::~ZMNoticeDisplayView() { forgetTimer(); }

void ZMNoticeDisplayView::loadView() {
    m_noticeButton = ui::Button::create(bounds());
    // The strip owns the button and the button owns this action, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<ZMNoticeDisplayView> weak = std::static_pointer_cast<ZMNoticeDisplayView>(shared_from_this());
    m_noticeButton->addAction(
        [weak](ui::Control&) {
            if (auto strip = weak.lock())
                strip->noticeButtonClicked();
        },
        ui::ControlEventTouchUpInside);
    m_imageView = HTTPImageView::create(bounds());
    m_imageView->setMemoryCache(pictureCache());
    // The picture covers the whole button, so it must let touches through for the tap to reach the
    // button.
    m_imageView->setUserInteractionEnabled(false);
}

void ZMNoticeDisplayView::noticeButtonClicked() {
    auto navigation = m_target.lock();
    if (!navigation || !m_currentNotice)
        return;
    auto browser = makeNamedController(kBrowserClass);
    if (!browser || !browser->respondsToSelector("controllerForItem:"))
        return;
    // A missing answer or an object that is not a view controller becomes null here, and the tap
    // then does nothing.
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(
        browser->performSelector("controllerForItem:", fnd::Value(std::static_pointer_cast<rt::Object>(m_currentNotice)))
            .objectValue());
    if (!screen)
        return;
    navigation->pushViewController(screen, true);
    if (navigation->isNavigationBarHidden())
        navigation->setNavigationBarHidden(false, true);
}

unsigned ZMNoticeDisplayView::displayTimeOf(const ZMCategoryItem& item) const {
    return paramOf(item, "display_time").value_or(defaultDisplayTime);
}

unsigned ZMNoticeDisplayView::displayIntervalOf(const ZMCategoryItem& item) const {
    return paramOf(item, "display_interval").value_or(defaultDisplayInterval);
}

// One button serves all notices in turn, so title, picture, font and colours are set each time;
// anything skipped would carry over from the notice before.
void ZMNoticeDisplayView::configureButtonWithItem(const ZMCategoryItem& item) {
    const std::string picture = item.pic_url();
    if (!picture.empty()) {
        m_imageView->setFrame(m_noticeButton->bounds());
        m_imageView->setUrl(picture);
        m_noticeButton->setTitle("");
        m_noticeButton->addSubview(m_imageView);
    } else {
        m_noticeButton->setTitle(item.title());
        m_imageView->removeFromSuperview();
    }
    m_noticeButton->titleLabel()->setFont(gfx::Font::systemFont(paramOf(item, "font_size").value_or(defaultFontSize)));
    m_noticeButton->setTitleColor(colorFromComponentsString(item.data_params()["text_color"].stringValue()).value_or(defaultTextColor));
    m_noticeButton->setBackgroundColor(
        colorFromComponentsString(item.data_params()["background_color"].stringValue()).value_or(defaultBackgroundColor));
}

void ZMNoticeDisplayView::forgetTimer() {
    if (auto pending = m_timer.lock())
        pending->invalidate();
    m_timer.reset();
}

// The pending step holds the strip until it runs, like a timer retaining its target. The turning is the strip's
// own rhythm, not work a step waits for, even when the notices' answer started it.
void ZMNoticeDisplayView::schedule(double seconds, void (ZMNoticeDisplayView::*step)()) {
    // Dropping the earlier step first keeps a single chain; two chains would turn the strip too
    // often.
    forgetTimer();
    auto strip = std::static_pointer_cast<ZMNoticeDisplayView>(shared_from_this());
    m_timer = fnd::MainLoop::main().scheduleBeat(seconds, [strip, step](fnd::Timer&) { ((*strip).*step)(); });
}

void ZMNoticeDisplayView::start() {
    forgetTimer();
    m_isRunning = false;
    // An unset list means no answer has arrived; an empty one means the answer held no notices,
    // and that is not asked for again.
    if (!m_notices && !m_noticesDataURL.empty()) {
        m_requestOwner = std::make_shared<int>(0);
        std::weak_ptr<ZMNoticeDisplayView> weak = std::static_pointer_cast<ZMNoticeDisplayView>(shared_from_this());
        net::HttpHandlers handlers;
        // Only a finished handler is given, so a request that never reaches it leaves the list
        // unset and the next start asks again.
        handlers.finished = [weak](const net::HttpResponse& response) {
            if (auto strip = weak.lock())
                strip->requestFinished(std::string(response.body.begin(), response.body.end()));
        };
        net::HttpCaller caller;
        caller.owner = std::weak_ptr<const void>(m_requestOwner);
        (void)net::HttpQueue::named(kQueueName)->send(net::HttpRequest(m_noticesDataURL), std::move(handlers), caller);
        return;
    }
    if (m_notices && !m_notices->empty()) {
        m_isRunning = true;
        setHidden(false);
        showCurrentNotice();
        return;
    }
    if (hidesWhenStopped)
        setHidden(true);
}

void ZMNoticeDisplayView::requestFinished(const std::string& body) {
    const fnd::Value answer = fnd::Json::read(body);
    // An answer that is not an array is stored as an empty list. Left unset, it would make the
    // start below send the request again, over and over.
    m_notices = answer.isArray() ? ZMModel::modelArrayWithJSON<ZMCategoryItem>(answer)
                                 : std::vector<rt::Ref<ZMCategoryItem>>{};
    start();
}

// Moves on to the next notice rather than redrawing the current one. In random order the same
// notice can come up twice running.
void ZMNoticeDisplayView::showCurrentNotice() {
    forgetTimer();
    if (!m_isRunning || !m_notices || m_notices->empty())
        return;
    const auto& notices = *m_notices;
    std::size_t next = 0;
    if (usesRandomOrder) {
        std::mt19937 generator(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
        next = generator();
    } else if (m_currentNotice) {
        const auto found = std::find(notices.begin(), notices.end(), m_currentNotice);
        next = found == notices.end() ? 0 : static_cast<std::size_t>(found - notices.begin()) + 1;
    }
    // Wraps both ways of choosing: after the last of three notices, next is 3 and 3 % 3 is 0, the
    // first.
    next %= notices.size();

    ui::Ref<ui::View> snapshot;
    // With no gap the old notice is still showing, so a still of it is taken before the shared
    // button is refilled below. If the snapshot fails, the turn goes ahead without it.
    if (m_currentNotice && displayIntervalOf(*m_currentNotice) == 0) {
        if (auto picture = ui::snapshotImage(*this); picture.ok()) {
            auto still = ui::ImageView::create(bounds());
            still->setImage(*picture);
            snapshot = still;
            addSubview(snapshot);
        }
    }
    m_currentNotice = notices[next];
    configureButtonWithItem(*m_currentNotice);
    m_noticeButton->removeFromSuperview();
    if (m_backgroundView) {
        m_backgroundView->removeFromSuperview();
        m_backgroundView->setFrame(bounds());
    }
    auto strip = std::static_pointer_cast<ZMNoticeDisplayView>(shared_from_this());
    // The block captures locals by reference, so it relies on running before this call returns.
    ui::Animation::animateWithDuration(kFlipSeconds, 0, ui::AnimationOptionTransitionFlipFromLeft, [&] {
        if (snapshot)
            snapshot->removeFromSuperview();
        // The background goes in first so that the button lies above it.
        if (m_backgroundView)
            addSubview(m_backgroundView);
        addSubview(m_noticeButton);
    });
    // With a display time of 5 and an interval of 2, the notice shows for 5 seconds, the strip is
    // empty for 2 and the next one follows. With an interval of 0 the next one follows directly.
    const bool empties = displayIntervalOf(*m_currentNotice) > 0;
    schedule(displayTimeOf(*m_currentNotice),
             empties ? &ZMNoticeDisplayView::hideCurrentNotice : &ZMNoticeDisplayView::showCurrentNotice);
}

// Empties the strip without hiding it and keeps m_currentNotice, from which the next turn finds
// its place in the list.
void ZMNoticeDisplayView::hideCurrentNotice() {
    forgetTimer();
    if (!m_isRunning)
        return;
    ui::Animation::animateWithDuration(kFlipSeconds, 0, ui::AnimationOptionTransitionFlipFromLeft, [&] {
        if (m_backgroundView)
            m_backgroundView->removeFromSuperview();
        m_noticeButton->removeFromSuperview();
    });
    schedule(m_currentNotice ? displayIntervalOf(*m_currentNotice) : defaultDisplayInterval,
             &ZMNoticeDisplayView::showCurrentNotice);
}

// Hides first so that no old notice shows while a request is under way; start reveals the strip
// once it has notices.
void ZMNoticeDisplayView::startDisplay() {
    setHidden(true);
    start();
}

// Uses the same timer slot as the turning, so a delayed start replaces a pending turn or an
// earlier delayed start.
void ZMNoticeDisplayView::startDisplayAfter(unsigned seconds) {
    setHidden(true);
    schedule(seconds, &ZMNoticeDisplayView::start);
}

// The list and the current notice are kept, so a later start needs no new request and, in list
// order, goes on with the following notice.
void ZMNoticeDisplayView::stopDisplay() {
    forgetTimer();
    m_isRunning = false;
    setHidden(true);
}

}  // namespace zm
