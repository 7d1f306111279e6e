/*
 * Shows one picture from an address on a zoomable page, with a hover shade and an optional drop
 * shadow. An address goes through setImageURL, which answers from a cache or shows a placeholder
 * and sends a request; the answer is decoded and reaches setImage, which lays out the canvas and
 * the zoom range. Answers carry the address they were sent for and are dropped when m_imageURL has
 * changed since. A failed load goes back through setImageURL until m_reTryTimes runs out. Touches
 * on the inner scroll view are handed up to SimplePhotoView, which tells single taps from double
 * taps.
 */
#include "shopping/search/screens/SimplePhotoView.h"

#include "core/ZMMemoryCache.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shopping/search/DroppableNetworkQueue.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/DownloadCache.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/URLImageView.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

// The hover view's resting opacity; setSelected puts it back after a fade, because the same view
// is shown again later.
constexpr double kHoverAlpha = 0.3;
// Seconds, used both for the fade and for the delayed removal, so the hover view leaves just as it
// has become invisible.
constexpr double kHoverFade = 0.3;
// The control points of a quarter ellipse drawn as one cubic curve.
constexpr double kQuarterCurve = 0.5523;

// Cuts blanks, tabs and line ends at both ends: for " ab " first is 1 and the last kept position
// is 2, so two characters are taken from 1. Text of nothing but blanks gives an empty string,
// which setImageURL treats as no address.
std::string trimmedAddress(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// --- PhotoScrollView ---

void PhotoScrollView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // The touch goes up the responder chain and not to ui::ScrollView's own handler, so
    // SimplePhotoView, the superview, gets the taps that land on the picture.
    if (auto* next = nextResponder())
        next->touchesBegan(touches, event);
}
void PhotoScrollView::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    if (auto* next = nextResponder())
        next->touchesMoved(touches, event);
}
void PhotoScrollView::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    if (auto* next = nextResponder())
        next->touchesEnded(touches, event);
}
void PhotoScrollView::touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    if (auto* next = nextResponder())
        next->touchesCancelled(touches, event);
}

// --- SimplePhotoView ---

SimplePhotoView::SimplePhotoView(gfx::Rect frame) : ui::View(frame) {}

// The delayed hover removal in setSelected is posted with this view as its owner; it is withdrawn
// here so that nothing stays queued under a dead pointer.
SimplePhotoView::~SimplePhotoView() { fnd::MainLoop::main().cancelDelayed(this); }

ui::Ref<SimplePhotoView> SimplePhotoView::create(gfx::Rect frame) {
    // Two steps, because build() calls shared_from_this(), which works only once a shared pointer
    // owns the view, and so not inside the constructor.
    auto view = ui::makeRef<SimplePhotoView>(frame);
    view->build();
    return view;
}

void SimplePhotoView::describeClass(rt::ClassDescription<SimplePhotoView>& d) {
    // The name callers use when they reach the method at run time; changing the string breaks them
    // without a compile error.
    d.method("setImageURL:", &SimplePhotoView::setImageURL);
}

void SimplePhotoView::build() {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(true);
    // The zooming area fills the view at first; setImage insets it when a drop shadow is shown.
    m_scrollView = PhotoScrollView::create({0, 0, bounds().size.width, bounds().size.height});
    m_scrollView->setMultipleTouchEnabled(true);
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_scrollView->setBackgroundColor(gfx::Color::clear());
    m_scrollView->setOpaque(false);
    m_scrollView->setDelegate(std::static_pointer_cast<SimplePhotoView>(shared_from_this()));
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setContentMode(ui::ContentMode::Center);
    addSubview(m_scrollView);
    m_imageView = ui::ImageView::create(m_scrollView->bounds());
    m_imageView->setContentMode(ui::ContentMode::Center);
    m_imageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_scrollView->addSubview(m_imageView);
}

