// How conversations and messages enter the message store: the inserts every other part uses, one
// received IM message notify turned into records, the latest message and the removal of a conversation.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerItems.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/Utils.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zm::msg {

namespace {

// Turns chats and received notifies into session and message records, and keeps a conversation's
// latest message and time in step with its inserts. receiveMessage is the way in from the network:
// it unpacks a notify, finds or creates the conversation, inserts its items and answers with a
// receipt. The two message families have their own entities and index counters, and the Quillo one
// also feeds an aggregate session. Quillo pictures that arrive as an MD5 are paired with their
// file information through two shared maps, whichever of the two comes first; those maps and
// receiveMessage belong to the work thread.
constexpr fnd::Logger kStoringLog("msg.messenger");

// The day a message is filed under, by calendar year.
constexpr const char* kSectionNamePattern = "yyyy/MM/dd";

// Sender and receiver of a message by its conversation; none where the conversation type sets neither.
struct StoringParties {
    // An empty optional makes fillNewMessage leave the attribute unset, which is not the same as
    // storing an empty string.
    std::optional<std::string> sender;
    std::optional<std::string> receiver;
};

StoringParties partiesFor(std::int64_t sessionType, const std::string& sessionId, bool outgoing,
                          const std::string& senderId, const std::string& ownId) {
    switch (sessionType) {
        case kSessionTypeSingle:
            // In a one-to-one chat the session id is the partner's user id, so the direction alone
            // decides and senderId is not used. Outgoing runs from ownId to sessionId, incoming
            // the other way round.
            return outgoing ? StoringParties{ownId, sessionId} : StoringParties{sessionId, ownId};
        case kSessionTypeRoom:
            // A room is itself the receiver, whoever wrote the message, so the direction plays no
            // part.
            return {senderId, sessionId};
        case kSessionTypeSystem:
            return {senderId, ownId};
        default:
            return {};
    }
}

bool containsIgnoringCase(const std::string& text, std::string_view part) {
    // std::tolower is undefined for negative values, which a plain char can have for bytes above
    // 127, hence the casts to unsigned char.
    const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

// Receipt 1 stays 1, 2 stays 2, anything else reads as read.
std::int32_t storedStatusOfReceipt(std::uint32_t receipt) {
    return receipt == 1 || receipt == 2 ? static_cast<std::int32_t>(receipt) : kMessageStatusRead;
}

}  // namespace

// Reads the form that itemOfMessage writes: "120.5,30.25,Park" gives longitude 120.5, latitude
// 30.25 and the name Park. Content that does not fit gives no value, and receiveMessage skips that
// item.
std::optional<MessageItemLocation> locationOfMessageItem(const std::string& content) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = content.find(',', start);
        // The last part runs to the end of the text, so even empty content yields one part. Empty
        // parts are kept, because the position decides the meaning.
        parts.push_back(content.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        // After a trailing comma this equals the length of the text, where substr is still valid
        // and returns an empty part.
        start = comma + 1;
    }
    // The third part must exist but may be empty: "1,2," passes with an empty name, while "1,2" is
    // refused.
    if (parts.size() < 3 || parts[0].empty() || parts[1].empty())
        return std::nullopt;
    return MessageItemLocation{std::strtod(parts[0].c_str(), nullptr), std::strtod(parts[1].c_str(), nullptr), parts[2]};
}


// --- conversations ---

namespace {

// A new conversation starts read, empty and dated now.
void stampNewSession(db::ManagedObject& session) {
    // One reading of the clock serves both dates, so a fresh session has equal creation and latest
    // times.
    const fnd::Date now = fnd::Date::now();
    session.setValue("unreadCount", 0);
    session.setValue("createTime", now);
    session.setValue("latestTime", now);
    session.setObject("latestMessage", nullptr);
}

}  // namespace

rt::Ref<db::ManagedObject> Messenger::insertSession(std::int32_t type, const std::string& sessionId,
                                                    const std::string& name, bool withTx) {
    // Returns null if no record can be made. With withTx false the new session stays unsaved in
    // the context, which lets receiveMessage save it together with the messages.
    const auto context = managedObjectContext();
    auto session = insertNewObjectForEntityForNameEx("Session", context.get());
    if (!session)
        return nullptr;
    session->setValue("sessionId", sessionId);
    session->setValue("type", type);
    // The id of a one-to-one session doubles as the id of its partner, who becomes a member. Other
    // types get no member here.
    if (type == kSessionTypeSingle) {
        if (auto person = BuddyBizHelper(*m_env.data).personOrNew(sessionId))
            session->addObject("members", person);
    }
    stampNewSession(*session);
    session->setValue("sessionName", name);
    if (withTx)
        saveEx(context.get());
    return session;
}

