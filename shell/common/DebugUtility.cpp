/*
 * Lists a view's subviews as indented text by calling itself on each one; the view passed in gets
 * no line, so a view without subviews gives an empty text.
 */
#include "shell/common/DebugUtility.h"

#include "platform/ui/View.h"

namespace zm {

ZMDebugUtility& ZMDebugUtility::sharedDebugUtility() {
    static ZMDebugUtility utility;
    return utility;
}

std::string ZMDebugUtility::dumpViews(const std::string& indent, const ui::View& view) const {
    std::string text;
    const std::string childIndent = "     " + indent;
    for (const auto& subview : view.subviews()) {
        text += childIndent + subview->className() + "\n";
        text += dumpViews(childIndent, *subview);
    }
    return text;
}

}  // namespace zm
