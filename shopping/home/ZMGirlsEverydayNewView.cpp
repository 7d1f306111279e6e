/*
 * Builds a strip of two pictures and three product buttons and fills it from a JSON answer it
 * requests itself. A new data URL leads to sendDataRequest(), whose handlers pass the start, the
 * answer or the failure back to the strip. Each of these updates the loading flag and the error
 * first and then calls invalidate(), which chooses the display from those two. The buttons stay in
 * the strip throughout; loading and failure are shown in an overlay placed above them. A nonzero
 * request token means there is a request to cancel.
 */
#include "shopping/home/ZMGirlsEverydayNewView.h"

#include "shopping/home/ProductSlots.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"

#include "platform/foundation/Json.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/RequestQueue.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zm {
namespace {

// Equals the time-hint column plus three buttons, 20 + 3 * 90 = 290; a change to one of these
// widths has to be carried into the others.
constexpr double kStripWidth = 290;
constexpr double kTimeHintWidth = 20;
constexpr double kSignColumnWidth = 8;
constexpr double kSignFontSize = 11;

ui::Ref<ui::Label> badgeLabel(gfx::Rect frame, double fontSize) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(fontSize));
    label->setTextColor(gfx::Color::whiteColor());
    label->setShadowColor(std::nullopt);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

// --- price badge ---

ui::Ref<ZMGirlsProductPriceLabel> ZMGirlsProductPriceLabel::initWithFrame(gfx::Rect frame) {
    auto badge = ui::makeRef<ZMGirlsProductPriceLabel>(frame);
    badge->build();
    return badge;
}

ZMGirlsProductPriceLabel::ZMGirlsProductPriceLabel(gfx::Rect frame) : ui::View(frame) {}

// Subviews are added once the badge is shared, so that they know their superview.
void ZMGirlsProductPriceLabel::build() {
    setBackgroundColor(gfx::Color::clear());
    // Lets taps on the badge reach the product button underneath.
    setUserInteractionEnabled(false);
    const double height = bounds().size.height;
    m_backgroundImageView = ui::ImageView::create(bounds());
    m_backgroundImageView->setImage(imageWithName(kBackgroundPicture));
    m_backgroundImageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(m_backgroundImageView);
    // The sign is wider than its 8-point column: its label reaches into the price's (whose digits are
    // centred, clear of it), so that the sign shows whole.
    const std::string sign = "￥";
    // The measured width is rounded up, so a sign 10.4 points wide gets a label of 11; the 8-point
    // column is the lower limit.
    const double signWidth = std::max(kSignColumnWidth, std::ceil(gfx::widthOfText(sign, gfx::Font::systemFont(kSignFontSize))));
    m_currenceLabel = badgeLabel({0, 0, signWidth, height}, kSignFontSize);
    m_currenceLabel->setText(sign);
    addSubview(m_currenceLabel);
    // Starts at the column's edge, not at the sign label's: in a badge 34 wide the price gets the
    // 26 points from 8 to 34 and is centred there.
    m_priceLabel = badgeLabel({kSignColumnWidth, 0, bounds().width() - kSignColumnWidth, height}, 14);
    addSubview(m_priceLabel);
}

// --- strip ---

ui::Ref<ZMGirlsEverydayNewView> ZMGirlsEverydayNewView::create() {
    auto strip = ui::makeRef<ZMGirlsEverydayNewView>();
    strip->build();
    return strip;
}

// The height is the title above the buttons, 28 + 125 = 153.
ZMGirlsEverydayNewView::ZMGirlsEverydayNewView() : ui::View({0, 0, kStripWidth, kTitleHeight + kButtonHeight}) {}

// Subviews are added once the strip is shared, so that they know their superview (touches need it).
void ZMGirlsEverydayNewView::build() {
    m_titleImageView = ui::URLImageView::create({0, 0, kStripWidth, kTitleHeight});
    addSubview(m_titleImageView);
    m_timeHintImageView = ui::URLImageView::create({0, kTitleHeight, kTimeHintWidth, kButtonHeight});
    addSubview(m_timeHintImageView);
    const auto self = std::static_pointer_cast<ZMGirlsEverydayNewView>(shared_from_this());
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const bool last = slot + 1 == kSlots;
        // The buttons begin right of the time hint, at x = 20, 110 and 200, and the last one ends
        // at 290, the strip's edge.
        auto button = makeProductButton(
            {kTimeHintWidth + kButtonWidth * static_cast<double>(slot), kTitleHeight, kButtonWidth, kButtonHeight},
            [last](unsigned state) { return productButtonStyleForState(state, last); }, self, slot);
        // The origin is provisional; showProducts() moves the badge to its corner of the button.
        auto badge = ZMGirlsProductPriceLabel::initWithFrame({0, 0, kBadgeSize, kBadgeSize});
        button->addSubview(badge);
        addSubview(button);
        m_productButtons[slot] = button;
        m_priceLabels[slot] = badge;
    }
}

