#pragma once
// A debugging aid shared by the screens. It never writes to the log: release builds and tests stay quiet.

#include <string>

namespace ui {
class View;
}

namespace zm {

class ZMDebugUtility {
public:
    // Made on first use (main thread).
    static ZMDebugUtility& sharedDebugUtility();

    // The view's subview tree, depth first, one class name per line; each level is indented by five more
    // spaces than its parent, starting from indent. Returned, not logged.
    std::string dumpViews(const std::string& indent, const ui::View& view) const;

    // Kept for callers that trace; they produce nothing.
    void logFunctionFileLine() const {}
    void logStack() const {}
};

}  // namespace zm
