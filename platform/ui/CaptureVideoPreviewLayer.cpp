/*
 * Feeds frames from a capture session into a layer's contents through a registered frame observer.
 * Changing the session moves the registration from the old one to the new, and destruction ends
 * it.
 */
#include "platform/ui/CaptureVideoPreviewLayer.h"

#include "platform/media/FrameImage.h"
#include "platform/ui/View.h"

namespace ui {

Ref<CaptureVideoPreviewLayer> CaptureVideoPreviewLayer::create(std::shared_ptr<media::CaptureSession> session) {
    auto layer = makeRef<CaptureVideoPreviewLayer>();
    layer->contentsGravity = gfx::ContentMode::ScaleToFill;
    // Set only after makeRef, because setSession calls shared_from_this, which needs an owning
    // reference and so cannot run in the constructor.
    layer->setSession(std::move(session));
    return layer;
}

CaptureVideoPreviewLayer::~CaptureVideoPreviewLayer() {
    if (m_session)
        m_session->removeFrameObserver(m_observer);
}

void CaptureVideoPreviewLayer::setSession(std::shared_ptr<media::CaptureSession> session) {
    // Must precede the replacement below: the observer number belongs to the old session.
    if (m_session)
        m_session->removeFrameObserver(m_observer);
    m_session = std::move(session);
    if (!m_session)
        return;
    // A weak reference keeps the session's stored callback from holding the layer alive.
    const Weak<CaptureVideoPreviewLayer> weak = std::static_pointer_cast<CaptureVideoPreviewLayer>(shared_from_this());
    m_observer = m_session->addFrameObserver([weak](const media::FrameView& frame) {
        auto layer = weak.lock();
        if (!layer)
            return;
        layer->contents = media::imageFromFrame(frame);
        // The view it hangs under draws again (a display pass shows the new picture).
        for (Ref<Layer> up = layer->superlayer(); up; up = up->superlayer())
            if (View* view = up->view()) {
                // Only the nearest ancestor layer that has a view is marked; the search stops
                // there.
                view->setNeedsDisplay();
                break;
            }
    });
}

}  // namespace ui
