// Background receiving: IM message notifies (live, or from the offline download) stored on the work thread
// by family, the open conversations that decide whether a new message counts as read, local notifications
// of new messages, and the contact profiles the messaging web service answers.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerItems.h"
#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/LocalMessageNotifications.h"
#include "messaging/services/StoreJson.h"
#include "messaging/services/Utils.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace zm::msg {

namespace {

constexpr fnd::Logger kReceiveLog("msg.receive");
// Receipt values of a received message: delivered, read, refused.
constexpr std::int32_t kReceiptDelivered = 2;
constexpr std::int32_t kReceiptRead = 4;
constexpr std::int32_t kReceiptRefused = 1;
// IM message types.
constexpr std::uint8_t kImChatMessage = 0;
constexpr std::uint8_t kImReceipt = 2;
constexpr std::uint8_t kImPluginNotice = 4;

void addUnreadCount(const rt::Ref<db::ManagedObject>& session, std::int64_t count) {
    if (session)
        session->setValue("unreadCount", session->value("unreadCount").intValue() + count);
}

// The notify body a receive task carries.
std::string taskBody(const fnd::Dictionary& task) {
    const fnd::Bytes& bytes = task[kKeyMsgData].bytes();
    return std::string(bytes.begin(), bytes.end());
}

std::int32_t receiptFor(std::int32_t status) {
    return status == kMessageStatusDelivered ? kReceiptDelivered : kReceiptRead;
}

}  // namespace

// --- the store pass of a work-thread operation ---

Messenger::WorkStorePass::WorkStorePass(Messenger& messenger)
    : m_messenger(messenger), m_opened(!messenger.m_workStorePassOpen) {
    // Passes nest: the one that finds m_workStorePassOpen unset sets it and begins the store work.
    // An inner pass keeps m_opened false and does nothing, here or in its destructor.
    if (!m_opened)
        return;
    m_messenger.m_workStorePassOpen = true;
    m_messenger.storeManager().beginDealCoreData();
}

// Runs on whichever return path the operation takes. The flag is cleared only by the pass that set
// it, so an inner pass that ends first leaves the outer one open.
Messenger::WorkStorePass::~WorkStorePass() {
    if (!m_opened)
        return;
    m_messenger.m_workStorePassOpen = false;
    m_messenger.storeManager().endDealCoreData();
}

QNManagedObjectContextManager& Messenger::storeManager() {
    return m_env.storeManager ? *m_env.storeManager : QNManagedObjectContextManager::shareQNManagedObjectContextManager();
}

void Messenger::checkWorkThread() const {
    assert(std::this_thread::get_id() == m_workThreadId.load());
}

// --- receiving ---

int Messenger::receiveQuilloMessagesInBackground(const fnd::Dictionary& task) {
    // The body is unpacked before the pass is opened, so a notify that cannot be read returns 0
    // without touching the store. Otherwise the result is the number of message rows stored, which
    // is 0 for a sender whose id is not a Quillo one.
    checkWorkThread();
    CImNtfImmessage notify;
    if (notify.UnpackData(taskBody(task)) != kPackOk)
        return 0;
    // Saves inside the operation must keep this thread's context; the last one lets it go.
    WorkStorePass pass(*this);
    const bool needSave = task[kKeyNeedSave].boolValue();
    const int stored = isQuilloUserId(notify.loginId)
                           ? storeQuilloNotify(notify, task[kKeyNeedPlaySound].boolValue(), needSave)
                           : 0;
    if (needSave)
        (void)m_env.data->saveCoreData();
    return stored;
}

