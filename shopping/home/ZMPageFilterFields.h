#pragma once
// The twelve filter properties as the objects that carry them keep them after reading: the sections,
// rows, layouts and view items of page documents and the pages of the home configuration. One set of
// fields, described to the runtime in one place, serves both kinds of object; it takes room only once
// a filter is set.

#include "core/ZMModel.h"
#include "shopping/home/ZMPageUtil.h"

#include "platform/runtime/ClassDescription.h"

#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zm {

class ZMPageFilterFields {
  public:
    ZMPageFilterFields() = default;
    ZMPageFilterFields(const ZMPageFilterFields& other);
    ZMPageFilterFields& operator=(const ZMPageFilterFields& other);
    ZMPageFilterFields(ZMPageFilterFields&&) noexcept = default;
    ZMPageFilterFields& operator=(ZMPageFilterFields&&) noexcept = default;
    ~ZMPageFilterFields();

#define ZM_FILTER_FIELD(Type, name, setter)                                     \
    const Type& name() const { return m_fields ? m_fields->name : kNone.name; } \
    void setter(Type value) { fields().name = std::move(value); }
    ZM_FILTER_FIELD(std::string, minimumVersion, setMinimumVersion)
    ZM_FILTER_FIELD(std::string, minimumAppVersion, setMinimumAppVersion)
    ZM_FILTER_FIELD(std::string, maximumVersion, setMaximumVersion)
    ZM_FILTER_FIELD(std::string, maximumAppVersion, setMaximumAppVersion)
    ZM_FILTER_FIELD(std::vector<std::string>, channelWhiteList, setChannelWhiteList)
    ZM_FILTER_FIELD(std::vector<std::string>, channelBlackList, setChannelBlackList)
    ZM_FILTER_FIELD(std::vector<std::string>, userNickWhiteList, setUserNickWhiteList)
    ZM_FILTER_FIELD(std::vector<std::string>, userNickBlackList, setUserNickBlackList)
    ZM_FILTER_FIELD(std::vector<std::string>, deviceIdWhiteList, setDeviceIdWhiteList)
    ZM_FILTER_FIELD(std::vector<std::string>, deviceIdBlackList, setDeviceIdBlackList)
    ZM_FILTER_FIELD(std::vector<std::string>, deviceModelWhiteList, setDeviceModelWhiteList)
    ZM_FILTER_FIELD(std::vector<std::string>, deviceModelBlackList, setDeviceModelBlackList)
#undef ZM_FILTER_FIELD

    // The kept values read as the filters compare them.
    PageFilters filters() const;

    // "_minimumVersion" to "minimumVersion" and so on: the renames for models whose documents may write
    // the filter members with a leading "_".
    static std::span<const ZMModel::KeyMapEntry> underscoredKeyMap();

    // Gives the class of T the twelve properties under their own names.
    template <class T>
    requires std::derived_from<T, ZMPageFilterFields>
    static void describeFilterProperties(rt::ClassDescription<T>& d) {
        using F = ZMPageFilterFields;
        d.add("minimumVersion", &F::minimumVersion, &F::setMinimumVersion)
            .add("minimumAppVersion", &F::minimumAppVersion, &F::setMinimumAppVersion)
            .add("maximumVersion", &F::maximumVersion, &F::setMaximumVersion)
            .add("maximumAppVersion", &F::maximumAppVersion, &F::setMaximumAppVersion)
            .add("channelWhiteList", &F::channelWhiteList, &F::setChannelWhiteList)
            .add("channelBlackList", &F::channelBlackList, &F::setChannelBlackList)
            .add("userNickWhiteList", &F::userNickWhiteList, &F::setUserNickWhiteList)
            .add("userNickBlackList", &F::userNickBlackList, &F::setUserNickBlackList)
            .add("deviceIdWhiteList", &F::deviceIdWhiteList, &F::setDeviceIdWhiteList)
            .add("deviceIdBlackList", &F::deviceIdBlackList, &F::setDeviceIdBlackList)
            .add("deviceModelWhiteList", &F::deviceModelWhiteList, &F::setDeviceModelWhiteList)
            .add("deviceModelBlackList", &F::deviceModelBlackList, &F::setDeviceModelBlackList);
    }

  private:
    struct Fields {
        std::string minimumVersion, minimumAppVersion, maximumVersion, maximumAppVersion;
        std::vector<std::string> channelWhiteList, channelBlackList, userNickWhiteList, userNickBlackList,
            deviceIdWhiteList, deviceIdBlackList, deviceModelWhiteList, deviceModelBlackList;
    };
    static const Fields kNone;
    Fields& fields();

    // Made when the first filter is set: most objects have none, and every row of a page document
    // carries several of these objects.
    std::unique_ptr<Fields> m_fields;
};

} // namespace zm
