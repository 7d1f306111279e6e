/*
 * Opens the toolkit's picker on its first screen and hides the status bar each time the picker
 * appears.
 */
#include "scanner/picture/ZMCameraSeachImagePickerController.h"

#include "platform/ui/Application.h"

namespace zm {

ui::Ref<ZMCameraSeachImagePickerController> ZMCameraSeachImagePickerController::create(ui::ImagePickerSourceType source) {
    auto picker = ui::makeRef<ZMCameraSeachImagePickerController>(source);
    // Done here rather than in the constructor, so the picker is complete and owned by a reference
    // first.
    picker->pushFirstScreen();
    return picker;
}

void ZMCameraSeachImagePickerController::viewDidAppear(bool animated) {
    ImagePickerController::viewDidAppear(animated);
    ui::Application::sharedApplication().setStatusBarHidden(true);
}

}  // namespace zm