// Differs from insertSession in three ways: the person is attached whatever the type, no name is
// set, and the save is unconditional.
rt::Ref<db::ManagedObject> Messenger::insertSessionWithType(const std::string& sessionId, std::int32_t type) {
    const auto context = managedObjectContext();
    auto session = insertNewObjectForEntityForNameEx("Session", context.get());
    if (!session)
        return nullptr;
    session->setValue("sessionId", sessionId);
    session->setValue("type", type);
    if (auto person = BuddyBizHelper(*m_env.data).personOrNew(sessionId))
        session->addObject("members", person);
    stampNewSession(*session);
    saveEx(context.get());
    return session;
}

// The name parameter is left unnamed because nothing is stored from it. The type is not stored
// either; it decides whether a member is attached.
rt::Ref<db::ManagedObject> Messenger::insertQuilloSession(std::int32_t type, const std::string& sessionId,
                                                          const std::string&, bool withTx) {
    const auto context = managedObjectContext();
    auto session = insertNewObjectForEntityForNameEx("QXSession", context.get());
    if (!session)
        return nullptr;
    session->setValue("sessionId", sessionId);
    if (type == 0) {
        BuddyBizHelper helper(*m_env.data);
        // The person is looked up first and added just when unknown, so a second session for the
        // same id uses the existing record.
        auto person = helper.getQuilloPersonById(sessionId);
        if (!person)
            person = helper.addQuilloPerson(sessionId, false, std::string(), false);
        if (person)
            session->addObject("members", person);
    }
    stampNewSession(*session);
    if (withTx)
        saveEx(context.get());
    return session;
}

// Finds the aggregate by its fixed id or creates it at the first need. It is an ordinary Session
// of the system type, not a QXSession, and creating it calls saveEx whatever the caller's own
// withTx says.
rt::Ref<db::ManagedObject> Messenger::quilloAggregateSession() {
    if (auto session = m_store.getSessionById(kQuilloAggregateSessionId))
        return session;
    return insertSession(kSessionTypeSystem, kQuilloAggregateSessionId, kQuilloAggregateSessionName, true);
}

// --- messages ---

namespace {

// The attributes both families share; `quillo` leaves the status unset and the message read.
struct NewMessageFields {
    // The content and the parties are held by reference, so this must not outlive the call it is
    // built for. The callers make it as a temporary in the argument list.
    const std::string& content;
    std::int32_t type;
    std::int32_t status;
    bool outgoing;
    fnd::Date time;
    std::int64_t messageId;
    const StoringParties& parties;
};

// Sets the shared attributes and links message and session both ways. The caller passes the index
// because the two families count separately, and it does the saving.
void fillNewMessage(const rt::Ref<db::ManagedObject>& newMessage, const rt::Ref<db::ManagedObject>& session,
                    const NewMessageFields& f, std::int32_t index, bool quillo) {
    db::ManagedObject& message = *newMessage;
    message.setValue("index", index);
    message.setValue("messageId", f.messageId);
    if (f.parties.sender)
        message.setValue("senderId", *f.parties.sender);
    if (f.parties.receiver)
        message.setValue("receiverId", *f.parties.receiver);
    message.setValue("type", f.type);
    message.setValue("content", f.content);
    message.setValue("isOutgoing", f.outgoing);
    message.setValue("time", f.time);
    if (!quillo)
        message.setValue("status", f.status);
    // An outgoing message in sending status starts as unread too; storeMessageStatus clears the
    // flag once its status becomes read.
    message.setValue("unread", !quillo && f.status != kMessageStatusRead);
    message.setValue("audioPlayStatus", 0);
    // With the year first and the numbers padded, section names sort as text in date order.
    message.setValue("sectionName", Utils::getStringWithData(f.time, kSectionNamePattern));
    message.setObject("session", session);
    // Latest message and time follow the order of inserts. The old time is not compared with the
    // new one, unlike the aggregate session's in insertQuilloMessage.
    session->setObject("latestMessage", newMessage);
    session->setValue("latestTime", f.time);
}

void setFileFields(db::ManagedObject& message, std::int32_t fileSize, std::int32_t duration,
                   const std::string& imagePreviewURL, const std::string& mimeType) {
    message.setValue("fileSize", fileSize);
    message.setValue("duration", duration);
    message.setValue("imagePreviewURL", imagePreviewURL);
    message.setValue("mimeType", mimeType);
}

}  // namespace

