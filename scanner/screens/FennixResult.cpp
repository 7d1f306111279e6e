/*
 * Writes a scan record to an archive and reads it back. Both directions go through an array of
 * eleven values whose positions match the key table, so one loop serves keyed and sequential
 * coders alike. A new field needs the same index in the key table, the written values and the read
 * assignments.
 */
#include "scanner/screens/FennixResult.h"

#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"

#include <array>

namespace zm {
namespace {

// The order is part of the format: a sequential archive has no names, so moving an entry would
// make older archives read into the wrong fields.
constexpr std::array<const char*, 11> kKeys = {"image",  "resultType", "imageURL", "originalString",
                                               "resultString", "sellerNicker", "sellerId", "timeStamp",
                                               "itemId", "onlinePrice", "offlinePrice"};

// Archives an empty text as a null value, so an unset field still takes up its place in the
// sequence.
fnd::Value textOrNull(const std::string& text) {
    return text.empty() ? fnd::Value() : fnd::Value(text);
}

}  // namespace

void FennixResult::encodeWithCoder(rt::KeyedArchiver& coder) const {
    fnd::Value picture;
    // With no image, or one that cannot be turned into PNG, the value stays null and the other
    // fields are still written.
    if (image) {
        if (auto png = image->pngRepresentation())
            picture = fnd::Value(fnd::Bytes(png->begin(), png->end()));
    }
    const std::array<fnd::Value, 11> values = {picture,
                                               fnd::Value(static_cast<std::int64_t>(resultType)),
                                               textOrNull(imageURL),
                                               textOrNull(originalString),
                                               textOrNull(resultString),
                                               textOrNull(sellerNicker),
                                               textOrNull(sellerId),
                                               textOrNull(timeStamp),
                                               itemId ? fnd::Value(*itemId) : fnd::Value(),
                                               textOrNull(onlinePrice),
                                               textOrNull(offlinePrice)};
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (coder.allowsKeyedCoding())
            coder.encodeValueForKey(values[index], kKeys[index]);
        else
            coder.encodeValue(values[index]);
    }
}

void FennixResult::initWithCoder(const rt::KeyedUnarchiver& coder) {
    std::array<fnd::Value, 11> values;
    // All values are read in order before any is used, as a sequential coder can only hand them
    // out one after another.
    for (std::size_t index = 0; index < values.size(); ++index)
        values[index] = coder.allowsKeyedCoding() ? coder.decodeValueForKey(kKeys[index]) : coder.decodeValue();
    // Cleared first, so missing or undecodable picture data leaves no image instead of an earlier
    // one.
    image = nullptr;
    if (values[0].isData()) {
        const auto& bytes = values[0].bytes();
        if (auto decoded = gfx::Image::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())))
            image = *decoded;
    }
    // A missing kind becomes 0, which is none of the declared kinds and therefore has no route to
    // open.
    resultType = static_cast<std::int32_t>(values[1].asInt().value_or(0));
    imageURL = values[2].stringValue();
    originalString = values[3].stringValue();
    resultString = values[4].stringValue();
    sellerNicker = values[5].stringValue();
    sellerId = values[6].stringValue();
    timeStamp = values[7].stringValue();
    itemId = values[8].asInt();
    onlinePrice = values[9].stringValue();
    offlinePrice = values[10].stringValue();
}

}  // namespace zm