// The request can outlive the strip, since its handlers hold the strip only weakly; here it is
// stopped instead of running on for nobody.
ZMGirlsEverydayNewView::~ZMGirlsEverydayNewView() {
    if (m_dataRequest)
        ui::requestQueue()->cancel(m_dataRequest);
}

void ZMGirlsEverydayNewView::describeClass(rt::ClassDescription<ZMGirlsEverydayNewView>& d) {
    using V = ZMGirlsEverydayNewView;
    d.add("dataURL", &V::dataURL, &V::setDataURL)
        .add("titleImageURL", &V::titleImageURL, &V::setTitleImageURL)
        .add("timeHintImageURL", &V::timeHintImageURL, &V::setTimeHintImageURL);
}

ui::Ref<ui::Style> ZMGirlsEverydayNewView::productButtonStyleForState(unsigned state, bool lastSlot) {
    return stripSlotStyle(state, {kButtonWidth, kButtonHeight}, lastSlot);
}

// The same URL is not requested again from here; a retry after a failure calls sendDataRequest()
// directly.
void ZMGirlsEverydayNewView::setDataURL(std::string url) {
    if (url == m_dataURL)
        return;
    m_dataURL = std::move(url);
    sendDataRequest();
}

void ZMGirlsEverydayNewView::setTitleImageURL(std::string url) {
    if (url == m_titleImageURL)
        return;
    m_titleImageURL = std::move(url);
    m_titleImageView->setUrlPath(m_titleImageURL);
}

void ZMGirlsEverydayNewView::setTimeHintImageURL(std::string url) {
    if (url == m_timeHintImageURL)
        return;
    m_timeHintImageURL = std::move(url);
    m_timeHintImageView->setUrlPath(m_timeHintImageURL);
}

void ZMGirlsEverydayNewView::sendDataRequest() {
    // The request of an earlier URL is stopped: its answer would show products the strip no longer names.
    auto& queue = *ui::requestQueue();
    if (m_dataRequest)
        queue.cancel(m_dataRequest);
    // Each handler locks this weak reference when it runs, so the queue does not keep the strip
    // alive and an answer that comes after its end is ignored.
    const auto weak = ui::Weak<ZMGirlsEverydayNewView>(std::static_pointer_cast<ZMGirlsEverydayNewView>(shared_from_this()));
    net::HttpHandlers handlers;
    handlers.started = [weak] {
        if (auto strip = weak.lock())
            strip->requestStarted();
    };
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto strip = weak.lock())
            strip->requestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error& error) {
        if (auto strip = weak.lock())
            strip->requestFailed(error);
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(shared_from_this());
    // The loading flag is not set here but by the started handler, so until that runs the strip
    // keeps its previous display.
    m_dataRequest = queue.send(net::HttpRequest(m_dataURL), std::move(handlers), caller);
}

// Clearing the error here is what lets a successful retry reach the products, since invalidate()
// tests the error before them.
void ZMGirlsEverydayNewView::requestStarted() {
    m_isLoading = true;
    m_loadError.reset();
    invalidate();
}

// Serves both a request that failed outright and an answer with a failing status. Zeroing the
// token keeps the destructor and the next send from cancelling a request that has ended.
void ZMGirlsEverydayNewView::requestFailed(const fnd::Error& error) {
    m_dataRequest = 0;
    m_isLoading = false;
    m_loadError = error;
    invalidate();
}

