// Pages come from any server: parsing and the readers of the tree (links, pictures, scripts, refresh,
// forms) must answer something for any bytes. The text, the edits scripts make and the blocks drawn from
// them have a target of their own (HtmlLayoutFuzz.cpp), so that each runs many inputs a second.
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
    for (const auto& form : document->forms())
        (void)document->formData(form);
    return 0;
}
