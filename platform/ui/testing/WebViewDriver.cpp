/*
 * Carries out a reader's steps in a web view: a link is tapped through a real hit test, while
 * filling, submitting and reading go straight to the view.
 */
#include "platform/ui/testing/WebViewDriver.h"

#include "platform/ui/testing/UiDriver.h"

namespace ui::testing {

bool tapWebLink(WebView& web, std::string_view text) {
    const auto rect = web.revealLinkWithText(text);
    if (!rect)
        return false;
    View* root = &web;
    while (auto parent = root->superview())
        root = parent.get();
    // The revealed rectangle is in the content view's coordinates. If another view covers the
    // link, that view gets the tap and the answer is false.
    const gfx::Point point = web.contentView().convertPointToView(rect->center(), root);
    return tapAtPoint(*root, point).get() == &web.contentView();
}

bool fillWebFormField(WebView& web, std::string_view name, std::string_view value) {
    return web.setFormFieldValue(name, value);
}

bool submitWebForm(WebView& web, std::string_view controlName) {
    return web.submitForm(controlName);
}

std::string webPageText(const WebView& web) {
    return web.pageText();
}

}  // namespace ui::testing
