#pragma once
// Decoding of the HTML character entities that server texts carry (review texts, titles).

#include <string>
#include <string_view>

namespace zm {

// Decodes "&amp;", "&apos;", "&quot;", "&lt;", "&gt;", "&nbsp;" (a plain space), "&cap;", "&middot;" and
// numeric references ("&#65;", "&#x42;", the ";" optional; the code's low 16 bits as one UTF-16 unit).
// Names match case-sensitively. Any other "&" stays as it is, and so does a "&#" without a number, up to
// the next blank or ";".
std::string stringByDecodingHTMLEntities(std::string_view text);

}  // namespace zm
