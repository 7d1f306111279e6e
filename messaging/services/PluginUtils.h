#pragma once
// The plug-in rows of the message store (`Plugins`, by their 64-bit id `pid`) and what hangs off them: the
// plug-in's conversation (the `Session` whose id is the plug-in id's decimal text) and its messages.

#include "messaging/core/store/StoreAccess.h"

#include <cstdint>

namespace zm::msg {

class DataEnvironment;

class PluginUtils {
public:
    explicit PluginUtils(DataEnvironment& environment) : m_environment(environment) {}

    rt::Ref<db::ManagedObject> getPluginInfo(std::uint64_t pid);
    // A new row with that id, not saved.
    rt::Ref<db::ManagedObject> insertPluginInfo(std::uint64_t pid);
    ManagedObjects getAllPlugins();
    void removePluginInfo(const rt::Ref<db::ManagedObject>& plugin, bool save);
    void removePluginSession(std::uint64_t pid, bool save);
    // Clears the latest message and deletes every message of the plug-in.
    void removeAllPluginMessage(std::uint64_t pid, bool save);

    // A plug-in id as the rows keep it (the unsigned value's bits in the signed column).
    static fnd::Value pidValue(std::uint64_t pid) { return fnd::Value(static_cast<std::int64_t>(pid)); }
    static std::uint64_t pidOf(const fnd::Value& value) { return static_cast<std::uint64_t>(value.intValue()); }

private:
    db::Context* context();
    void saveIf(bool save);

    DataEnvironment& m_environment;
};

}  // namespace zm::msg
