// Contact operations and plug-in notices turned into store records: tips in the friend-request system
// session or in the contact's conversation (with the friend-list syncs they call for), and plug-in notices
// as PluginMessages rows of their plug-in's conversation.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerLink.h"
#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/BuddyBizDB.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/PluginUtils.h"

#include <algorithm>

namespace zm::msg {

namespace {

// Contact operation types.
constexpr std::uint8_t kContactFriendRequest = 1;
// On acceptance the stored person, if there is one, takes the nick and the friend mark, and a tip
// goes into the conversation.
constexpr std::uint8_t kContactRequestAccepted = 2;
constexpr std::uint8_t kContactAddedYou = 4;
constexpr std::uint8_t kContactBecameFriends = 5;
// Handled by a friend-list sync alone: it stores no tip and changes no person.
constexpr std::uint8_t kContactListChanged = 7;
// The friend-list flag of a list never synchronised.
constexpr std::uint32_t kNoFriendSyncFlag = 0xFFFFFFFFu;
// Plug-in notices expiring this close (in seconds) are not worth showing.
constexpr std::int64_t kPluginNoticeMinLifetime = 60;

// One row for each operation that leaves a line in the contact's conversation. An operation newly
// passed to insertContactTip needs a row here, or its tip is the bare nick.
struct ContactTip {
    std::uint8_t type;
    const char* suffix;  // after the contact's nick
};
constexpr ContactTip kContactTips[] = {
    {kContactRequestAccepted, " 同意了你加好友的请求，现在可以沟通了"},
    {kContactAddedYou, " 把你加为了好友，现在可以沟通了"},
    {kContactBecameFriends, " 和你成为了好友，现在可以沟通了"},
};

// Scans the table for the type and appends its suffix to the nick. The suffixes start with a
// space, so the nick is joined as it is. A type without a row, such as 7, gives back the nick
// alone.
std::string contactTipText(std::uint8_t type, const std::string& nick) {
    for (const ContactTip& tip : kContactTips)
        if (tip.type == type)
            return nick + tip.suffix;
    return nick;
}

}  // namespace

// --- contact operations ---

void Messenger::processNotifyContactOperation(const SNotifyContactOperate& operation, std::uint32_t sendTime,
                                              bool withSave) {
    // Runs for a live tip with withSave true and for each contact item of the offline backlog with
    // withSave false. Of the branches below only the friend request uses sendTime and withSave;
    // the tips are dated and saved by insertContactTip.
    const std::string& contact = operation.cntid;
    const std::string& nick = operation.nickname;
    BuddyBizHelper helper(*m_env.data);
    // The operations of a blacklisted contact end here, before a tip, a friend or a sync comes of
    // them. A contact with no stored person passes, as there is no mark to read.
    if (operation.opType != kContactFriendRequest) {
        const auto person = helper.getPersonById(contact);
        if (person && person->value("isBlacklist").boolValue())
            return;
    }
    switch (operation.opType) {
        case kContactFriendRequest:
            return storeFriendRequest(operation, sendTime, withSave);
        case kContactRequestAccepted: {
            auto person = helper.getPersonById(contact);
            // No person is created when none is stored. The tip is still inserted, and the
            // notification goes out with an empty payload, so its observers must cope with both
            // forms.
            if (person) {
                person->setValue("name", nick);
                person->setValue("isFriend", true);
            }
            insertContactTip(contact, nick, operation.opType);
            fnd::Notification notification;
            notification.name = kNotificationAcceptAddRequest;
            notification.object = this;
            notification.payload = person ? fnd::Value::object(person) : fnd::Value();
            m_env.center->postNotification(notification);
            return;
        }
        case kContactAddedYou:
            return insertContactTip(contact, nick, operation.opType);
        case kContactBecameFriends: {
            // The data is packed twice: operation.extra holds an SContactOperateExtra whose
            // contact field is itself a packed SContactInfo. Both must unpack before anything is
            // stored, because addFriend needs the md5phone of the inner record.
            SContactOperateExtra extra;
            SContactInfo info;
            if (unpackRecord(extra, operation.extra) != kPackOk || unpackRecord(info, extra.contact) != kPackOk)
                return;
            helper.addFriend(contact, nick, info.md5phone);
            insertContactTip(contact, nick, operation.opType);
            std::uint32_t friends = 0;
            std::uint32_t flag = 0;
            BuddyBizDB(m_env.data).loadSyncFlag(friends, flag);
            // Only a friend list that was synchronised before is brought up to date here; with the
            // flag at 0xFFFFFFFF the new friend and the tip are all that happens.
            if (flag != kNoFriendSyncFlag)
                buddyLogic().asyncSyncBuddyListWithServer(nullptr);
            return;
        }
        case kContactListChanged:
            return buddyLogic().asyncSyncBuddyListWithServer(nullptr);
        default:
            return;
    }
}

// Keeps one request per contact: makes sure the person exists, deletes the contact's earlier
// messages from the system session, then inserts the new one with operation.extra as its text.
// Without that session nothing but the person is stored.
void Messenger::storeFriendRequest(const SNotifyContactOperate& operation, std::uint32_t sendTime, bool withSave) {
    const std::string& contact = operation.cntid;
    BuddyBizHelper helper(*m_env.data);
    helper.personOrNew(contact, operation.nickname);
    auto requests = m_store.getSystemSessionById(kFriendRequestSessionId);
    if (!requests)
        return;
    // With the request session on screen the new request counts as read at once and adds nothing
    // to the unread count.
    const bool open = requests->value("sessionId").stringValue() == curSessionId();
    const std::int32_t status = open ? kMessageStatusRead : kMessageStatusDelivered;
    // Starts from the stored count, plus one unless the session is open; the loop then takes off
    // the unread requests it deletes. With 3 unread, one of them from this contact, a closed
    // session gives 3 + 1 - 1 = 3 and an open one 3 + 0 - 1 = 2.
    std::int64_t unread = requests->value("unreadCount").intValue() + (open ? 0 : 1);
    // A new request of the contact replaces the older ones.
    const auto context = managedObjectContext();
    for (const auto& earlier : requests->objects("messages")) {
        if (earlier->value("senderId").stringValue() != contact)
            continue;
        // The unread mark has to be read before the row is deleted below.
        if (earlier->value("unread").boolValue())
            --unread;
        deleteObjectEx(context.get(), earlier);
    }
    requests->setValue("unreadCount", unread);
    bool made = false;
    insertMessage(operation.extra, requests, kMessageTypeNotice, status, false,
                  fnd::Date(static_cast<double>(sendTime)), 0, 0, std::string(), std::string(), 0, contact, withSave,
                  &made);
    // Sounds only for a row that insertMessage really made, and not for the backlog, which passes
    // withSave false.
    if (made && withSave)
        playMessageSoundAndVibrate();
}

// Puts the tip into the single conversation with the contact, creating the conversation when there
// is none. The tip is stored as already read and carries the server time of its processing, not
// the time of the operation.
void Messenger::insertContactTip(const std::string& contact, const std::string& nick, std::uint8_t type) {
    auto session = m_store.getSessionById(contact);
    if (!session)
        session = insertSession(kSessionTypeSingle, contact, nick, false);
    if (!session)
        return;
    bool made = false;
    insertMessage(contactTipText(type, nick), session, kMessageTypeNotice, kMessageStatusRead, false,
                  fnd::Date(static_cast<double>(m_env.data->getServerTime())), 0, 0, std::string(), std::string(), 0,
                  contact, true, &made);
    (void)m_env.data->saveCoreData();
}

// A logic object supplied with the environment takes precedence over the shared one. Callers get a
// reference and need no null check.
BuddyBizLogic& Messenger::buddyLogic() {
    return m_env.buddyLogic ? *m_env.buddyLogic : BuddyBizLogic::sharedInstance();
}

// --- plug-in notices ---

void Messenger::processPluginNotify(const SNotifyPlugin& notice, bool withSave) {
    const std::int64_t now = m_env.data->getServerTime();
    // An expireTime of 0 means the notice does not expire. Otherwise, with now at 1000, a notice
    // expiring at 1060 is dropped and one expiring at 1061 is kept.
    if (notice.expireTime != 0 && static_cast<std::int64_t>(notice.expireTime) <= now + kPluginNoticeMinLifetime)
        return;
    PluginUtils plugins(*m_env.data);
    auto plugin = plugins.getPluginInfo(notice.pid);
    if (!plugin || !plugin->value("installed").boolValue())
        return;
    // Has to come after the expiry and installed checks, because it records the notice as seen. A
    // notice dropped above leaves no key, so it can still be taken if it arrives again once the
    // plug-in is installed.
    if (!rememberPluginNotice(notice))
        return;

    // A later notice for the same plug-in and item overwrites the stored row instead of adding
    // one. Only a new row is linked to the plug-in's msgs.
    auto existing = plugins.getMessageByPlugin(notice.pid, notice.itemId);
    rt::Ref<db::ManagedObject> message = existing.empty() ? nullptr : existing.front();
    if (!message) {
        message = plugins.insertPluginMessage(notice.itemId);
        if (!message)
            return;
        plugin->addObject("msgs", message);
    }
    const fnd::Value received = fnd::Value::date(static_cast<double>(now));
    message->setValue("content", notice.content);
    message->setValue("detail_url", notice.detailUrl);
    message->setValue("logo_url", notice.logoUrl);
    message->setValue("title", notice.title);
    message->setValue("recvTime", received);
    message->setValue("notify_type", static_cast<std::int64_t>(notice.notifyType));
    message->setValue("notify_time", fnd::Value::date(static_cast<double>(notice.notifyTime)));
    // The null value matters for a reused row: it clears the expiry left by an earlier notice.
    message->setValue("expireTime",
                      notice.expireTime == 0 ? fnd::Value() : fnd::Value::date(static_cast<double>(notice.expireTime)));
    if (!plugin->value("installed").isNull()) {
        // The counts move only when the plug-in has a session. They rise for a reused row too: a
        // second notice for an item whose unreadCount is 1 makes it 2 and adds one to the session.
        if (auto session = plugins.getPluginSessionById(notice.pid)) {
            message->setValue("unreadCount", message->value("unreadCount").intValue() + 1);
            session->setValue("unreadCount", session->value("unreadCount").intValue() + 1);
            session->setValue("latestTime", received);
            plugin->setObject("latestMessage", message);
        }
    }
    // The offline pass leaves here; it saves once after its last item and plays one sound for the
    // whole backlog.
    if (!withSave)
        return;
    (void)m_env.data->saveCoreData();
    playPluginMsgSoundAndVibrate();
    scheduleLocalMessageNotificationWhenAppIsNotActive(message);
}

// Returns true when the notice is new and records it in the same step, so asking twice about one
// notice gives true, then false.
bool Messenger::rememberPluginNotice(const SNotifyPlugin& notice) {
    // Read from the main thread (tips) and the work thread (IM notices and offline ones).
    std::lock_guard lock(m_pluginCacheMutex);
    // The key is compared as a whole, so its order and integer types must match the entries built
    // from stored rows below: notify time, plug-in id, item id. The same item with another notify
    // time counts as new.
    const fnd::Value key = fnd::Array{static_cast<std::int64_t>(notice.notifyTime),
                                      static_cast<std::int64_t>(notice.pid), notice.itemId};
    // The first call fills the cache from the store, so notices stored in an earlier run are
    // recognised as well.
    if (!m_pluginCacheBuilt) {
        m_pluginCacheBuilt = true;
        for (const auto& message : PluginUtils(*m_env.data).getLastPluginMessages())
            m_cacheLastPluginMsgs.push_back(fnd::Array{
                static_cast<std::int64_t>(message->value("notify_time").dateValue()),
                message->valueForKeyPath("plugin_id.pid").intValue(), message->value("item_id").stringValue()});
    }
    auto& cache = m_cacheLastPluginMsgs;
    if (std::find(cache.begin(), cache.end(), key) != cache.end())
        return false;
    // The cache keeps the length it was built with (at least one entry).
    if (!cache.empty())
        cache.pop_back();
    // New keys go to the front and the entry at the back gives way: [A, B, C] becomes [D, A, B]
    // after D, and C would then pass as new again.
    cache.insert(cache.begin(), key);
    return true;
}

}  // namespace zm::msg
