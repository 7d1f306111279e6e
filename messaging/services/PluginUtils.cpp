/*
 * Reads and changes plug-in rows, their conversations and notices through the calling thread's
 * store context, and exchanges plug-in state with the service. Most lookups treat a failed fetch
 * like an empty one. Removals take a save flag so that a caller can group changes, while creating
 * a conversation saves at once. Requests sent with this object as delegate come back to
 * requestDidFinishLoad, which records the list time, asks for changed details or clears a pending
 * install mark.
 */
#include "messaging/services/PluginUtils.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/WebApiRequests.h"
#include "platform/db/Predicate.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <charconv>

namespace zm::msg {

namespace {

// 1 January 2001 00:00 UTC: the stand-in for a list never fetched.
constexpr double kPluginListNeverFetched = 978307200;
constexpr std::uint32_t kLastPluginMessagesLimit = 20;

fnd::UserDefaults& pluginDefaults() { return fnd::UserDefaults::standardUserDefaults(); }

}  // namespace

const rt::Ref<PluginUtils>& PluginUtils::sharedInstance() {
    // Ownership by a shared pointer is what lets selfAsDelegate return this object, so that
    // answers reach it.
    static const rt::Ref<PluginUtils> shared = std::make_shared<PluginUtils>(*DataEnvironment::sharedDataEnvironment());
    return shared;
}

db::Context* PluginUtils::context() {
    // The environment keeps the calling thread's context alive for as long as the thread's work runs.
    return m_environment.managedObjectContext().get();
}

// With false the changes stay unsaved in the context, and the caller has to save them later.
void PluginUtils::saveIf(bool save) {
    if (save) (void)m_environment.saveCoreData();
}

rt::Ref<DataRequestDelegate> PluginUtils::selfAsDelegate() {
    // An instance that no shared pointer owns sends its requests without a delegate.
    return weak_from_this().lock();
}

// --- plug-ins ---

rt::Ref<db::ManagedObject> PluginUtils::getPluginInfo(std::uint64_t pid) {
    // The id is compared in its signed form, as the rows keep it: 18446744073709551615 is looked
    // up as -1. Comparing the unsigned number directly would miss such rows.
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

// An unknown id gives a null row, and removePluginInfo then returns without deleting or saving.
void PluginUtils::removePluginInfoById(std::uint64_t pid, bool save) { removePluginInfo(getPluginInfo(pid), save); }

bool PluginUtils::existAnyNewPlugin() {
    // One row is enough for the answer, so the fetch is limited to 1. Unlike hasNewPlugin, a
    // failed fetch here means that nothing is new.
    auto rows = getObjectsWithEntityName(context(), "Plugins", db::Predicate::withFormat("(is_new != 0)"), {}, 0, 0, 1);
    return rows && !rows->empty();
}

bool PluginUtils::hasNewPlugin() {
    return getCountWithEntityName(context(), "Plugins", db::Predicate::withFormat("is_new == %@", {true})) != 0;
}

// --- the plug-in's conversation ---

std::string PluginUtils::pluginSessionId(std::uint64_t pid) { return kPluginSessionIdPrefix + std::to_string(pid); }

std::optional<std::uint64_t> PluginUtils::getPluginIdFromSessionId(std::string_view sessionId) {
    const std::string_view prefix = kPluginSessionIdPrefix;
    if (sessionId.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = sessionId.substr(prefix.size());
    std::uint64_t pid = 0;
    // Only the prefix decides between an id and none. "PluginId42" gives 42, while "PluginId" with
    // no digits after it leaves the initial 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return pid;
}

rt::Ref<db::ManagedObject> PluginUtils::getPluginSessionById(std::uint64_t pid, bool autoInsert) {
    const std::string sessionId = pluginSessionId(pid);
    auto rows = getObjectsWithEntityName(context(), "Session",
                                         db::Predicate::withFormat("(sessionId == %@)", {sessionId}));
    if (rows && !rows->empty()) return rows->front();
    if (!autoInsert) return nullptr;
    // An existing conversation is returned above even if its plug-in row is gone; only a new one
    // needs the row, for its name.
    auto plugin = getPluginInfo(pid);
    if (!plugin) return nullptr;
    auto session = insertNewObjectForEntityForNameEx("Session", context());
    if (!session) return nullptr;
    // One reading of the clock serves both fields, so a new conversation has equal creation and
    // latest times.
    const fnd::Value now = fnd::Value::date(fnd::now());
    session->setValue("sessionId", sessionId);
    session->setValue("type", static_cast<int>(kSessionTypePlugin));
    session->setValue("unreadCount", 0);
    session->setValue("createTime", now);
    session->setValue("latestTime", now);
    session->setValue("sessionName", plugin->value("name"));
    saveIf(true);
    return session;
}

void PluginUtils::removePluginSession(std::uint64_t pid, bool save) {
    // Only an existing conversation is deleted: making one just to delete it would serve nothing.
    auto session = getPluginSessionById(pid, false);
    if (!session) return;
    deleteObjectEx(context(), session);
    saveIf(save);
}

// --- notices ---

ManagedObjects PluginUtils::getMessageByPlugin(std::uint64_t pid, const std::string& itemId) {
    auto rows = getObjectsWithEntityName(
        context(), "PluginMessages",
        db::Predicate::withFormat("(plugin_id.pid == %@) and (item_id == %@)", {pidValue(pid), itemId}));
    return rows ? std::move(*rows) : ManagedObjects();
}

rt::Ref<db::ManagedObject> PluginUtils::insertPluginMessage(const std::string& itemId) {
    if (itemId.empty()) return nullptr;
    auto message = insertNewObjectForEntityForNameEx("PluginMessages", context());
    // Until the caller also sets plugin_id, the lookups by plug-in do not find this notice.
    if (message) message->setValue("item_id", itemId);
    return message;
}

rt::Ref<db::ManagedObject> PluginUtils::getLastPluginMessage(const rt::Ref<db::ManagedObject>& plugin) {
    if (!plugin) return nullptr;
    // Sorting by recvTime in descending order with a limit of 1 yields the newest notice.
    auto rows = getObjectsWithEntityName(context(), "PluginMessages",
                                         db::Predicate::withFormat("plugin_id.pid == %@", {plugin->value("pid")}),
                                         db::SortDescriptor{"recvTime", false}, 0, 0, 1);
    return rows && !rows->empty() ? rows->front() : nullptr;
}

ManagedObjects PluginUtils::getLastPluginMessages() {
    auto rows = getObjectsWithEntityName(context(), "PluginMessages", nullptr, db::SortDescriptor{"recvTime", false},
                                         0, 0, kLastPluginMessagesLimit);
    return rows ? std::move(*rows) : ManagedObjects();
}

void PluginUtils::removePluginMessage(std::uint64_t pid, const std::string& itemId, bool save) {
    const ManagedObjects messages = getMessageByPlugin(pid, itemId);
    if (messages.empty()) return;
    for (const auto& message : messages) deleteObjectEx(context(), message);
    saveIf(save);
}

void PluginUtils::removeAllPluginMessage(std::uint64_t pid, bool save) {
    auto plugin = getPluginInfo(pid);
    if (!plugin) return;
    // The link is cleared before the notices are deleted, so the plug-in row does not go on
    // pointing at one of them.
    plugin->setObject("latestMessage", nullptr);
    for (const auto& message : plugin->objects("msgs")) deleteObjectEx(context(), message);
    saveIf(save);
}

// --- list refresh and install states ---

std::optional<double> PluginUtils::getLastGetPluginListTime() {
    const fnd::Value stored = pluginDefaults().objectForKey(kLastGetPluginListTime);
    // A stored value that is not a number counts as never written, which makes the list out of
    // date.
    if (!stored.isNumber()) return std::nullopt;
    return stored.realValue();
}

void PluginUtils::setLastGetPluginListTime(double seconds) {
    pluginDefaults().setDoubleForKey(seconds, kLastGetPluginListTime);
}

bool PluginUtils::isPluginListOutOfDate() {
    // The comparison is strict: exactly 86400 seconds after the last answer the list is still
    // current, and one second later it is not.
    return fnd::now() - getLastGetPluginListTime().value_or(kPluginListNeverFetched) > kPluginListMaxAge;
}

// Sending does not touch the stored time; only the answer does, so a request without an answer
// leaves the list out of date.
void PluginUtils::updatePluginsInfo() {
    NTVBaseDataRequest::requestWithDelegate<GetPluginListRequest>(
        selfAsDelegate(), {{"version", 2}, {"uid", m_environment.getUserId()}});
}

void PluginUtils::uploadPendingInstallState() {
    for (const auto& plugin : getAllPlugins()) {
        // The mark is not changed by sending, so a report that gets no answer is sent again on the
        // next call. Rows with other values are passed over.
        const auto pending = plugin->value("uninstall_pending").intValue();
        if (pending == kPluginInstallPending)
            sendMgrPluginRequest(plugin->value("pid"), true, selfAsDelegate());
        else if (pending == kPluginUninstallPending)
            sendMgrPluginRequest(plugin->value("pid"), false, selfAsDelegate());
    }
}

// The constants must not be mixed up: 3 means install as a request type but uninstall as a pending
// mark. The pending mark is cleared only if the delegate does so, as this class does in
// requestDidFinishLoad.
void PluginUtils::sendMgrPluginRequest(const fnd::Value& pluginIds, bool install,
                                       rt::Ref<DataRequestDelegate> delegate) {
    NTVBaseDataRequest::requestWithDelegate<PluginMgrRequest>(
        std::move(delegate), {{"pluginids", pluginIds},
                              {"uid", m_environment.getUserId()},
                              {"token", m_environment.getToken().value_or("")},
                              {"requesttype", install ? kPluginRequestInstall : kPluginRequestUninstall}});
}

void PluginUtils::requestDidFinishLoad(NTVBaseDataRequest& request) {
    if (dynamic_cast<GetPluginListRequest*>(&request)) {
        // The time is recorded before the update list is looked at, so an answer without changes
        // also counts as a refresh.
        setLastGetPluginListTime(fnd::now());
        const fnd::Value* updates = request.resultDic().find(kUpdateListKey);
        const std::string userId = m_environment.getUserId();
        const std::string token = m_environment.getToken().value_or("");
        // Details are requested only when there are changed ids and both a user id and a token.
        if (!updates || !updates->isArray() || updates->arrayValue().empty() || userId.empty() || token.empty())
            return;
        std::string ids;
        // The ids are joined with commas and no trailing one: 7 and 9 become "7,9".
        for (const auto& id : updates->arrayValue()) ids += (ids.empty() ? "" : ",") + id.stringValue();
        NTVBaseDataRequest::requestWithDelegate<GetPluginsDetailRequest>(
            selfAsDelegate(), {{"uid", userId}, {"token", token}, {"pluginids", ids}});
        return;
    }
    if (dynamic_cast<PluginMgrRequest*>(&request)) {
        // The plug-in and the action are taken from the parameters that were sent, not from the
        // answer. The ids value is read as a single id here.
        const fnd::Value* type = request.requestParam().find("requesttype");
        const fnd::Value* ids = request.requestParam().find("pluginids");
        if (!type || !ids) return;
        auto plugin = getPluginInfo(pidOf(*ids));
        const auto requestType = type->intValue();
        if (!plugin || (requestType != kPluginRequestInstall && requestType != kPluginRequestUninstall)) return;
        // Zero matches neither pending constant, so uploadPendingInstallState skips the row from
        // now on. The change is saved at once because no caller is there to do it.
        plugin->setValue("uninstall_pending", 0);
        saveIf(true);
    }
}

}  // namespace zm::msg
