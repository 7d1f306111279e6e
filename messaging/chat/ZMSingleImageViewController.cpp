/*
 * Shows one picture on a black, full-size view. The factory only stores the address; loadView
 * hands it to the picture view, so it must be set before the view first loads.
 */
#include "messaging/chat/ZMSingleImageViewController.h"

#include "platform/runtime/Class.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

namespace zm::msg {

ui::Ref<ZMSingleImageViewController> ZMSingleImageViewController::createWithImageURLPath(std::string imageURLPath) {
    auto controller = create();
    controller->m_imageURLPath = std::move(imageURLPath);
    return controller;
}

void ZMSingleImageViewController::loadView() {
    const gfx::Rect application = ui::Screen::applicationFrame();
    auto root = ui::View::create({0, 0, application.size.width, application.size.height});
    setView(root);
    auto photo = std::dynamic_pointer_cast<ui::View>(rt::createInstance(kPhotoViewClass));
    // Two cases lead to the URL image view: the class is not registered, so the pointer is null,
    // or it lacks the selector. Either way photo is non-null below.
    if (photo && photo->respondsToSelector("setImageURL:")) {
        photo->setFrame(root->bounds());
        (void)photo->performSelector("setImageURL:", fnd::Value(m_imageURLPath));
    } else {
        auto picture = ui::URLImageView::create(root->bounds());
        picture->setUrlPath(m_imageURLPath);
        photo = picture;
    }
    photo->setBackgroundColor(gfx::Color::black());
    // It keeps filling the screen when the navigation controller fits the view below its bar.
    photo->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(photo);
    m_photoView = std::move(photo);
}

// The address is kept, so a later loadView can build the picture again.
void ZMSingleImageViewController::viewDidUnload() { m_photoView = nullptr; }

bool ZMSingleImageViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

}  // namespace zm::msg
