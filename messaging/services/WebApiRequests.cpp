/*
 * Turns finished web API answers into changes of the message store, the user defaults and the
 * result dictionary. A request's processResult() checks for success, then the shape of the data,
 * then writes; on a wrong shape it reports and returns at once, so the save or result keys that
 * would have followed are skipped. Rows are changed in memory first and kept by one saveCoreData()
 * call near the end. Answers for several profiles take another path: they go to an installed
 * handler, or into a short record while there is none. Abandoned plug-ins lead from the detail
 * answer to a further request that reports their removal.
 */
#include "messaging/services/WebApiRequests.h"

#include "messaging/services/DataEnvironment.h"
#include "messaging/services/PluginUtils.h"
#include "messaging/services/StoreJson.h"
#include "messaging/services/Utils.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace zm::msg {

namespace {

constexpr fnd::Logger kWebApiRequestsLog("msg.webapi");
// Upper bound of the record kept while no handler is installed: a ninth answer pushes out the
// oldest one.
constexpr std::size_t kRecordedAnswers = 8;

fnd::UserDefaults& webApiRequestsDefaults() {
    return fnd::UserDefaults::standardUserDefaults();
}

std::string setting(const char* key) { return fnd::Settings::shared().stringValue(key); }

bool isZero(const fnd::Value& value) { return value.intValue() == 0; }

// Keeps a null value apart from an empty text, which still comes back as a present, empty string.
std::optional<std::string> optionalText(const fnd::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.stringValue();
}

// The handler and the answers that came before it. The mutex guards both, so deciding between
// calling and recording is one step against a concurrent setProfilesAnswerHandler().
struct ProfilesHook {
    std::mutex mutex;
    ProfilesAnswerHandler handler;
    std::deque<std::pair<ProfileRequestKind, fnd::Dictionary>> recorded;
};

// A function-local static is built on first use and its initialisation is thread-safe, so the
// order in which source files are initialised does not matter.
ProfilesHook& profilesHook() {
    static ProfilesHook hook;
    return hook;
}

// Hands the answer to the installed handler on the calling thread, or records it when there is
// none.
void deliverProfiles(ProfileRequestKind kind, const fnd::Dictionary& answer) {
    auto& hook = profilesHook();
    ProfilesAnswerHandler handler;
    {
        std::lock_guard lock(hook.mutex);
        // The handler is copied under the lock and called after its release. Called under the
        // lock, a handler that itself used setProfilesAnswerHandler() or recordedProfilesAnswers()
        // would block on this non-recursive mutex.
        handler = hook.handler;
        if (!handler) {
            hook.recorded.emplace_back(kind, answer);
            if (hook.recorded.size() > kRecordedAnswers) hook.recorded.pop_front();
            return;
        }
    }
    handler(kind, answer);
}

// The contact branch of a profile answer: display name, search field, section initial, updated flag.
void finishContactRow(db::ManagedObject& row, const std::string& userId) {
    // Only a null avatar gets the default, so this has to run after the answer's values were
    // loaded into the row.
    if (row.value("avatar").isNull()) row.setValue("avatar", setting("messaging.defaultAvatarUrl"));
    std::string display = row.value("name").stringValue();
    // A contact without a name is shown, searched and sorted by its id without the site part.
    if (display.empty()) display = DataEnvironment::withoutSite(userId);
    // The new search field is computed from the old one together with the display name, so the old
    // value is read before it is overwritten.
    row.setValue("full", Utils::genNewSearchField(optionalText(row.value("full")), display));
    // When no section initial can be derived, an empty text is stored rather than null.
    row.setValue("sectionName", Utils::getPinyinCapChar(display).value_or(""));
    row.setValue("profileHasUpdated", true);
}

}  // namespace

// --- the route base ---

