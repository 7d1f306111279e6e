/*
 * Shows the picture of a URL in a view, and loads pictures for callers without a view. A view asks
 * the cache first; on a miss it becomes a waiter in one shared loader, whose worker tries the disk
 * and then hands the URL back to the main thread to be fetched. A fetched body is decoded on the
 * worker, cached, and delivered on the main thread to whoever still waits. Two numbers keep late
 * answers out: the loader's generation, raised by cancelAll, and the view's own load number,
 * raised when a load starts or stops.
 */
#include "platform/ui/URLImageView.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpQueue.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/RequestQueue.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLRequestModel.h"
#include "platform/ui/ValueForms.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Loads of pictures by URL, shared by every view that waits for the same URL. At most
// kPictureFetchLimit fetches are on the network at once; the others queue here, in the order asked, and
// a URL nobody waits for any more leaves the queue (a running fetch ends and fills the cache). Main
// thread, except the
// jobs it hands to the worker, which touch only the cache (it has its own lock) and post back.
class PictureLoader {
public:
    using Done = PictureDone;

    static PictureLoader& shared() {
        static PictureLoader loader;
        return loader;
    }

    // Answers the waiter's ticket, for withdraw.
    std::uint64_t load(const std::string& url, Done done) {
        // Tickets start at 1, which leaves 0 free to mean no ticket in the view.
        const std::uint64_t ticket = ++m_lastTicket;
        auto& waiters = m_waiting[url];
        waiters.push_back({ticket, std::move(done)});
        if (waiters.size() > 1)
            return ticket;  // already on its way
        const std::uint64_t generation = m_generation;
        auto cache = URLCache::shared();
        m_worker.run([this, url, generation, cache] {
            // The memory list of bytes is skipped, here and when a fetch is stored, because memory
            // keeps the decoded picture instead.
            auto stored = cache->dataForURL(url, kCacheExpirationAgeNever, false, true);
            if (stored) {
                decode(url, *stored, generation, cache, false);
                return;
            }
            // By the time this runs the URL may have lost its waiters, or cancelAll may have run;
            // either way no fetch is queued.
            fnd::MainLoop::main().post([this, url, generation] {
                if (generation == m_generation && m_waiting.count(url))
                    queueFetch(url);
            });
        });
        return ticket;
    }

    // The waiter no longer wants its picture; a queued URL left without waiters is not fetched.
    void withdraw(const std::string& url, std::uint64_t ticket) {
        auto found = m_waiting.find(url);
        if (found == m_waiting.end())
            return;
        auto& waiters = found->second;
        std::erase_if(waiters, [ticket](const Waiter& waiter) { return waiter.ticket == ticket; });
        if (!waiters.empty())
            return;
        m_waiting.erase(found);
        m_queuedURLs.erase(url);  // its place in m_queued is skipped
    }

    void cancelAll() {
        // Raised before the exchanges are cancelled: callbacks and jobs still under way compare
        // their number with it and drop out, so the waiters cleared here get no answer.
        ++m_generation;
        for (auto& [url, token] : m_exchanges)
            requestQueue()->cancel(token);
        m_exchanges.clear();
        m_waiting.clear();
        m_queued.clear();
        m_queuedURLs.clear();
    }

    int networkLoadCount() const { return m_networkLoads; }
    std::size_t fetchesInFlight() const { return m_exchanges.size(); }
    std::size_t fetchesQueued() const { return m_queuedURLs.size(); }

    // Bypasses the cache and the waiter lists, so the request cannot be withdrawn; after
    // cancelAll, done is not called at all.
    void decodeBytes(std::vector<std::uint8_t> bytes, Done done) {
        const std::uint64_t generation = m_generation;
        m_worker.run([this, generation, bytes = std::move(bytes), done = std::move(done)]() mutable {
            auto decoded = gfx::Image::decode(bytes);
            fnd::MainLoop::main().post([this, generation, decoded = std::move(decoded), done = std::move(done)] {
                if (generation != m_generation)
                    return;
                if (decoded)
                    done(*decoded, nullptr);
                else
                    done(nullptr, &decoded.error());
            });
        });
    }

private:
    struct Waiter {
        std::uint64_t ticket;
        Done done;
    };

    PictureLoader() = default;

    void queueFetch(const std::string& url) {
        // A fetch whose waiters all withdrew still runs, and a new waiter for its URL is served by
        // that answer instead of a second fetch.
        if (m_exchanges.count(url) || !m_queuedURLs.insert(url).second)
            return;
        m_queued.push_back(url);
        fetchQueued();
    }

    void fetchQueued() {
        while (m_exchanges.size() < kPictureFetchLimit && !m_queued.empty()) {
            const std::string url = std::move(m_queued.front());
            m_queued.pop_front();
            // A URL withdrawn and asked for again has two places in m_queued, as in A, B, A. The
            // first A removes the mark and is fetched; the second finds no mark and is skipped.
            if (m_queuedURLs.erase(url) != 0)
                fetch(url);
        }
    }

