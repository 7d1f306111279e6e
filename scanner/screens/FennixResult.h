#pragma once
// One remembered scan: what was scanned, when, its kind and what its card showed. Archived (keyed and
// sequential) into the scan history cache, whose key is the MD5 of `originalString`.

#include "platform/graphics/Image.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

// Kinds of a record.
enum FennixResultType : std::int32_t {
    kFennixResultItem = 1,
    kFennixResultShop = 2,
    kFennixResultSafeLink = 3,
    kFennixResultUnsafeLink = 4,
    kFennixResultText = 5,
    kFennixResultBarcode = 6,
};

class FennixResult : public rt::Object {
public:
    static rt::Ref<FennixResult> create() { return std::make_shared<FennixResult>(); }

    std::string originalString;
    std::string imageURL;
    std::int32_t resultType = 0;
    std::string sellerNicker;
    std::optional<std::int64_t> itemId;
    std::string onlinePrice;
    std::string sellerId;
    std::string resultString;
    std::string offlinePrice;
    std::string timeStamp;  // "yyyy-MM-dd HH:mm:ss", local time
    gfx::ImageRef image;    // used when there is no imageURL

    // Keys "image" (PNG data), "resultType", "imageURL", "originalString", "resultString", "sellerNicker",
    // "sellerId", "timeStamp", "itemId", "onlinePrice", "offlinePrice", in this order (the same order
    // without keys).
    void encodeWithCoder(rt::KeyedArchiver& coder) const override;
    void initWithCoder(const rt::KeyedUnarchiver& coder) override;
};

}  // namespace zm
