/*
 * Keeps an object's filter values in a block that the first setter allocates, so an object without
 * filters costs one pointer. Until then the getters answer from one shared empty block, and
 * filters() reads through those getters, so it needs no test of its own for a missing block.
 */
#include "shopping/home/ZMPageFilterFields.h"

namespace zm {
namespace {

fnd::Array filterTextArray(const std::vector<std::string>& texts) {
    return fnd::Array(texts.begin(), texts.end());
}

} // namespace

// Getters hand out references into this object while no block exists, so it has to stay unchanged.
const ZMPageFilterFields::Fields ZMPageFilterFields::kNone{};

// The copy gets a block of its own, so setting a filter on one object leaves the other as it was.
ZMPageFilterFields::ZMPageFilterFields(const ZMPageFilterFields& other)
    : m_fields(other.m_fields ? std::make_unique<Fields>(*other.m_fields) : nullptr) {}

ZMPageFilterFields& ZMPageFilterFields::operator=(const ZMPageFilterFields& other) {
    if (this != &other)
        m_fields = other.m_fields ? std::make_unique<Fields>(*other.m_fields) : nullptr;
    return *this;
}

ZMPageFilterFields::~ZMPageFilterFields() = default;

// Setting even an empty value comes through here and allocates the block.
ZMPageFilterFields::Fields& ZMPageFilterFields::fields() {
    if (!m_fields)
        m_fields = std::make_unique<Fields>();
    return *m_fields;
}

// Parses the version texts and copies the lists on each call, so a result does not follow later
// setter calls.
PageFilters ZMPageFilterFields::filters() const {
    PageFilters filters;
    filters.minimumVersion = ZMPageUtil::versionNumberFromText(minimumVersion());
    filters.minimumAppVersion = ZMPageUtil::versionNumberFromText(minimumAppVersion());
    filters.maximumVersion = ZMPageUtil::versionNumberFromText(maximumVersion());
    filters.maximumAppVersion = ZMPageUtil::versionNumberFromText(maximumAppVersion());
    filters.channelWhiteList = filterTextArray(channelWhiteList());
    filters.channelBlackList = filterTextArray(channelBlackList());
    filters.userNickWhiteList = filterTextArray(userNickWhiteList());
    filters.userNickBlackList = filterTextArray(userNickBlackList());
    filters.deviceIdWhiteList = filterTextArray(deviceIdWhiteList());
    filters.deviceIdBlackList = filterTextArray(deviceIdBlackList());
    filters.deviceModelWhiteList = filterTextArray(deviceModelWhiteList());
    filters.deviceModelBlackList = filterTextArray(deviceModelBlackList());
    return filters;
}

// The table is static, so the returned span stays valid. A new filter needs an entry here as well
// as in Fields and describeFilterProperties.
std::span<const ZMModel::KeyMapEntry> ZMPageFilterFields::underscoredKeyMap() {
    static constexpr ZMModel::KeyMapEntry map[] = {
        {"_minimumVersion", "minimumVersion"},
        {"_minimumAppVersion", "minimumAppVersion"},
        {"_maximumVersion", "maximumVersion"},
        {"_maximumAppVersion", "maximumAppVersion"},
        {"_channelWhiteList", "channelWhiteList"},
        {"_channelBlackList", "channelBlackList"},
        {"_userNickWhiteList", "userNickWhiteList"},
        {"_userNickBlackList", "userNickBlackList"},
        {"_deviceIdWhiteList", "deviceIdWhiteList"},
        {"_deviceIdBlackList", "deviceIdBlackList"},
        {"_deviceModelWhiteList", "deviceModelWhiteList"},
        {"_deviceModelBlackList", "deviceModelBlackList"},
    };
    return map;
}

} // namespace zm
