#pragma once
// A zoomable picture loaded from an address: the page of the photo browser, the slots of the picture rows
// and the chat's single-picture screen (made by name as "SimplePhotoView", address by "setImageURL:"). The
// picture first shows whole (minimum zoom, never above 1), a double tap toggles the fitted and the 2x zoom,
// and a single tap goes to the touch delegate. A view makes at most reTryTimes loads in its life; answers for
// an address it no longer shows are dropped. A copy in the download cache shows at once; network answers
// are decoded off the main thread.

#include "platform/graphics/GraphicsContext.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class DroppableNetworkQueue;
class SimplePhotoView;
class ZMMemoryCache;

class SimplePhotoViewTouchDelegate {
public:
    virtual ~SimplePhotoViewTouchDelegate() = default;
    // A single tap on the picture.
    virtual void touchOnPhotoView(SimplePhotoView& view) = 0;
};

// The zooming area: it passes every touch on to the picture view.
class PhotoScrollView : public ui::ScrollView {
public:
    friend struct ui::Access;
    static ui::Ref<PhotoScrollView> create(gfx::Rect frame) { return ui::makeRef<PhotoScrollView>(frame); }
    std::string className() const override { return "PhotoScrollView"; }
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

protected:
    explicit PhotoScrollView(gfx::Rect frame) : ui::ScrollView(frame) {}
};

class SimplePhotoView : public ui::View, public ui::ScrollViewDelegate {
public:
    friend struct ui::Access;
    static constexpr int kDefaultReTryTimes = 3;
    static ui::Ref<SimplePhotoView> create() { return create({}); }
    static ui::Ref<SimplePhotoView> create(gfx::Rect frame);
    ~SimplePhotoView() override;
    std::string className() const override { return "SimplePhotoView"; }
    static void describeClass(rt::ClassDescription<SimplePhotoView>& d);

    const std::string& imageURL() const { return m_imageURL; }
    // Loads the picture at the address (trimmed); the current address again loads again while loads are left.
    void setImageURL(const std::string& address);
    const gfx::ImageRef& image() const { return m_image; }
    // Shows the picture and sets the zoom range up for it.
    void setImage(gfx::ImageRef image);
    // The zoom range and content size again for the current bounds (after a rotation).
    void adjustContentSize();

    const ui::Ref<ui::ImageView>& imageView() const { return m_imageView; }
    const ui::Ref<PhotoScrollView>& photoView() const { return m_scrollView; }
    double minScale() const { return m_minScale; }
    double maxScale() const { return m_maxScale; }
    double fitScale() const { return m_fitScale; }
    int reTryTimes() const { return m_reTryTimes; }
    void setReTryTimes(int times) { m_reTryTimes = times; }
    bool scaleEnabled() const { return m_scaleEnabled; }
    void setScaleEnabled(bool enabled) { m_scaleEnabled = enabled; }
    bool cropAndFit() const { return m_cropAndFit; }
    void setCropAndFit(bool crop) { m_cropAndFit = crop; }
    bool showShadow() const { return m_showShadow; }
    void setShowShadow(bool show) { m_showShadow = show; }
    double shadowSize() const { return m_shadowSize; }
    void setShadowSize(double size) { m_shadowSize = size; }
    const gfx::Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const gfx::Color& color) { m_shadowColor = color; }
    bool showLoadingIndicator() const { return m_showLoadingIndicator; }
    void setShowLoadingIndicator(bool show) { m_showLoadingIndicator = show; }
    bool showsHoverShadowWhenTouched() const { return m_showsHoverShadowWhenTouched; }
    void setShowsHoverShadowWhenTouched(bool shows) { m_showsHoverShadowWhenTouched = shows; }
    void setTouchDelegate(std::weak_ptr<SimplePhotoViewTouchDelegate> delegate) { m_touchDelegate = std::move(delegate); }
    // Loads missing from the memory cache go to this queue (held and dropped while it is suspended).
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) { m_networkQueue = queue; }
    const rt::Ref<ZMMemoryCache>& memoryCache() const { return m_memoryCache; }
    void setMemoryCache(rt::Ref<ZMMemoryCache> cache) { m_memoryCache = std::move(cache); }
    const ui::Ref<ui::View>& hoverView() const { return m_hoverView; }

    // A load's answer for the address it was made for.
    void requestFinished(const std::string& address, const std::vector<std::uint8_t>& body);
    void requestFailed(const std::string& address);

    void showHoverShadow();
    void setSelected(bool selected, bool animated);
    // A rounded rectangle with quarter-ellipse corners (a plain one when either radius is 0).
    static void addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect, double ovalWidth,
                                     double ovalHeight);
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    ui::Ref<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return m_imageView; }
    void scrollViewDidEndZoomingWithViewAtScale(ui::ScrollView& scrollView, ui::View*, double scale) override;

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

protected:
    explicit SimplePhotoView(gfx::Rect frame);

private:
    void build();
    void sendRequest(const std::string& address, bool useDownloadCache);
    void showNoPicture();
    void removeHover();
    // The canvas that holds both the zooming area and the picture, in the area's aspect ratio.
    gfx::Size canvasFor(gfx::Size area) const;

    gfx::ImageRef m_image;
    ui::Ref<ui::ImageView> m_imageView;
    std::string m_imageURL;
    ui::Ref<PhotoScrollView> m_scrollView;
    ui::Ref<ui::View> m_hoverView;
    bool m_showsHoverShadowWhenTouched = false;
    double m_minScale = 0.5;
    double m_maxScale = 2.0;
    double m_fitScale = 0;
    int m_reTryTimes = kDefaultReTryTimes;
    bool m_scaleEnabled = true;
    bool m_cropAndFit = false;
    bool m_showShadow = false;
    bool m_showLoadingIndicator = false;
    double m_shadowSize = 6;
    gfx::Color m_shadowColor = gfx::Color::black();
    std::weak_ptr<SimplePhotoViewTouchDelegate> m_touchDelegate;
    std::weak_ptr<DroppableNetworkQueue> m_networkQueue;
    rt::Ref<ZMMemoryCache> m_memoryCache;
    std::shared_ptr<net::HttpQueue> m_requestQueue;
};

}  // namespace zm
