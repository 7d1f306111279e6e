// The outgoing half of Messenger: texts, pictures and voice messages (uploaded first), the wire requests
// of one-to-one and room messages, receipts, delivery status in the store, the contact-group request,
// withdrawal from the work lists, and the message sounds.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/client/MessengerLink.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/Base64.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/SoundEffect.h"
#include "messaging/services/Utils.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/URLCache.h"

#include <cstdio>

namespace zm::msg {

namespace {

// Turns a text, a picture or a voice clip into a stored outgoing message and then into a wire
// request. The record is inserted first with the sending status and the request is built from it,
// so store and wire carry the same id and content. A file without a known URL takes a detour: its
// bytes go to the data cache under a fresh key, and an upload that carries the message id starts
// in place of the send. Receipts travel by the same command as one-to-one messages, with another
// mode and type, and a received receipt changes its record through storeMessageStatus.
constexpr fnd::Logger kSendLog("msg.messenger");

// Encodes the bytes of the string as they are, without a terminating zero. The upload form uses it
// for its two ids.
std::string base64OfText(const std::string& text) {
    return Base64::encode(fnd::Bytes(text.begin(), text.end()));
}

// The one item of a sent message's body, from its record.
SMsgItem itemOfMessage(const db::ManagedObject& message, bool withLocation) {
    SMsgItem item;
    item.type = static_cast<std::uint8_t>(message.value("type").intValue());
    // Quillo sends pass false for withLocation, so there a record of this type goes out by its
    // content like any other.
    if (withLocation && item.type == kMessageTypeLocation) {
        const auto location = message.object("location");
        // Two in-range coordinates such as -179.123456 and -89.123456 take 11 and 10 characters
        // plus two commas, 23 in total, and snprintf cuts off rather than writing past the end.
        char coordinates[96];
        // Longitude comes before latitude, the order locationOfMessageItem reads back. Longitude
        // 120.5, latitude 30.25 and the name Park give "120.500000,30.250000,Park".
        std::snprintf(coordinates, sizeof coordinates, "%f,%f,",
                      location ? location->value("longitude").realValue() : 0.0,
                      location ? location->value("latitude").realValue() : 0.0);
        const std::string name = location ? location->value("name").stringValue() : std::string();
        item.content = coordinates + name;
        kSendLog.debug("location message at %s", name);
        return item;
    }
    // Content and preview may be unset on a record; anything that is not a string goes out as an
    // empty string.
    const fnd::Value content = message.value("content");
    const fnd::Value preview = message.value("imagePreviewURL");
    item.content = content.isString() ? content.stringValue() : std::string();
    item.url = preview.isString() ? preview.stringValue() : std::string();
    item.fileSize = static_cast<std::uint32_t>(message.value("fileSize").intValue());
    item.duration = static_cast<std::uint32_t>(message.value("duration").intValue());
    return item;
}

// The wire body is a list even though a sent message has one item. The result is the data field of
// a request, which is then packed a second time as a whole.
std::string packedBodyOf(const SMsgItem& item) {
    SMessageBody body;
    body.items.mutate().push_back(item);
    return packRecord(body);
}

// Lets deleteResendMsg tell a stored message of either family from null or from some other record.
// Null is ruled out before the entity name is read.
bool isMessageRecord(const rt::Ref<db::ManagedObject>& object) {
    return object && (object->entityName() == "ZMMessage" || object->entityName() == "QXMessage");
}

}  // namespace

// --- texts, pictures, voice ---

void Messenger::sendQuilloText(const std::string& text, const rt::Ref<db::ManagedObject>& session) {
    checkMainThread();
    if (!session)
        return;
    // Outgoing records take their time from getServerTime, not from the local clock that
    // stampNewSession uses.
    const fnd::Date now(static_cast<double>(m_env.data->getServerTime()));
    // The message id 0 makes the insert create a fresh one, and the true before the last argument
    // saves the record before anything is sent.
    auto message = insertQuilloMessage(text, session, kMessageTypeText, kMessageStatusSending, true, now, 0, 0, {}, {},
                                       0, m_env.data->getUserId(), true, nullptr);
    sendQuilloMessage(message);
}

void Messenger::sendQuilloImage(const gfx::ImageRef& image, const rt::Ref<db::ManagedObject>& session) {
    if (!image || !session)
        return;
    auto jpeg = m_env.jpegEncoder(*image, 1.0);
    // Full quality is tried first. A result above the limit is replaced by a second encoding of
    // the original image at 0.5, which is used whatever its size.
    if (jpeg && jpeg->size() > kPictureQualityLimit)
        jpeg = m_env.jpegEncoder(*image, 0.5);
    // Covers both attempts, because the second encoding overwrites the result of the first.
    if (!jpeg) {
        kSendLog.warning("picture not encoded: %s", jpeg.error().describe());
        return;
    }
    sendQuilloImageWithData(*jpeg, session);
}

// Both picture calls end in sendPicture; the flag picks the message family, the upload fields and
// the wire request.
void Messenger::sendImageWithData(const fnd::Bytes& data, const rt::Ref<db::ManagedObject>& session) {
    sendPicture(data, session, false);
}

void Messenger::sendQuilloImageWithData(const fnd::Bytes& data, const rt::Ref<db::ManagedObject>& session) {
    sendPicture(data, session, true);
}

// Stores a file message before it is sent: outgoing, in sending status, with id 0 so that the
// insert creates one, and saved at once. The content is the final URL when the file is already
// uploaded, otherwise the local cache key. Returns null when the insert fails, which the callers
// hand on unchecked because the next step tests for it.
rt::Ref<db::ManagedObject> Messenger::insertOutgoingFile(bool quillo, const std::string& content,
                                                         const rt::Ref<db::ManagedObject>& session, std::int32_t type,
                                                         std::size_t fileSize, std::int32_t duration,
                                                         const std::string& preview, const std::string& mime) {
    const fnd::Date now(static_cast<double>(m_env.data->getServerTime()));
    const auto size = static_cast<std::int32_t>(fileSize);
    const std::string own = m_env.data->getUserId();
    return quillo ? insertQuilloMessage(content, session, type, kMessageStatusSending, true, now, size, duration,
                                        preview, mime, 0, own, true, nullptr)
                  : insertMessage(content, session, type, kMessageStatusSending, true, now, size, duration, preview,
                                  mime, 0, own, true, nullptr);
}

// Fills in the upload form except for the message id, which startUpload adds once the record
// exists. The session must not be null; the callers test it beforehand.
fnd::Dictionary Messenger::uploadParameters(const rt::Ref<db::ManagedObject>& session, bool quillo,
                                            const char* type, const fnd::Bytes& file, const std::string& mime) {
    fnd::Dictionary parameters;
    parameters.set("receiver_id", base64OfText(session->value("sessionId").stringValue()));
    parameters.set("uid", base64OfText(m_env.data->getUserId()));
    parameters.set("token", m_env.data->getToken().value_or(std::string()));
    parameters.set("isQuilloMsg", quillo ? "1" : "0");
    // insertQuilloSession stores no type on its sessions, so the type is not read for them and 0
    // is sent. A Quillo chat thus gives isQuilloMsg "1" and msgType "0".
    const std::int64_t sessionType = quillo ? 0 : session->value("type").intValue();
    // The key is left out altogether for other conversations rather than set to false.
    if (!quillo && sessionType == kSessionTypeRoom)
        parameters.set("mpcsroomchat", "true");
    parameters.set("msgType", std::to_string(sessionType));
    parameters.set("type", type);
    parameters.set("file_data", file);
    parameters.set("mimetype", mime);
    return parameters;
}

// Takes the form by value, so the id can be added and the whole moved into the request without
// touching the caller's copy. A null message means that the insert failed, and then nothing is
// uploaded.
void Messenger::startUpload(fnd::Dictionary parameters, const rt::Ref<db::ManagedObject>& message) {
    if (!message)
        return;
    // This id is the tie between the upload and its record; deleteResendMsg searches the list by
    // it.
    parameters.set("message_id", std::to_string(message->value("messageId").intValue()));
    // The list needs its own copy before the next line moves the parameters away.
    shareUploadDataParamList().push_back(parameters);
    QXASIHTTPBaseRequest::requestWithDelegate<PostImageDataRequest>(m_link, std::move(parameters));
}

void Messenger::sendPicture(const fnd::Bytes& data, const rt::Ref<db::ManagedObject>& session, bool quillo) {
    checkMainThread();
    if (data.empty() || !session)
        return;
    // A picture whose bytes were uploaded before is recognised by its hash and sent by its known
    // URL, with no second upload and no cache entry.
    if (const auto url = getURLforData(data)) {
        // The defaults hold two entries for a picture: its hash leads to the URL, and the URL with
        // this suffix leads to the preview.
        const std::string preview = m_upLoadImageDefaults->objectForKey(*url + "_previewUrl").stringValue();
        auto message = insertOutgoingFile(quillo, *url, session, kMessageTypePicture, data.size(), 0, preview, "jpg");
        // The family is tested before the session type, since insertQuilloSession sets no type on
        // its sessions. The two other branches pick the one-to-one or the room request.
        if (quillo)
            sendQuilloMessage(message);
        else if (session->value("type").intValue() == kSessionTypeSingle)
            sendMessage(message);
        else if (session->value("type").intValue() == kSessionTypeRoom)
            sendMpcsMessage(message);
        return;
    }
    // The chat shows the local bytes under these keys until the upload answers.
    const std::string contentKey = Utils::createUUID().value_or(std::string());
    const std::string previewKey = Utils::createUUID().value_or(std::string());
    // The record will refer to the bytes by these keys, so without both of them nothing is cached,
    // inserted or uploaded.
    if (contentKey.empty() || previewKey.empty())
        return;
    // The same bytes go under both keys, because the record names content and preview separately.
    // They are stored before the insert so that the record does not appear ahead of its picture.
    m_env.dataCache->storeData(data, contentKey);
    m_env.dataCache->storeData(data, previewKey);
    auto parameters = uploadParameters(session, quillo, "1", data, "jpg");
    auto message = insertOutgoingFile(quillo, contentKey, session, kMessageTypePicture, data.size(), 0, previewKey,
                                      "jpg");
    startUpload(std::move(parameters), message);
}

void Messenger::sendQuilloAudio(const fnd::Bytes& encoded, const rt::Ref<db::ManagedObject>& session,
                                std::int32_t duration, const std::string& mime, const fnd::Bytes& wavData) {
    checkMainThread();
    if (encoded.empty() || !session)
        return;
    const std::string key = Utils::createUUID().value_or(std::string());
    if (key.empty())
        return;
    // The wavData bytes stay on the device under the key that becomes the record's content. The
    // encoded bytes are what is uploaded, and their length is the stored file size.
    m_env.dataCache->storeData(wavData, key);
    // Voice uploads carry type "2" where pictures carry "1".
    auto parameters = uploadParameters(session, true, "2", encoded, mime);
    auto message = insertOutgoingFile(true, key, session, kMessageTypeVoice, encoded.size(), duration, {}, mime);
    startUpload(std::move(parameters), message);
}

// --- on the wire ---

void Messenger::sendImRequest(const db::ManagedObject& message, const SMsgItem& item) {
    CImReqSendimmessage request;
    request.receiverId = message.value("receiverId").stringValue();
    // A chat message goes out as mode 1 with type 0, while sendConfirmMessageRaw uses mode 0 with
    // type 2 on the same command. receiveMessage tells bodies from receipts by the same two type
    // values.
    request.mode = 1;
    request.msgType = 0;
    // The record's own id goes on the wire, because a receipt names it and receiveMessage finds
    // the record again by that id and the receiver.
    request.msgId = message.value("messageId").intValue();
    request.data = packedBodyOf(item);
    std::string body;
    request.PackData(body);
    // Marked before the asynchronous call, so that an answer cannot be handled ahead of the mark.
    markAttemptSent(message);
    m_env.net->asyncCall(kCmdSendImMessage, body, m_link, kSendMessageTimeout);
}

void Messenger::sendMessage(const rt::Ref<db::ManagedObject>& message) {
    checkMainThread();
    if (!message)
        return;
    // Entered before the request goes out, so the message is already on the list if sending fails;
    // deleteResendMsg takes it off again.
    addIntoResentMsgListIfNeed(message);
    sendImRequest(*message, itemOfMessage(*message, true));
    const std::string receiver = message->value("receiverId").stringValue();
    // The message itself is already on its way here; what follows concerns the contact request
    // alone.
    if (receiver.find(kReloginSite) == std::string::npos)
        return;
    // A chat with a stranger of the other site asks to add them as a contact.
    const auto person = BuddyBizHelper(*m_env.data).getPersonById(receiver);
    // Someone without a person record counts as a stranger too, and the request then carries an
    // empty name.
    if (person && person->value("isFriend").boolValue())
        return;
    // An instance supplied through the environment takes the place of the shared one.
    BuddyBizLogic& logic = m_env.buddyLogic ? *m_env.buddyLogic : BuddyBizLogic::sharedInstance();
    logic.asyncAddBuddyWithChat(receiver, person ? person->value("name").stringValue() : std::string(), m_link);
}

// Uses the same wire request as sendMessage, but sends a location by its content and makes no
// contact request.
void Messenger::sendQuilloMessage(const rt::Ref<db::ManagedObject>& message) {
    checkMainThread();
    if (!message)
        return;
    addIntoResentMsgListIfNeed(message);
    sendImRequest(*message, itemOfMessage(*message, false));
}

void Messenger::sendMpcsMessage(const rt::Ref<db::ManagedObject>& message) {
    checkMainThread();
    if (!message)
        return;
    addIntoResentMsgListIfNeed(message);
    CMpcsReqSendMsg request;
    // The room id is read from the session, while receiverId comes from the record, where
    // partiesFor has put the same session id for a room.
    const auto session = message->object("session");
    request.roomId = session ? session->value("sessionId").stringValue() : std::string();
    request.flag = 0;
    request.data = packedBodyOf(itemOfMessage(*message, true));
    request.receiverId = message->value("receiverId").stringValue();
    request.msgId = message->value("messageId").intValue();
    std::string body;
    request.PackData(body);
    markAttemptSent(*message);
    m_env.net->asyncCall(kCmdMpcsSendMsg, body, m_link, kSendMessageTimeout);
}

// Returns nothing itself: m_link is the delegate of the call, and the stamp is passed on
// unchanged.
void Messenger::asyncGetQuilloGroupInfo(std::uint32_t groupStamp) {
    CImReqGetQxGroup request;
    request.groupStamp = groupStamp;
    std::string body;
    request.PackData(body);
    m_env.net->asyncCall(kCmdGetQxGroup, body, m_link, kGetQxGroupTimeout);
}

// The key is the SHA-1 of the bytes, so the same picture is found again whichever chat it was sent
// in. A failed hash and an unknown picture both give no value, and sendPicture then uploads.
std::optional<std::string> Messenger::getURLforData(const fnd::Bytes& data) {
    const auto key = Utils::generateHash(Utils::kHashSha1,
                                         std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!key)
        return std::nullopt;
    const fnd::Value url = m_upLoadImageDefaults->objectForKey(*key);
    if (!url.isString())
        return std::nullopt;
    return url.stringValue();
}

void Messenger::deleteResendMsg(const rt::Ref<db::ManagedObject>& message) {
    checkMainThread();
    if (!isMessageRecord(message)) {
        removeResentMsgWithId(0);
        return;
    }
    const std::int64_t id = message->value("messageId").intValue();
    const std::int64_t type = message->value("type").intValue();
    // Texts and locations do not pass through startUpload, so the search is made just for the two
    // types that can have an entry.
    if (type == kMessageTypePicture || type == kMessageTypeVoice) {
        auto& uploads = shareUploadDataParamList();
        // The id was stored in the form as text, hence the conversion back to a number for the
        // comparison.
        const auto it = std::find_if(uploads.begin(), uploads.end(), [id](const fnd::Dictionary& parameters) {
            return parameters["message_id"].intValue() == id;
        });
        if (it != uploads.end())
            uploads.erase(it);
    }
    removeResentMsgWithId(id);
}

// --- receipts ---

void Messenger::sendConfirmMessageRaw(std::int64_t messageId, const std::string& receiverId, std::int32_t status) {
    SMsgConfirm confirm;
    confirm.status = static_cast<std::uint32_t>(status);
    CImReqSendimmessage request;
    request.receiverId = receiverId;
    request.mode = 0;
    request.msgType = 2;
    // This is the id of the message being acknowledged, not a new one. Receipts are not marked as
    // attempts and do not join the resend list.
    request.msgId = messageId;
    request.data = packRecord(confirm);
    std::string body;
    request.PackData(body);
    m_env.net->asyncCall(kCmdSendImMessage, body, m_link, kSendMessageTimeout);
}

// The receipt goes to senderId, the one who wrote the message. A null message is ignored.
void Messenger::sendConfirmMessage(const rt::Ref<db::ManagedObject>& message, std::int32_t status) {
    if (message)
        sendConfirmMessageRaw(message->value("messageId").intValue(), message->value("senderId").stringValue(), status);
}

void Messenger::sendConfirmQuilloMessage(const rt::Ref<db::ManagedObject>& message, std::int32_t status) {
    sendConfirmMessage(message, status);
}

// --- status changes ---

void Messenger::storeMessageStatus(const rt::Ref<db::ManagedObject>& message, std::int32_t status, bool withSave,
                                   MarkConversation markConversation) {
    if (!message)
        return;
    message->setValue("status", status);
    // The flag follows the status: kMessageStatusRead clears it, any other status sets it.
    message->setValue("unread", status != kMessageStatusRead);
    // The member pointer lets one function serve both families. A message that becomes read also
    // updates the other outgoing records of its conversation.
    if (status == kMessageStatusRead)
        (this->*markConversation)(kMessageStatusRead, message->object("session"));
    // Saving last lets one save cover both the message and its conversation.
    if (withSave)
        (void)m_env.data->saveCoreData();
}

// The message may be null, as when a receipt names an id that is not in the store;
// storeMessageStatus then does nothing.
void Messenger::updateMessageStatusToDB(const rt::Ref<db::ManagedObject>& message, std::int32_t status,
                                        bool withSave) {
    storeMessageStatus(message, status, withSave, &Messenger::updateAllMessagesStatus);
}

void Messenger::updateQuilloMessageStatusToDB(const rt::Ref<db::ManagedObject>& message, std::int32_t status,
                                              bool withSave) {
    storeMessageStatus(message, status, withSave, &Messenger::updateAllQuilloMessagesStatus);
}

void Messenger::updateMessageStatus(const rt::Ref<db::ManagedObject>& message, std::int32_t status) {
    if (!message)
        return;
    updateMessageStatusToDB(message, status, true);
    // The wire value for delivered is 2 and for anything else 4. At the other end
    // storedStatusOfReceipt keeps 2 as it is and turns 4 into kMessageStatusRead.
    sendConfirmMessage(message, status == kMessageStatusDelivered ? 2 : 4);
}

void Messenger::updateQuilloMessageStatus(const rt::Ref<db::ManagedObject>& message, std::int32_t status) {
    if (!message)
        return;
    updateQuilloMessageStatusToDB(message, status, true);
    sendConfirmQuilloMessage(message, status == kMessageStatusDelivered ? 2 : 4);
}

void Messenger::updateAllMessagesStatus(std::int32_t status, const rt::Ref<db::ManagedObject>& session) {
    if (!session)
        return;
    // Takes the conversation's outgoing records, passing over those that already have the new
    // status and those at 0.
    const auto messages = getObjectsWithEntityName(
        managedObjectContext().get(), "ZMMessage",
        db::Predicate::withFormat("(session.sessionId == %@) AND (status != %d) AND (status != 0) AND "
                                  "(isOutgoing == YES)",
                                  {session->value("sessionId"), status}));
    // A failed fetch counts as an empty one. Nothing is saved here; storeMessageStatus does that
    // afterwards if asked.
    for (const auto& message : messages.value_or(ManagedObjects())) {
        message->setValue("status", status);
        message->setValue("unread", status != kMessageStatusRead);
    }
}

void Messenger::updateAllQuilloMessagesStatus(std::int32_t status, const rt::Ref<db::ManagedObject>& session) {
    if (!session)
        return;
    const auto messages = getObjectsWithEntityName(
        managedObjectContext().get(), "QXMessage",
        db::Predicate::withFormat("(session.sessionId == %@) AND (status != %d) AND (isOutgoing == YES)",
                                  {session->value("sessionId"), status}));
    // Unlike the ZMMessage version, this changes the unread flag and leaves the stored status
    // alone.
    for (const auto& message : messages.value_or(ManagedObjects()))
        message->setValue("unread", status != kMessageStatusRead);
}

// --- sounds ---

namespace {

// Sound and vibration are separate settings, and a missing sound does not hold back the vibration.
void playAndVibrate(DataEnvironment& data, SoundEffect* sound) {
    if (data.needPlayMessageSound() && sound)
        sound->play();
    if (data.needPlayMessageVibrate())
        media::SystemSounds::shared().play(media::kSystemSoundVibrate);
}

}  // namespace

void Messenger::playMessageSoundAndVibrate() {
    playAndVibrate(*m_env.data, m_soundEffect.get());
}

void Messenger::playPluginMsgSoundAndVibrate() {
    // Loaded at the first use and kept for later calls. If loading gives nothing, the next call
    // tries again.
    if (!m_pluginMsgSoundEffect)
        m_pluginMsgSoundEffect = SoundEffect::soundEffectWithContentsOfFile(fnd::Paths::bundleFolder() + "/sendplugin.caf");
    playAndVibrate(*m_env.data, m_pluginMsgSoundEffect.get());
}

}  // namespace zm::msg
