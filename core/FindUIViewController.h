#pragma once
// The controller a view belongs to: walks the responder chain from the view; the first view controller
// met is the answer, views are passed through, anything else ends the walk with none.

#include "platform/ui/Types.h"

namespace ui {
class View;
class ViewController;
}

namespace zm {

ui::Ref<ui::ViewController> firstAvailableUIViewController(const ui::View& view);
ui::Ref<ui::ViewController> traverseResponderChainForUIViewController(const ui::View& view);

}  // namespace zm
