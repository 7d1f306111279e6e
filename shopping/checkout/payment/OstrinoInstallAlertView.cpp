/*
 * Builds the install overlay on demand and turns its taps into two delegate calls. Subviews added
 * later lie on top, so build() goes from the backdrop up to the close button. The delegate is held
 * weakly, and an answer without one does nothing. Neither answer hides the overlay here: that
 * takes a call of hideOstrinoAlertView().
 */
#include "shopping/checkout/payment/OstrinoInstallAlertView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/URLCache.h"

namespace zm {

namespace {

gfx::ImageRef bundlePicture(const std::string& name) { return ui::URLCache::shared()->imageForURL("bundle://" + name); }

}  // namespace

ui::Ref<OstrinoInstallAlertView> OstrinoInstallAlertView::create(gfx::Rect frame) {
    return ui::makeRef<OstrinoInstallAlertView>(frame);
}

void OstrinoInstallAlertView::build() {
    // The buttons belong to this view, so a strong reference in their actions would form a cycle
    // and keep the view alive. shared_from_this() needs an owner that already exists, so build()
    // cannot run from the constructor.
    const ui::Weak<OstrinoInstallAlertView> weak = std::static_pointer_cast<OstrinoInstallAlertView>(shared_from_this());
    const auto notNow = [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->notGotoDownLoadOstrinoApp();
    };

    auto backdrop = ui::Button::create({0, 0, frame().size.width, frame().size.height});
    backdrop->setBackgroundColor(gfx::Color::black());
    backdrop->setAlpha(kBackdropAlpha);
    backdrop->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    backdrop->addAction(notNow, ui::ControlEventTouchUpInside);
    addSubview(backdrop);

    // Keeps taps on the card from reaching the backdrop.
    addSubview(ui::Button::create(kCardFrame));
    auto card = ui::ImageView::create(kCardFrame);
    card->setImage(bundlePicture("ostrino_sorvan_alertBack.png"));
    addSubview(card);

    m_btGotoDownload = ui::Button::create(kDownloadFrame);
    m_btGotoDownload->setImage(bundlePicture("ostrino_sorvan_downLoad_nor.png"), ui::ControlStateNormal);
    m_btGotoDownload->setImage(bundlePicture("ostrino_sorvan_downLoad_foc.png"), ui::ControlStateHighlighted);
    m_btGotoDownload->setTitleColor(gfx::Color::black());
    m_btGotoDownload->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->gotoDownLoadOstrinoApp();
        },
        ui::ControlEventTouchUpInside);
    addSubview(m_btGotoDownload);

    m_btNotGotoDownload = ui::Button::create(kCloseFrame);
    m_btNotGotoDownload->setImage(bundlePicture("close_ostrino.png"), ui::ControlStateNormal);
    m_btNotGotoDownload->addAction(notNow, ui::ControlEventTouchUpInside);
    addSubview(m_btNotGotoDownload);
}

void OstrinoInstallAlertView::showOstrinoAlertView() {
    setBackgroundColor(gfx::Color::clear());
    // The download button doubles as the mark that the overlay is built, so a second show does not
    // stack another backdrop and card.
    if (!m_btGotoDownload)
        build();
    // Views added to the parent since the last show would otherwise cover the overlay. Without a
    // parent it is only unhidden.
    if (auto parent = superview())
        parent->bringSubviewToFront(shared_from_this());
    setHidden(false);
}

void OstrinoInstallAlertView::hideOstrinoAlertView() { setHidden(true); }

void OstrinoInstallAlertView::gotoDownLoadOstrinoApp() {
    if (auto delegate = m_delegate.lock())
        delegate->ostrinoInstallApp();
}

void OstrinoInstallAlertView::notGotoDownLoadOstrinoApp() {
    if (auto delegate = m_delegate.lock())
        delegate->NotOstrinoInstallApp();
}

}  // namespace zm
