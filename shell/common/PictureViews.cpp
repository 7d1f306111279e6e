/*
 * Loads pictures by URL into views. A URL setter trims and stores the address, answers from a
 * memory cache or the download cache when it can, and otherwise goes through sendPictureRequest,
 * whose answer comes back to the view's requestFinished or requestFailed. The stored address is
 * also the test for late answers: a picture is shown only while its request's URL still equals it.
 * The caches, queue and sender are consulted when the URL is set, so they must be in place before
 * it.
 */
#include "shell/common/PictureViews.h"

#include "shell/common/ImageCategories.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/Animation.h"

#include <cstdlib>

namespace zm {

namespace {

constexpr const char* kPictureQueueName = "Pictures";
constexpr const char* kHoverRemovalCall = "HTTPImageView.removeHover";

// Cuts the characters in blanks from both ends: "  a b " has its first kept character at 2 and its
// last at 4, so substr(2, 3) gives "a b".
std::string trimmedOf(const std::string& text, const char* blanks) {
    const auto first = text.find_first_not_of(blanks);
    // Without this return a blank-only text would pass npos to substr, which throws
    // std::out_of_range.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool formsURL(const std::string& text) { return !text.empty() && fnd::Url::urlWithString(text).has_value(); }

// Null stands for a body that does not decode; both requestFinished methods accept it.
gfx::ImageRef decodePicture(const std::vector<std::uint8_t>& body) {
    auto image = gfx::Image::decode(body);
    return image ? *image : nullptr;
}

// Sends a picture request for view on its own queue, or on the picture queue when it names none. The
// answer reaches the view's requestFinished (requestFailed when there is no answer) on the main loop while
// the view lives, or before the call returns when synchronous.
template <class PictureView>
void sendPictureRequest(PictureView& view, const std::weak_ptr<net::HttpQueue>& viewQueue,
                        const HTTPImageRequest& request, bool useDownloadCache, bool synchronous,
                        const PictureRequestSender& sender = {}) {
    // The view holds its queue weakly, so a queue destroyed meanwhile falls back to the picture
    // queue just as an unset one does.
    auto queue = viewQueue.lock();
    if (!queue)
        queue = pictureRequestQueue();
    net::HttpRequest http(request.imageURL);
    if (useDownloadCache)
        http.setDownloadCache(net::DownloadCache::shared(), net::CachePolicy::UseCacheElseLoad);
    // Held weakly, so a request in flight does not keep a discarded view alive; done then drops
    // the answer.
    const ui::Weak<ui::View> weak = view.weak_from_this();
    auto done = [weak](const HTTPImageRequest& answered, const net::HttpResponse* response) {
        auto self = std::static_pointer_cast<PictureView>(weak.lock());
        if (!self)
            return;
        if (!response) {
            self->requestFailed(answered);
            return;
        }
        // imageURL stays the address asked for even after a redirect, because requestFinished
        // compares it with the view's URL and uses it as the cache key.
        HTTPImageRequest finished = answered;
        finished.finalURL = response->url;
        finished.statusCode = response->statusCode;
        self->requestFinished(finished, response->body);
    };
    // This branch goes straight to the queue: a request sender is not consulted for a synchronous
    // load.
    if (synchronous) {
        auto response = queue->sendSynchronous(http);
        done(request, response ? &*response : nullptr);
        return;
    }
    net::HttpHandlers handlers;
    // The handlers can run after this function has returned, so they copy request, which is a
    // reference to the caller's object.
    handlers.finished = [request, done](const net::HttpResponse& response) { done(request, &response); };
    handlers.failed = [request, done](const fnd::Error&) { done(request, nullptr); };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(weak.lock());
    if (sender)
        sender(std::move(http), std::move(handlers), caller);
    else
        queue->send(std::move(http), std::move(handlers), caller);
}

}  // namespace

std::shared_ptr<net::HttpQueue> pictureRequestQueue() { return net::HttpQueue::named(kPictureQueueName); }

// --- HTTPImageView ---

ui::Ref<HTTPImageView> HTTPImageView::create(gfx::Rect frame) { return ui::makeRef<HTTPImageView>(frame); }

// The placeholder is picked once from the initial frame; a later resize keeps it until
// setPlaceHolder is called.
HTTPImageView::HTTPImageView(gfx::Rect frame) : ui::ImageView(frame), m_placeHolder(placeHolderForSize(frame.size)) {}

// The shade removal posted by setSelected is keyed by this address, so it is withdrawn before the
// address can belong to another object.
HTTPImageView::~HTTPImageView() { fnd::MainLoop::main().cancelDelayed(this); }

std::optional<std::vector<std::uint8_t>> HTTPImageView::cachedAnswer(const std::string& url) {
    auto response = net::DownloadCache::shared()->cachedResponse(url);
    if (!response)
        return std::nullopt;
    return response->body;
}

// Repeating the current URL returns early, so it does not retry a failed load either; another URL
// has to be set in between.
void HTTPImageView::setUrl(const std::string& text) {
    const std::string url = trimmedOf(text, " \t");
    if (url == m_url)
        return;
    // Stored before any loading, because a stored or synchronous answer runs requestFinished
    // inside this call, and that compares the request's URL with m_url.
    m_url = url;
    if (!formsURL(url)) {
        setImage(emptyImageForSize(bounds().size));
        return;
    }
    const HTTPImageRequest request{url, {}, 0};
    // With a memory cache the download cache is left out: a miss starts a plain asynchronous
    // request.
    if (m_memoryCache) {
        if (auto cached = ZMCodingImage::unwrap(m_memoryCache->objectForKey(url))) {
            setImage(cached);
            if (auto delegate = m_delegate.lock())
                delegate->imageRequestDidFinished(*this, nullptr);
            didShowCachedPicture();
            return;
        }
        // Without this flag the previous picture stays on screen until the answer arrives.
        if (m_showPlaceHolderWithCache)
            setImage(m_placeHolder);
        startRequest(request, false, false);
        return;
    }
    loadThroughDownloadCache(request);
}

void HTTPImageView::loadThroughDownloadCache(const HTTPImageRequest& request) {
    // A stored answer takes the same route as a network one, so the size test and the delegate
    // call apply; its request carries no final URL and status 0.
    if (auto stored = cachedAnswer(request.imageURL)) {
        requestFinished(request, *stored);
        return;
    }
    setImage(m_placeHolder);
    startRequest(request, true, false);
}

void HTTPImageView::startRequest(const HTTPImageRequest& request, bool useDownloadCache, bool synchronous) {
    sendPictureRequest(*this, m_networkQueue, request, useDownloadCache, synchronous, m_requestSender);
}

void HTTPImageView::requestFinished(const HTTPImageRequest& request, const std::vector<std::uint8_t>& body) {
    gfx::ImageRef picture = decodePicture(body);
    // The limit applies as soon as one side is positive, and both sides must then be strictly
    // larger: with a minimum of 50 x 50, a 50 x 80 picture is refused and a 51 x 80 one passes.
    const bool limited = m_imageMinSize.width > 0 || m_imageMinSize.height > 0;
    if (picture && limited &&
        !(picture->size().width > m_imageMinSize.width && picture->size().height > m_imageMinSize.height))
        picture = nullptr;
    // Cached before the URL check, so a picture that arrives after the view has moved on can still
    // serve its own address.
    if (picture && m_memoryCache)
        m_memoryCache->cacheObjectForKey(ZMCodingImage::wrap(picture), request.imageURL);
    if (request.imageURL == m_url)
        setImage(picture ? picture : emptyImageForSize(bounds().size));
    // Told even when the answer was outdated or unusable; a delegate can compare request.imageURL
    // with the view's url to tell an outdated one.
    if (auto delegate = m_delegate.lock())
        delegate->imageRequestDidFinished(*this, &request);
}

// The image is left alone, so a placeholder set before the request stays visible after a failure.
void HTTPImageView::requestFailed(const HTTPImageRequest& request) {
    if (auto delegate = m_delegate.lock())
        delegate->imageRequestDidFailed(*this, request);
}

void HTTPImageView::showHoverShadow() {
    if (!m_hoverView) {
        m_hoverView = ui::View::create();
        m_hoverView->setBackgroundColor(gfx::Color::black());
    }
    // A shade shown again after a fade is visible again.
    m_hoverView->setAlpha(0.3);
    // Withdraws the removal left by an animated deselect; reselecting within its 0.3 seconds would
    // otherwise lose the shade.
    fnd::MainLoop::main().cancelDelayed(this, kHoverRemovalCall);
    if (m_hoverView->superview().get() != this) {
        m_hoverView->setFrame(bounds());
        addSubview(m_hoverView);
    }
}

void HTTPImageView::setSelected(bool selected, bool animated) {
    if (selected) {
        showHoverShadow();
        return;
    }
    if (!m_hoverView)
        return;
    if (!animated) {
        m_hoverView->removeFromSuperview();
        return;
    }
    // The posted call below waits as long as this fade lasts, so the shade is taken out once it is
    // invisible.
    ui::Animation::animateWithDuration(0.3, [shade = m_hoverView] { shade->setAlpha(0); });
    ui::Weak<ui::View> shade = m_hoverView;
    // Posted under this and kHoverRemovalCall, the pair that showHoverShadow passes to
    // cancelDelayed; the two places must agree.
    fnd::MainLoop::main().postAfter(
        0.3,
        [shade] {
            if (auto view = shade.lock())
                view->removeFromSuperview();
        },
        this, kHoverRemovalCall);
}

// Reads the part between the last two dots: "photo-120-80.png" splits into "photo", "120" and "80"
// and gives 120 x 80. The part must have exactly three fields, so "my-photo-120-80.png" gets the
// fallback. atoi reads a field without leading digits as 0.
gfx::Size HTTPImageView::getImageSize(const std::string& name) {
    constexpr gfx::Size fallback{16, 16};
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(name.substr(start, dot - start));
    parts.push_back(name.substr(start));
    if (parts.size() < 2)
        return fallback;
    const std::string& stem = parts[parts.size() - 2];
    std::vector<std::string> fields;
    start = 0;
    for (std::size_t dash; (dash = stem.find('-', start)) != std::string::npos; start = dash + 1)
        fields.push_back(stem.substr(start, dash - start));
    fields.push_back(stem.substr(start));
    if (fields.size() != 3)
        return fallback;
    return {static_cast<double>(std::atoi(fields[1].c_str())), static_cast<double>(std::atoi(fields[2].c_str()))};
}

// --- HTTPImageViewWithBlock ---

ui::Ref<HTTPImageViewWithBlock> HTTPImageViewWithBlock::create(gfx::Rect frame) {
    return ui::makeRef<HTTPImageViewWithBlock>(frame);
}

// A memory-cache hit does not pass through requestFinished, so the callback is made here.
void HTTPImageViewWithBlock::didShowCachedPicture() {
    if (m_onSuccess)
        m_onSuccess(*this);
}

// Unlike the base, this sends the request even when an answer is stored and lets the cache policy
// pick it up; the placeholder is then skipped. m_sync counts on this path alone, since a view with
// a memory cache loads asynchronously.
void HTTPImageViewWithBlock::loadThroughDownloadCache(const HTTPImageRequest& request) {
    if (!net::DownloadCache::shared()->isCached(request.imageURL))
        setImage(placeHolder());
    startRequest(request, true, m_sync);
}

// The base runs first, so the callback sees the new image. It also follows an unusable or outdated
// answer, but not a failed request.
void HTTPImageViewWithBlock::requestFinished(const HTTPImageRequest& request, const std::vector<std::uint8_t>& body) {
    HTTPImageView::requestFinished(request, body);
    if (m_onSuccess)
        m_onSuccess(*this);
}

// --- ZMURLImageView ---

ui::Ref<ZMURLImageView> ZMURLImageView::create(gfx::Rect frame) { return ui::makeRef<ZMURLImageView>(frame); }

ZMURLImageView::ZMURLImageView(gfx::Rect frame) : ui::View(frame) {
    m_imageView = ui::ImageView::create(bounds());
    m_imageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_imageView->setBackgroundColor(gfx::Color::whiteColor());
    addSubview(m_imageView);
}

void ZMURLImageView::setLoadingIndicator(ui::Ref<ui::View> indicator) {
    m_loadingIndicator = std::move(indicator);
    if (!m_loadingIndicator)
        return;
    m_loadingIndicator->setCenter({bounds().width() * 0.5, bounds().height() * 0.5});
    addSubview(m_loadingIndicator);
}

void ZMURLImageView::setUrlString(const std::string& text) {
    const std::string url = trimmedOf(text, " \t\r\n\f\v");
    if (url == m_urlString)
        return;
    m_urlString = url;
    if (!formsURL(url)) {
        m_imageView->setImage(emptyImageForSize(bounds().size));
        return;
    }
    const HTTPImageRequest request{url, {}, 0};
    if (m_memoryCache) {
        // A hit appears at once, without the fade; a stored download answer goes through
        // requestFinished and fades in.
        if (auto cached = ZMCodingImage::unwrap(m_memoryCache->objectForKey(url))) {
            m_imageView->setImage(cached);
            return;
        }
    } else if (auto stored = net::DownloadCache::shared()->cachedResponse(url)) {
        requestFinished(request, stored->body);
        return;
    }
    // The two caches exclude each other: the download cache is used only when no memory cache is
    // set.
    sendPictureRequest(*this, m_networkQueue, request, !m_memoryCache, false);
}

void ZMURLImageView::requestFinished(const HTTPImageRequest& request, const std::vector<std::uint8_t>& body) {
    if (m_loadingIndicator)
        m_loadingIndicator->removeFromSuperview();
    gfx::ImageRef picture = decodePicture(body);
    if (picture && m_memoryCache)
        m_memoryCache->cacheObjectForKey(ZMCodingImage::wrap(picture), request.imageURL);
    if (request.imageURL != m_urlString)
        return;
    // Alpha 0 is set outside the animation block; just the return to 1 is animated. A body that
    // does not decode sets a null image here.
    m_imageView->setAlpha(0);
    m_imageView->setImage(picture);
    ui::Animation::beginAnimations("AlphaChange");
    ui::Animation::setAnimationDuration(kFadeDuration);
    m_imageView->setAlpha(1);
    ui::Animation::commitAnimations();
}

void ZMURLImageView::requestFailed(const HTTPImageRequest&) {
    if (m_loadingIndicator)
        m_loadingIndicator->removeFromSuperview();
}

}  // namespace zm