// Turns one notify into rows: it turns away a repeat, finds or makes the sender's conversation,
// stores the items, and then counts, saves, sends the receipt and plays the sound, in that order.
int Messenger::storeQuilloNotify(const CImNtfImmessage& notify, bool needSound, bool needSave) {
    const std::string& sender = notify.loginId;
    // A notify that is already stored ends here, before a row or an unread count is added a second
    // time. An id of 0 skips the lookup.
    if (notify.msgId != 0 && m_store.getQuilloMessageByIdAndSenderId(notify.msgId, sender))
        return 0;
    auto session = m_store.getQuilloSessionById(sender);
    // True for a conversation that is missing or not the open one. Status and unread count both
    // follow from this value, so a message is either delivered and counted, or read and not
    // counted.
    const bool counting = !session || session->value("sessionId").stringValue() != curQuilloSessionId();
    const std::int32_t status = counting ? kMessageStatusDelivered : kMessageStatusRead;
    rt::Ref<db::ManagedObject> aggregate;
    if (counting) {
        if (!session)
            session = insertQuilloSession(kSessionTypeSingle, sender, std::string(), false);
        if (!session)
            return 0;
        aggregate = quilloAggregateSession();
    }
    SMessageBody body;
    if (unpackRecord(body, notify.data) != kPackOk)
        return 0;

    const fnd::Date sendTime(static_cast<double>(notify.gmtSend));
    const std::string sessionId = session->value("sessionId").stringValue();
    int stored = 0;
    bool sawFileInformation = false;
    bool lastMade = false;
    for (const SMsgItem& item : *body.items) {
        // A file information item is applied to the conversation instead of becoming a row: it
        // does not count as stored, and its presence silences the sound for the whole notify.
        if (item.type == kMessageTypeFileInfo) {
            applyFileInformation(item, sessionId);
            sawFileInformation = true;
            continue;
        }
        // Text made up of spaces and line breaks trims to nothing and gets no row; it does not use
        // up the notify's id either.
        if (item.type == kMessageTypeText && fnd::trimWhitespaceAndNewlines(item.content).empty())
            continue;
        bool made = false;
        // The first stored row takes the notify's id, which the repeat test above looks for; later
        // rows pass 0. With a blank text, a text and a picture, the text gets msgId and the
        // picture 0. A picture by MD5 goes in without its url, and matchPictureByMd5 gets the row
        // afterwards.
        auto row = insertQuilloMessage(item.content, session, item.type, status, false, sendTime,
                                       static_cast<std::int32_t>(item.fileSize), static_cast<std::int32_t>(item.duration),
                                       item.type == kMessageTypePictureByMd5 ? std::string() : item.url, std::string(),
                                       stored == 0 ? notify.msgId : 0, sender, false, &made);
        if (!row)
            continue;
        ++stored;
        lastMade = made;
        scheduleLocalMessageNotificationWhenAppIsNotActive(row);
        if (item.type == kMessageTypePictureByMd5)
            matchPictureByMd5(row);
    }
    // Conversation and aggregate rise by the same number, which setCurrentQuilloSession relies on
    // when it subtracts one from the other. Two stored texts and a file information item add 2 to
    // both.
    if (counting) {
        addUnreadCount(session, stored);
        addUnreadCount(aggregate, stored);
    }
    // The receipt waits for the save; a failed save sends none and plays nothing.
    if (needSave && m_env.data->saveCoreData())
        return stored;
    // One receipt answers the whole notify, even when its items were all skipped. With needSave
    // false there is no save to wait for.
    sendConfirmMessageRaw(notify.msgId, sender, receiptFor(status));
    // The made flag of the last stored row decides; the flags of earlier rows have no say.
    if (needSound && !sawFileInformation && lastMade && stored > 0)
        playMessageSoundAndVibrate();
    return stored;
}

// The result depends on the kind of notify: 1 for a plug-in notice that was processed, 0 for a
// receipt, the number of stored rows for a chat message. Other types are ignored and give 0.
int Messenger::receiveQuillixMessagesInBackground(const fnd::Dictionary& task) {
    checkWorkThread();
    CImNtfImmessage notify;
    if (notify.UnpackData(taskBody(task)) != kPackOk)
        return 0;
    WorkStorePass pass(*this);
    const bool needSave = task[kKeyNeedSave].boolValue();
    const std::string& sender = notify.loginId;
    int result = 0;
    switch (notify.msgType) {
        case kImPluginNotice: {
            SNotifyPlugin notice;
            if (unpackRecord(notice, notify.data) != kPackOk)
                break;
            processPluginNotify(notice, needSave);
            kReceiveLog.debug("plug-in notice %lld from %s", static_cast<long long>(notify.msgId), sender);
            sendConfirmMessageRaw(notify.msgId, sender, kReceiptDelivered);
            result = 1;
            break;
        }
        case kImReceipt: {
            SMsgConfirm confirm;
            if (unpackRecord(confirm, notify.data) != kPackOk)
                break;
            // Status 1 and 2 are taken over as they are; another value, 4 for example, becomes
            // kMessageStatusRead.
            const std::int32_t status = confirm.status == 1 || confirm.status == 2
                                            ? static_cast<std::int32_t>(confirm.status)
                                            : kMessageStatusRead;
            // Whoever sends a receipt is the one who got our message, so the outgoing row is
            // looked up with the notify's sender as the receiver id.
            updateMessageStatusToDB(m_store.getMessageByIdAndReceiverId(notify.msgId, sender), status, needSave);
            break;
        }
        case kImChatMessage:
            result = storeQuillixNotify(notify, task[kKeyNeedPlaySound].boolValue(), needSave);
            break;
        default:
            break;
    }
    if (needSave)
        (void)m_env.data->saveCoreData();
    return result;
}

