#pragma once
// The picture search's camera: the toolkit's camera picker that hides the status bar once it has appeared.

#include "platform/ui/ImagePickerController.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMCameraSeachImagePickerController : public ui::ImagePickerController {
public:
    friend struct ui::Access;
    static ui::Ref<ZMCameraSeachImagePickerController> create(ui::ImagePickerSourceType source = ui::ImagePickerSourceType::Camera);
    static void describeClass(rt::ClassDescription<ZMCameraSeachImagePickerController>&) {}

    void viewDidAppear(bool animated) override;

protected:
    explicit ZMCameraSeachImagePickerController(ui::ImagePickerSourceType source) : ImagePickerController(source) {}
};

}  // namespace zm