rt::Ref<db::ManagedObject> Messenger::insertMessage(const std::string& content,
                                                    const rt::Ref<db::ManagedObject>& session, std::int32_t type,
                                                    std::int32_t status, bool outgoing, fnd::Date time,
                                                    std::int64_t messageId, const std::string& senderId, bool withTx,
                                                    bool* result) {
    // Cleared first, so a missing session, a failed insert or an existing record all report false.
    // It turns true once a new record has been filled in.
    if (result)
        *result = false;
    if (!session)
        return nullptr;
    const auto context = managedObjectContext();
    // Id 0 asks for a fresh id. Locally written messages rely on this, and so do the later items
    // of a received notify.
    const std::int64_t id = messageId != 0 ? messageId : m_store.createMessageId();
    const std::int64_t sessionType = session->value("type").intValue();
    const StoringParties parties = partiesFor(sessionType, session->value("sessionId").stringValue(), outgoing,
                                              senderId, m_env.data->getUserId());
    // In a one-to-one chat a record with the same id and sender is returned as it is, so a notify
    // delivered twice adds nothing. Other session types get no such look-up.
    if (sessionType == kSessionTypeSingle) {
        if (auto existing = m_store.getMessageByIdAndSenderId(id, parties.sender.value_or(std::string())))
            return existing;
    }
    auto message = insertNewObjectForEntityForNameEx("ZMMessage", context.get());
    if (!message)
        return nullptr;
    fillNewMessage(message, session, {content, type, status, outgoing, time, id, parties},
                   m_store.getNextMessageIndex(), false);
    if (result)
        *result = true;
    if (withTx)
        saveEx(context.get());
    return message;
}

rt::Ref<db::ManagedObject> Messenger::insertMessage(const std::string& content,
                                                    const rt::Ref<db::ManagedObject>& session, std::int32_t type,
                                                    std::int32_t status, bool outgoing, fnd::Date time,
                                                    std::int32_t fileSize, std::int32_t duration,
                                                    const std::string& imagePreviewURL, const std::string& mimeType,
                                                    std::int64_t messageId, const std::string& senderId, bool withTx,
                                                    bool* result) {
    bool made = false;
    // The inner insert is told not to save, so that the file fields go into the same save as the
    // rest. The local flag is needed because the caller's result may be null.
    auto message = insertMessage(content, session, type, status, outgoing, time, messageId, senderId, false, &made);
    if (result)
        *result = made;
    // An existing record keeps what it has.
    if (!message || !made)
        return message;
    setFileFields(*message, fileSize, duration, imagePreviewURL, mimeType);
    if (withTx)
        saveEx(managedObjectContext().get());
    return message;
}

rt::Ref<db::ManagedObject> Messenger::insertMessage(const std::string& content,
                                                    const rt::Ref<db::ManagedObject>& session, std::int32_t type,
                                                    std::int32_t status, bool outgoing, fnd::Date time,
                                                    std::int64_t messageId, const std::string& senderId,
                                                    double longitude, double latitude, const std::string& name,
                                                    bool withTx, bool* result) {
    bool made = false;
    // Saving is held back here as well, until the location is attached.
    auto message = insertMessage(content, session, type, status, outgoing, time, messageId, senderId, false, &made);
    if (result)
        *result = made;
    if (!message || !made)
        return message;
    const auto context = managedObjectContext();
    // The position is a record of its own, linked to the message. If it cannot be created, the
    // message is still kept and saved without one.
    auto location = insertNewObjectForEntityForNameEx("Location", context.get());
    if (location) {
        location->setValue("longitude", longitude);
        location->setValue("latitude", latitude);
        location->setValue("name", name);
        message->setObject("location", location);
    }
    if (withTx)
        saveEx(context.get());
    return message;
}