int Messenger::storeQuillixNotify(const CImNtfImmessage& notify, bool needSound, bool needSave) {
    const std::string& sender = notify.loginId;
    // The blacklist is tested before a conversation can be made: a blocked sender gets the refused
    // receipt and leaves no row, conversation or unread count.
    auto person = BuddyBizHelper(*m_env.data).getPersonById(sender);
    if (person && person->value("isBlacklist").boolValue()) {
        sendConfirmMessageRaw(notify.msgId, sender, kReceiptRefused);
        return 0;
    }
    if (m_store.getMessageByIdAndSenderId(notify.msgId, sender))
        return 0;
    auto session = m_store.getSessionById(sender);
    std::int32_t status = kMessageStatusDelivered;
    if (session) {
        if (session->value("sessionId").stringValue() == curSessionId())
            status = kMessageStatusRead;
    } else {
        session = insertSession(kSessionTypeSingle, sender, std::string(), false);
        if (!session)
            return 0;
    }
    SMessageBody body;
    if (unpackRecord(body, notify.data) != kPackOk || body.items->empty())
        return 0;

    const fnd::Date sendTime(static_cast<double>(notify.gmtSend));
    int stored = 0;
    bool lastMade = false;
    for (const SMsgItem& item : *body.items) {
        bool made = false;
        // Worked out afresh for each item, so one that is skipped, such as an unreadable location,
        // leaves the notify's id to the next.
        const std::int64_t messageId = stored == 0 ? notify.msgId : 0;
        rt::Ref<db::ManagedObject> row;
        if (item.type == kMessageTypeLocation) {
            const auto location = locationOfMessageItem(item.content);
            if (!location)
                continue;
            row = insertMessage(std::string(), session, item.type, status, false, sendTime, messageId, sender,
                                location->longitude, location->latitude, location->name, false, &made);
        } else {
            row = insertMessage(item.content, session, item.type, status, false, sendTime,
                                static_cast<std::int32_t>(item.fileSize), static_cast<std::int32_t>(item.duration),
                                item.url, std::string(), messageId, sender, false, &made);
        }
        if (!row)
            continue;
        ++stored;
        lastMade = made;
        scheduleLocalMessageNotificationWhenAppIsNotActive(row);
    }
    // Counted whether or not the conversation is open.
    addUnreadCount(session, stored);
    // saveCoreData gives back an error when it fails, so a true result here means the save failed.
    // The count of rows is still returned, but no receipt goes to the sender.
    if (needSave && m_env.data->saveCoreData())
        return stored;
    sendConfirmMessageRaw(notify.msgId, sender, receiptFor(status));
    if (needSound && lastMade && stored > 0)
        playMessageSoundAndVibrate();
    return stored;
}

// --- the open conversations ---

std::string Messenger::curSessionId() const {
    // The storing code on the work thread reads this id while setCurrentSession changes it on the
    // main thread, so a copy is made under the lock.
    std::lock_guard lock(m_openConversationMutex);
    return m_curSessionId;
}

std::string Messenger::curQuilloSessionId() const {
    std::lock_guard lock(m_openConversationMutex);
    return m_curQuilloSessionId;
}

void Messenger::setCurSessionId(std::string id) {
    std::lock_guard lock(m_openConversationMutex);
    m_curSessionId = std::move(id);
}

void Messenger::setCurQuilloSessionId(std::string id) {
    std::lock_guard lock(m_openConversationMutex);
    m_curQuilloSessionId = std::move(id);
}

// Opens a conversation, or closes the open one when given null, which empties the id so that new
// messages count as unread again. Passing the session that is already open does nothing.
void Messenger::setCurrentQuilloSession(rt::Ref<db::ManagedObject> session) {
    checkMainThread();
    if (session == m_currentQuilloSession)
        return;
    m_currentQuilloSession = session;
    // The id is published before the counts are cleared. A message stored in between is then
    // already treated as read; in the reverse order it could be counted and stay unread in an open
    // conversation.
    setCurQuilloSessionId(session ? session->value("sessionId").stringValue() : std::string());
    if (!session)
        return;
    const std::int64_t unread = session->value("unreadCount").intValue();
    if (unread != 0) {
        // The aggregate loses what this conversation held, but does not go below 0: 7 less 3 gives
        // 4, while 2 less 3 gives 0.
        if (auto aggregate = quilloAggregateSession())
            aggregate->setValue("unreadCount", std::max<std::int64_t>(0, aggregate->value("unreadCount").intValue() - unread));
        session->setValue("unreadCount", 0);
        (void)m_env.data->saveCoreData();
    }
    auto latest = session->object("latestMessage");
    if (latest && !latest->value("isOutgoing").boolValue() && latest->value("unread").boolValue())
        updateQuilloMessageStatus(latest, kMessageStatusRead);
}