void SimplePhotoView::setImageURL(const std::string& text) {
    const std::string address = trimmedAddress(text);
    // The same address is loaded again only while tries are left, which is what lets requestFailed
    // retry through this method. A different address passes whatever the count is.
    if (address == m_imageURL && m_reTryTimes <= 0)
        return;
    // The count is spent on each pass, cached or not, and a new address does not reset it.
    // Starting at 3, a load that keeps failing is sent with 2, 1 and then 0 left, three times in
    // all.
    --m_reTryTimes;
    // Stored before the address is checked, so that even an empty or malformed one makes late
    // answers for the previous picture fail the comparison and be dropped.
    m_imageURL = address;
    if (address.empty() || !fnd::Url::urlWithString(address)) {
        m_imageView->setImage(emptyImageForSize(bounds().size));
        return;
    }
    // A view with a memory cache looks only there and sends its misses without the download cache;
    // a view without one uses the download cache for both the lookup and the request.
    if (m_memoryCache) {
        if (auto cached = ZMCodingImage::unwrap(m_memoryCache->objectForKey(address))) {
            setImage(cached);
        } else {
            m_imageView->setImage(nullptr);
            m_showLoadingIndicator = true;
            setImage(placeHolderForSize(bounds().size));
            sendRequest(address, false);
        }
    } else if (auto stored = net::DownloadCache::shared()->cachedResponse(address)) {
        // Decoded right here, without a placeholder first. A stored body that cannot be decoded
        // shows the empty picture and sends no request.
        auto picture = gfx::Image::decode(stored->body);
        setImage(picture ? *picture : emptyImageForSize(bounds().size));
    } else {
        m_imageView->setImage(nullptr);
        setImage(placeHolderForSize(bounds().size));
        m_showLoadingIndicator = true;
        sendRequest(address, true);
    }
    // Has to follow the setImage calls above, which set the zoom, clipping, frame and content mode
    // themselves and would undo these values.
    if (m_cropAndFit) {
        m_scrollView->setZoomScale(1.0);
        m_scrollView->setClipsToBounds(true);
        m_imageView->setFrame(m_scrollView->bounds());
        m_imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    }
}

