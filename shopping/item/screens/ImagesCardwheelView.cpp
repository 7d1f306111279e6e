/*
 * Feeds a cover flow with pictures: the flow view asks for a cover by index, the source at that
 * index is resolved to an address or a picture, and the cropped result goes back under the same
 * index. Downloads run on a queue the view owns, and their callbacks hold the view only weakly.
 * build() has to run before the other methods, which use the flow view without a check.
 */
#include "shopping/item/screens/ImagesCardwheelView.h"

#include "shell/common/ImageCategories.h"

#include "platform/graphics/ImageCropping.h"
#include "platform/ui/URLImageView.h"

namespace zm {

// build() is a step of its own because shared_from_this() needs an owning pointer, which does not
// exist yet inside the constructor.
ui::Ref<ImagesCardwheelView> ImagesCardwheelView::create(gfx::Rect frame) {
    auto view = ui::makeRef<ImagesCardwheelView>(frame);
    view->build();
    return view;
}

ImagesCardwheelView::~ImagesCardwheelView() {
    // The queue is made in build(), so a view destroyed before that has none to cancel.
    if (m_loadImagesQueue)
        m_loadImagesQueue->cancelAll();
}

void ImagesCardwheelView::build() {
    m_loadImagesQueue = net::HttpQueue::create("ImagesCardwheelView", kConcurrentDownloads);
    m_flowView = ui::CoverFlowView::create(bounds());
    m_flowView->setBackgroundColor(gfx::Color::black());
    m_flowView->setUserInteractionEnabled(true);
    m_flowView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_flowView->setCoverSize(m_coverSize);
    m_flowView->setDataSource(std::static_pointer_cast<ImagesCardwheelView>(shared_from_this()));
    addSubview(m_flowView);
}

void ImagesCardwheelView::layoutSubviews() { m_flowView->setFrame(bounds()); }

void ImagesCardwheelView::setCoverSize(gfx::Size size) {
    m_coverSize = size;
    m_flowView->setCoverSize(size);
}

void ImagesCardwheelView::setImages(std::vector<fnd::Value> images) {
    m_images = std::move(images);
    m_flowView->setNumberOfImages(static_cast<int>(m_images.size()));
}

gfx::ImageRef ImagesCardwheelView::coverFlowViewDefaultImage(ui::CoverFlowView&) {
    if (!m_defaultCover)
        m_defaultCover = imageWithName("auction_default_80x80");
    return m_defaultCover;
}

void ImagesCardwheelView::coverFlowViewRequestImageAtIndex(ui::CoverFlowView&, int index) {
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return;
    fnd::Value source = m_images[static_cast<std::size_t>(index)];
    // A source that holds no object skips the lookup, so plain addresses still work while a key
    // path is set.
    if (!m_keyPath.empty())
        if (auto model = source.objectValue())
            source = model->valueForKey(m_keyPath);
    if (source.isString())
        download(source.stringValue() + m_urlSuffix, index);
    else if (auto picture = ZMCodingImage::unwrap(source))
        imageDidLoad(picture, index);
}

void ImagesCardwheelView::download(const std::string& address, int index) {
    const ui::Weak<ImagesCardwheelView> weak = std::static_pointer_cast<ImagesCardwheelView>(shared_from_this());
    net::HttpHandlers handlers;
    handlers.finished = [weak, index](const net::HttpResponse& response) {
        // A failed answer ends here, before any decoding, and the default cover stays in place.
        if (!response.succeeded() || !weak.lock())
            return;
        ui::decodePicture(response.body, [weak, index](const gfx::ImageRef& picture, const fnd::Error*) {
            auto view = weak.lock();
            if (view && picture)
                view->imageDidLoad(picture, index);
        });
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(weak.lock());
    m_loadImagesQueue->send(net::HttpRequest(address), std::move(handlers), caller);
}

void ImagesCardwheelView::imageDidLoad(const gfx::ImageRef& picture, int index) {
    // The cover size is read when the picture arrives, so a size set during the download is the
    // one used.
    auto cropped = gfx::imageByScalingAndCroppingForSize(picture, m_coverSize);
    if (cropped)
        m_flowView->setImageForIndex(*cropped, index);
}

}  // namespace zm
