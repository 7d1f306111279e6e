// Pages come from any server and scripts edit them: the page's text, its markup written out and read back
// in half (as innerHTML edits do) and the blocks drawn from it must answer something for any bytes.
#include "platform/ui/HtmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    auto document = ui::HtmlDocument::parse(html, "http://h.example/a/b.html");
    (void)document->text();
    if (const ui::HtmlNode* body = document->body()) {
        const std::string markup = document->innerHtml(*body);
        document->setInnerHtml(*body, markup.substr(0, markup.size() / 2));
        (void)document->blocks();
    }
    return 0;
}