rt::Ref<db::ManagedObject> Messenger::insertQuilloMessage(const std::string& content,
                                                          const rt::Ref<db::ManagedObject>& session,
                                                          std::int32_t type, std::int32_t status, bool outgoing,
                                                          fnd::Date time, std::int32_t fileSize, std::int32_t duration,
                                                          const std::string& imagePreviewURL,
                                                          const std::string& mimeType, std::int64_t messageId,
                                                          const std::string& senderId, bool withTx, bool* result) {
    if (result)
        *result = false;
    if (!session)
        return nullptr;
    const auto context = managedObjectContext();
    const std::int64_t id = messageId != 0 ? messageId : m_store.createMessageId();
    // A QXSession has no stored type, so the one-to-one rule is named outright. Sender and
    // receiver are then the user and the session id, and the senderId argument has no effect.
    const StoringParties parties = partiesFor(kSessionTypeSingle, session->value("sessionId").stringValue(), outgoing,
                                              senderId, m_env.data->getUserId());
    // A known message returns here with result still false, before the aggregate session is
    // touched.
    if (auto existing = m_store.getQuilloMessageByIdAndSenderId(id, parties.sender.value_or(std::string())))
        return existing;
    auto message = insertNewObjectForEntityForNameEx("QXMessage", context.get());
    if (!message)
        return nullptr;
    fillNewMessage(message, session, {content, type, status, outgoing, time, id, parties},
                   m_store.getNextQuilloMessageIndex(), true);
    setFileFields(*message, fileSize, duration, imagePreviewURL, mimeType);
    if (result)
        *result = true;
    // The aggregate session stands for the whole family in the list of ordinary sessions, so its
    // latest time has to follow every Quillo conversation.
    if (auto aggregate = quilloAggregateSession()) {
        const fnd::Value latest = aggregate->value("latestTime");
        // The time moves forward only: with 200 stored, a message of 150 changes nothing and one
        // of 250 sets 250. An aggregate without a date takes the message's time.
        if (!latest.isDate() || latest.dateValue() < time.timeIntervalSince1970())
            aggregate->setValue("latestTime", time);
    }
    if (withTx)
        saveEx(context.get());
    return message;
}

// Works like insertQuilloMessage with two differences. It does not look for an existing record, so
// the caller must know that the id is new, and it moves the latest time of the object passed as
// quilloCell instead of the aggregate session's. Without that object this step is left out.
rt::Ref<db::ManagedObject> Messenger::insertOldQuilloMessage(
    const std::string& content, const rt::Ref<db::ManagedObject>& session, std::int32_t type, std::int32_t status,
    bool outgoing, fnd::Date time, std::int32_t fileSize, std::int32_t duration, const std::string& imagePreviewURL,
    const std::string& mimeType, std::int64_t messageId, const std::string& senderId, bool withTx,
    const rt::Ref<rt::Object>& quilloCell) {
    if (!session)
        return nullptr;
    const auto context = managedObjectContext();
    const std::int64_t id = messageId != 0 ? messageId : m_store.createMessageId();
    const StoringParties parties = partiesFor(kSessionTypeSingle, session->value("sessionId").stringValue(), outgoing,
                                              senderId, m_env.data->getUserId());
    auto message = insertNewObjectForEntityForNameEx("QXMessage", context.get());
    if (!message)
        return nullptr;
    fillNewMessage(message, session, {content, type, status, outgoing, time, id, parties},
                   m_store.getNextQuilloMessageIndex(), true);
    setFileFields(*message, fileSize, duration, imagePreviewURL, mimeType);
    if (quilloCell) {
        const fnd::Value latest = quilloCell->valueForKey("latestTime");
        // Same forward-only rule as for the aggregate, but read and written by key, because the
        // cell is a plain object and not a managed record.
        if (!latest.isDate() || latest.dateValue() < time.timeIntervalSince1970())
            quilloCell->setValueForKey(time, "latestTime");
    }
    if (withTx)
        saveEx(context.get());
    return message;
}

// --- latest message, removal ---

