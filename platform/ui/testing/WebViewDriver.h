#pragma once
// ui::testing for web views: a person's reading of the page and their taps, fields and submissions.

#include "platform/ui/WebView.h"

#include <string>
#include <string_view>

namespace ui::testing {

// Taps the link with that text (whitespace collapsed) where the page shows it: scrolls it into view and
// taps the middle of its first piece through hit testing. False when the page has no such link.
bool tapWebLink(WebView& web, std::string_view text);
// Fills the first form control with that name (else id); false when there is none.
bool fillWebFormField(WebView& web, std::string_view name, std::string_view value);
// Submits the form of the named control as pressing it (or return in it) does; the first form when the
// name is empty.
bool submitWebForm(WebView& web, std::string_view controlName = {});
// The page's text as a reader sees it, one line per block.
std::string webPageText(const WebView& web);

}  // namespace ui::testing
