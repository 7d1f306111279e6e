#pragma once
// The layout check's accepted exceptions: what a screen is meant to show although the check would report it, each
// with its reason. The driver leaves a report out when an exception matches it.

#include "platform/ui/LayoutCheck.h"

#include <span>

namespace zm::app {

struct LayoutException {
    ui::LayoutFault fault;
    // The class of the screen the view belongs to ("ZMCartViewController"; empty: any).
    const char* screen;
    // Words of the report's line that single the case out ("Label \"运费\"", "under TabBar"; empty: any).
    const char* what;
    // A class one of the report's views is or lies inside (the cover, the view met, the view itself; empty: any).
    const char* other;
    const char* reason;
};

std::span<const LayoutException> layoutExceptions();
// The exception that accepts the report; none when it stands.
const LayoutException* acceptedException(const ui::LayoutReport& report);

}  // namespace zm::app
