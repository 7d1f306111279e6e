#include "messaging/services/PluginUtils.h"

#include "messaging/services/DataEnvironment.h"
#include "platform/db/Predicate.h"

namespace zm::msg {

db::Context* PluginUtils::context() {
    // The environment keeps the calling thread's context alive for as long as the thread's work runs.
    return m_environment.managedObjectContext().get();
}

void PluginUtils::saveIf(bool save) {
    if (save) (void)m_environment.saveCoreData();
}

rt::Ref<db::ManagedObject> PluginUtils::getPluginInfo(std::uint64_t pid) {
    auto rows = getObjectsWithEntityName(context(), "Plugins", db::Predicate::withFormat("(pid == %@)", {pidValue(pid)}));
    if (!rows || rows->empty()) return nullptr;
    return rows->front();
}

rt::Ref<db::ManagedObject> PluginUtils::insertPluginInfo(std::uint64_t pid) {
    auto row = insertNewObjectForEntityForNameEx("Plugins", context());
    if (row) row->setValue("pid", pidValue(pid));
    return row;
}

ManagedObjects PluginUtils::getAllPlugins() {
    auto rows = getObjectsWithEntityName(context(), "Plugins");
    return rows ? std::move(*rows) : ManagedObjects();
}

void PluginUtils::removePluginInfo(const rt::Ref<db::ManagedObject>& plugin, bool save) {
    if (!plugin) return;
    deleteObjectEx(context(), plugin);
    saveIf(save);
}

void PluginUtils::removePluginSession(std::uint64_t pid, bool save) {
    auto rows = getObjectsWithEntityName(context(), "Session",
                                         db::Predicate::withFormat("(sessionId == %@)", {std::to_string(pid)}));
    if (!rows || rows->empty()) return;
    for (const auto& session : *rows) deleteObjectEx(context(), session);
    saveIf(save);
}

void PluginUtils::removeAllPluginMessage(std::uint64_t pid, bool save) {
    auto plugin = getPluginInfo(pid);
    if (!plugin) return;
    plugin->setObject("latestMessage", nullptr);
    for (const auto& message : plugin->objects("msgs")) deleteObjectEx(context(), message);
    saveIf(save);
}

}  // namespace zm::msg