std::string WebApiRequest::getRequestHost() const {
    // There is no default case, which lets compilers warn when a host is added to WebHost but not
    // handled here. The return after the switch covers values outside the enumeration.
    switch (route().host) {
    // The one host not read from the settings here; the base class supplies it.
    case WebHost::WebApi: return NTVBaseDataRequest::getRequestHost();
    case WebHost::Settings: return setting("messaging.webApiHost");
    case WebHost::Plugin: return setting("messaging.pluginUrl");
    case WebHost::OnlineStatus: return setting("messaging.onlineStatusUrl");
    case WebHost::ZumZone: return setting("messaging.zumZoneHost");
    case WebHost::Amberfall: return setting("messaging.amberfallHost");
    }
    return {};
}

// Returns void so that a processResult() can report and leave in one statement, "return
// answerShapeError(...)". It changes neither the result code nor the result dictionary.
void WebApiRequest::answerShapeError(std::string_view what) const {
    kWebApiRequestsLog.debug("%s: %@", requestClassName(), std::string(what));
    Utils::debugErroInfo(fnd::Value(std::string(requestClassName()) + ": " + std::string(what)));
}

// --- profiles ---

void GetZumaroProfileDataRequest::processResult() {
    // The base call reads the result code that isSuccess() reports, so it has to come before the
    // check.
    WebApiRequest::processResult();
    if (!isSuccess()) return;
    const fnd::Value data = resultDic()["data"];  // a copy: the answer gains keys below
    if (!data.isDictionary()) return answerShapeError("\"data\" is no object");
    const std::string id = data["zm_id"].stringValue();
    // An id without this marker is passed over silently: nothing is stored and no shape error is
    // reported.
    if (id.find("cnzumaro") == std::string::npos) return;
    auto env = environment();
    // substr() throws when its start lies beyond the end, so the prefix length is capped at the
    // id's length; an id shorter than the prefix yields an empty text.
    const std::string idWithoutSite = id.substr(std::min(id.size(), DataEnvironment::kSitePrefixLength));
    // Another person's profile goes to a QXPerson row. For the user's own id only the avatar is
    // taken, into the user info row, and no person is added to the result.
    if (idWithoutSite != env->getUserIdWithoutSite().value_or("")) {
        auto row = BuddyBizHelper(*env).getQuilloPersonById(id);
        if (!row) row = createObjectInEntityWithName(env->managedObjectContext().get(), "QXPerson", true);
        if (!row) return answerShapeError("no store for the profile");
        setValuesForKeysWithJSONDictionary(*row, data.dictionaryValue());
        // The fallbacks follow the loading of the answer, so they fill only what it left empty,
        // and the search field below is built from the final nick.
        if (row->value("zm_nick").stringValue().empty()) row->setValue("zm_nick", idWithoutSite);
        if (row->value("avatar").isNull()) row->setValue("avatar", setting("messaging.defaultQuilloAvatarUrl"));
        row->setValue("full_name", Utils::genNewSearchField(optionalText(row->value("full_name")),
                                                            row->value("zm_nick").stringValue()));
        row->setValue("profileHasUpdated", true);
        resultDic().set(kQueryKeyPersonInfo, fnd::Value(row));
    } else if (auto info = env->getUserInfo()) {
        // Written even when the answer has no avatar; the null test on the next line then puts the
        // default in its place.
        info->setValue("avatarQX", data["avatar"]);
        if (info->value("avatarQX").isNull())
            info->setValue("avatarQX", setting("messaging.defaultQuilloAvatarUrl"));
    }
    (void)env->saveCoreData();
}

