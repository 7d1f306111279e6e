// Pages come from any server: parsing, every reader of the tree, and the edits scripts make must answer
// something for any bytes.
#include "platform/ui/HtmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    auto document = ui::HtmlDocument::parse(html, "http://h.example/a/b.html");
    (void)document->title();
    (void)document->links();
    (void)document->images();
    (void)document->scripts();
    (void)document->metaRefresh();
    (void)document->text();
    for (const auto& form : document->forms())
        (void)document->formData(form);
    if (const ui::HtmlNode* body = document->body()) {
        const std::string markup = document->innerHtml(*body);
        document->setInnerHtml(*body, markup.substr(0, markup.size() / 2));
        (void)document->blocks();
    }
    return 0;
}