    void fetch(const std::string& url) {
        // A bundle URL gets here when its file could not be read, so it fails without a request.
        if (URLCache::isBundleURL(url)) {
            deliver(url, nullptr, fnd::makeError(kURLImageViewErrorDomain, 404, "no such picture in the bundle"));
            return;
        }
        ++m_networkLoads;
        const std::uint64_t generation = m_generation;
        auto cache = URLCache::shared();
        net::HttpHandlers handlers;
        handlers.finished = [this, url, generation, cache](const net::HttpResponse& response) {
            if (generation != m_generation)
                return;
            // The place is freed as soon as the answer is in, so the next fetch can start while
            // this picture is still being decoded.
            m_exchanges.erase(url);
            fetchQueued();
            if (!response.succeeded()) {
                deliver(url, nullptr,
                        fnd::makeError(kURLRequestErrorDomain, response.statusCode,
                                       "HTTP " + std::to_string(response.statusCode)));
                return;
            }
            m_worker.run([this, url, generation, cache, body = response.body] {
                decode(url, body, generation, cache, true);
            });
        };
        handlers.failed = [this, url, generation](const fnd::Error& error) {
            if (generation != m_generation)
                return;
            m_exchanges.erase(url);
            fetchQueued();
            deliver(url, nullptr, error);
        };
        m_exchanges[url] = requestQueue()->send(net::HttpRequest(url), std::move(handlers));
    }

    // On the worker: decodes (within the image limits), then hands the picture to the main thread.
    void decode(const std::string& url, const URLCache::Bytes& bytes, std::uint64_t generation,
                const std::shared_ptr<URLCache>& cache, bool fromNetwork) {
        const double scale = URLCache::isBundleURL(url) ? gfx::Image::screenScale() : 1;
        auto decoded = gfx::Image::decode(bytes, scale);
        // The picture is cached even when nobody waits any more. Bytes are stored if they came
        // from the network and decoded, so an unreadable answer is not kept and a disk hit keeps
        // its store time.
        if (decoded) {
            cache->storeImage(*decoded, url);
            if (fromNetwork)
                cache->storeData(bytes, url, false, true);
        }
        fnd::MainLoop::main().post([this, url, generation, decoded = std::move(decoded)] {
            if (generation != m_generation)
                return;
            if (decoded)
                deliver(url, *decoded, {});
            else
                deliver(url, nullptr, decoded.error());
        });
    }

    void deliver(const std::string& url, const gfx::ImageRef& image, const fnd::Error& error) {
        auto found = m_waiting.find(url);
        if (found == m_waiting.end())
            return;
        // The list is taken out before the callbacks run, since one of them may load or withdraw
        // the same URL and change m_waiting. A waiter withdrawn by an earlier callback is still
        // called, so URLImageView checks its own load number.
        std::vector<Waiter> waiters = std::move(found->second);
        m_waiting.erase(found);
        for (const Waiter& waiter : waiters)
            waiter.done(image, image ? nullptr : &error);
    }

    fnd::BackgroundWorker m_worker;  // pictures are decoded (and read from disk) here, never on the main thread
    std::map<std::string, std::vector<Waiter>> m_waiting;
    std::map<std::string, net::HttpToken> m_exchanges;  // the fetches on the network
    std::deque<std::string> m_queued;                   // the fetches waiting for a place, oldest first
    std::unordered_set<std::string> m_queuedURLs;       // those still wanted
    std::uint64_t m_lastTicket = 0;
    std::uint64_t m_generation = 0;
    int m_networkLoads = 0;
};

}  // namespace

// May call done before it returns, and a bundle picture is then read and decoded on the calling
// thread. The ticket is dropped, so the caller cannot withdraw.
void loadPicture(const std::string& url, PictureDone done) {
    if (auto cached = URLCache::shared()->imageForURL(url)) {
        done(cached, nullptr);
        return;
    }
    (void)PictureLoader::shared().load(url, std::move(done));
}

// Looks in memory alone, so even a bundle picture is read and decoded on the worker.
void loadPictureInBackground(const std::string& url, PictureDone done) {
    if (auto cached = URLCache::shared()->imageInMemory(url)) {
        done(cached, nullptr);
        return;
    }
    (void)PictureLoader::shared().load(url, std::move(done));
}

void decodePicture(std::vector<std::uint8_t> bytes, PictureDone done) {
    PictureLoader::shared().decodeBytes(std::move(bytes), std::move(done));
}

URLImageView::URLImageView(gfx::Rect frame) : View(frame) {}

void URLImageView::describeClass(rt::ClassDescription<URLImageView>& d) {
    d.add("urlPath", &URLImageView::urlPath, &URLImageView::setUrlPath)
        .addValue(
            "defaultImage", [](const URLImageView& v) { return imageValue(v.defaultImage()); },
            [](URLImageView& v, const fnd::Value& value) {
                if (auto image = imageFromValue(value))
                    v.setDefaultImage(image);
            });
}