void GetUserProfileDataRequest::processResult() {
    WebApiRequest::processResult();
    if (!isSuccess()) return;
    const fnd::Value data = resultDic()["data"];  // a copy: the answer gains keys below
    if (!data.isDictionary()) return answerShapeError("\"data\" is no object");
    auto env = environment();
    auto* context = env->managedObjectContext().get();
    const std::string uid = data["user_id"].stringValue();
    // With an empty user id neither branch below runs: no row is touched and no notification is
    // posted.
    const bool own = !uid.empty() && uid == env->getUserId();
    if (!uid.empty() && !own) {
        auto row = BuddyBizHelper(*env).getPersonById(uid);
        if (!row) row = createObjectInEntityWithName(context, "Person", true);
        if (!row) return answerShapeError("no store for the profile");
        setValuesForKeysWithJSONDictionary(*row, data.dictionaryValue());
        finishContactRow(*row, uid);
        resultDic().set(kQueryKeyPersonInfo, fnd::Value(row));
    } else if (own) {
        // The own profile lives in a UserInfo row, created on first use, and is then synchronised
        // to the person rows by the environment.
        auto row = env->getUserInfo();
        if (!row) row = createObjectInEntityWithName(context, "UserInfo", true);
        if (!row) return answerShapeError("no store for the profile");
        setValuesForKeysWithJSONDictionary(*row, data.dictionaryValue());
        env->syncUserInfoToPerson(*row);
        resultDic().set(kQueryKeyPersonInfo, fnd::Value(row));
        // The user id is part of the key, so several accounts on one device keep separate flags.
        webApiRequestsDefaults().setObjectForKey(fnd::Value(data["userIdentity"].intValue()),
                                                 "UserIdentityflag_" + uid);
        const fnd::Value& settings = data["settingValues"];
        // The settings may come as an object or as text. An empty one of either kind leaves the
        // stored settings and the sync flag as they were.
        const bool hasSettings = settings.isDictionary() ? !settings.dictionaryValue().empty()
                                                         : !settings.stringValue().empty();
        if (hasSettings) {
            webApiRequestsDefaults().setObjectForKey(settings, kUserSettingInfo);
            webApiRequestsDefaults().setBoolForKey(true, kUserSettingSyncFlag);
        }
        (void)webApiRequestsDefaults().synchronize();
        env->updateLoginUser(uid, row->value("avatar").stringValue());
    }
    (void)env->saveCoreData();
    // Posted last, after the row, the defaults and the save call, so that observers reading any of
    // them find the new profile. The early returns above skip it.
    if (own) fnd::NotificationCenter::defaultCenter().postNotificationName(kNotificationUserInfoDidUpdate);
}

// Replaces the previous handler. Recorded answers are not replayed to the new one; they stay
// available through recordedProfilesAnswers(). An empty handler switches back to recording.
void setProfilesAnswerHandler(ProfilesAnswerHandler handler) {
    std::lock_guard lock(profilesHook().mutex);
    profilesHook().handler = std::move(handler);
}

// Returns a copy made under the lock, oldest first, and leaves the record unchanged.
std::vector<std::pair<ProfileRequestKind, fnd::Dictionary>> recordedProfilesAnswers() {
    std::lock_guard lock(profilesHook().mutex);
    return {profilesHook().recorded.begin(), profilesHook().recorded.end()};
}

void GetUsersProfileDataRequest::processResult() {
    WebApiRequest::processResult();
    if (isSuccess()) deliverProfiles(ProfileRequestKind::Users, resultDic());
}

void GetZumaroUsersProfileDataRequest::processResult() {
    WebApiRequest::processResult();
    if (isSuccess()) deliverProfiles(ProfileRequestKind::ZumaroUsers, resultDic());
}

// Connects the contact store to these requests. They run without a delegate, so the results arrive
// only through processResult(): the two several-profiles kinds pass through deliverProfiles(),
// while the single-user kind writes its row directly.
void installProfileRequests() {
    BuddyBizHelper::setProfileRequester([](ProfileRequestKind kind, const std::string& ids) {
        switch (kind) {
        case ProfileRequestKind::Users:
            NTVBaseDataRequest::requestWithDelegate<GetUsersProfileDataRequest>(nullptr, {{"uids", ids}});
            break;
        case ProfileRequestKind::ZumaroUsers:
            NTVBaseDataRequest::requestWithDelegate<GetZumaroUsersProfileDataRequest>(nullptr, {{"zm_ids", ids}});
            break;
        case ProfileRequestKind::User:
            NTVBaseDataRequest::requestWithDelegate<GetUserProfileDataRequest>(nullptr, {{"uid", ids}});
            break;
        }
    });
}