namespace {

rt::Ref<db::ManagedObject> newestMessageOf(db::Context* context, const char* entity,
                                           const rt::Ref<db::ManagedObject>& session) {
    // Asks for a page of one entry from offset 0, so the order set by messagePageRequest decides
    // which message counts as newest.
    const db::FetchRequest request = messagePageRequest(entity, session, 0, 1);
    auto found = executeFetchRequestEx(context, &request);
    // A failed fetch and an empty conversation both come back as null.
    return found && !found->empty() ? found->front() : nullptr;
}

}  // namespace

rt::Ref<db::ManagedObject> Messenger::getLastMessage(const rt::Ref<db::ManagedObject>& session) {
    return session ? newestMessageOf(managedObjectContext().get(), "ZMMessage", session) : nullptr;
}

rt::Ref<db::ManagedObject> Messenger::getLastQuilloMessage(const rt::Ref<db::ManagedObject>& session) {
    return session ? newestMessageOf(managedObjectContext().get(), "QXMessage", session) : nullptr;
}

void Messenger::removeSession(const rt::Ref<db::ManagedObject>& session) {
    if (!session)
        return;
    const auto context = managedObjectContext();
    // The removal is saved straight away; there is no flag to postpone it as the inserts have.
    deleteObjectEx(context.get(), session);
    saveEx(context.get());
}

// An id without a session is ignored.
void Messenger::removeSessionById(const std::string& sessionId) {
    if (auto session = m_store.getSessionById(sessionId))
        removeSession(session);
}

// --- one received notify ---

namespace {

// An empty openId means that no conversation is open. Without that test, and the one for null,
// receiveMessage could mark a message as read that nobody has on screen.
bool isOpenConversation(const rt::Ref<db::ManagedObject>& session, const std::string& openId) {
    return session && !openId.empty() && session->value("sessionId").stringValue() == openId;
}

void addUnread(db::ManagedObject& session, std::int64_t count) {
    session.setValue("unreadCount", session.value("unreadCount").intValue() + count);
}

}  // namespace

