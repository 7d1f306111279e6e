#pragma once
// A view that shows a picture loaded from a URL. The picture comes from the URL cache's memory at once,
// else from its disk or the network (GET on the toolkit's request queue); either way it is decoded off
// the main thread. Meanwhile the default picture shows. Loads of one URL are shared by every view that
// asks for it while it runs, and what arrives lands only on views that still show that URL, so a reused
// cell never loads its URL twice and a late answer for an old URL never replaces a new one. A view
// whose picture arrives while it has no size takes the picture's size, and its superview (and the cell
// it sits in) lays out again.
//
// Picture fetches are bounded: at most kPictureFetchLimit are on the network at once, the rest wait in a
// queue in the order asked. A view that leaves the window (its screen went away), moves on to another URL
// or goes away withdraws its wait; a queued URL nobody waits for is dropped (a running fetch ends and
// fills the cache). A view coming back into a window without its picture asks again.

#include "platform/foundation/Result.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class URLImageView;

using PictureDone = std::function<void(const gfx::ImageRef& picture, const fnd::Error* error)>;
// Loads a picture through the URL cache: from memory at once (done runs inside the call), else from
// disk or the network, decoded off the main thread; done runs on the main loop with the picture or the
// error. Loads of one URL in flight at the same time are one load. Main thread.
void loadPicture(const std::string& url, PictureDone done);
// As loadPicture, but a "bundle://" picture not in memory yet is read and decoded on the worker too (done runs
// on the main loop): for pictures that may come a frame late, such as those of a screen still sliding in.
void loadPictureInBackground(const std::string& url, PictureDone done);
// Decodes bytes that arrived some other way (at scale 1) on the same worker; done runs on the main loop,
// unless the toolkit is reset first. Main thread.
void decodePicture(std::vector<std::uint8_t> bytes, PictureDone done);

inline constexpr const char* kURLImageViewErrorDomain = "ui.URLImageView";
// Picture fetches on the network at once; they share the toolkit's request queue with the screens' models.
inline constexpr std::size_t kPictureFetchLimit = 4;

class URLImageViewDelegate {
public:
    virtual ~URLImageViewDelegate() = default;
    virtual void imageViewDidStartLoad(URLImageView&) {}
    virtual void imageViewDidLoadImage(URLImageView&, const gfx::ImageRef&) {}
    virtual void imageViewDidFailLoadWithError(URLImageView&, const fnd::Error&) {}
};

class URLImageView : public View {
public:
    friend struct ui::Access;
    static Ref<URLImageView> create(gfx::Rect frame = {}) { return makeRef<URLImageView>(frame); }
    ~URLImageView() override;
    static void describeClass(rt::ClassDescription<URLImageView>& d);
    std::string className() const override { return "URLImageView"; }

    const std::string& urlPath() const { return m_urlPath; }
    // Trimmed of white space; the URL shown now changes nothing. An empty URL shows the default picture.
    void setUrlPath(std::string url);
    const gfx::ImageRef& defaultImage() const { return m_defaultImage; }
    void setDefaultImage(gfx::ImageRef image);
    // The loaded picture; none while loading or without one.
    const gfx::ImageRef& image() const { return m_image; }
    // Shows a picture without loading (the URL stays).
    void setImage(gfx::ImageRef image);
    // What is drawn: the loaded picture, else the default one.
    gfx::ImageRef displayedImage() const { return m_image ? m_image : m_defaultImage; }
    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_image != nullptr; }
    // Loads the URL again when no picture is shown.
    void reload();
    // Forgets the load in flight for this view: what arrives no longer lands here.
    void stopLoading();

    void setDelegate(Weak<URLImageViewDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<URLImageViewDelegate> delegate() const { return m_delegate.lock(); }

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    void didMoveToWindow() override;
    // The picture's size (the default picture's while none is loaded).
    gfx::Size sizeThatFits(gfx::Size size) const override;

    // Drops every load in flight (toolkit reset between tests).
    static void cancelAllLoads();
    // Network exchanges started for pictures so far (tests of sharing and reuse).
    static int networkLoadCount();
    // Picture fetches on the network now, and waiting for a place.
    static std::size_t fetchesInFlight();
    static std::size_t fetchesQueued();

protected:
    explicit URLImageView(gfx::Rect frame);

private:
    void pictureArrived(const gfx::ImageRef& image, const fnd::Error* error);
    void showPicture(gfx::ImageRef image);

    std::string m_urlPath;
    gfx::ImageRef m_defaultImage;
    gfx::ImageRef m_image;
    bool m_loading = false;
    std::uint64_t m_loadGeneration = 0;
    std::uint64_t m_ticket = 0;  // the loader's ticket of the wait in progress; 0: none
    std::string m_loadingURL;    // the URL of that wait
    Weak<URLImageViewDelegate> m_delegate;
};

}  // namespace ui
