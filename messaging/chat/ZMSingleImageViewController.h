#pragma once
// The small full-screen picture viewer the picture hook pushes: the item screens' zoomable picture view
// ("SimplePhotoView", made by name) on black, filling the screen; the toolkit's URL image view when that
// class is not registered. Portrait only.

#include "platform/ui/ViewController.h"

#include <string>

namespace zm::msg {

class ZMSingleImageViewController : public ui::ViewController {
public:
    friend struct ui::Access;
    static constexpr const char* kPhotoViewClass = "SimplePhotoView";

    static ui::Ref<ZMSingleImageViewController> create() { return ui::makeRef<ZMSingleImageViewController>(); }
    // initWithImageURLPath:
    static ui::Ref<ZMSingleImageViewController> createWithImageURLPath(std::string imageURLPath);

    const std::string& imageURLPath() const { return m_imageURLPath; }
    const ui::Ref<ui::View>& photoView() const { return m_photoView; }

    void loadView() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

protected:
    ZMSingleImageViewController() = default;

private:
    std::string m_imageURLPath;
    ui::Ref<ui::View> m_photoView;
};

}  // namespace zm::msg