// --- contacts ---

void UploadContactsDataRequest::processResult() {
    WebApiRequest::processResult();
    // Drops the data from the result, so code reading resultDic() after this point does not find
    // it.
    if (isSuccess()) resultDic().remove("data");
}

void GetAddressListFriendsDataRequest::processResult() {
    WebApiRequest::processResult();
    if (!isSuccess()) return;
    const fnd::Value data = resultDic()["data"];  // a copy: the answer gains keys below
    if (!data.isDictionary()) return answerShapeError("\"data\" is no object");
    auto env = environment();
    BuddyBizHelper helper(*env);
    fnd::Array newMembers;
    // The answer maps group names to lists of contacts. The group name itself is not used;
    // contacts of all groups are treated alike.
    for (const auto& [group, contacts] : data.dictionaryValue()) {
        if (!contacts.isArray()) return answerShapeError("a contact group is no list");
        for (const auto& contact : contacts.arrayValue()) {
            if (!contact.isDictionary()) return answerShapeError("a contact is no object");
            const std::string uid = contact["user_id"].stringValue();
            // A contact without a user id is skipped and the rest still applied, unlike a wrong
            // shape, which ends the whole run.
            if (uid.empty()) continue;
            auto row = helper.personOrNew(uid);
            if (!row) return answerShapeError("no store for the contact");
            // Has to be tested before the values below set "qx_friend" to 1, otherwise nobody
            // would count as new. The list holds the row itself, so it also shows the values
            // written afterwards.
            if (isZero(row->value("qx_friend"))) newMembers.push_back(fnd::Value(row));
            fnd::Dictionary values = contact.dictionaryValue();
            // Puts the id back as text, in case the answer carried it as a number.
            values.set("user_id", uid);
            values.set("qx_friend", 1);
            setValuesForKeysWithJSONDictionary(*row, values);
            finishContactRow(*row, uid);
        }
    }
    (void)env->saveCoreData();
    // Set even when the list is empty, so after a complete run the key is present.
    resultDic().set(kNewMembersKey, std::move(newMembers));
}

// --- settings ---

void UpdateUserSetting::processResult() {
    WebApiRequest::processResult();
    // The comparison is between optionals: a code that yields no integer is unequal to 200 and
    // nothing is stored.
    if (resultDic()["code"].asInt() != std::optional<std::int64_t>(200)) return;
    const fnd::Value* key = requestParam().find("settingKey");
    const fnd::Value* value = requestParam().find("settingValue");
    if (!key || !value) return;
    // The answer does not supply the value; it comes from the request's own parameters. It is
    // merged into the stored dictionary so that the other settings survive.
    fnd::Dictionary stored =
        webApiRequestsDefaults().dictionaryForKey(kUserSettingInfo).value_or(fnd::Dictionary());
    stored.set(key->stringValue(), *value);
    webApiRequestsDefaults().setObjectForKey(std::move(stored), kUserSettingInfo);
    (void)webApiRequestsDefaults().synchronize();
}

void GetUserSetting::processResult() {
    WebApiRequest::processResult();
    if (!isSuccess() || resultDic()["code"].asInt() != std::optional<std::int64_t>(200)) return;
    const fnd::Value dataValue = resultDic()["data"];
    // Null data counts as an empty set of settings; only a value of another kind is a shape error.
    if (!dataValue.isNull() && !dataValue.isDictionary()) return answerShapeError("\"data\" is no object");
    const fnd::Dictionary data = dataValue.isDictionary() ? dataValue.dictionaryValue() : fnd::Dictionary();
    // A request for "all" replaces the stored settings, and an empty answer removes them. A
    // request for one key merges: with a and b stored, an answer holding only b changes b and
    // keeps a.
    if (requestParam()["settingKey"].stringValue() == "all") {
        if (data.empty())
            webApiRequestsDefaults().removeObjectForKey(kUserSettingInfo);
        else
            webApiRequestsDefaults().setObjectForKey(data, kUserSettingInfo);
        webApiRequestsDefaults().setBoolForKey(true, kUserSettingSyncFlag);
    } else {
        fnd::Dictionary stored =
            webApiRequestsDefaults().dictionaryForKey(kUserSettingInfo).value_or(fnd::Dictionary());
        for (const auto& [key, value] : data) stored.set(key, value);
        webApiRequestsDefaults().setObjectForKey(std::move(stored), kUserSettingInfo);
    }
    if (!data.empty())
        (void)webApiRequestsDefaults().synchronize();
}

