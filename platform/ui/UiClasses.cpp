#include "platform/ui/UiClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Model.h"
#include "platform/ui/URLRequestModel.h"
#include "platform/ui/ViewController.h"

namespace ui {

void registerClasses() {
    rt::registerClass<ViewController>("ViewController");
    rt::registerClass<Model>("Model");
    rt::registerClass<URLRequestModel, Model>("URLRequestModel");
}

}  // namespace ui