// Runs on the work thread and picks the message family by the partner's id. For a body whose items
// were worked through, the result tells whether the last insert made a new record, so a repeated
// delivery returns false. Unreadable data also returns false and sends no receipt.
bool Messenger::receiveMessage(const CImNtfImmessage& notify, bool withSave, bool isOffline) {
    checkWorkThread();
    // Saves inside keep this thread's context until the end.
    WorkStorePass pass(*this);
    const std::string& partner = notify.loginId;
    kStoringLog.debug("partnerId = %s", partner);
    const auto context = managedObjectContext();
    const fnd::Date sendTime(static_cast<double>(notify.gmtSend));

    if (!isQuilloUserId(partner)) {
        switch (notify.msgType) {
            case 4: {
                SNotifyPlugin plugin;
                if (unpackRecord(plugin, notify.data) != kPackOk)
                    return false;
                // Processed before the receipt goes out, so the sender is not told of a delivery
                // that has yet to be handled.
                processPluginNotify(plugin, withSave);
                sendConfirmMessageRaw(notify.msgId, partner, kMessageStatusDelivered);
                return true;
            }
            case 2: {
                SMsgConfirm confirm;
                if (unpackRecord(confirm, notify.data) != kPackOk)
                    return false;
                // The partner who sends the receipt is the receiver of the original message, so
                // that pair finds the record. No receipt is sent in return, or both sides would go
                // on acknowledging each other.
                updateMessageStatusToDB(m_store.getMessageByIdAndReceiverId(notify.msgId, partner),
                                        storedStatusOfReceipt(confirm.status), withSave);
                return true;
            }
            case 0:
                break;
            // Other types are accepted without any change or receipt.
            default:
                return true;
        }

        // An unreadable body changes nothing, not even the unread count.
        SMessageBody body;
        if (unpackRecord(body, notify.data) != kPackOk)
            return false;
        auto session = m_store.getSessionById(partner);
        // Starts as read because a message for the open conversation counts as seen on arrival.
        // The block below lowers this to delivered when the conversation is not open.
        std::int32_t status = kMessageStatusRead;
        bool blacklisted = false;
        if (!isOpenConversation(session, curSessionId())) {
            // Not saved at this point; the inserts below save it along with the message when
            // withSave is set.
            if (!session)
                session = insertSession(kSessionTypeSingle, partner, std::string(), false);
            if (!session)
                return false;
            status = kMessageStatusDelivered;
            const auto person = BuddyBizHelper(*m_env.data).getPersonById(partner);
            // A blacklisted sender does not raise the unread count. The flag is kept for the item
            // loop, which ends early because of it.
            blacklisted = person && person->value("isBlacklist").boolValue();
            if (!blacklisted)
                addUnread(*session, 1);
        }
        // The count or a new session may already have changed above, hence the save before
        // returning.
        if (body.items->empty()) {
            if (withSave)
                saveEx(context.get());
            return true;
        }
        bool lastMade = false;
        std::size_t position = 0;
        for (const SMsgItem& item : *body.items) {
            // Only the first item takes the id of the notify; the others pass 0 and get fresh ids,
            // since a repeated id from the same sender would count as a duplicate. Three items
            // under id 500 are inserted with 500, 0 and 0. The position also advances for an item
            // that is skipped later.
            const std::int64_t id = position++ == 0 ? notify.msgId : 0;
            // The flag does not change during the loop, so this ends the work at the first item,
            // before any record is made. The sender gets kMessageStatusAccepted instead of a
            // delivered receipt.
            if (blacklisted) {
                sendConfirmMessageRaw(notify.msgId, partner, kMessageStatusAccepted);
                if (withSave)
                    saveEx(context.get());
                return false;
            }
            if (item.type == kMessageTypeLocation) {
                const auto location = locationOfMessageItem(item.content);
                if (!location)
                    continue;
                // The position goes into its own record and the content stays empty. lastMade is
                // overwritten by each insert, so after the loop it speaks for the last one.
                insertMessage(std::string(), session, item.type, status, false, sendTime, id, partner,
                              location->longitude, location->latitude, location->name, withSave, &lastMade);
            } else {
                insertMessage(item.content, session, item.type, status, false, sendTime,
                              static_cast<std::int32_t>(item.fileSize), static_cast<std::int32_t>(item.duration),
                              item.url, std::string(), id, partner, withSave, &lastMade);
            }
        }
        // One receipt answers the whole notify under its own id, after the items are stored: 2 for
        // delivered, 4 when the chat was open.
        sendConfirmMessageRaw(notify.msgId, partner, status == kMessageStatusDelivered ? 2 : 4);
        // Offline messages and repeated deliveries stay silent.
        if (!isOffline && lastMade)
            playMessageSoundAndVibrate();
        return lastMade;
    }

    // The Quillo family: every notify is read as a message body.
    SMessageBody body;
    if (unpackRecord(body, notify.data) != kPackOk)
        return false;
    auto session = m_store.getQuilloSessionById(partner);
    rt::Ref<db::ManagedObject> aggregate;
    std::int32_t status = kMessageStatusRead;
    const bool counting = !isOpenConversation(session, curQuilloSessionId());
    // An open conversation needs no new session, no unread count and no aggregate. From here on,
    // session is not null in either case.
    if (counting) {
        if (!session)
            session = insertQuilloSession(0, partner, std::string(), false);
        if (!session)
            return false;
        aggregate = quilloAggregateSession();
        status = kMessageStatusDelivered;
    }
    std::int64_t count = 0;
    bool sawFileInformation = false;
    bool lastMade = false;
    std::size_t position = 0;
    for (const SMsgItem& item : *body.items) {
        const std::int64_t id = position++ == 0 ? notify.msgId : 0;
        // File information completes a picture message and adds none itself, so it does not count
        // as unread, and it silences the sound for this notify.
        if (item.type == kMessageTypeFileInfo) {
            sawFileInformation = true;
            applyFileInformation(item, partner);
            continue;
        }
        // Text made up of blanks alone is dropped without a record and without being counted.
        if (item.type == kMessageTypeText && fnd::trimWhitespaceAndNewlines(item.content).empty())
            continue;
        // For a picture sent by MD5 the content is the hash, and the preview stays empty until the
        // file information supplies it.
        auto message = insertQuilloMessage(item.content, session, item.type, status, false, sendTime,
                                           static_cast<std::int32_t>(item.fileSize),
                                           static_cast<std::int32_t>(item.duration),
                                           item.type == kMessageTypePictureByMd5 ? std::string() : item.url,
                                           std::string(), id, partner, withSave, &lastMade);
        ++count;
        // Pairing comes after the insert because it needs the record, either to fill it in or to
        // note its id.
        if (item.type == kMessageTypePictureByMd5 && message)
            matchPictureByMd5(message);
    }
    // The conversation and the aggregate grow by the same number, so the aggregate can show the
    // family's unread messages as one figure. Counting after the loop leaves skipped items out.
    if (counting && count > 0) {
        addUnread(*session, count);
        if (aggregate)
            addUnread(*aggregate, count);
        if (withSave)
            saveEx(context.get());
    }
    sendConfirmMessageRaw(notify.msgId, partner, status == kMessageStatusDelivered ? 2 : 4);
    if (!isOffline && !sawFileInformation && lastMade)
        playMessageSoundAndVibrate();
    return lastMade;
}