// --- plug-ins ---

void GetPluginListRequest::processResult() {
    // Judged by "retCode" alone: the result code is not read, so isSuccess() stays false.
    const fnd::Value* retCode = resultDic().find("retCode");
    // Here a missing "retCode" ends the handling just as a non-zero one does.
    if (!retCode || !isZero(*retCode)) return;
    const fnd::Value entries = resultDic()["plugin_id_list"];
    if (!entries.isNull() && !entries.isArray()) return answerShapeError("\"plugin_id_list\" is no list");
    auto env = environment();
    PluginUtils plugins(*env);
    fnd::Array updates;
    // Ids named by the answer, collected so that stored plug-ins absent from it can be removed
    // afterwards.
    std::vector<std::uint64_t> listed;
    if (entries.isArray()) {
        for (const auto& entry : entries.arrayValue()) {
            if (!entry.isDictionary()) return answerShapeError("a plug-in entry is no object");
            const std::uint64_t id = PluginUtils::pidOf(entry["id"]);
            auto row = plugins.getPluginInfo(id);
            if (!row) {
                row = plugins.insertPluginInfo(id);
                if (!row) return answerShapeError("no store for the plug-in");
                row->setValue("is_new", true);
            }
            // The stored time is compared but not updated here. GetPluginsDetailRequest writes it,
            // so a plug-in stays in the update list until its details have been applied.
            if (PluginUtils::pidOf(row->value("gmtModified")) != PluginUtils::pidOf(entry["gmtModify"]))
                updates.push_back(entry["id"]);
            listed.push_back(id);
        }
    }
    // Reached only when the whole list was well formed, since a shape error returns earlier and
    // then nothing is removed. With stored plug-ins 1, 2 and 3 and an answer naming 1 and 3,
    // plug-in 2 goes.
    for (const auto& row : plugins.getAllPlugins()) {
        const std::uint64_t pid = PluginUtils::pidOf(row->value("pid"));
        if (std::find(listed.begin(), listed.end(), pid) == listed.end()) plugins.removePluginInfo(row, false);
    }
    // The key is absent when nothing needs an update, so readers must allow for that.
    if (!updates.empty()) resultDic().set(kUpdateListKey, std::move(updates));
    (void)env->saveCoreData();
}

void GetPluginsDetailRequest::processResult() {
    WebApiRequest::processResult();
    if (!isZero(resultDic()["retCode"])) return;
    const fnd::Value entries = resultDic()["plugin_detail_list"];
    if (!entries.isNull() && !entries.isArray()) return answerShapeError("\"plugin_detail_list\" is no list");
    auto env = environment();
    PluginUtils plugins(*env);
    // Collected during the loop and handled together after it, which sends one request for all of
    // them.
    std::vector<std::uint64_t> abandoned;
    if (entries.isArray()) {
        for (const auto& entry : entries.arrayValue()) {
            if (!entry.isDictionary()) return answerShapeError("a plug-in entry is no object");
            const std::uint64_t id = PluginUtils::pidOf(entry["id"]);
            auto row = plugins.getPluginInfo(id);
            // A known plug-in marked as abandoned is queued, and its row gets none of the values
            // below.
            if (!isZero(entry["abandoned"]) && row) {
                abandoned.push_back(id);
                continue;
            }
            if (!row) {
                row = plugins.insertPluginInfo(id);
                if (!row) return answerShapeError("no store for the plug-in");
                // The step from installed to not installed deletes the conversation and messages.
                // It compares the row's old state with the answer, so it must come before
                // "installed" is overwritten below.
                row->setValue("is_new", true);
            } else if (!isZero(row->value("installed")) && isZero(entry["installed"])) {
                plugins.removePluginSession(id, false);
                plugins.removeAllPluginMessage(id, false);
            }
            row->setValue("big_logo_url", entry["logoBig"]);
            row->setValue("desc", entry["desc"]);
            row->setValue("grade", entry["grade"]);
            row->setValue("gmtModified", entry["gmtModify"]);
            // Reduced to a plain yes or no, whatever non-zero number the answer holds.
            row->setValue("installed", !isZero(entry["installed"]));
            row->setValue("logo_url", entry["logoSmall"]);
            row->setValue("name", entry["title"]);
        }
        if (!entries.arrayValue().empty()) (void)env->saveCoreData();
    }
    uninstalPlugins(abandoned);
}

