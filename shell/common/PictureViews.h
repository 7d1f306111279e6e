#pragma once
// Pictures by address: the image view of every list cell and card (a memory cache or the HTTP client's
// download cache, a placeholder of a fitting size while it waits, a no-picture image for an empty URL or
// an unusable answer, a selection shade), its variant with a success callback and an optional
// synchronous load, and the fading URL image view of galleries.
//
// Only decoded pictures that pass the size test are stored in a memory cache: a substitute (no-picture
// or placeholder) is shown but never kept as the URL's picture, so one bad answer does not hide the real
// picture for good (named caches go to disk).

#include "core/ZMMemoryCache.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zm {

// What a picture request carried and how it ended: the URL it was made for ("imageURL") and the
// answering URL after redirects.
struct HTTPImageRequest {
    std::string imageURL;
    std::string finalURL;
    int statusCode = 0;
};

class HTTPImageView;

class HTTPImageViewDelegate {
public:
    virtual ~HTTPImageViewDelegate() = default;
    // request is none when the picture came from the memory cache.
    virtual void imageRequestDidFinished(HTTPImageView&, const HTTPImageRequest*) {}
    virtual void imageRequestDidFailed(HTTPImageView&, const HTTPImageRequest&) {}
};

// The queue picture requests use when a view names none.
std::shared_ptr<net::HttpQueue> pictureRequestQueue();

// Hands a picture request to whoever sends it instead of a queue: a scrolling list's queue that drops the
// requests of rows flung past. The handlers report as a queue's would, or never when the request is dropped.
using PictureRequestSender = std::function<void(net::HttpRequest, net::HttpHandlers, net::HttpCaller)>;

class HTTPImageView : public ui::ImageView {
public:
    friend struct ui::Access;
    // The placeholder is the one for the frame's size.
    static ui::Ref<HTTPImageView> create(gfx::Rect frame = {});
    ~HTTPImageView() override;
    std::string className() const override { return "HTTPImageView"; }

    const std::string& url() const { return m_url; }
    // Trimmed of spaces and tabs; the URL shown now changes nothing.
    void setUrl(const std::string& url);
    const gfx::ImageRef& placeHolder() const { return m_placeHolder; }
    void setPlaceHolder(gfx::ImageRef image) { m_placeHolder = std::move(image); }
    void setNetworkQueue(std::weak_ptr<net::HttpQueue> queue) { m_networkQueue = std::move(queue); }
    // Asynchronous requests go to the sender rather than a queue while one is set.
    void setRequestSender(PictureRequestSender sender) { m_requestSender = std::move(sender); }
    const rt::Ref<ZMMemoryCache>& memoryCache() const { return m_memoryCache; }
    void setMemoryCache(rt::Ref<ZMMemoryCache> cache) { m_memoryCache = std::move(cache); }
    gfx::Size imageMinSize() const { return m_imageMinSize; }
    void setImageMinSize(gfx::Size size) { m_imageMinSize = size; }
    bool showPlaceHolderWithCache() const { return m_showPlaceHolderWithCache; }
    void setShowPlaceHolderWithCache(bool show) { m_showPlaceHolderWithCache = show; }
    void setDelegate(std::weak_ptr<HTTPImageViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The selection shade: black at alpha 0.3 over the view.
    void showHoverShadow();
    void setSelected(bool selected, bool animated);
    const ui::Ref<ui::View>& hoverView() const { return m_hoverView; }

    // "name-W-H.ext" gives W x H; anything else 16 x 16.
    static gfx::Size getImageSize(const std::string& name);

    // The answer of a request arrived: shown when the view still shows its URL, cached when usable.
    virtual void requestFinished(const HTTPImageRequest& request, const std::vector<std::uint8_t>& body);
    void requestFailed(const HTTPImageRequest& request);

protected:
    explicit HTTPImageView(gfx::Rect frame);
    // A memory-cache hit was shown.
    virtual void didShowCachedPicture() {}
    // Without a memory cache: shows the download cache's answer at once, else the placeholder and loads.
    virtual void loadThroughDownloadCache(const HTTPImageRequest& request);
    void startRequest(const HTTPImageRequest& request, bool useDownloadCache, bool synchronous);
    // The download cache's stored answer for a URL.
    static std::optional<std::vector<std::uint8_t>> cachedAnswer(const std::string& url);

private:
    std::string m_url;
    gfx::ImageRef m_placeHolder;
    ui::Ref<ui::View> m_hoverView;
    std::weak_ptr<net::HttpQueue> m_networkQueue;
    PictureRequestSender m_requestSender;
    rt::Ref<ZMMemoryCache> m_memoryCache;
    gfx::Size m_imageMinSize;
    bool m_showPlaceHolderWithCache = false;
    std::weak_ptr<HTTPImageViewDelegate> m_delegate;
};

// Calls onSuccess after a memory-cache hit and after every finished request; with sync, a load the
// download cache cannot answer runs synchronously on the calling thread.
class HTTPImageViewWithBlock : public HTTPImageView {
public:
    friend struct ui::Access;
    static ui::Ref<HTTPImageViewWithBlock> create(gfx::Rect frame = {});
    std::string className() const override { return "HTTPImageViewWithBlock"; }
    void setOnSuccess(std::function<void(HTTPImageViewWithBlock&)> onSuccess) { m_onSuccess = std::move(onSuccess); }
    bool sync() const { return m_sync; }
    void setSync(bool sync) { m_sync = sync; }
    void requestFinished(const HTTPImageRequest& request, const std::vector<std::uint8_t>& body) override;

protected:
    explicit HTTPImageViewWithBlock(gfx::Rect frame) : HTTPImageView(frame) {}
    void didShowCachedPicture() override;
    void loadThroughDownloadCache(const HTTPImageRequest& request) override;

private:
    std::function<void(HTTPImageViewWithBlock&)> m_onSuccess;
    bool m_sync = false;
};

// One picture from a URL, through a memory cache or the download cache, faded in when it arrives. On a
// memory-cache miss the request is sent.
class ZMURLImageView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kFadeDuration = 0.4;
    static ui::Ref<ZMURLImageView> create(gfx::Rect frame = {});
    std::string className() const override { return "ZMURLImageView"; }

    const std::string& urlString() const { return m_urlString; }
    void setUrlString(const std::string& url);
    const ui::Ref<ui::View>& loadingIndicator() const { return m_loadingIndicator; }
    // Centred in the bounds and added; the previous one is dropped without being removed.
    void setLoadingIndicator(ui::Ref<ui::View> indicator);
    void setNetworkQueue(std::weak_ptr<net::HttpQueue> queue) { m_networkQueue = std::move(queue); }
    const rt::Ref<ZMMemoryCache>& memoryCache() const { return m_memoryCache; }
    void setMemoryCache(rt::Ref<ZMMemoryCache> cache) { m_memoryCache = std::move(cache); }
    const ui::Ref<ui::ImageView>& imageView() const { return m_imageView; }

    void requestFinished(const HTTPImageRequest& request, const std::vector<std::uint8_t>& body);
    void requestFailed(const HTTPImageRequest& request);

protected:
    explicit ZMURLImageView(gfx::Rect frame);

private:
    std::string m_urlString;
    ui::Ref<ui::View> m_loadingIndicator;
    ui::Ref<ui::ImageView> m_imageView;
    std::weak_ptr<net::HttpQueue> m_networkQueue;
    rt::Ref<ZMMemoryCache> m_memoryCache;
};

}  // namespace zm