void SimplePhotoView::sendRequest(const std::string& address, bool useDownloadCache) {
    net::HttpRequest request(address);
    if (useDownloadCache)
        request.setDownloadCache(net::DownloadCache::shared(), net::CachePolicy::UseCacheElseLoad);
    // The handlers hold the view weakly, so a pending load does not keep a discarded page alive;
    // the address is copied to be compared when the answer comes.
    const ui::Weak<SimplePhotoView> weak = std::static_pointer_cast<SimplePhotoView>(shared_from_this());
    net::HttpHandlers handlers;
    handlers.finished = [weak, address](const net::HttpResponse& response) {
        auto view = weak.lock();
        if (!view)
            return;
        if (response.succeeded())
            view->requestFinished(address, response.body);
        else
            view->requestFailed(address);
    };
    handlers.failed = [weak, address](const fnd::Error&) {
        if (auto view = weak.lock())
            view->requestFailed(address);
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(weak.lock());
    // The shared droppable queue takes only loads that bypass the download cache, and only while
    // its owner keeps it alive; anything else goes to the view's own request queue, fetched on
    // first use.
    auto queue = m_networkQueue.lock();
    if (queue && !useDownloadCache) {
        queue->addOperation({std::move(request), std::move(handlers), std::move(caller), {}});
        return;
    }
    if (!m_requestQueue)
        m_requestQueue = pictureRequestQueue();
    m_requestQueue->send(std::move(request), std::move(handlers), caller);
}

void SimplePhotoView::requestFinished(const std::string& address, const std::vector<std::uint8_t>& body) {
    // The view may have been given another address while the request was under way.
    if (address != m_imageURL)
        return;
    const ui::Weak<SimplePhotoView> weak = std::static_pointer_cast<SimplePhotoView>(shared_from_this());
    ui::decodePicture(body, [weak, address](const gfx::ImageRef& picture, const fnd::Error*) {
        // Both checks are made again because decoding finishes later, when the view may be gone or
        // showing another address.
        auto view = weak.lock();
        if (!view || address != view->m_imageURL)
            return;
        // A body that arrives but cannot be decoded shows the empty picture; it does not count as
        // a failed request and is not retried.
        view->setImage(picture ? picture : emptyImageForSize(view->bounds().size));
        if (picture && view->m_memoryCache)
            view->m_memoryCache->cacheObjectForKey(ZMCodingImage::wrap(picture), address);
    });
}

void SimplePhotoView::requestFailed(const std::string& address) {
    if (address != m_imageURL)
        return;
    // With no tries left the empty picture stays; otherwise the same address goes in again, and
    // setImageURL lets it pass because the count is still above 0.
    if (m_reTryTimes < 1) {
        showNoPicture();
        return;
    }
    setImageURL(m_imageURL);
}

void SimplePhotoView::showNoPicture() {
    m_showLoadingIndicator = false;
    m_imageView->setImage(emptyImageForSize(bounds().size));
}

// Takes the larger width and height of area and picture, then stretches one side to the area's
// aspect ratio. With an area of 320 x 640 (0.5), a picture of 800 x 600 gives 800 x 640, too wide,
// so the height becomes 1600. One of 300 x 1000 gives 320 x 1000, too narrow, so the width becomes
// 500. One of 100 x 100 leaves 320 x 640.
gfx::Size SimplePhotoView::canvasFor(gfx::Size area) const {
    const gfx::Size picture = m_image ? m_image->size() : gfx::Size{};
    double cw = std::max(area.width, picture.width);
    double ch = std::max(area.height, picture.height);
    // An area without width or height has no usable aspect ratio, and dividing by it must be
    // avoided.
    if (area.width <= 0 || area.height <= 0)
        return {cw, ch};
    const double aspect = area.width / area.height;
    if (ch > 0 && cw / ch > aspect)
        ch = std::floor(cw / aspect);
    else
        cw = std::floor(aspect * ch);
    return {cw, ch};
}

void SimplePhotoView::setImage(gfx::ImageRef image) {
    m_image = std::move(image);
    m_showLoadingIndicator = false;
    if (m_showShadow) {
        const double s = m_shadowSize;
        // Leaves a margin on all four sides for the shadow drawRect paints: bounds of 100 x 100
        // with a size of 6 give a zooming area of 88 x 88 at (6, 6). It comes before the area is
        // read below.
        m_scrollView->setFrame({s, s, bounds().size.width - 2 * s, bounds().size.height - 2 * s});
    }
    const gfx::Size area = m_scrollView->bounds().size;
    if (m_scaleEnabled) {
        m_scrollView->setClipsToBounds(false);
        m_scrollView->setScrollEnabled(true);
        // The zoom returns to 1 before the content size and the image frame are set, since both
        // are given here in unzoomed canvas units.
        m_scrollView->setZoomScale(1.0);
        const gfx::Size canvas = canvasFor(area);
        m_scrollView->setContentSize(canvas);
        // Width alone is enough, as the canvas has the area's aspect ratio. An 800 x 1600 canvas
        // in a 320 x 640 area gives 0.4, which fits the height too; a small picture, whose canvas
        // equals the area, gives 1.
        m_minScale = canvas.width > 0 ? std::min(area.width / canvas.width, 1.0) : 1.0;
        m_maxScale = 2;
        m_scrollView->setMinimumZoomScale(m_minScale);
        m_scrollView->setMaximumZoomScale(m_maxScale);
        m_imageView->setFrame({0, 0, canvas.width, canvas.height});
        // A picture smaller than the view grows to fit it, whole (a chat's small picture is no dot in the
        // middle of the screen); a larger one keeps its size on its canvas, which the zoom fits.
        m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
        m_fitScale = std::min(m_minScale, 1.0);
        m_scrollView->setZoomScale(m_minScale);
    } else {
        m_scrollView->setScrollEnabled(false);
        m_scrollView->setContentSize(area);
        m_imageView->setFrame({0, 0, area.width, area.height});
    }
    m_imageView->setImage(m_image);
}

// Works out the range again from the picture already held and keeps the current zoom, unlike
// setImage, which goes back to the fitted scale.
void SimplePhotoView::adjustContentSize() {
    const gfx::Size area = m_scrollView->bounds().size;
    const gfx::Size canvas = canvasFor(area);
    m_minScale = canvas.width > 0 ? std::min(area.width / canvas.width, 1.0) : 1.0;
    m_fitScale = std::min(m_minScale, 1.0);
    const double zoom = m_scrollView->zoomScale();
    // The content size is in zoomed units: a canvas 800 wide at zoom 0.4 scrolls over 320.
    m_scrollView->setContentSize({canvas.width * zoom, canvas.height * zoom});
    m_scrollView->setMinimumZoomScale(m_minScale);
}

void SimplePhotoView::scrollViewDidEndZoomingWithViewAtScale(ui::ScrollView& scrollView, ui::View*, double scale) {
    // A pinch that ends outside the range is animated back to the nearest limit.
    scrollView.setZoomScale(std::clamp(scale, m_minScale, m_maxScale), true);
}

void SimplePhotoView::addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect, double ovalWidth,
                                           double ovalHeight) {
    // A zero radius on either axis leaves no corner to curve, so the plain rectangle is added.
    if (ovalWidth == 0 || ovalHeight == 0) {
        ctx.addRect(rect);
        return;
    }
    const double rx = ovalWidth, ry = ovalHeight;
    const double cx = rx * kQuarterCurve, cy = ry * kQuarterCurve;
    const double l = rect.minX(), r = rect.maxX(), t = rect.minY(), b = rect.maxY();
    // Starts after the top left corner and goes along the top, right, bottom and left sides. Each
    // curve's control points lie 0.5523 of the radius from its ends: with a radius of 10 the top
    // right curve starts at r - 10 and its first control point is at r - 4.477.
    ctx.moveTo({l + rx, t});
    ctx.lineTo({r - rx, t});
    ctx.curveTo({r - rx + cx, t}, {r, t + ry - cy}, {r, t + ry});
    ctx.lineTo({r, b - ry});
    ctx.curveTo({r, b - ry + cy}, {r - rx + cx, b}, {r - rx, b});
    ctx.lineTo({l + rx, b});
    ctx.curveTo({l + rx - cx, b}, {l, b - ry + cy}, {l, b - ry});
    ctx.lineTo({l, t + ry});
    ctx.curveTo({l, t + ry - cy}, {l + rx - cx, t}, {l + rx, t});
    ctx.closePath();
}

