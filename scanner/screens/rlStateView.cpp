/*
 * Shows a full-screen busy overlay: a picture animation, optionally over a half-transparent black
 * back view. The shared instance is built on first use; showStateView puts it on the key window
 * and hideStateView takes it off again. Both go through setState, which switches the subviews, and
 * m_state guards them against repeated calls. While busy, the end of a touch is passed to a weakly
 * held delegate.
 */
#include "scanner/screens/rlStateView.h"

#include "scanner/screens/rlGlobalFunction.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace zm {
namespace {

ui::Ref<rlStateView>& sharedStateView() {
    static ui::Ref<rlStateView> view;
    return view;
}

}  // namespace

ui::Ref<rlStateView> rlStateView::sharedInst() {
    auto& shared = sharedStateView();
    if (!shared)
        shared = createWithFrameBackView(ui::Screen::bounds(), true);
    return shared;
}

// Only drops the static reference, without hiding or detaching the view; the next sharedInst
// builds a new one with the screen bounds of that moment.
void rlStateView::resetShared() {
    sharedStateView() = nullptr;
}

ui::Ref<rlStateView> rlStateView::createWithFrameBackView(gfx::Rect frame, bool backView) {
    auto view = ui::makeRef<rlStateView>(frame);
    view->build(backView);
    return view;
}

void rlStateView::build(bool backView) {
    m_delegate.reset();
    const gfx::Rect area{0, 0, frame().width(), frame().height()};
    if (backView) {
        m_backView = ui::View::create(area);
        m_backView->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5));
        // Added before the loading view, so that it lies beneath the animation.
        addSubview(m_backView);
    }
    // Half-size frames on a screen of scale 1.
    const char* pattern = fnd::Device::current().screenScale() == 1.0 ? "%@/36_3600%02d.png" : "%@/72_7200%02d.png";
    const std::string folder = rlGlobalFunction::resourcePath();
    // Frames are numbered from 01, as in "72_720001.png"; one that fails to load is skipped and
    // the animation just gets shorter.
    for (int n = 1; n <= kAnimationFrames; ++n) {
        auto image = gfx::Image::imageWithContentsOfFile(fnd::stringWithFormat(pattern, folder, n));
        if (image && *image)
            m_loadingImages.push_back(*image);
    }
    m_loadingView = ui::ImageView::create();
    m_loadingView->setAnimationImages(m_loadingImages);
    // The last loaded picture sets the size for all. In a 320 x 480 area a 72 x 72 picture lands
    // at (124, 204).
    if (!m_loadingImages.empty()) {
        const gfx::Size size = m_loadingImages.back()->size();
        m_loadingView->setFrame({(area.width() - size.width) / 2, (area.height() - size.height) / 2, size.width,
                                 size.height});
    }
    addSubview(m_loadingView);
    setHidden(true);
}

void rlStateView::setState(int state) {
    m_state = state;
    switch (state) {
    case kHidden:
        m_loadingView->stopAnimating();
        setHidden(true);
        break;
    case kBusy:
        setHidden(false);
        // Needed after kDimmed, which hides the loading view.
        m_loadingView->setHidden(false);
        if (m_backView)
            m_backView->setHidden(false);
        m_loadingView->startAnimating();
        break;
    case kDimmed:
        setHidden(false);
        if (m_backView)
            m_backView->setHidden(false);
        m_loadingView->stopAnimating();
        m_loadingView->setHidden(true);
        break;
    default:
        break;
    }
}

void rlStateView::setStateComplited(int state, std::function<void()> completion) {
    if (state != kHidden)
        return;
    setHidden(false);
    m_loadingView->setHidden(false);
    auto loading = m_loadingView;
    ui::Animation::animateWithDuration(
        0.2,
        [&] {
            loading->setAlpha(0);
            loading->setTransform(gfx::AffineTransform::scale(6, 6));
        },
        [weakSelf = ui::Weak<rlStateView>(std::static_pointer_cast<rlStateView>(shared_from_this())),
         completion = std::move(completion)](bool) {
            // The animation holds the view only weakly, so completion runs even when the view is
            // already gone.
            if (auto self = weakSelf.lock())
                self->setHidden(true);
            if (completion)
                completion();
        });
}

void rlStateView::showStateView() {
    // Shows are not counted: however many came before, one hideStateView ends them.
    if (m_state == kBusy)
        return;
    if (auto window = ui::Application::sharedApplication().keyWindow())
        window->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    setState(kBusy);
}

void rlStateView::hideStateView() {
    if (m_state != kBusy)
        return;
    setState(kHidden);
    removeFromSuperview();
    // A delegate lasts for one showing and must be set again for the next.
    m_delegate.reset();
}

void rlStateView::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    View::touchesEnded(touches, event);
    if (m_state != kBusy)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->onStateViewTouchEnd();
}

}  // namespace zm
