#pragma once
// Screens of other modules made by class name: the shell links none of them. A screen class registers
// itself in the runtime and, where it needs arguments, an initialising selector ("initWithNumIid:").

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <string_view>
#include <vector>

namespace zm {

// A new controller of the view-controller class registered under the name, then the selector performed
// with the arguments (at most two) when one is given. None when the class is missing, is no view
// controller, or does not answer the selector.
ui::Ref<ui::ViewController> makeNamedController(std::string_view className, std::string_view initSelector = {},
                                                 const std::vector<fnd::Value>& arguments = {});

}  // namespace zm