void URLImageView::setUrlPath(std::string url) {
    url = fnd::trimWhitespace(url);
    if (url == m_urlPath)
        return;
    m_urlPath = std::move(url);
    // Must be cleared before reload(), which starts nothing while a picture is set.
    m_image = nullptr;
    setNeedsDisplay();
    reload();
}

void URLImageView::setDefaultImage(gfx::ImageRef image) {
    m_defaultImage = std::move(image);
    setNeedsDisplay();
}

void URLImageView::setImage(gfx::ImageRef image) {
    // A load still under way would otherwise replace the given picture when it arrives.
    stopLoading();
    showPicture(std::move(image));
}

void URLImageView::reload() {
    stopLoading();
    if (m_urlPath.empty() || m_image)
        return;
    // Set before the cache is asked, because arrived() refuses an answer while m_loading is false,
    // even an immediate one.
    m_loading = true;
    const std::uint64_t generation = ++m_loadGeneration;
    Weak<View> weak = weak_from_this();
    const std::string url = m_urlPath;
    auto arrived = [weak, url, generation](const gfx::ImageRef& image, const fnd::Error* error) {
        auto self = std::static_pointer_cast<URLImageView>(weak.lock());
        // A view that moved on to another URL (or stopped) lets the answer go.
        if (self && self->m_loading && self->m_loadGeneration == generation && self->m_urlPath == url) {
            self->m_ticket = 0;
            self->pictureArrived(image, error);
        }
    };
    if (auto cached = URLCache::shared()->imageForURL(url))
        arrived(cached, nullptr);
    else {
        // withdraw needs the URL the ticket was given for, and setUrlPath has already changed
        // m_urlPath when stopLoading runs.
        m_loadingURL = url;
        m_ticket = PictureLoader::shared().load(url, std::move(arrived));
    }
    // A picture from the cache has already cleared m_loading through pictureArrived, so the
    // delegate hears of its arrival without a start.
    if (m_loading)
        if (auto d = delegate())
            d->imageViewDidStartLoad(*this);
}

void URLImageView::stopLoading() {
    m_loading = false;
    ++m_loadGeneration;
    if (m_ticket != 0)
        PictureLoader::shared().withdraw(m_loadingURL, std::exchange(m_ticket, 0));
}

URLImageView::~URLImageView() {
    if (m_ticket != 0)
        PictureLoader::shared().withdraw(m_loadingURL, m_ticket);
}

void URLImageView::didMoveToWindow() {
    View::didMoveToWindow();
    // Off screen, the picture is not wanted; back on screen, it is asked for again.
    if (!window())
        stopLoading();
    else if (!m_loading && !m_image)
        reload();
}

void URLImageView::pictureArrived(const gfx::ImageRef& image, const fnd::Error* error) {
    // The delegate may release the last owner of the view; this reference keeps it alive to the
    // end of the method.
    auto protector = shared_from_this();
    m_loading = false;
    // After a failure m_image stays null, so the next move into a window tries the load again.
    if (!image) {
        if (auto d = delegate())
            d->imageViewDidFailLoadWithError(*this, *error);
        return;
    }
    showPicture(image);
    if (auto d = delegate())
        d->imageViewDidLoadImage(*this, image);
}

void URLImageView::showPicture(gfx::ImageRef image) {
    m_image = std::move(image);
    setNeedsDisplay();
    // A frame with either a width or a height keeps its size: 0 x 40 is not resized, 0 x 0 is.
    if (m_image && bounds().size.width <= 0 && bounds().size.height <= 0)
        sizeToFit();
    // The cell (or whatever holds the picture) places it again now that its size is known.
    auto parent = superview();
    if (!parent)
        return;
    parent->setNeedsLayout();
    // The parent is already marked, so the search starts above it and stops at the nearest cell.
    for (auto ancestor = parent->superview(); ancestor; ancestor = ancestor->superview()) {
        if (dynamic_cast<TableViewCell*>(ancestor.get())) {
            ancestor->setNeedsLayout();
            break;
        }
    }
}

void URLImageView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (auto image = displayedImage())
        ctx.drawImage(image, bounds(), contentMode());
}

// The offered size is ignored; without a picture the answer is an empty size.
gfx::Size URLImageView::sizeThatFits(gfx::Size) const {
    auto image = displayedImage();
    return image ? image->size() : gfx::Size{};
}

void URLImageView::cancelAllLoads() { PictureLoader::shared().cancelAll(); }

int URLImageView::networkLoadCount() { return PictureLoader::shared().networkLoadCount(); }

std::size_t URLImageView::fetchesInFlight() { return PictureLoader::shared().fetchesInFlight(); }

std::size_t URLImageView::fetchesQueued() { return PictureLoader::shared().fetchesQueued(); }

}  // namespace ui
