// A category layout comes from the layout host and its cache from the data folder: the model, the tile
// geometry read from its texts and the cache's property list answer something for any bytes.
#include "shopping/search/ZMCategoryItem.h"
#include "shopping/search/category/CategoryClasses.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ValueForms.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (zm::category::registerClasses(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fnd::Value layout = fnd::Json::read(text);
    // Every item of the tree, without recursion: the layout's nesting is the server's choice.
    std::vector<rt::Ref<zm::ZMCategoryItem>> pending = zm::ZMModel::modelArrayWithJSON<zm::ZMCategoryItem>(layout);
    while (!pending.empty()) {
        const rt::Ref<zm::ZMCategoryItem> item = pending.back();
        pending.pop_back();
        (void)item->isSection();
        (void)item->hasNextLevel();
        (void)item->hasSublayout();
        (void)item->canBeSelected();
        (void)item->children_url();
        (void)item->pic_url();
        (void)item->image_width();
        (void)ui::readRect(fnd::Value(item->frame()));
        (void)ui::readInsets(fnd::Value(item->content_inset()));
        for (const auto& child : item->children())
            if (child)
                pending.push_back(child);
    }
    // The layout cache: as the browser writes it, then read back as the next start reads it.
    if (layout.isArray()) {
        const auto cached = fnd::PropertyList::write(fnd::Value::dictionary({{"data", layout}, {"name", fnd::Value("n")}}),
                                                     fnd::PropertyList::Format::Xml);
        if (cached.ok())
            (void)zm::ZMModel::modelArrayWithJSON<zm::ZMCategoryItem>(fnd::PropertyList::read(*cached)["data"]);
    }
    // A cache file of any bytes.
    (void)zm::ZMModel::modelArrayWithJSON<zm::ZMCategoryItem>(fnd::PropertyList::read(text)["data"]);
    return 0;
}
