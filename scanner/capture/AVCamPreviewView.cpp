/*
 * Builds the preview with its tap recognizer attached and turns a finished tap into a delegate
 * call, giving the point in the view's own coordinates.
 */
#include "scanner/capture/AVCamPreviewView.h"

namespace zm {

ui::Ref<AVCamPreviewView> AVCamPreviewView::create(gfx::Rect frame) {
    auto view = ui::makeRef<AVCamPreviewView>(frame);
    view->m_tapGR = ui::TapGestureRecognizer::create();
    view->m_tapGR->addTarget(view, &AVCamPreviewView::tapped);
    view->m_tapGR->setCancelsTouchesInView(false);
    view->addGestureRecognizer(view->m_tapGR);
    return view;
}

void AVCamPreviewView::tapped(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended)
        return;
    // The weak delegate is locked once, so it stays alive through the call.
    if (auto d = delegate())
        d->tapToFocus(recognizer.locationInView(this));
}

}  // namespace zm
