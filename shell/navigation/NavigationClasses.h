#pragma once
// Runtime registration of the shell's navigation layer: the base controllers, the navigation stacks and
// bar, the browser (also under its route scheme "zmWebView"), the LBS model and the location utility,
// the style sheet "ZMStyleSheet" and the interface file "ZMNavigationController".

namespace zm::navigation {

void registerClasses();

}  // namespace zm::navigation