void Messenger::applyFileInformation(const SMsgItem& item, const std::string& peerId) {
    // The pairing maps belong to the work thread.
    checkWorkThread();
    const fnd::Value info = fnd::Json::read(item.content);
    const fnd::Value& md5Value = info["md5"];
    // The hash is the key of both pairing maps, so information without it cannot be matched to a
    // picture and is dropped.
    if (!info.isDictionary() || !md5Value.isString())
        return;
    const std::string md5 = md5Value.stringValue();
    // Unescaped before the search for a GIF marker below, because an escaped equals sign would
    // hide "suffix=gif".
    const std::string fileUrl = fnd::percentUnescape(info["origfile"].stringValue()).value_or(std::string());
    auto& waiting = shareDicMd5ToMsgId();
    // Pictures that came before their file information wait under the hash. Several messages can
    // share one hash, so a whole list is worked through.
    if (auto it = waiting.find(md5); it != waiting.end() && !it->second.empty()) {
        std::vector<std::int64_t> found;
        for (std::int64_t id : it->second) {
            auto message = m_store.getQuilloMessageByIdAndSenderId(id, peerId);
            if (!message)
                continue;
            const bool gif = containsIgnoringCase(fileUrl, "suffix=gif") || containsIgnoringCase(fileUrl, ".gif");
            message->setValue("content", fileUrl);
            message->setValue("type", static_cast<int>(gif ? kMessageTypeGif : kMessageTypePicture));
            message->setValue("imagePreviewURL", item.url);
            message->setValue("fileSize", static_cast<std::int64_t>(item.fileSize));
            message->setValue("duration", static_cast<std::int64_t>(item.duration));
            // Noted just for records that were found. An id without a record for this peer stays
            // on the waiting list.
            found.push_back(id);
        }
        (void)m_env.data->saveCoreData();
        // Removed after the loop, because erasing from the vector while it is being walked would
        // invalidate the iteration.
        std::erase_if(it->second, [&](std::int64_t id) {
            return std::find(found.begin(), found.end(), id) != found.end();
        });
    }
    // Kept even when waiting messages were just filled in, so that a later message with the same
    // hash finds its data in matchPictureByMd5 at once.
    shareMd5ToDownFileInfo()[md5] = DownFileInfoCache{fileUrl, item.url, static_cast<std::int32_t>(item.fileSize),
                                                      static_cast<std::int32_t>(item.duration)};
}

void Messenger::matchPictureByMd5(const rt::Ref<db::ManagedObject>& message) {
    // The pairing maps belong to the work thread.
    checkWorkThread();
    // Until it is paired, such a message holds its hash in the content attribute; pairing replaces
    // it with the file URL.
    const std::string md5 = message->value("content").stringValue();
    const auto& known = shareMd5ToDownFileInfo();
    // Handles the order in which the file information came first. The cache entry is not used up,
    // so it can serve further messages with the same hash.
    if (const auto it = known.find(md5); it != known.end()) {
        const DownFileInfoCache& info = it->second;
        message->setValue("content", info.strContent);
        if (containsIgnoringCase(info.strContent, ".gif"))
            message->setValue("type", static_cast<int>(kMessageTypeGif));
        message->setValue("imagePreviewURL", info.strPreViewUrl);
        message->setValue("fileSize", info.numFileSize);
        message->setValue("duration", info.numDuation);
        (void)m_env.data->saveCoreData();
        return;
    }
    // No information yet, so the id waits under the hash. If message 7 arrives first, the list
    // becomes {7}; when the information follows, applyFileInformation fills in record 7 and
    // empties the list.
    shareDicMd5ToMsgId()[md5].push_back(message->value("messageId").intValue());
}

}  // namespace zm::msg
