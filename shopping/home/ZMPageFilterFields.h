#pragma once
// The twelve filter properties as the objects that carry them keep them after reading: the sections,
// rows, layouts and view items of page documents and the pages of the home configuration. One set of
// fields, described to the runtime in one place, serves both kinds of object.

#include "core/ZMModel.h"
#include "shopping/home/ZMPageUtil.h"

#include "platform/runtime/ClassDescription.h"

#include <concepts>
#include <span>
#include <string>
#include <vector>

namespace zm {

class ZMPageFilterFields {
  public:
    ZM_PROPERTY(std::string, minimumVersion, setMinimumVersion);
    ZM_PROPERTY(std::string, minimumAppVersion, setMinimumAppVersion);
    ZM_PROPERTY(std::string, maximumVersion, setMaximumVersion);
    ZM_PROPERTY(std::string, maximumAppVersion, setMaximumAppVersion);
    ZM_PROPERTY(std::vector<std::string>, channelWhiteList, setChannelWhiteList);
    ZM_PROPERTY(std::vector<std::string>, channelBlackList, setChannelBlackList);
    ZM_PROPERTY(std::vector<std::string>, userNickWhiteList, setUserNickWhiteList);
    ZM_PROPERTY(std::vector<std::string>, userNickBlackList, setUserNickBlackList);
    ZM_PROPERTY(std::vector<std::string>, deviceIdWhiteList, setDeviceIdWhiteList);
    ZM_PROPERTY(std::vector<std::string>, deviceIdBlackList, setDeviceIdBlackList);
    ZM_PROPERTY(std::vector<std::string>, deviceModelWhiteList, setDeviceModelWhiteList);
    ZM_PROPERTY(std::vector<std::string>, deviceModelBlackList, setDeviceModelBlackList);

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
};

} // namespace zm
