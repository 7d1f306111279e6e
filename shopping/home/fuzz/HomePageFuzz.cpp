// A home page document with its data document, as the configuration server sends them (the input is
// the JSON array [page, data]): bound and read into page models, views and styles, then bound again
// whole, as the page screens do.
#include "shopping/home/HomeClasses.h"
#include "shopping/home/PageDataBinder.h"
#include "shopping/home/PageView.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zmfuzz {
extern const char kSourceDir[];
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fnd::Paths::setBundleFolder(std::string(zmfuzz::kSourceDir) + "/resources");
    zm::home::registerClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = fnd::Json::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok() || !parsed->isArray() || parsed->arrayValue().size() != 2)
        return 0;
    const fnd::Value& page = parsed->arrayValue()[0];
    const fnd::Value& pageData = parsed->arrayValue()[1];
    fnd::Value document = page;
    (void)zm::pageview::toObjectWithPageData(document, pageData);
    if (page.isDictionary())
        (void)zm::pageview::toObject(fnd::Value(zm::pagedata::updateWithPageData(page.dictionaryValue(), pageData)));
    else if (page.isArray())
        (void)zm::pageview::toObjectArray(zm::pagedata::updateWithPageData(page.arrayValue(), pageData));
    return 0;
}
