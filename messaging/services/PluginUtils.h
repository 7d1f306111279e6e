#pragma once
// The plug-in rows of the message store (`Plugins`, by their 64-bit id `pid`) and what hangs off them: the
// plug-in's conversation (the `Session` "PluginId<pid>", type 6) and its notices (`PluginMessages`), the
// refresh rule of the plug-in list and the report of install states that still wait to reach the service.
// It is also the delegate of the plug-in requests it sends.

#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/WebRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zm::msg {

class DataEnvironment;

// The prefix of a plug-in conversation's session id.
inline constexpr const char* kPluginSessionIdPrefix = "PluginId";
// `uninstall_pending` of a plug-in whose install (16) or uninstall (3) the service has not heard of yet.
inline constexpr int kPluginInstallPending = 16;
inline constexpr int kPluginUninstallPending = 3;
// `requesttype` of the plug-in manager request.
inline constexpr int kPluginRequestInstall = 3;
inline constexpr int kPluginRequestUninstall = 4;
// The list is fetched again after this many seconds.
inline constexpr double kPluginListMaxAge = 86400;

class PluginUtils : public DataRequestDelegate, public std::enable_shared_from_this<PluginUtils> {
public:
    explicit PluginUtils(DataEnvironment& environment) : m_environment(environment) {}

    // The one over the shared environment, made on first use (main thread only).
    static const rt::Ref<PluginUtils>& sharedInstance();

    // --- plug-ins ---
    rt::Ref<db::ManagedObject> getPluginInfo(std::uint64_t pid);
    // A new row with that id, not saved.
    rt::Ref<db::ManagedObject> insertPluginInfo(std::uint64_t pid);
    ManagedObjects getAllPlugins();
    void removePluginInfo(const rt::Ref<db::ManagedObject>& plugin, bool save);
    void removePluginInfoById(std::uint64_t pid, bool save);
    bool existAnyNewPlugin();
    // A failed count counts as a new plug-in.
    bool hasNewPlugin();

    // --- the plug-in's conversation ---
    static std::string pluginSessionId(std::uint64_t pid);
    // The id of a plug-in conversation's session id; none for any other id.
    static std::optional<std::uint64_t> getPluginIdFromSessionId(std::string_view sessionId);
    // Made (type 6, the plug-in's name, saved) when missing and asked for, for a plug-in that exists.
    rt::Ref<db::ManagedObject> getPluginSessionById(std::uint64_t pid, bool autoInsert = true);
    void removePluginSession(std::uint64_t pid, bool save);

    // --- notices ---
    ManagedObjects getMessageByPlugin(std::uint64_t pid, const std::string& itemId);
    // A new notice with the item id, not yet linked to its plug-in; null for an empty item id.
    rt::Ref<db::ManagedObject> insertPluginMessage(const std::string& itemId);
    rt::Ref<db::ManagedObject> getLastPluginMessage(const rt::Ref<db::ManagedObject>& plugin);
    // The 20 newest notices of all plug-ins, newest first.
    ManagedObjects getLastPluginMessages();
    // Deletes the plug-in's notices of that item; with none, does nothing at all.
    void removePluginMessage(std::uint64_t pid, const std::string& itemId, bool save);
    // Clears the latest message and deletes every message of the plug-in.
    void removeAllPluginMessage(std::uint64_t pid, bool save);

    // --- list refresh and install states ---
    // "kLastGetPluginListTime" in seconds since 1970; none when never written.
    static std::optional<double> getLastGetPluginListTime();
    static void setLastGetPluginListTime(double seconds);
    // More than a day since the last list answer; never fetched counts from 1 January 2001.
    static bool isPluginListOutOfDate();
    void updatePluginsInfo();
    // One manager request for each plug-in whose install or uninstall is still to be reported.
    void uploadPendingInstallState();
    void sendMgrPluginRequest(const fnd::Value& pluginIds, bool install, rt::Ref<DataRequestDelegate> delegate);
    // List answers record their time and ask for the details that changed; manager answers clear the
    // reported plug-in's pending state.
    void requestDidFinishLoad(NTVBaseDataRequest& request) override;

    // A plug-in id as the rows keep it (the unsigned value's bits in the signed column).
    static fnd::Value pidValue(std::uint64_t pid) { return fnd::Value(static_cast<std::int64_t>(pid)); }
    static std::uint64_t pidOf(const fnd::Value& value) { return static_cast<std::uint64_t>(value.intValue()); }

private:
    db::Context* context();
    void saveIf(bool save);
    rt::Ref<DataRequestDelegate> selfAsDelegate();

    DataEnvironment& m_environment;
};

}  // namespace zm::msg
