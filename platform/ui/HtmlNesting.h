#pragma once
// A linear pass over HTML text before the tree builder sees it: it follows the elements a page opens and
// closes (a cautious estimate of the tree builder's stack of open elements, never below it for the
// nestings pages use) and drops the start tags that would open an element deeper than a bound. Their
// content stays, one level up. Pages never come near the bound; a page of endlessly nested elements would
// otherwise cost the tree builder time and stack in proportion to its depth.

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// The text with every start tag that would nest deeper than maxDepth taken out.
std::string flattenDeepNesting(std::string_view html, std::size_t maxDepth);

} // namespace ui