void SimplePhotoView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (!m_showShadow)
        return;
    const double s = m_shadowSize;
    // Follows the zooming area's own corner radius, so the white shape beneath it has the same
    // outline.
    const double radius = m_scrollView->layer().cornerRadius;
    // The saved state keeps the shadow and the fill colour from affecting later drawing in this
    // context.
    ctx.saveGState();
    ctx.setShadow({0, 0}, s, m_shadowColor);
    ctx.setFillColor(gfx::Color::whiteColor());
    ctx.beginPath();
    // The inset equals the blur size, which leaves the shadow room inside the bounds and matches
    // the frame setImage gives the zooming area.
    addRoundedRectToPath(ctx, bounds().inset(s, s), radius, radius);
    ctx.fillPath();
    ctx.restoreGState();
}

// --- touches ---

void SimplePhotoView::showHoverShadow() {
    if (!m_showsHoverShadowWhenTouched)
        return;
    // Made once and kept after removal; removeHover only takes it out of the view tree.
    if (!m_hoverView) {
        m_hoverView = ui::View::create(bounds());
        m_hoverView->setBackgroundColor(gfx::Color::black());
        m_hoverView->setAlpha(kHoverAlpha);
        m_hoverView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // The shade lies above the picture and must not take the touches meant for what is under
        // it.
        m_hoverView->setUserInteractionEnabled(false);
    }
    if (!m_hoverView->superview())
        addSubview(m_hoverView);
}

void SimplePhotoView::removeHover() {
    if (m_hoverView)
        m_hoverView->removeFromSuperview();
}

void SimplePhotoView::setSelected(bool selected, bool animated) {
    if (selected) {
        showHoverShadow();
        return;
    }
    // With no hover view there is nothing to fade, and without animation it goes at once with its
    // opacity untouched.
    if (!m_hoverView || !animated) {
        removeHover();
        return;
    }
    const auto hover = m_hoverView;
    ui::Animation::animateWithDuration(kHoverFade, [hover] { hover->setAlpha(0); });
    // Removal waits for the fade to end, then the opacity is restored so the next showHoverShadow
    // is visible. The task holds the view weakly and is tied to it for the destructor's
    // cancelDelayed.
    fnd::MainLoop::main().postAfter(
        kHoverFade,
        [weak = ui::Weak<SimplePhotoView>(std::static_pointer_cast<SimplePhotoView>(shared_from_this()))] {
            if (auto view = weak.lock()) {
                view->removeHover();
                view->m_hoverView->setAlpha(kHoverAlpha);
            }
        },
        this);
}

void SimplePhotoView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // The shade appears only for a first tap that someone will answer; with no live delegate the
    // picture does not react.
    if (!touches.empty() && touches.front().tapCount == 1 && m_touchDelegate.lock())
        showHoverShadow();
    ui::View::touchesBegan(touches, event);
}

void SimplePhotoView::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // The delegate may drop the last reference to this view while handling the tap, yet the lines
    // after the call still use it.
    const auto protector = shared_from_this();
    const int taps = touches.empty() ? 0 : touches.front().tapCount;
    if (taps == 1) {
        if (auto delegate = m_touchDelegate.lock())
            delegate->touchOnPhotoView(*this);
    } else if (taps == 2 && m_scaleEnabled) {
        // Only the exact fitted scale zooms in; any other goes back to it. With a minimum of 0.4,
        // a double tap at 0.4 goes to 2 and one at 1.3 goes to 0.4.
        m_scrollView->setZoomScale(m_scrollView->zoomScale() == m_minScale ? m_maxScale : m_minScale, true);
    }
    removeHover();
    ui::View::touchesEnded(touches, event);
}

void SimplePhotoView::touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // A cancelled touch gets no touchesEnded, so the shade has to be removed here as well.
    removeHover();
    ui::View::touchesCancelled(touches, event);
}

void SimplePhotoView::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    ui::View::touchesMoved(touches, event);
}

}  // namespace zm