void Messenger::setCurrentSession(rt::Ref<db::ManagedObject> session) {
    checkMainThread();
    if (session == m_currentSession)
        return;
    m_currentSession = session;
    setCurSessionId(session ? session->value("sessionId").stringValue() : std::string());
    if (!session)
        return;
    if (session->value("unreadCount").intValue() != 0) {
        session->setValue("unreadCount", 0);
        (void)m_env.data->saveCoreData();
    }
    auto latest = session->object("latestMessage");
    // The status itself is compared, so reopening a conversation whose latest message is already
    // read starts no further update.
    if (latest && !latest->value("isOutgoing").boolValue() && latest->value("status").intValue() != kMessageStatusRead)
        updateMessageStatus(latest, kMessageStatusRead);
}

// --- local notifications ---

void Messenger::scheduleLocalMessageNotificationWhenAppIsNotActive(const rt::Ref<db::ManagedObject>& message) {
    LocalMessageNotifications(*m_env.data).scheduleLocalMessageNotificationWhenAppIsNotActive(message);
}

std::optional<std::string> Messenger::getNotifyBodyWithMessage(const rt::Ref<db::ManagedObject>& message) {
    return LocalMessageNotifications(*m_env.data).getNotifyBodyWithMessage(message);
}

std::optional<fnd::Dictionary> Messenger::getNotifyUserInfoWithMessage(const rt::Ref<db::ManagedObject>& message) {
    return LocalMessageNotifications(*m_env.data).getNotifyUserInfoWithMessage(message);
}

// --- contact profiles ---

void Messenger::updateLocalPersonsInfosWithData(const fnd::Dictionary& answer) {
    if (answer.empty())
        return;
    // The work runs later, when the caller's dictionary may be gone, so the lambda keeps its own
    // copy. It captures a plain this, so the Messenger has to outlive the queued work.
    performOnWorkThread([this, answer] { updateLocalPersonsInfosInBackground(answer); });
}

void Messenger::updateLocalQXPersonsInfosWithData(const fnd::Dictionary& answer) {
    if (answer.empty())
        return;
    performOnWorkThread([this, answer] { updateLocalQXPersonsInfosInBackground(answer); });
}

void Messenger::updateLocalPersonsInfosInBackground(const fnd::Dictionary& answer) {
    checkWorkThread();
    WorkStorePass pass(*this);
    BuddyBizHelper helper(*m_env.data);
    const std::string defaultAvatar = fnd::Settings::shared().stringValue("messaging.defaultAvatarUrl");
    for (const fnd::Value& user : fnd::Value(answer)["data"]["users"].arrayValue()) {
        if (!user.isDictionary())
            continue;
        const std::string userId = user["user_id"].stringValue();
        auto person = helper.personOrNew(userId);
        if (!person)
            continue;
        setValuesForKeysWithJSONDictionary(*person, user.dictionaryValue());
        if (person->value("avatar").isNull())
            person->setValue("avatar", defaultAvatar);
        // The fallback name feeds only the search field and the section name below; the stored
        // "name" itself stays empty.
        std::string name = person->value("name").stringValue();
        if (name.empty())
            name = DataEnvironment::withoutSite(userId);
        person->setValue("full", Utils::genNewSearchField(person->value("full").asString(), name));
        person->setValue("sectionName", Utils::getPinyinCapChar(name).value_or(std::string()));
        person->setValue("profileHasUpdated", true);
    }
    (void)m_env.data->saveCoreData();
}

void Messenger::updateLocalQXPersonsInfosInBackground(const fnd::Dictionary& answer) {
    checkWorkThread();
    WorkStorePass pass(*this);
    BuddyBizHelper helper(*m_env.data);
    const std::string defaultAvatar = fnd::Settings::shared().stringValue("messaging.defaultQuilloAvatarUrl");
    for (const fnd::Value& user : fnd::Value(answer)["data"]["users"].arrayValue()) {
        if (!user.isDictionary())
            continue;
        const std::string quilloId = user["zm_id"].stringValue();
        auto person = helper.getQuilloPersonById(quilloId);
        if (!person)
            person = helper.addQuilloPerson(quilloId, false, std::string(), false);
        if (!person)
            continue;
        setValuesForKeysWithJSONDictionary(*person, user.dictionaryValue());
        // Here the fallback is written back as the nick. The length test also keeps substr from
        // throwing on an id shorter than the prefix. If the prefix had 8 characters, an id of 11
        // would leave its last 3, and one of 8 or fewer an empty nick.
        if (person->value("zm_nick").stringValue().empty())
            person->setValue("zm_nick", quilloId.size() > DataEnvironment::kSitePrefixLength
                                            ? quilloId.substr(DataEnvironment::kSitePrefixLength)
                                            : std::string());
        if (person->value("avatar").isNull())
            person->setValue("avatar", defaultAvatar);
        person->setValue("full_name", Utils::genNewSearchField(person->value("full_name").asString(),
                                                               person->value("zm_nick").stringValue()));
        person->setValue("profileHasUpdated", true);
    }
    (void)m_env.data->saveCoreData();
}

}  // namespace zm::msg