void ZMGirlsEverydayNewView::requestFinished(const net::HttpResponse& response) {
    m_dataRequest = 0;
    // An answer that arrives with a failing status counts as a failure: a 404 is stored as an
    // error with code 404, and requestFailed() clears the loading flag and updates the display.
    if (!response.succeeded()) {
        requestFailed(fnd::makeError("home.newProducts", response.statusCode, "the strip's data answered " +
                                                                                  std::to_string(response.statusCode)));
        return;
    }
    m_isLoading = false;
    const fnd::Value answer = fnd::Json::read(std::string(response.bodyBytes()));
    const auto& items = answer["data"]["itemList"].arrayValue();
    // Bounded by both counts: of five items the first three are used, and of two items a third is
    // never read.
    for (std::size_t slot = 0; slot < kSlots && slot < items.size(); ++slot) {
        const fnd::Value& item = items[slot];
        m_productIds[slot] = item["id"].stringValue();
        m_productButtons[slot]->setImageForState(item["picUrl"].stringValue(), ui::ControlStateNormal);
        // The number goes in without a currency sign, because the badge has a separate label for
        // that.
        m_priceLabels[slot]->priceLabel()->setText(std::to_string(item["marketPrice"].intValue()));
    }
    invalidate();
}

const ui::Ref<ui::View>& ZMGirlsEverydayNewView::overlayView() {
    if (!m_overlayView) {
        m_overlayView = ui::View::create(bounds());
        m_overlayView->setBackgroundColor(gfx::Color::whiteColor());
        m_overlayView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_overlayView->layer().cornerRadius = 4;
        // Without clipping, the overlay's content could draw over the rounded corners.
        m_overlayView->setClipsToBounds(true);
    }
    return m_overlayView;
}

// Loading comes before an error, and whatever is neither goes to showProducts(), which includes an
// answer with an empty list.
void ZMGirlsEverydayNewView::invalidate() {
    if (m_isLoading)
        showLoading();
    else if (m_loadError)
        showError();
    else
        showProducts();
}

void ZMGirlsEverydayNewView::showInOverlay(const ui::Ref<ui::View>& content) {
    auto& overlay = overlayView();
    // Runs over a copy, because removing a child changes the overlay's own list.
    for (const auto& child : std::vector<ui::Ref<ui::View>>(overlay->subviews()))
        child->removeFromSuperview();
    overlay->addSubview(content);
    // The overlay may have been detached while the strip changed size, so its frame is set afresh
    // each time. Adding it last puts it above the pictures and buttons.
    overlay->setFrame(bounds());
    addSubview(overlay);
}

void ZMGirlsEverydayNewView::showLoading() {
    if (!m_isLoading)
        return;
    showInOverlay(HUDActivityView::createCentred(overlayView()->bounds()));
}

void ZMGirlsEverydayNewView::showError() {
    if (m_isLoading || !m_loadError)
        return;
    // The strip owns the overlay, which holds the error view and its handler; a strong reference
    // here would close that circle and keep the strip alive.
    const auto weak = ui::Weak<ZMGirlsEverydayNewView>(std::static_pointer_cast<ZMGirlsEverydayNewView>(shared_from_this()));
    auto error = ZMErrorView::create(imageWithName("loadingFailed"), "数据加载失败", "请检查您的设备是否已联网, 点击重新加载",
                                     [weak](ui::Control&) {
                                         // Asks again for the URL held at the time of the tap;
                                         // once the request starts, the loading display replaces
                                         // this one.
                                         if (auto strip = weak.lock())
                                             strip->sendDataRequest();
                                     });
    error->setFrame(overlayView()->bounds());
    error->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    showInOverlay(error);
}

// Uncovers the buttons by taking the overlay away, then places the badges. They are children of
// the buttons, so the buttons' bounds are used and not their frames: for 90 by 125 the badge goes
// to x = 90 - 10 - 34 = 46 and y = 125 - 10 - 34 = 81.
void ZMGirlsEverydayNewView::showProducts() {
    if (m_isLoading || m_loadError)
        return;
    if (m_overlayView)
        m_overlayView->removeFromSuperview();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const gfx::Rect button = m_productButtons[slot]->bounds();
        m_priceLabels[slot]->setFrame({button.maxX() - kBadgeInset - kBadgeSize, button.maxY() - kBadgeInset - kBadgeSize,
                                       kBadgeSize, kBadgeSize});
    }
}

void ZMGirlsEverydayNewView::onClickProductButton(std::size_t slot) {
    // A slot that no answer has filled has an empty id, and its button then does nothing.
    if (slot >= kSlots || m_productIds[slot].empty())
        return;
    openItemWebPage(m_productIds[slot]);
}

}  // namespace zm