// Clears local data only for ids that have a row, but reports every id to the service. The plug-in
// rows themselves are not removed here.
void GetPluginsDetailRequest::uninstalPlugins(const std::vector<std::uint64_t>& pluginIds) {
    if (pluginIds.empty()) return;
    auto env = environment();
    PluginUtils plugins(*env);
    fnd::Array ids;
    for (const auto id : pluginIds) {
        if (plugins.getPluginInfo(id)) {
            plugins.removePluginSession(id, false);
            plugins.removeAllPluginMessage(id, false);
        }
        ids.push_back(PluginUtils::pidValue(id));
    }
    (void)env->saveCoreData();
    // Request type 4 is the one PluginMgrRequest answers by marking a single plug-in as not
    // installed. The ids go out as a list, even when there is only one.
    requestWithDelegate<PluginMgrRequest>(nullptr, {{"pluginids", std::move(ids)},
                                                    {"uid", env->getUserId()},
                                                    {"token", env->getToken().value_or("")},
                                                    {"requesttype", 4}});
}

void PluginMgrRequest::processResult() {
    WebApiRequest::processResult();
    if (!isZero(resultDic()["retCode"])) return;
    const fnd::Value* type = requestParam().find("requesttype");
    const fnd::Value* ids = requestParam().find("pluginids");
    if (!type || !ids || ids->isString()) return;
    auto env = environment();
    // Only a single numeric id updates a row: type 4 clears "installed", type 3 sets it, and both
    // end the pending state. A list, as uninstalPlugins() sends it, changes no row here.
    if (ids->isNumber()) {
        if (auto row = PluginUtils(*env).getPluginInfo(PluginUtils::pidOf(*ids))) {
            row->setValue("uninstall_pending", 0);
            if (type->intValue() == 4) row->setValue("installed", false);
            if (type->intValue() == 3) row->setValue("installed", true);
        }
    }
    (void)env->saveCoreData();
}

// --- ZumZone and Amberfall ---

namespace {

// Stores the answer's data unchecked for shape, together with the time it was stored. Without data
// it leaves both alone, so the time keeps describing the list actually held.
void storeListWithTime(const fnd::Dictionary& answer, const char* key, const char* timeKey) {
    const fnd::Value* data = answer.find("data");
    if (!data) return;
    webApiRequestsDefaults().setObjectForKey(*data, key);
    (void)webApiRequestsDefaults().synchronize();
    // Written after the list, so a new time does not appear beside the old list.
    webApiRequestsDefaults().setDoubleForKey(fnd::now(), timeKey);
}

}  // namespace

void GetZumZoneItemsUseableStatusRequest::processResult() {
    WebApiRequest::processResult();
    if (isSuccess())
        storeListWithTime(resultDic(), kUserDefaultKeyUseableItemInZumZone, kUDKZumZoneItemUseableStatuUpdateTime);
}

void GetAmberfallRewardTypeListRequest::processResult() {
    WebApiRequest::processResult();
    if (isSuccess())
        storeListWithTime(resultDic(), kUDKAmberfallRewardTypeList, kUDKAmberfallRewardTypeListUpdateTime);
}

}  // namespace zm::msg
